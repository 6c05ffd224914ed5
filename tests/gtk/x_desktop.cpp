/* x_desktop.cpp: the private X display of the desktop tests. */
#include "tests/gtk/x_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/Xcursor/Xcursor.h>
#include <dlfcn.h>
#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

// Forks an Xvfb server and, on request, a window manager, then keeps one client connection,
// display_, through which windows are found, keys and clicks sent and pixels read. The constructor
// must get that connection open before those methods can work; when a step fails it leaves
// display_ null and puts the reason in why_not_. Windows are looked up afresh from the root's tree
// at each look, by title, and the waiting methods repeat such looks until a predicate holds or a
// deadline passes. Input goes through XTest to wherever the pointer and the focus are, so a window
// needs focus() before key() or type(). The destructor takes things down in the reverse order of
// their start.
extern char **environ;

namespace {

/* How long anything may take to appear: long enough for a slow machine, short enough to fail. */
constexpr auto patience = std::chrono::seconds(30);
// Sleeping between looks keeps the waiting loops from spinning; a wait may overrun its limit by
// about this much.
constexpr auto pause_between_looks = std::chrono::milliseconds(50);

// Tries each colon-separated entry in turn. With PATH "/a:/b" the first pass tests "/a/" plus the
// name and moves at to 3, the second tests "/b/" plus the name and moves at to 6, past the length
// of 5, which ends the loop.
bool found_on_path(const char *program)
{
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t at = 0;
    while (at <= dirs.size()) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(at, end - at) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

// Reads a text property only when it has the named type. A missing property or one of another type
// gives "", which title_of() relies on to fall back from one property to the other.
std::string property_text(Display *display, Window window, const char *name, const char *type_name)
{
    Atom property = XInternAtom(display, name, False);
    Atom wanted = XInternAtom(display, type_name, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    // The length of 4096 counts 32-bit units, so at most 16384 bytes of the text are fetched.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, wanted, &type, &format, &count, &after, &data) !=
            Success ||
        !data)
        return "";
    std::string text(reinterpret_cast<char *>(data), count);
    XFree(data);
    return text;
}

// Tells presence from the returned type: Xlib reports Success for a property that is not there
// too, but then leaves type as None.
bool has_property(Display *display, Window window, const char *name)
{
    Atom property = XInternAtom(display, name, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    bool found = XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType, &type, &format, &count,
                                    &after, &data) == Success &&
                 type != None;
    if (data)
        XFree(data);
    return found;
}

// Lists the direct children that are really on the screen, in XQueryTree's order, bottom of the
// stack first. A child destroyed since the query fails XGetWindowAttributes and is left out.
std::vector<Window> viewable_children(Display *display, Window window)
{
    std::vector<Window> found;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            found.push_back(children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

/* The programs' windows inside a window manager's frame: those it marked with WM_STATE. */
void collect_clients(Display *display, Window frame, int depth, std::vector<Window> &found)
{
    // A marked window is not searched further, so a program's own subwindows are not listed as
    // windows. Called with depth 3, the search looks at most four levels below the frame: depths
    // 3, 2, 1 and 0.
    for (Window child : viewable_children(display, frame)) {
        if (has_property(display, child, "WM_STATE"))
            found.push_back(child);
        else if (depth > 0)
            collect_clients(display, child, depth - 1, found);
    }
}

/* The top-level windows of programs: the root's children, or, under a window
 * manager, the windows inside its frames (a root child that frames nothing, a
 * menu say, counts itself). */
void collect_windows(Display *display, Window root, std::vector<Window> &found)
{
    for (Window child : viewable_children(display, root)) {
        if (has_property(display, child, "WM_STATE")) {
            found.push_back(child);
            continue;
        }
        // An unchanged count after the search means that no client was found inside, so the root
        // child is listed itself. Without a window manager, this is how ordinary program windows
        // get listed.
        size_t before = found.size();
        collect_clients(display, child, 3, found);
        if (found.size() == before)
            found.push_back(child);
    }
}

/* A window's parent; 0 when it cannot be had. */
Window parent_of(Display *display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    if (children)
        XFree(children);
    return parent;
}

// Sends a request in the form window managers expect: a client message about the window, delivered
// to the root. The two substructure masks matter, since a window manager selects those events on
// the root and would not receive the message otherwise.
void send_to_window_manager(Display *display, Window window, const char *message, const long (&data)[5])
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i)
        event.xclient.data.l[i] = data[i];
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

// Replaces Xlib's default handler, which ends the process on a protocol error. A window may vanish
// between being listed and being asked about; the failing call then reports it by its return
// value, which the methods here check.
int ignore_errors(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

bool screen_image::save_png(const std::string &path) const
{
    if (width < 1 || height < 1)
        return false;
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(surface);
    unsigned char *data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // Rows are copied one by one because cairo's stride may be longer than width * 4 bytes. The
    // pixels need no conversion: RGB24 also keeps each one in 32 bits, with red, green and blue in
    // the lower 24.
    for (int y = 0; y < height; ++y)
        std::memcpy(data + static_cast<size_t>(y) * stride, &pixels[static_cast<size_t>(y) * width], static_cast<size_t>(width) * 4);
    cairo_surface_mark_dirty(surface);
    bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

x_desktop::x_desktop()
{
    if (!found_on_path("Xvfb")) {
        why_not_ = "Xvfb is not installed";
        return;
    }
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        why_not_ = "no pipe for Xvfb";
        return;
    }
    // A failed fork needs no branch of its own: the parent closes the last write end below, reads
    // end of file at once and reports that Xvfb did not start.
    server_ = fork();
    if (server_ == 0) {
        close(pipe_ends[0]);
        // Xvfb inherits the pipe's write end across exec and is told its descriptor number, so it
        // can report the display it picked.
        std::string fd = std::to_string(pipe_ends[1]);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-ac",
               "+extension", "XTEST", static_cast<char *>(nullptr));
        // Reached only when exec fails. _exit leaves without running the exit handlers or flushing
        // the stdio buffers copied from the test process.
        _exit(127);
    }
    // The parent must drop its own write end: otherwise an Xvfb that dies early would never
    // produce end of file, and the loop below would sit out its whole timeout.
    close(pipe_ends[1]);
    // Xvfb writes the display it took once it is ready for clients.
    std::string number;
    pollfd wait_for = {pipe_ends[0], POLLIN, 0};
    // Reads a character at a time up to the newline, so "99\n" gives number "99" and the display
    // name ":99". The time limit applies to each character, not to the whole number.
    while (poll(&wait_for, 1, static_cast<int>(std::chrono::milliseconds(patience).count())) > 0) {
        char c = 0;
        if (read(pipe_ends[0], &c, 1) != 1 || c == '\n')
            break;
        number.push_back(c);
    }
    close(pipe_ends[0]);
    if (number.empty()) {
        why_not_ = "Xvfb did not start";
        return;
    }
    number_ = std::atoi(number.c_str());
    XSetErrorHandler(ignore_errors);
    display_ = XOpenDisplay(display_name().c_str());
    if (!display_) {
        why_not_ = "cannot open the Xvfb display";
        return;
    }
    // An empty value counts as unset, and the display then runs without a window manager.
    if (const char *manager = std::getenv("QS_DESKTOP_WM"); manager && *manager)
        start_window_manager(manager);
}

void x_desktop::start_window_manager(const std::string &name)
{
    if (!found_on_path(name.c_str())) {
        why_not_ = name + " is not installed";
        // Closing the connection and clearing display_ makes available() false, so a display
        // without the window manager asked for counts as no display at all. Xvfb keeps running
        // until the destructor stops it.
        XCloseDisplay(display_);
        display_ = nullptr;
        return;
    }
    manager_ = fork();
    if (manager_ == 0) {
        setenv("DISPLAY", display_name().c_str(), 1);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execlp(name.c_str(), name.c_str(), "--sm-disable", static_cast<char *>(nullptr));
        _exit(127);
    }
    // A window manager that has taken the display says so on the root window.
    if (manager_ < 0 || !wait_until([&] { return has_property(display_, DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK"); })) {
        why_not_ = name + " did not start";
        XCloseDisplay(display_);
        display_ = nullptr;
        return;
    }
    // Set only once the manager has announced itself, because focus() and drag_to() choose between
    // asking the manager and acting directly by whether this name is empty.
    window_manager_ = name;
}

// The connection is closed while the server still runs: Xlib treats a lost server as a fatal
// input/output error and would end the test process. Each waitpid collects its child, so no zombie
// stays behind.
x_desktop::~x_desktop()
{
    if (manager_ > 0) {
        kill(manager_, SIGTERM);
        waitpid(manager_, nullptr, 0);
    }
    if (display_)
        XCloseDisplay(display_);
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
}

pid_t x_desktop::start(const std::string &program, const std::vector<std::string> &arguments, const std::string &directory,
                       const std::map<std::string, std::string> &environment, const std::string &error_file)
{
    // The parent returns at once with the child's id, or with -1 when the fork failed; everything
    // below runs in the child. Its failures show up as exit statuses through finish(): 126 for the
    // directory or the error file, 127 when the program cannot be executed.
    pid_t child = fork();
    if (child != 0)
        return child;
    // Changing directory comes first, so a relative error_file or program path is resolved from
    // the new directory.
    if (chdir(directory.c_str()) != 0)
        _exit(126);
    if (!error_file.empty()) {
        // Appending keeps what earlier runs wrote when several starts share one error file.
        int errors = open(error_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (errors < 0)
            _exit(126);
        dup2(errors, 2);
        close(errors);
    }
    setenv("DISPLAY", display_name().c_str(), 1);
    // GTK is held to X11 and the Wayland variable removed, so that the program opens its windows
    // on this display and not on the desktop of whoever runs the tests.
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    unsetenv("WAYLAND_DISPLAY");
    // Applied last, so a caller's entry overrides the settings above.
    for (const auto &[name, value] : environment)
        setenv(name.c_str(), value.c_str(), 1);
    // The array only borrows the strings' buffers, which live until execv replaces the process;
    // the null pointer marks its end.
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const auto &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// Polls with WNOHANG instead of blocking, so a program that hangs is killed once the patience runs
// out. The result is -1 in that case, and also when a signal ended the program, as SIGTERM does
// with kill_first unless the program handles it and exits by itself.
int x_desktop::finish(pid_t process, bool kill_first)
{
    if (process <= 0)
        return -1;
    if (kill_first)
        kill(process, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (waitpid(process, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(process, SIGKILL);
            waitpid(process, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(pause_between_looks);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string x_desktop::title_of(Window window)
{
    // The UTF-8 title is preferred; WM_NAME is asked only when that one is missing or empty.
    std::string title = property_text(display_, window, "_NET_WM_NAME", "UTF8_STRING");
    if (title.empty())
        title = property_text(display_, window, "WM_NAME", "STRING");
    return title;
}

std::vector<std::string> x_desktop::titles()
{
    std::vector<Window> windows;
    collect_windows(display_, DefaultRootWindow(display_), windows);
    std::vector<std::string> found;
    for (Window w : windows)
        found.push_back(title_of(w));
    return found;
}

bool x_desktop::wait_until(const std::function<bool()> &holds)
{
    return wait_briefly_until(holds, static_cast<int>(std::chrono::milliseconds(patience).count()));
}

bool x_desktop::wait_briefly_until(const std::function<bool()> &holds, int milliseconds)
{
    // The steady clock keeps the limit right when the system time is changed. The predicate is
    // tested before the deadline, so it runs at least once even with a limit of 0; with 2000 ms
    // and quick looks it runs about 40 times.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(pause_between_looks);
    }
    return true;
}

Window x_desktop::wait_for_window(const std::string &title)
{
    Window found = 0;
    // The result can be ignored because found stays 0 unless a title matched. When several windows
    // share the title, the first in listing order wins, which is the lowest in the stack.
    wait_until([&] {
        std::vector<Window> windows;
        collect_windows(display_, DefaultRootWindow(display_), windows);
        for (Window w : windows) {
            if (title_of(w) == title) {
                found = w;
                return true;
            }
        }
        return false;
    });
    if (found)
        settle();
    return found;
}

bool x_desktop::shows(const std::string &title)
{
    for (const auto &t : titles())
        if (t == title)
            return true;
    return false;
}

bool x_desktop::wait_for_window_gone(const std::string &title)
{
    return wait_until([&] { return !shows(title); });
}

screen_place x_desktop::place_of(Window window)
{
    XWindowAttributes attributes;
    // A window that is gone gives a place of all zeros.
    screen_place place;
    if (!XGetWindowAttributes(display_, window, &attributes))
        return place;
    Window child = 0;
    // The attributes hold a position relative to the parent, which under a window manager is a
    // frame. Translating the window's own point 0, 0 to the root gives screen coordinates in
    // either case.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &place.x, &place.y, &child);
    place.width = attributes.width;
    place.height = attributes.height;
    return place;
}

screen_place x_desktop::outer_place_of(Window window)
{
    // The frame is the window's ancestor that is a child of the root.
    Window outer = window;
    for (Window parent = parent_of(display_, outer); parent != 0 && parent != DefaultRootWindow(display_);
         parent = parent_of(display_, outer))
        outer = parent;
    return place_of(outer);
}

Window x_desktop::active_window()
{
    Atom property = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    Window active = 0;
    if (XGetWindowProperty(display_, DefaultRootWindow(display_), property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 1)
        active = *reinterpret_cast<Window *>(data);
    if (data)
        XFree(data);
    return active;
}

void x_desktop::drag_to(Window window, int x, int y)
{
    if (window_manager_.empty()) {
        XMoveWindow(display_, window, x, y);
    } else {
        // Asked as a pager asks: north-west gravity, so x, y is the frame's top left.
        const long move[5] = {NorthWestGravity | (1L << 8) | (1L << 9) | (2L << 12), x, y, 0, 0};
        send_to_window_manager(display_, window, "_NET_MOVERESIZE_WINDOW", move);
    }
    settle();
}

screen_image x_desktop::capture_area(Window window, int x, int y, int width, int height)
{
    screen_image image;
    // The X server refuses a rectangle that reaches outside the window or a window that is not
    // viewable; the caller then gets an empty image of width 0.
    XImage *shot = XGetImage(display_, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!shot)
        return image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            image.pixels[static_cast<size_t>(row) * width + column] = static_cast<uint32_t>(XGetPixel(shot, column, row)) & 0xFFFFFF;
    XDestroyImage(shot);
    return image;
}

screen_image x_desktop::capture(Window window)
{
    screen_place place = place_of(window);
    return capture_area(window, 0, 0, place.width, place.height);
}

std::vector<uint32_t> x_desktop::cursor_pixels()
{
    std::vector<uint32_t> pixels;
    XFixesCursorImage *cursor = XFixesGetCursorImage(display_);
    if (!cursor)
        return pixels;
    // The size goes in front so that cursors of different shape never compare equal: a 24 by 24
    // cursor gives 2 + 576 = 578 entries. An empty result means that no cursor image could be had.
    pixels.push_back(cursor->width);
    pixels.push_back(cursor->height);
    for (int i = 0; i < cursor->width * cursor->height; ++i)
        pixels.push_back(static_cast<uint32_t>(cursor->pixels[i]));
    XFree(cursor);
    return pixels;
}

bool x_desktop::cursor_is(const std::string &theme_name)
{
    // libXcursor is what GTK loads themed cursors with; it is opened here rather
    // than linked, as only this comparison needs it.
    static void *xcursor = dlopen("libXcursor.so.1", RTLD_NOW);
    if (!xcursor)
        return false;
    using load_images = XcursorImages *(*)(const char *, const char *, int);
    using destroy_images = void (*)(XcursorImages *);
    using get_theme = char *(*)(Display *);
    auto load = reinterpret_cast<load_images>(dlsym(xcursor, "XcursorLibraryLoadImages"));
    auto destroy = reinterpret_cast<destroy_images>(dlsym(xcursor, "XcursorImagesDestroy"));
    auto theme = reinterpret_cast<get_theme>(dlsym(xcursor, "XcursorGetTheme"));
    if (!load || !destroy || !theme)
        return false;
    XFixesCursorImage *shown = XFixesGetCursorImage(display_);
    if (!shown)
        return false;
    bool same = false;
    // The theme's images are asked for at the width of the cursor on the screen, since a theme may
    // hold one cursor in several sizes.
    if (XcursorImages *frames = load(theme_name.c_str(), theme(display_), shown->width)) {
        for (int f = 0; f < frames->nimage && !same; ++f) {
            const XcursorImage *frame = frames->images[f];
            if (frame->width != shown->width || frame->height != shown->height)
                continue;
            // Assumed equal until a pixel differs. An animated cursor has several frames and any
            // of them may be showing, so the outer loop goes on until one matches in full.
            same = true;
            // Both libraries give pixels as premultiplied ARGB, so they compare directly; XFixes
            // stores each in an unsigned long, hence the cast to 32 bits.
            for (size_t i = 0; i < size_t(frame->width) * frame->height && same; ++i)
                same = static_cast<uint32_t>(shown->pixels[i]) == frame->pixels[i];
        }
        destroy(frames);
    }
    XFree(shown);
    return same;
}

void x_desktop::point_at(Window window, int x, int y)
{
    screen_place place = place_of(window);
    XTestFakeMotionEvent(display_, -1, place.x + x, place.y + y, CurrentTime);
    settle();
}

void x_desktop::focus(Window window)
{
    screen_place place = place_of(window);
    // The pointer goes to the middle of the window first, so that pointer and keyboard are in the
    // same window.
    XTestFakeMotionEvent(display_, -1, place.x + place.width / 2, place.y + place.height / 2, CurrentTime);
    if (!window_manager_.empty()) {
        // Asked as a pager asks, so the window manager raises the window and does not refuse.
        const long activate[5] = {2, CurrentTime, 0, 0, 0};
        send_to_window_manager(display_, window, "_NET_ACTIVE_WINDOW", activate);
        // The window manager's own keys (Alt+F4) go to the window it thinks active: wait until it says so.
        wait_until([&] { return active_window() == window; });
    }
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    settle();
    // Keys pressed next go where the focus is by then: the program may still be moving it.
    wait_until([&] {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(display_, &focused, &revert);
        // The focus may rest on a subwindow of the program, so the search climbs from the focused
        // window towards the root and accepts the window anywhere on the way. Otherwise the focus
        // is set again before the next look.
        for (Window up = focused; up != 0 && up != DefaultRootWindow(display_); up = parent_of(display_, up))
            if (up == window)
                return true;
        XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
        return false;
    });
}

// Modifiers go down in the given order and come up in reverse, as a hand would do it. A keysym is
// turned into a keycode, which names the key but not its shift level, so a capital needs
// XK_Shift_L among the modifiers.
void x_desktop::key(unsigned long keysym, const std::vector<unsigned long> &modifiers)
{
    for (unsigned long m : modifiers)
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, m), True, CurrentTime);
    KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *m), False, CurrentTime);
    settle();
}

void x_desktop::type(const std::string &text)
{
    for (char c : text) {
        KeySym sym = c == '/' ? XK_slash : c == '.' ? XK_period : c == '_' ? XK_underscore : c == '-' ? XK_minus
                     : c == ' ' ? XK_space : static_cast<KeySym>(static_cast<unsigned char>(c));
        // "A_b" is sent as Shift+a, Shift+underscore and b. Shift is held for capitals and the
        // underscore alone; other characters are sent as the bare key.
        bool shifted = c == '_' || (c >= 'A' && c <= 'Z');
        if (shifted)
            key(sym, {XK_Shift_L});
        else
            key(sym);
    }
}

void x_desktop::click(Window window, int x, int y)
{
    screen_place place = place_of(window);
    // A button event carries no position and lands where the pointer is, so the motion has to come
    // first.
    XTestFakeMotionEvent(display_, -1, place.x + x, place.y + y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    settle();
}

// Returns once the server has handled every request sent so far; False keeps queued events. It
// does not wait for the program under test to react, so its effects still need wait_until().
void x_desktop::settle()
{
    XSync(display_, False);
}
