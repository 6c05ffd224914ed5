/* The program's dialog templates against their golden tables. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drivers/headless/headless.h"
#include "resources/resources.h"

namespace {

/* The kind of a control in words, from its class and style. */
std::string kind_of(const dialog_item_template &item)
{
    // The words are built up in a fixed order, first the control's type, then its extras, with ",
    // tab" last. The golden tables compare the whole string, so changing a word or the order of
    // two suffixes here fails the rows that use them.
    std::string cls = item.class_name;
    DWORD s = item.style;
    std::string kind;
    if (cls == "BUTTON") {
        // The low four bits hold one button type as a number, not as separate flags, so they are
        // masked out and compared whole. A style of 0x50010003 gives 3, BS_AUTOCHECKBOX, and its
        // 0x00010000 bit, WS_TABSTOP, adds ", tab" at the end.
        switch (s & 0x0F) {
        case BS_PUSHBUTTON: kind = "push button"; break;
        case BS_DEFPUSHBUTTON: kind = "default push button"; break;
        case BS_AUTOCHECKBOX: kind = "auto check box"; break;
        case BS_AUTORADIOBUTTON: kind = "auto radio button"; break;
        case BS_GROUPBOX: kind = "group box"; break;
        // No golden row uses these words, so a button of a type not listed above fails the
        // comparison instead of passing for another kind.
        default: kind = "other button"; break;
        }
    } else if (cls == "STATIC") {
        switch (s & 0x0F) {
        case SS_LEFT: kind = "static text"; break;
        case SS_RIGHT: kind = "static text, right-aligned"; break;
        case SS_BLACKFRAME: kind = "static black frame"; break;
        default: kind = "other static"; break;
        }
        if (s & SS_SUNKEN)
            kind += ", sunken";
    } else if (cls == "EDIT") {
        kind = "edit box";
        if (s & WS_BORDER)
            kind += " with border";
        // The golden edit boxes lack ", scrolling", so giving one ES_AUTOHSCROLL fails its row.
        // The last test relies on the same thing: a box that doesn't scroll takes only what fits
        // its width.
        if (s & ES_AUTOHSCROLL)
            kind += ", scrolling";
        // WS_GROUP is put into words for edit boxes alone; on a button or a static it leaves the
        // kind unchanged.
        if (s & WS_GROUP)
            kind += ", group";
    } else {
        // A class without a branch stands for itself, so a failure message shows its name.
        kind = cls;
    }
    if (s & WS_TABSTOP)
        kind += ", tab";
    return kind;
}

// One expected control. Places and sizes are in dialog units, relative to the dialog, not in
// pixels.
struct golden_item {
    // Not a key: -1 marks many labels and group boxes, and ABOUT_DIALOG uses 100 three times. Rows
    // are therefore matched by position.
    int id;
    const char *kind;
    const char *text;
    int x, y, width, height;
};

// One expected dialog, with a pointer to the template it describes. The name is checked and also
// labels the failures.
struct golden_dialog {
    const dialog_template *t;
    const char *name;
    DWORD style;
    int x, y, width, height;
    const char *caption;
    std::vector<golden_item> items;
};

// Must spell the suffixes in the order kind_of appends them: border, then group, then tab.
const char *edit = "edit box with border, group, tab";

