/* win16_user.h: USER, windows, messages, dialogs, message boxes and the clipboard.
 *
 * All window state lives in the platform's toolkit-free core; a driver (headless
 * or GTK) shows it. Dialogs are built from templates held as data in the
 * program's resources and found through the instance handle. Included by
 * win16.h; not meant to be included on its own.
 */
#ifndef QS_PLATFORM_WIN16_USER_H
#define QS_PLATFORM_WIN16_USER_H

/* Procedures the program hands to the platform. */
typedef LRESULT (*window_proc_fn)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
typedef BOOL (*DLGPROC)(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

/* Messages. */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_SETCURSOR 0x0020
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_LBUTTONDOWN 0x0201
#define WM_DROPFILES 0x0233

/* WM_SYSCOMMAND values. */
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100

/* Window styles. */
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define CW_USEDEFAULT ((int)0x8000)

/* Class styles. */
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002

/* Dialog styles. */
#define DS_MODALFRAME 0x80L
#define DS_SETFONT 0x40L
#define DS_SYSMODAL 0x02L

/* Button styles and states. */
#define BS_PUSHBUTTON 0x00L
#define BS_DEFPUSHBUTTON 0x01L
#define BS_CHECKBOX 0x02L
#define BS_AUTOCHECKBOX 0x03L
#define BS_RADIOBUTTON 0x04L
#define BS_3STATE 0x05L
#define BS_AUTO3STATE 0x06L
#define BS_GROUPBOX 0x07L
#define BS_AUTORADIOBUTTON 0x09L
#define BS_LEFTTEXT 0x20L
#define BST_UNCHECKED 0
#define BST_CHECKED 1

/* Static control styles. */
#define SS_LEFT 0x00L
#define SS_CENTER 0x01L
#define SS_RIGHT 0x02L
#define SS_ICON 0x03L
#define SS_BLACKRECT 0x04L
#define SS_GRAYRECT 0x05L
#define SS_WHITERECT 0x06L
#define SS_BLACKFRAME 0x07L
#define SS_GRAYFRAME 0x08L
#define SS_WHITEFRAME 0x09L
#define SS_SIMPLE 0x0BL
#define SS_LEFTNOWORDWRAP 0x0CL
#define SS_NOPREFIX 0x80L
#define SS_SUNKEN 0x1000L

/* Edit control styles. */
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_AUTOHSCROLL 0x0080L

/* Dialog command identifiers of the platform. */
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

/* Message box styles. */
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_YESNO 0x0004
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_TYPEMASK 0x000F
#define MB_ICONMASK 0x00F0

/* System cursors and icons. */
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)

/* Virtual keys. */
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F7 0x76
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_NUMPAD0 0x60

/* Accelerator entry flags. */
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

/* Menu item flags. */
#define MF_STRING 0x0000
#define MF_SEPARATOR 0x0800
#define MF_POPUP 0x0010

/* Clipboard formats. */
#define CF_TEXT 1

/* WinHelp commands. */
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_CONTENTS 0x0003

/* lParam of WM_KEYDOWN and WM_CHAR: bit 29 is set when Alt is held. */
#define KF_ALTDOWN_BIT 0x20000000L

/* A window class. */
typedef struct tagWNDCLASS {
    UINT style;                 /* CS_... */
    window_proc_fn lpfnWndProc; /* the procedure of every window of the class */
    int cbClsExtra;             /* extra class bytes */
    int cbWndExtra;             /* extra window bytes */
    HINSTANCE hInstance;        /* the module that owns the class */
    HICON hIcon;                /* the class icon */
    HCURSOR hCursor;            /* the cursor shown over the window */
    HBRUSH hbrBackground;       /* erases the background before WM_PAINT */
    LPCSTR lpszMenuName;        /* the menu resource of the class's windows */
    LPCSTR lpszClassName;       /* the name CreateWindow refers to */
} WNDCLASS;

/* What WM_CREATE carries in lParam. */
typedef struct tagCREATESTRUCT {
    LPVOID lpCreateParams;  /* the creation data given to CreateWindow */
    HINSTANCE hInstance;
    HMENU hMenu;            /* the menu, or a child's identifier */
    HWND hwndParent;
    int cy;                 /* height, pixels */
    int cx;                 /* width, pixels */
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;        /* the window text */
    LPCSTR lpszClass;
} CREATESTRUCT;

/* A message as the queue holds it. */
typedef struct tagMSG {
    HWND hwnd;       /* the window it is for; null for a thread message such as WM_QUIT */
    UINT message;    /* WM_... */
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;      /* milliseconds since the platform started */
    POINT pt;        /* the cursor, in screen coordinates */
} MSG;

/* What BeginPaint hands out. */
typedef struct tagPAINTSTRUCT {
    HDC hdc;          /* the device context to paint with */
    BOOL fErase;      /* nonzero when the background still needs erasing */
    RECT rcPaint;     /* the invalid part of the client area */
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
} PAINTSTRUCT;

