/* Tests of start-up and the main loop: the window's class, title, place and size;
 * the command line printing one job before the window is shown and the program
 * running on afterwards (names one per argument, blanks and long paths included,
 * or split from the joined text); the first run's notice and the preferences file
 * it writes; a second copy using the first copy's class; a class that cannot be
 * made. */
#include "options/options.h"
#include "platform/drivers/headless/headless_print.h"
#include "platform/recording/recording_device.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "tests/shell/program_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs the program's entry point with different command lines and earlier states, and checks what
// happens before and after the main window appears. Order is tested by position in the headless
// event list: the helpers find the index of an event, or -1, and the tests compare indexes. Checks
// on the live window sit in idle steps, which set a flag so that a step that never ran is noticed.
// Most tests save a preferences file first, because without one the program shows a notice.
class Startup : public program_fixture {};

/* The texts drawn by TextOut in a recording. */
std::vector<std::string> drawn_texts(const std::vector<recorded_call> &calls)
{
    std::vector<std::string> texts;
    for (const recorded_call &call : calls)
        if (call.kind == recorded_kind::text_out)
            texts.push_back(call.text);
    return texts;
}

// Compares whole lines and not parts of them, so extra or missing characters in a drawn line count
// as a difference.
bool drawn(const std::vector<recorded_call> &calls, const std::string &text)
{
    for (const std::string &line : drawn_texts(calls))
        if (line == text)
            return true;
    return false;
}

/* Position of the event that showed the main window; -1 when it was never shown. */
int main_window_shown()
{
    const std::vector<headless_event> &events = headless_events();
    // A show event also has to carry result 1 and belong to main_window, so dialogs do not count.
    // main_window must still be the window of the run being examined.
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].kind == headless_event::SHOW_WINDOW && events[i].window == main_window && events[i].result == 1)
            return static_cast<int>(i);
    return -1;
}

/* Position of the first title-bar text that starts with prefix; -1 when none. */
int status_index(const std::string &prefix)
{
    const std::vector<headless_event> &events = headless_events();
    // rfind with position 0 can match only at the start, so this tests for a prefix without
    // searching the whole title.
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].kind == headless_event::SET_TEXT && events[i].window == main_window &&
            events[i].text.rfind(prefix, 0) == 0)
            return static_cast<int>(i);
    return -1;
}

// Gives the name from the first start_doc call, or a readable placeholder when the recording holds
// none.
std::string document_name(const std::vector<recorded_call> &calls)
{
    for (const recorded_call &call : calls)
        if (call.kind == recorded_kind::start_doc)
            return call.text;
    return "<no document>";
}

// Starts the program both ways, with an argument list of length 0 and with empty text alone, and
// expects the same idle window from each.
TEST_F(Startup, EmptyCommandLinePrintsNothingAndShowsTheWindowAtHome)
{
    struct empty_case {
        const char *label;
        bool joined_text;
        const char *text;
    };
    /* label | started with the joined text only | that text */
    const empty_case rows[] = {{"no arguments", false, ""}, {"empty text", true, ""}};
    for (const empty_case &row : rows) {
        SCOPED_TRACE(row.label);
        // Each row is a new first copy. Without the reset the window class of the previous row
        // would still be known and the second start would fail.
        headless_reset();
        // With a preferences file present the first-run notice stays away, so no message box at
        // all is expected below.
        save_preferences(DEFAULT_RECORD);
        // The checks in the step count only if it runs; the flag turns a skipped step into a
        // failure.
        bool ran = false;
        on_idle([&] {
            ran = true;
            ASSERT_NE(main_window, nullptr);
            EXPECT_TRUE(headless_is_visible(main_window));
            EXPECT_EQ(headless_text(main_window), "Quiltsheet16 v 1.0");
            RECT place, client;
            // The window is 490 - 200 = 290 wide and 420 - 200 = 220 high. The client area of 288
            // by 180 leaves 2 across and 40 down for the frame, title and menu.
            GetWindowRect(main_window, &place);
            GetClientRect(main_window, &client);
            EXPECT_EQ(place.left, 200);
            EXPECT_EQ(place.top, 200);
            EXPECT_EQ(place.right, 490);
            EXPECT_EQ(place.bottom, 420);
            EXPECT_EQ(client.right - client.left, 288);
            EXPECT_EQ(client.bottom - client.top, 180);
            EXPECT_EQ(headless_cursor(), "arrow");
            EXPECT_EQ(headless_menu_lines(main_window).front(), "&File");
        });
        EXPECT_EQ(row.joined_text ? start_with_text(row.text) : start(), 0);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(headless_print_dialogs().empty());
        EXPECT_TRUE(events_of(headless_event::MESSAGE_BOX).empty());
        std::vector<headless_event> created = events_of(headless_event::CREATE_WINDOW);
        ASSERT_FALSE(created.empty());
        EXPECT_EQ(created[0].caption, "Quiltsheet");
        EXPECT_EQ(created[0].text, "Quiltsheet16 v 1.0");
        EXPECT_STREQ(window_title, "Quiltsheet16 v 1.0");
        EXPECT_STREQ(help_file, "qsheet16.hlp");
    }
}

