/* What measuring shows: the status text and cursor, and the messages of files
 * that cannot be measured. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "options/options.h"
#include "platform/drivers/headless/headless.h"
#include "platform/api/win16.h"
#include "shell/shell_state.h"
#include "sources/file_list.h"
#include "sources/measure.h"
#include "tests/support/plain_window.h"
#include "tests/support/temp_files.h"

namespace {

// The headless driver records texts, cursors and message boxes as events, and the tests compare
// these records. It is reset before and after each test so that no events pass from one to the
// next.
class MeasureStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_reset();
        lstrcpy(window_title, "Quiltsheet16 v 1.0");
        // The "cursor: arrow" and "cursor: wait" lines the tests expect depend on these two shared
        // cursors being loaded.
        arrow_cursor = LoadCursor(nullptr, IDC_ARROW);
        wait_cursor = LoadCursor(nullptr, IDC_WAIT);
        set_default_options();
        file_list_clear(&file_list);
        reset_job_totals();
        longest_line = 0;
    }
    void TearDown() override
    {
        file_list_clear(&file_list);
        headless_reset();
    }

    /* The events that show progress and failures, as "kind: text" lines. */
    static std::vector<std::string> shown()
    {
        std::vector<std::string> lines;
        // Events keep the order in which they were recorded, so a test can compare the whole
        // sequence and not just what occurred. Other kinds are skipped.
        for (const headless_event &event : headless_events()) {
            if (event.kind == headless_event::SET_TEXT)
                lines.push_back("caption: " + event.text);
            else if (event.kind == headless_event::SET_CURSOR)
                lines.push_back("cursor: " + event.text);
            else if (event.kind == headless_event::MESSAGE_BOX)
                lines.push_back("box: " + event.text);
        }
        return lines;
    }

    temp_directory dir;
};

// The order matters: the caption names the file, the wait cursor appears, and after measuring the
// arrow comes back before the title does. The caption shows only notes.txt, not its directory.
TEST_F(MeasureStatusTest, MainWindowShowsTheBaseNameAndGetsItsTitleBack)
{
    HWND main_window = make_plain_window(window_title);
    std::string path = dir.file("notes.txt");
    write_fixture_file(path, "one\ntwo\n");
    // Cleared after the window is made and the file written, so that the list begins with what
    // measuring shows.
    headless_clear_events();
    measure_file(main_window, path.c_str());
    EXPECT_EQ(shown(), (std::vector<std::string>{"caption: Calculating notes.txt...", "cursor: wait",
                                                 "cursor: arrow", "caption: Quiltsheet16 v 1.0"}));
    EXPECT_EQ(headless_text(main_window), "Quiltsheet16 v 1.0");
    EXPECT_EQ(total_lines, 2);
}

// A window with a caption of its own must get that one back, not window_title. The count of one
// file shows that the call did measure and did not simply leave the caption alone.
TEST_F(MeasureStatusTest, DialogGetsItsOwnCaptionBack)
{
    HWND dialog = make_plain_window("Advanced print settings");
    std::string path = dir.file("a.txt");
    write_fixture_file(path, "x\n");
    file_list_add(&file_list, path.c_str());
    estimate_pages(dialog, TRUE);
    EXPECT_EQ(headless_text(dialog), "Advanced print settings");
    EXPECT_EQ(measured_files, 1);
}

// The full path of the file goes between message and after_name.
struct failure_row {
    const char *what;         /* the case */
    const char *file;         /* name inside the test directory */
    const char *message;      /* the message's text before the full file name */
    const char *after_name;   /* the message's text after the full file name */
};

