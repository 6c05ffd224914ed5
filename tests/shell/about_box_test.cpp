/* Tests of the About box: the system report for each processor, coprocessor,
 * version and memory figure, and the dialog as a person uses it (texts shown,
 * focus on OK, Escape and Close absorbed, OK closing, the report rebuilt at
 * every opening). */
#include "shell/about_box.h"

#include "resources/resource_ids.h"
#include "shell/shell_state.h"
#include "tests/shell/program_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the system report twice over: directly, by giving build_system_report flags, a version
// and a byte count and reading the text it leaves in about_system_text, and through the dialog
// that show_about_box opens. The dialog tests queue their steps with headless_on_dialog before
// that call, because it returns only when the dialog has ended. Both kinds of test share the one
// global buffer, so a dialog test writes "stale" into it to prove that an opening builds the text
// anew.
struct report_case {
    const char *label;
    // The expected texts fix the precedence of the processor bits: with the 486, 386 and 286 bits
    // all set the report names the 486, and with none set it starts at the blanks before the
    // coprocessor part.
    DWORD win_flags;
    // The low byte is the major version and the next byte the minor one, printed in decimal:
    // 0x0A03 gives 3.10 and 0x5F03 gives 3.95.
    DWORD version;
    // Shown in whole kilobytes, rounded down: 2047 bytes read as 1 K and 1023 as 0 K.
    DWORD free_bytes;
    const char *expected;
    // GoogleTest finds this by argument-dependent lookup and prints the label for a failing row
    // instead of the bytes of the structure.
    friend void PrintTo(const report_case &row, std::ostream *out) { *out << row.label; }
};

/* label | GetWinFlags | GetVersion | GetFreeSpace bytes | report */
const report_case report_cases[] = {
    {"486 with coprocessor, 3.10", WF_CPU486 | WF_80x87 | WF_PMODE | WF_ENHANCED, 0x0A03, 4096u * 1024u,
     "486 or Pentium processor  ** Maths coprocessor found\nYou're running Windows version 3.10  \nFree memory: 4096 K"},
    {"386 without coprocessor, 3.95", WF_CPU386 | WF_PMODE, 0x5F03, 640u * 1024u,
     "386 processor  ** No maths coprocessor installed\nYou're running Windows version 3.95  \nFree memory: 640 K"},
    {"286 with coprocessor", WF_CPU286 | WF_80x87, 0x0003, 1024u,
     "Wow! An antique! 286 processor  ** Maths coprocessor found\nYou're running Windows version 3.0  \nFree memory: 1 K"},
    {"486 bit wins over 386 bit", WF_CPU486 | WF_CPU386 | WF_CPU286, 0x0A03, 2048u,
     "486 or Pentium processor  ** No maths coprocessor installed\nYou're running Windows version 3.10  \nFree memory: 2 K"},
    {"no processor bit starts with the blanks", WF_PMODE | WF_80x87, 0x0A03, 0u,
     "  ** Maths coprocessor found\nYou're running Windows version 3.10  \nFree memory: 0 K"},
    {"just under two kilobytes is 1 K", WF_CPU486, 0x0A03, 2047u,
     "486 or Pentium processor  ** No maths coprocessor installed\nYou're running Windows version 3.10  \nFree memory: 1 K"},
    {"just under one kilobyte is 0 K", WF_CPU486, 0x0A03, 1023u,
     "486 or Pentium processor  ** No maths coprocessor installed\nYou're running Windows version 3.10  \nFree memory: 0 K"},
    {"high word of the version is not looked at", WF_CPU386 | WF_80x87, 0x12340A03u, 10240u,
     "386 processor  ** Maths coprocessor found\nYou're running Windows version 3.10  \nFree memory: 10 K"},
    {"the longest report, 129 characters, is kept whole", WF_CPU286, 0xFFFF, 0xFFFFFFFFu,
     "Wow! An antique! 286 processor  ** No maths coprocessor installed\nYou're running Windows version 255.255  \n"
     "Free memory: 4194303 K"},
};

class SystemReport : public ::testing::TestWithParam<report_case> {};

