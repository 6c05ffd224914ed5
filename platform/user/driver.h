/* driver.h: what the USER core asks of the driver that shows its windows.
 *
 * The core keeps every window, control and queue itself; a driver (headless for
 * tests and qsheet, GTK for the desktop) is told what changed, answers the
 * questions only a person can answer (message boxes, common dialogs), supplies
 * the measures of its display, and is asked for input whenever a loop has
 * nothing left to do. The executable installs one driver at start-up; the core
 * sits below the drivers and never picks one itself.
 */
#ifndef QS_PLATFORM_DRIVER_H
#define QS_PLATFORM_DRIVER_H

#include <optional>
#include <string>
#include <vector>

#include "platform/api/win16.h"

/* The sizes of a window's frame, in pixels. */
struct frame_metrics {
    int border;     /* each side of a framed window (WS_BORDER, WS_DLGFRAME, WS_THICKFRAME, DS_MODALFRAME) */
    int caption;    /* the title bar of a window with WS_CAPTION */
    int menu_bar;   /* the menu bar of a top-level window with a menu */
};

/* The base units of a dialog font: the pixels of 4 horizontal and 8 vertical dialog units. */
struct dialog_base_units {
    int x;          /* pixels per 4 horizontal dialog units: the average character width */
    int y;          /* pixels per 8 vertical dialog units: the character height */
};

/* What changed about a window, when the core tells the driver. */
enum class window_change {
    CREATED, DESTROYED, TEXT, PLACE, SHOWN, HIDDEN, ENABLED, DISABLED, CHECK, FOCUS, MENU
};

/* What the Open dialog is asked, as the driver sees it. */
struct open_dialog_request {
    HWND owner;                       /* the window the dialog belongs to */
    std::vector<std::string> filter;  /* description, pattern, description, pattern ... */
    DWORD filter_index;               /* 1-based pair chosen at opening (0 counts as 1) */
    std::string initial_dir;          /* empty: the current directory */
    std::string title;                /* empty: the standard title */
    DWORD flags;                      /* OFN_... as given */
    DWORD max_file;                   /* nMaxFile as given, in bytes */
};

/* The driver. Every method has a sound default except those only a driver can answer. */
class platform_driver {
public:
    virtual ~platform_driver() = default;

    /* A window's state changed in the core; the driver shows it. */
    virtual void window_changed(HWND window, window_change change) = 0;
    /* The cursor shown changed; null hides it. name is the system cursor's name or the resource name. */
    virtual void cursor_changed(HCURSOR cursor, const char *name) = 0;
    /* A window's client area was made invalid (to be repainted). */
    virtual void window_invalidated(HWND window, BOOL erase) = 0;

    /* A modal dialog was built and initialised and is shown now; it is about to end with result. */
    virtual void dialog_opened(HWND dialog) = 0;
    virtual void dialog_ending(HWND dialog, int result) = 0;

    /* Asks the user; returns the button chosen (IDOK, IDCANCEL, IDYES, IDNO). */
    virtual int message_box(HWND owner, const char *text, const char *caption, UINT style) = 0;

    /* A modal loop (dialog or message box) has no message left: gives the user a turn.
     * Returns false when no input can ever come; the core then ends the dialog with -1. */
    virtual bool wait_in_modal_loop(HWND dialog) = 0;
    /* The main loop has no message left: gives the user a turn. Returns false when no
     * input can ever come; the core then posts WM_QUIT so the loop ends. */
    virtual bool wait_in_main_loop() = 0;

    /* The frame of windows on this display. */
    virtual frame_metrics frame() = 0;
    /* The base units of a dialog font (face and size in points; empty face: the system font). */
    virtual dialog_base_units base_units(const char *face, int points) = 0;
    /* The average character width, in pixels, of the font the edit boxes of a dialog show. */
    virtual int average_char_width(const char *face, int points) = 0;

    /* A device context for painting a window's client area (BeginPaint); released by end_paint. */
    virtual HDC begin_paint(HWND window) = 0;
    virtual void end_paint(HWND window, HDC dc) = 0;
    /* A device context for drawing on a window outside painting (GetDC); released by release_dc. */
    virtual HDC get_dc(HWND window) = 0;
    virtual void release_dc(HWND window, HDC dc) = 0;

    /* The text of the desktop clipboard, if it holds text. */
    virtual std::optional<std::string> clipboard_text() = 0;
    /* The Open dialog: the full paths chosen, or nothing when cancelled. */
    virtual std::optional<std::vector<std::string>> open_files(const open_dialog_request &request) = 0;
    /* The Font dialog: the face chosen, or nothing when cancelled. current is the face shown at opening. */
    virtual std::optional<std::string> choose_font(HWND owner, const char *current, DWORD flags) = 0;
    /* The keyboard opens a window's menu bar (F10, Alt, Alt and a title's letter):
     * drops down its pop-up of that index (0 the first). The user goes on by keys;
     * an item chosen arrives as WM_COMMAND. */
    virtual void open_menu_bar(HWND window, int popup) = 0;
    /* The help engine; returns false when the help could not be shown. */
    virtual bool win_help(HWND window, const char *file, UINT command, DWORD data) = 0;
};

/* Installs the driver (not owned). The executable installs one at start-up, before
 * any window call: the headless driver (headless_install) or the GTK driver. */
void platform_set_driver(platform_driver *driver);
/* The driver in use; with none installed, the run stops with a message saying so
 * (a fault of the executable, never of the input). */
platform_driver &platform_current_driver();

#endif
