/* clipboard_owner.cpp: the tests' clipboard owner. */
#include "tests/gtk/clipboard_owner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

// Serves a fixed text as the X CLIPBOARD selection from a background thread, so the test can go on
// while another program pastes it. The constructor starts serve() and waits for ready_, which is
// set after owns_, so owns() is settled once it returns. serve() then answers requests until the
// destructor sets stop_ and joins the thread.
clipboard_owner::clipboard_owner(const std::string &display_name, const std::string &text)
    : display_name_(display_name), text_(text)
{
    server_ = std::thread([this] { serve(); });
    // The thread says once it owns the clipboard or has given up.
    while (!ready_)
        std::this_thread::yield();
}

clipboard_owner::~clipboard_owner()
{
    stop_ = true;
    server_.join();
}

void clipboard_owner::serve()
{
    Display *display = XOpenDisplay(display_name_.c_str());
    if (!display) {
        // Set on failure too, or the constructor would wait forever; owns_ stays false.
        ready_ = true;
        return;
    }
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom text_atom = XInternAtom(display, "TEXT", False);
    Atom targets = XInternAtom(display, "TARGETS", False);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    owns_ = XGetSelectionOwner(display, clipboard) == window;
    ready_ = true;
    pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    while (!stop_) {
        if (!XPending(display)) {
            // XNextEvent would block on an empty queue, so the wait is here, in slices of 50 ms
            // that bound how late stop_ is noticed.
            poll(&connection, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest)
            continue;
        XSelectionRequestEvent &request = event.xselectionrequest;
        XSelectionEvent answer = {};
        answer.type = SelectionNotify;
        answer.display = display;
        answer.requestor = request.requestor;
        answer.selection = request.selection;
        answer.target = request.target;
        answer.time = request.time;
        // An old requestor may name no property; the target's atom then serves, so a UTF8_STRING
        // request is answered in a property called UTF8_STRING.
        Atom property = request.property != None ? request.property : request.target;
        answer.property = property;
        if (request.target == targets) {
            Atom offered[] = {targets, utf8, XA_STRING, text_atom};
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char *>(offered), 4);
        } else if (request.target == utf8 || request.target == XA_STRING || request.target == text_atom) {
            XChangeProperty(display, request.requestor, property, request.target == XA_STRING ? XA_STRING : utf8, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char *>(text_.data()),
                            static_cast<int>(text_.size()));
        } else {
            // None tells the requestor that the target is refused; it still gets its answer.
            answer.property = None;
        }
        XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent *>(&answer));
        XFlush(display);
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}
