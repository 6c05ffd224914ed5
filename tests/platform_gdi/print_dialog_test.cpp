/* Tests of PrintDlg on the headless answers: the page range, all pages, cancel of
 * either dialog, the Print Setup dialog opened with landscape preselected, the
 * DEVMODE and DEVNAMES blocks, and the undoing of a failed set-up. */
#include "platform/drivers/headless/headless_print.h"
#include "platform/kernel/kernel_testing.h"
#include "platform/recording/recording_device.h"
#include "platform/api/win16.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Runs PrintDlg against answers queued beforehand and checks what it leaves in the PRINTDLG
// record: the context, the page range, and the DEVMODE and DEVNAMES blocks. The fixture resets the
// headless and recording state, opens on pages 1 to 5, and afterwards frees what the record still
// holds and compares the count of live blocks. Tests with two dialogs reuse the same record, so
// the blocks from the first call go into the second. An answer must be queued before the call that
// is to take it.
struct devnames_text {
    std::string driver;
    std::string device;
    std::string output;
    WORD is_default;
};

// Copies the texts out, because pointers into the block are good only while it is locked. The
// offsets count from the start of the block.
devnames_text read_devnames(HGLOBAL block)
{
    const auto *names = static_cast<const DEVNAMES *>(GlobalLock(block));
    EXPECT_NE(names, nullptr);
    // ASSERT macros need a void function, so a failed lock is reported above and empty texts are
    // returned.
    if (!names)
        return {};
    const char *base = reinterpret_cast<const char *>(names);
    devnames_text text = {base + names->wDriverOffset, base + names->wDeviceOffset, base + names->wOutputOffset,
                          names->wDefault};
    GlobalUnlock(block);
    return text;
}

// Returns a copy, so callers can read it after the block is unlocked. If the lock fails, the copy
// stays zeroed and the test is marked failed.
DEVMODE read_devmode(HGLOBAL block)
{
    DEVMODE mode{};
    const auto *held = static_cast<const DEVMODE *>(GlobalLock(block));
    EXPECT_NE(held, nullptr);
    if (held) {
        mode = *held;
        GlobalUnlock(block);
    }
    return mode;
}

// Plays the part of a program that edits the DEVMODE between two dialogs. A failed assertion
// leaves this helper but not the test that called it.
void set_orientation(HGLOBAL block, short orientation)
{
    auto *mode = static_cast<DEVMODE *>(GlobalLock(block));
    ASSERT_NE(mode, nullptr);
    mode->dmOrientation = orientation;
    GlobalUnlock(block);
}

class PrintDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_print_reset();
        recording_reset();
        // Counted after the resets and before the test allocates, as the baseline for the leak
        // check in TearDown.
        blocks_before = kernel_testing_live_blocks();
        // Zeroed handles tell PrintDlg that no blocks are given, and tell TearDown that there is
        // nothing to release.
        std::memset(&pd, 0, sizeof pd);
        pd.lStructSize = 52;
        pd.Flags = PD_RETURNDC | PD_PAGENUMS;
        pd.nFromPage = 1;
        pd.nToPage = 5;
        pd.nMinPage = 1;
        pd.nMaxPage = 5;
    }
    // Releases whatever the record holds at the end, so a test that deletes the context itself
    // must clear or replace pd.hDC, or it would be deleted twice. The block count is compared
    // after both blocks are freed; a difference means that a block was leaked.
    void TearDown() override
    {
        if (pd.hDC)
            DeleteDC(pd.hDC);
        if (pd.hDevMode)
            GlobalFree(pd.hDevMode);
        if (pd.hDevNames)
            GlobalFree(pd.hDevNames);
        EXPECT_EQ(kernel_testing_live_blocks(), blocks_before);
        kernel_testing_fail_allocations(0);
    }
    PRINTDLG pd;
    int blocks_before = 0;
    // The first four are HORZRES, VERTRES, HORZSIZE and VERTSIZE of a portrait page. Width and
    // height differ, so turning to landscape shows as 600 x 850 becoming 850 x 600.
    recording_caps caps = {600, 850, 203, 288, 75, 75, 0, DT_RASPRINTER};
};

