/* user_clipboard.cpp: the clipboard, open for one job at a time, offering its text. */
#include <cstring>
#include <optional>
#include <string>

#include "platform/user/user_core.h"

namespace {

// Hands out the desktop's text as a global memory block while a caller holds the clipboard open.
// Opening and closing flip one flag, and a data request is refused unless that flag is set. Each
// accepted request asks the driver for the current text, then reuses the last block if the text is
// unchanged or replaces it. The flag, the block and its text share one static record, which reset
// clears.
struct clipboard_state {
    bool open = false;
    HGLOBAL text_block = nullptr;        /* the block last handed out; the clipboard owns it */
    std::string text_in_block;           /* what that block holds */
};

clipboard_state &clipboard()
{
    static clipboard_state state;
    return state;
}

void free_block()
{
    if (clipboard().text_block)
        GlobalFree(clipboard().text_block);
    clipboard().text_block = nullptr;
    clipboard().text_in_block.clear();
}

BOOL open_clipboard(HWND window)
{
    if (window && !user_core::live(window))
        return FALSE;
    if (clipboard().open)
        return FALSE;   // another job holds it
    clipboard().open = true;
    return TRUE;
}

BOOL close_clipboard()
{
    if (!clipboard().open)
        return FALSE;
    // The block is kept, so closing does not free a handle given out earlier.
    clipboard().open = false;
    return TRUE;
}

HANDLE get_clipboard_data(UINT format)
{
    if (!clipboard().open || format != CF_TEXT)
        return nullptr;
    std::optional<std::string> text = platform_current_driver().clipboard_text();
    if (!text) {
        free_block();
        return nullptr;
    }
    // CF_TEXT ends at its first NUL.
    std::string wanted = text->substr(0, std::strlen(text->c_str()));
    if (clipboard().text_block && clipboard().text_in_block == wanted)
        return clipboard().text_block;
    // The old block goes before the new one is allocated, so a failure below leaves nothing
    // cached.
    free_block();
    // One byte more for the terminator: "abc" takes 4 bytes.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(wanted.size() + 1));
    if (!block)
        return nullptr;
    char *bytes = static_cast<char *>(GlobalLock(block));
    if (!bytes) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(bytes, wanted.c_str(), wanted.size() + 1);
    GlobalUnlock(block);
    clipboard().text_block = block;
    clipboard().text_in_block = wanted;
    return block;
}

} // namespace

namespace user_core {

void reset_clipboard()
{
    free_block();
    clipboard().open = false;
}

bool clipboard_is_open()
{
    return clipboard().open;
}

} // namespace user_core

BOOL OpenClipboard(HWND window) { return open_clipboard(window); }
BOOL CloseClipboard(void) { return close_clipboard(); }
HANDLE GetClipboardData(UINT format) { return get_clipboard_data(format); }
