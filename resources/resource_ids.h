/* resource_ids.h: the identifiers of the program's resources.
 *
 * Command identifiers travel in WM_COMMAND's wParam from the menu and the
 * accelerator keys; control identifiers name the controls of the dialog
 * templates. Both the templates in this folder and the code that handles the
 * commands use these names, so a number is written down only here.
 */
#ifndef QS_RESOURCES_RESOURCE_IDS_H
#define QS_RESOURCES_RESOURCE_IDS_H

/* Commands of the main window (menu QUILTSHEET and accelerator table QUILTSHEET). */
#define CMD_PRINT_FROM_DISK 101
#define CMD_PRINT_FROM_CLIPBOARD 102
#define CMD_FILE_BROWSER 103
#define CMD_FILE_MANAGER 104
#define CMD_EXIT 105
#define CMD_SELECT_TYPEFACE 201
#define CMD_PRINT_SETTINGS 202
#define CMD_SAVE_OPTIONS 203
#define CMD_RETURN_TO_SAVED 204
#define CMD_RETURN_TO_DEFAULTS 205
#define CMD_TOP_LEFT 206
#define CMD_HELP 301
#define CMD_ABOUT 304
#define CMD_VPAGES_1 401
#define CMD_VPAGES_2 402
#define CMD_VPAGES_4 403
#define CMD_VPAGES_8 404
#define CMD_TOGGLE_LANDSCAPE 501
#define CMD_TOGGLE_LINE_NUMBERING 502
#define CMD_TOGGLE_BORDERS 503

/* Buttons shared by every dialog of the program. */
#define ID_OK_BUTTON 2000
#define ID_CANCEL_BUTTON 2099
/* Controls that are never addressed by the code (labels, group boxes, frames). */
#define ID_UNUSED_LABEL (-1)

/* ABOUT_DIALOG. */
#define ABOUT_FIXED_LINE 101
#define ABOUT_TAGLINE 112
#define ABOUT_SYSTEM_REPORT 111
#define ABOUT_NAME_LINE 100

/* PREPRINT_DIALOG. */
#define PREPRINT_VPAGES_1 101
#define PREPRINT_VPAGES_2 102
#define PREPRINT_VPAGES_4 103
#define PREPRINT_VPAGES_8 104
#define PREPRINT_FORCE_LANDSCAPE 105
#define PREPRINT_SELECT_FONT 106
#define PREPRINT_TYPEFACE 107
#define PREPRINT_CAPTION_COMMENTS 108
#define PREPRINT_BORDERS 109
#define PREPRINT_LINE_NUMBERING 110
#define PREPRINT_ADVANCED 111
#define PREPRINT_ECONO_MODE 137
#define PREPRINT_CAPTIONS 161
#define PREPRINT_PHYSICAL_PAGES 166
#define PREPRINT_VIRTUAL_PAGES 167
#define PREPRINT_FILE_COUNT 171
#define PREPRINT_TOTAL_LINES 181
#define PREPRINT_SKIP_CONFIRM 187
#define PREPRINT_FILE_LIST 251
#define PREPRINT_EDIT_NEXT_FILE 417
#define PREPRINT_LONG_LINES 704

/* DETAILS_DIALOG. */
#define DETAILS_LINES 100
#define DETAILS_COLUMNS 101
#define DETAILS_VIRTUAL_PAGES 102
#define DETAILS_PHYSICAL_PAGES 103
#define DETAILS_TOP_MARGIN 105
#define DETAILS_LEFT_MARGIN 106
#define DETAILS_VPADDING 107
#define DETAILS_HPADDING 108
#define DETAILS_TABSTOP 113
#define DETAILS_RIGHT_MARGIN 114
#define DETAILS_LONGEST_LINE 129
#define DETAILS_RECALCULATE 130
#define DETAILS_WRAP_ACROSS 140
#define DETAILS_LINES_FEWER 401
#define DETAILS_LINES_MORE 402
#define DETAILS_TRUNCATE 2101

#endif
