/* keyboard_test.cpp: the desktop program used with the keyboard alone: typing
 * over the selected text of every edit box stores what was typed, and F10, Alt
 * and Alt with a menu's underlined letter open the menus, whose items are then
 * chosen by keys; once Escape has closed the menu, keys reach the program again. */
#include "tests/gtk/desktop_fixture.h"

#include <X11/keysym.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

const std::string confirm_title = "Confirm print settings [No files selected]";
const std::string advanced_title = "Advanced print settings";

/* The fields of the saved preferences record, split at its slashes. */
std::vector<std::string> saved_fields(const std::string &path)
{
    std::ifstream file(path);
    std::stringstream whole;
    whole << file.rdbuf();
    std::vector<std::string> fields;
    std::string field;
    for (char c : whole.str()) {
        if (c == '/') {
            fields.push_back(field);
            field.clear();
        } else {
            field.push_back(c);
        }
    }
    return fields;
}

/* One edit box: how it is reached, what is typed over its text, where the saved record keeps the value. */
struct typing_row {
    const char *dialog;   /* the caption of the dialog holding the box */
    int box;              /* the edit box's id */
    int tabs;             /* Tab presses from the control focused before, in tab order */
    const char *typed;
    int field;            /* index of the value in the saved record */
    const char *stored;   /* what the record holds afterwards */
};

void press(x_desktop *desk, unsigned long key, int times, const std::vector<unsigned long> &held = {})
{
    for (int i = 0; i < times; ++i)
        desk->key(key, held);
}

} // namespace

TEST_F(desktop_test, text_typed_over_each_edit_boxs_selection_is_what_is_stored)
{
    // Reached by Tab, which selects a box's text, then Ctrl+A, which selects it all again.
    // dialog, box, Tab presses, typed, field of the saved record, stored
    const typing_row rows[] = {
        {"Confirm print settings [No files selected]", 108, 3, "Draft XY", 1, "Draft XY"},   // from OK
        {"Advanced print settings", 100, 1, "50", 7, "50"},                                  // from OK
        {"Advanced print settings", 101, 1, "1320", 8, "132"},   // the box takes no more than it shows
        {"Advanced print settings", 113, 3, "12", 6, "12"},   // past Cancel and Truncate long lines
        {"Advanced print settings", 105, 1, "15", 2, "15"},
        {"Advanced print settings", 106, 1, "23", 3, "23"},
        {"Advanced print settings", 107, 2, "34", 4, "34"},   // past the right margin, which only shows the left
        {"Advanced print settings", 108, 1, "21", 5, "21"},
    };
    start_program();
    desk->key(XK_p, {XK_Control_L, XK_Alt_L});
    Window confirm = desk->wait_for_window(confirm_title);
    ASSERT_NE(confirm, 0u);
    ASSERT_TRUE(wait_until_drawn(confirm));
    desk->focus(confirm);
    Window advanced = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.dialog) + ", box " + std::to_string(row.box));
        if (row.dialog == advanced_title && !advanced) {
            // From the caption box back to Advanced..., which Enter presses; the Confirm dialog's rows come first.
            desk->key(XK_Tab, {XK_Shift_L});
            desk->key(XK_Return);
            advanced = desk->wait_for_window(advanced_title);
            ASSERT_NE(advanced, 0u);
            ASSERT_TRUE(wait_until_drawn(advanced));
            desk->focus(advanced);
        }
        press(desk, XK_Tab, row.tabs);
        desk->key(XK_a, {XK_Control_L});
        desk->type(row.typed);
    }
    // Enter in a box presses OK, which keeps the values; back in the Confirm dialog Advanced...
    // has the focus again, and OK is two Shift+Tabs from it. Ctrl+S then saves the options.
    desk->key(XK_Return);
    ASSERT_TRUE(desk->wait_for_window_gone(advanced_title));
    desk->focus(confirm);
    press(desk, XK_Tab, 2, {XK_Shift_L});
    desk->key(XK_Return);
    ASSERT_TRUE(desk->wait_for_window_gone(confirm_title));
    desk->focus(main_window);
    desk->key(XK_s, {XK_Control_L});
    Window saved = desk->wait_for_window("Quiltsheet");
    ASSERT_NE(saved, 0u) << "no message after saving";
    desk->focus(saved);
    desk->key(XK_Return);
    ASSERT_TRUE(desk->wait_for_window_gone("Quiltsheet"));
    std::vector<std::string> fields = saved_fields(home->file("config") + "/quiltsheet/qsheet.prf");
    ASSERT_GE(fields.size(), 17u);
    for (const auto &row : rows)
        EXPECT_EQ(fields[static_cast<size_t>(row.field)], row.stored)
            << row.dialog << ", box " << row.box << ": typed \"" << row.typed << "\"";
}

