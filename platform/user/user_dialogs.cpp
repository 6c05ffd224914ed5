/* user_dialogs.cpp: the dialog manager: dialogs from templates, the modal loop, the dialog keys. */
#include <algorithm>

#include "platform/user/user_core.h"
#include "platform/user/user_keys.h"

namespace {

/* Rounds value * numerator / denominator to the nearest whole number, as MulDiv does. */
int scale(int value, int numerator, int denominator)
{
    // Widened to long long before multiplying, so two large ints do not overflow.
    long long product = static_cast<long long>(value) * numerator;
    long long half = denominator / 2;
    // Division truncates toward zero, so a negative product is rounded as its positive twin and
    // negated: -5 * 7 / 4 becomes -((35 + 2) / 4) = -9, the mirror of +9. This relies on a
    // positive denominator.
    return static_cast<int>(product >= 0 ? (product + half) / denominator : -((-product + half) / denominator));
}

const char *template_face(const dialog_template &t)
{
    // A face named without DS_SETFONT is ignored. template_points makes the same test, so face and
    // size are dropped together.
    return (t.style & DS_SETFONT) && t.font_face ? t.font_face : "";
}

int template_points(const dialog_template &t)
{
    return (t.style & DS_SETFONT) ? t.font_points : 0;
}

HWND first_tab_stop(HWND dialog)
{
    for (HWND child : dialog->children)
        if (user_core::is_tab_stop(*child))
            return child;
    return nullptr;
}

/* Builds the dialog window and its controls, hidden; null when any piece cannot be made. */
HWND build_dialog(const dialog_template &t, HWND owner, DLGPROC procedure, HINSTANCE instance)
{
    platform_driver &driver = platform_current_driver();
    auto dialog = std::make_unique<dialog_record>();
    dialog->procedure = procedure;
    dialog->ended = false;
    dialog->result = 0;
    dialog->units = driver.base_units(template_face(t), template_points(t));
    dialog->char_width = driver.average_char_width(template_face(t), template_points(t));
    dialog->owner_disabled = nullptr;
    dialog->focus = nullptr;
    // Copied now because dialog.release() below empties the pointer, while the units are still
    // needed for every placement.
    dialog_base_units units = dialog->units;

    // Without WS_VISIBLE the window stays hidden until dialog_box shows it, after WM_INITDIALOG
    // has run; without WS_CHILD it is an owned window, not a child of the owner.
    DWORD style = t.style & ~(WS_VISIBLE | WS_CHILD);
    // The record travels as the creation parameter, and dialog_procedure attaches it to the window
    // on WM_CREATE. The size is zero for now because the frame's margins are read from the
    // finished window.
    HWND window = CreateWindow(user_core::dialog_class_name, t.caption ? t.caption : "", style, 0, 0, 0, 0, owner,
                               nullptr, instance, dialog.release());
    if (!window)
        return nullptr;
    // The template places the client area relative to the owner's client area.
    RECT client = user_core::dialog_units_to_pixels(units, t.x, t.y, t.width, t.height);
    POINT origin = owner ? user_core::client_origin(owner) : POINT{0, 0};
    RECT frame = user_core::frame_of(*window);
    // The template gives the client area, so the frame's margins are added outside it. With an
    // owner origin of 100, client 20 to 220 and margins of 3, the window runs from 117 to 323.
    window->rect = {origin.x + client.left - frame.left, origin.y + client.top - frame.top,
                    origin.x + client.right + frame.right, origin.y + client.bottom + frame.bottom};
    user_core::notify(window, window_change::PLACE);

    for (int i = 0; i < t.item_count; ++i) {
        const dialog_item_template &item = t.items[i];
        RECT place = user_core::dialog_units_to_pixels(units, item.x, item.y, item.width, item.height);
        // As the resource compiler does, every control is a visible child.
        HWND control = CreateWindow(item.class_name, item.text ? item.text : "", item.style | WS_CHILD | WS_VISIBLE,
                                    place.left, place.top, place.right - place.left, place.bottom - place.top, window,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), instance, nullptr);
        if (!control) {
            // A dialog missing one control is not shown at all: the half-built window goes, and
            // dialog_box answers -1.
            DestroyWindow(window);
            return nullptr;
        }
    }
    return window;
}

