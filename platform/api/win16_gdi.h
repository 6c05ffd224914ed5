/* win16_gdi.h: GDI, device contexts, fonts, pens and the document calls.
 *
 * One device model serves three devices: the screen (the layout preview), the
 * printer (PDF by the platform's own writer or PostScript through cairo, then a
 * file or a CUPS queue) and a recording device for tests. Text is bytes: a valid
 * UTF-8 sequence is one character, any other byte a Windows-1252 character. Every
 * character advances by a whole number of dots from a per-font table, so
 * GetTextExtent is exactly what TextOut draws. Included by win16.h; not meant to be included on its own.
 */
#ifndef QS_PLATFORM_WIN16_GDI_H
#define QS_PLATFORM_WIN16_GDI_H

/* GetDeviceCaps indexes. */
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4      /* printable width in millimetres */
#define VERTSIZE 6      /* printable height in millimetres */
#define HORZRES 8       /* printable width in dots */
#define VERTRES 10      /* printable height in dots */
#define BITSPIXEL 12
#define LOGPIXELSX 88   /* dots per inch across */
#define LOGPIXELSY 90   /* dots per inch down */
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113

/* TECHNOLOGY values. */
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_METAFILE 5

/* SetTextFitMemory modes. */
#define TFM_FORGET 0
#define TFM_KEEP 1
#define TFM_REUSE 2

/* Mapping modes. */
#define MM_TEXT 1

/* Stock objects. */
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

/* Pen styles. */
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5

/* Font weights. */
#define FW_DONTCARE 0
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_SEMIBOLD 600
#define FW_BOLD 700

/* Font character sets, precisions, qualities and families. */
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00

/* DrawText formats. */
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_SINGLELINE 0x0020
#define DT_NOPREFIX 0x0800

/* Background modes. */
#define TRANSPARENT 1
#define OPAQUE 2

/* What StartDoc is given. */
typedef struct tagDOCINFO {
    short cbSize;        /* size of this record in the 16-bit interface: 10 */
    LPCSTR lpszDocName;  /* the document's name, as the print queue shows it */
    LPCSTR lpszOutput;   /* an output file, or null for the device's own output */
} DOCINFO;

/* Fonts: a positive height asks for the cell height, the width for the average
 * character width (the face is scaled across to reach it); the face is found by
 * fontconfig. Returns a null handle on failure. */
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 BYTE italic, BYTE underline, BYTE strike_out, BYTE charset,
                 BYTE out_precision, BYTE clip_precision, BYTE quality,
                 BYTE pitch_and_family, LPCSTR face);
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
HGDIOBJ GetStockObject(int object);
/* Selects a font, pen or brush; returns the object of that kind selected before, or null on failure. */
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
/* Deletes an object that is not selected anywhere; stock objects are left alone. */
BOOL DeleteObject(HGDIOBJ object);

int SetMapMode(HDC dc, int mode);
int GetDeviceCaps(HDC dc, int index);
/* Both return the previous colour. */
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);
int GetTextCharacterExtra(HDC dc);

/* Draws count bytes of text with the top left of its first cell at (x, y). */
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
/* Width (low word, held at 0xFFFF) and cell height (high word) of count bytes of text. */
DWORD GetTextExtent(HDC dc, LPCSTR text, int count);
/* Copies at most count - 1 bytes of the selected font's face name (the face it was
 * realized with) and a terminator into face; returns the bytes copied, 0 on failure. */
int GetTextFace(HDC dc, int count, LPSTR face);
/* Width in dots of count bytes of text, without the 16-bit limit. */
long GetTextWidth(HDC dc, LPCSTR text, int count);
/* Not a GDI call (Win32 has GetTextExtentExPoint for it): how many characters at the
 * start of count bytes of text fit side by side in room dots in the selected font,
 * each measured as GetTextWidth measures it alone, at most max of them; with
 * take_first the first is taken whatever its width. A character is a valid UTF-8
 * sequence or any other byte (as char_length delimits it, no more input following).
 * Stores the bytes they take in *used and their width in *width; returns how many
 * fit, 0 with *used and *width 0 for a bad context or arguments. One call measures
 * what fits of a line, so that laying out a line costs no call per character. */
int GetTextFit(HDC dc, LPCSTR text, int count, long room, int max, BOOL take_first, int *used, long *width);
/* Not a GDI call: for a program that lays the same text out twice, once to count and
 * once to draw, asking GetTextFit the same in the same order. With TFM_KEEP the
 * device keeps GetTextFit's answers from now on (forgetting older ones), as many
 * as its bound holds; with TFM_REUSE each later call that asks what the next kept
 * answer was asked, in the same font and of the same bytes, is given that answer
 * without measuring, any other call measured; TFM_FORGET frees them. Answers are
 * the measured ones whatever the mode. Returns TRUE when the device keeps answers,
 * FALSE when it ignores the call (it then always measures) or for a bad context. */
BOOL SetTextFitMemory(HDC dc, int mode);
/* Draws text into rect; count -1 means up to the terminator. Returns the text height. */
int DrawText(HDC dc, LPCSTR text, int count, RECT *rect, UINT format);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
/* Returns the previous position, x in the low word and y in the high word. */
DWORD MoveTo(HDC dc, int x, int y);
BOOL LineTo(HDC dc, int x, int y);

/* The document calls: each returns a positive value on success, or 0 or less on failure. */
int StartDoc(HDC dc, const DOCINFO *doc);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
BOOL DeleteDC(HDC dc);

/* The abort procedure of a printer device context: EndPage calls it with the
 * context and 0 each time a page has gone to the device, so a program can show
 * how far its document has got. Its result is not looked at: this platform never
 * abandons a document from it. */
typedef BOOL (*ABORTPROC)(HDC dc, int code);
/* Installs the abort procedure of dc (null removes it); it lasts as long as the
 * context. Returns a positive value, or SP_ERROR (-1) for a bad context. */
int SetAbortProc(HDC dc, ABORTPROC procedure);

#endif
