// The Confirm print settings dialog driven as a person would: what it shows at
// opening, what each button changes, what OK stores and Cancel undoes.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "options/options.h"
#include "options/preprint_dialog.h"
#include "platform/kernel/kernel_testing.h"
#include "resources/resource_ids.h"
#include "sources/file_list.h"
#include "sources/measure.h"

namespace {

// Opens the Confirm dialog through show_confirm, passing callbacks that play the user's steps in
// order, each given the dialog open at that moment. A test first sets the globals the dialog
// reads, such as options, physical_pages and file_list, by hand or through start_job. The steps
// then click, type and read the controls, and the last one closes the dialog with OK or Cancel.
// After that the test compares the globals, the recorded message boxes and the recorded program
// launches. Loops that count messages per row call headless_reset first, so that one row's
// messages are not counted in the next.
const char *const no_files_title = "Confirm print settings [No files selected]";

// One flag value serves six options at once. It alternates between rows, so each box is seen both
// clear and checked.
struct opening_row {
    short vpages;          // options.vpages at opening
    short flag;            // value given to every flag option
    int checked_radio;     // the radio button expected checked
};

// vpages, every flag, radio button checked
const opening_row opening_rows[] = {
    {1, 0, PREPRINT_VPAGES_1},
    {2, 1, PREPRINT_VPAGES_2},
    {4, 0, PREPRINT_VPAGES_4},
    {8, 1, PREPRINT_VPAGES_8},
};

// No job is started: the options and both page counts are planted in the globals, and the texts
// must repeat them. The plain 12 and 45 show that opening the dialog without files leaves the
// counts alone.
TEST_F(DialogTest, OpeningShowsTheOptions)
{
    const int radios[] = {PREPRINT_VPAGES_1, PREPRINT_VPAGES_2, PREPRINT_VPAGES_4, PREPRINT_VPAGES_8};
    const int flag_boxes[] = {PREPRINT_BORDERS, PREPRINT_CAPTIONS, PREPRINT_LINE_NUMBERING, PREPRINT_ECONO_MODE,
                              PREPRINT_FORCE_LANDSCAPE, PREPRINT_SKIP_CONFIRM};
    for (const opening_row &row : opening_rows) {
        SCOPED_TRACE("vpages " + std::to_string(row.vpages) + ", flags " + std::to_string(row.flag));
        // The row ends by expecting no messages at all, so whatever an earlier row recorded has to
        // be gone first.
        headless_reset();
        options.vpages = row.vpages;
        options.borders = options.captions = options.line_numbering = row.flag;
        options.econo_mode = options.force_landscape = options.skip_confirm = row.flag;
        lstrcpy(options.typeface, "Face Of Row");
        lstrcpy(options.caption_comments, "draft for review");
        physical_pages = 12;
        virtual_pages = 45;
        HWND focus_at_opening = nullptr;
        show_confirm({[&](HWND dialog) {
            // Focus is read before anything is clicked, because a click could move it. It must
            // rest on OK, so that a person can accept the settings at once.
            focus_at_opening = GetFocus();
            for (int radio : radios)
                EXPECT_EQ(headless_item_check(dialog, radio), radio == row.checked_radio ? 1u : 0u) << radio;
            for (int box : flag_boxes)
                EXPECT_EQ(headless_item_check(dialog, box), static_cast<UINT>(row.flag)) << box;
            EXPECT_EQ(headless_item_text(dialog, PREPRINT_TYPEFACE), "Face Of Row");
            EXPECT_EQ(headless_item_text(dialog, PREPRINT_CAPTION_COMMENTS), "draft for review");
            EXPECT_EQ(headless_item_text(dialog, PREPRINT_PHYSICAL_PAGES), "12");
            EXPECT_EQ(headless_item_text(dialog, PREPRINT_VIRTUAL_PAGES), "45");
            EXPECT_EQ(focus_at_opening, GetDlgItem(dialog, ID_OK_BUTTON));
            headless_click(dialog, ID_OK_BUTTON);
        }});
        EXPECT_TRUE(message_texts().empty());
        EXPECT_EQ(unanswered_dialogs(), 0);
    }
}

// A count without a button of its own, here 3, must not stop the dialog from opening. It opens
// with no radio button checked and one error message, and a click on a real choice followed by OK
// leaves a valid count in the options.
TEST_F(DialogTest, UnexpectedVpagesIsReportedAndRepairedByAClick)
{
    options.vpages = 3;
    HWND shown = nullptr;
    show_confirm({[&](HWND dialog) {
        shown = dialog;
        for (int radio : {PREPRINT_VPAGES_1, PREPRINT_VPAGES_2, PREPRINT_VPAGES_4, PREPRINT_VPAGES_8})
            EXPECT_EQ(headless_item_check(dialog, radio), 0u) << radio;
        headless_click(dialog, PREPRINT_VPAGES_2);
        headless_click(dialog, ID_OK_BUTTON);
    }});
    std::vector<headless_event> boxes = headless_events_of(headless_event::MESSAGE_BOX);
    // ASSERT rather than EXPECT, since the lines below index boxes[0] and must not run on an empty
    // list.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error: starting dialog with vpages = 3");
    EXPECT_EQ(boxes[0].caption, "Quiltsheet");
    // The mask keeps the icon bits alone, so this check says nothing about which buttons the box
    // has.
    EXPECT_EQ(boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    // The handle is only compared here, after the dialog has closed. It shows that the error was
    // owned by the dialog itself.
    EXPECT_EQ(boxes[0].window, shown);
    EXPECT_EQ(options.vpages, 2);
}

// A 300-line file at 66 lines: 5 virtual pages, 454 hundredths; 2 sheets at 4 up, 3 at 2 up.
TEST_F(DialogTest, VpagesClickChangesSheetsOnlyAndCancelRestoresIt)
{
    // Set before start_job, whose estimate divides by it: 454 hundredths at 4 up is 113, rounded
    // up to 2 sheets.
    options.vpages = 4;
    start_job({write_text_file("long.txt", 300, 10)});
    ASSERT_EQ(physical_pages, 2);
    ASSERT_EQ(virtual_pages, 5);
    // Filled inside the step and compared after it, because the controls can no longer be read
    // once the dialog has closed.
    std::string sheets_after_click, vpages_after_click;
    show_confirm({[&](HWND dialog) {
        headless_click(dialog, PREPRINT_VPAGES_2);
        sheets_after_click = headless_item_text(dialog, PREPRINT_PHYSICAL_PAGES);
        vpages_after_click = headless_item_text(dialog, PREPRINT_VIRTUAL_PAGES);
        // The click writes the option at once, without waiting for OK. That is why Cancel has
        // something to put back: both the 4 and the 2 sheets that belong to it.
        EXPECT_EQ(options.vpages, 2);
        headless_click(dialog, ID_CANCEL_BUTTON);
    }});
    EXPECT_EQ(sheets_after_click, "3");
    EXPECT_EQ(vpages_after_click, "5");
    EXPECT_EQ(options.vpages, 4);
    EXPECT_EQ(physical_pages, 2);
    EXPECT_EQ(job_cancelled, 1);
}

// With no files a click still stores the new count but leaves the sheet number as it was. The
// landscape box behaves differently: its click runs the estimate even for an empty job.
TEST_F(DialogTest, VpagesClickWithoutFilesRecomputesNothing)
{
    options.vpages = 4;
    // An arbitrary marker that no estimate of an empty job would give, as that comes to 1 sheet.
    // Finding 7 afterwards shows that nothing was recomputed.
    physical_pages = 7;
    show_confirm({[&](HWND dialog) {
        headless_click(dialog, PREPRINT_VPAGES_8);
        EXPECT_EQ(headless_item_text(dialog, PREPRINT_PHYSICAL_PAGES), "7");
        headless_click(dialog, ID_OK_BUTTON);
    }});
    EXPECT_EQ(physical_pages, 7);
    EXPECT_EQ(options.vpages, 8);
    EXPECT_EQ(job_cancelled, 0);
}

// The "8" button stands in another radio group of the template than "1", "2"
// and "4" (the caption comments box starts a group between them), so a click
// across the groups must still leave exactly one button checked.
TEST_F(DialogTest, VpagesButtonsShowOneChoiceAcrossTheirGroups)
{
    static const int radios[] = {PREPRINT_VPAGES_1, PREPRINT_VPAGES_2, PREPRINT_VPAGES_4, PREPRINT_VPAGES_8};
    // clicks in order; the button left checked
    static const struct { int first, second; } rows[] = {
        {PREPRINT_VPAGES_8, PREPRINT_VPAGES_1},
        {PREPRINT_VPAGES_2, PREPRINT_VPAGES_8},
        {PREPRINT_VPAGES_8, PREPRINT_VPAGES_4},
    };
    // There is no reset between rows, so each dialog opens at the count the row before stored with
    // OK: the second at 1, the third at 8. The first click of the third row therefore lands on a
    // button that is already checked.
    for (const auto &row : rows) {
        show_confirm({[&](HWND dialog) {
            headless_click(dialog, row.first);
            headless_click(dialog, row.second);
            for (int radio : radios)
                EXPECT_EQ(headless_item_check(dialog, radio), radio == row.second ? 1u : 0u)
                    << "clicked " << row.first << " then " << row.second << ", button " << radio;
            headless_click(dialog, ID_OK_BUTTON);
        }});
    }
}

// Answering yes replaces the grid and answering no leaves it, while the landscape flag flips
// either way. In the row {IDNO, IDYES} the grid stays 50 x 100 after the first click and becomes
// 66 x 80 after the second, so the second question does not depend on the first answer.
struct landscape_row {
    int first_answer;     // answer to the question after the first click
    int second_answer;    // answer to the question after the second click
    short lines_after_first, columns_after_first;
    short lines_after_second, columns_after_second;
};

// answers to the two questions, grid after the first click, grid after the second
// (the grid starts at 50 x 100, landscape off)
const landscape_row landscape_rows[] = {
    {IDYES, IDYES, 43, 132, 66, 80},
    {IDYES, IDNO, 43, 132, 43, 132},
    {IDNO, IDYES, 50, 100, 66, 80},
    {IDNO, IDNO, 50, 100, 50, 100},
};

// Clicks the box on and then off again in one dialog. Each click asks its question, stores flag
// and grid at once and runs the estimate, which is why the options are checked between the clicks
// and not just at the end.
TEST_F(DialogTest, ForceLandscapeAsksForTheGridBothWays)
{
    for (const landscape_row &row : landscape_rows) {
        SCOPED_TRACE("answers " + std::to_string(row.first_answer) + " " + std::to_string(row.second_answer));
        headless_reset();
        options.force_landscape = 0;
        // 50 x 100 matches neither grid on offer, so a grid that was kept can be told from one
        // that was set.
        options.lines_per_vpage = 50;
        options.columns_per_vpage = 100;
        // A stale count that the new estimate has to replace: the text must read 1 after the
        // click, not 7.
        physical_pages = 7;
        // Both answers are queued before the dialog opens, in the order of the clicks, because
        // each question is asked and answered while its click is still being handled.
        headless_queue_message_box_answer(row.first_answer);
        headless_queue_message_box_answer(row.second_answer);
        show_confirm({[&](HWND dialog) {
            headless_click(dialog, PREPRINT_FORCE_LANDSCAPE);
            EXPECT_EQ(options.force_landscape, 1);
            EXPECT_EQ(options.lines_per_vpage, row.lines_after_first);
            EXPECT_EQ(options.columns_per_vpage, row.columns_after_first);
            // The estimate runs without files too: no files make one sheet.
            EXPECT_EQ(headless_item_text(dialog, PREPRINT_PHYSICAL_PAGES), "1");
            EXPECT_EQ(headless_item_text(dialog, PREPRINT_VIRTUAL_PAGES), "0");
            headless_click(dialog, PREPRINT_FORCE_LANDSCAPE);
            EXPECT_EQ(options.force_landscape, 0);
            headless_click(dialog, ID_CANCEL_BUTTON);
        }});
        // Cancel undoes vpages alone: the grid chosen stays.
        EXPECT_EQ(options.lines_per_vpage, row.lines_after_second);
        EXPECT_EQ(options.columns_per_vpage, row.columns_after_second);
        std::vector<headless_event> boxes = headless_events_of(headless_event::MESSAGE_BOX);
        ASSERT_EQ(boxes.size(), 2u);
        // The questions name columns before lines, the reverse of the order in the row table:
        // 132x43 is 43 lines of 132 columns.
        EXPECT_EQ(boxes[0].text, "Change to 132x43 for landscape mode?");
        EXPECT_EQ(boxes[1].text, "Change to 80x66 for portrait mode?");
        for (const headless_event &box : boxes) {
            // The whole style is compared here, buttons as well as icon, since yes and no are the
            // answers the rows rely on.
            EXPECT_EQ(box.style, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
            EXPECT_EQ(box.caption, "Quiltsheet");
            // Shows that the queued answers were really used, which the rows with IDNO could not
            // prove by their grid alone.
            EXPECT_FALSE(box.unanswered);
        }
    }
}

// At 1 up the sheet count is the hundredths rounded up, so the effect of the new grid is visible
// directly: 151 gives 2 sheets before the click and 232 gives 3 after it. The answer yes is what
// brings the lines down to 43.
TEST_F(DialogTest, ForceLandscapeWithFilesShowsTheNewEstimate)
{
    options.vpages = 1;
    start_job({write_text_file("a.txt", 100, 10)});
    ASSERT_EQ(physical_pages, 2); // 100 lines at 66: 151 hundredths
    headless_queue_message_box_answer(IDYES);
    show_confirm({[&](HWND dialog) {
        headless_click(dialog, PREPRINT_FORCE_LANDSCAPE);
        // 100 lines at 43: 232 hundredths, 3 sheets, 3 virtual pages.
        EXPECT_EQ(headless_item_text(dialog, PREPRINT_PHYSICAL_PAGES), "3");
        EXPECT_EQ(headless_item_text(dialog, PREPRINT_VIRTUAL_PAGES), "3");
        headless_click(dialog, ID_OK_BUTTON);
    }});
    EXPECT_EQ(options.force_landscape, 1);
    EXPECT_EQ(physical_pages, 3);
}

// 300 lines at 133 lines: 3 virtual pages, 225 hundredths, 1 sheet at 4 up.
TEST_F(DialogTest, LongPagesSetsLinesAndKeepsColumns)
{
    options.vpages = 4;
    // Neither 80 nor 132, the widths the landscape questions offer, so finding 90 at the end shows
    // that the button left the columns alone.
    options.columns_per_vpage = 90;
    start_job({write_text_file("long.txt", 300, 10)});
    show_confirm({[&](HWND dialog) {
        headless_click(dialog, PREPRINT_LONG_LINES);
        EXPECT_EQ(headless_item_text(dialog, PREPRINT_PHYSICAL_PAGES), "1");
        EXPECT_EQ(headless_item_text(dialog, PREPRINT_VIRTUAL_PAGES), "3");
        headless_click(dialog, ID_CANCEL_BUTTON);
    }});
    // The button stores its lines at once and Cancel does not take them back, although the job
    // itself counts as cancelled.
    EXPECT_EQ(options.lines_per_vpage, 133);
    EXPECT_EQ(options.columns_per_vpage, 90);
    EXPECT_EQ(job_cancelled, 1);
}

// An empty job must still open a usable dialog: a title that says so, a sentence in place of the
// list, and blank count and line texts instead of zeros. Asking to edit a file then gives one
// message and launches nothing.
TEST_F(DialogTest, NoFilesVariant)
{
    show_confirm({[&](HWND dialog) {
        EXPECT_EQ(headless_text(dialog), no_files_title);
        EXPECT_EQ(headless_item_text(dialog, PREPRINT_FILE_LIST), "No files selected for printing");
        EXPECT_EQ(headless_item_text(dialog, PREPRINT_FILE_COUNT), "");
        EXPECT_EQ(headless_item_text(dialog, PREPRINT_TOTAL_LINES), "");
        headless_click(dialog, PREPRINT_EDIT_NEXT_FILE);
        headless_click(dialog, ID_OK_BUTTON);
    }});
    std::vector<headless_event> boxes = headless_events_of(headless_event::MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No more files to edit");
    EXPECT_EQ(boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_TRUE(kernel_testing_exec_log().empty());
}

// The list text is one string in which each name follows a blank, its number from 1 and a colon,
// so it begins with a blank. The line total adds up the files: 3 + 5 + 7 = 15.
TEST_F(DialogTest, ThreeFilesAreListedWithCountAndLines)
{
    std::string a = write_text_file("a", 3, 5), b = write_text_file("b", 5, 5), c = write_text_file("c", 7, 5);
    start_job({a, b, c});
    show_confirm({[&](HWND dialog) {
        EXPECT_EQ(headless_text(dialog), "Confirm print settings");
        EXPECT_EQ(headless_item_text(dialog, PREPRINT_FILE_LIST), " 1:" + a + " 2:" + b + " 3:" + c);
        EXPECT_EQ(headless_item_text(dialog, PREPRINT_FILE_COUNT), "3 files selected");
        EXPECT_EQ(headless_item_text(dialog, PREPRINT_TOTAL_LINES), "15 total lines");
        headless_click(dialog, ID_OK_BUTTON);
    }});
}

// The text holds 1023 bytes. Each of the first nine entries costs 3 bytes beyond its name, so 300
// + 300 + 300 + 111 + 4 x 3 = 1023 just fits. Listing stops at the first entry that does not fit,
// and shorter ones after it are not tried.
struct list_cut_row {
    std::vector<int> name_lengths; // lengths of the names in the list, in order
    size_t entries_shown;          // how many leading entries the text holds
};

// name lengths, entries shown (each piece adds " N:" before its name)
const list_cut_row list_cut_rows[] = {
    {{300, 300, 300, 111}, 4},    // 1023 bytes and the NUL: exactly full
    {{300, 300, 300, 112}, 3},    // one byte more: the fourth is left out
    {{300, 300, 300, 112, 1}, 3}, // a later piece that would fit is left out too
    {{1100, 1}, 0},               // a first name too long for the text
};

TEST_F(DialogTest, FileListTextIsCutAtWholeEntries)
{
    for (const list_cut_row &row : list_cut_rows) {
        headless_reset();
        // Each row builds its own list, and the numbering in the expected text starts again at 1.
        file_list_clear(&file_list);
        std::vector<std::string> names;
        for (size_t index = 0; index < row.name_lengths.size(); index++) {
            // Each name repeats a letter of its own, a, b, c and so on, so an entry out of place
            // or cut short shows up in the comparison.
            names.push_back(std::string(static_cast<size_t>(row.name_lengths[index]), static_cast<char>('a' + index)));
            file_list_add(&file_list, names.back().c_str());
        }
        // These names stand for no real files, so start_job is not used and the count has to be
        // brought into step with the list by hand.
        file_count = file_list_count(&file_list);
        std::string expected;
        for (size_t index = 0; index < row.entries_shown; index++)
            expected += " " + std::to_string(index + 1) + ":" + names[index];
        show_confirm({[&](HWND dialog) {
            EXPECT_EQ(headless_item_text(dialog, PREPRINT_FILE_LIST), expected) << "entries " << row.entries_shown;
            headless_click(dialog, ID_OK_BUTTON);
        }});
    }
}

// Five presses on three files give three launches and then two messages, so the button neither
// wraps round to the first file nor goes quiet at the end. The name with blanks is put into the
// command without quotes.
TEST_F(DialogTest, EditNextFileOpensEachFileOnceThenSaysSo)
{
    std::string a = write_text_file("a.txt", 1, 1), b = write_text_file("b.txt", 1, 1);
    std::string c = write_text_file("name with blanks.txt", 1, 1);
    start_job({a, b, c});
    show_confirm({[&](HWND dialog) {
        for (int press = 0; press < 5; press++)
            headless_click(dialog, PREPRINT_EDIT_NEXT_FILE);
        headless_click(dialog, ID_OK_BUTTON);
    }});
    // A reference and not a copy: the fourth launch, made by the second dialog below, is expected
    // to appear in this same log.
    const std::vector<exec_record> &log = kernel_testing_exec_log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].command, "notepad " + a);
    EXPECT_EQ(log[1].command, "notepad " + b);
    EXPECT_EQ(log[2].command, "notepad " + c);
    for (const exec_record &call : log)
        EXPECT_EQ(call.show, static_cast<UINT>(SW_SHOW));
    EXPECT_EQ(message_texts(), std::vector<std::string>({"No more files to edit", "No more files to edit"}));

    // Reopened, the dialog starts again at the first file.
    show_confirm({[&](HWND dialog) {
        headless_click(dialog, PREPRINT_EDIT_NEXT_FILE);
        headless_click(dialog, ID_OK_BUTTON);
    }});
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[3].command, "notepad " + a);
}

// The failed launch is still recorded, so the log has one entry, and the single message names the
// file that could not be opened.
TEST_F(DialogTest, EditNextFileSaysSoWhenNoEditorStarts)
{
    std::string a = write_text_file("a.txt", 1, 1);
    start_job({a});
    // Must come before the dialog opens, as the launch happens inside the click.
    kernel_testing_record_exec(true, 2);
    show_confirm({[&](HWND dialog) {
        headless_click(dialog, PREPRINT_EDIT_NEXT_FILE);
        headless_click(dialog, ID_OK_BUTTON);
    }});
    ASSERT_EQ(kernel_testing_exec_log().size(), 1u);
    EXPECT_EQ(message_texts(), std::vector<std::string>({"No text editor could be started for a.txt"}));
    std::vector<headless_event> boxes = headless_events_of(headless_event::MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(boxes[0].caption, "Quiltsheet");
}

// The name runs to over 600 characters and has to reach the editor uncut, both in the command text
// and as a single last argument.
TEST_F(DialogTest, EditNextFileOpensALongNameWhole)
{
    std::string deep = directory;
    // Each pass adds 29 characters, so a short start ends between 400 and 428. The file name adds
    // 205 more. Length comes from many short parts because file systems commonly limit one part to
    // 255 bytes.
    while (deep.size() < 400)
        deep += "/a_rather_long_directory_name";
    // Opening a stream for writing does not create directories, so they have to exist before the
    // file is written.
    std::filesystem::create_directories(deep);
    std::string name = deep + "/" + std::string(200, 'n') + ".txt";
    { std::ofstream(name) << "text\n"; }
    start_job({name});
    show_confirm({[&](HWND dialog) {
        headless_click(dialog, PREPRINT_EDIT_NEXT_FILE);
        headless_click(dialog, ID_OK_BUTTON);
    }});
    const std::vector<exec_record> &log = kernel_testing_exec_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].command, "notepad " + name);
    ASSERT_FALSE(log[0].argv.empty());
    EXPECT_EQ(log[0].argv.back(), name);
}

// A name of 5001 characters exceeds the 4096 that Linux allows for a path. Two presses must lead
// to exactly one launch, that of the usable file behind it.
TEST_F(DialogTest, EditNextFilePassesOverANameNoPathCanHold)
{
    std::string too_long = "/" + std::string(5000, 'x');
    file_list_add(&file_list, too_long.c_str());
    std::string b = write_text_file("b.txt", 1, 1);
    file_list_add(&file_list, b.c_str());
    // The entries were added directly, without start_job, so the count is set to match them.
    file_count = 2;
    show_confirm({[&](HWND dialog) {
        headless_click(dialog, PREPRINT_EDIT_NEXT_FILE);
        headless_click(dialog, PREPRINT_EDIT_NEXT_FILE);
        headless_click(dialog, ID_OK_BUTTON);
    }});
    const std::vector<exec_record> &log = kernel_testing_exec_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].command, "notepad " + b);
}

