/* gtk_controls.cpp: the controls of dialogs as GTK widgets in their dialog's GtkFixed.
 *
 * Push buttons, check boxes, radio buttons, group boxes, edit boxes and static
 * texts are made from the core's class and style bits, placed at the core's
 * rectangle, and kept showing the core's text and check state. A click or typing
 * is queued for the core (click_control, type_into); the widget then shows what
 * the core made of it.
 */
#include "platform/drivers/gtk/gtk_state.h"

#include <algorithm>
#include <cstring>

namespace {

DWORD low_type(HWND control)
{
    return control->style & 0x0Fu;
}

bool is_toggle(HWND control)
{
    DWORD type = low_type(control);
    return control->window_class->kind == control_kind::BUTTON &&
           (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
            type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

bool is_radio(HWND control)
{
    DWORD type = low_type(control);
    return control->window_class->kind == control_kind::BUTTON && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

bool is_static_frame(HWND control)
{
    DWORD type = low_type(control);
    return control->window_class->kind == control_kind::STATIC && type >= SS_BLACKRECT && type <= SS_WHITEFRAME;
}

void show_clicked_state(HWND control)
{
    if (gui_view *view = gui_view_of(control))
        gui_control_check(*view);
}

void clicked(GtkButton *, gpointer data)
{
    HWND control = static_cast<HWND>(data);
    gui_view *view = gui_view_of(control);
    if (!view || view->syncing)
        return;
    gui_queue_action([control] {
        if (!user_core::live(control))
            return;
        user_core::click_control(control);
        // Buttons that do not check themselves still show the core's state.
        if (user_core::live(control) && is_toggle(control))
            show_clicked_state(control);
    });
    if (is_toggle(control))
        gui_control_check(*view);   // until the core has answered, the box shows what it holds
}

void typed(GtkEditable *, gpointer data)
{
    HWND control = static_cast<HWND>(data);
    gui_view *view = gui_view_of(control);
    if (!view || view->syncing || view->typing_queued)
        return;
    // Typing over a selection changes the text twice (the selection goes, the
    // character comes): the core is told once, of the text the box holds by then.
    // Told of the empty text between, it would put that back and lose the caret.
    view->typing_queued = true;
    gui_queue_action([control] {
        gui_view *typed_into = gui_view_of(control);
        if (!typed_into || !user_core::live(control))
            return;
        typed_into->typing_queued = false;
        std::string text = gtk_entry_get_text(GTK_ENTRY(typed_into->widget));
        if (control->text != text)
            user_core::type_into(control, text.c_str());
    });
}

/* An edit box without horizontal scrolling takes no more than its width shows,
 * as on Windows: typing that would run past its text area is refused with a bell. */
void inserting(GtkEditable *editable, gchar *inserted, gint length, gint *position, gpointer data)
{
    HWND control = static_cast<HWND>(data);
    gui_view *view = gui_view_of(control);
    if (!view || view->syncing || !user_core::live(control) || (control->style & (ES_AUTOHSCROLL | ES_MULTILINE)))
        return;
    std::string text = gtk_entry_get_text(GTK_ENTRY(editable));
    const char *at = g_utf8_offset_to_pointer(text.c_str(), *position);
    text.insert(static_cast<size_t>(at - text.c_str()), inserted, length < 0 ? std::strlen(inserted) : static_cast<size_t>(length));
    PangoLayout *layout = gtk_widget_create_pango_layout(view->widget, text.c_str());
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    GdkRectangle area;
    gtk_entry_get_text_area(GTK_ENTRY(editable), &area);
    // The caret takes a pixel beside the text.
    if (width + 1 > area.width) {
        g_signal_stop_emission_by_name(editable, "insert-text");
        gtk_widget_error_bell(view->widget);
    }
}

gboolean focused(GtkWidget *, GdkEvent *, gpointer data)
{
    HWND control = static_cast<HWND>(data);
    gui_view *view = gui_view_of(control);
    if (!view || view->syncing)
        return FALSE;
    gui_queue_action([control] {
        if (user_core::live(control) && GetFocus() != control)
            SetFocus(control);
    });
    return FALSE;
}

/* Static frames and rectangles: drawn in the text colour of the dialog's theme. */
gboolean draw_frame(GtkWidget *widget, cairo_t *cr, gpointer data)
{
    HWND control = static_cast<HWND>(data);
    if (!user_core::live(control))
        return FALSE;
    GdkRGBA colour;
    gtk_style_context_get_color(gtk_widget_get_style_context(widget), gtk_widget_get_state_flags(widget), &colour);
    DWORD type = low_type(control);
    double grey = type == SS_GRAYRECT || type == SS_GRAYFRAME ? 0.5 : type == SS_WHITERECT || type == SS_WHITEFRAME ? 1.0 : -1;
    if (grey >= 0)
        cairo_set_source_rgb(cr, grey, grey, grey);
    else
        gdk_cairo_set_source_rgba(cr, &colour);
    int width = gtk_widget_get_allocated_width(widget);
    int height = gtk_widget_get_allocated_height(widget);
    if (type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT) {
        cairo_rectangle(cr, 0, 0, width, height);
        cairo_fill(cr);
    } else {
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
        cairo_stroke(cr);
    }
    return FALSE;
}

GtkWidget *text_label(HWND control, bool wrap, float align)
{
    GtkWidget *label = gtk_label_new(gui_display_text(control->text).c_str());
    gtk_label_set_xalign(GTK_LABEL(label), align);
    gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
    if (wrap) {
        gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
        gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
        gtk_label_set_justify(GTK_LABEL(label), align > 0.9f ? GTK_JUSTIFY_RIGHT : align > 0.4f ? GTK_JUSTIFY_CENTER
                                                                                                 : GTK_JUSTIFY_LEFT);
    }
    // The width comes from the template rectangle, not from the text.
    gtk_label_set_width_chars(GTK_LABEL(label), 1);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 1);
    return label;
}

/* The height of one line of text in a widget's font, in pixels. */
int line_height(GtkWidget *widget)
{
    PangoLayout *layout = gtk_widget_create_pango_layout(widget, "Xg");
    int width = 0, height = 1;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return std::max(1, height);
}

/* Breaks a text into lines no wider than width at blanks (a word wider than that stays whole). */
std::string broken_into_lines(GtkWidget *widget, const std::string &text, int width)
{
    PangoLayout *layout = gtk_widget_create_pango_layout(widget, nullptr);
    std::string result, line;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        std::string word = text.substr(at, end - at);
        std::string tried = line.empty() ? word : line + " " + word;
        pango_layout_set_text(layout, tried.c_str(), -1);
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        if (w > width && !line.empty()) {
            result += line + "\n";
            line = word;
        } else {
            line = tried;
        }
        at = end + 1;
    }
    g_object_unref(layout);
    return result + line;
}

/* The room for a check box's text beside its indicator when the box holds two
 * lines or more; 0 when it holds one line and the text is not broken. */
int text_width_beside_indicator(gui_view &view, int width, int height)
{
    if (height < 2 * line_height(view.text_label))
        return 0;
    // Measured without the box's own size, which would hide the indicator's width.
    int request_w = -1, request_h = -1;
    gtk_widget_get_size_request(view.widget, &request_w, &request_h);
    gtk_widget_set_size_request(view.widget, -1, -1);
    int button_min = 0, button_natural = 0, label_min = 0, label_natural = 0;
    gtk_widget_get_preferred_width(view.widget, &button_min, &button_natural);
    gtk_widget_get_preferred_width(view.text_label, &label_min, &label_natural);
    gtk_widget_set_size_request(view.widget, request_w, request_h);
    return std::max(1, width - std::max(0, button_natural - label_natural));
}

/* A check box or radio button shows its text on as many lines as its box holds, as Windows does. */
void show_toggle_text(gui_view &view, const std::string &text)
{
    std::string shown = gui_display_text(text);
    if (view.break_width > 0)
        shown = broken_into_lines(view.text_label, shown, view.break_width);
    gtk_label_set_text(GTK_LABEL(view.text_label), shown.c_str());
}

void make_widget(HWND control, gui_view &view)
{
    DWORD type = low_type(control);
    switch (control->window_class->kind) {
    case control_kind::BUTTON:
        if (type == BS_GROUPBOX) {
            view.widget = gtk_frame_new(nullptr);
            view.text_label = gtk_label_new(gui_display_text(control->text).c_str());
            gtk_frame_set_label_widget(GTK_FRAME(view.widget), view.text_label);
            gtk_style_context_add_class(gtk_widget_get_style_context(view.widget), "group-box");
        } else if (is_radio(control)) {
            view.partner = gtk_radio_button_new(nullptr);
            g_object_ref_sink(view.partner);
            view.widget = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(view.partner),
                                                                      gui_display_text(control->text).c_str());
            view.text_label = gtk_bin_get_child(GTK_BIN(view.widget));
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(view.partner), TRUE);
        } else if (is_toggle(control)) {
            view.widget = gtk_check_button_new_with_label(gui_display_text(control->text).c_str());
            view.text_label = gtk_bin_get_child(GTK_BIN(view.widget));
        } else {
            view.widget = gtk_button_new_with_label(gui_display_text(control->text).c_str());
            view.text_label = gtk_bin_get_child(GTK_BIN(view.widget));
            // Any push button can be the one Enter presses, so any can show itself as the default.
            gtk_widget_set_can_default(view.widget, TRUE);
        }
        if (type != BS_GROUPBOX)
            g_signal_connect(view.widget, "clicked", G_CALLBACK(clicked), control);
        break;
    case control_kind::EDIT:
        view.widget = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(view.widget), gui_display_text(control->text).c_str());
        gtk_entry_set_has_frame(GTK_ENTRY(view.widget), (control->style & WS_BORDER) != 0);
        gtk_entry_set_width_chars(GTK_ENTRY(view.widget), 1);
        gtk_entry_set_alignment(GTK_ENTRY(view.widget),
                                (control->style & ES_RIGHT) ? 1.0f : (control->style & ES_CENTER) ? 0.5f : 0.0f);
        g_signal_connect(view.widget, "changed", G_CALLBACK(typed), control);
        g_signal_connect(view.widget, "insert-text", G_CALLBACK(inserting), control);
        break;
    case control_kind::STATIC:
        if (is_static_frame(control)) {
            view.widget = gtk_drawing_area_new();
            g_signal_connect(view.widget, "draw", G_CALLBACK(draw_frame), control);
        } else {
            bool wrap = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
            float align = type == SS_RIGHT ? 1.0f : type == SS_CENTER ? 0.5f : 0.0f;
            view.text_label = text_label(control, wrap, align);
            if (control->style & SS_SUNKEN) {
                view.widget = gtk_frame_new(nullptr);
                gtk_frame_set_shadow_type(GTK_FRAME(view.widget), GTK_SHADOW_IN);
                gtk_style_context_add_class(gtk_widget_get_style_context(view.widget), "sunken");
                gtk_container_add(GTK_CONTAINER(view.widget), view.text_label);
            } else {
                view.widget = view.text_label;
            }
        }
        break;
    default:
        view.widget = gtk_label_new("");
        break;
    }
    if (gtk_widget_get_can_focus(view.widget) || GTK_IS_ENTRY(view.widget))
        g_signal_connect(view.widget, "focus-in-event", G_CALLBACK(focused), control);
    if (!(control->style & WS_TABSTOP) && !GTK_IS_ENTRY(view.widget))
        gtk_widget_set_can_focus(view.widget, GTK_IS_BUTTON(view.widget));
}

