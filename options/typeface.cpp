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