/* Window classes and windows. Each returns the API's failure value (0 or a null handle) on failure. */
ATOM RegisterClass(const WNDCLASS *window_class);
BOOL UnregisterClass(LPCSTR class_name, HINSTANCE instance);
HWND CreateWindow(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID create_data);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL ShowWindow(HWND window, int show);
BOOL UpdateWindow(HWND window);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
void GetWindowRect(HWND window, RECT *rect);
void GetClientRect(HWND window, RECT *rect);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
HWND GetParent(HWND window);
void SetWindowText(HWND window, LPCSTR text);
/* Copies at most size-1 bytes of the window text and a terminator; returns the length copied. */
int GetWindowText(HWND window, LPSTR buffer, int size);
int GetWindowTextLength(HWND window);

/* Messages. */
LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* Waits for the next message; returns 0 for WM_QUIT, nonzero otherwise. WM_PAINT is
 * made when the queue is empty and a window is invalid. */
BOOL GetMessage(MSG *msg, HWND window, UINT first, UINT last);
BOOL TranslateMessage(const MSG *msg);
LRESULT DispatchMessage(const MSG *msg);
void PostQuitMessage(int exit_code);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

/* Resources, keys and menus. */
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
/* Returns 1 when the message was a key of the table and its WM_COMMAND was sent, else 0. */
int TranslateAccelerator(HWND window, HACCEL table, MSG *msg);
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
HMENU GetMenu(HWND window);

/* Painting. */
BOOL InvalidateRect(HWND window, const RECT *rect, BOOL erase);
HDC BeginPaint(HWND window, PAINTSTRUCT *paint);
void EndPaint(HWND window, const PAINTSTRUCT *paint);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

/* Cursors and icons. */
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
/* Returns the cursor shown before. */
HCURSOR SetCursor(HCURSOR cursor);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
BOOL DestroyIcon(HICON icon);

/* Exported procedures. The platform calls procedures directly, so these only keep
 * the program's calling pattern; the thunk returned is the procedure itself. */
DLGPROC MakeProcInstance(DLGPROC procedure, HINSTANCE instance);
void FreeProcInstance(DLGPROC procedure);

/* Dialogs. DialogBox returns the EndDialog result, or -1 when the dialog cannot be made. */
int DialogBox(HINSTANCE instance, LPCSTR template_name, HWND owner, DLGPROC procedure);
BOOL EndDialog(HWND dialog, int result);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
/* Copies at most size-1 bytes of the control's text and a terminator; returns the length copied. */
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
UINT GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL is_signed);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id);
/* Returns the window that had the focus. */
HWND SetFocus(HWND window);
HWND GetFocus(void);

/* Message boxes: modal, owned by window; return IDOK, IDYES or IDNO, or 0 on failure. */
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

/* Clipboard. */
BOOL OpenClipboard(HWND window);
BOOL CloseClipboard(void);
/* The clipboard's data in the format, as a global block the clipboard keeps; null when there is none. */
HANDLE GetClipboardData(UINT format);

/* The help engine. Returns FALSE when the help could not be shown. */
BOOL WinHelp(HWND window, LPCSTR help_file, UINT command, DWORD data);

/* Formatted text: %s %c %d %i %u %x %X, with an optional "l" (ignored: the value's
 * own width is used), the flags "-" and "0", a width and a precision. The
 * arguments are typed, so a number is never read as text or the other way round;
 * a conversion whose argument is missing or of the wrong kind prints nothing.
 * Writes at most size-1 characters and a terminator into dest: a longer text is
 * cut, never overflowed. Returns the number of characters stored. */
struct format_arg {
    enum kind_t { SIGNED, UNSIGNED, TEXT } kind;
    long long number;   /* SIGNED and UNSIGNED */
    const char *text;   /* TEXT; null prints "(null)" */
};
inline format_arg to_format_arg(const char *t) { return {format_arg::TEXT, 0, t}; }
inline format_arg to_format_arg(char *t) { return {format_arg::TEXT, 0, t}; }
inline format_arg to_format_arg(char c) { return {format_arg::SIGNED, c, nullptr}; }
inline format_arg to_format_arg(signed char v) { return {format_arg::SIGNED, v, nullptr}; }
inline format_arg to_format_arg(short v) { return {format_arg::SIGNED, v, nullptr}; }
inline format_arg to_format_arg(int v) { return {format_arg::SIGNED, v, nullptr}; }
inline format_arg to_format_arg(long v) { return {format_arg::SIGNED, v, nullptr}; }
inline format_arg to_format_arg(long long v) { return {format_arg::SIGNED, v, nullptr}; }
inline format_arg to_format_arg(unsigned char v) { return {format_arg::UNSIGNED, v, nullptr}; }
inline format_arg to_format_arg(unsigned short v) { return {format_arg::UNSIGNED, v, nullptr}; }
inline format_arg to_format_arg(unsigned int v) { return {format_arg::UNSIGNED, v, nullptr}; }
inline format_arg to_format_arg(unsigned long v) { return {format_arg::UNSIGNED, static_cast<long long>(v), nullptr}; }

int format_text(LPSTR dest, size_t size, LPCSTR format, const format_arg *args, int arg_count);

/* wsprintf as the program calls it, on a character array whose size bounds the text. */
template <size_t N, typename... Args> inline int wsprintf(char (&dest)[N], LPCSTR format, Args... args)
{
    const format_arg list[sizeof...(Args) + 1] = {to_format_arg(args)..., {format_arg::TEXT, 0, nullptr}};
    return format_text(dest, N, format, list, static_cast<int>(sizeof...(Args)));
}

#endif
