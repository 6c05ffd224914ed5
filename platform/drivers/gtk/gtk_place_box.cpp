/* gtk_place_box.cpp: the container of a dialog's controls, which gives each
 * control exactly its rectangle of the template.
 *
 * GtkFixed gives a child its natural size and grows with it, so a text wider
 * than its control would push the control over its neighbours and the dialog
 * past its template's size. Here the dialog keeps the size its template and
 * base units make, and a control never leaves its rectangle: what does not fit
 * is cut at its edge, as Windows cuts it, and the layout report shows it.
 */
#include "platform/drivers/gtk/gtk_state.h"

#include <algorithm>

namespace {

struct PlaceBox {
    GtkFixed parent;
};

struct PlaceBoxClass {
    GtkFixedClass parent_class;
};

G_DEFINE_TYPE(PlaceBox, place_box, GTK_TYPE_FIXED)

/* The box is as large as it was asked to be, whatever its controls would like. */
void preferred_width(GtkWidget *widget, gint *minimum, gint *natural)
{
    int width = -1;
    gtk_widget_get_size_request(widget, &width, nullptr);
    *minimum = *natural = width < 0 ? 0 : width;
}

void preferred_height(GtkWidget *widget, gint *minimum, gint *natural)
{
    int height = -1;
    gtk_widget_get_size_request(widget, nullptr, &height);
    *minimum = *natural = height < 0 ? 0 : height;
}

void allocate(GtkWidget *widget, GtkAllocation *allocation)
{
    GTK_WIDGET_CLASS(place_box_parent_class)->size_allocate(widget, allocation);
    GList *children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList *at = children; at; at = at->next) {
        GtkWidget *child = GTK_WIDGET(at->data);
        HWND control = static_cast<HWND>(g_object_get_data(G_OBJECT(child), "qs-control"));
        if (!control || !user_core::live(control) || !gtk_widget_get_visible(child))
            continue;
        // The box has no window of its own: its children are placed in its parent's. A
        // control reaching past the dialog's edge is cut there, as a child window is.
        int right = std::min(static_cast<int>(control->rect.right), allocation->width);
        int bottom = std::min(static_cast<int>(control->rect.bottom), allocation->height);
        GtkAllocation place = {allocation->x + control->rect.left, allocation->y + control->rect.top,
                               std::max(1, right - static_cast<int>(control->rect.left)),
                               std::max(1, bottom - static_cast<int>(control->rect.top))};
        gtk_widget_size_allocate(child, &place);
    }
    g_list_free(children);
}

void place_box_class_init(PlaceBoxClass *box_class)
{
    GtkWidgetClass *widget_class = GTK_WIDGET_CLASS(box_class);
    widget_class->get_preferred_width = preferred_width;
    widget_class->get_preferred_height = preferred_height;
    widget_class->size_allocate = allocate;
}

void place_box_init(PlaceBox *) {}

} // namespace

GtkWidget *gui_place_box_new()
{
    return GTK_WIDGET(g_object_new(place_box_get_type(), nullptr));
}