TEST_P(SystemReport, ReadsAsExpected)
{
    const report_case &row = GetParam();
    build_system_report(row.win_flags, row.version, row.free_bytes);
    EXPECT_STREQ(about_system_text, row.expected);
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, and these labels
// hold spaces and commas, so they go through test_name.
INSTANTIATE_TEST_SUITE_P(Flags, SystemReport, ::testing::ValuesIn(report_cases),
                         [](const auto &case_info) { return test_name(case_info.param.label); });

TEST(SystemReportSize, LongestReportFitsItsBuffer)
{
    // The longest choice for each part: the 286 wording, the missing coprocessor, two three-digit
    // version bytes, and 4294967295 / 1024 = 4194303 K.
    build_system_report(WF_CPU286, 0xFFFF, 0xFFFFFFFFu);
    EXPECT_EQ(strlen(about_system_text), 129u);
    // The 129 characters and the terminating zero fill the buffer exactly, so a longer wording in
    // the report needs a larger buffer too.
    EXPECT_EQ(sizeof about_system_text, 130u);
}

class AboutDialog : public program_fixture {};

/* The lines of a report, without its last (the free memory, which changes from moment to moment). */
std::string without_memory_line(const std::string &report)
{
    // The newline is cut off as well. A text without one comes back whole, since rfind then gives
    // npos, so "stale" stays "stale" and cannot match the expected lines.
    return report.substr(0, report.rfind('\n'));
}

TEST_F(AboutDialog, ShowsTextsTakesFocusAndClosesOnlyWithOk)
{
    app_instance = instance;
    // The memory figure can be 0 because its line is dropped before the comparison.
    build_system_report(GetWinFlags(), GetVersion(), 0);
    // Kept as a separate string, as the next line overwrites the buffer.
    const std::string expected_lines = without_memory_line(about_system_text);
    lstrcpy(about_system_text, "stale");

    HWND seen = nullptr;
    // The steps may capture locals by reference, because they run inside show_about_box while this
    // function's frame is still alive.
    headless_on_dialog([&](HWND dialog) {
        seen = dialog;
        EXPECT_EQ(headless_text(dialog), "About Quiltsheet16");
        EXPECT_EQ(headless_item_text(dialog, ABOUT_TAGLINE), ABOUT_TAGLINE_WORDS);
        std::string report = headless_item_text(dialog, ABOUT_SYSTEM_REPORT);
        EXPECT_EQ(without_memory_line(report), expected_lines);
        EXPECT_NE(report.find("You're running Windows version 3.10  \n"), std::string::npos);
        // "Free memory: " is 13 characters long, and the comparison starts just after the last
        // newline.
        EXPECT_EQ(report.compare(report.rfind('\n') + 1, 13, "Free memory: "), 0);
        EXPECT_EQ(report.back(), 'K');
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, ID_OK_BUTTON));
        headless_key(dialog, VK_ESCAPE, 0);
    });
    headless_on_dialog([&](HWND dialog) {
        EXPECT_EQ(dialog, seen) << "Escape closed the box";
        headless_close(dialog);
    });
    headless_on_dialog([&](HWND dialog) {
        EXPECT_EQ(dialog, seen) << "Close closed the box";
        EXPECT_TRUE(headless_click(dialog, ID_OK_BUTTON));
    });
    show_about_box(nullptr);

    // None left means that all three steps ran; a step that never ran would skip its expectations
    // without failing.
    EXPECT_EQ(headless_dialog_steps_left(), 0);
    EXPECT_TRUE(events_of(headless_event::DIALOG_UNANSWERED).empty());
    std::vector<headless_event> ends = events_of(headless_event::DIALOG_END);
    // A single end event shows that neither Escape nor Close ended the dialog before OK did. The
    // size is asserted first because ends[0] is read next.
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].result, 0);
}

TEST_F(AboutDialog, EnterPressesOk)
{
    app_instance = instance;
    headless_on_dialog([](HWND dialog) { headless_key(dialog, VK_RETURN, 0); });
    show_about_box(nullptr);
    EXPECT_TRUE(events_of(headless_event::DIALOG_UNANSWERED).empty());
    ASSERT_EQ(events_of(headless_event::DIALOG_END).size(), 1u);
}

TEST_F(AboutDialog, ReportIsBuiltAgainAtEachOpening)
{
    app_instance = instance;
    std::string shown;
    headless_on_dialog([](HWND dialog) { headless_click(dialog, ID_OK_BUTTON); });
    show_about_box(nullptr);
    lstrcpy(about_system_text, "stale");
    headless_on_dialog([&](HWND dialog) {
        // Read while the dialog is open, since its controls are gone once show_about_box returns.
        shown = headless_item_text(dialog, ABOUT_SYSTEM_REPORT);
        headless_click(dialog, ID_OK_BUTTON);
    });
    show_about_box(nullptr);
    EXPECT_NE(shown.find("Free memory: "), std::string::npos);
    // Even the memory figure can be compared here, because both texts come from the same build of
    // the report.
    EXPECT_STREQ(about_system_text, shown.c_str());
}

} // namespace
