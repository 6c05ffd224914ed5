/* gtk_windows.cpp: top-level windows as GtkWindows: the program's windows with
 * their menu bar and client area, and dialogs with the GtkFixed of their controls. */
#include "platform/drivers/gtk/gtk_state.h"
#include "platform/gdi/device.h"

#include <algorithm>

namespace {

bool is_dialog(HWND window)
{
    return window->window_class->kind == control_kind::DIALOG;
}

/* The client area's size as the core counts it. */
void client_size(HWND window, int *width, int *height)
{
    RECT client;
    GetClientRect(window, &client);
    *width = std::max<int>(1, client.right);
    *height = std::max<int>(1, client.bottom);
}

void activate_menu_item(GtkMenuItem *, gpointer data)
{
    HWND window = static_cast<HWND>(g_object_get_data(G_OBJECT(data), "qs-window"));
    int id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(data), "qs-command"));
    // A menu choice is a command posted to the window, as the menu loop of Windows sends it.
    gui_queue_action([window, id] {
        if (user_core::live(window))
            PostMessage(window, WM_COMMAND, static_cast<WPARAM>(id), 0);
    });
}

/* A menu text of Windows as a GTK mnemonic label's: "&" marks the letter
 * ("&&" stands for one ampersand), and GTK's own marker "_" is doubled. */
std::string mnemonic_text(const std::string &text)
{
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') {
            shown.push_back('&');
            ++i;
        } else if (text[i] == '&') {
            shown.push_back('_');
        } else if (text[i] == '_') {
            shown += "__";
        } else {
            shown.push_back(text[i]);
        }
    }
    return gui_display_text(shown);
}

/* A menu item showing its text at the left, its letter underlined, and its key hint (the text after the tab) at the right. */
GtkWidget *menu_item(HWND window, const menu_item_template &item)
{
    std::string text = item.text ? item.text : "";
    std::string hint;
    if (size_t tab = text.find('\t'); tab != std::string::npos) {
        hint = text.substr(tab + 1);
        text = text.substr(0, tab);
    }
    GtkWidget *entry = gtk_menu_item_new();
    GtkWidget *row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 24);
    GtkWidget *label = gtk_label_new_with_mnemonic(mnemonic_text(text).c_str());
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), entry);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
    if (!hint.empty()) {
        GtkWidget *key = gtk_label_new(gui_display_text(hint).c_str());
        gtk_style_context_add_class(gtk_widget_get_style_context(key), "accelerator");
        gtk_label_set_xalign(GTK_LABEL(key), 1.0f);
        gtk_box_pack_end(GTK_BOX(row), key, FALSE, FALSE, 0);
    }
    gtk_container_add(GTK_CONTAINER(entry), row);
    g_object_set_data(G_OBJECT(entry), "qs-window", window);
    g_object_set_data(G_OBJECT(entry), "qs-command", GINT_TO_POINTER(item.id));
    g_signal_connect(entry, "activate", G_CALLBACK(activate_menu_item), entry);
    return entry;
}

GtkWidget *menu_of(HWND window, const menu_item_template *items, int count)
{
    GtkWidget *menu = gtk_menu_new();
    for (int i = 0; i < count; ++i) {
        const menu_item_template &item = items[i];
        if (item.flags & MF_SEPARATOR) {
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
        } else if (item.flags & MF_POPUP) {
            GtkWidget *sub = gtk_menu_item_new_with_mnemonic(mnemonic_text(item.text ? item.text : "").c_str());
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(sub), menu_of(window, item.items, item.item_count));
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), sub);
        } else {
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), menu_item(window, item));
        }
    }
    return menu;
}

