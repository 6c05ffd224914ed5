/* Tests of the three sources a person starts a job from in the main window: the
 * Open dialog (one file, several, names with blanks, more than a job holds,
 * cancel), the clipboard (text written byte for byte to "cliptxt.tmp", printed
 * as "Clipboard text" and deleted; no text; empty text; a failed write; a
 * clipboard held by another window)
 * and files dropped on the window (one job, the first hundred, long paths).
 * Disk and clipboard jobs run whole, to a PDF read back with poppler's tools. */
#include "options/options.h"
#include "platform/drivers/headless/headless_print.h"
#include "platform/kernel/kernel_testing.h"
#include "platform/recording/recording_device.h"
#include "resources/resource_ids.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "sources/open_and_clipboard.h"
#include "tests/shell/program_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Drives print jobs from the Open dialog, the clipboard and dropped files, and checks what was
// asked, told and printed. A test queues its answers and idle steps, runs the program to its end,
// and then looks at the recorded events and at the output. That output is either a PDF read back
// through command-line tools or a list of recorded drawing calls. What exists only while a job
// runs, such as the temporary clipboard file, is captured inside a dialog handler and compared
// after the run.
#define SKIP_CONFIRM_RECORD "MS Serif//2/2/1/1/5/66/80/4/1/0/1/0/1/0/0/"

// Collects a shell command's standard output. The length comes from fread's count and not from a
// terminator, so zero bytes in the output are kept. The exit status is not looked at; callers
// judge by the text.
std::string command_output(const std::string &command)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "<no output>";
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output.append(chunk, got);
    pclose(pipe);
    return output;
}

/* The text of a PDF in drawing order. */
std::string pdf_text(const std::string &path)
{
    // The single quotes keep blanks in the path together, so the path itself must hold no single
    // quote. Error output is merged in, so a failed extraction shows up in the text that a failing
    // check prints.
    return command_output("pdftotext -raw '" + path + "' - 2>&1");
}

int pdf_pages(const std::string &path)
{
    std::string info = command_output("pdfinfo '" + path + "' 2>/dev/null");
    size_t at = info.find("Pages:");
    // Skips the 6 characters of "Pages:"; stoi then passes over the padding and stops at the
    // line's end. Without such a line the result is -1, which matches no expected count.
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

std::string pdf_title(const std::string &path)
{
    std::string info = command_output("pdfinfo '" + path + "' 2>/dev/null");
    size_t at = info.find("Title:");
    if (at == std::string::npos)
        return "<no title>";
    // Skips the padding after the label and cuts at the line's end. For an empty title the first
    // character that is not a blank is the newline itself, so the result is "".
    size_t start = info.find_first_not_of(' ', at + 6);
    return info.substr(start, info.find('\n', start) - start);
}

/* Runs of blanks as one blank: text extraction does not keep them. */
std::string collapsed(const std::string &text)
{
    std::string out;
    // A blank is dropped when the last character kept is also a blank, so "two  blanks.txt"
    // becomes "two blanks.txt". Tabs and line ends pass through unchanged.
    for (char c : text)
        if (c != ' ' || out.empty() || out.back() != ' ')
            out += c;
    return out;
}

// Both sides are collapsed; otherwise an expected name with two blanks could not match text that
// had lost one.
bool contains(const std::string &text, const std::string &part)
{
    return collapsed(text).find(collapsed(part)) != std::string::npos;
}

// Keeps the text_out calls in drawing order, so a test can compare both the lines and their
// sequence.
std::vector<std::string> drawn_texts(const std::vector<recorded_call> &calls)
{
    std::vector<std::string> texts;
    for (const recorded_call &call : calls)
        if (call.kind == recorded_kind::text_out)
            texts.push_back(call.text);
    return texts;
}

// Takes the first start_doc call. The placeholder makes a failed comparison readable when nothing
// was printed.
std::string document_name(const std::vector<recorded_call> &calls)
{
    for (const recorded_call &call : calls)
        if (call.kind == recorded_kind::start_doc)
            return call.text;
    return "<no document>";
}

// Base for the tests here: the shell fixture with a preferences file already in place and a path
// for the PDF. The PDF lies under root, so it is removed with the rest of the tree.
class Sources : public program_fixture {
protected:
    void SetUp() override
    {
        // Must come first: it sets root and config_home and makes the directories that the next
        // two lines rely on.
        program_fixture::SetUp();
        // This record differs from DEFAULT_RECORD in one field, third from the end, which turns
        // the Confirm dialog off. Tests that need to look into that dialog write DEFAULT_RECORD
        // over it before the start.
        save_preferences(SKIP_CONFIRM_RECORD);
        pdf = root + "/out.pdf";
    }
    /* Runs the program with one idle step that presses Ctrl+key. */
    void press(int key)
    {
        // main_window is read when the step runs, not when it is queued, because start has yet to
        // create the window.
        on_idle([key] { headless_key(main_window, key, HEADLESS_CTRL); });
        EXPECT_EQ(start(), 0);
    }
    std::string pdf;
};

/* --- The Open dialog. --- */

TEST_F(Sources, OpenDialogIsAskedForSeveralFilesInTheFormThatKeepsBlanks)
{
    // An answer without a value cancels the dialog; the request is still recorded, and that is all
    // this test needs.
    headless_queue_open_answer(std::nullopt);
    press('O');
    std::vector<headless_event> asked = events_of(headless_event::OPEN_DIALOG);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "All files (*.*)|*.*|Text files (*.txt)|*.txt|ini files (*.ini)|*.ini|"
                             "C/C++ source files (*.c; *.cpp; *.h)|*.c;*.cpp;*.h|Java source (*.java)|*.java|"
                             "Batch files (*.bat)|*.bat");
    // With multiple selection, OFN_EXPLORER makes the dialog separate the names with null
    // characters. The older form separates them with blanks, which would split "My notes.txt" in
    // two.
    EXPECT_EQ(asked[0].style, static_cast<UINT>(OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                                                OFN_HIDEREADONLY | OFN_EXPLORER));
    EXPECT_EQ(asked[0].result, OPEN_RESULT_SIZE);
    EXPECT_NE(asked[0].window, nullptr);
}

