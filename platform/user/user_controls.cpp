/* user_controls.cpp: the platform's controls (buttons, edits, statics, list boxes) and the focus.
 *
 * A control keeps its state in its window record: its text, its check state, its
 * enabled flag. A person acts on controls through click_control and type_into,
 * which the drivers call; the program through the dialog item calls.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/user/user_core.h"

namespace {

// Runs the controls of a dialog: focus, item text and numbers, check states, and the clicks and
// typing a driver passes on. The item calls find a child by its identifier and then work on that
// child's record. Check changes pass through one helper that tells the driver, and focus changes
// through one function that also sends the focus messages. The focus holder is a single handle
// shared by the whole core, read through the live check because its window may have been destroyed
// since.
HWND focus_window = nullptr;

DWORD button_type(const window_record &record)
{
    // The low four bits hold one number, not separate flags, so types are compared whole.
    return record.style & 0x0Fu;
}

bool is_radio(const window_record &record)
{
    return record.window_class->kind == control_kind::BUTTON &&
           (button_type(record) == BS_RADIOBUTTON || button_type(record) == BS_AUTORADIOBUTTON);
}

/* True when the window and every window it sits in take input. */
bool takes_input(const window_record *record)
{
    for (; record; record = record->parent)
        if ((record->style & WS_DISABLED) || !(record->style & WS_VISIBLE))
            return false;
    return true;
}

/* The radio group of a control: from the nearest sibling at or before it with
 * WS_GROUP up to the next sibling with WS_GROUP, as the dialog manager groups. */
std::vector<HWND> group_of(HWND control)
{
    std::vector<HWND> group;
    if (!control->parent)
        return {control};
    const auto &siblings = control->parent->children;
    auto at = std::find(siblings.begin(), siblings.end(), control);
    auto first = at;
    while (first != siblings.begin() && !((*first)->style & WS_GROUP))
        --first;
    for (auto it = first; it != siblings.end(); ++it) {
        // The first member's own WS_GROUP opens the group, so it must not end it.
        if (it != first && ((*it)->style & WS_GROUP))
            break;
        group.push_back(*it);
    }
    return group;
}

void set_check(HWND control, UINT check)
{
    // Setting the same state again is silent: the driver hears only of real changes.
    if (control->check == check)
        return;
    control->check = check;
    user_core::notify(control, window_change::CHECK);
}

HWND set_focus(HWND window)
{
    if (window && !user_core::live(window))
        return nullptr;
    // A destroyed holder reads as null here, so it gets no WM_KILLFOCUS.
    HWND before = user_core::live(focus_window);
    if (before == window)
        return before;
    // Stored before any message goes out, so a WM_KILLFOCUS handler calling GetFocus already sees
    // the new window.
    focus_window = window;
    if (before)
        SendMessage(before, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // Checked again because the WM_KILLFOCUS handler may have destroyed the window.
    if (window && user_core::live(window)) {
        // Each dialog around the control remembers it, not just the nearest one.
        for (window_record *up = window->parent; up; up = up->parent)
            if (up->dialog)
                up->dialog->focus = window;
        user_core::notify(window, window_change::FOCUS);
        SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(before), 0);
    }
    return before;
}

// Looks at direct children only; when two share an identifier, the one created first is found.
HWND get_dialog_item(HWND dialog, int id)
{
    window_record *record = user_core::live(dialog);
    if (!record)
        return nullptr;
    for (HWND child : record->children)
        if (child->id == id)
            return child;
    return nullptr;
}

BOOL set_item_text(HWND dialog, int id, LPCSTR text)
{
    HWND item = get_dialog_item(dialog, id);
    if (!item)
        return FALSE;
    SetWindowText(item, text);
    return TRUE;
}

UINT get_item_text(HWND dialog, int id, LPSTR buffer, int size)
{
    if (!buffer || size < 1)
        return 0;
    // Emptied before the lookup, so a missing item leaves the caller an empty string.
    buffer[0] = '\0';
    HWND item = get_dialog_item(dialog, id);
    if (!item)
        return 0;
    return static_cast<UINT>(GetWindowText(item, buffer, size));
}

void set_item_int(HWND dialog, int id, UINT value, BOOL is_signed)
{
    // Room enough for the longest 32-bit result: "-2147483648" needs 12 bytes with its terminator.
    char text[16];
    if (is_signed)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    set_item_text(dialog, id, text);
}

