/* cursor_test.cpp: the pointer over the main window while a job measures its
 * files: the desktop's wait cursor while it measures, the arrow before and after.
 * The cursor is read from the X server, as a person would see it. */
#include "tests/gtk/desktop_fixture.h"

#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

/* The wait cursor and the arrow as the desktop's cursor theme draws them. */
bool wait_cursor_shown(x_desktop *desk)
{
    return desk->cursor_is("wait") || desk->cursor_is("watch");
}

bool arrow_shown(x_desktop *desk)
{
    return desk->cursor_is("default") || desk->cursor_is("left_ptr");
}

} // namespace

TEST_F(desktop_test, wait_cursor_shows_while_a_job_measures_and_the_arrow_after)
{
    // A file the program cannot read (a named pipe) stops the job in the middle
    // of measuring, with its message up, so the wait cursor can be looked at.
    std::string fifo = work + "/slow.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    start_program();
    screen_place place = desk->place_of(main_window);
    // The bottom left corner of the client area: no dialog centred on the window covers it.
    const int corner_x = 6, corner_y = place.height - 6;
    desk->point_at(main_window, corner_x, corner_y);
    EXPECT_TRUE(desk->wait_until([&] { return arrow_shown(desk); }))
        << "no arrow before the job";

    ASSERT_TRUE(choose_in_open_dialog(XK_p, fifo));
    Window message = desk->wait_for_window("Quiltsheet");
    ASSERT_NE(message, 0u);
    desk->point_at(main_window, corner_x, corner_y);
    EXPECT_TRUE(desk->wait_until([&] { return wait_cursor_shown(desk); }))
        << "no wait cursor while measuring";

    desk->focus(message);
    desk->key(XK_Return);
    ASSERT_TRUE(desk->wait_until([&] { return desk->title_of(main_window) == main_title; }));
    desk->point_at(main_window, corner_x, corner_y);
    EXPECT_TRUE(desk->wait_until([&] { return arrow_shown(desk); }))
        << "no arrow after the job";
}

TEST_F(desktop_test, wait_cursor_shows_while_a_big_file_is_measured)
{
    // A gigabyte of blanks (a sparse file: no disk is used) takes seconds to measure.
    std::string big = work + "/big.txt";
    int fd = open(big.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 1LL << 30), 0);
    close(fd);
    start_program();
    screen_place place = desk->place_of(main_window);
    const int corner_x = 6, corner_y = place.height - 6;

    ASSERT_TRUE(choose_in_open_dialog(XK_p, big));
    ASSERT_TRUE(desk->wait_until([&] { return desk->title_of(main_window) == "Calculating big.txt..."; }));
    desk->point_at(main_window, corner_x, corner_y);
    // The title is set just before the cursor: the cursor may come a moment later.
    EXPECT_TRUE(desk->wait_until([&] { return wait_cursor_shown(desk); })) << "no wait cursor while measuring";
    EXPECT_EQ(desk->title_of(main_window), "Calculating big.txt...") << "the measuring ended before the cursor was read";

    // Measuring ends in the Confirm dialog, with the arrow back over the main window.
    Window confirm = desk->wait_for_window("Confirm print settings");
    ASSERT_NE(confirm, 0u);
    desk->point_at(main_window, corner_x, corner_y);
    EXPECT_TRUE(desk->wait_until([&] { return arrow_shown(desk); }))
        << "no arrow after measuring";
}
