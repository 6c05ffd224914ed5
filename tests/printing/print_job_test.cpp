/* Tests of whole print jobs on the recording device: titles, captions over
 * several files, the page range, cancelled dialogs, failing files, the sheet
 * count that the estimate can miss, and files that fill their pages exactly. */
#include "printing_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

#include "options/options.h"
#include "options/preprint_dialog.h"
#include "platform/kernel/kernel_testing.h"
#include "printing/print_job.h"
#include "resources/resources.h"
#include "sources/file_list.h"
#include "shell/shell_state.h"
#include "sources/measure.h"
#include "tests/support/plain_window.h"

namespace {

// Runs process_files, mostly through the fixture's run_job, over small files written on the spot,
// and compares what the recording device and the headless platform noted: document calls, drawn
// text with its position, captions, dialogs and message boxes. Most expected numbers rest on one
// geometry: 66 lines to a virtual page and, with four virtual pages, 264 lines to a sheet. Tests
// that loop over a table clear the records they read before each row, since the fixture's set-up
// runs once per test; DialogRange makes each row a test of its own. Tests that need other dialog
// answers fill file_list and call process_files themselves.
const std::string at_time = "   Printed at " PINNED_TIME;

// The caption takes its name from the file that begins the sheet, so sheet 2 says b.txt although
// c.txt is on it too. The suffix counts the other files of the job and stays +2, and the line
// count is that of the whole job: 264 + 5 + 5 = 274.
TEST_F(PrintingTest, ThreeFilesCaptionedByTheFileBeingPrinted)
{
    options.captions = 1;
    /* a.txt fills sheet 1 (4 x 66 lines); b.txt and c.txt share sheet 2. */
    write_file("a.txt", numbered_lines(264));
    write_file("b.txt", numbered_lines(5));
    write_file("c.txt", numbered_lines(5));
    std::vector<recorded_call> calls = run_job({"a.txt", "b.txt", "c.txt"});
    std::vector<recorded_call> starts = calls_of(calls, recorded_kind::start_doc);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].text, "a.txt+2");
    EXPECT_EQ(caption_texts(calls), (std::vector<std::string>{"a.txt+2: Page 1/2  274 actual lines" + at_time,
                                                              "b.txt+2: Page 2/2  274 actual lines" + at_time}));
    EXPECT_EQ(document_calls(calls), (std::vector<std::string>{"start_doc", "start_page", "end_page", "start_page",
                                                               "end_page", "end_doc", "delete_dc"}));
    /* b.txt begins sheet 2; c.txt the virtual page below it. */
    std::vector<drawn_text> second_sheet;
    // Captions are told from body text by their weight alone, so leaving out FW_SEMIBOLD keeps the
    // 5 lines of b.txt at indexes 0 to 4 and those of c.txt at 5 to 9.
    for (const drawn_text &text : drawn_texts(calls))
        if (text.sheet == 2 && text.weight != FW_SEMIBOLD)
            second_sheet.push_back(text);
    ASSERT_EQ(second_sheet.size(), 10u);
    EXPECT_EQ(second_sheet[0].x, 6);
    EXPECT_EQ(second_sheet[0].y, 9);
    EXPECT_EQ(second_sheet[5].text, "line 1");
    EXPECT_EQ(second_sheet[5].x, 6);
    // The x of 6 is unchanged while y moves down, which shows that c.txt took the next virtual
    // page in the same column instead of following directly on b.txt's fifth line.
    EXPECT_EQ(second_sheet[5].y, 411 + 3);
    EXPECT_EQ(body_texts(calls).size(), 274u);
}

// The title is the first name plus the number of further files, so three files give "a.txt+2" and
// a single one has no suffix. With the clipboard flag set, the name of the temporary file must not
// appear at all.
TEST_F(PrintingTest, JobTitles)
{
    struct row {
        std::vector<std::string> names;
        BOOL clipboard;
        std::string title;
    };
    const std::string long_name = std::string(118, 'n');
    const row rows[] = {
        /* names listed, clipboard flag, document name */
        {{"a.txt"}, FALSE, "a.txt"},
        {{"a.txt", "b.txt", "c.txt"}, FALSE, "a.txt+2"},
        {{"cliptxt.tmp"}, TRUE, "Clipboard text"},
        /* The document's name keeps a long first name whole, and the suffix. */
        {{long_name, "b.txt"}, FALSE, long_name + "+1"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.title);
        // Without this the start_doc check could pick up a document of the row before.
        recording_reset();
        for (const std::string &name : r.names)
            write_file(name, "text\n");
        std::vector<recorded_call> starts = calls_of(run_job(r.names, r.clipboard), recorded_kind::start_doc);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].text, r.title);
    }
}

