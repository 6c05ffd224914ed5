/* user_windows.cpp: window classes and windows: creation, destruction, text, place, state. */
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/user/user_core.h"

namespace {

// Holds the window classes and window records and carries each window from creation to
// destruction, telling its procedure by messages and the driver through notify. A handle is the
// address of its record, and live() decides whether it may still be used. Destroyed records leave
// the live list but stay allocated until reset(), so a function that holds one across a message
// can still read it. As a procedure may destroy its own window during a message, creating, showing
// and moving look the handle up again before they go on.
struct window_tables {
    std::vector<std::unique_ptr<window_class_record>> classes;
    std::vector<HWND> live;                           /* creation order */
    std::vector<std::unique_ptr<window_record>> all;  /* live and dead, freed by reset */
    ATOM next_atom = 0xC000;
};

window_tables &tables()
{
    static window_tables t;
    return t;
}

bool same_name(const std::string &a, LPCSTR b)
{
    return b && strcasecmp(a.c_str(), b) == 0;
}

// Copies the caller's structure, then points its class name and menu name at strings owned by the
// record, so the caller's text need not outlive the call. A menu given as a number is kept as a
// number, since there is no text to copy.
window_class_record *add_class(const WNDCLASS &fields, control_kind kind, bool system)
{
    auto record = std::make_unique<window_class_record>();
    record->name = fields.lpszClassName;
    record->atom = tables().next_atom++;
    record->fields = fields;
    record->kind = kind;
    record->system = system;
    record->menu_by_number = false;
    record->menu_number = 0;
    if (fields.lpszMenuName && IS_INTRESOURCE(fields.lpszMenuName)) {
        record->menu_by_number = true;
        record->menu_number = static_cast<unsigned>(reinterpret_cast<uintptr_t>(fields.lpszMenuName));
    } else if (fields.lpszMenuName) {
        record->menu_name = fields.lpszMenuName;
    }
    // These pointers lead into the heap record, which stays where it is when the class vector
    // grows or is rebuilt, so they remain valid as long as the class does.
    record->fields.lpszClassName = record->name.c_str();
    record->fields.lpszMenuName = record->menu_by_number ? fields.lpszMenuName
                                  : (record->menu_name.empty() ? nullptr : record->menu_name.c_str());
    tables().classes.push_back(std::move(record));
    return tables().classes.back().get();
}

ATOM register_class(const WNDCLASS *fields)
{
    // A class name must be text here; a number in its place is refused, as are a missing procedure
    // and a missing name.
    if (!fields || !fields->lpfnWndProc || !fields->lpszClassName || IS_INTRESOURCE(fields->lpszClassName))
        return 0;
    user_core::ensure_system_classes();
    // Names compare without regard to case and the system classes are already in, so a program
    // cannot register its own "button".
    if (user_core::find_class(fields->lpszClassName))
        return 0;
    return add_class(*fields, control_kind::NONE, false)->atom;
}

BOOL unregister_class(LPCSTR name, HINSTANCE)
{
    auto &classes = tables().classes;
    // System classes are passed over, so asking to remove "EDIT" returns FALSE just as an unknown
    // name does.
    auto found = std::find_if(classes.begin(), classes.end(),
                              [&](const auto &c) { return !c->system && same_name(c->name, name); });
    if (found == classes.end())
        return FALSE;
    for (HWND w : tables().live)
        if (w->window_class == found->get())
            return FALSE;   // a class in use stays, as Windows keeps it
    classes.erase(found);
    return TRUE;
}

HWND create_window(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width, int height,
                   HWND parent, HMENU menu, HINSTANCE instance, LPVOID create_data)
{
    user_core::ensure_system_classes();
    const window_class_record *window_class = user_core::find_class(class_name);
    if (!window_class)
        return nullptr;
    if (parent && !user_core::live(parent))
        return nullptr;
    bool child = (style & WS_CHILD) != 0;
    if (child && !parent)
        return nullptr;

    auto owned = std::make_unique<window_record>();
    HWND window = owned.get();
    window->window_class = window_class;
    window->procedure = window_class->fields.lpfnWndProc;
    window->instance = instance;
    window->text = title ? title : "";
    window->style = style;
    // One argument has two meanings. With WS_CHILD it is the parent, whose children list leads to
    // this window; without it, it is the owner, and destroy_window finds the window by searching
    // for that owner.
    window->parent = child ? parent : nullptr;
    window->owner = child ? nullptr : parent;
    // A child's menu argument is its identifier.
    window->id = child ? static_cast<int>(reinterpret_cast<intptr_t>(menu)) : 0;
    window->menu = child ? nullptr : menu;
    window->invalid = false;
    window->erase = false;
    window->accepts_drops = false;
    window->alive = true;
    window->destroying = false;
    window->check = BST_UNCHECKED;
    // The class menu is used only for a top-level window created without a menu of its own. It is
    // loaded from the class's instance when that is set, otherwise from the creator's.
    if (!child && !menu && (!window_class->menu_name.empty() || window_class->menu_by_number)) {
        LPCSTR menu_name = window_class->menu_by_number ? MAKEINTRESOURCE(window_class->menu_number)
                                                        : window_class->menu_name.c_str();
        window->menu = LoadMenu(window_class->fields.hInstance ? window_class->fields.hInstance : instance, menu_name);
    }
    // CW_USEDEFAULT lets the system choose; this one puts such windows at a fixed place.
    if (x == CW_USEDEFAULT) {
        x = 16;
        y = 16;
    }
    // A default width sets both sizes, so the height passed with it is ignored, just as a default
    // x also replaces y.
    if (width == CW_USEDEFAULT) {
        width = 320;
        height = 240;
    }
    // Edges are stored, not sizes, and a negative size counts as zero: x 10 with width -5 gives
    // left 10 and right 10.
    window->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};