TEST_F(Sources, CancelledOpenDialogPrintsNothingAndRepaints)
{
    headless_queue_open_answer(std::nullopt);
    press('P');
    EXPECT_TRUE(headless_print_dialogs().empty());
    EXPECT_TRUE(events_of(headless_event::MESSAGE_BOX).empty());
    int asked = event_index(headless_event::OPEN_DIALOG);
    // Stops here on -1, which the cast below would turn into a huge index, so the loop would look
    // at nothing.
    ASSERT_GE(asked, 0);
    bool repainted = false;
    // Starts at the dialog's own event, so repaints from start-up do not count.
    for (size_t i = static_cast<size_t>(asked); i < headless_events().size(); ++i)
        repainted = repainted || headless_events()[i].kind == headless_event::INVALIDATE;
    EXPECT_TRUE(repainted);
}

// One row of the Open dialog table. "FULL" is replaced during the test because the full path
// depends on the fresh directory, which is not known when the table is built.
struct open_case {
    const char *label;
    std::vector<std::string> names;   /* files made in work/docs, chosen in this order */
    const char *title;                /* the document's title; "FULL" for the one file's full path */
    std::vector<std::string> listed;  /* the names the Confirm dialog lists */
    // GoogleTest prints a parameter through this function, so a failure shows the label and not
    // the raw bytes.
    friend void PrintTo(const open_case &row, std::ostream *out) { *out << row.label; }
};

/* label | files chosen in docs/ | document title | names as listed */
const open_case open_cases[] = {
    {"one file", {"a.txt"}, "FULL", {"FULL"}},
    {"one file with blanks", {"My notes.txt"}, "FULL", {"FULL"}},
    {"three files", {"a.txt", "b.txt", "c.txt"}, "a.txt+2", {"a.txt", "b.txt", "c.txt"}},
    {"names with blanks", {"My notes.txt", "two  blanks.txt"}, "My notes.txt+1", {"My notes.txt", "two  blanks.txt"}},
};

// Runs the test body once per row, each time with a fresh directory and display.
class OpenDialog : public Sources, public ::testing::WithParamInterface<open_case> {};

