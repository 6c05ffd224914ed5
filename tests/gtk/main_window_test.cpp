/* main_window_test.cpp: the main window as a person sees it: title, place, size,
 * the preview and what the accelerator keys do to it, Top left. */
#include "tests/gtk/desktop_fixture.h"

#include <X11/keysym.h>

#include <algorithm>

TEST_F(desktop_test, main_window_starts_at_home_with_its_title_and_size)
{
    start_program();
    // The place and size are the window's outer ones, its frame included.
    screen_place place = desk->outer_place_of(main_window);
    screenshot(main_window, "main-window");
    EXPECT_EQ(place.x, 200);
    EXPECT_EQ(place.y, 200);
    EXPECT_EQ(place.width, 290);
    EXPECT_EQ(place.height, 220);
}

namespace {

/* What the preview shows, read from its pixels. */
struct seen_layout {
    bool landscape = false;
    int columns = 0;        /* virtual pages across the sheet */
    int rows = 0;           /* virtual pages down */
    bool solid = false;     /* the outline is solid (borders on) rather than dashed */
    bool numbered = false;  /* sample line numbers are shown */
    bool operator==(const seen_layout &) const = default;
};

bool dark(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) < 96 && ((pixel >> 8) & 0xFF) < 96 && (pixel & 0xFF) < 96;
}

struct sheet_box {
    int left, top, right, bottom;
};

/* Where the sheet of each orientation lies in a client area of this size: a
 * quarter down, half the width across in landscape, 28 hundredths in portrait. */
sheet_box sheet_for(int width, int height, bool landscape)
{
    sheet_box box;
    box.left = (landscape ? 25 : 36) * width / 100;
    box.right = (landscape ? 75 : 64) * width / 100;
    box.top = height / 4;
    box.bottom = box.top + (landscape ? 3 * (box.right - box.left) / 4 : 4 * (box.right - box.left) / 3);
    return box;
}

/* The share of dark pixels along a column of the image between two rows. */
double dark_share_down(const screen_image &image, int x, int from, int to)
{
    int count = 0;
    for (int y = from; y < to; ++y)
        count += dark(image.at(x, y));
    return to > from ? static_cast<double>(count) / (to - from) : 0;
}

/* Separate dark stretches met along a row (or a column) between two points. */
int crossings(const screen_image &image, bool across, int at, int from, int to)
{
    int count = 0;
    bool in_dark = false;
    for (int i = from; i <= to; ++i) {
        bool d = across ? dark(image.at(i, at)) : dark(image.at(at, i));
        if (d && !in_dark)
            ++count;
        in_dark = d;
    }
    return count;
}

seen_layout read_layout(const screen_image &image)
{
    seen_layout seen;
    if (image.width < 50 || image.height < 50)
        return seen;
    sheet_box portrait = sheet_for(image.width, image.height, false);
    sheet_box landscape = sheet_for(image.width, image.height, true);
    double edge_portrait = dark_share_down(image, portrait.left, portrait.top + 1, portrait.bottom - 1);
    double edge_landscape = dark_share_down(image, landscape.left, landscape.top + 1, landscape.bottom - 1);
    seen.landscape = edge_landscape > edge_portrait;
    sheet_box s = seen.landscape ? landscape : portrait;
    int w = s.right - s.left, h = s.bottom - s.top;
    double edge = std::max(edge_portrait, edge_landscape);
    seen.solid = edge > 0.95;
    // Across, below the middle and clear of the sample numbers: one crossing per column edge.
    int across = crossings(image, true, s.top + 3 * h / 4 + 2, s.left - 2, s.right + 2);
    seen.columns = across - 1;
    // Down, near the right edge, clear of the caption bar below the sheet.
    int down = crossings(image, false, s.right - w / 8 - 1, s.top - 2, s.bottom + 2);
    seen.rows = down - 1;
    if (!seen.solid) {
        // A dashed edge meets many stretches; count the dashed line's gaps out by sampling at the dash period.
        seen.columns = 0;
        for (int x = s.left - 2; x <= s.right + 2; ++x)
            if (dark_share_down(image, x, s.top + h / 2 + 2, s.bottom - 2) > 0.3)
                ++seen.columns, x += 2;
        seen.columns -= 1;
        seen.rows = 0;
        for (int y = s.top - 2; y <= s.bottom + 2; ++y) {
            int count = 0;
            for (int x = s.left + w / 2 + 2; x < s.right - 2; ++x)
                count += dark(image.at(x, y));
            if (count > (s.right - s.left - w / 2 - 4) * 3 / 10)
                ++seen.rows, y += 2;
        }
        seen.rows -= 1;
    }
    int numbers = 0;
    for (int y = s.top + h / 12; y < s.top + h / 2; ++y)
        for (int x = s.left + 3; x < s.left + w / 5; ++x)
            numbers += dark(image.at(x, y));
    seen.numbered = numbers > 4;
    return seen;
}

std::string describe(const seen_layout &l)
{
    return std::string(l.landscape ? "landscape " : "portrait ") + std::to_string(l.columns) + "x" +
           std::to_string(l.rows) + (l.solid ? " solid" : " dashed") + (l.numbered ? " numbered" : "");
}