    // The window is listed before the driver or the procedure hears of it, because live() refuses
    // a handle that is not in the list and WM_CREATE handlers already use theirs.
    tables().all.push_back(std::move(owned));
    tables().live.push_back(window);
    if (window->parent)
        window->parent->children.push_back(window);
    user_core::notify(window, window_change::CREATED);

    // The procedure sees the parent and menu as they were passed, not a menu loaded from the
    // class, but place and size with the defaults filled in.
    CREATESTRUCT create = {};
    create.lpCreateParams = create_data;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = static_cast<LONG>(style);
    create.lpszName = window->text.c_str();
    create.lpszClass = window_class->name.c_str();
    // An answer of -1 refuses the creation. The window is already listed, so it is taken down by
    // the full DestroyWindow path, WM_DESTROY included.
    if (SendMessage(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    if (!user_core::live(window))
        return nullptr;   // the window destroyed itself while being created
    // The record's style is tested, not the argument, so a change made during WM_CREATE counts.
    if (window->style & WS_VISIBLE) {
        user_core::notify(window, window_change::SHOWN);
        // Kind NONE marks a class registered by a program; built-in controls and dialogs are not
        // marked for repaint here.
        if (window_class->kind == control_kind::NONE)
            user_core::invalidate(window, TRUE);
    }
    return window;
}

// Takes a window down in a fixed order: owned windows, hiding, WM_DESTROY, children, focus, the
// lists, and last the driver's notice. The window and its children are still live during
// WM_DESTROY, so the procedure can read their text and state for the last time.
BOOL destroy_window(HWND window)
{
    window_record *record = user_core::live(window);
    if (!record)
        return FALSE;
    // A second call from inside the first, say from the WM_DESTROY handler, reports success and
    // leaves the work to the call already running. Without this the two would call each other
    // without end.
    if (record->destroying)
        return TRUE;
    record->destroying = true;
    // Windows owned by this one go first, as they cannot outlive their owner.
    std::vector<HWND> owned_windows;
    // Collected first and destroyed afterwards, because each DestroyWindow erases from the live
    // list and would upset a loop running over it.
    for (HWND other : tables().live)
        if (other->owner == window)
            owned_windows.push_back(other);
    for (HWND other : owned_windows)
        DestroyWindow(other);
    if (record->style & WS_VISIBLE) {
        record->style &= ~WS_VISIBLE;
        user_core::notify(window, window_change::HIDDEN);
    }
    SendMessage(window, WM_DESTROY, 0, 0);
    // A copy is walked, since each child takes itself out of the record's own list as it goes.
    std::vector<HWND> children = record->children;
    for (HWND child : children)
        DestroyWindow(child);
    if (GetFocus() == window)
        SetFocus(nullptr);
    if (record->parent) {
        auto &siblings = record->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    }
    auto &live_list = tables().live;
    // From here live() refuses the handle. The record itself stays in the list of all windows, so
    // the lines below may still write to it.
    live_list.erase(std::remove(live_list.begin(), live_list.end(), window), live_list.end());
    user_core::drop_messages_for(window);
    record->alive = false;
    user_core::notify(window, window_change::DESTROYED);
    return TRUE;
}

// The result tells whether the window was visible before the call, not whether the call worked; a
// dead handle also gives FALSE.
BOOL show_window(HWND window, int show)
{
    window_record *record = user_core::live(window);
    if (!record)
        return FALSE;
    BOOL was_visible = (record->style & WS_VISIBLE) != 0;
    bool visible = show != SW_HIDE;
    if (show == SW_SHOWMINIMIZED || show == SW_MINIMIZE)
        record->style |= WS_MINIMIZE;
    else if (visible)
        record->style &= ~WS_MINIMIZE;
    // When visibility stays the same there is no message and no notice; only the WS_MINIMIZE bit
    // may have changed.
    if (visible == static_cast<bool>(was_visible))
        return was_visible;
    // Sent before the style bit changes, so the handler still finds the old visibility in the
    // window. It may also destroy the window, hence the check that follows.
    SendMessage(window, WM_SHOWWINDOW, visible, 0);
    if (!user_core::live(window))
        return was_visible;
    if (visible) {
        record->style |= WS_VISIBLE;
        user_core::notify(window, window_change::SHOWN);
        if (record->window_class->kind == control_kind::NONE)
            user_core::invalidate(window, TRUE);
    } else {
        record->style &= ~WS_VISIBLE;
        user_core::notify(window, window_change::HIDDEN);
    }
    return was_visible;
}

BOOL move_window(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    window_record *record = user_core::live(window);
    if (!record)
        return FALSE;
    record->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    user_core::notify(window, window_change::PLACE);
    // Taken after the new rectangle is stored, so WM_SIZE reports the new client area, without the
    // frame.
    RECT client;
    GetClientRect(window, &client);
    SendMessage(window, WM_MOVE, 0, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y))));
    // Width goes in the low 16 bits and height in the high ones: a client area of 320 by 240 is
    // sent as 240 * 65536 + 320 = 15728960.
    SendMessage(window, WM_SIZE, 0, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom))));
    if (repaint && user_core::live(window))
        user_core::invalidate(window, TRUE);
    return TRUE;
}

