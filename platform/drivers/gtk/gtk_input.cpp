/* gtk_input.cpp: keys and the waits of the core's loops on the GLib main loop.
 *
 * Keys reach the core as Windows key messages for the window with the keyboard:
 * the virtual key of the key's unshifted symbol (so Ctrl+1 is the main row's 1
 * and the keypad's 1 is VK_NUMPAD1), WM_SYSKEYDOWN with the Alt bit for keys held
 * with Alt alone, and the modifier keys themselves as they go down and up, so the
 * core's key state follows the keyboard. In dialogs GTK keeps the keys that edit
 * text; the dialog keys (Tab, Enter, Escape, Space on a button) go to the core.
 */
#include "platform/drivers/gtk/gtk_state.h"

namespace {

constexpr unsigned modifier_bits = GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK;
/* An unassigned virtual key: stands for a key the core was not given. */
constexpr int masking_key = 0xFF;

/* The virtual key of a key symbol without modifiers; 0 for keys the program does not know. */
int virtual_key(guint keyval)
{
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
        return static_cast<int>('A' + (keyval - GDK_KEY_a));
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
        return static_cast<int>(keyval);
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return static_cast<int>(keyval);
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
        return VK_NUMPAD0 + static_cast<int>(keyval - GDK_KEY_KP_0);
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
        return VK_F1 + static_cast<int>(keyval - GDK_KEY_F1);
    switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return VK_RETURN;
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab: return VK_TAB;
    case GDK_KEY_BackSpace: return VK_BACK;
    case GDK_KEY_space: return VK_SPACE;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R: return VK_MENU;
    default: return 0;
    }
}

/* The key's symbol on the first level of the first group: what it types without modifiers. */
guint unshifted_keyval(const GdkEventKey *event)
{
    guint keyval = event->keyval;
    GdkKeymap *keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
    guint plain = 0;
    if (gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, static_cast<GdkModifierType>(0), 0,
                                            &plain, nullptr, nullptr, nullptr))
        keyval = plain;
    return keyval;
}

unsigned modifier_of(int vk)
{
    switch (vk) {
    case VK_SHIFT: return GDK_SHIFT_MASK;
    case VK_CONTROL: return GDK_CONTROL_MASK;
    case VK_MENU: return GDK_MOD1_MASK;
    default: return 0;
    }
}

void post_key(HWND target, UINT message, int vk, bool alt)
{
    LPARAM lparam = 1 | (alt ? KF_ALTDOWN_BIT : 0);
    PostMessage(target, message, static_cast<WPARAM>(vk), lparam);
    gtk().posted = true;
}

/* Brings the core's modifier keys to what GDK says is held (keys pressed while
 * another program had the keyboard never reached us). */
void sync_modifiers(HWND target, unsigned held)
{
    gui_state &state = gtk();
    const int keys[] = {VK_CONTROL, VK_SHIFT, VK_MENU};
    for (int vk : keys) {
        unsigned bit = modifier_of(vk);
        bool want = held & bit;
        bool have = state.posted_modifiers & bit;
        if (want == have)
            continue;
        bool alt = held & GDK_MOD1_MASK;
        // Alt itself is a system key unless Ctrl is held with it: its release alone opens the menu bar.
        bool system = vk == VK_MENU && !(held & GDK_CONTROL_MASK);
        post_key(target, want ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP), vk, alt || system);
        state.posted_modifiers = want ? (state.posted_modifiers | bit) : (state.posted_modifiers & ~bit);
    }
}

/* Where the core wants the keys of this top-level window: its focused control, else the window. */
HWND key_target(HWND window)
{
    HWND focus = GetFocus();
    for (HWND up = focus; up; up = up->parent)
        if (up == window)
            return focus;
    return window;
}

bool is_dialog_key(int vk, HWND target)
{
    if (vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE)
        return true;
    // Space presses a focused button through the core, never twice through GTK.
    return vk == VK_SPACE && target && target->window_class->kind == control_kind::BUTTON;
}

