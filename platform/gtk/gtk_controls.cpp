/* gtk_controls.cpp: the controls of dialogs as GTK widgets in their dialog's GtkFixed.
 *
 * Push buttons, check boxes, radio buttons, group boxes, edit boxes and static
 * texts are made from the core's class and style bits, placed at the core's
 * rectangle, and kept showing the core's text and check state. A click or typing
 * is queued for the core (click_control, type_into); the widget then shows what
 * the core made of it.
 */
#include "platform/gtk/gtk_state.h"

#include <algorithm>

namespace {

// The low four bits of the style hold one number, not separate flags, so callers compare the
// result with == or a range. A BS_AUTORADIOBUTTON (9) with WS_TABSTOP set still gives 9.
DWORD low_type(HWND control)
{
    return control->style & 0x0Fu;
}

// The class has to be checked along with the number, because buttons and statics use the same low
// values: 2 is BS_CHECKBOX on a button but SS_RIGHT on a static.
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

// Relies on the six rectangle and frame styles being consecutive, from SS_BLACKRECT (4) to
// SS_WHITEFRAME (9).
bool is_static_frame(HWND control)
{
    DWORD type = low_type(control);
    return control->window_class->kind == control_kind::STATIC && type >= SS_BLACKRECT && type <= SS_WHITEFRAME;
}

// Looks the view up afresh, since this runs from a queued action and a view pointer taken when the
// click came in may be stale by then.
void show_clicked_state(HWND control)
{
    if (gtk_view *view = gtk_view_of(control))
        gtk_control_check(*view);
}

// GTK also emits "clicked" when gtk_toggle_button_set_active changes a button from code. A nonzero
// syncing marks such changes, so only the user's clicks reach the core.
void clicked(GtkButton *, gpointer data)
{
    HWND control = static_cast<HWND>(data);
    gtk_view *view = gtk_view_of(control);
    if (!view || view->syncing)
        return;
    // The action captures the handle and not the view, and runs later, so it must first ask
    // whether the control still exists.
    gtk_queue_action([control] {
        if (!user_core::live(control))
            return;
        // The click can run program code that destroys the control, which is why live is asked
        // again before the control is touched.
        user_core::click_control(control);
        // Buttons that do not check themselves still show the core's state.
        if (user_core::live(control) && is_toggle(control))
            show_clicked_state(control);
    });
    // GTK has already flipped the button when this handler runs. Setting it back here raises
    // syncing, so the "clicked" this emits returns early and does not queue a second click.
    if (is_toggle(control))
        gtk_control_check(*view);   // until the core has answered, the box shows what it holds
}

void typed(GtkEditable *editable, gpointer data)
{
    HWND control = static_cast<HWND>(data);
    gtk_view *view = gtk_view_of(control);
    if (!view || view->syncing)
        return;
    // The text is copied because GTK's pointer belongs to the entry and does not outlive the next
    // edit, while the action runs later.
    std::string text = gtk_entry_get_text(GTK_ENTRY(editable));
    // The comparison is made when the action runs, not when the key was typed, so text the core
    // holds by then is not typed into it again.
    gtk_queue_action([control, text] {
        if (user_core::live(control) && control->text != text)
            user_core::type_into(control, text.c_str());
    });
}

gboolean focused(GtkWidget *, GdkEvent *, gpointer data)
{
    HWND control = static_cast<HWND>(data);
    gtk_view *view = gtk_view_of(control);
    if (!view || view->syncing)
        return FALSE;
    // GetFocus is asked inside the action, so a control that has gained the core's focus in the
    // meantime does not get a second SetFocus.
    gtk_queue_action([control] {
        if (user_core::live(control) && GetFocus() != control)
            SetFocus(control);
    });
    // FALSE lets GTK's own focus handling go on; an entry needs it to show its cursor.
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
    // Grey kinds give 0.5 and white kinds 1.0. The black kinds give -1, which is no grey level and
    // selects the theme's colour below.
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
        // Cairo centres a line on its path, so the half pixel makes a line one pixel wide cover
        // whole pixels. At width 10 the path runs from 0.5 to 9.5 and the outline fills pixel
        // columns 0 and 9.
        cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
        cairo_stroke(cr);
    }
    return FALSE;
}