struct range_row {
    const char *name;    /* what the row shows */
    bool all_pages;      /* the answer's "All pages" */
    WORD from;           /* the answer's range, 0 keeps */
    WORD to;
    bool page_nums;      /* PD_PAGENUMS afterwards */
    WORD expected_from;  /* nFromPage and nToPage afterwards (Min 1, Max 5) */
    WORD expected_to;
    bool opened_all = false; /* the dialog opened on All (PD_PAGENUMS clear), its range 1 to 5 */
};

class PrintRange : public PrintDialog, public ::testing::WithParamInterface<range_row> {};

TEST_P(PrintRange, AnswerSetsTheRange)
{
    const range_row &row = GetParam();
    print_answer answer = print_answer_recording(caps);
    answer.all_pages = row.all_pages;
    answer.from_page = row.from;
    answer.to_page = row.to;
    // Only the flag is cleared; the page numbers stay at 1 and 5, so a row can show whether they
    // survive an answer of All.
    if (row.opened_all)
        pd.Flags &= ~static_cast<DWORD>(PD_PAGENUMS);
    headless_queue_print_answer(answer);
    ASSERT_TRUE(PrintDlg(&pd)) << row.name;
    EXPECT_EQ((pd.Flags & PD_PAGENUMS) != 0, row.page_nums) << row.name;
    EXPECT_EQ(pd.nFromPage, row.expected_from) << row.name;
    EXPECT_EQ(pd.nToPage, row.expected_to) << row.name;
    // Changing PD_PAGENUMS must not disturb the other flag the caller set.
    EXPECT_EQ(pd.Flags & PD_RETURNDC, static_cast<DWORD>(PD_RETURNDC));
}

// Answers are fitted to the limits 1 to 5: 3 to 100 becomes 3 to 5, 9 to 9 becomes 5 to 5, and 4
// to 2 becomes 4 to 4 because the end is raised to the start. All pages clears PD_PAGENUMS and
// leaves the range alone, so the 2 and 3 in that answer are ignored. Choosing a range over All
// sets the flag again, while zeros keep All.
INSTANTIATE_TEST_SUITE_P(Cases, PrintRange, ::testing::Values(
    /* name, all_pages, from, to, page_nums, expected_from, expected_to */
    range_row{"kept as opened", false, 0, 0, true, 1, 5},
    range_row{"2 to 3", false, 2, 3, true, 2, 3},
    range_row{"all pages", true, 2, 3, false, 1, 5},
    range_row{"to past max", false, 3, 100, true, 3, 5},
    range_row{"to before from", false, 4, 2, true, 4, 4},
    range_row{"from past max", false, 9, 9, true, 5, 5},
    /* then: opened on All */
    range_row{"All kept as opened", false, 0, 0, false, 1, 5, true},
    range_row{"a range chosen over All", false, 2, 3, true, 2, 3, true},
    range_row{"All chosen again", true, 0, 0, false, 1, 5, true}));

