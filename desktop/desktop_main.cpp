/* desktop_main.cpp: the Linux entry of the desktop program quiltsheet.
 *
 * Opens the display, installs the GTK driver, makes the program's instance from
 * its resources and runs the program's entry point with the command line (each
 * argument one name, so a name may hold blanks) and SW_SHOWNORMAL. "--help" and
 * "--version" alone are answered before the display is opened, so they work
 * from a terminal without one; a file of either name is printed as ./--help.
 */
#include "platform/drivers/gtk/gtk_driver.h"
#include "resources/program_version.h"
#include "resources/resources.h"
#include "shell/main_window.h"

#include <cstdio>
#include <cstring>
#include <string>

static const char usage_text[] =
    "Usage: quiltsheet [FILE]...\n"
    "The desktop program of Quiltsheet: prints plain text 1, 2, 4 or 8 virtual pages\n"
    "to a sheet. The named files are printed as one job when it starts; the window\n"
    "then stays open for files dropped on it, Ctrl+P (Open), Ctrl+V (clipboard).\n"
    "Options are set in its dialogs and kept in the preferences file; qsheet(1)\n"
    "prints from a terminal with the same options. See quiltsheet(1).\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

/* Answers --help or --version given alone; returns 1 when it did. */
static int answer_information_option(int argc, char **argv)
{
    if (argc != 2)
        return 0;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage_text, stdout);
        return 1;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("quiltsheet %s\n", PROGRAM_VERSION);
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (answer_information_option(argc, argv))
        return 0;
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
