/* Tests of the main window's commands, started through the program's entry point
 * and driven as a person would: each option command and its repaint, the toggles
 * pressed twice restoring the option and the picture, the message-box commands
 * with their texts, icons and order against the repaint, the Top left toggle from
 * its three kinds of place, the File Manager command with and without a file
 * manager, the help, About, typeface and print settings commands, an unknown
 * command, and every key of the accelerator table giving the same outcome as the
 * command it names. */
#include "options/options.h"
#include "platform/kernel/kernel_testing.h"
#include "resources/resource_ids.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "tests/shell/program_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the whole program under a script: a test queues steps with on_idle, then start() runs the
// program and takes the steps in turn when it is idle. One step usually posts a command or presses
// a key, and a later one checks the result, since posted messages are handled after the step
// returns. The checks read the global options, the headless event log and the preferences file. A
// record must be saved before start(), which loads it, and main_window can be used only inside
// steps, as it is null once the window has closed.
void post_command(WPARAM id)
{
    PostMessage(main_window, WM_COMMAND, id, 0);
}

RECT window_place()
{
    // Zeros give a defined result if the call fails. They would also look like the top left
    // corner, so callers that test for the corner check the width and height too.
    RECT place = {0, 0, 0, 0};
    GetWindowRect(main_window, &place);
    return place;
}

std::string options_text()
{
    // The expected strings depend on this order of fields. It follows the saved record, with
    // truncate_long_lines added at the end: the record holds 15 numbers and this text 16.
    std::ostringstream out;
    out << options.typeface << "|" << options.caption_comments << "|" << options.top_margin << " "
        << options.left_margin << " " << options.vpadding << " " << options.hpadding << " " << options.tabstop << " "
        << options.lines_per_vpage << " " << options.columns_per_vpage << " " << options.vpages << " "
        << options.borders << " " << options.line_numbering << " " << options.wrap_down << " "
        << options.econo_mode << " " << options.skip_confirm << " " << options.force_landscape << " "
        << options.captions << " " << options.truncate_long_lines;
    return out.str();
}

/* Events from index on that concern the main window's repaint or a message box, as short words. */
std::vector<std::string> repaints_and_boxes(size_t from)
{
    std::vector<std::string> words;
    const std::vector<headless_event> &events = headless_events();
    // Callers store the size of the log as a mark just before they act and pass it here, so that
    // earlier events are left out. A mark at the end of the log gives an empty list.
    for (size_t i = from; i < events.size(); ++i) {
        const headless_event &event = events[i];
        // The result of an INVALIDATE event tells whether the background is to be erased. Paints
        // and invalidations of other windows are skipped, while message boxes count whoever owns
        // them.
        if (event.kind == headless_event::INVALIDATE && event.window == main_window)
            words.push_back(event.result ? "invalidate erase" : "invalidate");
        else if (event.kind == headless_event::PAINT && event.window == main_window)
            words.push_back("paint");
        else if (event.kind == headless_event::MESSAGE_BOX)
            words.push_back("box " + event.text);
    }
    return words;
}

class Commands : public program_fixture {
protected:
    void SetUp() override
    {
        program_fixture::SetUp();
        // Gives the derived tests a common start. A test that needs other options saves its own
        // record over this one before start().
        save_preferences(DEFAULT_RECORD);
    }
};

struct vpages_case {
    WPARAM command;
    short vpages;
};

TEST_F(Commands, VirtualPageCommandsSetTheCountAndRepaint)
{
    /* command | vpages afterwards */
    const vpages_case rows[] = {
        {CMD_VPAGES_1, 1}, {CMD_VPAGES_2, 2}, {CMD_VPAGES_4, 4}, {CMD_VPAGES_8, 8}, {CMD_VPAGES_2, 2},
    };
    // Starting at 3 virtual pages makes even the first command a visible change, as no row asks
    // for 3.
    save_preferences("MS Serif//2/2/1/1/5/66/80/3/1/0/1/0/0/0/0/");
    size_t mark = 0;
    for (const vpages_case &row : rows) {
        // The row is copied into the step because the step runs inside start(), after this loop
        // has ended; mark is shared, so the checking step sees the value set by the acting one.
        on_idle([&mark, row] {
            mark = headless_events().size();
            post_command(row.command);
        });
        on_idle([&mark, row] {
            SCOPED_TRACE(row.command);
            EXPECT_EQ(options.vpages, row.vpages);
            // The exact list also rules out a second repaint and a message box.
            EXPECT_EQ(repaints_and_boxes(mark), (std::vector<std::string>{"invalidate erase", "paint"}));
        });
    }
    EXPECT_EQ(start(), 0);
    // Steps that never ran would leave their expectations untested, so the queue must be empty.
    EXPECT_EQ(headless_idle_steps_left(), 0);
    // The options end at 2 virtual pages while the file still says 3.
    EXPECT_EQ(preferences_contents(), "MS Serif//2/2/1/1/5/66/80/3/1/0/1/0/0/0/0/") << "no option command saves";
}

