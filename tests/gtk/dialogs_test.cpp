/* dialogs_test.cpp: the program's dialogs as GTK shows them: every control
 * inside its dialog with its text whole, Escape leaving the option dialogs open,
 * Enter pressing OK. */
#include "tests/gtk/desktop_fixture.h"

#include <X11/keysym.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

namespace {

const std::string confirm_title = "Confirm print settings [No files selected]";
const std::string advanced_title = "Advanced print settings";

/* Pixels of a length in dialog units, as the dialog manager rounds them. */
int pixels(int dialog_units, int base, int per)
{
    return (dialog_units * base + per / 2) / per;
}

/* Checks what a person would see of a dialog: its template's size in its own base
 * units, every control inside it, and every template text whole, its control's
 * natural size within what the control was given. */
void expect_laid_out_well(const laid_out_dialog &dialog, int template_width, int template_height)
{
    ASSERT_FALSE(dialog.controls.empty()) << dialog.caption;
    EXPECT_GT(dialog.units_x, 0) << dialog.caption;
    EXPECT_EQ(dialog.width, pixels(template_width, dialog.units_x, 4)) << dialog.caption;
    EXPECT_EQ(dialog.height, pixels(template_height, dialog.units_y, 8)) << dialog.caption;
    for (const auto &c : dialog.controls) {
        SCOPED_TRACE(dialog.caption + ": control " + std::to_string(c.id) + " \"" + c.text + "\"");
        if (!c.visible)
            continue;
        EXPECT_GE(c.x, 0);
        EXPECT_GE(c.y, 0);
        EXPECT_LE(c.x + c.width, dialog.width);
        EXPECT_LE(c.y + c.height, dialog.height);
        EXPECT_LE(c.needed_scale, 1.0) << "its text is cut off";
    }
}


} // namespace

