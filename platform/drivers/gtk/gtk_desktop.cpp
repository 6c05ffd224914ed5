/* gtk_desktop.cpp: the desktop around the program: its clipboard, files dropped
 * from a file manager, the help window, and the text editor GIO knows of. */
#include "platform/drivers/gtk/gtk_state.h"
#include "platform/kernel/text_editor.h"

#include <climits>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Connects the program's windows to the desktop through GTK and GIO. A file drop reaches the
// handler that gui_accept_drops connects, becomes a list of local paths, and goes on to the target
// window as a queued WM_DROPFILES message. Help requests share one window, whose pointer in gtk()
// is set when it is built and cleared by its destroy signal, so closing it by key, by window
// manager or by HELP_QUIT leaves the same state. Clipboard reads return a copy, and starting an
// editor walks the desktop's handlers of plain text until one launches.
const GtkTargetEntry uri_list = {const_cast<gchar *>("text/uri-list"), 0, 0};

void dropped(GtkWidget *, GdkDragContext *context, gint, gint, GtkSelectionData *data, guint, guint time, gpointer window)
{
    HWND target = static_cast<HWND>(window);
    std::vector<std::string> paths;
    // The result is null when the data holds no URI list; paths then stays empty and no message is
    // queued.
    if (gchar **uris = gtk_selection_data_get_uris(data)) {
        for (gchar **uri = uris; *uri; ++uri) {
            // Only files of this machine can be opened: other URIs are left out.
            if (gchar *path = g_filename_from_uri(*uri, nullptr, nullptr)) {
                paths.emplace_back(path);
                g_free(path);
            }
        }
        g_strfreev(uris);
    }
    gtk_drag_finish(context, !paths.empty(), FALSE, time);
    if (paths.empty())
        return;
    // The lambda holds its own copies of the window handle and the paths, because GTK's selection
    // data is gone once this handler has returned.
    gui_queue_action([target, paths] {
        if (HDROP drop = user_core::make_drop(target, paths))
            PostMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    });
}

// Returns the directory without its trailing slash: /opt/bin/prog gives /opt/bin. An empty result
// means the link could not be read, and find_help_file then tries the given name alone.
std::string directory_of_program()
{
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "";
    // readlink writes no terminating zero, so the string has to be built from the returned length.
    std::string program(path, static_cast<size_t>(length));
    size_t slash = program.rfind('/');
    return slash == std::string::npos ? "" : program.substr(0, slash);
}

/* The help file: as named when it is there, else where the program is installed
 * (share/quiltsheet beside bin/) or built (share/quiltsheet beside the program). */
std::string find_help_file(const std::string &name)
{
    std::vector<std::string> places;
    places.push_back(name);
    std::string program_dir = directory_of_program();
    // Only the last part of the name is looked for beside the program: docs/help.txt becomes
    // help.txt, and a name without a slash is kept whole from position 0.
    std::string base = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    if (!program_dir.empty()) {
        places.push_back(program_dir + "/../share/quiltsheet/" + base);
        places.push_back(program_dir + "/share/quiltsheet/" + base);
    }
    // The order of places is the order of preference: the first readable one wins.
    for (const auto &place : places)
        if (access(place.c_str(), R_OK) == 0)
            return place;
    return "";
}

void close_help()
{
    if (gtk().help_window)
        gtk_widget_destroy(gtk().help_window);
}

void help_closed(GtkWidget *, gpointer)
{
    // Without this, show_help would present, and close_help destroy, a window that no longer
    // exists.
    gtk().help_window = nullptr;
}

gboolean help_key(GtkWidget *window, GdkEventKey *event, gpointer)
{
    if (event->keyval == GDK_KEY_Escape) {
        gtk_widget_destroy(window);
        return TRUE;
    }
    return FALSE;
}

/* Fills the buffer: "= Heading =" lines start sections and show as headings. */
void fill_help(GtkTextBuffer *buffer, const std::string &text)
{
    // A tag's name must be unique within its buffer's tag table, so this function can run only
    // once for each buffer.
    GtkTextTag *heading = gtk_text_buffer_create_tag(buffer, "heading", "weight", PANGO_WEIGHT_BOLD, "scale", 1.3,
                                                     "pixels-above-lines", 12, "pixels-below-lines", 4, nullptr);
    GtkTextIter end;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The file is read in binary and getline removes only the line feed, so text with CR LF
        // endings still carries a carriage return here, which would also hide a closing equals
        // sign from the heading test.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        gtk_text_buffer_get_end_iter(buffer, &end);
        // For "= Keys =" the first cut starts at position 2 and leaves "Keys =", the second ends
        // after position 3 and leaves "Keys".
        if (line.size() >= 4 && line.front() == '=' && line.back() == '=') {
            std::string title = line.substr(line.find_first_not_of("= "));
            title = title.substr(0, title.find_last_not_of("= ") + 1);
            title = gui_display_text(title) + "\n";
            gtk_text_buffer_insert_with_tags(buffer, &end, title.c_str(), -1, heading, nullptr);
        } else {
            std::string shown = gui_display_text(line) + "\n";
            gtk_text_buffer_insert(buffer, &end, shown.c_str(), -1);
        }
    }
}

