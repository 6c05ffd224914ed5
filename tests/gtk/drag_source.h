/* drag_source.h: files dragged from a file manager, as the tests drag them.
 *
 * A thread with its own X connection plays the source side of the XDND
 * protocol: it enters the target window with "text/uri-list", moves to a
 * point, drops, and hands over the files' URIs when the target asks. */
#ifndef QS_TESTS_GTK_DRAG_SOURCE_H
#define QS_TESTS_GTK_DRAG_SOURCE_H

#include <X11/Xlib.h>

#include <atomic>
#include <string>
#include <thread>

class drag_source {
public:
    /* Drags the URI list onto the top-level window at the point (root coordinates). */
    drag_source(const std::string &display_name, Window target, int root_x, int root_y, const std::string &uri_list);
    ~drag_source();
    /* True once the target took the drop and said it was finished; waits for the thread to end. */
    bool finished();
    /* True when the target accepted the drag at the point (its XdndStatus). */
    bool accepted() const { return accepted_; }

private:
    void drag();
    std::string display_name_;
    Window target_;
    int x_, y_;
    std::string uris_;
    std::atomic<bool> accepted_{false};
    std::atomic<bool> finished_{false};
    std::thread worker_;
};

#endif
