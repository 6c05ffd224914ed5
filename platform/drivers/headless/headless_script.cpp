/* headless_script.cpp: the test-facing calls of the headless driver. */
#include "platform/drivers/headless/headless_state.h"
#include "platform/user/user_core.h"

namespace {

// Holds the one headless_state that the driver and the tests share, and gives tests their way in:
// they queue answers and steps before the program runs, act on windows through user_core, and then
// read the events, windows and paints. Queued entries are used from the front, in the order they
// were added. Reading functions go to the live windows or to the recorded state, so headless_reset
// between tests is what keeps one test's leftovers out of the next.
std::string menu_item_text(const menu_item_template &item)
{
    return item.text ? item.text : "";
}

} // namespace

// Built on first use, so it can be called at any point of start-up. headless_reset assigns over
// the object and does not replace it, so a reference to the state itself stays valid, though what
// it contained is gone.
headless_state &headless()
{
    static headless_state state;
    return state;
}

void headless_record(headless_event event)
{
    headless().events.push_back(std::move(event));
}

// Fills every plain field, because headless_event has no default values and an unset one would
// hold garbage. Callers then set only what their kind of event uses.
headless_event headless_make_event(headless_event::kind_t kind, HWND window)
{
    headless_event e;
    e.kind = kind;
    e.window = window;
    e.style = 0;
    e.result = 0;
    e.unanswered = false;
    e.rect = {0, 0, 0, 0};
    return e;
}

void headless_reset()
{
    // Has to come first: whatever the driver records while the windows are torn down lands in the
    // old state and is wiped with it at the end.
    user_core::reset();
    // The screen's contexts are never deleted: deleting one would make it a
    // document of the recording device, among the printed ones a test reads.
    static std::vector<HDC> retired;
    // The handles are moved to a list that outlives the state, since the assignment below would
    // otherwise drop the last record of them. The list grows with each reset.
    for (auto &[window, dcs] : headless().paint_dcs)
        retired.insert(retired.end(), dcs.begin(), dcs.end());
    retired.insert(retired.end(), headless().window_dcs.begin(), headless().window_dcs.end());
    headless() = headless_state{};
}

// Returns the live list, not a copy: later events are added to it, which can invalidate iterators
// and references to its elements. headless_events_of returns copies that stay as they were.
const std::vector<headless_event> &headless_events()
{
    return headless().events;
}

std::vector<headless_event> headless_events_of(headless_event::kind_t kind)
{
    std::vector<headless_event> found;
    for (const auto &e : headless().events)
        if (e.kind == kind)
            found.push_back(e);
    return found;
}

void headless_clear_events()
{
    headless().events.clear();
}

void headless_queue_message_box_answer(int id)
{
    headless().message_box_answers.push_back(id);
}

void headless_set_message_box_handler(std::function<int(HWND, const char *, const char *, UINT)> handler)
{
    headless().message_box_handler = std::move(handler);
}

void headless_on_dialog(std::function<void(HWND)> step)
{
    headless().dialog_steps.push_back(std::move(step));
}

void headless_on_idle(std::function<void()> step)
{
    headless().idle_steps.push_back(std::move(step));
}

int headless_dialog_steps_left()
{
    return static_cast<int>(headless().dialog_steps.size());
}

int headless_idle_steps_left()
{
    return static_cast<int>(headless().idle_steps.size());
}

bool headless_click(HWND dialog, int id)
{
    return user_core::click_control(GetDlgItem(dialog, id));
}

bool headless_type(HWND dialog, int id, const char *text)
{
    return user_core::type_into(GetDlgItem(dialog, id), text);
}

// Posts the presses from the outside in and the releases in reverse. Ctrl+S gives WM_KEYDOWN for
// VK_CONTROL and S, then WM_KEYUP for S and VK_CONTROL; Alt+F gives WM_SYSKEYDOWN for VK_MENU and
// F, then WM_SYSKEYUP for F and VK_MENU.
void headless_key(HWND window, int vk, int modifiers)
{
    bool shift = modifiers & HEADLESS_SHIFT;
    bool control = modifiers & HEADLESS_CTRL;
    bool alt = modifiers & HEADLESS_ALT;
    // Keys held with Alt (and not Ctrl) are system keys, and carry the Alt bit; so are Alt itself and F10.
    bool system = (alt || vk == VK_MENU || vk == VK_F10) && !control;
    // Depends on Alt alone, not on whether the key is a system key: F10 by itself is sent as a
    // system key without the bit, and Ctrl+Alt+key as an ordinary key with it. The 1 added in each
    // message is the repeat count.
    LPARAM alt_bit = alt || vk == VK_MENU ? KF_ALTDOWN_BIT : 0;
    UINT down = system ? WM_SYSKEYDOWN : WM_KEYDOWN;
    UINT up = system ? WM_SYSKEYUP : WM_KEYUP;
    if (control)
        PostMessage(window, WM_KEYDOWN, VK_CONTROL, 1 | alt_bit);
    if (shift)
        PostMessage(window, down, VK_SHIFT, 1 | alt_bit);
    if (alt)
        PostMessage(window, control ? WM_KEYDOWN : WM_SYSKEYDOWN, VK_MENU, 1 | alt_bit);
    PostMessage(window, down, static_cast<WPARAM>(vk), 1 | alt_bit);
    PostMessage(window, up, static_cast<WPARAM>(vk), 1 | alt_bit);
    if (alt)
        PostMessage(window, system ? WM_SYSKEYUP : WM_KEYUP, VK_MENU, 1 | alt_bit);
    if (shift)
        PostMessage(window, up, VK_SHIFT, 1 | alt_bit);
    // Ctrl is the last key released, after Alt is already up, so this message leaves out the Alt
    // bit.
    if (control)
        PostMessage(window, WM_KEYUP, VK_CONTROL, 1);
}

