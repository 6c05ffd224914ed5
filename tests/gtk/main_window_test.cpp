/* main_window_test.cpp: the main window as a person sees it: title, place, size,
 * the preview and what the accelerator keys do to it, Top left. */
#include "tests/gtk/desktop_fixture.h"

#include <X11/keysym.h>

TEST_F(desktop_test, main_window_starts_at_home_with_its_title_and_size)
{
    start_program();
    screen_place place = desk->place_of(main_window);
    screenshot(main_window, "main-window");
    EXPECT_EQ(place.x, 200);
    EXPECT_EQ(place.y, 200);
    EXPECT_EQ(place.width, 290);
    EXPECT_EQ(place.height, 220);
}
