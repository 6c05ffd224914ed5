/* headless.h: the headless driver as tests and qsheet see it.
 *
 * Nothing is shown. Everything the program shows is recorded as an event, in
 * order; whatever a person would answer comes from a script the test sets up in
 * advance: answers for message boxes, steps run while a modal dialog waits for
 * the user, steps run while the main loop waits, answers for the Open and Font
 * dialogs, the clipboard's text. When the script has nothing left, the loop that
 * waits ends (a dialog with -1, the main loop with WM_QUIT) and that is recorded,
 * so a test never hangs.
 *
 * Measures of this display: the system font is 8 x 16 pixels per character, so
 * dialog base units are 8 x 16 (4 x 8 dialog units are one character) whatever
 * the dialog's font; frames are a 1-pixel border, a 20-pixel caption and an
 * 18-pixel menu bar (for a top-level window with a menu), as on a Windows 3.1
 * VGA display: a 290 x 220 window with caption and menu has a 288 x 180 client area.
 */
#ifndef QS_PLATFORM_HEADLESS_H
#define QS_PLATFORM_HEADLESS_H

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/recording/recording_device.h"
#include "platform/api/resource.h"
#include "platform/api/win16.h"

/* The measures of the headless display, in pixels. */
#define HEADLESS_CHAR_WIDTH 8
#define HEADLESS_CHAR_HEIGHT 16
#define HEADLESS_BORDER 1
#define HEADLESS_CAPTION 20
#define HEADLESS_MENU_BAR 18

/* Modifiers for headless_key. */
#define HEADLESS_SHIFT 0x1
#define HEADLESS_CTRL 0x2
#define HEADLESS_ALT 0x4

/* One thing that happened on the headless display. */
struct headless_event {
    enum kind_t {
        MESSAGE_BOX,        /* window owner, text, caption, style, result; unanswered when the script had no answer */
        SET_TEXT,           /* window, text: a window's text changed (title bar or control) */
        SET_CURSOR,         /* text: "arrow", "wait", "ibeam" or "" (hidden) */
        INVALIDATE,         /* window, result 1 when the background is to be erased */
        PAINT,              /* window: BeginPaint */
        DIALOG_OPEN,        /* window the dialog, caption its caption, as it shows after WM_INITDIALOG */
        DIALOG_END,         /* window the dialog, caption, result: EndDialog's value (-1 unanswered) */
        DIALOG_UNANSWERED,  /* window the dialog, caption: it waited with no step left and was ended with -1 */
        MAIN_LOOP_ENDED,    /* the main loop waited with no step left: WM_QUIT was posted */
        HELP,               /* window, text the help file, style the command, result the data */
        OPEN_DIALOG,        /* window the owner, text the filter (pairs joined by "|"), style the flags,
                               result nMaxFile, caption the answer ("" for cancel, paths joined by "|") */
        FONT_DIALOG,        /* window the owner, text the face shown, caption the answer ("" for cancel), style the flags */
        CREATE_WINDOW,      /* window, text its text, caption its class */
        DESTROY_WINDOW,     /* window */
        SHOW_WINDOW,        /* window, result 1 shown, 0 hidden */
        MOVE_WINDOW,        /* window, rect its outer rectangle (screen coordinates) */
        ENABLE_WINDOW,      /* window, result 1 enabled, 0 disabled */
        MENU_BAR            /* window: the keyboard opened its menu bar; result the index of the pop-up dropped down */
    } kind;
    HWND window;            /* the window concerned; null for none */
    std::string text;
    std::string caption;
    UINT style;
    int result;
    bool unanswered;        /* MESSAGE_BOX: the script had no answer, the box took its default */
    RECT rect;              /* MOVE_WINDOW */
};

/* Makes the headless driver and its Print dialog answers the platform's drivers;
 * qsheet, the tests, the fuzz targets and the benchmark call it once at start-up. */
void headless_install();

/* Destroys every window and clears the events, queues, scripts and answers;
 * unregisters the program's window classes; sets the clipboard empty. */