struct toggle_case {
    const char *label;
    int key;                 /* pressed with Ctrl */
    // A pointer to member lets one test body read whichever option the row is about, as
    // options.*row.field.
    short options_record::*field;
    const char *record;      /* the saved options the program starts with */
    short first;             /* after one press */
    friend void PrintTo(const toggle_case &row, std::ostream *out) { *out << row.label; }
};

/* label | key with Ctrl | option | saved record | value after the first press */
const toggle_case toggle_cases[] = {
    {"Ctrl+L landscape on", 'L', &options_record::force_landscape, DEFAULT_RECORD, 1},
    {"Ctrl+L landscape off", 'L', &options_record::force_landscape, "MS Serif//2/2/1/1/5/66/80/4/1/0/1/0/0/1/0/", 0},
    {"Ctrl+N numbers on", 'N', &options_record::line_numbering, DEFAULT_RECORD, 1},
    {"Ctrl+N numbers 7 off", 'N', &options_record::line_numbering, "MS Serif//2/2/1/1/5/66/80/4/1/7/1/0/0/0/0/", 0},
    {"Ctrl+B borders off", 'B', &options_record::borders, DEFAULT_RECORD, 0},
    {"Ctrl+B borders on", 'B', &options_record::borders, "MS Serif//2/2/1/1/5/66/80/4/0/0/1/0/0/0/0/", 1},
};

class Toggles : public Commands, public ::testing::WithParamInterface<toggle_case> {};

TEST_P(Toggles, TwoPressesRestoreTheOptionAndThePicture)
{
    const toggle_case &row = GetParam();
    // Replaces the record written by SetUp, so that the option starts from the row's value.
    save_preferences(row.record);
    short original = 0;
    std::vector<std::string> original_picture, toggled_picture;
    on_idle([&] {
        original = options.*row.field;
        // The picture is taken before the key is pressed, from the last paint of the main window.
        original_picture = described(headless_last_paint(main_window));
        headless_key(main_window, row.key, HEADLESS_CTRL);
    });
    on_idle([&] {
        EXPECT_EQ(options.*row.field, row.first);
        toggled_picture = described(headless_last_paint(main_window));
        headless_key(main_window, row.key, HEADLESS_CTRL);
    });
    on_idle([&] {
        // The second press is checked against the opposite of the first, not against the saved
        // value, because a toggle yields just 0 or 1: line numbering saved as 7 goes to 0 and then
        // to 1. The picture must be the same for 7 and for 1.
        EXPECT_EQ(options.*row.field, row.first == 0 ? 1 : 0);
        EXPECT_EQ(described(headless_last_paint(main_window)), original_picture);
    });
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(headless_idle_steps_left(), 0);
    // Two empty descriptions would compare equal, so the picture must be shown to hold something.
    EXPECT_FALSE(original_picture.empty());
    EXPECT_NE(toggled_picture, original_picture);
    EXPECT_EQ(preferences_contents(), row.record);
}

INSTANTIATE_TEST_SUITE_P(Keys, Toggles, ::testing::ValuesIn(toggle_cases), [](const auto &case_info) { return test_name(case_info.param.label); });

