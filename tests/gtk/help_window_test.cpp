/* help_window_test.cpp: F1 opens the help window with the help text; leaving
 * the program (Alt+F4) closes it too. */
#include "tests/gtk/desktop_fixture.h"

#include <X11/keysym.h>


namespace {

const std::string help_title = "Quiltsheet Help";

} // namespace

TEST_F(desktop_test, f1_shows_the_help_text_and_leaving_the_program_closes_it)
{
    start_program();
    desk->key(XK_F1);
    Window help = desk->wait_for_window(help_title);
    ASSERT_NE(help, 0u) << "no help window came";
    // Text is drawn: dark glyph pixels on the light page, in many rows.
    bool drawn = desk->wait_until([&] {
        screen_image shot = desk->capture(help);
        int rows_with_text = 0;
        for (int y = 0; y < shot.height; ++y) {
            int dark = 0;
            for (int x = 0; x < shot.width; ++x)
                dark += (shot.at(x, y) & 0xFF) < 100 && ((shot.at(x, y) >> 8) & 0xFF) < 100;
            rows_with_text += dark > 3;
        }
        return rows_with_text > 40;
    });
    EXPECT_TRUE(drawn) << "the help window shows no text";
    screenshot(help, "help-window");

    desk->focus(main_window);
    desk->key(XK_F4, {XK_Alt_L});
    EXPECT_TRUE(desk->wait_until([&] { return !desk->shows(help_title) && !desk->shows(main_title); }))
        << "after Alt+F4 the help window is " << (desk->shows(help_title) ? "still up" : "gone");
    EXPECT_EQ(desk->finish(program, false), 0);
    program = -1;
}
