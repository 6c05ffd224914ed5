/* user_messages.cpp: sending and posting, the queue, GetMessage, DispatchMessage, DefWindowProc. */
#include <algorithm>

#include "platform/user/user_core.h"
#include "platform/user/user_keys.h"

namespace {

struct queue_state {
    std::deque<MSG> posted;
    bool quit = false;          /* PostQuitMessage was called and WM_QUIT not yet taken */
    int quit_code = 0;
    DWORD clock = 0;            /* counts messages, so MSG.time is reproducible */
    int modal_depth = 0;
};

queue_state &queue()
{
    static queue_state q;
    return q;
}

bool shown_on_screen(const window_record *record)
{
    for (; record; record = record->parent)
        if (!(record->style & WS_VISIBLE))
            return false;
    return true;
}

bool is_key_message(UINT message)
{
    return message >= WM_KEYDOWN && message <= WM_SYSCHAR + 2;
}

bool takes_keys(HWND window)
{
    for (window_record *record = user_core::live(window); record; record = record->parent)
        if (record->style & WS_DISABLED)
            return false;
    return user_core::live(window) != nullptr;
}

bool matches(const MSG &msg, HWND filter, UINT first, UINT last)
{
    if (filter && msg.hwnd != filter)
        return false;
    if (first == 0 && last == 0)
        return true;
    return msg.message >= first && msg.message <= last;
}

LRESULT send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    window_record *record = user_core::live(window);
    if (!record || !record->procedure)
        return 0;
    return record->procedure(window, message, wparam, lparam);
}

BOOL post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (window && !user_core::live(window))
        return FALSE;
    MSG msg = {};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wparam;
    msg.lParam = lparam;
    msg.time = ++queue().clock;
    queue().posted.push_back(msg);
    return TRUE;
}

BOOL get_message(MSG *msg, HWND window, UINT first, UINT last)
{
    if (!msg)
        return FALSE;
    for (;;) {
        if (user_core::take_message(msg, true, window, first, last))
            return msg->message != WM_QUIT;
        if (!platform_current_driver().wait_in_main_loop())
            PostQuitMessage(0);   // nobody can ever give input: end the loop rather than wait forever
    }
}

LRESULT dispatch_message(const MSG *msg)
{
    if (!msg || !user_core::live(msg->hwnd))
        return 0;
    LRESULT result = SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    // A window procedure that answers WM_PAINT without validating would be painted
    // again and again; the area counts as painted once the message was handled.
    if (msg->message == WM_PAINT) {
        if (window_record *record = user_core::live(msg->hwnd)) {
            record->invalid = false;
            record->erase = false;
        }
    }
    return result;
}

/* The menu loop's start: character 0 opens the first pop-up, else the pop-up
 * whose mnemonic it is; a letter no title has opens nothing. */
void open_menu_by_key(HWND window, int character)
{
    int popup = character == 0 ? 0 : user_core::menu_popup_of_mnemonic(GetMenu(window), character);
    if (popup >= 0)
        platform_current_driver().open_menu_bar(window, popup);
}

/* Alt went down and nothing else since: its release opens the menu bar. */
bool &menu_key_alone()
{
    static bool alone = false;
    return alone;
}

HWND top_level_of(HWND window)
{
    while (window && window->parent)
        window = window->parent;
    return window;
}

LRESULT default_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    window_record *record = user_core::live(window);
    if (!record)
        return 0;
    switch (message) {
    case WM_SETTEXT:
        user_core::store_text(window, reinterpret_cast<LPCSTR>(lparam));
        return TRUE;
    case WM_GETTEXT:
        return user_core::copy_text(record->text, reinterpret_cast<LPSTR>(lparam), static_cast<int>(wparam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(record->text.size());
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SYSCOMMAND:
        if ((wparam & 0xFFF0u) == SC_CLOSE)
            SendMessage(window, WM_CLOSE, 0, 0);
        else if ((wparam & 0xFFF0u) == SC_KEYMENU && record->menu)
            open_menu_by_key(window, static_cast<int>(lparam));
        return 0;
    case WM_KEYDOWN:
        menu_key_alone() = false;
        return 0;
    case WM_SYSKEYDOWN:
        // Alt pressed and released with no key between opens the menu bar; any other key spoils that.
        menu_key_alone() = wparam == VK_MENU;
        // Alt+F4 closes the top-level window, whichever of its children has the keyboard.
        if (wparam == VK_F4 && (lparam & KF_ALTDOWN_BIT))
            SendMessage(top_level_of(window), WM_SYSCOMMAND, SC_CLOSE, 0);
        // F10 is the keyboard's way into the menu bar.
        else if (wparam == VK_F10)
            SendMessage(top_level_of(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSKEYUP:
        if (wparam == VK_MENU && menu_key_alone()) {
            menu_key_alone() = false;
            SendMessage(top_level_of(window), WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    case WM_SYSCHAR:
        // Alt and a letter: the menu whose mnemonic it is (Alt+Space, the system menu, has none here).
        if ((lparam & KF_ALTDOWN_BIT) && wparam != ' ')
            SendMessage(top_level_of(window), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wparam));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    default:
        return 0;
    }
}

} // namespace

namespace user_core {

void drop_messages_for(HWND window)
{
    auto &posted = queue().posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(), [&](const MSG &m) { return m.hwnd == window; }), posted.end());
}

bool take_message(MSG *msg, bool take_quit, HWND filter, UINT first, UINT last)
{
    auto &q = queue();
    for (;;) {
        auto found = std::find_if(q.posted.begin(), q.posted.end(), [&](const MSG &m) { return matches(m, filter, first, last); });
        if (found == q.posted.end())
            break;
        *msg = *found;
        q.posted.erase(found);
        user_keys::note_key_message(*msg);
        // A window that takes no input (a modal dialog's owner) never hears a key.
        if (!is_key_message(msg->message) || takes_keys(msg->hwnd))
            return true;
    }
    if (q.quit && take_quit) {
        q.quit = false;
        *msg = {};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(q.quit_code);
        msg->time = ++q.clock;
        return true;
    }
    // Paint comes last: only when nothing else is waiting.
    for (HWND window : live_windows()) {
        if (window->invalid && shown_on_screen(window) && (!filter || filter == window)) {
            *msg = {};
            msg->hwnd = window;
            msg->message = WM_PAINT;
            msg->time = ++q.clock;
            return true;
        }
    }
    return false;
}

bool quit_pending()
{
    return queue().quit;
}

bool modal_step(HWND modal_window)
{
    MSG msg;
    // WM_QUIT is left for the main loop: a modal loop ends only by its own rule.
    if (take_message(&msg, false)) {
        if (msg.message == WM_PAINT || !dialog_message(modal_window, msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        return true;
    }
    return platform_current_driver().wait_in_modal_loop(modal_window);
}

int modal_depth()
{
    return queue().modal_depth;
}

void enter_modal()
{
    ++queue().modal_depth;
}

void leave_modal()
{
    --queue().modal_depth;
}

void reset_messages()
{
    queue() = queue_state{};
    menu_key_alone() = false;
    user_keys::reset();
}

} // namespace user_core

LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return send_message(window, message, wparam, lparam);
}
BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return post_message(window, message, wparam, lparam);
}
BOOL GetMessage(MSG *msg, HWND window, UINT first, UINT last) { return get_message(msg, window, first, last); }
LRESULT DispatchMessage(const MSG *msg) { return dispatch_message(msg); }
void PostQuitMessage(int exit_code)
{
    queue().quit = true;
    queue().quit_code = exit_code;
}
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return default_window_procedure(window, message, wparam, lparam);
}
