/* The About box: its two texts and its dialog procedure. */
#include "shell/about_box.h"

#include "resources/resource_ids.h"
#include "shell/shell_state.h"

#define PROCESSOR_TEXT_SIZE 80

char about_system_text[ABOUT_SYSTEM_TEXT_SIZE] = "";
char about_tagline_text[ABOUT_TAGLINE_TEXT_SIZE] = "";

/* The first processor flag that is set names the class; none gives an empty text. */
static LPCSTR processor_text(DWORD win_flags)
{
    if (win_flags & WF_CPU486)
        return "486 or Pentium processor";
    if (win_flags & WF_CPU386)
        return "386 processor";
    if (win_flags & WF_CPU286)
        return "Wow! An antique! 286 processor";
    return "";
}

void build_system_report(DWORD win_flags, DWORD version, DWORD free_bytes)
{
    char processor[PROCESSOR_TEXT_SIZE];
    lstrcpy(processor, processor_text(win_flags));
    lstrcat(processor, (win_flags & WF_80x87) ? "  ** Maths coprocessor found" : "  ** No maths coprocessor installed");
    unsigned major = LOBYTE(LOWORD(version));
    unsigned minor = HIBYTE(LOWORD(version));
    DWORD free_kilobytes = free_bytes >> 10;
    wsprintf(about_system_text, "%s\nYou're running Windows version %u.%u  \nFree memory: %lu K", processor, major,
             minor, free_kilobytes);
}

void show_about_box(HWND owner)
{
    DWORD free_bytes = GetFreeSpace(0);
    DWORD version = GetVersion();
    DWORD win_flags = GetWinFlags();
    build_system_report(win_flags, version, free_bytes);
    lstrcpy(about_tagline_text, ABOUT_TAGLINE_WORDS);
    DLGPROC procedure = MakeProcInstance(ABOUT_DIALOG, app_instance);
    DialogBox(app_instance, "ABOUT_DIALOG", owner, procedure);
    FreeProcInstance(procedure);
}

BOOL ABOUT_DIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemText(dialog, ABOUT_TAGLINE, about_tagline_text);
        SetDlgItemText(dialog, ABOUT_SYSTEM_REPORT, about_system_text);
        SetFocus(GetDlgItem(dialog, ID_OK_BUTTON));
        return 0;   /* the focus is set */
    case WM_COMMAND:
        /* Escape and Close send the cancel command; it is absorbed so only OK closes the box. */
        if (wparam == ID_OK_BUTTON)
            EndDialog(dialog, 0);
        return 1;
    default:
        return 0;
    }
}