TEST_F(PrintDialog, ReturnsTheRecordingContextAndItsNames)
{
    headless_queue_print_answer(print_answer_recording(caps));
    ASSERT_TRUE(PrintDlg(&pd));
    ASSERT_NE(pd.hDC, nullptr);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 600);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, VERTRES), 850);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZSIZE), 203);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, VERTSIZE), 288);
    ASSERT_NE(pd.hDevMode, nullptr);
    ASSERT_NE(pd.hDevNames, nullptr);
    DEVMODE mode = read_devmode(pd.hDevMode);
    EXPECT_EQ(mode.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(mode.dmPaperSize, DMPAPER_A4); /* the C locale's paper */
    // dmFields says which members of the DEVMODE hold values, so both bits must be set for a
    // reader to rely on them.
    EXPECT_EQ(mode.dmFields & (DM_ORIENTATION | DM_PAPERSIZE), static_cast<DWORD>(DM_ORIENTATION | DM_PAPERSIZE));
    EXPECT_STREQ(mode.dmDeviceName, "Recording device");
    devnames_text names = read_devnames(pd.hDevNames);
    EXPECT_EQ(names.driver, "recording");
    EXPECT_EQ(names.device, "Recording device");
    ASSERT_EQ(headless_print_dialogs().size(), 1u);
    const print_dialog_record &seen = headless_print_dialogs()[0];
    EXPECT_FALSE(seen.request.setup);
    EXPECT_EQ(seen.request.flags, static_cast<DWORD>(PD_RETURNDC | PD_PAGENUMS));
    EXPECT_EQ(seen.request.from_page, 1);
    EXPECT_EQ(seen.request.to_page, 5);
    EXPECT_EQ(seen.request.min_page, 1);
    EXPECT_EQ(seen.request.max_page, 5);
    // No DEVMODE was passed in, so there was no orientation to preselect.
    EXPECT_EQ(seen.request.orientation, 0);
    EXPECT_EQ(seen.source, print_answer_source::queue);
}

/* The print job's two steps: Print, then Print Setup with landscape preselected. */
TEST_F(PrintDialog, SetupOpensWithLandscapeAndKeepsThePrinter)
{
    headless_queue_print_answer(print_answer_recording(caps));
    headless_queue_setup_answer(print_answer{});
    ASSERT_TRUE(PrintDlg(&pd));
    // Kept aside because the second call puts a new context in pd.hDC without releasing this one.
    HDC first = pd.hDC;
    // Written into the block that the first call returned; the second call reads its preselection
    // from there.
    set_orientation(pd.hDevMode, DMORIENT_LANDSCAPE);
    pd.Flags = PD_RETURNDC | PD_PRINTSETUP;
    ASSERT_TRUE(PrintDlg(&pd));
    // Must hold before the next line: if both handles were the same, deleting the first here would
    // leave TearDown to delete it again.
    ASSERT_NE(pd.hDC, first);
    DeleteDC(first);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 850);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, VERTRES), 600);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZSIZE), 288);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, VERTSIZE), 203);
    EXPECT_EQ(read_devmode(pd.hDevMode).dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(read_devnames(pd.hDevNames).driver, "recording");
    /* The range is the Print dialog's business; Setup leaves it. */
    EXPECT_EQ(pd.nFromPage, 1);
    EXPECT_EQ(pd.nToPage, 5);
    ASSERT_EQ(headless_print_dialogs().size(), 2u);
    const print_request &setup = headless_print_dialogs()[1].request;
    EXPECT_TRUE(setup.setup);
    // PD_RETURNDC (0x100) with PD_PRINTSETUP (0x40), written as a number so that the flag values
    // themselves are checked too.
    EXPECT_EQ(setup.flags, 0x140u);
    EXPECT_EQ(setup.orientation, DMORIENT_LANDSCAPE);
    ASSERT_TRUE(setup.printer.has_value());
    EXPECT_EQ(setup.printer->kind, print_target_kind::recording);
    // The printer handed to the dialog keeps its portrait caps; the swap shows in the new context,
    // where HORZRES is 850.
    EXPECT_EQ(setup.printer->caps.horzres, 600);
}

struct orientation_row {
    const char *name;        /* what the row shows */
    short preselected;       /* dmOrientation set before the Setup dialog */
    short answered;          /* the Setup answer's orientation, 0 keeps */
    short expected;          /* dmOrientation afterwards */
    int expected_horzres;    /* HORZRES of the new context (portrait caps 600 x 850) */
};

class SetupOrientation : public PrintDialog, public ::testing::WithParamInterface<orientation_row> {};