void build_menu_bar(gui_view &view)
{
    if (view.menu_bar) {
        gtk_widget_destroy(view.menu_bar);
        view.menu_bar = nullptr;
    }
    const menu_template *menu = user_core::menu_items(view.window->menu);
    if (!menu)
        return;
    view.menu_bar = gtk_menu_bar_new();
    for (int i = 0; i < menu->item_count; ++i) {
        const menu_item_template &item = menu->items[i];
        std::string text = item.text ? item.text : "";
        GtkWidget *top_item = gtk_menu_item_new_with_mnemonic(mnemonic_text(text).c_str());
        if (item.flags & MF_POPUP) {
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(top_item), menu_of(view.window, item.items, item.item_count));
        } else {
            g_object_set_data(G_OBJECT(top_item), "qs-window", view.window);
            g_object_set_data(G_OBJECT(top_item), "qs-command", GINT_TO_POINTER(item.id));
            g_signal_connect(top_item, "activate", G_CALLBACK(activate_menu_item), top_item);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(view.menu_bar), top_item);
    }
    gtk_box_pack_start(GTK_BOX(view.widget), view.menu_bar, FALSE, FALSE, 0);
    gtk_box_reorder_child(GTK_BOX(view.widget), view.menu_bar, 0);
    gtk_widget_show_all(view.menu_bar);
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_height(view.menu_bar, &minimum, &natural);
    gtk().frame.menu_bar = natural;
}

/* The class icon, from the pixels of the icon resource it was loaded from. */
void set_icon(gui_view &view)
{
    HICON icon = view.window->window_class->fields.hIcon;
    if (!icon)
        return;
    HINSTANCE instance = view.window->window_class->fields.hInstance ? view.window->window_class->fields.hInstance
                                                                      : view.window->instance;
    const icon_template *pixels = find_icon_template(instance, user_core::cursor_name(icon));
    if (!pixels || pixels->width < 1 || pixels->height < 1)
        return;
    GdkPixbuf *pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, pixels->width, pixels->height);
    if (!pixbuf)
        return;
    guchar *row = gdk_pixbuf_get_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < pixels->height; ++y, row += stride) {
        for (int x = 0; x < pixels->width; ++x) {
            DWORD argb = pixels->pixels[y * pixels->width + x];
            row[x * 4 + 0] = static_cast<guchar>(argb >> 16);
            row[x * 4 + 1] = static_cast<guchar>(argb >> 8);
            row[x * 4 + 2] = static_cast<guchar>(argb);
            row[x * 4 + 3] = static_cast<guchar>(argb >> 24);
        }
    }
    gtk_window_set_icon(GTK_WINDOW(view.top), pixbuf);
    g_object_unref(pixbuf);
}

gboolean close_requested(GtkWidget *, GdkEvent *, gpointer data)
{
    HWND window = static_cast<HWND>(data);
    // The window manager's Close is the Close of the system menu; the core decides.
    gui_queue_action([window] {
        if (user_core::live(window))
            SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    return TRUE;
}

gboolean frame_configured(GtkWidget *top, GdkEvent *, gpointer data)
{
    gui_note_frame_extents(top);
    HWND window = static_cast<HWND>(data);
    gui_view *view = gui_view_of(window);
    if (!view || !user_core::live(window) || !gtk_widget_get_visible(top))
        return FALSE;
    int x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(top), &x, &y);
    if (view->moving) {
        // Until the window manager has done the core's own move, older places are stale.
        if (x == window->rect.left && y == window->rect.top)
            view->moving = false;
        return FALSE;
    }
    if (x != window->rect.left || y != window->rect.top) {
        // The user dragged the window: the core keeps its place, as Windows does.
        int width = window->rect.right - window->rect.left, height = window->rect.bottom - window->rect.top;
        window->rect = {x, y, x + width, y + height};
        gui_queue_action([window, x, y] {
            if (user_core::live(window))
                SendMessage(window, WM_MOVE, 0, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y))));
        });
    }
    return FALSE;
}