GtkWidget *text_label(HWND control, bool wrap, float align)
{
    GtkWidget *label = gtk_label_new(gtk_display_text(control->text).c_str());
    gtk_label_set_xalign(GTK_LABEL(label), align);
    gtk_label_set_yalign(GTK_LABEL(label), 0.0f);
    if (wrap) {
        gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
        gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
        // The xalign above places the text as a block, while justify lines up the wrapped lines
        // within it. The thresholds sort 1.0, 0.5 and 0.0 into right, centre and left without
        // comparing floats for equality.
        gtk_label_set_justify(GTK_LABEL(label), align > 0.9f ? GTK_JUSTIFY_RIGHT : align > 0.4f ? GTK_JUSTIFY_CENTER
                                                                                                 : GTK_JUSTIFY_LEFT);
    }
    // The width comes from the template rectangle, not from the text.
    gtk_label_set_width_chars(GTK_LABEL(label), 1);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 1);
    return label;
}

// Sets view.widget on every path, and view.text_label where the control has a text that can be
// replaced or measured later. Signal handlers are given the control's handle and find the view
// through it each time.
void make_widget(HWND control, gtk_view &view)
{
    DWORD type = low_type(control);
    switch (control->window_class->kind) {
    case control_kind::BUTTON:
        if (type == BS_GROUPBOX) {
            view.widget = gtk_frame_new(nullptr);
            view.text_label = gtk_label_new(gtk_display_text(control->text).c_str());
            gtk_frame_set_label_widget(GTK_FRAME(view.widget), view.text_label);
            gtk_style_context_add_class(gtk_widget_get_style_context(view.widget), "group-box");
        } else if (is_radio(control)) {
            // A GTK radio group cannot be left with no active button, but the core can have a
            // radio button unchecked. Each one therefore gets a group of its own with a partner
            // that is never placed in the dialog, and exclusion between the visible buttons is
            // left to the core.
            view.partner = gtk_radio_button_new(nullptr);
            // The partner has no container to own it, so its floating reference is taken here for
            // the view.
            g_object_ref_sink(view.partner);
            view.widget = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(view.partner),
                                                                      gtk_display_text(control->text).c_str());
            view.text_label = gtk_bin_get_child(GTK_BIN(view.widget));
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(view.partner), TRUE);
        } else if (is_toggle(control)) {
            view.widget = gtk_check_button_new_with_label(gtk_display_text(control->text).c_str());
            view.text_label = gtk_bin_get_child(GTK_BIN(view.widget));
        } else {
            view.widget = gtk_button_new_with_label(gtk_display_text(control->text).c_str());
            view.text_label = gtk_bin_get_child(GTK_BIN(view.widget));
            if (type == BS_DEFPUSHBUTTON) {
                gtk_widget_set_can_default(view.widget, TRUE);
                gtk_style_context_add_class(gtk_widget_get_style_context(view.widget), "default");
            }
        }
        // A group box is a GtkFrame, which has no "clicked" signal to connect to.
        if (type != BS_GROUPBOX)
            g_signal_connect(view.widget, "clicked", G_CALLBACK(clicked), control);
        break;
    case control_kind::EDIT:
        view.widget = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(view.widget), gtk_display_text(control->text).c_str());
        gtk_entry_set_has_frame(GTK_ENTRY(view.widget), (control->style & WS_BORDER) != 0);
        // A width of one character keeps GTK's default entry width from overriding a narrower
        // template rectangle.
        gtk_entry_set_width_chars(GTK_ENTRY(view.widget), 1);
        gtk_entry_set_alignment(GTK_ENTRY(view.widget),
                                (control->style & ES_RIGHT) ? 1.0f : (control->style & ES_CENTER) ? 0.5f : 0.0f);
        // Connected after the first text is set, so that text is not reported as typing.
        g_signal_connect(view.widget, "changed", G_CALLBACK(typed), control);
        break;
    case control_kind::STATIC:
        if (is_static_frame(control)) {
            view.widget = gtk_drawing_area_new();
            g_signal_connect(view.widget, "draw", G_CALLBACK(draw_frame), control);
        } else {
            // Only these three kinds break lines; others, such as SS_LEFTNOWORDWRAP, stay on one
            // line.
            bool wrap = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
            float align = type == SS_RIGHT ? 1.0f : type == SS_CENTER ? 0.5f : 0.0f;
            view.text_label = text_label(control, wrap, align);
            // Here the widget is the frame and the label sits inside it, so view.widget and
            // view.text_label differ. gtk_control_fits uses that difference to choose how it
            // measures.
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
    // Other classes get an empty label, so the functions below can use view.widget without testing
    // it.
    default:
        view.widget = gtk_label_new("");
        break;
    }
    if (gtk_widget_get_can_focus(view.widget) || GTK_IS_ENTRY(view.widget))
        g_signal_connect(view.widget, "focus-in-event", G_CALLBACK(focused), control);
    // Without WS_TABSTOP a button stays focusable, so that a click can still focus it, other
    // widgets lose focus, and entries are left as they are.
    if (!(control->style & WS_TABSTOP) && !GTK_IS_ENTRY(view.widget))
        gtk_widget_set_can_focus(view.widget, GTK_IS_BUTTON(view.widget));
}

} // namespace