/* Enter presses the focused push button, else the dialog's default push button
 * (as the dialog manager moves the default look with the focus): that button
 * shows itself as GTK's default. */
void show_default_button(HWND focus)
{
    HWND pressed = user_core::is_push_button(*focus) ? focus : nullptr;
    if (!pressed && focus->parent)
        for (HWND sibling : focus->parent->children)
            if (user_core::live(sibling) && user_core::is_default_push_button(*sibling))
                pressed = sibling;
    gui_view *view = pressed ? gui_view_of(pressed) : nullptr;
    if (view && gtk_widget_get_can_default(view->widget))
        gtk_widget_grab_default(view->widget);
}

} // namespace

void gui_control_created(HWND control, gui_view &parent_view)
{
    auto owned = std::make_unique<gui_view>();
    gui_view &view = *owned;
    view.window = control;
    view.syncing = 1;
    make_widget(control, view);
    g_object_set_data_full(G_OBJECT(view.widget), "qs-template-text", g_strdup(control->text.c_str()), g_free);
    g_object_set_data(G_OBJECT(view.widget), "qs-control", control);
    gtk_widget_set_name(view.widget, ("control-" + std::to_string(control->id)).c_str());
    gtk_fixed_put(GTK_FIXED(parent_view.fixed), view.widget, control->rect.left, control->rect.top);
    gtk().views[control] = std::move(owned);
    gtk_widget_show_all(view.widget);
    // Placed once shown: GTK measures only widgets that are shown.
    gui_control_place(view);
    gui_control_check(view);
    gtk_widget_set_visible(view.widget, (control->style & WS_VISIBLE) != 0);
    gtk_widget_set_sensitive(view.widget, !(control->style & WS_DISABLED));
    view.syncing = 0;
}