TEST_F(Commands, SaveWritesTheOptionsAndConfirmsWithoutRepaint)
{
    size_t mark = 0;
    // Moves from 4 to 8 virtual pages, so that the record written differs from the default one
    // already in the file.
    on_idle([] { headless_key(main_window, '8', HEADLESS_CTRL); });
    on_idle([&] {
        // The mark is set in a separate step, when the repaint caused by Ctrl+8 is already in the
        // log and no longer counts.
        mark = headless_events().size();
        post_command(CMD_SAVE_OPTIONS);
    });
    on_idle([&] {
        EXPECT_EQ(repaints_and_boxes(mark), (std::vector<std::string>{"box Current options saved to disk"}));
    });
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(preferences_contents(), "MS Serif//2/2/1/1/5/66/80/8/1/0/1/0/0/0/0/");
    std::vector<headless_event> boxes = events_of(headless_event::MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Quiltsheet");
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    // The owner can only be checked for not being null here, because the comparison is made after
    // start() has returned.
    EXPECT_NE(boxes[0].window, nullptr);
}

TEST_F(Commands, ReturnToSavedShowsItsBoxBeforeTheRepaint)
{
    save_preferences("Courier/draft/2/2/1/1/5/66/80/8/1/0/1/0/0/0/1/");
    size_t mark = 0;
    on_idle([&] {
        // Two options are moved away from the saved record, 8 virtual pages to 1 and line
        // numbering 0 to 1, so the return has something to undo.
        headless_key(main_window, '1', HEADLESS_CTRL);
        headless_key(main_window, 'N', HEADLESS_CTRL);
    });
    on_idle([&] {
        EXPECT_EQ(options.vpages, 1);
        // This option has no place in the saved record, so it is set by hand; the last 0 in the
        // text expected below shows that returning clears it as well.
        options.truncate_long_lines = 1;
        mark = headless_events().size();
        post_command(CMD_RETURN_TO_SAVED);
    });
    on_idle([&] {
        EXPECT_EQ(options_text(), "Courier|draft|2 2 1 1 5 66 80 8 1 0 1 0 0 0 1 0");
        // The order matters: the box is logged first and the window is repainted after it.
        EXPECT_EQ(repaints_and_boxes(mark),
                  (std::vector<std::string>{"box Returning to saved options", "invalidate erase", "paint"}));
    });
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(headless_idle_steps_left(), 0);
    std::vector<headless_event> boxes = events_of(headless_event::MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
}

TEST_F(Commands, ReturnToSavedWithTheFileGoneTakesAndWritesTheDefaults)
{
    save_preferences("Courier/draft/2/2/1/1/5/66/80/8/1/0/1/0/0/0/1/");
    on_idle([&] {
        // Removed while the program runs: it has already loaded the record at its start, and only
        // the return to saved options meets the missing file.
        std::remove(preferences_path().c_str());
        post_command(CMD_RETURN_TO_SAVED);
    });
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(options_text(), "MS Serif||2 2 1 1 5 66 80 4 1 0 1 0 0 0 0 0");
    // The file was deleted above, so this also proves that it is created again.
    EXPECT_EQ(preferences_contents(), DEFAULT_RECORD);
    std::vector<headless_event> boxes = events_of(headless_event::MESSAGE_BOX);
    // The notice of the fallback comes first, and the usual confirmation still follows it.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Cannot open preferences file: returning to default settings");
    EXPECT_EQ(boxes[1].text, "Returning to saved options");
}

TEST_F(Commands, ReturnToDefaultsRepaintsWhileItsBoxIsOpen)
{
    // Each value here differs from its default, so an option that the command failed to reset
    // would show up in the text compared below.
    save_preferences("Courier/draft/9/9/3/3/8/43/132/8/0/1/0/1/1/1/1/");
    size_t mark = 0;
    std::vector<std::string> default_picture;
    on_idle([&] {
        options.truncate_long_lines = 1;
        mark = headless_events().size();
        post_command(CMD_RETURN_TO_DEFAULTS);
    });
    on_idle([&] {
        EXPECT_EQ(options_text(), "MS Serif||2 2 1 1 5 66 80 4 1 0 1 0 0 0 0 0");
        // The reverse of the order for returning to saved options: here the window is already
        // repainted when the box is logged.
        EXPECT_EQ(repaints_and_boxes(mark),
                  (std::vector<std::string>{"invalidate erase", "paint", "box Default options restored"}));
        default_picture = described(headless_last_paint(main_window));
    });
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(headless_idle_steps_left(), 0);
    EXPECT_EQ(preferences_contents(), "Courier/draft/9/9/3/3/8/43/132/8/0/1/0/1/1/1/1/") << "the file is not touched";
    /* The picture painted under the box is the defaults' picture: portrait, four pages, solid lines. */
    ASSERT_FALSE(default_picture.empty());
    bool sheet_found = false;
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // test. The rectangle is 184 - 103 = 81 wide and 153 - 45 = 108 high, so taller than wide, and
    // pen style 0 is a solid line.
    for (const std::string &line : default_picture)
        sheet_found = sheet_found || line.rfind("rectangle 103,45-184,153 pen style 0", 0) == 0;
    EXPECT_TRUE(sheet_found);
}

// The rows fix the rule of the toggle: from 0,0 the window goes to 200,200 and from any other
// row's place to 0,0. Both coordinates must be zero to count as the corner, so 0,90 goes to 0,0
// first and to 200,200 on the second press.
struct top_left_case {
    const char *label;
    int start_x, start_y;    /* where the window is before the first press */
    int first_x, first_y;    /* after one press */
    int second_x, second_y;  /* after a second press */
    friend void PrintTo(const top_left_case &row, std::ostream *out) { *out << row.label; }
};

/* label | place before | after one press | after two presses */
const top_left_case top_left_cases[] = {
    {"from home", 200, 200, 0, 0, 200, 200},
    {"from the corner", 0, 0, 200, 200, 0, 0},
    {"from elsewhere", 37, 90, 0, 0, 200, 200},
    {"from the left edge only", 0, 90, 0, 0, 200, 200},
    {"from the top edge only", 37, 0, 0, 0, 200, 200},
};

class TopLeft : public Commands, public ::testing::WithParamInterface<top_left_case> {};

TEST_P(TopLeft, MovesBetweenCornerAndHome)
{
    const top_left_case &row = GetParam();
    on_idle([&] {
        // The move takes effect at once, so the key pressed next already starts from the row's
        // place.
        MoveWindow(main_window, row.start_x, row.start_y, MAIN_WIDTH, MAIN_HEIGHT, TRUE);
        headless_key(main_window, 'W', HEADLESS_CTRL);
    });
    on_idle([&] {
        RECT place = window_place();
        EXPECT_EQ(place.left, row.first_x);
        EXPECT_EQ(place.top, row.first_y);
        // The size is written out instead of using MAIN_WIDTH and MAIN_HEIGHT, so a change of
        // either constant must be repeated here.
        EXPECT_EQ(place.right - place.left, 290);
        EXPECT_EQ(place.bottom - place.top, 220);
        // The second press goes through the menu command and the first through the key, so both
        // routes are covered.
        post_command(CMD_TOP_LEFT);
    });
    on_idle([&] {
        RECT place = window_place();
        EXPECT_EQ(place.left, row.second_x);
        EXPECT_EQ(place.top, row.second_y);
        EXPECT_EQ(place.right - place.left, 290);
        EXPECT_EQ(place.bottom - place.top, 220);
    });
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(headless_idle_steps_left(), 0);
}

INSTANTIATE_TEST_SUITE_P(Places, TopLeft, ::testing::ValuesIn(top_left_cases), [](const auto &case_info) { return test_name(case_info.param.label); });

struct file_manager_case {
    const char *label;
    WPARAM command;
    UINT exec_result;    /* what WinExec answers: 33 started, 2 not found */
};

TEST_F(Commands, FileManagerStartsWinfileAndMovesTheWindowEvenWhenItCannotStart)
{
    /* label | command | WinExec's result */
    const file_manager_case rows[] = {
        {"started", CMD_FILE_MANAGER, 33},
        {"cannot start", CMD_FILE_MANAGER, 2},
        {"file browser id", CMD_FILE_BROWSER, 2},
    };
    for (const file_manager_case &row : rows) {
        SCOPED_TRACE(row.label);
        on_idle([&] {
            // Set again for each row, with that row's answer. The check below for exactly one
            // entry relies on the log starting empty each time.
            kernel_testing_record_exec(true, row.exec_result);
            post_command(row.command);
        });
        on_idle([&] {
            RECT place = window_place();
            EXPECT_EQ(place.left, 0);
            EXPECT_EQ(place.top, 0);
            EXPECT_EQ(place.right - place.left, 290);
            EXPECT_EQ(place.bottom - place.top, 220);
            const std::vector<exec_record> &log = kernel_testing_exec_log();
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].command, "winfile");
            EXPECT_EQ(log[0].show, static_cast<UINT>(SW_SHOW));
            // A WinExec answer of 31 or less means failure, yet the rows with 2 must stay as
            // silent as the one with 33.
            EXPECT_TRUE(events_of(headless_event::MESSAGE_BOX).empty());
            // Puts the window back at 200,200. Without this the next row would start in the
            // corner, where its checks could pass without any move.
            move_to_home_position(main_window);
        });
    }
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(headless_idle_steps_left(), 0);
}

