/* user_cursors.cpp: system cursors, the cursor shown, and icons loaded from resources. */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/user_core.h"

struct cursor_record {
    std::string name;                 /* "arrow", "ibeam", "wait", "application" or the resource name */
    const icon_template *icon;        /* a loaded icon's pixels; null for system cursors */
    bool system;                      /* shared by everyone and never destroyed */
};

namespace {

struct cursor_state {
    HCURSOR shown = nullptr;
    std::vector<std::unique_ptr<cursor_record>> loaded_icons;   /* live icons from LoadIcon */
};

cursor_state &cursors()
{
    static cursor_state state;
    return state;
}

cursor_record system_arrow = {"arrow", nullptr, true};
cursor_record system_ibeam = {"ibeam", nullptr, true};
cursor_record system_wait = {"wait", nullptr, true};
cursor_record system_application = {"application", nullptr, true};

HCURSOR system_cursor(LPCSTR name)
{
    if (name == IDC_ARROW)
        return &system_arrow;
    if (name == IDC_IBEAM)
        return &system_ibeam;
    if (name == IDC_WAIT)
        return &system_wait;
    return nullptr;
}

HCURSOR load_cursor(HINSTANCE instance, LPCSTR name)
{
    // The program has no cursor resources of its own; only the system's are known.
    if (instance || !IS_INTRESOURCE(name))
        return nullptr;
    return system_cursor(name);
}

HCURSOR set_cursor(HCURSOR cursor)
{
    HCURSOR before = cursors().shown;
    cursors().shown = cursor;
    platform_current_driver().cursor_changed(cursor, cursor ? cursor->name.c_str() : "");
    return before;
}

HICON load_icon(HINSTANCE instance, LPCSTR name)
{
    if (!instance)
        return name == IDI_APPLICATION ? &system_application : nullptr;
    const icon_template *icon = find_icon_template(instance, name);
    if (!icon)
        return nullptr;
    auto record = std::make_unique<cursor_record>(cursor_record{icon->name, icon, false});
    cursors().loaded_icons.push_back(std::move(record));
    return cursors().loaded_icons.back().get();
}

BOOL destroy_icon(HICON icon)
{
    auto &loaded = cursors().loaded_icons;
    auto found = std::find_if(loaded.begin(), loaded.end(), [&](const auto &r) { return r.get() == icon; });
    if (found == loaded.end())
        return FALSE;   // a system icon, or one destroyed already
    if (cursors().shown == icon)
        cursors().shown = nullptr;
    loaded.erase(found);
    return TRUE;
}

} // namespace

namespace user_core {

void reset_cursors()
{
    cursors().shown = nullptr;
    cursors().loaded_icons.clear();
}

HCURSOR shown_cursor()
{
    return cursors().shown;
}

int live_icon_count()
{
    return static_cast<int>(cursors().loaded_icons.size());
}

const char *cursor_name(HCURSOR cursor)
{
    return cursor ? cursor->name.c_str() : "";
}

} // namespace user_core

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) { return load_cursor(instance, name); }
HCURSOR SetCursor(HCURSOR cursor) { return set_cursor(cursor); }
HICON LoadIcon(HINSTANCE instance, LPCSTR name) { return load_icon(instance, name); }
BOOL DestroyIcon(HICON icon) { return destroy_icon(icon); }