const laid_out_control *control_of(const laid_out_dialog &dialog, int id)
{
    for (const auto &c : dialog.controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

/* Two looks at the same place of a window that is still there, showing different pixels. */
bool differs(const screen_image &a, const screen_image &b)
{
    return !a.pixels.empty() && a.width == b.width && a.height == b.height && a.pixels != b.pixels;
}

TEST_F(desktop_test, confirm_dialog_shows_every_control_whole_and_escape_leaves_it_open)
{
    start_program();
    desk->key(XK_p, {XK_Control_L, XK_Alt_L});
    Window dialog = desk->wait_for_window(confirm_title);
    ASSERT_NE(dialog, 0u);
    screenshot(dialog, "confirm-dialog");
    laid_out_dialog confirm;
    ASSERT_TRUE(wait_for_layout(confirm_title, &confirm));
    expect_laid_out_well(confirm, 251, 172);
    const laid_out_control *two = control_of(confirm, 102);
    ASSERT_NE(two, nullptr);

    desk->focus(dialog);
    desk->key(XK_Escape);
    // A click after Escape shows in the dialog only if Escape left it open.
    screen_image before = desk->capture_area(dialog, two->x, two->y, two->width, two->height);
    desk->click(dialog, two->x + two->height / 2, two->y + two->height / 2);
    EXPECT_TRUE(desk->wait_until([&] {
        return differs(before, desk->capture_area(dialog, two->x, two->y, two->width, two->height));
    })) << "the radio button 2 did not take the click";
    EXPECT_NE(desk->wait_for_window(confirm_title), 0u);
    desk->key(XK_Return);
    EXPECT_TRUE(desk->wait_for_window_gone(confirm_title));
}

TEST_F(desktop_test, advanced_dialog_shows_every_control_whole_and_enter_presses_ok)
{
    start_program();
    desk->key(XK_p, {XK_Control_L, XK_Alt_L});
    Window confirm_window = desk->wait_for_window(confirm_title);
    ASSERT_NE(confirm_window, 0u);
    laid_out_dialog confirm;
    ASSERT_TRUE(wait_for_layout(confirm_title, &confirm));
    const laid_out_control *advanced_button = control_of(confirm, 111);
    ASSERT_NE(advanced_button, nullptr);
    desk->click(confirm_window, advanced_button->x + advanced_button->width / 2, advanced_button->y + advanced_button->height / 2);
    Window advanced = desk->wait_for_window(advanced_title);
    ASSERT_NE(advanced, 0u);
    screenshot(advanced, "advanced-dialog");
    laid_out_dialog layout;
    ASSERT_TRUE(wait_for_layout(advanced_title, &layout));
    expect_laid_out_well(layout, 262, 179);
    // Both dialogs are drawn in the same font, so their dialog units are the same size.
    EXPECT_EQ(layout.units_x, confirm.units_x);
    EXPECT_EQ(layout.units_y, confirm.units_y);

    desk->focus(advanced);
    desk->key(XK_Escape);
    EXPECT_NE(desk->wait_for_window(advanced_title), 0u);
    // Enter in the Lines box presses the default button, OK: the dialog closes and the Confirm dialog stays.
    desk->key(XK_Return);
    EXPECT_TRUE(desk->wait_for_window_gone(advanced_title));
    EXPECT_NE(desk->wait_for_window(confirm_title), 0u);
}

TEST_F(desktop_test, about_box_from_the_help_menu_shows_its_texts_whole)
{
    start_program();
    // Alt+H drops the Help menu down; A is About's letter.
    desk->key(XK_h, {XK_Alt_L});
    desk->key(XK_a);
    Window about = desk->wait_for_window("About Quiltsheet16");
    ASSERT_NE(about, 0u);
    screenshot(about, "about-box");
    laid_out_dialog layout;
    ASSERT_TRUE(wait_for_layout("About Quiltsheet16", &layout));
    expect_laid_out_well(layout, 225, 119);
    desk->focus(about);
    desk->key(XK_Escape);
    EXPECT_NE(desk->wait_for_window("About Quiltsheet16"), 0u);
    desk->key(XK_Return);
    EXPECT_TRUE(desk->wait_for_window_gone("About Quiltsheet16"));
}

TEST_F(desktop_test, a_long_typeface_name_keeps_to_its_place_beside_select_font)
{
    // Saved options naming a long face: the Confirm dialog shows it beside "Select font...".
    mkdir((home->file("config") + "/quiltsheet").c_str(), 0700);
    {
        std::ofstream saved(home->file("config") + "/quiltsheet/qsheet.prf");
        saved << "DejaVu Sans Mono Condensed Oblique//2/2/1/1/5/66/80/4/1/0/1/0/0/0/0/";
    }
    launch_program();
    main_window = desk->wait_for_window(main_title);
    ASSERT_NE(main_window, 0u);
    desk->focus(main_window);
    desk->key(XK_p, {XK_Control_L, XK_Alt_L});
    Window dialog = desk->wait_for_window(confirm_title);
    ASSERT_NE(dialog, 0u);
    laid_out_dialog confirm;
    ASSERT_TRUE(wait_for_layout(confirm_title, &confirm));
    screenshot(dialog, "confirm-dialog-long-typeface");
    // The name shows in its template rectangle (at 218, 20, 34 x 17 dialog units), cut at
    // its bottom, never grown down over the Force landscape and Econo mode rows.
    const laid_out_control *face = control_of(confirm, 107);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->y, pixels(20, confirm.units_y, 8));
    EXPECT_LE(face->y + face->height, pixels(20 + 17, confirm.units_y, 8)) << "the typeface runs onto the rows below";
    // Nor is it drawn there: right of Force landscape and Econo mode the dialog stays blank.
    int left = pixels(236, confirm.units_x, 4), top = pixels(38, confirm.units_y, 8);
    screen_image below = desk->capture_area(dialog, left, top, pixels(250, confirm.units_x, 4) - left,
                                            pixels(52, confirm.units_y, 8) - top);
    uint32_t background = desk->capture_area(dialog, 1, 1, 1, 1).at(0, 0);
    ASSERT_FALSE(below.pixels.empty());
    EXPECT_EQ(std::count(below.pixels.begin(), below.pixels.end(), background), static_cast<long>(below.pixels.size()))
        << "the typeface is drawn over the rows below";
    desk->focus(dialog);
    desk->key(XK_Return);
    EXPECT_TRUE(desk->wait_for_window_gone(confirm_title));
}