// Each dialog's rows stand in the order of its template's items, because the test pairs them by
// index. A control added in the middle of a template needs its row at the same place, or every
// later row is compared with the wrong control.
const std::vector<golden_dialog> golden = {
    {&about_dialog_template, "ABOUT_DIALOG", 0x80C80084, 10, 27, 225, 119, "About Quiltsheet16",
     {
         /* id, kind, text, x, y, width, height */
         {101, "static text", "Prints plain text 1, 2, 4 or 8 pages to a sheet of paper", 9, 70, 157, 26},
         {2000, "default push button, tab", "OK", 104, 103, 24, 12},
         {112, "static text", "v", 7, 18, 208, 21},
         {111, "static text", "w", 7, 42, 199, 24},
         {100, "static text", "Quiltsheet16 v. 1.0", 82, 5, 66, 9},
         {100, "static black frame", "", 7, 68, 212, 30},
         {100, "static black frame", "", 78, 3, 71, 12},
     }},
    {&preprint_dialog_template, "PREPRINT_DIALOG", 0x80C80080, 29, 17, 251, 172, "Confirm print settings",
     {
         /* id, kind, text, x, y, width, height */
         {101, "auto radio button", "1", 118, 4, 18, 12},
         {102, "auto radio button", "2", 135, 4, 20, 12},
         {103, "auto radio button", "4", 154, 5, 17, 11},
         {106, "push button, tab", "Select font...", 165, 23, 51, 10},
         {109, "auto check box, tab", "Borders", 14, 28, 40, 12},
         {110, "auto check box, tab", "Line numbering", 54, 28, 63, 12},
         {-1, "static text", "Virtual pages per physical page", 11, 6, 105, 9},
         {2000, "default push button, tab", "OK", 98, 155, 24, 11},
         {2099, "push button, tab", "Cancel", 128, 155, 32, 11},
         {111, "push button, tab", "Advanced...", 164, 68, 51, 13},
         {107, "static text", "", 218, 20, 34, 17},
         {-1, "group box", "Appearance", 11, 21, 147, 22},
         {-1, "static text", "Caption comments", 13, 80, 35, 17},
         {108, edit, "", 49, 83, 196, 10},
         {137, "auto check box, tab", "Econo mode", 167, 43, 54, 10},
         {251, "static text", "", 16, 105, 224, 39},
         {-1, "group box", "Files selected", 9, 96, 236, 53},
         {105, "auto check box, tab", "Force landscape", 167, 34, 68, 10},
         {-1, "group box", "Virtual pages / Physical pages", 10, 45, 106, 26},
         {167, "static text", "", 17, 57, 41, 10},
         {166, "static text", "", 74, 56, 36, 10},
         {181, "static text, right-aligned", "", 170, 152, 75, 9},
         {171, "static text", "", 9, 153, 77, 9},
         {104, "auto radio button", "8", 172, 4, 18, 12},
         {417, "push button, tab", "Edit next file", 164, 53, 45, 12},
         {704, "push button, tab", "Long (133 lines)", 191, 5, 58, 11},
         {161, "auto check box, tab", "Captions", 117, 29, 39, 10},
         {187, "auto check box, tab", "Print without this dialog", 118, 47, 45, 32},
     }},
    {&details_dialog_template, "DETAILS_DIALOG", 0x80C80080, 40, 19, 262, 179, "Advanced print settings",
     {
         /* id, kind, text, x, y, width, height */
         {2000, "default push button, tab", "OK", 83, 158, 23, 12},
         {100, edit, "", 96, 16, 16, 12},
         {101, edit, "", 96, 32, 16, 12},
         {-1, "static text", "Lines per virtual page", 12, 20, 80, 8},
         {-1, "static text", "Columns per virtual page", 12, 32, 82, 12},
         {2099, "push button, tab", "Cancel", 142, 158, 32, 12},
         {-1, "group box", "Lines and columns", 9, 8, 175, 42},
         {2101, "auto check box, tab", "Truncate long lines", 164, 71, 84, 12},
         {-1, "static text", "Virtual pages", 13, 65, 24, 19},
         {-1, "static text", "Physical pages", 84, 64, 32, 18},
         {-1, "group box", "Pages", 10, 55, 143, 30},
         {113, edit, "", 64, 141, 16, 12},
         {-1, "static text", "Tabstop every", 12, 142, 48, 12},
         {-1, "static text", "columns", 84, 142, 34, 12},
         {-1, "static text", "Longest line:", 137, 140, 47, 8},
         {-1, "static text", "Top margin", 13, 96, 37, 8},
         {105, edit, "", 51, 95, 22, 11},
         {-1, "static text", "Left margin", 81, 96, 38, 9},
         {-1, "static text", "Right margin", 142, 96, 44, 9},
         {106, edit, "", 120, 95, 19, 13},
         {114, edit, "", 187, 96, 20, 12},
         {-1, "group box", "Margins and padding (mm)", 10, 85, 206, 52},
         {-1, "static text", "Horizontal padding", 81, 116, 38, 17},
         {-1, "static text", "Vertical padding", 15, 115, 31, 18},
         {107, edit, "", 51, 116, 22, 12},
         {108, edit, "", 120, 116, 19, 12},
         {130, "push button, tab", "Recalculate values", 186, 13, 70, 11},
         {102, "static text, sunken", "", 39, 64, 29, 12},
         {140, "auto check box, tab", "Wrap across, not down", 164, 59, 84, 12},
         {401, "push button, tab", "Lines--", 116, 17, 31, 10},
         {402, "push button, tab", "Lines++", 116, 33, 30, 10},
         {-1, "static text", "[Preserve aspect ratio]", 149, 18, 32, 28},
         {103, "static text, sunken", "", 120, 64, 28, 13},
         {129, "static text, sunken", "", 185, 140, 22, 11},
         {-1, "static text", "characters", 209, 140, 34, 8},
     }},
};