struct ending_case {
    const char *label;
    std::function<void()> act;
};

TEST_F(Commands, EveryWayOfClosingTellsTheHelpEngineToQuit)
{
    /* label | what the person does */
    const ending_case rows[] = {
        {"Exit command", [] { post_command(CMD_EXIT); }},
        {"F7", [] { headless_key(main_window, VK_F7, 0); }},
        {"Close", [] { headless_close(main_window); }},
        {"Alt+F4", [] { headless_key(main_window, VK_F4, HEADLESS_ALT); }},
    };
    for (const ending_case &row : rows) {
        SCOPED_TRACE(row.label);
        // Each row is a full run of the program, but SetUp runs once for the whole test, so the
        // loop resets the state and saves the record itself.
        headless_reset();
        save_preferences(DEFAULT_RECORD);
        on_idle([&] {
            // Leaves an unsaved change, which gives meaning to the later checks that closing
            // neither asks nor saves.
            headless_key(main_window, '1', HEADLESS_CTRL);
        });
        on_idle(row.act);
        // This step must never run: the action before it should have ended the program.
        on_idle([] { ADD_FAILURE() << "the program was still running"; });
        EXPECT_EQ(start(), 0);
        // The one step left is the failing step queued above.
        EXPECT_EQ(headless_idle_steps_left(), 1);
        EXPECT_EQ(main_window, nullptr);
        EXPECT_TRUE(events_of(headless_event::MAIN_LOOP_ENDED).empty()) << "the loop ended by its own quit";
        std::vector<headless_event> help = events_of(headless_event::HELP);
        ASSERT_EQ(help.size(), 1u);
        EXPECT_EQ(help[0].text, "qsheet16.hlp");
        EXPECT_EQ(help[0].style, static_cast<UINT>(HELP_QUIT));
        EXPECT_EQ(help[0].result, 0);
        EXPECT_TRUE(events_of(headless_event::MESSAGE_BOX).empty()) << "nothing is asked";
        EXPECT_EQ(preferences_contents(), DEFAULT_RECORD) << "nothing is saved";
        EXPECT_EQ(headless_live_icon_count(), 0) << "the class icon is destroyed";
        // That leftover step must not be carried into the next row, where it would run first and
        // report a false failure.
        headless_reset();
    }
}

