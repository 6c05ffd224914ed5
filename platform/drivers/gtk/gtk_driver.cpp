/* gtk_driver.cpp: the driver's entry points, each handed to the topic that does it. */
#include "platform/drivers/gtk/gtk_driver.h"
#include "platform/drivers/gtk/gtk_print.h"
#include "platform/drivers/gtk/gtk_state.h"
#include "platform/kernel/text_editor.h"
#include "platform/printer/printer.h"

#include <cstdlib>

namespace {

class gui_display final : public platform_driver {
public:
    void window_changed(HWND window, window_change change) override
    {
        switch (change) {
        case window_change::CREATED: gui_window_created(window); break;
        case window_change::DESTROYED: gui_window_destroyed(window); break;
        case window_change::TEXT: gui_window_text(window); break;
        case window_change::PLACE: gui_window_place(window); break;
        case window_change::SHOWN: gui_window_shown(window, true); break;
        case window_change::HIDDEN: gui_window_shown(window, false); break;
        case window_change::ENABLED: gui_window_enabled(window, true); break;
        case window_change::DISABLED: gui_window_enabled(window, false); break;
        case window_change::CHECK:
            if (gui_view *view = gui_view_of(window))
                gui_control_check(*view);
            break;
        case window_change::FOCUS:
            if (gui_view *view = gui_view_of(window))
                gui_control_focus(*view);
            break;
        case window_change::MENU: gui_window_menu(window); break;
        }
    }

    void cursor_changed(HCURSOR, const char *name) override { set_cursor(name ? name : ""); }
    void window_invalidated(HWND window, BOOL erase) override { gui_window_invalidated(window, erase); }
    void dialog_opened(HWND dialog) override { gui_report_dialog(dialog); }
    void dialog_ending(HWND, int) override {}
    int message_box(HWND owner, const char *text, const char *caption, UINT style) override
    {
        return gui_message_box(owner, text, caption, style);
    }
    bool wait_in_modal_loop(HWND) override { return gui_wait_for_input(); }
    bool wait_in_main_loop() override { return gui_wait_for_input(); }
    frame_metrics frame() override { return gtk().frame; }
    dialog_base_units base_units(const char *face, int points) override { return gui_base_units(face, points); }
    int average_char_width(const char *face, int points) override { return gui_average_char_width(face, points); }
    HDC begin_paint(HWND window) override { return gui_begin_paint(window); }
    void end_paint(HWND window, HDC dc) override { gui_end_paint(window, dc); }
    HDC get_dc(HWND window) override { return gui_begin_paint(window); }
    void release_dc(HWND window, HDC dc) override { gui_end_paint(window, dc); }
    std::optional<std::string> clipboard_text() override { return gui_clipboard_text(); }
    std::optional<std::vector<std::string>> open_files(const open_dialog_request &request) override
    {
        return gui_open_files(request);
    }
    std::optional<std::string> choose_font(HWND owner, const char *current, DWORD flags) override
    {
        return gui_choose_font(owner, current, flags);
    }
    void open_menu_bar(HWND window, int popup) override { gui_open_menu_bar(window, popup); }
    bool win_help(HWND window, const char *file, UINT command, DWORD data) override
    {
        return gui_win_help(window, file, command, data);
    }

private:
    static void set_cursor(const std::string &name)
    {
        gui_state &state = gtk();
        if (state.cursor)
            g_object_unref(state.cursor);
        state.cursor = themed_cursor(name);
        for (auto &[window, view] : state.views)
            if (view->top && gtk_widget_get_realized(view->top)) {
                gdk_window_set_cursor(gtk_widget_get_window(view->top), state.cursor);
                gui_define_x_cursor(view->top, state.cursor);
            }
        gui_flush_display();
    }

    /* The desktop's cursor for a system cursor's name. The arrow is set as well,
     * not left to the window's default: a window without a cursor shows its
     * parent's, which on a bare X server is the root window's cross. A display
     * without a cursor theme still has the X cursor font's shapes. */
    static GdkCursor *themed_cursor(const std::string &name)
    {
        struct shape {
            const char *name;           /* the core's system cursor */
            const char *theme_name;     /* the cursor theme's name for it */
            GdkCursorType font_shape;   /* the X cursor font's shape when the theme has none */
        };
        static const shape shapes[] = {
            {"arrow", "default", GDK_LEFT_PTR},
            {"wait", "wait", GDK_WATCH},
            {"ibeam", "text", GDK_XTERM},
            {"", nullptr, GDK_BLANK_CURSOR},
        };
        GdkDisplay *display = gdk_display_get_default();
        for (const shape &s : shapes) {
            if (name != s.name)
                continue;
            GdkCursor *cursor = s.theme_name ? gdk_cursor_new_from_name(display, s.theme_name) : nullptr;
            return cursor ? cursor : gdk_cursor_new_for_display(display, s.font_shape);
        }
        return gdk_cursor_new_for_display(display, GDK_LEFT_PTR);
    }
};

/* Dialog templates give controls the height of one line of text and a push
 * button little more than its text's width: GTK's paddings are made to fit
 * that, as the controls of Windows 3.1 did. */
constexpr const char *dialog_style =
    ".quiltsheet-dialog button { padding: 0 2px; min-height: 0; min-width: 0; }\n"
    ".quiltsheet-dialog entry { padding: 0 2px; min-height: 0; }\n"
    ".quiltsheet-dialog checkbutton, .quiltsheet-dialog radiobutton { padding: 0; min-height: 0; }\n"
    ".quiltsheet-dialog check, .quiltsheet-dialog radio { margin: 0 4px 0 0; min-width: 14px; min-height: 14px; }\n"
    ".quiltsheet-dialog frame.sunken > border { border-color: #888; }\n";

void install_style()
{
    GtkCssProvider *provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, dialog_style, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

} // namespace

gui_state &gtk()
{
    static gui_state state;
    return state;
}

bool gui_driver_start(int *argc, char ***argv)
{
    if (!gtk_init_check(argc, argv))
        return false;
    static gui_display display;
    if (const char *report = std::getenv("QS_GTK_REPORT"))
        gtk().report_path = report;
    install_style();
    gui_install_event_filter();
    platform_set_driver(&display);
    set_print_dialog_driver(gui_answer_print_dialog);
    /* The program leaves a failing printer to report itself, as Windows' printer
     * drivers and Print Manager did with their own message boxes. */
    printer_set_failure_report(gui_report_printer_failure);
    set_text_editor_starter(gui_start_text_editor);
    return true;
}