// Runs a dialog from creation to destruction and returns the value given to EndDialog. It returns
// -1 for an unknown template, a null procedure, a dead owner, a failed build, or a dialog
// destroyed before its result could be read.
int dialog_box(HINSTANCE instance, LPCSTR template_name, HWND owner, DLGPROC procedure)
{
    const dialog_template *t = find_dialog_template(instance, template_name);
    if (!t || !procedure)
        return -1;
    if (owner && !user_core::live(owner))
        return -1;
    HWND dialog = build_dialog(*t, owner, procedure, instance);
    if (!dialog)
        return -1;
    HWND focus_before = GetFocus();
    // The owner takes no input while its dialog is up.
    if (owner && IsWindowEnabled(owner)) {
        // Only an owner disabled here is remembered, so one that was already disabled stays so
        // afterwards.
        EnableWindow(owner, FALSE);
        dialog->dialog->owner_disabled = owner;
    }
    HWND first = first_tab_stop(dialog);
    // A procedure that answers 0 has put the focus where it wants it.
    if (SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0) && user_core::live(dialog) && first)
        SetFocus(first);
    int result = -1;
    // The procedure may already have ended or destroyed the dialog during WM_INITDIALOG; then it
    // is never shown and no loop runs.
    if (user_core::live(dialog) && !dialog->dialog->ended) {
        ShowWindow(dialog, SW_SHOW);
        platform_current_driver().dialog_opened(dialog);
        // The end test checks live() first, since the dialog record cannot be read once the window
        // is gone. The last callback goes through EndDialog, so that way out gets the same
        // teardown.
        user_core::run_modal_loop(
            dialog, [&] { return !user_core::live(dialog) || dialog->dialog->ended; },
            [&] { EndDialog(dialog, -1); });
    }
    if (user_core::live(dialog)) {
        result = dialog->dialog->ended ? dialog->dialog->result : -1;
        platform_current_driver().dialog_ending(dialog, result);
        // Still set only when the dialog was not ended through EndDialog, which clears it. It has
        // to be read before DestroyWindow, while the record exists.
        if (dialog->dialog->owner_disabled && user_core::live(dialog->dialog->owner_disabled))
            EnableWindow(dialog->dialog->owner_disabled, TRUE);
        DestroyWindow(dialog);
    }
    if (user_core::live(focus_before))
        SetFocus(focus_before);
    else if (user_core::live(owner))
        SetFocus(owner);
    return result;
}

// Only marks the dialog as ended and hides it. The window must outlive this call, because the
// procedure calling it is usually still running; dialog_box destroys it once the loop sees the
// mark. A second call replaces the result.
BOOL end_dialog(HWND dialog, int result)
{
    window_record *record = user_core::live(dialog);
    if (!record || !record->dialog)
        return FALSE;
    record->dialog->ended = true;
    record->dialog->result = result;
    // The owner gets its input back at once, before the dialog goes away.
    HWND owner = record->dialog->owner_disabled;
    // Cleared so that dialog_box does not enable the owner a second time.
    record->dialog->owner_disabled = nullptr;
    if (owner && user_core::live(owner))
        EnableWindow(owner, TRUE);
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

bool belongs_to(HWND window, HWND dialog)
{
    for (; window; window = window->parent)
        if (window == dialog)
            return true;
    return false;
}

// Sent, not posted, so the dialog may be ended or destroyed on return. The command goes out even
// when no control has this id, so Escape works without a Cancel button.
void send_command(HWND dialog, int id)
{
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(id)), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

/* Enter: the focused push button, else the default push button, else IDOK. */
void press_default(HWND dialog)
{
    HWND focus = GetFocus();
    if (focus && focus->parent == dialog && user_core::is_push_button(*focus)) {
        user_core::click_control(focus);
        return;
    }
    // The first default button settles it: if it is disabled, Enter does nothing and IDOK is not
    // sent.
    for (HWND child : dialog->children) {
        if (user_core::is_default_push_button(*child)) {
            user_core::click_control(child);   // does nothing when the button is disabled
            return;
        }
    }
    send_command(dialog, IDOK);
}

void move_focus(HWND dialog, bool backwards)
{
    std::vector<HWND> stops;
    for (HWND child : dialog->children)
        if (user_core::is_tab_stop(*child))
            stops.push_back(child);
    if (stops.empty())
        return;
    auto at = std::find(stops.begin(), stops.end(), GetFocus());
    size_t index = at == stops.end() ? 0 : static_cast<size_t>(at - stops.begin());
    // Adding the size before subtracting keeps the unsigned index from wrapping below zero: with
    // three stops, going back from 0 gives (0 + 3 - 1) % 3 = 2. When the focus is on no stop, both
    // directions start at the first.
    size_t next = at == stops.end() ? 0 : (backwards ? (index + stops.size() - 1) : (index + 1)) % stops.size();
    SetFocus(stops[next]);
}

} // namespace