void gui_control_text(gui_view &view)
{
    HWND control = view.window;
    std::string text = gui_display_text(control->text);
    ++view.syncing;
    if (GTK_IS_ENTRY(view.widget)) {
        if (text != gtk_entry_get_text(GTK_ENTRY(view.widget)))
            gtk_entry_set_text(GTK_ENTRY(view.widget), text.c_str());
    } else if (view.text_label && GTK_IS_TOGGLE_BUTTON(view.widget)) {
        show_toggle_text(view, control->text);
    } else if (view.text_label) {
        gtk_label_set_text(GTK_LABEL(view.text_label), text.c_str());
    }
    --view.syncing;
}

void gui_control_check(gui_view &view)
{
    HWND control = view.window;
    if (!GTK_IS_TOGGLE_BUTTON(view.widget))
        return;
    ++view.syncing;
    bool checked = control->check == BST_CHECKED;
    if (view.partner && !checked)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(view.partner), TRUE);
    else
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(view.widget), checked);
    gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(view.widget), control->check == 2);
    --view.syncing;
}

void gui_control_focus(gui_view &view)
{
    if (!gtk_widget_get_can_focus(view.widget))
        return;
    ++view.syncing;
    gtk_widget_grab_focus(view.widget);
    show_default_button(view.window);
    --view.syncing;
}