TEST_F(MeasureStatusTest, FilesThatCannotBeMeasuredAreReportedAndCountForNothing)
{
    make_directories(dir.file("a-directory"));
    // On Linux /proc/self/mem can be opened, but reading from its start fails. This gives a
    // failure after a successful open, which has a message different from that of a missing file.
    ASSERT_EQ(symlink("/proc/self/mem", dir.file("unreadable").c_str()), 0);
    const failure_row rows[] = {
        /* what                 file            message before the name            after */
        {"missing file",        "missing.txt",  "Error: can't calculate file [",   "]"},
        {"a directory",         "a-directory",  "Error: can't calculate file [",   "]"},
        {"a read that fails",   "unreadable",   "Error reading file ",             ""},
    };
    for (const failure_row &row : rows) {
        SCOPED_TRACE(row.what);
        headless_reset();
        HWND main_window = make_plain_window(window_title);
        std::string good = dir.file("good.txt");
        write_fixture_file(good, std::string(100, 'x') + "\n");
        std::string bad = dir.file(row.file);
        // The bad file goes first. The good one must then still land in file_print_lines[0], which
        // shows that a failed file takes no slot.
        file_list_clear(&file_list);
        file_list_add(&file_list, bad.c_str());
        file_list_add(&file_list, good.c_str());
        longest_line = 0;
        headless_clear_events();
        measure_files(main_window, &file_list);

        // The caption uses the base name and the message the full path. The box appears while the
        // wait cursor is still up, and after it the arrow and the title return just as after a
        // success, before the next file begins.
        std::vector<std::string> expected = {
            "caption: Calculating " + std::string(row.file) + "...", "cursor: wait",
            "box: " + std::string(row.message) + bad + row.after_name, "cursor: arrow",
            "caption: Quiltsheet16 v 1.0",
            "caption: Calculating good.txt...", "cursor: wait", "cursor: arrow", "caption: Quiltsheet16 v 1.0"};
        EXPECT_EQ(shown(), expected);
        std::vector<headless_event> boxes = headless_events_of(headless_event::MESSAGE_BOX);
        // The checks below read boxes[0], so the test stops here if there is none.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].window, main_window);
        EXPECT_EQ(boxes[0].caption, "Quiltsheet");
        EXPECT_EQ(boxes[0].style, 0x30u);
        /* Only the good file counts. */
        EXPECT_EQ(measured_files, 1);
        // 100 columns wrap into 2 print lines at the default width of 78. At 66 lines a page these
        // make 2 * 100 / 66 = 3 hundredths and 2 / 66 + 1 = 1 virtual page.
        EXPECT_EQ(file_print_lines[0], 2);
        EXPECT_EQ(total_lines, 1);
        EXPECT_EQ(virtual_pages, 1);
        EXPECT_EQ(vpage_hundredths, 3);
        EXPECT_EQ(longest_line, 100);
    }
}

TEST_F(MeasureStatusTest, AJobWhoseFilesAllFailStillHasOneSheet)
{
    // Set to zero first, since reset_job_totals leaves 1 here and the test could not tell who
    // wrote it.
    physical_pages = 0;
    file_list_add(&file_list, dir.file("gone1").c_str());
    file_list_add(&file_list, dir.file("gone2").c_str());
    measure_files(nullptr, &file_list);
    EXPECT_EQ(headless_events_of(headless_event::MESSAGE_BOX).size(), 2u);
    EXPECT_EQ(measured_files, 0);
    EXPECT_EQ(virtual_pages, 0);
    EXPECT_EQ(physical_pages, 1);
}

// A null window means there is no caption to change or restore, but the cursor still changes and a
// failure still brings up its box, without an owner.
TEST_F(MeasureStatusTest, WithoutAWindowOnlyTheCursorShows)
{
    std::string path = dir.file("b.txt");
    write_fixture_file(path, "x\n");
    headless_clear_events();
    measure_file(nullptr, path.c_str());
    measure_file(nullptr, dir.file("absent").c_str());
    EXPECT_EQ(shown(), (std::vector<std::string>{"cursor: wait", "cursor: arrow", "cursor: wait",
                                                 "box: Error: can't calculate file [" + dir.file("absent") + "]",
                                                 "cursor: arrow"}));
    EXPECT_EQ(headless_events_of(headless_event::MESSAGE_BOX)[0].window, nullptr);
}

TEST_F(MeasureStatusTest, LongNamesAreCutInTheTextsButOpenedWhole)
{
    HWND main_window = make_plain_window(window_title);
    // Three levels of 60 letters and a name of 150 make a path far longer than the texts can show,
    // while each part stays within the 255 bytes common file systems allow for a name.
    std::string deep = dir.path();
    for (int level = 0; level < 3; level++)
        deep += "/" + std::string(60, static_cast<char>('p' + level));
    make_directories(deep);
    std::string long_base(150, 'n');
    std::string path = deep + "/" + long_base;
    write_fixture_file(path, "1\n2\n3\n");
    headless_clear_events();
    measure_file(main_window, path.c_str());
    std::vector<headless_event> captions = headless_events_of(headless_event::SET_TEXT);
    ASSERT_FALSE(captions.empty());
    // "Calculating " takes 12 of the 119 characters, so 107 letters of the name are left and the
    // dots are lost.
    EXPECT_EQ(captions[0].text, ("Calculating " + long_base).substr(0, 119));
    EXPECT_TRUE(headless_events_of(headless_event::MESSAGE_BOX).empty());
    // Three lines were counted, so the file was opened by its whole path and not by the cut text.
    EXPECT_EQ(total_lines, 3);

    headless_clear_events();
    std::string missing = deep + "/" + std::string(150, 'm');
    measure_file(main_window, missing.c_str());
    std::vector<headless_event> boxes = headless_events_of(headless_event::MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    // The words before the path take 29 characters, which leaves 90 for the path and none for the
    // closing bracket.
    EXPECT_EQ(boxes[0].text, ("Error: can't calculate file [" + missing).substr(0, 119));
}

}  // namespace