void get_window_rect(HWND window, RECT *rect)
{
    if (!rect)
        return;
    window_record *record = user_core::live(window);
    if (!record) {
        *rect = {0, 0, 0, 0};
        return;
    }
    *rect = record->rect;
    // A child's rectangle is stored relative to its parent's client area, so the parent's client
    // origin is added to get screen coordinates. A top-level rectangle is already in them.
    if (record->parent) {
        POINT origin = user_core::client_origin(record->parent);
        rect->left += origin.x;
        rect->right += origin.x;
        rect->top += origin.y;
        rect->bottom += origin.y;
    }
}

// Left and top stay 0, so right and bottom are the client width and height. A 320 by 240 window
// with a border of 1 and a caption of 20 gives 318 by 218. A frame larger than the window gives 0,
// and a dead window an empty rectangle.
void get_client_rect(HWND window, RECT *rect)
{
    if (!rect)
        return;
    *rect = {0, 0, 0, 0};
    window_record *record = user_core::live(window);
    if (!record)
        return;
    RECT frame = user_core::frame_of(*record);
    rect->right = std::max(0, record->rect.right - record->rect.left - frame.left - frame.right);
    rect->bottom = std::max(0, record->rect.bottom - record->rect.top - frame.top - frame.bottom);
}

BOOL enable_window(HWND window, BOOL enable)
{
    window_record *record = user_core::live(window);
    if (!record)
        return FALSE;
    // The result tells whether the window was disabled before, not whether the call worked.
    BOOL was_disabled = (record->style & WS_DISABLED) != 0;
    // Nothing to do when the wanted state is the present one, so neither the driver nor the
    // procedure hears of it.
    if (static_cast<bool>(enable) == !was_disabled)
        return was_disabled;
    if (enable)
        record->style &= ~WS_DISABLED;
    else
        record->style |= WS_DISABLED;
    user_core::notify(window, enable ? window_change::ENABLED : window_change::DISABLED);
    SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled;
}

} // namespace