void gui_control_place(gui_view &view)
{
    HWND control = view.window;
    gui_view *parent = gui_view_of(control->parent);
    if (!parent || !parent->fixed)
        return;
    int width = std::max(1, static_cast<int>(control->rect.right - control->rect.left));
    int height = std::max(1, static_cast<int>(control->rect.bottom - control->rect.top));
    gtk_fixed_move(GTK_FIXED(parent->fixed), view.widget, control->rect.left, control->rect.top);
    gtk_widget_set_size_request(view.widget, width, height);
    if (view.text_label == view.widget && gtk_label_get_line_wrap(GTK_LABEL(view.text_label))) {
        // A wrapping label asks for the height of its narrowest form: that form is
        // made as wide as the rectangle, so the dialog does not grow for it.
        PangoContext *context = gtk_widget_get_pango_context(view.text_label);
        PangoFontMetrics *metrics = pango_context_get_metrics(context, nullptr, nullptr);
        // GtkLabel counts a character as the wider of the average letter and digit.
        int char_width = std::max({1, pango_font_metrics_get_approximate_char_width(metrics),
                                   pango_font_metrics_get_approximate_digit_width(metrics)});
        char_width = (char_width + PANGO_SCALE - 1) / PANGO_SCALE;
        pango_font_metrics_unref(metrics);
        int chars = std::max(1, width / char_width);
        gtk_label_set_width_chars(GTK_LABEL(view.text_label), chars);
        gtk_label_set_max_width_chars(GTK_LABEL(view.text_label), chars);
        // GTK draws a label's lines past its allocation: it shows only the whole lines
        // its rectangle holds, the last one ended with an ellipsis when the text goes on.
        gtk_label_set_ellipsize(GTK_LABEL(view.text_label), PANGO_ELLIPSIZE_END);
        gtk_label_set_lines(GTK_LABEL(view.text_label), std::max(1, height / line_height(view.text_label)));
    }
    if (is_toggle(control) && view.text_label) {
        view.break_width = text_width_beside_indicator(view, width, height);
        show_toggle_text(view, control->text);
    }
    if (GTK_IS_ENTRY(view.widget)) {
        int capacity = user_core::edit_capacity(control);
        gtk_entry_set_max_length(GTK_ENTRY(view.widget), capacity < 0 ? 0 : std::max(capacity, 1));
    }
}

