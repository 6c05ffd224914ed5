/* gtk_file_dialogs.cpp: the Open and Font dialogs as GTK's file and font choosers. */
#include "platform/drivers/gtk/gtk_state.h"

#include <unistd.h>

namespace {

/* "*.*" is every file on Windows, names without a dot included. */
void add_patterns(GtkFileFilter *filter, const std::string &patterns)
{
    size_t at = 0;
    while (at <= patterns.size()) {
        size_t end = patterns.find(';', at);
        if (end == std::string::npos)
            end = patterns.size();
        std::string pattern = patterns.substr(at, end - at);
        while (!pattern.empty() && pattern.front() == ' ')
            pattern.erase(pattern.begin());
        if (pattern == "*.*")
            pattern = "*";
        if (!pattern.empty())
            gtk_file_filter_add_pattern(filter, pattern.c_str());
        at = end + 1;
    }
}

std::string current_directory()
{
    char *here = getcwd(nullptr, 0);
    std::string directory = here ? here : "";
    free(here);
    return directory;
}

/* The first widget of that type inside a container, depth first; nullptr when none. */
GtkWidget *find_inside(GtkWidget *widget, GType type)
{
    if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type))
        return widget;
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GtkWidget *found = nullptr;
    GList *children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList *child = children; child && !found; child = child->next)
        found = find_inside(GTK_WIDGET(child->data), type);
    g_list_free(children);
    return found;
}

/* GTK's font chooser filters its list as the user types but keeps the old
 * selection, so Enter would choose a face the list no longer shows: Enter in
 * the search first selects the first face that matches. */
void choose_first_match(GtkEntry *, gpointer list)
{
    GtkTreeView *faces = GTK_TREE_VIEW(list);
    GtkTreeModel *model = gtk_tree_view_get_model(faces);
    if (!model)
        return;
    // The list is refiltered after a pause in typing: bring it up to date now.
    if (GTK_IS_TREE_MODEL_FILTER(model))
        gtk_tree_model_filter_refilter(GTK_TREE_MODEL_FILTER(model));
    GtkTreeIter first;
    if (!gtk_tree_model_get_iter_first(model, &first))
        return;
    GtkTreePath *path = gtk_tree_model_get_path(model, &first);
    gtk_tree_view_set_cursor(faces, path, nullptr, FALSE);
    gtk_tree_path_free(path);
}

} // namespace

std::optional<std::vector<std::string>> gui_open_files(const open_dialog_request &request)
{
    std::string title = request.title.empty() ? "Open" : gui_display_text(request.title);
    GtkWidget *chooser = gtk_file_chooser_dialog_new(title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                                     GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser *files = GTK_FILE_CHOOSER(chooser);
    gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_local_only(files, TRUE);
    gtk_file_chooser_set_select_multiple(files, (request.flags & OFN_ALLOWMULTISELECT) != 0);
    std::string folder = request.initial_dir.empty() ? current_directory() : request.initial_dir;
    if (!folder.empty())
        gtk_file_chooser_set_current_folder(files, folder.c_str());
    DWORD wanted = request.filter_index ? request.filter_index : 1;
    for (size_t i = 0; i + 1 < request.filter.size(); i += 2) {
        GtkFileFilter *filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, gui_display_text(request.filter[i]).c_str());
        add_patterns(filter, request.filter[i + 1]);
        gtk_file_chooser_add_filter(files, filter);
        if (i / 2 + 1 == wanted)
            gtk_file_chooser_set_filter(files, filter);
    }
    std::optional<std::vector<std::string>> chosen;
    // GTK's Open chooser returns only files that exist, in folders that exist.
    if (gui_run_dialog(GTK_DIALOG(chooser), request.owner) == GTK_RESPONSE_ACCEPT) {
        std::vector<std::string> paths;
        GSList *names = gtk_file_chooser_get_filenames(files);
        for (GSList *name = names; name; name = name->next) {
            paths.emplace_back(static_cast<const char *>(name->data));
            g_free(name->data);
        }
        g_slist_free(names);
        if (!paths.empty())
            chosen = std::move(paths);
    }
    gtk_widget_destroy(chooser);
    gui_flush_display();
    return chosen;
}

std::optional<std::string> gui_choose_font(HWND owner, const char *current, DWORD)
{
    GtkWidget *chooser = gtk_font_chooser_dialog_new("Font", nullptr);
    // Only the face is kept: the chooser offers families alone.
    gtk_font_chooser_set_level(GTK_FONT_CHOOSER(chooser), GTK_FONT_CHOOSER_LEVEL_FAMILY);
    if (current && *current)
        gtk_font_chooser_set_font(GTK_FONT_CHOOSER(chooser), (gui_display_text(current) + " 12").c_str());
    // A fixed size, as the Font dialog of Windows has: a resizable window gets the
    // window manager's resize handle, a strip under the buttons that holds nothing.
    gtk_window_set_resizable(GTK_WINDOW(chooser), FALSE);
    if (GtkWidget *faces_and_preview = find_inside(chooser, GTK_TYPE_FONT_CHOOSER_WIDGET))
        gtk_widget_set_size_request(faces_and_preview, 400, 380);
    GtkWidget *search = find_inside(chooser, GTK_TYPE_SEARCH_ENTRY);
    GtkWidget *faces = find_inside(chooser, GTK_TYPE_TREE_VIEW);
    if (search && faces)
        g_signal_connect(search, "activate", G_CALLBACK(choose_first_match), faces);
    std::optional<std::string> face;
    if (gui_run_dialog(GTK_DIALOG(chooser), owner) == GTK_RESPONSE_OK) {
        if (PangoFontFamily *family = gtk_font_chooser_get_font_family(GTK_FONT_CHOOSER(chooser)))
            face = pango_font_family_get_name(family);
    }
    gtk_widget_destroy(chooser);
    gui_flush_display();
    return face;
}
