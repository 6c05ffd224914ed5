/* user_keys.cpp: the key-state table and TranslateMessage. */
#include <array>

#include "platform/user/user_core.h"
#include "platform/user/user_keys.h"

namespace {

std::array<bool, 256> &key_table()
{
    static std::array<bool, 256> keys{};
    return keys;
}

BOOL translate_message(const MSG *msg)
{
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    int character = user_keys::character_for_key(static_cast<int>(msg->wParam), user_keys::modifiers());
    if (character == 0)
        return FALSE;
    UINT char_message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    return PostMessage(msg->hwnd, char_message, static_cast<WPARAM>(character), msg->lParam);
}

} // namespace

namespace user_keys {

BYTE modifiers()
{
    BYTE flags = 0;
    if (is_down(VK_SHIFT))
        flags |= FSHIFT;
    if (is_down(VK_CONTROL))
        flags |= FCONTROL;
    if (is_down(VK_MENU))
        flags |= FALT;
    return flags;
}

bool is_down(int vk)
{
    return vk >= 0 && vk < 256 && key_table()[static_cast<size_t>(vk)];
}

void note_key_message(const MSG &msg)
{
    if (msg.wParam >= 256)
        return;
    size_t key = static_cast<size_t>(msg.wParam);
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
        key_table()[key] = true;
    else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP)
        key_table()[key] = false;
}

int character_for_key(int vk, BYTE held)
{
    bool shift = held & FSHIFT;
    bool control = held & FCONTROL;
    bool alt = held & FALT;
    // Ctrl+Alt is AltGr on many layouts; the US layout types nothing with it.
    if (control && alt)
        return 0;
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter types the control character of that letter: Ctrl+B is 0x02.
        if (control)
            return vk - 0x40;
        return shift ? vk : vk + ('a' - 'A');
    }
    if (vk >= '0' && vk <= '9') {
        // Ctrl with a digit types nothing; the digit's key stays available as a virtual key.
        if (control)
            return 0;
        static const char shifted_digits[] = ")!@#$%^&*(";
        return shift ? shifted_digits[vk - '0'] : vk;
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return control ? 0 : '0' + (vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_ESCAPE:
        return 0x1B;
    case VK_BACK:
        return 0x08;
    case VK_TAB:
        return control ? 0 : '\t';
    default:
        return 0;
    }
}

void reset()
{
    key_table().fill(false);
}

} // namespace user_keys

BOOL TranslateMessage(const MSG *msg) { return translate_message(msg); }
