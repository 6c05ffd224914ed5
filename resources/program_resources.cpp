/* program_resources.cpp: the table of every resource of the program. */
#include "resources/resources.h"

namespace {

// Groups the resource templates by kind into arrays of pointers, which one table hands out with
// their lengths.
const dialog_template *const dialogs[] = {&about_dialog_template, &preprint_dialog_template, &details_dialog_template};
const menu_template *const menus[] = {&quiltsheet_menu};
const accelerator_table_template *const accelerator_tables[] = {&quiltsheet_accelerators};
const icon_template *const icons[] = {&qsheet_icon};

} // namespace

// The counts are written by hand, so a new entry above needs its number raised here.
const resource_table program_resources = {
    dialogs, 3,
    menus, 1,
    accelerator_tables, 1,
    icons, 1,
};
