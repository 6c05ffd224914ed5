/* desktop_main.cpp: the Linux entry of the desktop program quiltsheet.
 *
 * Opens the display, installs the GTK driver, makes the program's instance from
 * its resources and runs the program's entry point with the command line (each
 * argument one name, so a name may hold blanks) and SW_SHOWNORMAL.
 */
#include "platform/drivers/gtk/gtk_driver.h"
#include "resources/resources.h"
#include "shell/main_window.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (!gui_driver_start(&argc, &argv)) {
        std::fprintf(stderr, "quiltsheet: cannot open the display (is DISPLAY set?)\n");
        return 1;
    }
    HINSTANCE instance = platform_create_instance(&program_resources);
    if (!instance)
        return 1;
    std::string command_text;
    for (int i = 1; i < argc; ++i)
        command_text += (i > 1 ? " " : "") + std::string(argv[i]);
    return quiltsheet_main(instance, nullptr, command_text.data(), SW_SHOWNORMAL, argc - 1, argv + 1);
}