TEST_P(OpenDialog, PrintsTheChosenFilesAsOneJob)
{
    const open_case &row = GetParam();
    std::string docs = work + "/docs";
    std::filesystem::create_directories(docs);
    std::vector<std::string> paths;
    for (const std::string &name : row.names) {
        paths.push_back(docs + "/" + name);
        write_file(paths.back(), "text of " + name + "\nsecond line\n");
    }
    // Brings the Confirm dialog back, since its file list is part of what is checked.
    save_preferences(DEFAULT_RECORD);
    headless_queue_open_answer(paths);
    headless_queue_print_answer(print_answer_pdf(pdf));
    std::string listed;
    // Runs inside press, while the dialog is up, so it can fill the local by reference. The list
    // has to be read before the click that closes the dialog; OK then lets the job go on to the
    // print dialog.
    headless_on_dialog([&](HWND dialog) {
        listed = headless_item_text(dialog, PREPRINT_FILE_LIST);
        headless_click(dialog, ID_OK_BUTTON);
    });
    press('P');
    std::string expected_list;
    // Builds the list as the dialog shows it, counting from 1 with a blank before each entry:
    // three files give " 1:a.txt 2:b.txt 3:c.txt".
    for (size_t i = 0; i < row.listed.size(); ++i)
        expected_list += " " + std::to_string(i + 1) + ":" + (row.listed[i] == "FULL" ? paths[0] : row.listed[i]);
    EXPECT_EQ(listed, expected_list);
    EXPECT_TRUE(events_of(headless_event::MESSAGE_BOX).empty()) << "every file opened";
    EXPECT_EQ(headless_print_dialogs().size(), 1u);
    // Two short lines per file fit on one page together, so even three files must not start new
    // pages.
    EXPECT_EQ(pdf_pages(pdf), 1);
    // The number after the plus sign counts the other files: three chosen files give "a.txt+2". A
    // single file is titled with its full path.
    EXPECT_EQ(pdf_title(pdf), std::string(row.title) == "FULL" ? paths[0] : row.title);
    std::string text = pdf_text(pdf);
    for (const std::string &name : row.names)
        EXPECT_TRUE(contains(text, "text of " + name)) << text;
    EXPECT_EQ(std::filesystem::current_path().string(), docs) << "the dialog left its directory current";
}

INSTANTIATE_TEST_SUITE_P(Choices, OpenDialog, ::testing::ValuesIn(open_cases),
                         [](const auto &case_info) { return test_name(case_info.param.label); });

// Chooses 103 files, three over the limit. The title counts the first file plus 99 others, and the
// checks sit on the edge: file099 is the hundredth file and file100 the first one left out.
TEST_F(Sources, ChoosingMoreThanAHundredFilesPrintsTheFirstHundred)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 103; ++i) {
        char name[32];
        snprintf(name, sizeof name, "file%03d.txt", i);
        paths.push_back(work + "/" + name);
        write_file(name, std::string("body ") + name + "\n");
    }
    headless_queue_open_answer(paths);
    headless_queue_print_answer(print_answer_pdf(pdf));
    press('P');
    EXPECT_EQ(pdf_title(pdf), "file000.txt+99");
    std::string text = pdf_text(pdf);
    EXPECT_TRUE(contains(text, "body file000.txt"));
    EXPECT_TRUE(contains(text, "body file099.txt"));
    EXPECT_FALSE(contains(text, "body file100.txt"));
    EXPECT_FALSE(contains(text, "body file102.txt"));
}

