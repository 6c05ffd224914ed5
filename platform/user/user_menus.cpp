/* user_menus.cpp: menus loaded from resources, held as data for the driver to show. */
#include <memory>
#include <vector>

#include "platform/user/user_core.h"

struct menu_record {
    const menu_template *items;   /* the resource the menu was loaded from */
};

namespace {

std::vector<std::unique_ptr<menu_record>> &menus()
{
    static std::vector<std::unique_ptr<menu_record>> list;
    return list;
}

HMENU load_menu(HINSTANCE instance, LPCSTR name)
{
    const menu_template *found = find_menu_template(instance, name);
    if (!found)
        return nullptr;
    menus().push_back(std::make_unique<menu_record>(menu_record{found}));
    return menus().back().get();
}

} // namespace

namespace user_core {

const menu_template *menu_items(HMENU menu)
{
    for (const auto &m : menus())
        if (m.get() == menu)
            return m->items;
    return nullptr;
}

void reset_menus()
{
    menus().clear();
}

} // namespace user_core

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) { return load_menu(instance, name); }
HMENU GetMenu(HWND window)
{
    window_record *record = user_core::live(window);
    return record && !record->parent ? record->menu : nullptr;
}