// One row of the command-line table. The files made and the names given are kept apart, so a row
// can state what exists and what is asked for separately.
struct command_line_case {
    const char *label;
    std::vector<std::string> files;      /* made in the working directory, each holding "line of NAME" */
    bool joined_text;                    /* started with the joined text only, split at blanks */
    std::vector<std::string> arguments;  /* the names given (joined with blanks for the text) */
    const char *document;                /* the document's name */
    friend void PrintTo(const command_line_case &row, std::ostream *out) { *out << row.label; }
};

/* label | files made | joined text only | names given | document name */
const command_line_case command_line_cases[] = {
    {"one name", {"a.txt"}, false, {"a.txt"}, "a.txt"},
    {"two names", {"a.txt", "b.txt"}, false, {"a.txt", "b.txt"}, "a.txt+1"},
    {"a name with blanks", {"My notes.txt"}, false, {"My notes.txt"}, "My notes.txt"},
    {"split from the text", {"a.txt", "b.txt", "c.txt"}, true, {"a.txt", "b.txt", "c.txt"}, "a.txt+2"},
};

// Runs the test body once per row on top of the Startup fixture.
class CommandLine : public Startup, public ::testing::WithParamInterface<command_line_case> {};

TEST_P(CommandLine, PrintsOneJobBeforeTheWindowShowsAndKeepsRunning)
{
    const command_line_case &row = GetParam();
    save_preferences("MS Serif//2/2/1/1/5/66/80/4/1/0/1/0/1/0/0/");   /* skip_confirm on */
    for (const std::string &name : row.files)
        write_file(name, "line of " + name + "\n");
    headless_queue_print_answer(print_answer_recording(recording_caps{}));
    bool ran = false;
    on_idle([&] { ran = true; });
    // Joins the names as start does, for the row that passes text alone: "a.txt b.txt c.txt" must
    // come apart into three files. The row with "My notes.txt" passes a list, where the blank
    // stays inside one name.
    std::string joined;
    for (const std::string &name : row.arguments)
        joined += (joined.empty() ? "" : " ") + name;
    EXPECT_EQ(row.joined_text ? start_with_text(joined.c_str()) : start(row.arguments), 0);
    EXPECT_TRUE(ran) << "the program runs on after printing";
    EXPECT_EQ(headless_print_dialogs().size(), 1u);
    const std::vector<recorded_call> &job = recording_last_document();
    EXPECT_EQ(document_name(job), row.document);
    for (const std::string &name : row.files)
        EXPECT_TRUE(drawn(job, "line of " + name)) << name;
    EXPECT_TRUE(events_of(headless_event::MESSAGE_BOX).empty());
    // Looks for the title-bar status of the last file, so the job must have reached its final
    // file, not merely begun, before the window is shown.
    int printing = status_index("Printing " + row.files.back());
    int shown = main_window_shown();
    ASSERT_GE(printing, 0);
    ASSERT_GE(shown, 0);
    EXPECT_LT(printing, shown) << "printed before the window is shown";
}

INSTANTIATE_TEST_SUITE_P(Names, CommandLine, ::testing::ValuesIn(command_line_cases), [](const auto &case_info) { return test_name(case_info.param.label); });

// A single file with a path of exactly 300 characters must open and print, without being cut on
// the way.
TEST_F(Startup, APathOf300CharactersPrints)
{
    save_preferences("MS Serif//2/2/1/1/5/66/80/4/1/0/1/0/1/0/0/");
    std::string path = work;
    // Adds 41 characters at a time, then cuts back to exactly 280. Short parts keep every
    // directory name within the file system's limit.
    while (path.size() < 280)
        path += "/" + std::string(40, 'd');
    path.resize(280);
    std::filesystem::create_directories(path);
    // The size is still 280 when this is worked out, so there are 300 - 280 - 5 = 15 n's. The 5
    // stands for the slash and ".txt", which makes 280 + 1 + 15 + 4 = 300.
    path += "/" + std::string(300 - path.size() - 5, 'n') + ".txt";
    ASSERT_EQ(path.size(), 300u);
    write_file(path, "deep line\n");
    headless_queue_print_answer(print_answer_recording(recording_caps{}));
    EXPECT_EQ(start({path}), 0);
    EXPECT_TRUE(events_of(headless_event::MESSAGE_BOX).empty()) << "the file opened";
    EXPECT_TRUE(drawn(recording_last_document(), "deep line"));
}

// Gives 101 names, one over the limit. f099.txt is the hundredth and must be drawn, f100.txt must
// not, and the document name counts 99 files after the first.
TEST_F(Startup, MoreThanAHundredNamesPrintTheFirstHundred)
{
    save_preferences("MS Serif//2/2/1/1/5/66/80/4/1/0/1/0/1/0/0/");
    std::vector<std::string> names;
    for (int i = 0; i < 101; ++i) {
        char name[16];
        snprintf(name, sizeof name, "f%03d.txt", i);
        names.push_back(name);
        write_file(name, std::string("text ") + name + "\n");
    }
    headless_queue_print_answer(print_answer_recording(recording_caps{}));
    EXPECT_EQ(start(names), 0);
    const std::vector<recorded_call> &job = recording_last_document();
    EXPECT_EQ(document_name(job), "f000.txt+99");
    EXPECT_TRUE(drawn(job, "text f099.txt"));
    EXPECT_FALSE(drawn(job, "text f100.txt"));
}