// The first dialog supplies the printer and the DEVMODE; the row then sets an orientation in that
// block and answers the Setup dialog. The new context has to agree with the orientation left in
// the block.
TEST_P(SetupOrientation, AnswerOrPreselectionWins)
{
    const orientation_row &row = GetParam();
    headless_queue_print_answer(print_answer_recording(caps));
    ASSERT_TRUE(PrintDlg(&pd));
    DeleteDC(pd.hDC);
    // Cleared so that TearDown does not delete the context again if the second call fails.
    pd.hDC = nullptr;
    set_orientation(pd.hDevMode, row.preselected);
    print_answer setup;
    setup.orientation = row.answered;
    headless_queue_setup_answer(setup);
    pd.Flags = PD_RETURNDC | PD_PRINTSETUP;
    ASSERT_TRUE(PrintDlg(&pd)) << row.name;
    EXPECT_EQ(read_devmode(pd.hDevMode).dmOrientation, row.expected) << row.name;
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), row.expected_horzres) << row.name;
}

// An answered orientation beats the preselected one, and 0 lets the preselection stand: landscape
// with 0 gives HORZRES 850, landscape answered with portrait gives 600.
INSTANTIATE_TEST_SUITE_P(Cases, SetupOrientation, ::testing::Values(
    /* name, preselected, answered, expected, expected_horzres */
    orientation_row{"landscape kept", DMORIENT_LANDSCAPE, 0, DMORIENT_LANDSCAPE, 850},
    orientation_row{"user picks portrait", DMORIENT_LANDSCAPE, DMORIENT_PORTRAIT, DMORIENT_PORTRAIT, 600},
    orientation_row{"portrait kept", DMORIENT_PORTRAIT, 0, DMORIENT_PORTRAIT, 600},
    orientation_row{"user picks landscape", DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE, DMORIENT_LANDSCAPE, 850}));

TEST_F(PrintDialog, CancelOfPrintLeavesNothing)
{
    headless_queue_print_answer(print_answer_cancel());
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(pd.hDC, nullptr);
    EXPECT_EQ(pd.hDevMode, nullptr);
    EXPECT_EQ(pd.hDevNames, nullptr);
    EXPECT_EQ(pd.nFromPage, 1);
    EXPECT_EQ(pd.nToPage, 5);
    // An empty list shows that no recording context was made and then thrown away; the cancel came
    // first.
    EXPECT_TRUE(recording_deleted_documents().empty());
}

// A cancelled Setup returns FALSE but leaves the record as the caller had it, including the
// landscape written before the call. TearDown releases the first context through pd.hDC.
TEST_F(PrintDialog, CancelOfSetupKeepsTheFirstContext)
{
    headless_queue_print_answer(print_answer_recording(caps));
    headless_queue_setup_answer(print_answer_cancel());
    ASSERT_TRUE(PrintDlg(&pd));
    HDC first = pd.hDC;
    set_orientation(pd.hDevMode, DMORIENT_LANDSCAPE);
    pd.Flags = PD_RETURNDC | PD_PRINTSETUP;
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(pd.hDC, first); /* no new context; the caller still holds the first to release */
    EXPECT_EQ(read_devmode(pd.hDevMode).dmOrientation, DMORIENT_LANDSCAPE);
}

TEST_F(PrintDialog, NoAnswerAndNoDefaultCancelsAndIsRecorded)
{
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(pd.hDC, nullptr);
    ASSERT_EQ(headless_print_dialogs().size(), 1u);
    EXPECT_EQ(headless_print_dialogs()[0].source, print_answer_source::none);
    // With nothing to answer it, the dialog is still recorded, and its answer is a cancel.
    EXPECT_TRUE(headless_print_dialogs()[0].answer.cancel);
}