bool show_help(const char *file)
{
    std::string path = find_help_file(file);
    std::ifstream in(path, std::ios::binary);
    if (path.empty() || !in) {
        GtkWidget *box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK,
                                                "Cannot find the help file %s.", gui_display_text(file).c_str());
        gtk_window_set_title(GTK_WINDOW(box), "Help");
        gtk_dialog_run(GTK_DIALOG(box));
        gtk_widget_destroy(box);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // A window that is already open is brought forward with the text it was filled with.
    if (gtk().help_window) {
        gtk_window_present(GTK_WINDOW(gtk().help_window));
        return true;
    }
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Quiltsheet Help");
    gtk_window_set_default_size(GTK_WINDOW(window), 560, 480);
    GtkWidget *scroller = gtk_scrolled_window_new(nullptr, nullptr);
    GtkWidget *view = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
    gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(view), FALSE);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD);
    gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view), 12);
    gtk_text_view_set_right_margin(GTK_TEXT_VIEW(view), 12);
    fill_help(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), text.str());
    gtk_container_add(GTK_CONTAINER(scroller), view);
    gtk_container_add(GTK_CONTAINER(window), scroller);
    g_signal_connect(window, "destroy", G_CALLBACK(help_closed), nullptr);
    g_signal_connect(window, "key-press-event", G_CALLBACK(help_key), nullptr);
    gtk().help_window = window;
    gtk_widget_show_all(window);
    return true;
}

} // namespace

std::optional<std::string> gui_clipboard_text()
{
    GtkClipboard *clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    // GTK runs the main loop while it waits for the clipboard's owner, so other handlers can run
    // before this returns. Null means no text could be had, which callers can tell from an empty
    // string.
    gchar *text = gtk_clipboard_wait_for_text(clipboard);
    if (!text)
        return std::nullopt;
    std::string copy = text;
    g_free(text);
    return copy;
}

void gui_accept_drops(gui_view &view)
{
    gtk_drag_dest_set(view.widget, GTK_DEST_DEFAULT_ALL, &uri_list, 1, GDK_ACTION_COPY);
    // The window handle travels as the signal's user data and comes back as the last argument of
    // dropped.
    g_signal_connect(view.widget, "drag-data-received", G_CALLBACK(dropped), view.window);
}

bool gui_win_help(HWND, const char *file, UINT command, DWORD)
{
    // Quitting needs no file and succeeds even when no help window is open. Other commands all
    // lead to show_help, which is not told which one it was.
    if (command == HELP_QUIT) {
        close_help();
        return true;
    }
    bool shown = show_help(file);
    gui_flush_display();
    return shown;
}

namespace {

/* Quiltsheet's own entry claims plain text as well: it must never be the editor. */
bool is_quiltsheet(GAppInfo *app)
{
    // Both the id and the executable can be null, so each is tested before use, and a match on
    // either is enough.
    const char *id = g_app_info_get_id(app);
    const char *executable = g_app_info_get_executable(app);
    gchar *base = executable ? g_path_get_basename(executable) : nullptr;
    bool own = (id && is_own_desktop_entry(id)) || (base && std::string(base) == "quiltsheet");
    g_free(base);
    return own;
}

bool launch_on(GAppInfo *app, GFile *file)
{
    // This one-element list lives on the stack and borrows the file, so there is nothing in it to
    // free.
    GList files = {file, nullptr, nullptr};
    GdkAppLaunchContext *context = gdk_display_get_app_launch_context(gdk_display_get_default());
    GError *error = nullptr;
    bool launched = g_app_info_launch(app, &files, G_APP_LAUNCH_CONTEXT(context), &error);
    if (error)
        g_error_free(error);
    g_object_unref(context);
    return launched;
}

} // namespace

bool gui_start_text_editor(const std::string &path)
{
    // The default handler of plain text first, then every other handler the desktop knows of.
    std::vector<GAppInfo *> candidates;
    if (GAppInfo *preferred = g_app_info_get_default_for_type("text/plain", FALSE))
        candidates.push_back(preferred);
    GList *all = g_app_info_get_all_for_type("text/plain");
    // Each entry gets a reference of its own, since freeing the list below drops the list's
    // references. The default handler is usually in this list too, and is then tried again if it
    // failed the first time.
    for (GList *at = all; at; at = at->next)
        candidates.push_back(G_APP_INFO(g_object_ref(at->data)));
    g_list_free_full(all, g_object_unref);
    GFile *file = g_file_new_for_path(path.c_str());
    bool started = false;
    // The loop runs to its end even after a start, because every candidate holds a reference that
    // must be released.
    for (GAppInfo *app : candidates) {
        // A handler that cannot start (a terminal editor without a terminal) gives way to the next.
        if (!started && !is_quiltsheet(app))
            started = launch_on(app, file);
        g_object_unref(app);
    }
    g_object_unref(file);
    return started;
}