void headless_close(HWND window)
{
    // Sent and not posted, unlike the keys: the window has handled the command by the time this
    // returns, and may be gone.
    SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void headless_set_clipboard_text(std::optional<std::string> text)
{
    headless().clipboard = std::move(text);
}

bool headless_drop_files(HWND window, std::vector<std::string> paths)
{
    HDROP drop = user_core::make_drop(window, paths);
    if (!drop)
        return false;
    // The message carries the drop handle itself. It counts as live until the receiver calls
    // DragFinish, so headless_live_drop_count shows a program that forgets to.
    return PostMessage(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

void headless_queue_open_answer(std::optional<std::vector<std::string>> paths)
{
    headless().open_answers.push_back(std::move(paths));
}

void headless_queue_font_answer(std::optional<std::string> face)
{
    headless().font_answers.push_back(std::move(face));
}

int headless_live_drop_count()
{
    return user_core::live_drop_count();
}

bool headless_clipboard_is_open()
{
    return user_core::clipboard_is_open();
}

std::string headless_text(HWND window)
{
    // Looking the handle up first lets a test ask about a window that has since been destroyed and
    // get "" back.
    window_record *record = user_core::live(window);
    return record ? record->text : "";
}

std::string headless_item_text(HWND dialog, int id)
{
    return headless_text(GetDlgItem(dialog, id));
}

bool headless_item_exists(HWND dialog, int id)
{
    return GetDlgItem(dialog, id) != nullptr;
}

bool headless_item_enabled(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    // A control that does not exist reads as disabled; headless_item_exists tells the two apart.
    return item && IsWindowEnabled(item);
}

UINT headless_item_check(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id);
}

bool headless_is_visible(HWND window)
{
    window_record *record = user_core::live(window);
    // Looks at the window's own WS_VISIBLE bit and not at its parents, so a control inside a
    // hidden dialog still counts as visible. IsWindowVisible would say no there.
    return record && (record->style & WS_VISIBLE);
}

HWND headless_active_dialog()
{
    const auto &up = headless().dialogs_up;
    return up.empty() ? nullptr : up.back();
}

std::vector<HWND> headless_dialog_items(HWND dialog)
{
    window_record *record = user_core::live(dialog);
    return record ? record->children : std::vector<HWND>{};
}

std::string headless_cursor()
{
    // Asks the core for the current cursor and does not search the events, so the answer holds
    // after headless_clear_events.
    return user_core::cursor_name(user_core::shown_cursor());
}

int headless_live_icon_count()
{
    return user_core::live_icon_count();
}

// Goes two levels deep: a pop-up "File" holding "Open" with id 101 gives "File" and "  Open
// (101)". An item that is itself a pop-up would appear as one line, without its contents.
std::vector<std::string> headless_menu_lines(HWND window)
{
    std::vector<std::string> lines;
    const menu_template *menu = user_core::menu_items(GetMenu(window));
    if (!menu)
        return lines;
    for (int i = 0; i < menu->item_count; ++i) {
        const menu_item_template &popup = menu->items[i];
        lines.push_back(menu_item_text(popup));
        for (int j = 0; j < popup.item_count; ++j) {
            const menu_item_template &item = popup.items[j];
            if (item.flags & MF_SEPARATOR)
                lines.push_back("  -");
            else
                lines.push_back("  " + menu_item_text(item) + " (" + std::to_string(item.id) + ")");
        }
    }
    return lines;
}

std::vector<recorded_call> headless_last_paint(HWND window)
{
    // Uses find, because indexing would add an empty entry for a window that was never painted.
    // Entries are not removed when a window is destroyed, so its last paint can still be read
    // until the next reset.
    auto found = headless().paint_dcs.find(window);
    if (found == headless().paint_dcs.end() || found->second.empty())
        return {};
    return recording_calls(found->second.back());
}
