/* x_desktop.h: a private X display for the desktop tests, and a person at it.
 *
 * The tests run the real quiltsheet program under an Xvfb server they start
 * themselves (Xvfb picks a free display and tells its number), press real keys
 * through the XTest extension, and read back what the screen shows: window
 * titles and places, the cursor, and the pixels of a window. Nothing is timed:
 * every wait is for something to appear, with a generous limit so a broken
 * program fails the test instead of hanging it. With QS_DESKTOP_WM=openbox in
 * the environment the display runs that window manager, as a user's desktop
 * does: windows get frames, and the window manager places and focuses them.
 */
#ifndef QS_TESTS_GTK_X_DESKTOP_H
#define QS_TESTS_GTK_X_DESKTOP_H

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

/* Pixels read from the screen, 0x00RRGGBB, row by row. */
struct screen_image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    /* Writes the image as a PNG file; false when it cannot. */
    bool save_png(const std::string &path) const;
};

/* A window's place on the screen, its outer top left and size in pixels. */
struct screen_place {
    int x = 0, y = 0, width = 0, height = 0;
};

class x_desktop {
public:
    /* Starts Xvfb, and the window manager QS_DESKTOP_WM names when it is set;
     * available() tells whether they run, why_not() why not. */
    x_desktop();
    ~x_desktop();
    bool available() const { return display_ != nullptr; }
    const std::string &why_not() const { return why_not_; }
    std::string display_name() const { return ":" + std::to_string(number_); }
    /* The window manager that runs on the display; empty for none. */
    const std::string &window_manager() const { return window_manager_; }

    /* Starts a program with the arguments in the directory, DISPLAY set to this
     * display and the extra environment, its standard error written to error_file
     * (when not empty); returns its process id, or -1. */
    pid_t start(const std::string &program, const std::vector<std::string> &arguments, const std::string &directory,
                const std::map<std::string, std::string> &environment, const std::string &error_file = "");
    /* Waits for the program to end (killing it when it has not ended by then); returns its exit status, or -1. */
    int finish(pid_t process, bool kill_first);

    /* The first mapped top-level window whose title is exactly title; 0 when none came. */
    Window wait_for_window(const std::string &title);
    /* Waits until no mapped window has this title; false when one stays. */
    bool wait_for_window_gone(const std::string &title);
    /* Waits until the predicate holds, re-reading the screen; false when it never did. */
    bool wait_until(const std::function<bool()> &holds);
    /* The same for at most that many milliseconds: for what may well not happen. */
    bool wait_briefly_until(const std::function<bool()> &holds, int milliseconds);
    /* The title of a window ("" when it has none). */
    std::string title_of(Window window);
    /* Every mapped top-level window's title. */
    std::vector<std::string> titles();
    /* True when a mapped top-level window has exactly this title. */
    bool shows(const std::string &title);
    /* Where a window is on the screen: its inside, without a frame. */
    screen_place place_of(Window window);
    /* Where a window is with the window manager's frame around it (its place when none runs). */
    screen_place outer_place_of(Window window);
    /* Moves a top-level window, frame and all, as a person dragging it would; its outer top left goes to x, y. */
    void drag_to(Window window, int x, int y);
    /* The pixels of a window (its inside, without a frame), or of a part of it. */
    screen_image capture(Window window);
    screen_image capture_area(Window window, int x, int y, int width, int height);
    /* The pixels of the cursor shown now, with its size, for comparing cursors. */
    std::vector<uint32_t> cursor_pixels();
    /* Whether the cursor shown now is the display's cursor theme's cursor of that
     * name (any frame of it, at the size shown); false when the theme has none. */
    bool cursor_is(const std::string &theme_name);
    /* Moves the pointer to a point of a window. */
    void point_at(Window window, int x, int y);

    /* Gives the window the keyboard and puts the pointer in it (through the window manager, when one runs). */
    void focus(Window window);
    /* Presses and releases a key (a keysym) with modifier keysyms held down around it. */
    void key(unsigned long keysym, const std::vector<unsigned long> &modifiers = {});
    /* Types text, one key per character (ASCII). */
    void type(const std::string &text);
    /* Clicks the first button at a point of a window. */
    void click(Window window, int x, int y);
    Display *display() { return display_; }

private:
    void settle();
    void start_window_manager(const std::string &name);
    /* The window the window manager says is active; 0 for none. */
    Window active_window();
    pid_t server_ = -1;
    pid_t manager_ = -1;
    std::string window_manager_;
    int number_ = -1;
    Display *display_ = nullptr;
    std::string why_not_;
};

#endif