void gtk_control_created(HWND control, gtk_view &parent_view)
{
    auto owned = std::make_unique<gtk_view>();
    gtk_view &view = *owned;
    view.window = control;
    // Held until the end of the function, so that nothing the setup does to the widget is taken
    // for user input.
    view.syncing = 1;
    make_widget(control, view);
    // Keeps a copy of the first text for gtk_control_fits, since control->text may change later.
    // The widget owns the copy and frees it with g_free.
    g_object_set_data_full(G_OBJECT(view.widget), "qs-template-text", g_strdup(control->text.c_str()), g_free);
    gtk_widget_set_name(view.widget, ("control-" + std::to_string(control->id)).c_str());
    gtk_fixed_put(GTK_FIXED(parent_view.fixed), view.widget, control->rect.left, control->rect.top);
    // Moving the unique_ptr does not move the view itself, so the reference stays valid. The
    // widget is already in the GtkFixed, as gtk_fixed_move in gtk_control_place requires.
    gtk().views[control] = std::move(owned);
    gtk_control_place(view);
    gtk_control_check(view);
    gtk_widget_show_all(view.widget);
    // Must follow gtk_widget_show_all, which shows the inner label too but would also reveal a
    // control that lacks WS_VISIBLE.
    gtk_widget_set_visible(view.widget, (control->style & WS_VISIBLE) != 0);
    gtk_widget_set_sensitive(view.widget, !(control->style & WS_DISABLED));
    view.syncing = 0;
}

void gtk_control_text(gtk_view &view)
{
    HWND control = view.window;
    std::string text = gtk_display_text(control->text);
    // A counter rather than a flag, so nested updates do not end the guard too early.
    ++view.syncing;
    if (GTK_IS_ENTRY(view.widget)) {
        // Replacing an entry's text disturbs its cursor and selection, so equal text is left
        // alone.
        if (text != gtk_entry_get_text(GTK_ENTRY(view.widget)))
            gtk_entry_set_text(GTK_ENTRY(view.widget), text.c_str());
    } else if (view.text_label) {
        gtk_label_set_text(GTK_LABEL(view.text_label), text.c_str());
    }
    --view.syncing;
}

void gtk_control_check(gtk_view &view)
{
    HWND control = view.window;
    if (!GTK_IS_TOGGLE_BUTTON(view.widget))
        return;
    ++view.syncing;
    bool checked = control->check == BST_CHECKED;
    // Setting a lone active radio button to inactive has no effect in GTK; activating its partner
    // is what switches it off.
    if (view.partner && !checked)
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(view.partner), TRUE);
    else
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(view.widget), checked);
    // A check of 2 is the mixed state: it is not BST_CHECKED, so the box is made inactive above
    // and then drawn as inconsistent.
    gtk_toggle_button_set_inconsistent(GTK_TOGGLE_BUTTON(view.widget), control->check == 2);
    --view.syncing;
}

void gtk_control_focus(gtk_view &view)
{
    if (!gtk_widget_get_can_focus(view.widget))
        return;
    // Grabbing the focus emits "focus-in-event"; the guard keeps focused from sending the core's
    // own focus change back to it.
    ++view.syncing;
    gtk_widget_grab_focus(view.widget);
    if (GTK_IS_BUTTON(view.widget)) {
        // Enter presses the focused push button, so GTK shows it as the default.
        HWND control = view.window;
        if (user_core::is_push_button(*control))
            gtk_widget_grab_default(view.widget);
    }
    --view.syncing;
}