namespace {

/* A way into the menus and an item chosen there by keys; the window the item brings up tells which it was. */
struct menu_row {
    const char *name;
    std::vector<unsigned long> opening;     /* keys pressed one after another (a modifier held: see held) */
    unsigned long held;                     /* a modifier held around the first opening key; 0 for none */
    std::vector<unsigned long> choosing;    /* keys pressed in the open menu */
    const char *brought_up;                 /* the title of the window the chosen item shows */
};

/* The menu open now: a pop-up window of its own over the main window; 0 when none is. */
Window open_menu(x_desktop *desk)
{
    Window menu = 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(desk->display(), DefaultRootWindow(desk->display()), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        // A window manager keeps tiny windows of its own off the screen: a menu is shown on it.
        if (XGetWindowAttributes(desk->display(), children[i], &a) && a.map_state == IsViewable && a.override_redirect &&
            a.width > 10 && a.height > 10 && a.x >= 0 && a.y >= 0)
            menu = children[i];
    }
    if (children)
        XFree(children);
    return menu;
}

void PrintTo(const menu_row &row, std::ostream *out)
{
    *out << row.name;
}

class menu_keys_test : public desktop_test, public ::testing::WithParamInterface<menu_row> {};

} // namespace

TEST_P(menu_keys_test, open_the_menu_and_choose_an_item)
{
    const menu_row &row = GetParam();
    start_program();
    for (size_t i = 0; i < row.opening.size(); ++i) {
        if (i == 0 && row.held)
            desk->key(row.opening[i], {row.held});
        else
            desk->key(row.opening[i]);
    }
    Window menu = 0;
    ASSERT_TRUE(desk->wait_until([&] { return (menu = open_menu(desk)) != 0; })) << "no menu opened";
    screenshot(menu, std::string("menu-") + row.name);
    for (unsigned long key : row.choosing)
        desk->key(key);
    Window shown = desk->wait_for_window(row.brought_up);
    EXPECT_NE(shown, 0u) << "the item chosen did not bring up \"" << row.brought_up << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    keys, menu_keys_test,
    ::testing::Values(
        // name, opening keys, modifier held, keys in the menu, window brought up
        menu_row{"F10_then_Enter_prints_from_disk", {XK_F10}, 0, {XK_Return}, "Open"},
        menu_row{"Alt_F_then_D_prints_from_disk", {XK_f}, XK_Alt_L, {XK_d}, "Open"},
        menu_row{"Alt_O_then_T_selects_the_typeface", {XK_o}, XK_Alt_L, {XK_t}, "Font"},
        menu_row{"Alt_O_then_P_opens_the_print_settings", {XK_o}, XK_Alt_L, {XK_p}, confirm_title.c_str()},
        menu_row{"Alt_H_then_A_shows_about", {XK_h}, XK_Alt_L, {XK_a}, "About Quiltsheet16"},
        menu_row{"Alt_alone_then_Left_and_A_shows_about", {XK_Alt_L}, 0, {XK_Left, XK_a}, "About Quiltsheet16"},
        menu_row{"F10_Right_D_restores_the_defaults", {XK_F10}, 0, {XK_Right, XK_d}, "Quiltsheet"}),
    [](const ::testing::TestParamInfo<menu_row> &row) { return std::string(row.param.name); });

TEST_F(desktop_test, keys_reach_the_main_window_again_once_escape_has_closed_the_menu)
{
    start_program();
    screen_image before;
    ASSERT_TRUE(desk->wait_until([&] {
        before = preview();
        return std::count(before.pixels.begin(), before.pixels.end(), 0u) > 0;
    })) << "the layout was never drawn";
    desk->key(XK_f, {XK_Alt_L});
    ASSERT_TRUE(desk->wait_until([&] { return open_menu(desk) != 0; })) << "no menu opened";
    // The first Escape closes the pop-up, the second leaves the menu bar.
    desk->key(XK_Escape);
    desk->key(XK_Escape);
    ASSERT_TRUE(desk->wait_until([&] { return open_menu(desk) == 0; })) << "the menu stayed open";
    desk->key(XK_1, {XK_Control_L});
    EXPECT_TRUE(desk->wait_until([&] { return preview().pixels != before.pixels; })) << "Ctrl+1 did not reach the program";
}