TEST_F(Commands, HelpOpensTheContentsOfTheHelpFile)
{
    on_idle([] { headless_key(main_window, VK_F1, 0); });
    on_idle([] { post_command(CMD_HELP); });
    EXPECT_EQ(start(), 0);
    std::vector<headless_event> help = events_of(headless_event::HELP);
    // One request comes from F1 and one from the command. The run ends when the steps are used up,
    // without a close, so no HELP_QUIT request is among them.
    ASSERT_EQ(help.size(), 2u);
    for (const headless_event &event : help) {
        EXPECT_EQ(event.text, "qsheet16.hlp");
        EXPECT_EQ(event.style, static_cast<UINT>(HELP_CONTENTS));
        EXPECT_EQ(event.result, 0);
        EXPECT_NE(event.window, nullptr);
    }
}

TEST_F(Commands, AboutOpensItsBoxOverTheMainWindow)
{
    on_idle([] { post_command(CMD_ABOUT); });
    headless_on_dialog([](HWND dialog) {
        EXPECT_EQ(headless_text(dialog), "About Quiltsheet16");
        // Has to be tested from a dialog step, while the box is open.
        EXPECT_FALSE(IsWindowEnabled(main_window)) << "the box is modal over the main window";
        headless_click(dialog, ID_OK_BUTTON);
    });
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(headless_dialog_steps_left(), 0);
    EXPECT_TRUE(events_of(headless_event::DIALOG_UNANSWERED).empty());
    ASSERT_EQ(events_of(headless_event::DIALOG_END).size(), 1u);
}

