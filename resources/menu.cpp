/* menu.cpp: the menu QUILTSHEET, the main window's class menu. The letter
 * after each "&" is the one the keyboard chooses the pop-up or item by (Alt
 * and the letter on the menu bar, the letter alone in an open pop-up). */
#include <iterator>

#include "resources/resources.h"

namespace {

/* flags, command, text, pop-up items, count */
const menu_item_template file_items[] = {
    {MF_STRING, CMD_PRINT_FROM_DISK, "Print from &disk\tCtrl+P", nullptr, 0},
    {MF_STRING, CMD_PRINT_FROM_CLIPBOARD, "Print from &clipboard\tCtrl+V", nullptr, 0},
    {MF_SEPARATOR, 0, nullptr, nullptr, 0},
    {MF_STRING, CMD_FILE_MANAGER, "File &Manager\tCtrl+F", nullptr, 0},
    {MF_SEPARATOR, 0, nullptr, nullptr, 0},
    {MF_STRING, CMD_EXIT, "E&xit\tF7", nullptr, 0},
};

const menu_item_template options_items[] = {
    {MF_STRING, CMD_SELECT_TYPEFACE, "Select &typeface\tF9", nullptr, 0},
    {MF_STRING, CMD_PRINT_SETTINGS, "&Print settings\tCtrl+Alt+P", nullptr, 0},
    {MF_SEPARATOR, 0, nullptr, nullptr, 0},
    {MF_STRING, CMD_SAVE_OPTIONS, "&Save current options\tCtrl+S", nullptr, 0},
    {MF_STRING, CMD_RETURN_TO_SAVED, "Return to s&aved options", nullptr, 0},
    {MF_STRING, CMD_RETURN_TO_DEFAULTS, "Return to &default options", nullptr, 0},
    {MF_SEPARATOR, 0, nullptr, nullptr, 0},
    {MF_STRING, CMD_TOP_LEFT, "Top &left\tCtrl+W", nullptr, 0},
};

const menu_item_template help_items[] = {
    {MF_STRING, CMD_HELP, "&Help\tF1", nullptr, 0},
    {MF_SEPARATOR, 0, nullptr, nullptr, 0},
    {MF_STRING, CMD_ABOUT, "&About", nullptr, 0},
};

const menu_item_template menu_bar[] = {
    {MF_POPUP, 0, "&File", file_items, static_cast<int>(std::size(file_items))},
    {MF_POPUP, 0, "&Options", options_items, static_cast<int>(std::size(options_items))},
    {MF_POPUP, 0, "&Help", help_items, static_cast<int>(std::size(help_items))},
};

} // namespace

const menu_template quiltsheet_menu = {"QUILTSHEET", menu_bar, static_cast<int>(std::size(menu_bar))};
