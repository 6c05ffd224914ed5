/* accelerators.cpp: the accelerator table QUILTSHEET, seventeen entries tried in order.
 *
 * Character entries match the character a key combination types (Ctrl+B types
 * 0x02); virtual-key entries match the key with exactly the modifiers given, so
 * Ctrl+P and Ctrl+Alt+P are different entries, and the digit keys are those of
 * the main row (the keypad's have other virtual keys).
 */
#include <iterator>

#include "resources/resources.h"

namespace {

/* flags, key, command */
const accelerator_entry entries[] = {
    {FVIRTKEY, VK_F1, CMD_HELP},
    {0, 0x02, CMD_TOGGLE_BORDERS},
    {0, 0x0C, CMD_TOGGLE_LANDSCAPE},
    {0, 0x0E, CMD_TOGGLE_LINE_NUMBERING},
    {0, 0x13, CMD_SAVE_OPTIONS},
    {FVIRTKEY | FCONTROL, '1', CMD_VPAGES_1},
    {FVIRTKEY | FCONTROL, '2', CMD_VPAGES_2},
    {FVIRTKEY | FCONTROL, '4', CMD_VPAGES_4},
    {FVIRTKEY | FCONTROL, '8', CMD_VPAGES_8},
    {0, 0x06, CMD_FILE_MANAGER},
    {FVIRTKEY, VK_F7, CMD_EXIT},
    {FVIRTKEY | FCONTROL, 'W', CMD_TOP_LEFT},
    {FVIRTKEY | FCONTROL, 'P', CMD_PRINT_FROM_DISK},
    {FVIRTKEY | FCONTROL | FALT, 'P', CMD_PRINT_SETTINGS},
    {FVIRTKEY | FCONTROL, 'O', CMD_PRINT_FROM_DISK},
    {FVIRTKEY, VK_F9, CMD_SELECT_TYPEFACE},
    {FVIRTKEY | FCONTROL, 'V', CMD_PRINT_FROM_CLIPBOARD},
};

} // namespace

const accelerator_table_template quiltsheet_accelerators = {"QUILTSHEET", entries, static_cast<int>(std::size(entries))};
