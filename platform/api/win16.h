/* win16.h: the Windows 3.1 programming interface as this platform provides it.
 *
 * The program's folders are written against this interface (platform/api/) and
 * nothing else: no program file includes a toolkit, cairo or POSIX header, and the
 * program is compiled without their include paths. This file holds the
 * basic types and handles; the companion headers it includes declare the calls of
 * each part of the API (KERNEL, USER, GDI, COMMDLG, SHELL) with the constants
 * they take. Everything here is written for this platform: handles are opaque
 * pointers to records that only the platform sees, and integer widths follow
 * the 16-bit interface where the program relies on them.
 */
#ifndef QS_PLATFORM_WIN16_H
#define QS_PLATFORM_WIN16_H

#include <cstddef>
#include <cstdint>

/* Basic types. */
typedef int BOOL;              /* 0 false, anything else true */
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef uint16_t ATOM;         /* 0 means failure */
typedef uintptr_t WPARAM;      /* wide enough to carry a handle (a drop handle) */
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef void *LPVOID;
typedef DWORD COLORREF;        /* 0x00BBGGRR */

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

/* Handles: opaque records owned by the platform. A null handle is failure. */
typedef struct instance_record *HINSTANCE;   /* the running program (its resources) */
typedef struct window_record *HWND;          /* a window, dialog or control */
typedef struct dc_record *HDC;               /* a device context */
typedef struct gdi_object_record *HGDIOBJ;   /* a font, pen or brush */
typedef HGDIOBJ HFONT;
typedef HGDIOBJ HPEN;
typedef HGDIOBJ HBRUSH;
typedef struct menu_record *HMENU;
typedef struct accel_table_record *HACCEL;
typedef struct cursor_record *HCURSOR;       /* cursors and icons share one kind */
typedef HCURSOR HICON;
typedef struct memory_block_record *HGLOBAL; /* a global or local memory block */
typedef HGLOBAL HLOCAL;
typedef HGLOBAL HANDLE;                      /* what GetClipboardData returns */
typedef struct drop_record *HDROP;           /* the files of one drag-and-drop */
typedef int HFILE;                           /* HFILE_ERROR (-1) on failure */

#define HFILE_ERROR ((HFILE)-1)

/* A resource named by number instead of by text, as the system cursors are. */
inline LPCSTR MAKEINTRESOURCE(unsigned id) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id)); }
/* True when a resource name is a number made with MAKEINTRESOURCE. */
inline bool IS_INTRESOURCE(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000u; }

inline WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFFu); }
inline WORD HIWORD(DWORD v) { return static_cast<WORD>((v >> 16) & 0xFFFFu); }
inline BYTE LOBYTE(WORD v) { return static_cast<BYTE>(v & 0xFFu); }
inline BYTE HIBYTE(WORD v) { return static_cast<BYTE>((v >> 8) & 0xFFu); }
inline DWORD MAKELONG(WORD low, WORD high) { return static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16); }
inline COLORREF RGB(BYTE r, BYTE g, BYTE b) { return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16); }

/* A rectangle and a point in device or screen units. */
typedef struct tagRECT {
    int left;    /* x of the left edge */
    int top;     /* y of the top edge */
    int right;   /* x just past the right edge */
    int bottom;  /* y just past the bottom edge */
} RECT;

typedef struct tagPOINT {
    int x;
    int y;
} POINT;

#include "platform/api/win16_kernel.h"
#include "platform/api/win16_user.h"
#include "platform/api/win16_gdi.h"
#include "platform/api/win16_commdlg.h"
#include "platform/api/win16_shell.h"

#endif
