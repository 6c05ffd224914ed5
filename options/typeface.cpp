/* The typeface choice: the Font dialog's records and choose_typeface. */
#include "options/typeface.h"

#include "options/options.h"

CHOOSEFONT font_choice = {};
LOGFONT chosen_font = {};

void choose_typeface(HWND owner)
{
    font_choice.lStructSize = sizeof(font_choice);
    font_choice.hwndOwner = owner;
    font_choice.lpLogFont = &chosen_font;
    /* Without CF_INITTOLOGFONTSTRUCT the dialog lists the screen fonts from the
     * top instead of from the current face; the effects it shows are ignored. */
    font_choice.Flags = CF_SCREENFONTS | CF_EFFECTS;
    font_choice.rgbColors = RGB(0, 0, 0);
    if (!ChooseFont(&font_choice))
        return;
    /* An empty face name would leave the print fonts without a face. */
    if (chosen_font.lfFaceName[0] == '\0')
        return;
    if (lstrcmp(chosen_font.lfFaceName, options.typeface) != 0)
        lstrcpyn(options.typeface, chosen_font.lfFaceName, LF_FACESIZE);
}

void show_typeface(HWND dialog, int control)
{
    /* The name, an arrow (three bytes of UTF-8), and the face used. */
    char shown[OPTION_TEXT_SIZE + 5 + LF_FACESIZE];
    lstrcpy(shown, options.typeface);
    HDC dc = GetDC(dialog);
    if (dc != nullptr) {
        HFONT font = CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, options.typeface);
        if (font != nullptr) {
            HGDIOBJ previous = SelectObject(dc, font);
            char used[LF_FACESIZE];
            if (GetTextFace(dc, LF_FACESIZE, used) > 0 && lstrcmpi(used, options.typeface) != 0)
                wsprintf(shown, "%s \xE2\x86\x92 %s", options.typeface, used);
            SelectObject(dc, previous);
            DeleteObject(font);
        }
        ReleaseDC(dialog, dc);
    }
    SetDlgItemText(dialog, control, shown);
}