/* One key press and the layout the preview shows after it. */
struct accelerator_row {
    const char *name;
    unsigned long keysym;
    std::vector<unsigned long> modifiers;
    int columns, rows;   /* -1: as before the key */
    int landscape;       /* 1 landscape, 0 portrait, -1 as before, 2 the other way */
    int solid;           /* likewise */
    int numbered;        /* likewise */
};

int expected_flag(int row_value, bool before)
{
    if (row_value == -1)
        return before;
    if (row_value == 2)
        return !before;
    return row_value;
}

} // namespace

TEST_F(desktop_test, main_window_shows_the_layout_when_it_first_appears)
{
    // Nothing is pressed and nothing covers the window: its first paint alone must show the default layout.
    start_program();
    seen_layout wanted;
    wanted.columns = 2;
    wanted.rows = 2;
    wanted.solid = true;
    seen_layout seen;
    bool shown = desk->wait_until([&] { return (seen = read_layout(preview())) == wanted; });
    screenshot(main_window, "main-window-first-paint");
    EXPECT_TRUE(shown) << "wanted " << describe(wanted) << ", the preview shows " << describe(seen);
}

TEST_F(desktop_test, accelerator_keys_change_the_preview_at_once)
{
    start_program();
    screenshot(main_window, "main-window");
    // name, key, modifiers, columns, rows, landscape, solid, numbered
    const accelerator_row rows[] = {
        {"Ctrl+1 one page", XK_1, {XK_Control_L}, 1, 1, 0, -1, -1},
        {"Ctrl+2 two pages, landscape", XK_2, {XK_Control_L}, 2, 1, 1, -1, -1},
        {"Ctrl+8 eight pages, landscape", XK_8, {XK_Control_L}, 4, 2, 1, -1, -1},
        {"Ctrl+4 four pages, portrait", XK_4, {XK_Control_L}, 2, 2, 0, -1, -1},
        {"keypad Ctrl+1 does nothing", XK_KP_1, {XK_Control_L}, 2, 2, 0, -1, -1},
        {"Ctrl+L forces landscape", XK_l, {XK_Control_L}, 2, 2, 2, -1, -1},
        {"Ctrl+L again back", XK_l, {XK_Control_L}, 2, 2, 2, -1, -1},
        {"Ctrl+B borders toggled", XK_b, {XK_Control_L}, 2, 2, 0, 2, -1},
        {"Ctrl+B borders back", XK_b, {XK_Control_L}, 2, 2, 0, 2, -1},
        {"Ctrl+N numbering toggled", XK_n, {XK_Control_L}, 2, 2, 0, -1, 2},
        {"Ctrl+N numbering back", XK_n, {XK_Control_L}, 2, 2, 0, -1, 2},
        {"Ctrl+2 with Ctrl+L landscape", XK_2, {XK_Control_L}, 2, 1, 1, -1, -1},
    };
    // The keys change what the first paint showed: four pages, portrait, with borders.
    seen_layout now;
    ASSERT_TRUE(desk->wait_until([&] {
        now = read_layout(preview());
        return now.columns == 2 && now.rows == 2 && now.solid;
    })) << "the preview shows " << describe(now);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        seen_layout wanted;
        wanted.columns = row.columns;
        wanted.rows = row.rows;
        wanted.landscape = expected_flag(row.landscape, now.landscape);
        wanted.solid = expected_flag(row.solid, now.solid);
        wanted.numbered = expected_flag(row.numbered, now.numbered);
        desk->key(row.keysym, row.modifiers);
        seen_layout seen;
        bool shown = desk->wait_until([&] { return (seen = read_layout(preview())) == wanted; });
        EXPECT_TRUE(shown) << "wanted " << describe(wanted) << ", the preview shows " << describe(seen);
        now = seen;
    }
}

TEST_F(desktop_test, top_left_moves_the_window_between_the_corner_and_home)
{
    start_program();
    // place before the key (-1: anywhere the test dragged it), key, place after
    struct row {
        const char *name;
        int drag_x, drag_y;   /* -1: not dragged */
        int x, y;             /* where the window is after Ctrl+W */
    };
    const row rows[] = {
        {"home to the corner", -1, -1, 0, 0},
        {"the corner back home", -1, -1, 200, 200},
        {"dragged elsewhere goes to the corner", 400, 300, 0, 0},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        if (r.drag_x >= 0) {
            desk->drag_to(main_window, r.drag_x, r.drag_y);
            ASSERT_TRUE(desk->wait_until([&] {
                screen_place p = desk->outer_place_of(main_window);
                return p.x == r.drag_x && p.y == r.drag_y;
            }));
            desk->focus(main_window);
        }
        desk->key(XK_w, {XK_Control_L});
        screen_place place;
        EXPECT_TRUE(desk->wait_until([&] {
            place = desk->outer_place_of(main_window);
            return place.x == r.x && place.y == r.y;
        })) << "the window is at " << place.x << ", " << place.y;
        EXPECT_EQ(place.width, 290);
        EXPECT_EQ(place.height, 220);
        desk->focus(main_window);
    }
}
