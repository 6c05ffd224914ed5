/* user_core.h: the records of the USER core, shared by its user_*.cpp files only.
 *
 * A window handle points at a window_record; the core keeps every live record
 * in one list, so a handle is checked against that list before it is used, and
 * a destroyed record is kept (dead) until the core is reset, so a stale handle
 * never names a new window. Nothing outside platform/ includes this header.
 */
#ifndef QS_PLATFORM_USER_CORE_H
#define QS_PLATFORM_USER_CORE_H

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/driver.h"
#include "platform/api/resource.h"
#include "platform/api/win16.h"

/* The kinds of control the core knows itself. */
enum class control_kind { NONE, BUTTON, EDIT, STATIC, LISTBOX, DIALOG };

/* A registered window class. */
struct window_class_record {
    std::string name;             /* compared without regard to case */
    ATOM atom;                    /* what RegisterClass returned */
    WNDCLASS fields;              /* as registered; lpszClassName and lpszMenuName point into the strings below */
    std::string menu_name;        /* the class menu's resource name; empty for none */
    bool menu_by_number;          /* the menu name was a MAKEINTRESOURCE number (kept in menu_number) */
    unsigned menu_number;
    control_kind kind;            /* NONE for a program's class */
    bool system;                  /* a class of the platform, kept across resets */
};

/* What a dialog window carries beyond a window. */
struct dialog_record {
    DLGPROC procedure;            /* the program's dialog procedure */
    bool ended;                   /* EndDialog was called */
    int result;                   /* the value EndDialog was given */
    dialog_base_units units;      /* measured once, when the dialog is made */
    int char_width;               /* average character width of the dialog font, pixels */
    HWND owner_disabled;          /* the owner this dialog disabled, to enable again; null if none */
    HWND focus;                   /* the control that had the focus last */
};

struct menu_record;

struct window_record {
    const window_class_record *window_class;   /* never null for a live window */
    window_proc_fn procedure;                  /* the class's procedure */
    HINSTANCE instance;
    std::string text;                          /* title or control text, whole */
    DWORD style;                               /* WS_VISIBLE and WS_DISABLED are kept here */
    RECT rect;                                 /* outer rectangle: screen coordinates, or the parent's client coordinates for a child */
    HWND parent;                               /* a child's parent; null for a top-level window */
    HWND owner;                                /* a top-level window's owner; null for none */
    std::vector<HWND> children;                /* in creation order, which is tab order */
    int id;                                    /* a child's identifier */
    HMENU menu;                                /* a top-level window's menu; null for none */
    bool invalid;                              /* the client area awaits WM_PAINT */
    bool erase;                                /* the background awaits erasing */
    bool accepts_drops;                        /* DragAcceptFiles turned on */
    bool alive;                                /* false once destroyed */
    bool destroying;                           /* DestroyWindow is under way */
    UINT check;                                /* buttons: BST_UNCHECKED or BST_CHECKED */
    std::unique_ptr<dialog_record> dialog;     /* dialogs only */
};

namespace user_core {

/* The record of a live window, or null for a null, dead or unknown handle. */
window_record *live(HWND window);
/* Every live window, in creation order. */
const std::vector<HWND> &live_windows();
/* The class of that name (case-insensitive); null when none. */
const window_class_record *find_class(LPCSTR name);
/* Registers the platform's own classes once. */
void ensure_system_classes();
/* The procedures of the platform's classes. */
LRESULT control_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT dialog_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* The name of the dialog class. */
inline constexpr const char *dialog_class_name = "#32770";

/* The frame of a window: offsets of its client area from its outer rectangle. */
RECT frame_of(const window_record &record);
/* The screen position of a window's client area origin. */
POINT client_origin(HWND window);

/* Tells the driver. */
void notify(HWND window, window_change change);

/* Window text as DefWindowProc keeps it. */
void store_text(HWND window, LPCSTR text);
/* Copies at most size-1 bytes and a terminator; returns the count copied (0 when size < 1). */
int copy_text(const std::string &text, LPSTR buffer, int size);

/* Marks a window invalid and tells the driver. */
void invalidate(HWND window, BOOL erase);

/* Message queue: removes every message for the window. */
void drop_messages_for(HWND window);
/* Takes the next queued message (posted, then a pending quit, then a paint) for
 * the window and message range (null and 0, 0: any); returns false when there is
 * none. Quit is left pending when take_quit is false. */
bool take_message(MSG *msg, bool take_quit, HWND filter = nullptr, UINT first = 0, UINT last = 0);
/* True when WM_QUIT is pending. */
bool quit_pending();

/* A modal loop: dispatches messages (dialog keys go to dialog_keys' dialog) until
 * finished() is true; when there are none, the driver has the user's turn; when the
 * driver has none to give, gave_up() runs (it must make finished() true). */
template <typename Finished, typename GaveUp> void run_modal_loop(HWND modal_window, Finished finished, GaveUp gave_up);
/* One turn of a modal loop; returns false when nothing was there and the driver had nothing either. */
bool modal_step(HWND modal_window);
/* Offers a message to the dialog keyboard interface; returns true when it took it. */
bool dialog_message(HWND dialog, const MSG &msg);

/* The cursor shown, the number of icons loaded and not destroyed, a cursor's name. */
HCURSOR shown_cursor();
int live_icon_count();
const char *cursor_name(HCURSOR cursor);

/* Menus as the driver shows them: the resource a menu was loaded from; null for none. */
const menu_template *menu_items(HMENU menu);
/* The index of a menu bar's pop-up whose mnemonic (the letter after a single "&")
 * is the character, without regard to case; -1 when none is. */
int menu_popup_of_mnemonic(HMENU menu, int character);

/* Controls, acted on by a person through a driver. click_control presses a button
 * (auto buttons change their state first) or puts the focus in an edit; returns
 * false when the control takes no input. type_into replaces an edit's text as
 * typing would, keeping only what the box can show; returns false when it cannot. */
bool click_control(HWND control);
bool type_into(HWND edit, LPCSTR text);
/* How many characters an edit box takes: -1 for no limit. */
int edit_capacity(HWND edit);
int count_characters(const std::string &text);
bool is_push_button(const window_record &record);
bool is_default_push_button(const window_record &record);
bool is_tab_stop(const window_record &record);

/* Dialog units to pixels with the base units of a dialog: the one place they convert. */
RECT dialog_units_to_pixels(const dialog_base_units &units, int x, int y, int width, int height);

/* Number of modal loops running (dialogs and message boxes). */
int modal_depth();
void enter_modal();
void leave_modal();

/* Destroys everything and empties every table (headless_reset). */
void reset();
/* Resets of other topics, called by reset(). */
void reset_messages();
void reset_cursors();
void reset_clipboard();
void reset_menus();
void reset_drops();

/* Drops: a drop handle for a window that accepts drops (null otherwise), and the
 * number of drop handles not yet finished. */
HDROP make_drop(HWND window, const std::vector<std::string> &paths);
int live_drop_count();
/* True while a job holds the clipboard open. */
bool clipboard_is_open();

/* Cuts text to at most max_bytes bytes without splitting a character. */
std::string cut_to_characters(const std::string &text, size_t max_bytes);

} // namespace user_core

template <typename Finished, typename GaveUp> void user_core::run_modal_loop(HWND modal_window, Finished finished, GaveUp gave_up)
{
    enter_modal();
    while (!finished()) {
        if (!modal_step(modal_window))
            gave_up();
    }
    leave_modal();
}

#endif
