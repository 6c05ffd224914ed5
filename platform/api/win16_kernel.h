/* win16_kernel.h: KERNEL, the file, memory, string and system calls.
 *
 * Files are plain Linux files read and written as bytes; the "Windows directory"
 * is the per-user configuration directory of the program. Strings are 8-bit and
 * NUL-terminated. The copying and concatenating calls also come in forms bounded
 * by a destination array, which the program uses so that no text can overflow
 * its buffer. Included by win16.h; not meant to be included on its own.
 */
#ifndef QS_PLATFORM_WIN16_KERNEL_H
#define QS_PLATFORM_WIN16_KERNEL_H

/* _lopen access modes. */
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
/* The DOS error create_new_file reports when the name is taken. */
#define ERROR_FILE_EXISTS 80
/* OpenFile actions. */
#define OF_DELETE 0x0200
#define OF_EXIST 0x4000

/* The record OpenFile fills. */
typedef struct tagOFSTRUCT {
    BYTE cBytes;             /* size of this record, in bytes */
    BYTE fFixedDisk;         /* nonzero: the file is on a fixed disk */
    WORD nErrCode;           /* the system error number when the call failed */
    BYTE reserved[4];
    char szPathName[260];    /* the path as opened, cut to fit */
} OFSTRUCT;

/* Local and global memory flags. */
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

/* GetWinFlags bits. */
#define WF_PMODE 0x0001
#define WF_CPU286 0x0002
#define WF_CPU386 0x0004
#define WF_CPU486 0x0008
#define WF_STANDARD 0x0010
#define WF_ENHANCED 0x0020
#define WF_80x87 0x0400

/* ShowWindow and WinExec show states. */
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOW 5
#define SW_MINIMIZE 6

/* Opens an existing file; returns its handle, or HFILE_ERROR. */
HFILE _lopen(LPCSTR path, int access);
/* Creates a file or empties an existing one, opened for writing; returns its handle, or HFILE_ERROR. */
HFILE _lcreat(LPCSTR path, int attribute);
/* Reads up to count bytes; returns the number read (0 at the end), or (UINT)HFILE_ERROR. */
UINT _lread(HFILE file, LPVOID buffer, UINT count);
/* Writes count bytes; returns the number written, or (UINT)HFILE_ERROR. */
UINT _lwrite(HFILE file, const void *buffer, UINT count);
/* Closes a file; returns 0, or HFILE_ERROR for a handle that is not open. */
HFILE _lclose(HFILE file);
/* With OF_DELETE deletes the file, with OF_EXIST tests it; returns a nonzero value, or HFILE_ERROR with nErrCode set. */
HFILE OpenFile(LPCSTR path, OFSTRUCT *result, UINT style);

/* Not a KERNEL call: renames the regular file from over to, replacing it in one
 * step once from's data are safely on the disk; returns TRUE, or FALSE with to untouched. */
BOOL rename_file(LPCSTR from, LPCSTR to);
/* Not a KERNEL call (DOS's "create new file"): creates path for writing, readable and
 * writable by the user alone, only when nothing at all has that name; what has it is
 * never opened. Returns the handle, or HFILE_ERROR with result->nErrCode
 * ERROR_FILE_EXISTS when the name is taken (else the system's error number); either
 * way result->szPathName is the full path. */
HFILE create_new_file(LPCSTR path, OFSTRUCT *result);
/* Not a KERNEL call: creates a new file whose name is beside's and a unique ending,
 * in beside's folder, readable and writable by the user alone and open for writing;
 * returns its handle with that name in name[size], or HFILE_ERROR with name empty. */
HFILE create_unique_file(LPCSTR beside, LPSTR name, UINT size);

/* Allocates a block of bytes; returns its handle, or a null handle when memory is short. */
HLOCAL LocalAlloc(UINT flags, UINT bytes);
/* Returns the address of a block (null for a null handle). */
void *LocalLock(HLOCAL block);
/* Returns FALSE when the block is no longer locked. */
BOOL LocalUnlock(HLOCAL block);
/* Frees a block; returns a null handle on success, the handle itself on failure. */
HLOCAL LocalFree(HLOCAL block);
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
void *GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);
/* Returns the size of a block in bytes, 0 for a null handle. */
DWORD GlobalSize(HGLOBAL block);

