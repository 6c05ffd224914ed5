/* user_help.cpp: WinHelp, handed to the driver's help engine. */
#include "platform/user/user_core.h"

namespace {

BOOL win_help(HWND window, LPCSTR help_file, UINT command, DWORD data)
{
    if (window && !user_core::live(window))
        return FALSE;
    // Only the quit command may come without a file: it closes whatever is open.
    if (!help_file && command != HELP_QUIT)
        return FALSE;
    return platform_current_driver().win_help(window, help_file, command, data) ? TRUE : FALSE;
}

} // namespace

BOOL WinHelp(HWND window, LPCSTR help_file, UINT command, DWORD data) { return win_help(window, help_file, command, data); }