gboolean key_event(HWND window, GdkEventKey *event)
{
    if (!user_core::live(window))
        return FALSE;
    if (gui_drop_down_menu(window))
        return TRUE;
    // While the menu bar has the keyboard, GTK's menus take the keys.
    if (gui_menu_bar_active(window))
        return FALSE;
    gui_state &state = gtk();
    if (state.last_key)
        gdk_event_free(state.last_key);
    state.last_key = gdk_event_copy(reinterpret_cast<GdkEvent *>(event));
    bool press = event->type == GDK_KEY_PRESS;
    unsigned held = event->state & modifier_bits;
    int vk = virtual_key(unshifted_keyval(event));
    unsigned own_bit = modifier_of(vk);
    // GDK reports the modifiers held before this key; a modifier key changes them itself.
    if (own_bit)
        held = press ? (held | own_bit) : (held & ~own_bit);
    bool dialog = window->window_class->kind == control_kind::DIALOG;
    HWND target = key_target(window);
    bool alt = held & GDK_MOD1_MASK;
    bool control = held & GDK_CONTROL_MASK;
    if (dialog && !own_bit && !is_dialog_key(vk, target) && !(alt && vk == VK_F4)) {
        // Typing and moving within a control stay with GTK's widget.
        return FALSE;
    }
    sync_modifiers(target, held);
    if (own_bit || vk == 0)
        return !dialog;   // modifiers are noted; unknown keys do nothing
    // Keys held with Alt (and not Ctrl) are system keys, as the Windows keyboard driver makes them; so is F10.
    bool system = (alt || vk == VK_F10) && !control;
    UINT message = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    post_key(target, message, vk, alt);
    return TRUE;
}

bool is_input_event(GdkEventType type)
{
    switch (type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_SCROLL:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_DRAG_ENTER:
    case GDK_DRAG_MOTION:
    case GDK_DROP_START:
        return true;
    default:
        return false;
    }
}

/* Every GDK event passes here: while the display is flushed for drawing only,
 * input is held back and handed to GTK at the next wait, as Windows keeps
 * type-ahead in its queue while a program is busy. */
void filter_event(GdkEvent *event, gpointer)
{
    gui_state &state = gtk();
    if (state.flushing && is_input_event(event->type)) {
        state.held_events.push_back(gdk_event_copy(event));
        return;
    }
    gtk_main_do_event(event);
}

/* Hands GTK the oldest input held back during a flush. */
void replay_held_event()
{
    gui_state &state = gtk();
    GdkEvent *event = state.held_events.front();
    state.held_events.erase(state.held_events.begin());
    gtk_main_do_event(event);
    gdk_event_free(event);
}

void run_actions()
{
    gui_state &state = gtk();
    while (!state.actions.empty()) {
        std::function<void()> action = std::move(state.actions.front());
        state.actions.pop_front();
        action();
    }
}

} // namespace

gboolean gui_focus_lost(GtkWidget *, GdkEvent *, gpointer window)
{
    // The keyboard went elsewhere (the window manager's Alt+F4 or Alt+Tab, say) while
    // Alt was held: keys the core never saw went by, so the release of Alt must not
    // open the menu bar. As Windows masks such a key, the core is sent an unassigned one.
    HWND top = static_cast<HWND>(window);
    if (user_core::live(top) && (gtk().posted_modifiers & GDK_MOD1_MASK))
        post_key(key_target(top), WM_SYSKEYDOWN, masking_key, true);
    return FALSE;
}

gboolean gui_key_event(GtkWidget *, GdkEventKey *event, gpointer window)
{
    return key_event(static_cast<HWND>(window), event);
}

void gui_install_event_filter()
{
    gdk_event_handler_set(filter_event, nullptr, nullptr);
}

bool gui_wait_for_input()
{
    gui_state &state = gtk();
    // Held input goes to GTK one event at a time, the core taking what each gave it
    // before the next, as it came: a Tab the core handles moves the focus before
    // the letters typed after it reach a box.
    while (state.actions.empty() && !state.posted) {
        if (!state.held_events.empty())
            replay_held_event();
        else
            g_main_context_iteration(nullptr, TRUE);
    }
    state.posted = false;
    run_actions();
    return true;
}

void gui_flush_display()
{
    gui_state &state = gtk();
    if (state.flushing)
        return;
    state.flushing = true;
    // Bounded: drawing and the window manager's answers, never a wait for the user.
    for (int turn = 0; turn < 200 && g_main_context_pending(nullptr); ++turn)
        g_main_context_iteration(nullptr, FALSE);
    gdk_display_flush(gdk_display_get_default());
    state.flushing = false;
}