TEST(program_templates, match_their_golden_tables)
{
    for (const auto &g : golden) {
        const dialog_template &t = *g.t;
        EXPECT_STREQ(t.name, g.name);
        EXPECT_EQ(t.style, g.style) << g.name;
        // The comparison above would still pass if template and table both gained DS_SETFONT, so
        // the bit is also tested by itself. It is 0x40, which is clear in both 0x80C80084 and
        // 0x80C80080.
        EXPECT_EQ(t.style & DS_SETFONT, 0u) << g.name << " uses the system font";
        EXPECT_EQ(t.x, g.x) << g.name;
        EXPECT_EQ(t.y, g.y) << g.name;
        EXPECT_EQ(t.width, g.width) << g.name;
        EXPECT_EQ(t.height, g.height) << g.name;
        EXPECT_STREQ(t.caption, g.caption) << g.name;
        // Has to stop the test on a mismatch: the loop below runs to the template's count and
        // would index past the end of a shorter golden list.
        ASSERT_EQ(t.item_count, static_cast<int>(g.items.size())) << g.name;
        for (int i = 0; i < t.item_count; ++i) {
            const dialog_item_template &item = t.items[i];
            const golden_item &want = g.items[static_cast<size_t>(i)];
            // The index counts from 0, so "ABOUT_DIALOG item 1" is the OK button, the second row.
            std::string where = std::string(g.name) + " item " + std::to_string(i);
            EXPECT_EQ(item.id, want.id) << where;
            EXPECT_EQ(kind_of(item), want.kind) << where;
            // Both sides are C strings, so their contents must be compared, not their addresses. A
            // control without text has to hold "", since EXPECT_STREQ tells a null pointer from an
            // empty string.
            EXPECT_STREQ(item.text, want.text) << where;
            EXPECT_EQ(item.x, want.x) << where;
            EXPECT_EQ(item.y, want.y) << where;
            EXPECT_EQ(item.width, want.width) << where;
            EXPECT_EQ(item.height, want.height) << where;
        }
    }
}

TEST(program_templates, the_skip_confirm_box_overlaps_no_other_control)
{
    const dialog_template &t = preprint_dialog_template;
    // Found by id rather than by index, so the test goes on working when items are reordered.
    const dialog_item_template *box = nullptr;
    for (int i = 0; i < t.item_count; ++i)
        if (t.items[i].id == PREPRINT_SKIP_CONFIRM)
            box = &t.items[i];
    // Stops here if the id is gone, since everything below dereferences the pointer.
    ASSERT_NE(box, nullptr);
    EXPECT_LE(box->x + box->width, t.width);
    EXPECT_LE(box->y + box->height, t.height);
    for (int i = 0; i < t.item_count; ++i) {
        const dialog_item_template &other = t.items[i];
        // Compared by address because ids may repeat; the box would otherwise be reported as
        // overlapping itself.
        if (&other == box)
            continue;
        // Two rectangles are apart when one ends before the other begins, on either axis. Touching
        // edges count as apart. A box at x 118 and 45 wide ends at 163, so it clears a button that
        // starts at 164, whatever their heights.
        bool apart = box->x + box->width <= other.x || other.x + other.width <= box->x ||
                     box->y + box->height <= other.y || other.y + other.height <= box->y;
        EXPECT_TRUE(apart) << "overlaps item " << i << " \"" << other.text << "\"";
    }
}