namespace user_core {

RECT dialog_units_to_pixels(const dialog_base_units &units, int x, int y, int width, int height)
{
    int left = scale(x, units.x, 4);
    int top = scale(y, units.y, 8);
    // Width and height are scaled apart from the position, so equal template sizes give equal
    // pixel sizes wherever a control stands.
    return {left, top, left + scale(width, units.x, 4), top + scale(height, units.y, 8)};
}

// The program's procedure hears each message first, except WM_CREATE, and a nonzero answer is
// final. Zero passes the message on to the defaults below. Messages arriving before WM_CREATE find
// no record and go straight to the defaults.
LRESULT dialog_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    window_record *record = live(window);
    if (!record)
        return 0;
    if (message == WM_CREATE) {
        const CREATESTRUCT *create = reinterpret_cast<const CREATESTRUCT *>(lparam);
        record->dialog.reset(static_cast<dialog_record *>(create->lpCreateParams));
        return 0;
    }
    if (record->dialog && record->dialog->procedure) {
        BOOL handled = record->dialog->procedure(window, message, wparam, lparam);
        if (handled)
            return handled;
        // The procedure may have destroyed its own window.
        if (!live(window))
            return 0;
    }
    switch (message) {
    case WM_CLOSE:
        // A dialog is not destroyed by Close: it hears the cancel command instead.
        PostMessage(window, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(window, IDCANCEL)));
        return 0;
    default:
        return DefWindowProc(window, message, wparam, lparam);
    }
}

// True means the key is used up: modal_step then neither translates nor dispatches it.
bool dialog_message(HWND dialog, const MSG &msg)
{
    window_record *record = live(dialog);
    if (!record || !record->dialog || !belongs_to(msg.hwnd, dialog))
        return false;
    // The characters of Enter, Escape and Tab are swallowed too, so no control receives them as
    // typed text.
    if (msg.message == WM_CHAR && (msg.wParam == '\r' || msg.wParam == 0x1B || msg.wParam == '\t'))
        return true;
    if (msg.message != WM_KEYDOWN)
        return false;
    switch (msg.wParam) {
    case VK_ESCAPE:
        send_command(dialog, IDCANCEL);
        return true;
    case VK_RETURN:
        press_default(dialog);
        return true;
    case VK_TAB:
        move_focus(dialog, user_keys::is_down(VK_SHIFT));
        return true;
    case VK_SPACE: {
        HWND focus = GetFocus();
        // Space clicks a button of any sort, while Enter takes only push buttons. Elsewhere it is
        // passed on, so that it can be typed.
        if (focus && focus->parent == dialog && focus->window_class->kind == control_kind::BUTTON) {
            click_control(focus);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace user_core

int DialogBox(HINSTANCE instance, LPCSTR template_name, HWND owner, DLGPROC procedure)
{
    return dialog_box(instance, template_name, owner, procedure);
}
BOOL EndDialog(HWND dialog, int result) { return end_dialog(dialog, result); }