// The member pointer lets one loop check five boxes against their options. The landscape box is
// not in the table because its click writes the option at once, which would break the check made
// before closing.
struct check_box_row {
    int box;              // the check box clicked
    short options_record::*option; // the option it stands for
};

// check box, option it stores
const check_box_row check_box_rows[] = {
    {PREPRINT_BORDERS, &options_record::borders},
    {PREPRINT_CAPTIONS, &options_record::captions},
    {PREPRINT_LINE_NUMBERING, &options_record::line_numbering},
    {PREPRINT_ECONO_MODE, &options_record::econo_mode},
    {PREPRINT_SKIP_CONFIRM, &options_record::skip_confirm},
};

// Runs each box from clear and from checked, closed by OK and by Cancel. A click must leave the
// option alone while the dialog is open. OK then stores the opposite of the start value, and
// Cancel keeps the start value.
TEST_F(DialogTest, CheckBoxesReachTheOptionsOnlyThroughOk)
{
    for (const check_box_row &row : check_box_rows) {
        for (short start : {0, 1}) {
            for (int closing : {ID_OK_BUTTON, ID_CANCEL_BUTTON}) {
                SCOPED_TRACE("box " + std::to_string(row.box) + " from " + std::to_string(start) + " closed by " +
                             std::to_string(closing));
                headless_reset();
                set_default_options();
                // The dot binds tighter than the member pointer operator, so this reads as
                // options.*(row.option) and needs no brackets.
                options.*row.option = start;
                show_confirm({[&](HWND dialog) {
                    headless_click(dialog, row.box);
                    EXPECT_EQ(options.*row.option, start);
                    headless_click(dialog, closing);
                }});
                short expected = closing == ID_OK_BUTTON ? static_cast<short>(1 - start) : start;
                EXPECT_EQ(options.*row.option, expected);
            }
        }
    }
}