TEST_F(PrintDialog, QueuedAnswersComeFirstThenTheDefault)
{
    recording_caps other = caps;
    // A width unlike that of the queued answer, so HORZRES tells which of the two was used.
    other.horzres = 1234;
    headless_set_default_print_answer(print_answer_recording(other));
    headless_queue_print_answer(print_answer_recording(caps));
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 600);
    // The next call replaces pd.hDC, so the old context has to go first.
    DeleteDC(pd.hDC);
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 1234);
    ASSERT_EQ(headless_print_dialogs().size(), 2u);
    EXPECT_EQ(headless_print_dialogs()[0].source, print_answer_source::queue);
    EXPECT_EQ(headless_print_dialogs()[1].source, print_answer_source::fallback);
    /* The Setup queue is separate: a Print answer is never taken by Setup. */
    headless_set_default_print_answer(std::nullopt);
    // With the default cleared, this Print answer is the one thing waiting, and Setup must cancel
    // instead of taking it.
    headless_queue_print_answer(print_answer_recording(caps));
    pd.Flags = PD_RETURNDC | PD_PRINTSETUP;
    EXPECT_FALSE(PrintDlg(&pd));
}

struct names_row {
    const char *name;        /* what the row shows */
    print_answer answer;     /* the Print dialog's answer (no context asked for) */
    const char *driver;      /* DEVNAMES texts afterwards */
    const char *device;
    const char *output;
    WORD is_default;
    short paper;             /* dmPaperSize afterwards */
};

class DeviceNames : public PrintDialog, public ::testing::WithParamInterface<names_row> {};

TEST_P(DeviceNames, NameTheChosenPrinter)
{
    const names_row &row = GetParam();
    // PD_RETURNDC is left out, so no context is made and the rows can name files and a print queue
    // without opening them.
    pd.Flags = PD_PAGENUMS;
    headless_queue_print_answer(row.answer);
    ASSERT_TRUE(PrintDlg(&pd)) << row.name;
    EXPECT_EQ(pd.hDC, nullptr);
    devnames_text names = read_devnames(pd.hDevNames);
    EXPECT_EQ(names.driver, row.driver) << row.name;
    EXPECT_EQ(names.device, row.device) << row.name;
    EXPECT_EQ(names.output, row.output) << row.name;
    EXPECT_EQ(names.is_default, row.is_default) << row.name;
    EXPECT_EQ(read_devmode(pd.hDevMode).dmPaperSize, row.paper) << row.name;
}

// Takes the answer by value, so a table row can adjust a ready-made answer within one expression.
print_answer with_paper(print_answer answer, short paper)
{
    answer.paper = paper;
    return answer;
}

// Files report "Print to file" as the device and their path as the output, while a print queue
// reports its own name and an empty output. An empty answer falls to the PDF file printer with its
// default file name. Only the cairo-pdf rows are marked as default. Paper 77 is unknown and
// becomes A4.
INSTANTIATE_TEST_SUITE_P(Cases, DeviceNames, ::testing::Values(
    /* name, answer, driver, device, output, is_default, paper */
    names_row{"pdf", print_answer_pdf("/tmp/out.pdf"), "cairo-pdf", "Print to file", "/tmp/out.pdf", 1, DMPAPER_A4},
    names_row{"ps", print_answer_ps("out.ps"), "cairo-ps", "Print to file", "out.ps", 0, DMPAPER_A4},
    names_row{"queue", with_paper(print_answer_queue("office"), DMPAPER_LETTER), "cups", "office", "", 0,
              DMPAPER_LETTER},
    names_row{"default printer", print_answer{}, "cairo-pdf", "Print to file", "quiltsheet.pdf", 1, DMPAPER_A4},
    names_row{"unknown paper", with_paper(print_answer_pdf("a.pdf"), 77), "cairo-pdf", "Print to file", "a.pdf", 1,
              DMPAPER_A4}));