TEST_F(PrintingTest, PageRangeTwoToThreeOfFive)
{
    options.captions = 1;
    /* 1300 lines: 19.7 virtual pages, estimated and needing 5 sheets of 264 lines. */
    write_file("big.txt", numbered_lines(1300));
    // The typed range 2 to 3 is only the answer; the request checked below is what the job offered
    // before that answer was applied.
    std::vector<recorded_call> calls = run_job({"big.txt"}, FALSE, 2, 3);
    const auto &dialogs = headless_print_dialogs();
    ASSERT_GE(dialogs.size(), 1u);
    /* The dialog opens on All, its range field holding 1 to the estimate; any
     * sheet may be named. */
    EXPECT_EQ(dialogs[0].request.flags, static_cast<DWORD>(PD_RETURNDC | PD_ALLPAGES));
    EXPECT_EQ(dialogs[0].request.from_page, 1);
    EXPECT_EQ(dialogs[0].request.to_page, 5);
    EXPECT_EQ(dialogs[0].request.max_page, 0xFFFF);
    /* No sheet ends before the first printed one begins, nothing follows sheet 3. */
    EXPECT_EQ(document_calls(calls), (std::vector<std::string>{"start_doc", "start_page", "end_page", "start_page",
                                                               "end_page", "end_doc", "delete_dc"}));
    EXPECT_EQ(caption_texts(calls), (std::vector<std::string>{"big.txt: Page 2/5  1300 actual lines" + at_time,
                                                              "big.txt: Page 3/5  1300 actual lines" + at_time}));
    std::vector<std::string> body = body_texts(calls);
    ASSERT_EQ(body.size(), 2u * 264u);
    EXPECT_EQ(body.front(), "line 265");
    EXPECT_EQ(body.back(), "line 792");
}

TEST_F(PrintingTest, PageRangeEndingAtSheetTwo)
{
    write_file("big.txt", numbered_lines(1300));
    write_file("after.txt", numbered_lines(10));
    std::vector<recorded_call> calls = run_job({"big.txt", "after.txt"}, FALSE, 1, 2);
    EXPECT_EQ(calls_of(calls, recorded_kind::start_page).size(), 2u);
    std::vector<std::string> body = body_texts(calls);
    ASSERT_EQ(body.size(), 2u * 264u);
    EXPECT_EQ(body.back(), "line 528");
    EXPECT_EQ(document_calls(calls).back(), "delete_dc");
    EXPECT_EQ(job_active, 0);
}

// The estimate works with fractions of a page: 265 / 66 is about 4.02 virtual pages, and a quarter
// of that rounds to 1 sheet. The last line nevertheless needs a fifth virtual page. The dialog
// therefore offers 1, while the captions must show the real total of 2 and the text must not be
// cut off at the estimate.
TEST_F(PrintingTest, EstimateShortOfTheTextStillPrintsAll)
{
    options.captions = 1;
    /* 265 lines at 66 a virtual page and 4 a sheet: estimated as 1 sheet, needing 2. */
    write_file("long.txt", numbered_lines(265));
    std::vector<recorded_call> calls = run_job({"long.txt"});
    const auto &dialogs = headless_print_dialogs();
    ASSERT_GE(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].request.to_page, 1);
    EXPECT_EQ(calls_of(calls, recorded_kind::start_page).size(), 2u);
    EXPECT_EQ(caption_texts(calls), (std::vector<std::string>{"long.txt: Page 1/2  265 actual lines" + at_time,
                                                              "long.txt: Page 2/2  265 actual lines" + at_time}));
    std::vector<drawn_text> texts = drawn_texts(calls);
    ASSERT_FALSE(texts.empty());
    // Checking the final line as well as the sheet count catches a second sheet that is begun but
    // left without its text.
    EXPECT_EQ(texts.back().text, "line 265");
    EXPECT_EQ(texts.back().sheet, 2);
}