/* Sizes the content of a top-level window so that its outer rectangle is the core's. */
void apply_size(gui_view &view)
{
    int width = 0, height = 0;
    client_size(view.window, &width, &height);
    if (view.canvas) {
        gtk_widget_set_size_request(view.canvas, width, height);
        if (view.picture && (cairo_image_surface_get_width(view.picture) != width ||
                             cairo_image_surface_get_height(view.picture) != height)) {
            cairo_surface_destroy(view.picture);
            view.picture = nullptr;
        }
    }
    if (view.fixed)
        gtk_widget_set_size_request(view.fixed, width, height);
}

void create_top_level(HWND window)
{
    auto owned = std::make_unique<gui_view>();
    gui_view &view = *owned;
    view.window = window;
    view.top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_object_ref_sink(view.top);
    gtk_window_set_resizable(GTK_WINDOW(view.top), FALSE);
    gtk_window_set_title(GTK_WINDOW(view.top), gui_display_text(window->text).c_str());
    gtk_widget_set_app_paintable(view.top, FALSE);
    view.widget = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(view.top), view.widget);
    if (is_dialog(window)) {
        gtk_window_set_type_hint(GTK_WINDOW(view.top), GDK_WINDOW_TYPE_HINT_DIALOG);
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(view.top), TRUE);
        gtk_style_context_add_class(gtk_widget_get_style_context(view.top), "quiltsheet-dialog");
        view.fixed = gui_place_box_new();
        gtk_box_pack_start(GTK_BOX(view.widget), view.fixed, TRUE, TRUE, 0);
        if (GtkWindow *owner = gui_toplevel_of(window->owner))
            gtk_window_set_transient_for(GTK_WINDOW(view.top), owner);
    } else {
        view.canvas = gtk_drawing_area_new();
        gtk_widget_set_can_focus(view.canvas, TRUE);
        g_signal_connect(view.canvas, "draw", G_CALLBACK(gui_draw_canvas), window);
        gtk_box_pack_end(GTK_BOX(view.widget), view.canvas, TRUE, TRUE, 0);
        gui_accept_drops(view);
    }
    // Windows without a maximise box cannot be maximised; none of ours can be resized.
    if (!(window->style & WS_MAXIMIZEBOX))
        gtk_window_set_type_hint(GTK_WINDOW(view.top), is_dialog(window) ? GDK_WINDOW_TYPE_HINT_DIALOG
                                                                         : GDK_WINDOW_TYPE_HINT_NORMAL);
    gtk_widget_add_events(view.top, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_STRUCTURE_MASK);
    g_signal_connect(view.top, "key-press-event", G_CALLBACK(gui_key_event), window);
    g_signal_connect(view.top, "key-release-event", G_CALLBACK(gui_key_event), window);
    g_signal_connect(view.top, "focus-out-event", G_CALLBACK(gui_focus_lost), window);
    g_signal_connect(view.top, "delete-event", G_CALLBACK(close_requested), window);
    g_signal_connect(view.top, "configure-event", G_CALLBACK(frame_configured), window);
    gtk().views[window] = std::move(owned);
    if (window->menu)
        build_menu_bar(view);
    set_icon(view);
    gtk_widget_show_all(view.widget);
    gui_window_place(window);
}

} // namespace

gui_view *gui_view_of(HWND window)
{
    auto found = gtk().views.find(window);
    return found == gtk().views.end() ? nullptr : found->second.get();
}

GtkWindow *gui_toplevel_of(HWND window)
{
    for (; window; window = window->parent) {
        if (!window->parent) {
            gui_view *view = gui_view_of(window);
            return view && view->top ? GTK_WINDOW(view->top) : nullptr;
        }
    }
    return nullptr;
}

void gui_queue_action(std::function<void()> action)
{
    gtk().actions.push_back(std::move(action));
}

void gui_window_created(HWND window)
{
    if (!window->parent) {
        create_top_level(window);
        return;
    }
    if (gui_view *parent = gui_view_of(window->parent); parent && parent->fixed)
        gui_control_created(window, *parent);
}