UINT get_item_int(HWND dialog, int id, BOOL *translated, BOOL is_signed)
{
    // Set to failure first, so each early return below reports it; a result of 0 alone cannot tell
    // a real zero from an error.
    if (translated)
        *translated = FALSE;
    HWND item = get_dialog_item(dialog, id);
    if (!item)
        return 0;
    // Blanks around the number are allowed; anything else, or a number out of
    // the 16-bit range, is not a number.
    const std::string &text = item->text;
    size_t at = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ');
    if (at == std::string::npos)
        return 0;
    std::string number = text.substr(at, end - at + 1);
    bool negative = false;
    size_t digits = 0;
    // A sign is accepted for signed reads only; in an unsigned read "-5" fails at the digit loop.
    if (is_signed && (number[0] == '-' || number[0] == '+')) {
        negative = number[0] == '-';
        digits = 1;
    }
    // A sign with no digits after it is not a number.
    if (digits >= number.size())
        return 0;
    long value = 0;
    // The limit is tested after each digit, so value never passes 655359 and a long string of
    // digits cannot overflow it.
    for (size_t i = digits; i < number.size(); ++i) {
        if (number[i] < '0' || number[i] > '9')
            return 0;
        value = value * 10 + (number[i] - '0');
        if (value > 65535)
            return 0;
    }
    // The negative side reaches one further: "-32768" is accepted, "32768" is not.
    if (is_signed && (negative ? value > 32768 : value > 32767))
        return 0;
    if (translated)
        *translated = TRUE;
    // A negative number comes back wrapped into the unsigned type; the caller casts it to signed
    // to get it back.
    return static_cast<UINT>(negative ? -value : value);
}

