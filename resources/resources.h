/* resources.h: the program's resources, as the platform finds them.
 *
 * The menu QUILTSHEET, the accelerator table QUILTSHEET, the icon QSHEET and the
 * dialog templates ABOUT_DIALOG, PREPRINT_DIALOG and DETAILS_DIALOG are constant
 * tables in this folder, one file each; program_resources gathers them, and the
 * instance the program is started with carries it
 * (platform_create_instance(&program_resources)).
 */
#ifndef QS_RESOURCES_RESOURCES_H
#define QS_RESOURCES_RESOURCES_H

#include "platform/api/resource.h"
#include "resources/resource_ids.h"

/* Every resource of the program. */
extern const resource_table program_resources;

/* Each resource by itself, for the table above and for tests. */
extern const menu_template quiltsheet_menu;
extern const accelerator_table_template quiltsheet_accelerators;
extern const icon_template qsheet_icon;
extern const dialog_template about_dialog_template;
extern const dialog_template preprint_dialog_template;
extern const dialog_template details_dialog_template;

#endif
