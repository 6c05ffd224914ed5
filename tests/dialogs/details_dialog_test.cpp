// The Advanced print settings dialog driven as a person would: the boxes at
// opening, validation of typed values, the estimate with two decimals, when the
// files are measured again, Lines--/Lines++, OK and Cancel.
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "options/details_dialog.h"
#include "options/options.h"
#include "resources/resource_ids.h"
#include "sources/measure.h"

namespace {

// Opens the Advanced dialog through show_details with callbacks as the user's steps, after setting
// the global options and, where an estimate matters, starting a job on small text files. The steps
// type into boxes and press Recalculate, Lines--, Lines++, OK or Cancel, and the tests compare the
// boxes, the options and the refusal messages. Whether files were read again is judged by
// calculating_count, which rises by one for each file measured. The tables reset the recorded
// events for each row, and the later tests share a fixture whose two files change their page count
// with the columns.
struct opening_row {
    short wrap_down;           // options.wrap_down
    short truncate_long_lines; // options.truncate_long_lines
    UINT wrap_across_checked;  // expected state of "Wrap across, not down"
};

// wrap_down, truncate_long_lines, state of box 140
const opening_row opening_rows[] = {
    {1, 0, 0},
    {0, 1, 1},
};

// The numbers differ from box to box, so a value put into the wrong box is noticed. The right
// margin is the exception: it has no option of its own here and repeats the left margin, 12.
TEST_F(DialogTest, DetailsOpeningFillsTheBoxes)
{
    for (const opening_row &row : opening_rows) {
        headless_reset();
        options.lines_per_vpage = 50;
        options.columns_per_vpage = 90;
        options.left_margin = 12;
        options.top_margin = 7;
        options.hpadding = 3;
        options.vpadding = 4;
        options.tabstop = 6;
        options.wrap_down = row.wrap_down;
        options.truncate_long_lines = row.truncate_long_lines;
        // Planted by hand, since no file is measured. The box must show this global as it stands.
        longest_line = 123;
        show_details({[&](HWND dialog) {
            EXPECT_EQ(headless_item_text(dialog, DETAILS_LINES), "50");
            EXPECT_EQ(headless_item_text(dialog, DETAILS_COLUMNS), "90");
            EXPECT_EQ(headless_item_text(dialog, DETAILS_LEFT_MARGIN), "12");
            EXPECT_EQ(headless_item_text(dialog, DETAILS_RIGHT_MARGIN), "12");
            EXPECT_EQ(headless_item_text(dialog, DETAILS_TOP_MARGIN), "7");
            EXPECT_EQ(headless_item_text(dialog, DETAILS_HPADDING), "3");
            EXPECT_EQ(headless_item_text(dialog, DETAILS_VPADDING), "4");
            EXPECT_EQ(headless_item_text(dialog, DETAILS_TABSTOP), "6");
            EXPECT_EQ(headless_item_text(dialog, DETAILS_LONGEST_LINE), "123");
            EXPECT_EQ(headless_item_check(dialog, DETAILS_WRAP_ACROSS), row.wrap_across_checked);
            EXPECT_EQ(headless_item_check(dialog, DETAILS_TRUNCATE), static_cast<UINT>(row.truncate_long_lines));
            // No files in the job: nothing to estimate.
            EXPECT_EQ(headless_item_text(dialog, DETAILS_VIRTUAL_PAGES), "0.00");
            EXPECT_EQ(headless_item_text(dialog, DETAILS_PHYSICAL_PAGES), "0.00");
            headless_click(dialog, ID_CANCEL_BUTTON);
        }});
        // Opening and cancelling without a job must not measure anything.
        EXPECT_EQ(calculating_count(), 0);
    }
}

// A file that is followed by another fills up its last page, and the last file counts by its exact
// share, cut to hundredths. Nine files of 10 lines give 8 whole pages plus 10/66, so 8.15, and 815
// / 4 = 203 shows as 2.03. An empty file adds nothing: 100, 0 and 100 lines give 2 + 0 + 1.51 =
// 3.51.
struct estimate_row {
    std::vector<int> file_lines; // short lines in each file of the job
    short vpages;                // virtual pages per sheet
    const char *virtual_text;    // shown in 102
    const char *physical_text;   // shown in 103
};

// lines of each file, vpages, virtual pages shown, physical pages shown (66 lines per page)
const estimate_row estimate_rows[] = {
    {{100}, 4, "1.51", "0.37"},
    {{66, 66, 66}, 4, "3.00", "0.75"},
    {{10, 10, 10, 10, 10, 10, 10, 10, 10}, 4, "8.15", "2.03"},
    {{100, 0, 100}, 2, "3.51", "1.75"},
};

// Both texts are cut and not rounded: 100 lines are 151.5 hundredths and show as 1.51, and at 4 up
// 151 / 4 = 37.75 shows as 0.37. The lines are 20 characters long, well within a page's columns,
// so a line of the file is one print line.
TEST_F(DialogTest, DetailsShowsTheEstimateWithTwoDecimals)
{
    for (const estimate_row &row : estimate_rows) {
        headless_reset();
        // Has to be set before start_job, so that the job is estimated with this row's pages per
        // sheet.
        options.vpages = row.vpages;
        std::vector<std::string> paths;
        for (size_t index = 0; index < row.file_lines.size(); index++)
            paths.push_back(write_text_file("f" + std::to_string(index), row.file_lines[index], 20));
        start_job(paths);
        show_details({[&](HWND dialog) {
            EXPECT_EQ(headless_item_text(dialog, DETAILS_VIRTUAL_PAGES), row.virtual_text);
            EXPECT_EQ(headless_item_text(dialog, DETAILS_PHYSICAL_PAGES), row.physical_text);
            headless_click(dialog, ID_CANCEL_BUTTON);
        }});
    }
}

// The text is read as a leading number: "12x" gives 12, " +7" gives 7 and an empty box gives 0,
// which is refused for lines but accepted for the tabstop. A refused value leaves the option at
// its default, so expected then repeats that default.
struct validation_row {
    int box;                         // the edit box typed into
    const char *typed;               // what is typed
    short options_record::*option;   // the option the box stands for
    short expected;                  // the option after Recalculate
    const char *refusal;             // the message shown, or null when accepted
};

// The tests compare these texts in full, so a change of wording or limits in the dialog has to be
// made here too.
const char *const lines_refused = "Input ignored: Lines per page must be between 1 and 999";
const char *const columns_refused = "Input ignored: Columns per page must be between 1 and 999";
const char *const tabstop_refused = "Input ignored: Tabstop size must be between 0 and 20";
const char *const hpadding_refused = "Input ignored: Horizontal padding must be between 0 and 100 mm";
const char *const vpadding_refused = "Input ignored: Vertical padding must be between 0 and 100 mm";
const char *const left_refused = "Input ignored: Left margin must be between 0 and 100 mm";
const char *const top_refused = "Input ignored: Top margin must be between 0 and 100 mm";

// box, typed text, option, option afterwards, refusal message (null: accepted);
// the options start at their defaults (66 x 80, tab 5, margins 2, paddings 1)
const validation_row validation_rows[] = {
    {DETAILS_LINES, "999", &options_record::lines_per_vpage, 999, nullptr},
    {DETAILS_LINES, "1", &options_record::lines_per_vpage, 1, nullptr},
    {DETAILS_LINES, "1000", &options_record::lines_per_vpage, 66, lines_refused},
    {DETAILS_LINES, "0", &options_record::lines_per_vpage, 66, lines_refused},
    {DETAILS_LINES, "", &options_record::lines_per_vpage, 66, lines_refused},
    {DETAILS_LINES, "-5", &options_record::lines_per_vpage, 66, lines_refused},
    {DETAILS_LINES, "12x", &options_record::lines_per_vpage, 12, nullptr},
    {DETAILS_COLUMNS, "999", &options_record::columns_per_vpage, 999, nullptr},
    {DETAILS_COLUMNS, "1000", &options_record::columns_per_vpage, 80, columns_refused},
    {DETAILS_COLUMNS, "0", &options_record::columns_per_vpage, 80, columns_refused},
    {DETAILS_TABSTOP, "", &options_record::tabstop, 0, nullptr},
    {DETAILS_TABSTOP, "20", &options_record::tabstop, 20, nullptr},
    {DETAILS_TABSTOP, "21", &options_record::tabstop, 5, tabstop_refused},
    {DETAILS_HPADDING, "0", &options_record::hpadding, 0, nullptr},
    {DETAILS_HPADDING, "99", &options_record::hpadding, 99, nullptr},
    {DETAILS_HPADDING, "100", &options_record::hpadding, 1, hpadding_refused},
    {DETAILS_VPADDING, "0", &options_record::vpadding, 0, nullptr},
    {DETAILS_VPADDING, "100", &options_record::vpadding, 1, vpadding_refused},
    {DETAILS_VPADDING, "65537", &options_record::vpadding, 1, vpadding_refused},
    {DETAILS_LEFT_MARGIN, "0", &options_record::left_margin, 0, nullptr},
    {DETAILS_LEFT_MARGIN, "100", &options_record::left_margin, 2, left_refused},
    {DETAILS_TOP_MARGIN, "0", &options_record::top_margin, 0, nullptr},
    {DETAILS_TOP_MARGIN, "100", &options_record::top_margin, 2, top_refused},
    {DETAILS_TOP_MARGIN, "65536", &options_record::top_margin, 2, top_refused},
    {DETAILS_TOP_MARGIN, " +7", &options_record::top_margin, 7, nullptr},
};

// Types one value into one box, presses Recalculate and then OK, and checks the option after each.
// The values 65536 and 65537 would become 0 and 1 if cut to a short, both within range, so their
// refusal shows that the limits are applied to the full number.
TEST_F(DialogTest, RecalculateValidatesEachBox)
{
    for (const validation_row &row : validation_rows) {
        SCOPED_TRACE("box " + std::to_string(row.box) + " typed \"" + row.typed + "\"");
        headless_reset();
        // An accepted value from the row before would otherwise stay in the options and spoil the
        // defaults that refused rows expect.
        set_default_options();
        // No row expects -1, so a step that never ran cannot pass as a result.
        short after_recalculate = -1;
        std::string box_after;
        show_details({[&](HWND dialog) {
            headless_type(dialog, row.box, row.typed);
            headless_click(dialog, DETAILS_RECALCULATE);
            after_recalculate = options.*row.option;
            box_after = headless_item_text(dialog, row.box);
            headless_click(dialog, ID_OK_BUTTON);
        }});
        EXPECT_EQ(after_recalculate, row.expected);
        EXPECT_EQ(box_after, row.typed); // the box keeps what was typed
        // OK validates again: one message per press when refused.
        std::vector<std::string> expected_messages;
        // The box still holds the refused text when OK is pressed, so the same message comes once
        // from Recalculate and once from OK.
        if (row.refusal != nullptr)
            expected_messages = {row.refusal, row.refusal};
        EXPECT_EQ(message_texts(), expected_messages);
        EXPECT_EQ(options.*row.option, row.expected);
        for (const headless_event &box : headless_events_of(headless_event::MESSAGE_BOX)) {
            EXPECT_EQ(box.style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
            EXPECT_EQ(box.caption, "Quiltsheet");
        }
    }
}

// Seven bad values give seven messages in one press, so checking does not stop at the first
// refusal. Their order is fixed by the dialog: lines, columns, tabstop, the two paddings, left
// margin, top margin.
TEST_F(DialogTest, EveryRefusedBoxIsReportedInBoxOrder)
{
    HWND shown = nullptr;
    show_details({[&](HWND dialog) {
        shown = dialog;
        // Typed in an order unlike the box order.
        headless_type(dialog, DETAILS_TOP_MARGIN, "100");
        headless_type(dialog, DETAILS_LINES, "0");
        headless_type(dialog, DETAILS_VPADDING, "100");
        headless_type(dialog, DETAILS_TABSTOP, "30");
        headless_type(dialog, DETAILS_COLUMNS, "1000");
        headless_type(dialog, DETAILS_LEFT_MARGIN, "100");
        headless_type(dialog, DETAILS_HPADDING, "100");
        headless_click(dialog, DETAILS_RECALCULATE);
        // Cancel and not OK, because OK would validate again and double the list of messages.
        headless_click(dialog, ID_CANCEL_BUTTON);
    }});
    EXPECT_EQ(message_texts(), std::vector<std::string>({lines_refused, columns_refused, tabstop_refused,
                                                          hpadding_refused, vpadding_refused, left_refused,
                                                          top_refused}));
    for (const headless_event &box : headless_events_of(headless_event::MESSAGE_BOX))
        EXPECT_EQ(box.window, shown);
}

// One refused box does not hold back the others: 40 lines are stored although 5000 columns are
// refused and stay at 80. OK closes the dialog even with refused text in two boxes, after
// reporting both again.
TEST_F(DialogTest, AcceptedBoxesAreStoredBesideRefusedOnes)
{
    show_details({[&](HWND dialog) {
        headless_type(dialog, DETAILS_LINES, "40");
        headless_type(dialog, DETAILS_COLUMNS, "5000");
        headless_type(dialog, DETAILS_TABSTOP, "4");
        headless_type(dialog, DETAILS_LEFT_MARGIN, "30");
        headless_type(dialog, DETAILS_VPADDING, "100");
        headless_type(dialog, DETAILS_TOP_MARGIN, "9");
        headless_type(dialog, DETAILS_RIGHT_MARGIN, "50"); // shows the left margin, never read
        headless_click(dialog, DETAILS_RECALCULATE);
        headless_click(dialog, ID_OK_BUTTON);
    }});
    EXPECT_EQ(options.lines_per_vpage, 40);
    EXPECT_EQ(options.columns_per_vpage, 80);
    EXPECT_EQ(options.tabstop, 4);
    EXPECT_EQ(options.left_margin, 30);
    EXPECT_EQ(options.vpadding, 1);
    EXPECT_EQ(options.top_margin, 9);
    // Two refusals from Recalculate, then the same two from OK.
    EXPECT_EQ(message_texts(),
              std::vector<std::string>({columns_refused, vpadding_refused, columns_refused, vpadding_refused}));
}

// The expected columns follow from a ratio in whole hundredths, 100 x lines / columns, cut down.
// For 43 x 132 that is 4300 / 132 = 32, so 44 lines give 4400 / 32 = 137 columns, where exact
// arithmetic would give 135. For 1 x 150 the ratio would be 0 and is taken as 1, so 2 lines give
// 200.
struct step_row {
    short lines, columns;          // the grid before the press
    int button;                    // DETAILS_LINES_FEWER or DETAILS_LINES_MORE
    short new_lines, new_columns;  // the grid after it
};

// grid before, button, grid after
const step_row step_rows[] = {
    {66, 80, DETAILS_LINES_FEWER, 65, 79},
    {66, 80, DETAILS_LINES_MORE, 67, 81},
    {43, 132, DETAILS_LINES_FEWER, 42, 131},
    {43, 132, DETAILS_LINES_MORE, 44, 137},
    {1, 80, DETAILS_LINES_FEWER, 1, 80},      // no fewer than 1 line
    {1, 80, DETAILS_LINES_MORE, 2, 200},
    {999, 999, DETAILS_LINES_MORE, 999, 999}, // no more than 999 lines
    {999, 999, DETAILS_LINES_FEWER, 998, 998},
    {998, 999, DETAILS_LINES_MORE, 998, 999}, // the columns would pass 999
    {2, 1, DETAILS_LINES_FEWER, 2, 1},        // the columns would reach 0
    {1, 150, DETAILS_LINES_MORE, 2, 200},     // columns over 100 x lines: the ratio is taken as 1
    {2, 250, DETAILS_LINES_FEWER, 1, 100},
    {10, 999, DETAILS_LINES_MORE, 10, 999},   // at a ratio of 1 the columns would pass 999
};

// A press changes lines and columns together or neither of them. If either would leave 1 to 999,
// the grid stays as it was and no message appears: 998 x 999 has ratio 99, and 99900 / 99 = 1009
// columns is too many.
TEST_F(DialogTest, LinesStepsKeepTheGridShape)
{
    for (const step_row &row : step_rows) {
        SCOPED_TRACE(std::to_string(row.lines) + "x" + std::to_string(row.columns) + " button " +
                     std::to_string(row.button));
        headless_reset();
        set_default_options();
        options.lines_per_vpage = row.lines;
        options.columns_per_vpage = row.columns;
        std::string lines_box, columns_box;
        short lines_after = 0, columns_after = 0;
        show_details({[&](HWND dialog) {
            headless_click(dialog, row.button);
            // Read right after the press, as the step stores the grid in the options without
            // waiting for OK.
            lines_after = options.lines_per_vpage;
            columns_after = options.columns_per_vpage;
            lines_box = headless_item_text(dialog, DETAILS_LINES);
            columns_box = headless_item_text(dialog, DETAILS_COLUMNS);
            headless_click(dialog, ID_OK_BUTTON);
        }});
        EXPECT_EQ(lines_after, row.new_lines);
        EXPECT_EQ(columns_after, row.new_columns);
        // The boxes must follow the options, or OK would read the old numbers back and undo the
        // step.
        EXPECT_EQ(lines_box, std::to_string(row.new_lines));
        EXPECT_EQ(columns_box, std::to_string(row.new_columns));
        EXPECT_TRUE(message_texts().empty());
    }
}

// The step starts from the stored 66 lines and not from the typed 500, which was never accepted.
// The result is 67, and the box is overwritten with it, so OK finds nothing left of the 500.
TEST_F(DialogTest, LinesStepOverwritesAnUnvalidatedNumber)
{
    show_details({[&](HWND dialog) {
        headless_type(dialog, DETAILS_LINES, "500");
        headless_click(dialog, DETAILS_LINES_MORE);
        EXPECT_EQ(headless_item_text(dialog, DETAILS_LINES), "67");
        headless_click(dialog, ID_OK_BUTTON);
    }});
    EXPECT_EQ(options.lines_per_vpage, 67);
    EXPECT_EQ(options.columns_per_vpage, 81);
}

// Cancel takes back the grid and the tabstop, even though Lines++ and Recalculate had already
// stored new ones. The top margin and the padding keep what Recalculate stored. The two check
// boxes were clicked but never confirmed, so their options end as they began.
TEST_F(DialogTest, CancelRestoresGridAndTabstopButKeepsMargins)
{
    show_details({[&](HWND dialog) {
        headless_click(dialog, DETAILS_LINES_MORE);
        headless_type(dialog, DETAILS_TABSTOP, "9");
        headless_type(dialog, DETAILS_TOP_MARGIN, "15");
        headless_type(dialog, DETAILS_HPADDING, "6");
        // Needed for the typed boxes: without it Cancel would leave nothing stored, and the kept
        // margin and padding could not be told from untouched ones.
        headless_click(dialog, DETAILS_RECALCULATE);
        headless_click(dialog, DETAILS_WRAP_ACROSS);
        headless_click(dialog, DETAILS_TRUNCATE);
        headless_click(dialog, ID_CANCEL_BUTTON);
    }});
    EXPECT_EQ(options.lines_per_vpage, 66);
    EXPECT_EQ(options.columns_per_vpage, 80);
    EXPECT_EQ(options.tabstop, 5);
    EXPECT_EQ(options.top_margin, 15);
    EXPECT_EQ(options.hpadding, 6);
    EXPECT_EQ(options.wrap_down, 1);
    EXPECT_EQ(options.truncate_long_lines, 0);
}

// The first box is worded the other way round from its option: checking it stores wrap_down as 0,
// while checking the second stores truncate_long_lines as 1.
TEST_F(DialogTest, OkStoresFillOrderAndTruncation)
{
    show_details({[&](HWND dialog) {
        headless_click(dialog, DETAILS_WRAP_ACROSS);
        headless_click(dialog, DETAILS_TRUNCATE);
        headless_click(dialog, ID_OK_BUTTON);
    }});
    EXPECT_EQ(options.wrap_down, 0);
    EXPECT_EQ(options.truncate_long_lines, 1);
}

// Escape and the close request must both leave the same window open and active for the next step.
TEST_F(DialogTest, EscapeAndCloseLeaveDetailsOpen)
{
    HWND shown = nullptr;
    bool open_after_escape = false, open_after_close = false;
    show_details({
        [&](HWND dialog) {
            shown = dialog;
            // Gives the test a trace of how the dialog ended: a cancel would put the grid back to
            // 66 lines, while OK keeps 67.
            headless_click(dialog, DETAILS_LINES_MORE);
            headless_key(dialog, VK_ESCAPE, 0);
        },
        [&](HWND dialog) {
            open_after_escape = dialog == shown && headless_active_dialog() == shown;
            headless_close(dialog);
        },
        [&](HWND dialog) {
            open_after_close = dialog == shown && headless_active_dialog() == shown;
            headless_click(dialog, ID_OK_BUTTON);
        },
    });
    EXPECT_TRUE(open_after_escape);
    EXPECT_TRUE(open_after_close);
    EXPECT_EQ(options.lines_per_vpage, 67); // ended by OK, not by a cancel
    EXPECT_EQ(unanswered_dialogs(), 0);
}

// Two files with lines of 100 columns: at 80 columns (78 usable) each line takes
// 2 print lines, at 120 columns one.
class RemeasureTest : public DialogTest {
protected:
    // The base setup runs first, so that the settings made here are not overwritten by it. The job
    // opens at 2 virtual pages: 33 lines of 100 characters wrap into 66 print lines, exactly one
    // page for each file.
    void SetUp() override
    {
        DialogTest::SetUp();
        options.vpages = 1;
        paths = {write_text_file("a", 33, 100), write_text_file("b", 33, 100)};
        start_job(paths);
    }
    // Kept so that a test can start the same job again for each row without rewriting the files.
    std::vector<std::string> paths;
};

// The first Recalculate reads both files with the new width, and the second finds the width
// unchanged and reads none. At 120 columns the first file still takes a whole page and the second
// takes half of one, which gives 1.50.
TEST_F(RemeasureTest, RecalculateRemeasuresOnceAfterAColumnsChange)
{
    std::string first, second;
    int after_first = -1, after_second = -1;
    show_details({[&](HWND dialog) {
        EXPECT_EQ(headless_item_text(dialog, DETAILS_VIRTUAL_PAGES), "2.00");
        headless_type(dialog, DETAILS_COLUMNS, "120");
        headless_click(dialog, DETAILS_RECALCULATE);
        after_first = calculating_count();
        first = headless_item_text(dialog, DETAILS_VIRTUAL_PAGES);
        headless_click(dialog, DETAILS_RECALCULATE);
        after_second = calculating_count();
        second = headless_item_text(dialog, DETAILS_VIRTUAL_PAGES);
        // Measuring in the dialog's title bar gives the dialog its own caption back.
        EXPECT_EQ(headless_text(dialog), "Advanced print settings");
        headless_click(dialog, ID_OK_BUTTON);
    }});
    EXPECT_EQ(after_first, 2);  // one status text per file
    EXPECT_EQ(after_second, 2); // nothing changed: no reading
    EXPECT_EQ(first, "1.50");   // 33 print lines of 66 for each file, each starting a new page
    EXPECT_EQ(second, "1.50");
}

// A new tabstop can change how lines wrap, so it calls for a new reading just as new columns do.
// The count stays at 2 after OK as well, so OK does not repeat the reading that Recalculate has
// done.
TEST_F(RemeasureTest, RecalculateRemeasuresAfterATabstopChange)
{
    show_details({[&](HWND dialog) {
        headless_type(dialog, DETAILS_TABSTOP, "3");
        headless_click(dialog, DETAILS_RECALCULATE);
        headless_click(dialog, ID_OK_BUTTON);
    }});
    EXPECT_EQ(calculating_count(), 2);
}

// Two status texts mean one reading of the two files. The row that changes both truncation and
// columns still expects 2, so both changes are dealt with in a single reading. Truncated or at 120
// columns, a line is one print line, hence 100 + 50 = 150 hundredths.
struct ok_row {
    bool toggle_truncation;   // whether "Truncate long lines" is clicked
    const char *columns;      // typed into the columns box, or null
    int status_texts;         // "Calculating" texts shown by OK
    int32_t hundredths;       // vpage_hundredths after OK
};

// truncation clicked, columns typed, status texts, hundredths after OK
const ok_row ok_rows[] = {
    {false, nullptr, 0, 200},
    {true, nullptr, 2, 150},   // every line one print line
    {false, "120", 2, 150},    // columns accepted on OK are measured with at once
    {true, "120", 2, 150},
};

// OK on its own has to notice changes that Recalculate was never pressed for, and to leave
// vpage_hundredths matching the options it stores.
TEST_F(RemeasureTest, OkRemeasuresWhenTheCountsChange)
{
    for (const ok_row &row : ok_rows) {
        SCOPED_TRACE(std::string("truncate ") + (row.toggle_truncation ? "toggled" : "kept") + ", columns " +
                     (row.columns != nullptr ? row.columns : "kept"));
        headless_reset();
        options.truncate_long_lines = 0;
        options.columns_per_vpage = 80;
        // The remembered estimate outlives a dialog. Without this line a row could find its
        // columns already measured by the row before and read nothing, as two rows in succession
        // type 120.
        last_estimate = {0, 0, 1};
        start_job(paths);
        int at_opening = -1;
        show_details({[&](HWND dialog) {
            // Taken as the baseline, so that the check counts what the dialog itself reads and not
            // what came before it.
            at_opening = calculating_count();
            if (row.toggle_truncation)
                headless_click(dialog, DETAILS_TRUNCATE);
            if (row.columns != nullptr)
                headless_type(dialog, DETAILS_COLUMNS, row.columns);
            headless_click(dialog, ID_OK_BUTTON);
        }});
        EXPECT_EQ(calculating_count() - at_opening, row.status_texts);
        EXPECT_EQ(vpage_hundredths, row.hundredths);
    }
}

// The estimate must match the options after Cancel too. Recalculate reads both files at 120
// columns, and Cancel, having put back 80, reads them again: 2 + 2 = 4 texts, and the total
// returns from 150 to 200.
TEST_F(RemeasureTest, CancelAfterRemeasuringMeasuresWithTheRestoredColumns)
{
    show_details({[&](HWND dialog) {
        headless_type(dialog, DETAILS_COLUMNS, "120");
        headless_click(dialog, DETAILS_RECALCULATE);
        headless_click(dialog, ID_CANCEL_BUTTON);
    }});
    EXPECT_EQ(options.columns_per_vpage, 80);
    EXPECT_EQ(calculating_count(), 4);
    EXPECT_EQ(vpage_hundredths, 200);
}

// What was last measured is remembered beyond a single dialog and compared with the options at OK.
// The first opening measures at 120, the second finds nothing new, and the third reads again
// because the columns went back to 80 in between.
TEST_F(RemeasureTest, TheLastEstimatePairLastsAcrossOpenings)
{
    show_details({[&](HWND dialog) {
        headless_type(dialog, DETAILS_COLUMNS, "120");
        headless_click(dialog, ID_OK_BUTTON);
    }});
    // Saved at once, because the counter keeps rising over the three openings and is never reset
    // in this test.
    int after_first = calculating_count();
    show_details({[&](HWND dialog) { headless_click(dialog, ID_OK_BUTTON); }});
    int after_second = calculating_count();
    // Columns changed between openings (as restoring saved options does).
    options.columns_per_vpage = 80;
    show_details({[&](HWND dialog) { headless_click(dialog, ID_OK_BUTTON); }});
    EXPECT_EQ(after_first, 2);
    EXPECT_EQ(after_second, 2); // measured with 120 already: nothing to read
    EXPECT_EQ(calculating_count(), 4);
    EXPECT_EQ(vpage_hundredths, 200);
}

} // namespace
