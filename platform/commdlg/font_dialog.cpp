/* font_dialog.cpp: ChooseFont, answered by the driver. */
#include <cstring>

#include "platform/user/user_core.h"

namespace {

BOOL choose_font(CHOOSEFONT *cf)
{
    if (!cf || !cf->lpLogFont)
        return FALSE;
    if (cf->hwndOwner && !user_core::live(cf->hwndOwner))
        return FALSE;
    LOGFONT &font = *cf->lpLogFont;
    // The dialog opens on the caller's face only when asked to start from the LOGFONT.
    std::string current;
    if (cf->Flags & CF_INITTOLOGFONTSTRUCT)
        current.assign(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    HWND owner = cf->hwndOwner;
    bool disabled_here = owner && IsWindowEnabled(owner);
    if (disabled_here)
        EnableWindow(owner, FALSE);
    std::optional<std::string> face = platform_current_driver().choose_font(owner, current.c_str(), cf->Flags);
    if (disabled_here && user_core::live(owner))
        EnableWindow(owner, TRUE);
    if (!face)
        return FALSE;
    std::string kept = user_core::cut_to_characters(*face, LF_FACESIZE - 1);
    std::memset(font.lfFaceName, 0, LF_FACESIZE);
    std::memcpy(font.lfFaceName, kept.data(), kept.size());
    return TRUE;
}

} // namespace

BOOL ChooseFont(CHOOSEFONT *cf) { return choose_font(cf); }