// The second answer is empty, so what comes out of the second call has to come from the first: the
// request already names the queue "office" and A5, and the blocks still say so afterwards.
TEST_F(PrintDialog, ASecondDialogOpensOnTheFirstOnesPrinter)
{
    pd.Flags = PD_PAGENUMS;
    headless_queue_print_answer(with_paper(print_answer_queue("office"), DMPAPER_A5));
    ASSERT_TRUE(PrintDlg(&pd));
    headless_queue_print_answer(print_answer{});
    ASSERT_TRUE(PrintDlg(&pd));
    const print_request &second = headless_print_dialogs()[1].request;
    ASSERT_TRUE(second.printer.has_value());
    EXPECT_EQ(second.printer->kind, print_target_kind::cups_queue);
    EXPECT_EQ(second.printer->name, "office");
    EXPECT_EQ(second.paper, DMPAPER_A5);
    EXPECT_EQ(read_devnames(pd.hDevNames).device, "office");
    EXPECT_EQ(read_devmode(pd.hDevMode).dmPaperSize, DMPAPER_A5);
}

TEST_F(PrintDialog, FailedAllocationUndoesTheContext)
{
    headless_queue_print_answer(print_answer_recording(caps));
    // Set right before the call, so that the failure falls on a block PrintDlg allocates and not
    // on the test's own preparations.
    kernel_testing_fail_allocations(1);
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(pd.hDC, nullptr);
    EXPECT_EQ(pd.hDevMode, nullptr);
    // One deleted document means the context existed when the allocation failed. Handing it back
    // would leave the caller with a context after a FALSE result.
    ASSERT_EQ(recording_deleted_documents().size(), 1u); /* the context made was deleted again */
}

TEST_F(PrintDialog, FailedNamesKeepTheCallersDevmode)
{
    // With a DEVMODE already supplied, the failing allocation is the one for the names. The block
    // belongs to the caller, so a failed call must neither free nor replace it; TearDown frees it.
    pd.hDevMode = GlobalAlloc(GHND, sizeof(DEVMODE));
    HGLOBAL given = pd.hDevMode;
    headless_queue_print_answer(print_answer_recording(caps));
    kernel_testing_fail_allocations(1); /* the DEVNAMES block */
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(pd.hDevMode, given);
    EXPECT_EQ(pd.hDevNames, nullptr);
    EXPECT_EQ(pd.hDC, nullptr);
    EXPECT_EQ(recording_deleted_documents().size(), 1u);
}

TEST_F(PrintDialog, WrongRecordSizeAsksNobody)
{
    pd.lStructSize = 10;
    headless_queue_print_answer(print_answer_recording(caps));
    EXPECT_FALSE(PrintDlg(&pd));
    // The size is checked before the dialog opens, so nothing is recorded although an answer was
    // waiting.
    EXPECT_TRUE(headless_print_dialogs().empty());
    // A null record is refused with FALSE as well.
    EXPECT_FALSE(PrintDlg(nullptr));
}

} // namespace

namespace {

TEST(PrintDialogDefault, ReturnDefaultAsksNobodyAndNamesTheFilePrinter)
{
    headless_print_reset();
    // A trap: if PrintDlg asked for an answer it would get this cancel and return FALSE, so
    // success shows that the queue was not consulted.
    headless_queue_print_answer(print_answer_cancel());
    PRINTDLG pd;
    std::memset(&pd, 0, sizeof pd);
    pd.lStructSize = 52;
    pd.Flags = PD_RETURNDEFAULT;
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_TRUE(headless_print_dialogs().empty());
    EXPECT_EQ(pd.hDC, nullptr);
    devnames_text names = read_devnames(pd.hDevNames);
    EXPECT_EQ(names.driver, "cairo-pdf");
    EXPECT_EQ(names.device, "Print to file");
    EXPECT_EQ(names.is_default, 1);
    // This test has its own record and no fixture, so it frees both blocks itself. There is no
    // context to delete.
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
}

} // namespace
