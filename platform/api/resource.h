/* resource.h: the program's resources as data, and the instance that carries them.
 *
 * A program describes its dialog templates, menus, accelerator tables and icons
 * in constant tables (no resource compiler: the tables are the resources) and
 * gathers them in one resource_table. The instance handle the program is started
 * with carries that table; DialogBox, LoadMenu, LoadAccelerators and LoadIcon
 * find resources in it by name, compared without regard to case.
 */
#ifndef QS_PLATFORM_RESOURCE_H
#define QS_PLATFORM_RESOURCE_H

#include "platform/api/win16.h"

/* One control of a dialog template. */
struct dialog_item_template {
    const char *class_name;   /* "BUTTON", "EDIT", "STATIC" or "LISTBOX" */
    DWORD style;              /* WS_... with the class's own style bits (BS_, ES_, SS_) */
    int id;                   /* the control identifier (-1 for controls never addressed) */
    const char *text;         /* the initial text; "" for none */
    int x;                    /* left edge, dialog units from the client area's left */
    int y;                    /* top edge, dialog units from the client area's top */
    int width;                /* dialog units */
    int height;               /* dialog units */
};

/* A dialog template. */
struct dialog_template {
    const char *name;                   /* the resource name DialogBox is given */
    DWORD style;                        /* WS_..., DS_... of the dialog window */
    int x;                              /* left edge, dialog units from the owner's client area */
    int y;                              /* top edge, dialog units */
    int width;                          /* dialog units, of the client area */
    int height;                         /* dialog units, of the client area */
    const char *caption;                /* the title bar text */
    const char *font_face;              /* with DS_SETFONT: the face; otherwise ignored */
    int font_points;                    /* with DS_SETFONT: the size in points */
    const dialog_item_template *items;  /* the controls, in tab order */
    int item_count;
};

/* One item of a menu: a command, a separator or a pop-up with its own items. */
struct menu_item_template {
    UINT flags;                              /* MF_STRING, MF_SEPARATOR or MF_POPUP */
    int id;                                  /* the command sent in WM_COMMAND; 0 for separators and pop-ups */
    const char *text;                        /* the item's text, "&" before the mnemonic, "\t" before the key name */
    const menu_item_template *items;         /* MF_POPUP: the pop-up's items */
    int item_count;
};

/* A menu: the items of its menu bar. */
struct menu_template {
    const char *name;
    const menu_item_template *items;
    int item_count;
};

/* One entry of an accelerator table. */
struct accelerator_entry {
    BYTE flags;     /* FVIRTKEY with FSHIFT, FCONTROL, FALT; without FVIRTKEY key is a character code */
    WORD key;       /* a virtual key (FVIRTKEY) or the WM_CHAR code */
    WORD command;   /* the command identifier sent in WM_COMMAND */
};

struct accelerator_table_template {
    const char *name;
    const accelerator_entry *entries;   /* tried in order; the first match wins */
    int entry_count;
};

/* An icon as pixels. */
struct icon_template {
    const char *name;
    int width;              /* pixels */
    int height;             /* pixels */
    const DWORD *pixels;    /* width * height values 0xAARRGGBB, row by row from the top */
};

/* Every resource of a program: lists of pointers, so the table can be made of
 * resources defined in other files without depending on their order of initialisation. */
struct resource_table {
    const dialog_template *const *dialogs;
    int dialog_count;
    const menu_template *const *menus;
    int menu_count;
    const accelerator_table_template *const *accelerator_tables;
    int accelerator_table_count;
    const icon_template *const *icons;
    int icon_count;
};

/* Makes the instance handle of a program with these resources (not copied: they
 * must outlive the instance); returns null when resources is null. */
HINSTANCE platform_create_instance(const resource_table *resources);
/* The resources an instance carries; null for a null instance. */
const resource_table *platform_instance_resources(HINSTANCE instance);

/* Look-ups by name (case-insensitive); each returns null when there is none. */
const dialog_template *find_dialog_template(HINSTANCE instance, LPCSTR name);
const menu_template *find_menu_template(HINSTANCE instance, LPCSTR name);
const accelerator_table_template *find_accelerator_table(HINSTANCE instance, LPCSTR name);
const icon_template *find_icon_template(HINSTANCE instance, LPCSTR name);

#endif
