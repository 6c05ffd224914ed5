/* drag_source.cpp: the tests' XDND drag source. */
#include "tests/gtk/drag_source.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>

namespace {

/* How long the source waits for each answer of the target before giving up. */
constexpr auto answer_patience = std::chrono::seconds(30);

void send_message(Display *display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    // With an empty mask the server delivers the event to the client that created the target
    // window, whatever events that client selected.
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

} // namespace

drag_source::drag_source(const std::string &display_name, Window target, int root_x, int root_y,
                         const std::string &uri_list)
    : display_name_(display_name), target_(target), x_(root_x), y_(root_y), uris_(uri_list)
{
    // Started in the body, once the other members are initialised, because drag reads them at
    // once; the constructor returns while the drag is still going on.
    worker_ = std::thread([this] { drag(); });
}

drag_source::~drag_source()
{
    // Destroying a std::thread that is still joinable ends the process; after finished() has
    // joined it, nothing is left to wait for.
    if (worker_.joinable())
        worker_.join();
}

bool drag_source::finished()
{
    if (worker_.joinable())
        worker_.join();
    return finished_;
}

void drag_source::drag()
{
    // A connection of its own keeps this thread's Xlib calls apart from the test's; if it cannot
    // be opened, both flags stay false.
    Display *display = XOpenDisplay(display_name_.c_str());
    if (!display)
        return;
    // Never mapped: it owns the selection and is the window the target sends its answers to.
    Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    Atom selection = XInternAtom(display, "XdndSelection", False);
    Atom enter = XInternAtom(display, "XdndEnter", False);
    Atom position = XInternAtom(display, "XdndPosition", False);
    Atom status = XInternAtom(display, "XdndStatus", False);
    Atom drop = XInternAtom(display, "XdndDrop", False);
    Atom leave = XInternAtom(display, "XdndLeave", False);
    Atom done = XInternAtom(display, "XdndFinished", False);
    Atom copy = XInternAtom(display, "XdndActionCopy", False);
    Atom uri_list = XInternAtom(display, "text/uri-list", False);
    XSetSelectionOwner(display, selection, source, CurrentTime);
    const long version = 5;
    // The protocol version goes in the top byte, 5 << 24 = 0x05000000; bit 0 left clear means that
    // the message itself lists all the offered types.
    send_message(display, target_, enter, static_cast<long>(source), version << 24, static_cast<long>(uri_list), 0, 0);
    // Packs the point into one long: (640, 400) becomes 640 * 65536 + 400 = 41943440, so y must
    // fit in 16 bits.
    send_message(display, target_, position, static_cast<long>(source), 0, (static_cast<long>(x_) << 16) | y_,
                 CurrentTime, static_cast<long>(copy));
    bool dropped = false;
    // One deadline covers the whole exchange; an answer does not renew it.
    auto deadline = std::chrono::steady_clock::now() + answer_patience;
    pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    while (!finished_ && std::chrono::steady_clock::now() < deadline) {
        // Xlib is asked first, because events already in its queue would not wake poll; the 50 ms
        // limit brings the loop back to the deadline check.
        if (!XPending(display)) {
            poll(&connection, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        // A target may send several statuses; dropped keeps the drop from being sent twice.
        if (event.type == ClientMessage && event.xclient.message_type == status && !dropped) {
            // Bit 0 of the status: the target takes the drop at this point.
            if (!(event.xclient.data.l[1] & 1)) {
                send_message(display, target_, leave, static_cast<long>(source), 0, 0, 0, 0);
                break;
            }
            accepted_ = true;
            dropped = true;
            send_message(display, target_, drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
        } else if (event.type == ClientMessage && event.xclient.message_type == done) {
            finished_ = true;
        } else if (event.type == SelectionRequest) {
            XSelectionRequestEvent &request = event.xselectionrequest;
            XSelectionEvent answer = {};
            answer.type = SelectionNotify;
            answer.display = display;
            answer.requestor = request.requestor;
            answer.selection = request.selection;
            answer.target = request.target;
            answer.time = request.time;
            // A requestor that names no property gets the data under the target's name, as older
            // clients expect.
            answer.property = request.property != None ? request.property : request.target;
            if (request.target == uri_list)
                XChangeProperty(display, request.requestor, answer.property, uri_list, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(uris_.data()), static_cast<int>(uris_.size()));
            else
                answer.property = None;
            // Sent after the property is written, since the requestor reads it on this notice; a
            // property of None tells it that the type is refused.
            XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent *>(&answer));
            XFlush(display);
        }
    }
    XDestroyWindow(display, source);
    XCloseDisplay(display);
}