TEST_F(Commands, PrintSettingsShowsTheDialogWithoutFilesThenRepaints)
{
    size_t mark = 0;
    on_idle([&] {
        mark = headless_events().size();
        headless_key(main_window, 'P', HEADLESS_CTRL | HEADLESS_ALT);
    });
    headless_on_dialog([](HWND dialog) {
        EXPECT_EQ(headless_text(dialog), "Confirm print settings [No files selected]");
        // The default is 4 virtual pages, so choosing 8 makes the change visible after OK.
        EXPECT_TRUE(headless_click(dialog, PREPRINT_VPAGES_8));
        EXPECT_TRUE(headless_click(dialog, ID_OK_BUTTON));
    });
    on_idle([&] {
        EXPECT_EQ(options.vpages, 8);
        // Events are counted from the end of the dialog, which leaves out painting done while it
        // was open. The position is asserted before it is cast to size_t, since a negative one
        // would become a huge index.
        int end = event_index(headless_event::DIALOG_END);
        ASSERT_GE(end, static_cast<int>(mark));
        EXPECT_EQ(repaints_and_boxes(static_cast<size_t>(end)),
                  (std::vector<std::string>{"invalidate erase", "paint"}));
    });
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(headless_idle_steps_left(), 0);
    EXPECT_EQ(headless_dialog_steps_left(), 0);
}

TEST_F(Commands, SelectTypefaceTakesTheFaceChosenAndDoesNotRepaint)
{
    struct typeface_case {
        // No value stands for Cancel, which must leave the typeface as it was.
        std::optional<std::string> answer;
        const char *typeface;
    };
    /* the Font dialog's answer (none: Cancel) | typeface afterwards */
    const typeface_case rows[] = {{std::nullopt, "MS Serif"}, {"DejaVu Sans Mono", "DejaVu Sans Mono"}};
    for (const typeface_case &row : rows) {
        SCOPED_TRACE(row.typeface);
        // The reset comes before the answer is queued, so each run of the program starts with its
        // own answer alone.
        headless_reset();
        headless_queue_font_answer(row.answer);
        size_t mark = 0;
        on_idle([&] {
            mark = headless_events().size();
            headless_key(main_window, VK_F9, 0);
        });
        on_idle([&] {
            std::vector<headless_event> asked = events_of(headless_event::FONT_DIALOG);
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].window, main_window);
            EXPECT_STREQ(options.typeface, row.typeface);
            // Checked for both rows: a newly chosen face does not cause a repaint either.
            EXPECT_TRUE(repaints_and_boxes(mark).empty());
        });
        EXPECT_EQ(start(), 0);
        EXPECT_EQ(headless_idle_steps_left(), 0);
    }
}

TEST_F(Commands, UnknownCommandsDoNothing)
{
    /* identifiers that are no command: below, between and above the table */
    const WPARAM rows[] = {0, 100, 106, 207, 302, 303, 305, 400, 405, 500, 504, 2000, 0xFFFF};
    // The whole table fits in one step because SendMessage returns only after the command has been
    // handled, so its effects can be checked on the next line.
    on_idle([&] {
        std::string before = options_text();
        RECT place = window_place();
        for (WPARAM id : rows) {
            SCOPED_TRACE(id);
            // Cleared for each identifier, so that an empty log speaks for that identifier alone.
            headless_clear_events();
            EXPECT_EQ(SendMessage(main_window, WM_COMMAND, id, 0), 0);
            EXPECT_TRUE(headless_events().empty());
            EXPECT_EQ(options_text(), before);
            EXPECT_EQ(window_place().left, place.left);
            EXPECT_TRUE(kernel_testing_exec_log().empty());
        }
    });
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(headless_idle_steps_left(), 0);
}

TEST_F(Commands, KeysDoNotActWhileADialogIsOpen)
{
    on_idle([] { post_command(CMD_ABOUT); });
    headless_on_dialog([](HWND dialog) {
        // A modal dialog runs its own message loop, which does not translate the main window's
        // accelerators. Each of these keys would otherwise change something checked below.
        headless_key(dialog, '1', HEADLESS_CTRL);
        headless_key(dialog, 'B', HEADLESS_CTRL);
        headless_key(dialog, 'W', HEADLESS_CTRL);
    });
    headless_on_dialog([](HWND dialog) {
        EXPECT_EQ(options.vpages, 4);
        EXPECT_EQ(options.borders, 1);
        headless_click(dialog, ID_OK_BUTTON);
    });
    // Looks again after the box has closed, to catch keys that were merely held back until then.
    on_idle([] {
        EXPECT_EQ(options.vpages, 4);
        EXPECT_EQ(options.borders, 1);
        // Still at the home position, so Ctrl+W did not move the window.
        EXPECT_EQ(window_place().left, 200);
    });
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(headless_idle_steps_left(), 0);
}

