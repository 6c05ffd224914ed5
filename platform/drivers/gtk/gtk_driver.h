/* gtk_driver.h: the GTK 3 driver, which shows the core's windows on an X11 desktop.
 *
 * The desktop program installs it once at start-up. Windows become GtkWindows,
 * controls become widgets at their template places, key presses, clicks and
 * typing reach the core as its messages, and the core's loops wait on the GLib
 * main loop. Message boxes and the common dialogs are GTK's own dialogs.
 */
#ifndef QS_PLATFORM_GTK_DRIVER_H
#define QS_PLATFORM_GTK_DRIVER_H

/* Opens the display (gtk_init_check with the program's arguments, which loses
 * GTK's own options) and installs the driver and its Print dialogs; returns
 * false, with nothing installed, when no display can be opened. */
bool gui_driver_start(int *argc, char ***argv);

#endif
