/* win16_commdlg.h: COMMDLG, the common Open, Font and Print dialogs.
 *
 * The records keep the fields of the 16-bit interface that the program sets or
 * reads; the driver answers each dialog (the headless driver from a test's
 * script or qsheet's options, the GTK driver from the user). Included by
 * win16.h; not meant to be included on its own.
 */
#ifndef QS_PLATFORM_WIN16_COMMDLG_H
#define QS_PLATFORM_WIN16_COMMDLG_H

/* OPENFILENAME flags. */
#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
/* With OFN_ALLOWMULTISELECT: several files come as the directory, a NUL, each
 * name followed by a NUL, and a second NUL, so names may hold blanks (without
 * it: the directory and the names separated by blanks, as Windows 3.1 gave them). */
#define OFN_EXPLORER 0x00080000

/* What GetOpenFileName is given and fills. */
typedef struct tagOFN {
    DWORD lStructSize;          /* 72 in the 16-bit interface */
    HWND hwndOwner;             /* owner of the dialog */
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;         /* description and pattern pairs, NUL-separated, ending in two NULs */
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;         /* 0 and 1 both select the first pair */
    LPSTR lpstrFile;            /* receives the result; first byte NUL when the dialog opens */
    DWORD nMaxFile;             /* size of lpstrFile in bytes */
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;     /* null: the current directory */
    LPCSTR lpstrTitle;          /* null: the standard title */
    DWORD Flags;                /* OFN_... */
    UINT nFileOffset;           /* offset of the first name in lpstrFile */
    UINT nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    void *lpfnHook;
    LPCSTR lpTemplateName;
} OPENFILENAME;

/* Returns nonzero when the user chose files; 0 when cancelled or the result did not fit. */
BOOL GetOpenFileName(OPENFILENAME *ofn);

/* CHOOSEFONT flags. */
#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_EFFECTS 0x00000100

#define LF_FACESIZE 32

/* A font's description. */
typedef struct tagLOGFONT {
    int lfHeight;            /* positive: cell height; negative: character height */
    int lfWidth;             /* average character width, 0 for the face's own */
    int lfEscapement;        /* tenths of a degree */
    int lfOrientation;
    int lfWeight;            /* FW_... */
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE]; /* at most 31 characters and a NUL */
} LOGFONT;

/* What ChooseFont is given and fills. */
typedef struct tagCHOOSEFONT {
    DWORD lStructSize;       /* 46 in the 16-bit interface */
    HWND hwndOwner;
    HDC hDC;
    LOGFONT *lpLogFont;      /* receives the chosen font */
    int iPointSize;          /* tenths of a point, set by the dialog */
    DWORD Flags;             /* CF_... */
    COLORREF rgbColors;
    LPARAM lCustData;
    void *lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    UINT nFontType;
    int nSizeMin;
    int nSizeMax;
} CHOOSEFONT;

/* Returns nonzero when the user chose a font; 0 when cancelled or on failure. */
BOOL ChooseFont(CHOOSEFONT *cf);

/* PRINTDLG flags. */
#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_RETURNDC 0x00000100
#define PD_RETURNDEFAULT 0x00000400

/* DEVMODE fields and values. */
#define DM_ORIENTATION 0x00000001L
#define DM_PAPERSIZE 0x00000002L
#define DM_PAPERLENGTH 0x00000004L
#define DM_PAPERWIDTH 0x00000008L
#define DM_COPIES 0x00000100L
#define DM_DUPLEX 0x00001000L
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11
#define DMPAPER_USER 256   /* a size of its own: dmPaperWidth by dmPaperLength */
#define DMDUP_SIMPLEX 1    /* one-sided */
#define DMDUP_VERTICAL 2   /* two-sided, turned about the long edge */
#define DMDUP_HORIZONTAL 3 /* two-sided, turned about the short edge */

#define CCHDEVICENAME 32

/* A printer's settings, in a global block. */
typedef struct tagDEVMODE {
    char dmDeviceName[CCHDEVICENAME]; /* the printer, cut to 31 characters */
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;                      /* size of this record */
    WORD dmDriverExtra;
    DWORD dmFields;                   /* DM_... of the fields that hold values */
    short dmOrientation;              /* DMORIENT_... */
    short dmPaperSize;                /* DMPAPER_... */
    short dmPaperLength;              /* tenths of a millimetre, 0 for the size's own */
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality;
    short dmColor;
    short dmDuplex;
} DEVMODE;

/* A printer's names, in a global block: offsets from the block's start of three
 * NUL-terminated texts that follow the record. */
typedef struct tagDEVNAMES {
    WORD wDriverOffset;   /* the driver: "cairo-pdf", "cairo-ps" or "cups" */
    WORD wDeviceOffset;   /* the device: a CUPS queue, or "Print to file" */
    WORD wOutputOffset;   /* the output: a file path, or empty for a queue */
    WORD wDefault;        /* 1 when this is the default printer */
} DEVNAMES;

/* What PrintDlg is given and fills. */
typedef struct tagPD {
    DWORD lStructSize;      /* 52 in the 16-bit interface */
    HWND hwndOwner;
    HGLOBAL hDevMode;       /* DEVMODE; null on entry means the default printer */
    HGLOBAL hDevNames;      /* DEVNAMES; null on entry means the default printer */
    HDC hDC;                /* with PD_RETURNDC: the printer's device context */
    DWORD Flags;            /* PD_... */
    WORD nFromPage;         /* first sheet of the range */
    WORD nToPage;           /* last sheet of the range */
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    void *lpfnPrintHook;
    void *lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
} PRINTDLG;

/* The Print dialog, or with PD_PRINTSETUP the Print Setup dialog. Returns nonzero
 * when the user confirmed; 0 when cancelled or on failure. */
BOOL PrintDlg(PRINTDLG *pd);

#endif