/* What a run of the program showed and left behind, for comparing two runs. */
std::string outcome()
{
    std::ostringstream out;
    for (const headless_event &event : headless_events()) {
        // Handle values can differ between two runs, so a window is reduced to none, main or
        // other. The null test comes first because main_window is itself null after the program
        // has ended.
        out << event.kind << " " << (event.window == nullptr ? "none" : event.window == main_window ? "main" : "other")
            << " [" << event.text << "] [" << event.caption << "] " << event.style << " " << event.result;
        // The rectangle is written for moves alone; a difference in the rectangle of another kind
        // of event does not show in the comparison.
        if (event.kind == headless_event::MOVE_WINDOW)
            out << " " << event.rect.left << "," << event.rect.top << "," << event.rect.right << "," << event.rect.bottom;
        out << "\n";
    }
    out << options_text() << "\n";
    for (const exec_record &call : kernel_testing_exec_log())
        out << "exec " << call.command << " " << call.show << "\n";
    return out.str();
}

struct accelerator_case {
    const char *label;
    int key;
    int modifiers;
    WPARAM command;   /* 0: the key is no accelerator */
    friend void PrintTo(const accelerator_case &row, std::ostream *out) { *out << row.label; }
};

/* label | key | modifiers | command it must give */
const accelerator_case accelerator_cases[] = {
    {"F1", VK_F1, 0, CMD_HELP},
    {"Ctrl_B", 'B', HEADLESS_CTRL, CMD_TOGGLE_BORDERS},
    {"Ctrl_L", 'L', HEADLESS_CTRL, CMD_TOGGLE_LANDSCAPE},
    {"Ctrl_N", 'N', HEADLESS_CTRL, CMD_TOGGLE_LINE_NUMBERING},
    {"Ctrl_S", 'S', HEADLESS_CTRL, CMD_SAVE_OPTIONS},
    {"Ctrl_1", '1', HEADLESS_CTRL, CMD_VPAGES_1},
    {"Ctrl_2", '2', HEADLESS_CTRL, CMD_VPAGES_2},
    {"Ctrl_4", '4', HEADLESS_CTRL, CMD_VPAGES_4},
    {"Ctrl_8", '8', HEADLESS_CTRL, CMD_VPAGES_8},
    {"Ctrl_F", 'F', HEADLESS_CTRL, CMD_FILE_MANAGER},
    {"F7", VK_F7, 0, CMD_EXIT},
    {"Ctrl_W", 'W', HEADLESS_CTRL, CMD_TOP_LEFT},
    {"Ctrl_P", 'P', HEADLESS_CTRL, CMD_PRINT_FROM_DISK},
    {"Ctrl_Alt_P", 'P', HEADLESS_CTRL | HEADLESS_ALT, CMD_PRINT_SETTINGS},
    {"Ctrl_O", 'O', HEADLESS_CTRL, CMD_PRINT_FROM_DISK},
    {"F9", VK_F9, 0, CMD_SELECT_TYPEFACE},
    {"Ctrl_V", 'V', HEADLESS_CTRL, CMD_PRINT_FROM_CLIPBOARD},
    {"Ctrl_keypad_1", VK_NUMPAD0 + 1, HEADLESS_CTRL, 0},
    {"Ctrl_3", '3', HEADLESS_CTRL, 0},
    {"plain_B", 'B', 0, 0},
    {"Ctrl_Shift_P", 'P', HEADLESS_CTRL | HEADLESS_SHIFT, 0},
    {"Alt_P", 'P', HEADLESS_ALT, 0},
    {"Ctrl_Alt_O", 'O', HEADLESS_CTRL | HEADLESS_ALT, 0},
};