namespace {

/* The width of the widest word of a text in the widget's font. */
int widest_word(GtkWidget *widget, const std::string &text)
{
    PangoLayout *layout = gtk_widget_create_pango_layout(widget, nullptr);
    int widest = 0;
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        pango_layout_set_text(layout, text.c_str() + at, static_cast<int>(end - at));
        int width = 0, height = 0;
        pango_layout_get_pixel_size(layout, &width, &height);
        widest = std::max(widest, width);
        at = end + 1;
    }
    g_object_unref(layout);
    return widest;
}

/* True when the widget shows its whole text in width x height pixels. */
bool shows_whole_text(gui_view &view, const std::string &text, int width, int height)
{
    GtkLabel *label = GTK_LABEL(view.text_label);
    int minimum = 0, natural = 0, min_h = 0, nat_h = 0;
    if (GTK_IS_TOGGLE_BUTTON(view.widget)) {
        int saved = view.break_width;
        view.break_width = text_width_beside_indicator(view, width, height);
        show_toggle_text(view, text);
        gtk_widget_get_preferred_width(view.widget, &minimum, &natural);
        gtk_widget_get_preferred_height(view.widget, &min_h, &nat_h);
        view.break_width = saved;
        return natural <= width && min_h <= height;
    }
    if (!gtk_label_get_line_wrap(label)) {
        gtk_widget_get_preferred_width(view.widget, &minimum, &natural);
        gtk_widget_get_preferred_height_for_width(view.widget, width, &min_h, &nat_h);
        return natural <= width && min_h <= height;
    }
    // Wrapped: all its lines must fit the height (measured without the limit to whole
    // lines that cuts the rest), and no word may be broken inside for want of width.
    PangoEllipsizeMode ellipsize = gtk_label_get_ellipsize(label);
    int lines = gtk_label_get_lines(label);
    gtk_label_set_ellipsize(label, PANGO_ELLIPSIZE_NONE);
    gtk_label_set_lines(label, -1);
    gtk_widget_get_preferred_height_for_width(view.widget, width, &min_h, &nat_h);
    gtk_label_set_ellipsize(label, ellipsize);
    gtk_label_set_lines(label, lines);
    int label_min = 0, label_natural = 0;
    gtk_label_set_line_wrap(label, FALSE);
    gtk_widget_get_preferred_width(view.widget, &minimum, &natural);
    gtk_widget_get_preferred_width(view.text_label, &label_min, &label_natural);
    gtk_label_set_line_wrap(label, TRUE);
    int around_text = std::max(0, natural - label_natural);   /* a check box's indicator, a frame's border */
    return nat_h <= height && widest_word(view.text_label, text) + around_text <= width;
}

} // namespace

bool gui_control_fits(gui_view &view, int width, int height, double *needed_scale)
{
    *needed_scale = 1.0;
    const char *template_text = static_cast<const char *>(g_object_get_data(G_OBJECT(view.widget), "qs-template-text"));
    if (!view.text_label || !template_text || !*template_text || GTK_IS_ENTRY(view.widget))
        return true;
    // What the template's own text needs; texts the program puts in later are cut as Windows cuts them.
    std::string shown = gtk_label_get_text(GTK_LABEL(view.text_label));
    std::string text = gui_display_text(template_text);
    ++view.syncing;
    gtk_label_set_text(GTK_LABEL(view.text_label), text.c_str());
    double scale = 1.0;
    while (scale < 2.0 && !shows_whole_text(view, text, static_cast<int>(width * scale), static_cast<int>(height * scale)))
        scale += 0.05;
    if (GTK_IS_TOGGLE_BUTTON(view.widget))
        show_toggle_text(view, view.window->text);
    else
        gtk_label_set_text(GTK_LABEL(view.text_label), shown.c_str());
    --view.syncing;
    *needed_scale = scale;
    return scale <= 1.0;
}