BOOL check_button(HWND dialog, int id, UINT check)
{
    HWND item = get_dialog_item(dialog, id);
    if (!item || item->window_class->kind != control_kind::BUTTON)
        return FALSE;
    set_check(item, check ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

UINT is_button_checked(HWND dialog, int id)
{
    HWND item = get_dialog_item(dialog, id);
    return item && item->window_class->kind == control_kind::BUTTON ? item->check : BST_UNCHECKED;
}

// Goes by the identifier range, both ends included, and not by WS_GROUP. With 10 to 12 and
// check_id 11, buttons 10 and 12 are cleared and 11 is checked; a check_id outside the range
// leaves the whole range unchecked.
BOOL check_radio_button(HWND dialog, int first_id, int last_id, int check_id)
{
    window_record *record = user_core::live(dialog);
    if (!record)
        return FALSE;
    for (HWND child : record->children)
        if (child->id >= first_id && child->id <= last_id && child->window_class->kind == control_kind::BUTTON)
            set_check(child, child->id == check_id ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

} // namespace

namespace user_core {

LRESULT control_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProc(window, message, wparam, lparam);
}

// Only a single-line edit without automatic scrolling, inside a dialog, has a limit: its width
// divided by the dialog's average character width, rounded down. A box 100 pixels wide at 8 pixels
// a character takes 12. With no usable character width the pixel width itself is the limit, which
// avoids dividing by zero.
int edit_capacity(HWND edit)
{
    window_record *record = live(edit);
    if (!record || record->window_class->kind != control_kind::EDIT || (record->style & (ES_AUTOHSCROLL | ES_MULTILINE)))
        return -1;
    for (window_record *up = record->parent; up; up = up->parent) {
        if (up->dialog) {
            int width = record->rect.right - record->rect.left;
            return up->dialog->char_width > 0 ? width / up->dialog->char_width : width;
        }
    }
    return -1;
}

int count_characters(const std::string &text)
{
    int count = 0;
    const char *at = text.data();
    int left = static_cast<int>(text.size());
    while (left > 0) {
        // A step below 1 is raised to 1, or the loop would never end.
        int step = char_length(at, left, FALSE);
        if (step < 1)
            step = 1;
        at += step;
        left -= step;
        ++count;
    }
    return count;
}

// Counts in characters but cuts in bytes, so a character of several bytes is kept whole or left
// out. A text shorter than the limit comes back complete.
std::string first_characters(const std::string &text, int characters)
{
    const char *at = text.data();
    int left = static_cast<int>(text.size());
    size_t bytes = 0;
    for (int taken = 0; taken < characters && left > 0; ++taken) {
        int step = char_length(at, left, FALSE);
        if (step < 1)
            step = 1;
        at += step;
        left -= step;
        bytes += static_cast<size_t>(step);
    }
    return text.substr(0, bytes);
}

std::string cut_to_characters(const std::string &text, size_t max_bytes)
{
    size_t kept = 0;
    while (kept < text.size()) {
        int step = char_length(text.data() + kept, static_cast<int>(text.size() - kept), FALSE);
        if (step < 1)
            step = 1;
        // Stops at the first character that would not fit: with characters of 1, 2 and 2 bytes and
        // a limit of 4, 3 bytes are kept.
        if (kept + static_cast<size_t>(step) > max_bytes)
            break;
        kept += static_cast<size_t>(step);
    }
    return text.substr(0, kept);
}

bool click_control(HWND control)
{
    window_record *record = live(control);
    if (!record || !takes_input(record))
        return false;
    // A click in an edit only moves the focus; no WM_COMMAND is sent from here.
    if (record->window_class->kind == control_kind::EDIT) {
        SetFocus(control);
        return true;
    }
    if (record->window_class->kind != control_kind::BUTTON || button_type(*record) == BS_GROUPBOX)
        return false;
    DWORD type = button_type(*record);
    // Auto buttons change their own state before the parent hears of the click.
    if (type == BS_AUTOCHECKBOX)
        set_check(control, record->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    else if (type == BS_AUTO3STATE)
        set_check(control, (record->check + 1) % 3);
    else if (type == BS_AUTORADIOBUTTON) {
        // The group may hold other kinds of control, which are left alone. The others are cleared
        // before this one is checked, so the driver is not shown two checked buttons on the way.
        for (HWND other : group_of(control))
            if (other != control && is_radio(*other))
                set_check(other, BST_UNCHECKED);
        set_check(control, BST_CHECKED);
    }
    // The focus moves after the check state is set and before the command, so the parent's handler
    // finds both up to date.
    SetFocus(control);
    // The focus messages run program code that may destroy the control. The click still counts as
    // taken, but no command follows.
    if (!live(control) || !record->parent)
        return true;
    // Narrowing to WORD keeps the identifier in 16 bits: -1 arrives as 65535.
    SendMessage(record->parent, WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(record->id)), reinterpret_cast<LPARAM>(control));
    return true;
}

// Replaces the whole text instead of inserting; a null text empties the box. The limit counts
// characters, not bytes.
bool type_into(HWND edit, LPCSTR text)
{
    window_record *record = live(edit);
    if (!record || record->window_class->kind != control_kind::EDIT || !takes_input(record))
        return false;
    SetFocus(edit);
    std::string typed = text ? text : "";
    int capacity = edit_capacity(edit);
    if (capacity >= 0 && count_characters(typed) > capacity)
        typed = first_characters(typed, capacity);   // the box takes no more than it shows
    SetWindowText(edit, typed.c_str());
    return true;
}

bool is_push_button(const window_record &record)
{
    return record.window_class->kind == control_kind::BUTTON &&
           (button_type(record) == BS_PUSHBUTTON || button_type(record) == BS_DEFPUSHBUTTON);
}

bool is_default_push_button(const window_record &record)
{
    return record.window_class->kind == control_kind::BUTTON && button_type(record) == BS_DEFPUSHBUTTON;
}

bool is_tab_stop(const window_record &record)
{
    // The dialog itself may still be hidden (at WM_INITDIALOG): only the control counts.
    return (record.style & WS_TABSTOP) && (record.style & WS_VISIBLE) && !(record.style & WS_DISABLED);
}

} // namespace user_core

HWND SetFocus(HWND window) { return set_focus(window); }
HWND GetFocus(void) { return user_core::live(focus_window); }
HWND GetDlgItem(HWND dialog, int id) { return get_dialog_item(dialog, id); }
int GetDlgCtrlID(HWND control)
{
    window_record *record = user_core::live(control);
    // A top-level window has no parent and so reports 0, whatever its record's id holds.
    return record && record->parent ? record->id : 0;
}
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) { return set_item_text(dialog, id, text); }
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) { return get_item_text(dialog, id, buffer, size); }
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) { set_item_int(dialog, id, value, is_signed); }
UINT GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL is_signed) { return get_item_int(dialog, id, translated, is_signed); }
BOOL CheckDlgButton(HWND dialog, int id, UINT check) { return check_button(dialog, id, check); }
UINT IsDlgButtonChecked(HWND dialog, int id) { return is_button_checked(dialog, id); }
BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id)
{
    return check_radio_button(dialog, first_id, last_id, check_id);
}