// The temporary file has a relative name, so it lands wherever the current directory is. After a
// choice in docs that is docs and no longer work.
TEST_F(Sources, LaterClipboardJobWritesInTheDirectoryTheDialogLeftCurrent)
{
    std::string docs = work + "/docs";
    std::filesystem::create_directories(docs);
    write_file(docs + "/a.txt", "alpha\n");
    headless_queue_open_answer(std::vector<std::string>{docs + "/a.txt"});
    // Print answers are used in the order they are queued: the first goes to the Open dialog's
    // job, the second to the clipboard's.
    headless_queue_print_answer(print_answer_pdf(pdf));
    headless_queue_print_answer(print_answer_pdf(root + "/clip.pdf"));
    headless_set_clipboard_text("from the clipboard\n");
    save_preferences(DEFAULT_RECORD);
    bool seen_in_docs = false;
    headless_on_dialog([](HWND dialog) { headless_click(dialog, ID_OK_BUTTON); });
    // The second Confirm dialog belongs to the clipboard job. This is the moment to look for the
    // temporary file, since it is gone again once the job ends.
    headless_on_dialog([&](HWND dialog) {
        seen_in_docs = file_exists(docs + "/cliptxt.tmp");
        headless_click(dialog, ID_OK_BUTTON);
    });
    on_idle([] { headless_key(main_window, 'P', HEADLESS_CTRL); });
    // A separate step, run at a later wait of the main loop, so the first job and its change of
    // directory are over by then.
    on_idle([] { headless_key(main_window, 'V', HEADLESS_CTRL); });
    EXPECT_EQ(start(), 0);
    EXPECT_TRUE(seen_in_docs);
    EXPECT_FALSE(file_exists(docs + "/cliptxt.tmp"));
    // Both directories are checked, so a copy left behind in the old one would be noticed as well.
    EXPECT_FALSE(file_exists(work + "/cliptxt.tmp"));
    EXPECT_TRUE(contains(pdf_text(root + "/clip.pdf"), "from the clipboard"));
}

/* --- The clipboard. --- */

struct clipboard_case {
    const char *label;
    std::string text;
    friend void PrintTo(const clipboard_case &row, std::ostream *out) { *out << row.label; }
};

/* label | the clipboard's text, which the temporary file must hold byte for byte */
const clipboard_case clipboard_cases[] = {
    {"line feeds", "first line\nsecond line\n"},
    {"carriage returns and line feeds", "first line\r\nsecond line\r\nno end"},
    {"tabs and UTF-8", "col\tcol\t\xC3\xA9t\xC3\xA9\n"},
};

// Runs the test body once per clipboard text, with the preferences and PDF path set by Sources.
class Clipboard : public Sources, public ::testing::WithParamInterface<clipboard_case> {};

TEST_P(Clipboard, TextIsWrittenUnchangedPrintedAndDeleted)
{
    const clipboard_case &row = GetParam();
    save_preferences(DEFAULT_RECORD);
    headless_set_clipboard_text(row.text);
    headless_queue_print_answer(print_answer_pdf(pdf));
    std::string written;
    bool open_during_job = false;
    // While the Confirm dialog is up the file is written and not yet deleted, and the clipboard is
    // still held. The handler notes both, and the checks after the run show that both have been
    // given up.
    headless_on_dialog([&](HWND dialog) {
        written = file_contents(work + "/cliptxt.tmp");
        open_during_job = headless_clipboard_is_open();
        headless_click(dialog, ID_OK_BUTTON);
    });
    press('V');
    EXPECT_EQ(written, row.text);
    EXPECT_TRUE(open_during_job);
    EXPECT_FALSE(headless_clipboard_is_open());
    EXPECT_FALSE(file_exists(work + "/cliptxt.tmp"));
    EXPECT_TRUE(events_of(headless_event::MESSAGE_BOX).empty());
    EXPECT_EQ(pdf_title(pdf), "Clipboard text");
    std::string text = pdf_text(pdf);
    // Looks for the text only up to the first tab or line end, because extraction need not keep
    // those. "col\tcol" is searched as "col", and "first line\r\n" as "first line".
    EXPECT_TRUE(contains(text, row.text.substr(0, row.text.find_first_of("\t\r\n")))) << text;
}

INSTANTIATE_TEST_SUITE_P(Texts, Clipboard, ::testing::ValuesIn(clipboard_cases),
                         [](const auto &case_info) { return test_name(case_info.param.label); });

// Empty text still counts as text: the job goes through the print dialog and gives one page.
// Compare the next test, where the clipboard has no text at all and a message appears instead.
TEST_F(Sources, EmptyClipboardTextPrintsAnEmptyFile)
{
    headless_set_clipboard_text(std::string());
    headless_queue_print_answer(print_answer_pdf(pdf));
    press('V');
    EXPECT_TRUE(events_of(headless_event::MESSAGE_BOX).empty());
    EXPECT_EQ(headless_print_dialogs().size(), 1u);
    EXPECT_EQ(pdf_pages(pdf), 1);
    EXPECT_FALSE(file_exists(work + "/cliptxt.tmp"));
}