class Accelerators : public Commands, public ::testing::WithParamInterface<accelerator_case> {
protected:
    /* Runs the program once with act in its first idle step; returns what it showed and left. */
    std::string run_with(std::function<void()> act)
    {
        // The two runs to be compared must start alike, so the headless state, the log of started
        // programs and the saved record are all renewed.
        headless_reset();
        kernel_testing_record_exec(true);
        save_preferences(DEFAULT_RECORD);
        std::string result;
        on_idle(act);
        // Taken in a second step, when the key or command of the first has been handled and the
        // main window still exists.
        on_idle([&] { result = outcome(); });
        EXPECT_EQ(start(), 0);
        // Exit ends the program before the second step, which leaves result empty, so the outcome
        // is taken now. The closed main window then prints as "other", in the key's run and the
        // command's run alike.
        return result.empty() ? outcome() : result;
    }
};

TEST_P(Accelerators, KeyGivesTheOutcomeOfItsCommand)
{
    const accelerator_case &row = GetParam();
    std::string by_key = run_with([&] { headless_key(main_window, row.key, row.modifiers); });
    // For a key that is no accelerator this run does nothing, so the key must leave the same
    // outcome as an idle program.
    std::string by_command = run_with([&] {
        if (row.command != 0)
            post_command(row.command);
    });
    EXPECT_EQ(by_key, by_command);
    if (row.command != 0) {
        // Equal outcomes prove little if key and command both do nothing, so a real command must
        // also differ from an idle run.
        std::string nothing = run_with([] {});
        EXPECT_NE(by_command, nothing) << "the command must show its effect";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Accelerators, ::testing::ValuesIn(accelerator_cases),
                         [](const auto &case_info) { return test_name(case_info.param.label); });

} // namespace

namespace {

/* Keys pressed on the main window and the menu bar the keyboard opens with them. */
struct menu_key_case {
    const char *label;
    std::function<void()> keys;
    int opened;   /* the pop-up dropped down (0 File, 1 Options, 2 Help); -1: the menu bar stays shut */
};

} // namespace

TEST_F(Commands, FTenAltAndAltWithALetterOpenTheMenuBar)
{
    /* label | keys | pop-up opened */
    const menu_key_case rows[] = {
        {"F10", [] { headless_key(main_window, VK_F10, 0); }, 0},
        {"Alt alone", [] { headless_key(main_window, VK_MENU, 0); }, 0},
        {"Alt+F", [] { headless_key(main_window, 'F', HEADLESS_ALT); }, 0},
        {"Alt+Shift+O", [] { headless_key(main_window, 'O', HEADLESS_ALT | HEADLESS_SHIFT); }, 1},
        {"Alt+H", [] { headless_key(main_window, 'H', HEADLESS_ALT); }, 2},
        {"Alt+P: no title has P", [] { headless_key(main_window, 'P', HEADLESS_ALT); }, -1},
        {"Ctrl+Alt+P is the print settings accelerator", [] { headless_key(main_window, 'P', HEADLESS_CTRL | HEADLESS_ALT); }, -1},
        {"Alt down, a key, Alt up", [] {
             // Alt is posted as separate down and up messages because another key has to come
             // between them; the 1 is the repeat count. With Ctrl+1 in between, releasing Alt must
             // not open the menu bar.
             PostMessage(main_window, WM_SYSKEYDOWN, VK_MENU, KF_ALTDOWN_BIT | 1);
             headless_key(main_window, '1', HEADLESS_CTRL);
             PostMessage(main_window, WM_SYSKEYUP, VK_MENU, KF_ALTDOWN_BIT | 1);
         }, -1},
        {"F9 is the typeface accelerator", [] { headless_key(main_window, VK_F9, 0); }, -1},
    };
    for (const menu_key_case &row : rows) {
        HWND pressed_on = nullptr;   /* the main window while it lives */
        SCOPED_TRACE(row.label);
        headless_reset();
        save_preferences(DEFAULT_RECORD);
        on_idle([&] {
            // Saved now because main_window is null after the exit posted by the next step, while
            // the logged event is compared with this handle only after start() has returned.
            pressed_on = main_window;
            row.keys();
        });
        on_idle([] { PostMessage(main_window, WM_COMMAND, CMD_EXIT, 0); });
        EXPECT_EQ(start(), 0);
        std::vector<headless_event> opened = events_of(headless_event::MENU_BAR);
        if (row.opened < 0) {
            EXPECT_TRUE(opened.empty());
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].window, pressed_on);
            EXPECT_EQ(opened[0].result, row.opened);
        }
        headless_reset();
    }
}