void gtk_control_place(gtk_view &view)
{
    HWND control = view.window;
    gtk_view *parent = gtk_view_of(control->parent);
    if (!parent || !parent->fixed)
        return;
    // An empty or inverted rectangle becomes one pixel. A width of -1, from left 10 and right 9,
    // would otherwise tell GTK to use the widget's natural size.
    int width = std::max(1, static_cast<int>(control->rect.right - control->rect.left));
    int height = std::max(1, static_cast<int>(control->rect.bottom - control->rect.top));
    gtk_fixed_move(GTK_FIXED(parent->fixed), view.widget, control->rect.left, control->rect.top);
    gtk_widget_set_size_request(view.widget, width, height);
    if (GTK_IS_ENTRY(view.widget)) {
        int capacity = user_core::edit_capacity(control);
        // GTK reads a maximum of 0 as no limit. A negative capacity is therefore passed as 0, and
        // a capacity of 0 as 1, the smallest limit GTK can hold.
        gtk_entry_set_max_length(GTK_ENTRY(view.widget), capacity < 0 ? 0 : std::max(capacity, 1));
    }
}

// Tells whether the template's text fits a box of width by height, and stores the first scale
// tried that makes the box large enough, or about 2.0 if none below that does. Only the box is
// scaled, not the font. A button 100 wide whose text needs 108 fails at 100 and 105 and passes at
// about 1.10. Controls without a measurable text count as fitting.
bool gtk_control_fits(gtk_view &view, int width, int height, double *needed_scale)
{
    *needed_scale = 1.0;
    const char *template_text = static_cast<const char *>(g_object_get_data(G_OBJECT(view.widget), "qs-template-text"));
    if (!view.text_label || !template_text || !*template_text || GTK_IS_ENTRY(view.widget))
        return true;
    // What the template's own text needs; texts the program puts in later are cut as Windows cuts them.
    std::string shown = gtk_label_get_text(GTK_LABEL(view.text_label));
    ++view.syncing;
    // The label itself is measured with the template's text in it, so its font and padding count.
    // The text it showed is put back after the loop.
    gtk_label_set_text(GTK_LABEL(view.text_label), gtk_display_text(template_text).c_str());
    bool wraps = gtk_label_get_line_wrap(GTK_LABEL(view.text_label)) && view.widget == view.text_label;
    double scale = 1.0;
    for (; scale < 2.0; scale += 0.05) {
        int w = static_cast<int>(width * scale), h = static_cast<int>(height * scale);
        int minimum = 0, natural = 0, min_h = 0, nat_h = 0;
        if (wraps) {
            gtk_widget_get_preferred_height_for_width(view.widget, w, &min_h, &nat_h);
            gtk_label_set_line_wrap(GTK_LABEL(view.text_label), FALSE);
            gtk_widget_get_preferred_width(view.widget, &minimum, &natural);
            gtk_label_set_line_wrap(GTK_LABEL(view.text_label), TRUE);
            // A word wider than the box would be broken inside: that is cut off too.
            PangoLayout *layout = gtk_widget_create_pango_layout(view.widget, nullptr);
            int longest = 0;
            std::string text = gtk_display_text(template_text);
            // Measures each word between spaces. In "OK now", of length 6, the words start at 0
            // and 3; the next start is 7, past the size, and ends the loop.
            for (size_t at = 0; at <= text.size();) {
                size_t end = text.find(' ', at);
                if (end == std::string::npos)
                    end = text.size();
                pango_layout_set_text(layout, text.c_str() + at, static_cast<int>(end - at));
                int word_w = 0, word_h = 0;
                pango_layout_get_pixel_size(layout, &word_w, &word_h);
                longest = std::max(longest, word_w);
                at = end + 1;
            }
            g_object_unref(layout);
            // Both tests are needed: the wrapped height can fit even though a long word had to be
            // split to get there.
            if (nat_h <= h && longest <= w)
                break;
        } else {
            gtk_widget_get_preferred_width(view.widget, &minimum, &natural);
            gtk_widget_get_preferred_height_for_width(view.widget, w, &min_h, &nat_h);
            // Text on one line needs its full natural width, and the whole widget is measured, so
            // a button's border and padding are included.
            if (natural <= w && min_h <= h)
                break;
        }
    }
    gtk_label_set_text(GTK_LABEL(view.text_label), shown.c_str());
    --view.syncing;
    *needed_scale = scale;
    // True only if the first step passed, since scale starts at exactly 1.0 and only grows.
    return scale <= 1.0;
}