namespace user_core {

// Only compares the pointer with the list and does not follow it, so a handle whose record has
// been freed can still be asked about.
window_record *live(HWND window)
{
    if (!window)
        return nullptr;
    const auto &list = tables().live;
    if (std::find(list.begin(), list.end(), window) == list.end())
        return nullptr;
    return window;
}

// Returns the list itself, not a copy. A caller that creates or destroys windows while walking it
// must collect the handles first, as reset() does.
const std::vector<HWND> &live_windows()
{
    return tables().live;
}

// Finds classes by text only; a number in place of a name gives null. The result is valid until
// the class is unregistered or reset() drops it.
const window_class_record *find_class(LPCSTR name)
{
    if (!name || IS_INTRESOURCE(name))
        return nullptr;
    for (const auto &c : tables().classes)
        if (same_name(c->name, name))
            return c.get();
    return nullptr;
}

void ensure_system_classes()
{
    // The system classes stand at the front, so the first entry alone tells whether they have been
    // added.
    if (!tables().classes.empty() && tables().classes.front()->system)
        return;
    struct system_class {
        const char *name;
        control_kind kind;
        window_proc_fn procedure;
    };
    static const system_class system_classes[] = {
        /* name, kind, procedure */
        {"BUTTON", control_kind::BUTTON, control_procedure},
        {"EDIT", control_kind::EDIT, control_procedure},
        {"STATIC", control_kind::STATIC, control_procedure},
        {"LISTBOX", control_kind::LISTBOX, control_procedure},
        {dialog_class_name, control_kind::DIALOG, dialog_procedure},
    };
    // Program classes are set aside and put back behind the built-in ones, which keeps the test
    // above true. Only the pointers move, so class records keep their addresses.
    std::vector<std::unique_ptr<window_class_record>> program_classes;
    program_classes.swap(tables().classes);
    for (const auto &c : system_classes) {
        WNDCLASS fields = {};
        fields.lpfnWndProc = c.procedure;
        fields.lpszClassName = c.name;
        add_class(fields, c.kind, true);
    }
    for (auto &c : program_classes)
        tables().classes.push_back(std::move(c));
}

// Returns how far the client area lies inside each edge of the window, not a rectangle in
// coordinates.
RECT frame_of(const window_record &record)
{
    frame_metrics metrics = platform_current_driver().frame();
    RECT frame = {0, 0, 0, 0};
    bool framed = (record.style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) != 0 ||
                  (record.dialog && (record.style & DS_MODALFRAME));
    if (framed)
        frame = {metrics.border, metrics.border, metrics.border, metrics.border};
    // WS_CAPTION is made up of WS_BORDER and WS_DLGFRAME, so both bits must be set; testing for
    // either would give a caption to a window with just a border.
    if ((record.style & WS_CAPTION) == WS_CAPTION)
        frame.top += metrics.caption;
    if (!record.parent && record.menu)
        frame.top += metrics.menu_bar;
    return frame;
}

// Adds up corner and frame at each level up to the top-level window. With a border of 1 and a
// caption of 20, a parent at 16,16 has its client area at 17,37; a frameless child at 10,10 inside
// it then starts at 27,47.
POINT client_origin(HWND window)
{
    window_record *record = live(window);
    if (!record)
        return {0, 0};
    RECT frame = frame_of(*record);
    POINT origin = {record->rect.left + frame.left, record->rect.top + frame.top};
    if (record->parent) {
        POINT parent_origin = client_origin(record->parent);
        origin.x += parent_origin.x;
        origin.y += parent_origin.y;
    }
    return origin;
}

void notify(HWND window, window_change change)
{
    platform_current_driver().window_changed(window, change);
}

// Changes the record and tells the driver without sending a message, unlike SetWindowText, which
// goes through the window procedure. Null text is stored as empty.
void store_text(HWND window, LPCSTR text)
{
    window_record *record = live(window);
    if (!record)
        return;
    record->text = text ? text : "";
    notify(window, window_change::TEXT);
}

int copy_text(const std::string &text, LPSTR buffer, int size)
{
    if (!buffer || size < 1)
        return 0;
    // The size includes the terminator: "Printer" into a buffer of 5 stores "Prin" and returns 4.
    int count = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(size - 1)));
    std::memcpy(buffer, text.data(), static_cast<size_t>(count));
    buffer[count] = '\0';
    return count;
}