void headless_reset();

/* Everything that happened since the last reset, in order. */
const std::vector<headless_event> &headless_events();
/* The events of one kind, in order. */
std::vector<headless_event> headless_events_of(headless_event::kind_t kind);
/* Forgets the events so far (the script stays). */
void headless_clear_events();

/* Message boxes. Boxes with a choice (MB_YESNO, MB_OKCANCEL) take the queued
 * answers in order; an answer the box does not offer, or none, gives the box's
 * default (IDNO, IDCANCEL) and the event is marked unanswered. MB_OK boxes answer
 * IDOK and take nothing from the queue. A handler, when set, answers every box
 * instead (its 0 means: the box's default); null removes it. */
void headless_queue_message_box_answer(int id);
void headless_set_message_box_handler(std::function<int(HWND owner, const char *text, const char *caption, UINT style)> handler);

/* Modal dialogs. Each time a modal dialog's loop has nothing left and waits for
 * the user, the next step runs with that dialog (nested dialogs take the steps in
 * the order they come up). */
void headless_on_dialog(std::function<void(HWND dialog)> step);
/* The main loop. Each time GetMessage has nothing left, the next step runs. */
void headless_on_idle(std::function<void()> step);
/* Steps not yet taken. */
int headless_dialog_steps_left();
int headless_idle_steps_left();

/* Acting as a person. A click on a disabled or hidden control, or a control that
 * is not there, does nothing and returns false. */
bool headless_click(HWND dialog, int id);
/* Replaces an edit box's text as typing would (only what the box shows is taken). */
bool headless_type(HWND dialog, int id, const char *text);
/* Presses and releases a key with the modifiers (HEADLESS_...) held, as key
 * messages posted for the window; they act when a loop takes them. Keys held
 * with Alt (not Ctrl), Alt itself and F10 are system keys, as on Windows. */
void headless_key(HWND window, int vk, int modifiers);
/* The Close command of the window's system menu. */
void headless_close(HWND window);

/* The desktop: the clipboard's text (nullopt: it holds no text); files dropped
 * on a window from a file manager, as a drop handle posted with WM_DROPFILES
 * (false when the window does not accept drops); the answers of the Open dialog
 * (full paths, or nullopt for Cancel) and of the Font dialog (a face, or nullopt
 * for Cancel), used in order. With no answer queued either dialog is cancelled
 * and its event marked unanswered. */
void headless_set_clipboard_text(std::optional<std::string> text);
bool headless_drop_files(HWND window, std::vector<std::string> paths);
void headless_queue_open_answer(std::optional<std::vector<std::string>> paths);
void headless_queue_font_answer(std::optional<std::string> face);
/* Drop handles not yet released with DragFinish; whether the clipboard is open. */
int headless_live_drop_count();
bool headless_clipboard_is_open();

/* Reading what is shown. */
std::string headless_text(HWND window);                /* a window's or control's whole text */
std::string headless_item_text(HWND dialog, int id);   /* "" when there is no such control */
bool headless_item_exists(HWND dialog, int id);
bool headless_item_enabled(HWND dialog, int id);
UINT headless_item_check(HWND dialog, int id);
bool headless_is_visible(HWND window);
/* The modal dialog on top, or null when none is up. */
HWND headless_active_dialog();
/* Every control of a dialog in tab order. */
std::vector<HWND> headless_dialog_items(HWND dialog);
/* The cursor shown: "arrow", "wait", "ibeam" or "" for none. */
std::string headless_cursor();
/* Icons loaded with LoadIcon and not yet destroyed. */
int headless_live_icon_count();
/* The menu of a window as lines: pop-ups as their text, items as "  text (id)",
 * separators as "  -". */
std::vector<std::string> headless_menu_lines(HWND window);

/* What the last paint of a window drew (BeginPaint to EndPaint), on the recording
 * device; empty when the window was never painted. The paint's device context
 * has the client area's size in dots, 96 dots per inch. */
std::vector<recorded_call> headless_last_paint(HWND window);

#endif