void gui_window_destroyed(HWND window)
{
    auto found = gtk().views.find(window);
    if (found == gtk().views.end())
        return;
    std::unique_ptr<gui_view> view = std::move(found->second);
    gtk().views.erase(found);
    if (view->picture)
        cairo_surface_destroy(view->picture);
    if (view->top) {
        gtk_widget_destroy(view->top);
        g_object_unref(view->top);
    } else if (view->widget) {
        gtk_widget_destroy(view->widget);
    }
    if (view->partner)
        gtk_widget_destroy(view->partner);
}

void gui_window_text(HWND window)
{
    gui_view *view = gui_view_of(window);
    if (!view)
        return;
    if (view->top) {
        gtk_window_set_title(GTK_WINDOW(view->top), gui_display_text(window->text).c_str());
        // Status texts change while a job runs and the loop does not: show them now.
        gui_flush_display();
        return;
    }
    gui_control_text(*view);
}

void gui_window_place(HWND window)
{
    gui_view *view = gui_view_of(window);
    if (!view)
        return;
    if (!view->top) {
        gui_control_place(*view);
        return;
    }
    // The window manager puts its frame's top left where the window is moved to.
    gtk_window_move(GTK_WINDOW(view->top), window->rect.left, window->rect.top);
    view->moving = gtk_widget_get_visible(view->top);
    apply_size(*view);
    gui_flush_display();
}

void gui_window_shown(HWND window, bool shown)
{
    gui_view *view = gui_view_of(window);
    if (!view)
        return;
    if (!view->top) {
        gtk_widget_set_visible(view->widget, shown);
        return;
    }
    if (!shown) {
        gtk_widget_hide(view->top);
        return;
    }
    gtk_window_move(GTK_WINDOW(view->top), window->rect.left, window->rect.top);
    gtk_widget_show(view->top);
    if (gtk().cursor)
        gdk_window_set_cursor(gtk_widget_get_window(view->top), gtk().cursor);
    if (GtkWidget *focus = view->canvas)
        gtk_widget_grab_focus(focus);
    if (is_dialog(window))
        if (HWND focus = GetFocus(); focus && focus->parent == window)
            if (gui_view *focused = gui_view_of(focus))
                gui_control_focus(*focused);
}

void gui_window_enabled(HWND window, bool enabled)
{
    gui_view *view = gui_view_of(window);
    if (!view)
        return;
    // A disabled window's contents take no input and show it; its frame stays movable.
    gtk_widget_set_sensitive(view->widget, enabled);
}

void gui_window_menu(HWND window)
{
    if (gui_view *view = gui_view_of(window); view && view->top)
        build_menu_bar(*view);
}

void gui_open_menu_bar(HWND window, int popup)
{
    gui_state &state = gtk();
    if (!gui_view_of(window) || !state.last_key)
        return;
    // GTK opens a menu only as the answer to an event: the key that asked for it is
    // handed to GTK once more, and the key handler opens the pop-up while it is current.
    state.menu_to_open = popup;
    gtk_main_do_event(state.last_key);
    state.menu_to_open = -1;
    gui_flush_display();
}

bool gui_drop_down_menu(HWND window)
{
    gui_view *view = gui_view_of(window);
    int popup = gtk().menu_to_open;
    if (!view || !view->menu_bar || popup < 0)
        return false;
    GList *items = gtk_container_get_children(GTK_CONTAINER(view->menu_bar));
    GtkWidget *title = static_cast<GtkWidget *>(g_list_nth_data(items, static_cast<guint>(popup)));
    g_list_free(items);
    // A title's mnemonic drops its pop-up down with the first item selected, as Alt and the letter do in GTK.
    if (title)
        gtk_widget_mnemonic_activate(title, FALSE);
    return true;
}

bool gui_menu_bar_active(HWND window)
{
    gui_view *view = gui_view_of(window);
    return view && view->menu_bar && gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(view->menu_bar));
}