void reset()
{
    std::vector<HWND> top_level;
    // Children are left out because their parent takes them along. An owned window may be gone
    // before its turn comes; DestroyWindow then finds it not live and does nothing.
    for (HWND w : tables().live)
        if (!w->parent)
            top_level.push_back(w);
    for (HWND w : top_level)
        DestroyWindow(w);
    tables().live.clear();
    // Records are freed only now, after the WM_DESTROY handlers have run and nothing above needs
    // them.
    tables().all.clear();
    auto &classes = tables().classes;
    // Program classes go after the windows, whose records point at them. System classes stay for
    // the next run.
    classes.erase(std::remove_if(classes.begin(), classes.end(), [](const auto &c) { return !c->system; }), classes.end());
    reset_messages();
    reset_cursors();
    reset_clipboard();
    reset_menus();
    reset_drops();
}

} // namespace user_core

ATOM RegisterClass(const WNDCLASS *window_class) { return register_class(window_class); }
BOOL UnregisterClass(LPCSTR class_name, HINSTANCE instance) { return unregister_class(class_name, instance); }
HWND CreateWindow(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID create_data)
{
    return create_window(class_name, title, style, x, y, width, height, parent, menu, instance, create_data);
}
BOOL DestroyWindow(HWND window) { return destroy_window(window); }
BOOL IsWindow(HWND window) { return user_core::live(window) != nullptr; }
BOOL ShowWindow(HWND window, int show) { return show_window(window, show); }
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    return move_window(window, x, y, width, height, repaint);
}
void GetWindowRect(HWND window, RECT *rect) { get_window_rect(window, rect); }
void GetClientRect(HWND window, RECT *rect) { get_client_rect(window, rect); }
BOOL EnableWindow(HWND window, BOOL enable) { return enable_window(window, enable); }
BOOL IsWindowEnabled(HWND window)
{
    window_record *record = user_core::live(window);
    // A dead or null handle counts as not enabled.
    return record && !(record->style & WS_DISABLED);
}
HWND GetParent(HWND window)
{
    // For a top-level window the parent Windows reports is its owner.
    window_record *record = user_core::live(window);
    return record ? (record->parent ? record->parent : record->owner) : nullptr;
}
void SetWindowText(HWND window, LPCSTR text) { SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }
int GetWindowText(HWND window, LPSTR buffer, int size)
{
    if (!buffer || size < 1)
        return 0;
    // Emptied first, so the caller gets a terminated string even if the procedure writes nothing
    // for WM_GETTEXT.
    buffer[0] = '\0';
    return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}
int GetWindowTextLength(HWND window) { return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0)); }
