/* busy_test.cpp: what the main window shows while a job measures its files: the
 * status text in its title, shown although the program's loop is not running.
 * The file measured is a named pipe, which the program refuses to read, so the
 * job stops in the middle of measuring with its message box up. */
#include "tests/gtk/desktop_fixture.h"

#include <X11/keysym.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

TEST_F(desktop_test, title_shows_measuring_until_the_files_are_measured)
{
    std::string fifo = work + "/slow.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    start_program();

    // Print from disk: the Open dialog, the pipe's path typed into its location box.
    ASSERT_TRUE(choose_in_open_dialog(XK_p, fifo));

    EXPECT_TRUE(desk->wait_until([&] { return desk->title_of(main_window) == "Calculating slow.txt..."; }))
        << "the title reads \"" << desk->title_of(main_window) << "\"";
    // The job's message about the file it cannot read is up while the title tells what it measures.
    Window message = desk->wait_for_window("Quiltsheet");
    ASSERT_NE(message, 0u);
    screenshot(message, "measuring-message");
    desk->focus(message);
    desk->key(XK_Return);
    EXPECT_TRUE(desk->wait_until([&] { return desk->title_of(main_window) != "Calculating slow.txt..."; }))
        << "the title still reads \"" << desk->title_of(main_window) << "\"";
}