TEST(program_templates, the_instance_finds_every_resource_by_name)
{
    HINSTANCE instance = platform_create_instance(&program_resources);
    // Untyped pointers let dialogs, menu, keys and icon share one table. What is compared is
    // identity: a lookup must return the very object in the resources, not a copy of it.
    struct row {
        const char *name;
        const void *expected;
        const void *found;
    };
    // The lookups run while the table is being filled. The lower-case "preprint_dialog" shows that
    // case is ignored, the menu and the accelerators share the name "Quiltsheet" without clashing,
    // and an unknown name gives null.
    const row rows[] = {
        /* name asked, resource expected, resource found */
        {"ABOUT_DIALOG", &about_dialog_template, find_dialog_template(instance, "ABOUT_DIALOG")},
        {"preprint_dialog", &preprint_dialog_template, find_dialog_template(instance, "preprint_dialog")},
        {"DETAILS_DIALOG", &details_dialog_template, find_dialog_template(instance, "DETAILS_DIALOG")},
        {"Quiltsheet menu", &quiltsheet_menu, find_menu_template(instance, "Quiltsheet")},
        {"Quiltsheet keys", &quiltsheet_accelerators, find_accelerator_table(instance, "Quiltsheet")},
        {"qsheet icon", &qsheet_icon, find_icon_template(instance, "qsheet")},
        {"no such dialog", nullptr, find_dialog_template(instance, "NONE")},
    };
    for (const auto &r : rows)
        EXPECT_EQ(r.found, r.expected) << r.name;
    EXPECT_EQ(qsheet_icon.width * qsheet_icon.height, 32 * 32);
}

// FALSE leaves every message to the default dialog handling. Nothing here closes the dialog, so
// whoever opens it with this procedure must arrange for EndDialog.
BOOL answer_nothing(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

TEST(program_templates, build_into_dialogs_whose_edit_boxes_hold_what_they_show)
{
    // These tests don't use the user_test fixture, so this one clears the headless display itself,
    // before and after.
    headless_reset();
    HINSTANCE instance = platform_create_instance(&program_resources);
    struct row {
        const char *name;
        int controls;
        int edit_id;
        // The division drops the remainder: 196 / 4 = 49 for the caption comments, 16 / 4 = 4 for
        // the lines, and 22 / 4 = 5 for the top margin.
        int capacity;   /* characters: width in dialog units / 4 with the headless font */
    };
    const row rows[] = {
        /* template, controls made, an edit box, characters it takes */
        {"PREPRINT_DIALOG", 28, PREPRINT_CAPTION_COMMENTS, 49},
        {"DETAILS_DIALOG", 35, DETAILS_LINES, 4},
        {"DETAILS_DIALOG", 35, DETAILS_TOP_MARGIN, 5},
    };
    for (const auto &r : rows) {
        // Fresh for each row, so if the callback never ran, the count would stay 0 and the row
        // would fail.
        size_t made = 0;
        std::string kept;
        // Must be set before DialogBox, which returns only when the dialog has ended. The callback
        // runs while the dialog is open and ends it with 0, the result expected below.
        headless_on_dialog([&](HWND d) {
            made = headless_dialog_items(d).size();
            // The text is longer than the widest box's 49 characters, so the length kept shows the
            // box's limit and not the end of the typing.
            headless_type(d, r.edit_id, "12345678901234567890123456789012345678901234567890123456789");
            // Read before EndDialog, while the edit box still exists.
            kept = headless_item_text(d, r.edit_id);
            EndDialog(d, 0);
        });
        EXPECT_EQ(DialogBox(instance, r.name, nullptr, answer_nothing), 0) << r.name;
        EXPECT_EQ(made, static_cast<size_t>(r.controls)) << r.name;
        EXPECT_EQ(kept.size(), static_cast<size_t>(r.capacity)) << r.name << " " << r.edit_id;
    }
    headless_reset();
}

} // namespace
