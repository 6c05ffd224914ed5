/* user_menus.cpp: menus loaded from resources, held as data for the driver to show. */
#include <cctype>
#include <memory>
#include <vector>

#include "platform/user/user_core.h"

// Turns menu resources into handles and finds the pop-up a typed letter opens. A handle is the
// address of a record in one shared list, and menu_items searches that list, so an unknown handle
// yields null instead of being dereferenced. Records stay until reset_menus, which ends all
// handles at once.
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
    // Held by pointer, so handles stay valid when the list grows.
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

int menu_popup_of_mnemonic(HMENU menu, int character)
{
    const menu_template *bar = menu_items(menu);
    if (!bar || character <= 0 || character >= 0x80)
        return -1;
    int wanted = std::tolower(character);
    for (int i = 0; i < bar->item_count; ++i) {
        const char *text = bar->items[i].text ? bar->items[i].text : "";
        // Stops before a trailing '&', which marks nothing. In "A && &B" the pair is skipped and
        // 'b' matches.
        for (const char *at = text; at[0] && at[1]; ++at) {
            if (at[0] == '&' && at[1] == '&') {
                ++at;   // "&&" is an ampersand shown, no mnemonic
            } else if (at[0] == '&') {
                if (std::tolower(static_cast<unsigned char>(at[1])) == wanted)
                    return i;
                break;
            }
        }
    }
    return -1;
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
    // A child's menu field carries its control id, as build_dialog passes it, so it is not
    // returned.
    return record && !record->parent ? record->menu : nullptr;
}