/* Puts the Windows directory (the program's configuration directory, created when
 * missing) into buffer; returns its length, or 0 when it cannot be had. When the
 * buffer is too small nothing is copied and the size needed is returned. */
UINT GetWindowsDirectory(LPSTR buffer, UINT size);

/* Starts a program; returns a value above 31 on success, 2 when it cannot be found. No shell sees the command. */
UINT WinExec(LPCSTR command_line, UINT show);

/* Version of this API: low byte major (3), high byte of the low word minor (10). */
DWORD GetVersion(void);
/* Processor and mode flags (WF_...) describing this machine. */
DWORD GetWinFlags(void);
/* Free memory in bytes, held at 0xFFFFFFFF when there is more. */
DWORD GetFreeSpace(UINT flags);

/* String calls. lstrcpy and lstrcat are given arrays: they copy at most what the
 * array holds and always terminate, so a long text is cut, never overflowed. */
int lstrlen(LPCSTR text);
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
/* Copies at most size-1 bytes and a terminator; returns dest. */
LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int size);
/* Appends src to the text in dest[size], cutting it to fit; returns dest. */
LPSTR lstrcatn(LPSTR dest, LPCSTR src, int size);
template <size_t N> inline LPSTR lstrcpy(char (&dest)[N], LPCSTR src) { return lstrcpyn(dest, src, static_cast<int>(N)); }
template <size_t N> inline LPSTR lstrcat(char (&dest)[N], LPCSTR src) { return lstrcatn(dest, src, static_cast<int>(N)); }

/* The C runtime pieces of the program. */

/* The shared decimal conversion: skips blanks, tabs, line feeds, vertical tabs,
 * form feeds and carriage returns, takes one optional sign, then decimal digits up
 * to the first other character; no digits give 0. The value is kept in 16 bits
 * (two's complement, no range check), as the 16-bit runtime did. */
short decimal_to_short(LPCSTR text);

/* The current time, as the C runtime's time() gives it; when the environment holds
 * SOURCE_DATE_EPOCH (seconds since 1970, the usual convention for reproducible
 * output) that moment instead, so that printed times can be pinned. */
long long crt_time(void);
/* Formats the moment t (from crt_time) in local time with strftime's format into
 * buffer[size]; returns the length, 0 when it did not fit (buffer then empty). */
int crt_format_local_time(char *buffer, int size, LPCSTR format, long long t);

/* Length in bytes of the character at text[0], given the n >= 1 bytes available:
 * a valid UTF-8 sequence is one character, any other byte one character of
 * Windows-1252. Returns 0 when the n bytes are only the start of a valid sequence
 * and more input may follow (more_follows nonzero); the caller then keeps them. */
int char_length(const char *text, int n, BOOL more_follows);

/* Columns the character at text[0] takes, as terminals count them, given the
 * n >= 1 bytes available (char_length delimits the character): 2 for wide and
 * fullwidth East Asian characters (emoji among them), 0 for combining marks,
 * joiners and other format characters, 1 for everything else, controls and the
 * single bytes of Windows-1252 included (each prints as one character). */
int char_columns(const char *text, int n);

/* Not a KERNEL call: one character of a text, as text_chars steps over it. */
typedef struct tagTEXT_CHAR {
    BYTE bytes;    /* its length in bytes, 1 to 4, as char_length gives it */
    BYTE columns;  /* the columns it takes, 0 to 2, as char_columns gives them */
} TEXT_CHAR;

/* Not a KERNEL call: steps once over the characters of text[0..n), delimiting each
 * as char_length does and counting its columns as char_columns does, so that a loop
 * over a text decodes no character twice. Writes at most max characters to chars[]
 * and stores the bytes they take in *used; returns how many it wrote. With
 * more_follows nonzero it stops before a last sequence that the n bytes only begin
 * (more input may finish it). */
int text_chars(const char *text, int n, BOOL more_follows, TEXT_CHAR *chars, int max, int *used);

/* Not a KERNEL call: the columns the characters of text[0..n) take together, each
 * delimited as text_chars delimits it and counted as char_columns counts it; the
 * bytes stepped over go to *used when used is not null. */
long text_columns(const char *text, int n, BOOL more_follows, int *used);

#endif