// Same text as the short estimate above, but with All chosen explicitly in the answer. run_job has
// no parameter for that, so the list, the options and the queued answer are set up by hand.
TEST_F(PrintingTest, AllPagesPrintsEverySheetTheTextNeeds)
{
    write_file("long.txt", numbered_lines(265));
    file_list_add(&file_list, "long.txt");
    options.skip_confirm = 1;
    print_answer answer = print_answer_recording(caps);
    answer.all_pages = true;
    headless_queue_print_answer(answer);
    process_files(nullptr, &file_list, FALSE);
    std::vector<recorded_call> calls = recording_last_document();
    EXPECT_EQ(calls_of(calls, recorded_kind::start_page).size(), 2u);
    EXPECT_EQ(body_texts(calls).size(), 265u);
}

// A file starts on a new virtual page even when the one before stopped early, and an exact fill
// must not skip a page on top of that. With wrap_down 1, 66 lines end at the foot of the first
// page and the next file begins below it at 6, 431; 132 lines fill the left column, so it begins
// at 303, 9. With wrap_down 0, the page after the first lies to the right.
TEST_F(PrintingTest, FilesAfterAnExactFillStartOnTheVeryNextVirtualPage)
{
    struct row {
        short wrap_down;
        int first_lines;
        std::vector<int> starts; /* x, y of the first line of the second file */
        size_t sheets;
    };
    const row rows[] = {
        /* wrap_down, lines of the first file, where the second begins, sheets */
        {1, 66, {6, 431}, 1},
        {0, 66, {303, 9}, 1},
        {1, 132, {303, 9}, 1},
        {1, 264, {6, 9}, 2},
        {1, 10, {6, 431}, 1},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << "down " << r.wrap_down << " lines " << r.first_lines);
        recording_reset();
        options.wrap_down = r.wrap_down;
        write_file("first.txt", numbered_lines(r.first_lines));
        write_file("second.txt", "second\n");
        std::vector<recorded_call> calls = run_job({"first.txt", "second.txt"});
        std::vector<drawn_text> texts = drawn_texts(calls);
        // The second file is a single line, so one text beyond first_lines means nothing was lost
        // or drawn twice, and the last text drawn is the one whose place is checked.
        ASSERT_EQ(texts.size(), static_cast<size_t>(r.first_lines + 1));
        EXPECT_EQ(texts.back().text, "second");
        EXPECT_EQ(texts.back().x, r.starts[0]);
        EXPECT_EQ(texts.back().y, r.starts[1]);
        EXPECT_EQ(calls_of(calls, recorded_kind::start_page).size(), r.sheets);
    }
}

// A sheet may be begun only when there is text to put on it. Exact multiples such as 264, 132 +
// 132 or 528 are where one too many would appear; 265 is the contrast, as a single line over
// really does need a second sheet.
TEST_F(PrintingTest, NoEmptySheetAtTheEnd)
{
    struct row {
        std::vector<int> lines; /* lines of each file */
        size_t sheets;
    };
    const row rows[] = {
        /* lines per file, sheets printed */
        {{264}, 1},
        {{132, 132}, 1},
        {{66, 66, 66, 66}, 1},
        {{265}, 2},
        {{528}, 2},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.lines.size());
        recording_reset();
        std::vector<std::string> names;
        for (size_t index = 0; index < r.lines.size(); index++)
            names.push_back(write_file("f" + std::to_string(index) + ".txt", numbered_lines(r.lines[index])));
        std::vector<recorded_call> calls = run_job(names);
        EXPECT_EQ(calls_of(calls, recorded_kind::start_page).size(), r.sheets);
        // Equal counts of begun and ended sheets show that the last sheet was closed too, whether
        // or not it was full.
        EXPECT_EQ(calls_of(calls, recorded_kind::end_page).size(), r.sheets);
    }
}