/* What is planted at "cliptxt.tmp" (a file, links, a directory, a FIFO) is refused
 * and left alone: the fault tests (tests/faults) go through every kind. */

TEST_F(Sources, ClipboardWithoutTextIsTold)
{
    // No value means that the clipboard holds no text, which is not the same as holding an empty
    // string.
    headless_set_clipboard_text(std::nullopt);
    press('V');
    std::vector<headless_event> boxes = events_of(headless_event::MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "There's no text in the clipboard");
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_FALSE(headless_clipboard_is_open());
    EXPECT_TRUE(headless_print_dialogs().empty());
    EXPECT_FALSE(file_exists(work + "/cliptxt.tmp"));
}

TEST_F(Sources, ClipboardHeldByAnotherWindowIsTold)
{
    headless_set_clipboard_text("held\n");
    on_idle([] {
        // The test itself takes the clipboard, so the program's own attempt to open it has to
        // fail.
        ASSERT_TRUE(OpenClipboard(nullptr));
        headless_key(main_window, 'V', HEADLESS_CTRL);
    });
    // Closing in a step of its own keeps the clipboard held until the main loop waits again, when
    // the key has been dealt with.
    on_idle([] { CloseClipboard(); });
    EXPECT_EQ(start(), 0);
    std::vector<headless_event> boxes = events_of(headless_event::MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error: can't open clipboard");
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_TRUE(headless_print_dialogs().empty());
}

/* The file the job made itself is removed, so the next clipboard job is not refused. */
TEST_F(Sources, FailedWriteIsToldAndRemovesTheFile)
{
    /* A file-size limit makes the write fail as a full disk would. */
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error instead, and the program can report it.
    auto previous_handler = signal(SIGXFSZ, SIG_IGN);
    // 4096 bytes against a limit of 100, so the write cannot complete.
    std::string text(4096, 'x');
    headless_set_clipboard_text(text);
    on_idle([&] {
        struct rlimit small = saved;
        // Lowers the soft limit only. An ordinary process may raise that again up to the hard
        // limit, but could not undo a lowered hard limit.
        small.rlim_cur = 100;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        // SendMessage returns after the command has been handled, so the whole job runs between
        // the two setrlimit calls and little else feels the limit.
        SendMessage(main_window, WM_COMMAND, CMD_PRINT_FROM_CLIPBOARD, 0);
        setrlimit(RLIMIT_FSIZE, &saved);
    });
    EXPECT_EQ(start(), 0);
    // Set again outside the step, so that the limit cannot outlast the test. The old signal
    // handler comes back after this, when the limit can no longer raise the signal.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous_handler);
    std::vector<headless_event> boxes = events_of(headless_event::MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error writing to disk.");
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_TRUE(headless_print_dialogs().empty());
    EXPECT_FALSE(headless_clipboard_is_open());
    EXPECT_FALSE(file_exists(work + "/cliptxt.tmp"));
}

TEST_F(Sources, ClipboardTextLongerThan64KilobytesIsWrittenWhole)
{
    std::string text;
    // Adds whole lines until the text has at least 70000 bytes, more than a 16-bit length of at
    // most 65535 can hold. The numbered lines make a lost or repeated block visible.
    for (int i = 0; text.size() < 70000; ++i)
        text += "line " + std::to_string(i) + "\n";
    save_preferences(DEFAULT_RECORD);
    headless_set_clipboard_text(text);
    std::string written;
    headless_on_dialog([&](HWND dialog) {
        written = file_contents(work + "/cliptxt.tmp");
        // Cancelling is enough, because the file has already been read; it also shows that a
        // cancelled job cleans up.
        headless_click(dialog, ID_CANCEL_BUTTON);
    });
    press('V');
    // The sizes are compared first, so a cut text shows up as two numbers ahead of the long
    // contents.
    EXPECT_EQ(written.size(), text.size());
    EXPECT_EQ(written, text);
    EXPECT_FALSE(file_exists(work + "/cliptxt.tmp")) << "deleted after a cancelled job too";
}

/* --- Dropped files. --- */

TEST_F(Sources, DropOfThreeFilesPrintsOneJob)
{
    std::vector<std::string> paths = {work + "/a.txt", work + "/My notes.txt", work + "/c.txt"};
    for (const std::string &path : paths)
        write_file(path, "drop " + path.substr(path.rfind('/') + 1) + "\n");
    // A recording answer keeps the drawing calls themselves, so the lines can be compared exactly
    // and not through text extraction.
    headless_queue_print_answer(print_answer_recording(recording_caps{}));
    on_idle([&] { ASSERT_TRUE(headless_drop_files(main_window, paths)); });
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(headless_print_dialogs().size(), 1u);
    EXPECT_EQ(recording_deleted_documents().size(), 1u);
    const std::vector<recorded_call> &job = recording_last_document();
    // A dropped job is named after the first file's full path, whereas several files from the Open
    // dialog use the bare name.
    EXPECT_EQ(document_name(job), paths[0] + "+2");
    std::vector<std::string> texts = drawn_texts(job);
    EXPECT_EQ(texts, (std::vector<std::string>{"drop a.txt", "drop My notes.txt", "drop c.txt"}));
    EXPECT_TRUE(events_of(headless_event::MESSAGE_BOX).empty());
    EXPECT_EQ(headless_live_drop_count(), 0) << "the drop handle is released";
}

TEST_F(Sources, DropOfMoreThanAHundredFilesPrintsTheFirstHundredInDropOrder)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 120; ++i) {
        char name[32];
        // Counts down, so the drop order is the reverse of the name order. Entry 0 is d119 and
        // entry 99, the last one printed, is d020; a sorted job would start with d000.
        snprintf(name, sizeof name, "/d%03d.txt", 119 - i);   /* the drop's order, not the names' */
        paths.push_back(work + name);
        write_file(paths.back(), std::string("dropped") + name + "\n");
    }
    headless_queue_print_answer(print_answer_recording(recording_caps{}));
    on_idle([&] { ASSERT_TRUE(headless_drop_files(main_window, paths)); });
    EXPECT_EQ(start(), 0);
    std::vector<std::string> texts = drawn_texts(recording_last_document());
    ASSERT_EQ(texts.size(), 100u);
    EXPECT_EQ(texts.front(), "dropped/d119.txt");
    EXPECT_EQ(texts.back(), "dropped/d020.txt");
    EXPECT_EQ(document_name(recording_last_document()), paths[0] + "+99");
    EXPECT_EQ(headless_live_drop_count(), 0);
}

