/* user_message_box.cpp: MessageBox, modal over its owner. */
#include "platform/user/user_core.h"

namespace {

bool valid_style(UINT style)
{
    UINT type = style & MB_TYPEMASK;
    return type == MB_OK || type == MB_OKCANCEL || type == MB_YESNO;
}

int message_box(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    if (owner && !user_core::live(owner))
        return 0;
    if (!valid_style(style))
        return 0;
    // The owner takes no input while the box is up, and gets it back afterwards
    // only if it had it before (a nested box must not enable a disabled owner).
    bool disabled_here = owner && IsWindowEnabled(owner);
    if (disabled_here)
        EnableWindow(owner, FALSE);
    user_core::enter_modal();
    // The box's own loop: what is waiting (a repaint asked for just before the box)
    // is handled while the box is on the screen, before the user answers.
    MSG msg;
    while (user_core::take_message(&msg, false)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    int answer = platform_current_driver().message_box(owner, text ? text : "", caption ? caption : "", style);
    user_core::leave_modal();
    if (disabled_here && user_core::live(owner))
        EnableWindow(owner, TRUE);
    return answer;
}

} // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) { return message_box(owner, text, caption, style); }