// A file that cannot be opened is reported in a message box and passed over, and the files after
// it still print.
TEST_F(PrintingTest, MissingFileAmongGoodOnes)
{
    options.line_numbering = 1;
    write_file("a.txt", "a1\na2\n");
    write_file("b.txt", "b1\n");
    std::vector<recorded_call> calls = run_job({"a.txt", "missing.txt", "b.txt"});
    bool reported = false;
    // Other message boxes are ignored here; the flag makes the test fail if the expected one never
    // came, since the checks inside the loop would then simply not run.
    for (const headless_event &event : headless_events_of(headless_event::MESSAGE_BOX)) {
        if (event.text != "Error: can't open file [missing.txt]")
            continue;
        reported = true;
        EXPECT_EQ(event.caption, "Quiltsheet");
        EXPECT_EQ(event.style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    }
    EXPECT_TRUE(reported);
    /* Numbers start afresh in every file. */
    EXPECT_EQ(body_texts(calls), (std::vector<std::string>{"   1: a1", "   2: a2", "   1: b1"}));
    /* b.txt follows on the next virtual page; the missing file takes none. */
    std::vector<drawn_text> texts = drawn_texts(calls);
    ASSERT_EQ(texts.size(), 3u);
    // Index 2 is the line of b.txt, as a.txt drew two. At 6, 431 it stands on the second virtual
    // page, directly after a.txt's.
    EXPECT_EQ(texts[2].x, 6);
    EXPECT_EQ(texts[2].y, 431);
}

// Cancelling either dialog has to end the job before start_doc and bring the totals back to 0. The
// second row uses 2 virtual pages, a landscape layout, because that is what brings up the Print
// Setup dialog after the Print dialog.
TEST_F(PrintingTest, CancelledDialogsPrintNothing)
{
    struct row {
        const char *name;
        short vpages;
        bool cancel_print;
        bool cancel_setup;
    };
    const row rows[] = {
        /* case, vpages, Print dialog cancelled, Print Setup dialog cancelled */
        {"print", 4, true, false},
        {"setup", 2, false, true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        headless_print_reset();
        recording_reset();
        options.vpages = r.vpages;
        options.skip_confirm = 1;
        write_file("a.txt", "text\n");
        // Counted before the list is filled and compared after it is cleared, so that only what
        // the job itself leaves behind can make a difference.
        int blocks_before = kernel_testing_live_blocks();
        file_list_add(&file_list, "a.txt");
        headless_queue_print_answer(r.cancel_print ? print_answer_cancel() : print_answer_recording(caps));
        headless_queue_setup_answer(r.cancel_setup ? print_answer_cancel() : print_answer_recording(caps));
        process_files(nullptr, &file_list, FALSE);
        file_list_clear(&file_list);
        EXPECT_EQ(job_active, 0);
        EXPECT_EQ(file_count, 0);
        EXPECT_EQ(total_lines, 0);
        // A cancelled Print Setup dialog comes after the Print dialog has already handed over a
        // device context. That context may be deleted, but no document may have been started on
        // it.
        for (const auto &document : recording_deleted_documents())
            EXPECT_TRUE(calls_of(document, recorded_kind::start_doc).empty());
        EXPECT_EQ(headless_print_dialogs().size(), r.cancel_setup ? 2u : 1u);
        /* The device mode and names blocks of the dialogs are given back. */
        EXPECT_EQ(kernel_testing_live_blocks(), blocks_before);
    }
}

// The 300 lines run over onto a second sheet (264 + 36), so the balance of blocks and fonts also
// covers a change of sheet.
TEST_F(PrintingTest, EveryBlockAndFontGivenBackAfterAJob)
{
    write_file("a.txt", numbered_lines(300));
    int blocks_before = kernel_testing_live_blocks();
    std::vector<recorded_call> calls = run_job({"a.txt"});
    // Guards the checks below: a job that printed nothing would have balanced counts as well.
    EXPECT_FALSE(calls.empty());
    EXPECT_EQ(kernel_testing_live_blocks(), blocks_before);
    gdi_object_counts counts = recording_object_counts();
    EXPECT_EQ(counts.fonts_created, counts.fonts_deleted);
    EXPECT_EQ(file_count, 0);
}

// While a job runs, the title bar names the file being printed, without its directory and with the
// same suffix as the captions. Afterwards the original title, the arrow cursor and a repainted
// window must be back.
TEST_F(PrintingTest, StatusTextsInTheTitleBar)
{
    struct row {
        std::vector<std::string> names;
        BOOL clipboard;
        std::vector<std::string> shown; /* "Printing ..." texts, in order */
    };
    const row rows[] = {
        /* names listed, clipboard flag, status texts shown */
        {{"sub/a.txt"}, FALSE, {"Printing a.txt..."}},
        {{"a.txt", "b.txt"}, FALSE, {"Printing a.txt+1...", "Printing b.txt+1..."}},
        {{"cliptxt.tmp"}, TRUE, {"Printing Clipboard text..."}},
    };
    // Opening a file for writing does not create its directory, so this one has to exist before
    // the first row writes into it.
    std::filesystem::create_directory(directory + "/sub");
    lstrcpy(window_title, "Quiltsheet16 v 1.0");
    for (const row &r : rows) {
        SCOPED_TRACE(r.shown.front());
        headless_reset();
        arrow_cursor = LoadCursor(nullptr, IDC_ARROW);
        wait_cursor = LoadCursor(nullptr, IDC_WAIT);
        // Cursors and window are made anew for each row, after headless_reset, and the window is
        // stored in the fixture because run_job passes that member to process_files.
        window = make_plain_window(window_title);
        ASSERT_NE(window, nullptr);
        for (const std::string &name : r.names)
            write_file(name, "text\n");
        run_job(r.names, r.clipboard);
        std::vector<std::string> shown;
        std::string last;
        for (const headless_event &event : headless_events_of(headless_event::SET_TEXT)) {
            if (event.window != window)
                continue;
            // Remembers every text set on the main window, not just the "Printing" ones, so that
            // after the loop it holds the final title.
            last = event.text;
            if (event.text.rfind("Printing ", 0) == 0)
                shown.push_back(event.text);
        }
        EXPECT_EQ(shown, r.shown);
        std::vector<headless_event> cursors = headless_events_of(headless_event::SET_CURSOR);
        bool waited = false;
        for (const headless_event &event : cursors)
            waited = waited || event.text == "wait";
        EXPECT_TRUE(waited);
        EXPECT_EQ(last, "Quiltsheet16 v 1.0");
        EXPECT_EQ(headless_cursor(), "arrow");
        bool repainted = false;
        for (const headless_event &event : headless_events_of(headless_event::INVALIDATE))
            repainted = repainted || (event.window == window && event.result == 1);
        EXPECT_TRUE(repainted);
    }
}

// An empty list is turned away with one information box before the Print dialog is opened.
TEST_F(PrintingTest, EmptyFileList)
{
    options.skip_confirm = 1;
    process_files(nullptr, &file_list, FALSE);
    std::vector<headless_event> boxes = headless_events_of(headless_event::MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Call to process_files with 0 files to print");
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_TRUE(headless_print_dialogs().empty());
}

// Goes to process_files directly because run_job switches the Confirm dialog off. Cancelling there
// must stop the job before the Print dialog, and OK must lead on to exactly one.
TEST_F(PrintingTest, ConfirmDialogBeforeTheJob)
{
    struct row {
        int button;
        bool printed;
    };
    const row rows[] = {
        /* button pressed in the Confirm dialog, a document printed */
        {ID_OK_BUTTON, true},
        {ID_CANCEL_BUTTON, false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.button);
        headless_reset();
        headless_print_reset();
        recording_reset();
        write_file("a.txt", "text\n");
        file_list_add(&file_list, "a.txt");
        options.skip_confirm = 0;
        app_instance = platform_create_instance(&program_resources);
        // The handler runs while process_files has the dialog open, within this turn of the loop,
        // so capturing the row by reference is sound.
        headless_on_dialog([&r](HWND dialog) { headless_click(dialog, r.button); });
        headless_queue_print_answer(print_answer_recording(caps));
        process_files(nullptr, &file_list, FALSE);
        file_list_clear(&file_list);
        EXPECT_EQ(headless_events_of(headless_event::DIALOG_OPEN).size(), 1u);
        EXPECT_EQ(headless_print_dialogs().size(), r.printed ? 1u : 0u);
        std::vector<recorded_call> document = recording_last_document();
        EXPECT_EQ(body_texts(document), r.printed ? std::vector<std::string>{"text"} : std::vector<std::string>{});
        EXPECT_EQ(file_count, 0);
    }
}

// Stands for a Cancel left over from an earlier job. With skip_confirm on, as run_job sets it, no
// Confirm dialog is there to clear the flag, and the job must print all the same.
TEST_F(PrintingTest, SkipConfirmIgnoresAnEarlierCancel)
{
    job_cancelled = 1;
    write_file("a.txt", "text\n");
    std::vector<recorded_call> calls = run_job({"a.txt"});
    EXPECT_EQ(body_texts(calls), std::vector<std::string>{"text"});
}

// The split falls after 1 of 2 bytes, 2 of 3, 3 of 4 and 1 of 4. The bytes read so far must be
// held back and joined with the next read, and the character must count as one column, or the line
// breaks would shift.
TEST_F(PrintingTest, Utf8CharacterAcrossTheReadBoundaryStaysWhole)
{
    struct row {
        int ascii;             /* bytes before the character */
        std::string character; /* its bytes: the read of 2048 ends inside it */
    };
    const row rows[] = {
        /* ASCII bytes before, the character */
        {2047, "\xc3\xa9"},
        {2046, "\xe4\xb8\xad"},
        {2045, "\xf0\x9f\x98\x80"},
        {2047, "\xf0\x9f\x98\x80"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.ascii);
        recording_reset();
        write_file("u.txt", std::string(r.ascii, 'a') + r.character + "b\n");
        std::vector<std::string> body = body_texts(run_job({"u.txt"}));
        /* 95 characters a line: the character is one of them. */
        int characters = r.ascii + 2;
        // Rounds up to whole lines. For 2047 letters there are 2049 characters with the b, and
        // (2049 + 94) / 95 gives 22 lines.
        ASSERT_EQ(body.size(), static_cast<size_t>((characters + 94) / 95));
        // The letters left for the last line, once the full lines before it are taken off: 2047 -
        // 21 x 95 = 52, followed by the character and the b.
        int before = r.ascii - (static_cast<int>(body.size()) - 1) * 95;
        EXPECT_EQ(body.back(), std::string(before, 'a') + r.character + "b");
    }
}

// The file ends after two bytes of a three-byte sequence and has no newline. Nothing more can
// complete it, so the held bytes must come out unchanged with the last line.
TEST_F(PrintingTest, UnfinishedSequenceAtTheEndOfAFilePrintsItsBytes)
{
    write_file("u.txt", "ab\xe4\xb8");
    EXPECT_EQ(body_texts(run_job({"u.txt"})), std::vector<std::string>{"ab\xe4\xb8"});
}

} // namespace

namespace {

/* 530 short lines: estimated 2 sheets of four 66-line pages, printing 3. */
std::string short_of_the_estimate() { return numbered_lines(530); }
/* 300 short lines: estimated and printing 2 sheets. */
std::string as_estimated() { return numbered_lines(300); }
/* 300 numbered lines of 80 letters: the estimate's 75 columns wrap each onto two
 * lines (3 sheets), but 89 letters fit beside the number (2 sheets). */
std::string over_the_estimate() { return repeated_line(std::string(80, 'x'), 300); }

// One way of answering the Print dialog for one text. A from and to of 0 with all unset leaves the
// dialog as it opened, on All, which is why short_kept_as_opened prints 3 sheets and
// short_preset_range, with 1 to 2 typed, prints 2.
struct dialog_range_row {
    // Also becomes the test's name through the generator at the end, so it must be unique and made
    // of letters, digits and underscores.
    const char *name;
    // A function and not a string, so the text is built when the test runs and not while the rows
    // are registered.
    std::string (*content)();
    short numbering;
    int estimate;              /* physical_pages when the Print dialog opens */
    bool all;                  /* the user leaves the dialog on All */
    WORD from;                 /* else the range typed */
    WORD to;
    std::vector<int> sheets;   /* the sheet numbers the captions of the printed sheets show */
    // Not looked at when sheets is empty, because no caption is drawn then; those rows hold 0.
    int total;                 /* their total */
    const char *said;          /* the message box shown, empty for none */
    int lines;                 /* the captions' line count */
};

class DialogRange : public PrintingTest, public ::testing::WithParamInterface<dialog_range_row> {};

/* The desktop's Print dialog: All prints every sheet the text needs, a range the
 * real sheets it names, whatever the estimate offered. */
TEST_P(DialogRange, PrintsTheRealSheetsChosen)
{
    const dialog_range_row &row = GetParam();
    options.captions = 1;
    options.line_numbering = row.numbering;
    options.skip_confirm = 1;
    write_file("text.txt", row.content());
    file_list_add(&file_list, "text.txt");
    print_answer answer = print_answer_recording(caps);
    answer.all_pages = row.all;
    answer.from_page = row.from;
    answer.to_page = row.to;
    headless_queue_print_answer(answer);
    // Taken before the job so that exactly one more deleted context can be demanded, also for
    // ranges that print nothing.
    size_t documents = recording_deleted_documents().size();
    process_files(nullptr, &file_list, FALSE);
    const auto &dialogs = headless_print_dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].request.to_page, row.estimate);
    EXPECT_EQ(dialogs[0].request.flags & PD_PAGENUMS, 0u) << "the dialog opens on All";
    std::vector<std::string> boxes;
    for (const headless_event &event : headless_events_of(headless_event::MESSAGE_BOX))
        boxes.push_back(event.text);
    EXPECT_EQ(boxes, row.said[0] ? std::vector<std::string>{row.said} : std::vector<std::string>{});
    ASSERT_EQ(recording_deleted_documents().size(), documents + 1) << "the device is released";
    std::vector<recorded_call> calls = recording_deleted_documents().back();
    if (row.sheets.empty()) {
        EXPECT_EQ(document_calls(calls), std::vector<std::string>{"delete_dc"}) << "no document is started";
        return;
    }
    std::vector<std::string> expected;
    for (int sheet : row.sheets)
        expected.push_back("text.txt: Page " + std::to_string(sheet) + "/" + std::to_string(row.total) + "  " +
                           std::to_string(row.lines) + " actual lines   Printed at " PINNED_TIME);
    EXPECT_EQ(caption_texts(calls), expected);
}

// The three texts put the estimate below, at and above the real sheet count. A range partly past
// the end is trimmed and reported: 2 to 9 of 3 sheets prints 2 and 3. One wholly past it, such as
// 4 to 6, starts no document.
INSTANTIATE_TEST_SUITE_P(
    Rows, DialogRange,
    ::testing::Values(
        /* name, content, numbering, estimate, All, from, to, sheets printed, total, message, lines */
        dialog_range_row{"short_all", short_of_the_estimate, 0, 2, true, 0, 0, {1, 2, 3}, 3, "", 530},
        dialog_range_row{"short_kept_as_opened", short_of_the_estimate, 0, 2, false, 0, 0, {1, 2, 3}, 3, "", 530},
        dialog_range_row{"short_preset_range", short_of_the_estimate, 0, 2, false, 1, 2, {1, 2}, 3, "", 530},
        dialog_range_row{"short_third", short_of_the_estimate, 0, 2, false, 3, 3, {3}, 3, "", 530},
        dialog_range_row{"short_past_the_end", short_of_the_estimate, 0, 2, false, 2, 9, {2, 3}, 3,
                         "The job has 3 sheets; of pages 2 to 9, sheets 2 to 3 are printed", 530},
        dialog_range_row{"short_none", short_of_the_estimate, 0, 2, false, 4, 6, {}, 0,
                         "The job has 3 sheets; pages 4 to 6 name none of them, so nothing was printed", 530},
        dialog_range_row{"equal_all", as_estimated, 0, 2, true, 0, 0, {1, 2}, 2, "", 300},
        dialog_range_row{"equal_second", as_estimated, 0, 2, false, 2, 2, {2}, 2, "", 300},
        dialog_range_row{"over_all", over_the_estimate, 1, 3, true, 0, 0, {1, 2}, 2, "", 300},
        dialog_range_row{"over_preset_range", over_the_estimate, 1, 3, false, 1, 3, {1, 2}, 2,
                         "The job has 2 sheets; of pages 1 to 3, sheets 1 to 2 are printed", 300},
        dialog_range_row{"over_third", over_the_estimate, 1, 3, false, 3, 3, {}, 0,
                         "The job has 2 sheets; page 3 names none of them, so nothing was printed", 300}),
    [](const ::testing::TestParamInfo<dialog_range_row> &row_info) { return std::string(row_info.param.name); });

} // namespace