TEST_F(Sources, DroppedPathLongerThan119CharactersIsNotCut)
{
    // The directory and file names stay below the usual limit of 255 bytes for one name. Together
    // with the slashes and ".txt" they add 276 characters to work.
    std::string dir = work + "/" + std::string(150, 'd');
    std::filesystem::create_directories(dir);
    std::string path = dir + "/" + std::string(120, 'n') + ".txt";
    ASSERT_GT(path.size(), 280u);
    write_file(path, "far away\n");
    headless_queue_print_answer(print_answer_recording(recording_caps{}));
    on_idle([&] { ASSERT_TRUE(headless_drop_files(main_window, {path})); });
    EXPECT_EQ(start(), 0);
    EXPECT_TRUE(events_of(headless_event::MESSAGE_BOX).empty()) << "the whole path was opened";
    // The line can only be drawn if the file at the full path was opened, so this also rules out a
    // shortened path.
    EXPECT_EQ(drawn_texts(recording_last_document()), (std::vector<std::string>{"far away"}));
}

TEST_F(Sources, MissingDroppedFileIsToldAndTheOthersPrint)
{
    // The middle path is deliberately not created, so the job has to carry on past a failure with
    // a file still to come.
    std::vector<std::string> paths = {work + "/a.txt", work + "/missing.txt", work + "/c.txt"};
    write_file(paths[0], "first\n");
    write_file(paths[2], "third\n");
    headless_queue_print_answer(print_answer_recording(recording_caps{}));
    on_idle([&] { ASSERT_TRUE(headless_drop_files(main_window, paths)); });
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(drawn_texts(recording_last_document()), (std::vector<std::string>{"first", "third"}));
    EXPECT_FALSE(events_of(headless_event::MESSAGE_BOX).empty());
}

} // namespace