TEST_F(DialogTest, OkStoresCaptionCommentsAndCancelDoesNot)
{
    for (int closing : {ID_OK_BUTTON, ID_CANCEL_BUTTON}) {
        headless_reset();
        // Set again on each pass, because the first pass ends with OK and leaves the typed text in
        // the options.
        lstrcpy(options.caption_comments, "old");
        show_confirm({[&](HWND dialog) {
            headless_type(dialog, PREPRINT_CAPTION_COMMENTS, "second draft");
            headless_click(dialog, closing);
        }});
        EXPECT_STREQ(options.caption_comments, closing == ID_OK_BUTTON ? "second draft" : "old");
        EXPECT_EQ(job_cancelled, closing == ID_OK_BUTTON ? 0 : 1);
    }
}

// Nothing is typed. The text goes from the options into the box and back through OK, so a limit
// one character too small in either direction would shorten it.
TEST_F(DialogTest, OkKeepsCaptionCommentsOf119Characters)
{
    std::string comments(119, 'c');
    lstrcpy(options.caption_comments, comments.c_str());
    show_confirm({[&](HWND dialog) { headless_click(dialog, ID_OK_BUTTON); }});
    EXPECT_EQ(std::string(options.caption_comments), comments);
}

// Neither the Escape key nor closing the window may end the dialog. Each following step checks
// that it is given the same window and that it is still active. OK in the third step must then
// leave the job not cancelled.
TEST_F(DialogTest, EscapeAndCloseLeaveTheDialogOpen)
{
    job_cancelled = 1; // cleared at opening, left clear by OK
    HWND shown = nullptr;
    bool open_after_escape = false, open_after_close = false;
    show_confirm({
        [&](HWND dialog) {
            shown = dialog;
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
    EXPECT_EQ(job_cancelled, 0);
    EXPECT_EQ(unanswered_dialogs(), 0);
    // A dialog that ended early would leave steps unused, so zero here confirms that all three
    // ran.
    EXPECT_EQ(headless_dialog_steps_left(), 0);
}

// The steps alternate between two windows: the first opens Advanced from Confirm, the second
// receives the Advanced dialog, and the third is back in Confirm, where the estimate must already
// use the 100 lines. An exact fit rounds to one sheet but still counts 2 virtual pages.
TEST_F(DialogTest, AdvancedChangesReachTheConfirmEstimate)
{
    options.vpages = 1;
    start_job({write_text_file("a.txt", 100, 10)});
    ASSERT_EQ(physical_pages, 2);
    std::string sheets, vpages;
    show_confirm({
        [&](HWND dialog) { headless_click(dialog, PREPRINT_ADVANCED); },
        [&](HWND details) {
            headless_type(details, DETAILS_LINES, "100");
            headless_click(details, ID_OK_BUTTON);
        },
        [&](HWND dialog) {
            sheets = headless_item_text(dialog, PREPRINT_PHYSICAL_PAGES);
            vpages = headless_item_text(dialog, PREPRINT_VIRTUAL_PAGES);
            headless_click(dialog, ID_CANCEL_BUTTON);
        },
    });
    // 100 lines at 100 per page: 100 hundredths, one sheet, 2 virtual pages.
    EXPECT_EQ(sheets, "1");
    EXPECT_EQ(vpages, "2");
    EXPECT_EQ(options.lines_per_vpage, 100); // Cancel keeps what Advanced stored
    EXPECT_EQ(unanswered_dialogs(), 0);
}

} // namespace