TEST_F(Startup, ConfirmDialogOfTheCommandLineJobComesBeforeTheWindow)
{
    // The default record leaves the Confirm dialog on, so the job stops there before the window is
    // shown.
    save_preferences(DEFAULT_RECORD);
    write_file("a.txt", "alpha\n");
    headless_on_dialog([](HWND dialog) {
        EXPECT_FALSE(headless_is_visible(main_window));
        headless_click(dialog, 2099);   /* Cancel */
    });
    bool ran = false;
    on_idle([&] { ran = true; });
    EXPECT_EQ(start({"a.txt"}), 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(headless_print_dialogs().empty()) << "cancelled before the printer was asked";
    int opened = event_index(headless_event::DIALOG_OPEN);
    int shown = main_window_shown();
    ASSERT_GE(opened, 0);
    // This also fails if the window was never shown, since -1 lies below any position found for
    // the dialog.
    EXPECT_LT(opened, shown);
}

TEST_F(Startup, FirstRunTellsTheUserAndWritesTheDefaults)
{
    ASSERT_FALSE(file_exists(preferences_path()));
    // -1 means that the handler was not called, 0 that the file was absent while the notice was
    // up, and 1 that it was already written.
    int written_before_notice = -1;
    // Runs at the moment of the notice, the one time at which the order of notice and file can be
    // seen. Afterwards the file exists either way.
    headless_set_message_box_handler([&](HWND, const char *, const char *, UINT) {
        written_before_notice = file_exists(preferences_path()) ? 1 : 0;
        return 0;
    });
    EXPECT_EQ(start(), 0);
    // The handler refers to a local variable, so it is removed before that variable goes out of
    // scope.
    headless_set_message_box_handler(nullptr);
    EXPECT_EQ(written_before_notice, 0) << "the notice comes first, then the file";
    std::vector<headless_event> boxes = events_of(headless_event::MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot open preferences file: returning to default settings");
    EXPECT_EQ(boxes[0].caption, "Quiltsheet");
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_GE(main_window_shown(), 0);
    EXPECT_LT(event_index(headless_event::MESSAGE_BOX), main_window_shown());
    std::string record = preferences_contents();
    // The font name takes 8 characters, and the fields with their slashes the other 34. Nothing
    // follows the last slash, not even a line end.
    EXPECT_EQ(record.size(), 42u);
    EXPECT_EQ(record, DEFAULT_RECORD);
}

TEST_F(Startup, SecondCopyUsesTheClassOfTheFirst)
{
    save_preferences(DEFAULT_RECORD);
    EXPECT_EQ(start(), 0);
    // Kept in a local, because the second copy replaces main_window with its own window.
    HWND first = main_window;
    ASSERT_NE(first, nullptr) << "the first window stays when the script ends the loop";
    EXPECT_EQ(headless_live_icon_count(), 0) << "the first copy destroyed its class icon";
    // Clears only the events. A full reset would also drop the class that the second copy is meant
    // to use.
    headless_clear_events();
    bool ran = false;
    on_idle([&] {
        ran = true;
        EXPECT_NE(main_window, first);
        EXPECT_TRUE(headless_is_visible(main_window));
        EXPECT_EQ(headless_menu_lines(main_window), headless_menu_lines(first));
        EXPECT_EQ(headless_live_icon_count(), 0) << "a second copy loads no icon";
    });
    std::string text;
    // Calls the entry point directly, because start passes null for the previous instance. A value
    // that is not null there is how a Win16 program learns that another copy is already running.
    EXPECT_EQ(quiltsheet_main(instance, instance, text.data(), SW_SHOWNORMAL, 0, nullptr), 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(events_of(headless_event::MESSAGE_BOX).empty());
}

TEST_F(Startup, ClassThatCannotBeMadeIsToldAndEndsTheRun)
{
    save_preferences(DEFAULT_RECORD);
    EXPECT_EQ(start(), 0);
    // Drops the first run's events, so the box and window checks below apply to the failed start
    // alone.
    headless_clear_events();
    /* The class is still known, so a copy that believes it is the first cannot make it. */
    EXPECT_EQ(start(), 1);
    std::vector<headless_event> boxes = events_of(headless_event::MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error: can't create the main window");
    EXPECT_EQ(boxes[0].caption, "Quiltsheet");
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    // The run ends at the class, before any window is created.
    EXPECT_TRUE(events_of(headless_event::CREATE_WINDOW).empty());
    EXPECT_EQ(headless_live_icon_count(), 0) << "the icon loaded for the class is given back";
}

} // namespace
