/* The dialog manager driven as a person would: click, type, Enter, Escape, Close. */
#include "user_fixture.h"

#include <cstring>

namespace {

enum test_ids {
    ID_NAME = 100,        /* edit, 40 du wide: 10 characters */
    ID_FREE_TEXT = 101,   /* edit that scrolls: no limit */
    ID_AUTO_CHECK = 110,
    ID_PLAIN_CHECK = 111,
    ID_RADIO_A = 120,     /* first group: A, B, C */
    ID_RADIO_B = 121,
    ID_RADIO_C = 122,
    ID_RADIO_X = 130,     /* second group: X, Y */
    ID_RADIO_Y = 131,
    ID_NESTED = 140,      /* opens the inner dialog */
    ID_DISABLED = 141,
    // OK and Cancel do not use the standard ids IDOK and IDCANCEL, so a result of IDCANCEL must
    // come from Escape, Close or Alt+F4 and not from a click on the Cancel button.
    ID_ACCEPT = 2000,
    ID_REJECT = 2099,
};

/* class, style, id, text, x, y, width, height */
const dialog_item_template outer_items[] = {
    {"EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP | WS_GROUP, ID_NAME, "", 10, 10, 40, 12},
    {"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, ID_FREE_TEXT, "", 10, 30, 40, 12},
    {"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, ID_AUTO_CHECK, "Auto", 60, 10, 40, 10},
    {"BUTTON", BS_CHECKBOX | WS_TABSTOP, ID_PLAIN_CHECK, "Plain", 60, 20, 40, 10},
    {"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, ID_RADIO_A, "A", 60, 30, 20, 10},
    {"BUTTON", BS_AUTORADIOBUTTON, ID_RADIO_B, "B", 80, 30, 20, 10},
    {"BUTTON", BS_AUTORADIOBUTTON, ID_RADIO_C, "C", 100, 30, 20, 10},
    {"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, ID_RADIO_X, "X", 60, 40, 20, 10},
    {"BUTTON", BS_AUTORADIOBUTTON, ID_RADIO_Y, "Y", 80, 40, 20, 10},
    {"BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, ID_NESTED, "More...", 10, 60, 40, 12},
    {"BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, ID_DISABLED, "Never", 60, 60, 40, 12},
    {"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, ID_ACCEPT, "OK", 10, 80, 30, 12},
    {"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, ID_REJECT, "Cancel", 50, 80, 30, 12},
};

// The OK id is the same as in the outer dialog because both dialogs run the same procedure, which
// ends on it.
const dialog_item_template inner_items[] = {
    {"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, ID_ACCEPT, "OK", 10, 10, 30, 12},
};

// Position and size are in dialog units; the conversion test repeats 5, 6, 150 and 100 in its
// sums, so they change together.
const dialog_template outer_template = {
    "OUTER", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 5, 6, 150, 100, "Outer", nullptr, 0,
    outer_items, static_cast<int>(std::size(outer_items)),
};
const dialog_template inner_template = {
    "INNER", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 10, 10, 60, 30, "Inner", nullptr, 0,
    inner_items, static_cast<int>(std::size(inner_items)),
};
const dialog_template *const test_dialogs[] = {&outer_template, &inner_template};
// The 2 is the number of entries in test_dialogs and has to grow with that array.
const resource_table test_resources = {test_dialogs, 2, nullptr, 0, nullptr, 0, nullptr, 0};

/* What the test dialog procedure saw. */
struct dialog_log {
    std::vector<int> commands;                 /* WM_COMMAND ids, in order */
    // One entry is added for each command of that box, so the order of the clicks can be read from
    // it.
    std::vector<UINT> auto_check_at_command;   /* state of the auto check box when its command came */
    // Written once the nested DialogBox has returned.
    int inner_result = 0;
    BOOL initdialog_answer = TRUE;             /* what WM_INITDIALOG returns */
    int focus_on_init = 0;                     /* with initdialog_answer FALSE: the control given the focus */
    HINSTANCE instance = nullptr;
};

// DialogBox gives the procedure no pointer to the test, so both meet in this one static log. SetUp
// empties it, since it would otherwise carry over from test to test.
dialog_log &dlog()
{
    static dialog_log log;
    return log;
}

/* Ends on OK (2000), Cancel (2099) and the cancel command (2) with the id as the result. */
BOOL test_dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    // Answering TRUE leaves the choice of focus to the dialog manager; answering FALSE says that
    // the procedure has set it, so it must do that first.
    if (message == WM_INITDIALOG) {
        if (!dlog().initdialog_answer)
            SetFocus(GetDlgItem(dialog, dlog().focus_on_init));
        return dlog().initdialog_answer;
    }
    if (message != WM_COMMAND)
        return FALSE;
    int id = static_cast<int>(wparam);
    dlog().commands.push_back(id);
    // The state is read inside the command, which is what shows whether the box changed before or
    // after the command was sent.
    if (id == ID_AUTO_CHECK)
        dlog().auto_check_at_command.push_back(IsDlgButtonChecked(dialog, ID_AUTO_CHECK));
    // This call returns when the inner dialog has ended. The inner dialog uses this same
    // procedure, so its commands go into the same log, between those of the outer one.
    if (id == ID_NESTED)
        dlog().inner_result = DialogBox(dlog().instance, "INNER", dialog, test_dialog_procedure);
    // The id becomes DialogBox's result, which lets a test tell the three ways out apart.
    if (id == ID_ACCEPT || id == ID_REJECT || id == IDCANCEL)
        EndDialog(dialog, id);
    return TRUE;
}

class dialog_test : public user_test {
protected:
    void SetUp() override
    {
        user_test::SetUp();
        // Emptying the log also clears the instance, so the instance has to be set after it.
        dlog() = dialog_log{};
        dlog().instance = platform_create_instance(&test_resources);
        // The place and frame of this window fix where its client area starts, (201, 221), which
        // the dialog unit test counts from.
        owner = make_window(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 200, 200, 290, 220);
        ShowWindow(owner, SW_SHOW);
    }
    // Returns when the dialog has ended, so the steps that act on it must be queued with
    // headless_on_dialog beforehand.
    int run(const char *name = "OUTER") { return DialogBox(dlog().instance, name, owner, test_dialog_procedure); }
    HWND owner = nullptr;
};

TEST_F(dialog_test, a_person_ends_the_dialog_by_button_or_key)
{
    struct row {
        const char *what;
        std::function<void(HWND)> act;
        int result;
        std::vector<int> commands;
    };
    const std::vector<row> rows = {
        /* what, the person's action, DialogBox result, commands the procedure got */
        {"click OK", [](HWND d) { headless_click(d, ID_ACCEPT); }, ID_ACCEPT, {ID_ACCEPT}},
        {"click Cancel", [](HWND d) { headless_click(d, ID_REJECT); }, ID_REJECT, {ID_REJECT}},
        {"Enter presses the default button", [](HWND d) { headless_key(d, VK_RETURN, 0); }, ID_ACCEPT, {ID_ACCEPT}},
        {"Enter on a focused push button presses it",
         [](HWND d) {
             // Without the focus on Cancel, Enter would press the default button, OK, as in the
             // row above.
             SetFocus(GetDlgItem(d, ID_REJECT));
             headless_key(GetDlgItem(d, ID_REJECT), VK_RETURN, 0);
         },
         ID_REJECT, {ID_REJECT}},
        {"Escape sends the cancel command", [](HWND d) { headless_key(d, VK_ESCAPE, 0); }, IDCANCEL, {IDCANCEL}},
        {"Escape in an edit box", [](HWND d) { headless_key(GetDlgItem(d, ID_NAME), VK_ESCAPE, 0); }, IDCANCEL, {IDCANCEL}},
        {"system menu Close sends the cancel command", [](HWND d) { headless_close(d); }, IDCANCEL, {IDCANCEL}},
        {"Alt+F4 sends the cancel command", [](HWND d) { headless_key(d, VK_F4, HEADLESS_ALT); }, IDCANCEL, {IDCANCEL}},
        {"space on the focused OK presses it",
         [](HWND d) {
             SetFocus(GetDlgItem(d, ID_ACCEPT));
             headless_key(GetDlgItem(d, ID_ACCEPT), VK_SPACE, 0);
         },
         ID_ACCEPT, {ID_ACCEPT}},
        {"a disabled button does nothing", [](HWND d) { EXPECT_FALSE(headless_click(d, ID_DISABLED)); }, -1, {}},
        {"no such control", [](HWND d) { EXPECT_FALSE(headless_click(d, 9999)); }, -1, {}},
    };
    for (const auto &r : rows) {
        headless_reset();
        // gtest calls SetUp once per test; calling it again gives each row an empty log, a new
        // instance and a new owner after the reset.
        SetUp();
        // One step is queued per row. The last two rows do nothing that ends the dialog, so it
        // finds no further step and run() gives -1.
        headless_on_dialog(r.act);
        EXPECT_EQ(run(), r.result) << r.what;
        EXPECT_EQ(dlog().commands, r.commands) << r.what;
        // The dialog must be gone however it ended, also after -1.
        EXPECT_EQ(headless_active_dialog(), nullptr) << r.what;
    }
}

TEST_F(dialog_test, a_dialog_waiting_with_no_step_left_ends_with_minus_one)
{
    // No step is queued at all, so the dialog opens and has nobody to answer it.
    EXPECT_EQ(run(), -1);
    auto unanswered = headless_events_of(headless_event::DIALOG_UNANSWERED);
    ASSERT_EQ(unanswered.size(), 1u);
    EXPECT_EQ(unanswered[0].caption, "Outer");
    // The -1 also appears as an ordinary end of the dialog. This separates it from the -1 of a
    // dialog that could not be built, which never opens.
    auto ends = headless_events_of(headless_event::DIALOG_END);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].result, -1);
}

TEST_F(dialog_test, dialog_box_refuses_what_it_cannot_build)
{
    // An unknown template name, a missing procedure and a missing instance each give -1 before a
    // window opens.
    EXPECT_EQ(DialogBox(dlog().instance, "NOSUCH", owner, test_dialog_procedure), -1);
    EXPECT_EQ(DialogBox(dlog().instance, "OUTER", owner, nullptr), -1);
    EXPECT_EQ(DialogBox(nullptr, "OUTER", owner, test_dialog_procedure), -1);
    EXPECT_TRUE(headless_events_of(headless_event::DIALOG_OPEN).empty());
    // A refusal must not leave the owner disabled, as it would be while a dialog is up.
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(dialog_test, auto_buttons_change_their_state_before_the_command)
{
    struct row {
        const char *what;
        std::vector<int> clicks;
        std::vector<std::pair<int, UINT>> states;   /* control, check state after the clicks */
    };
    // A radio group runs from one WS_GROUP button up to the next control with that style, so A to
    // C form one and X and Y another. Clicking A and then C leaves C alone checked; clicking X and
    // then B leaves both checked, as they are in different groups.
    const std::vector<row> rows = {
        /* what, controls clicked in order, states expected afterwards */
        {"auto check box on", {ID_AUTO_CHECK}, {{ID_AUTO_CHECK, BST_CHECKED}}},
        {"auto check box on and off", {ID_AUTO_CHECK, ID_AUTO_CHECK}, {{ID_AUTO_CHECK, BST_UNCHECKED}}},
        {"plain check box is left to the program", {ID_PLAIN_CHECK}, {{ID_PLAIN_CHECK, BST_UNCHECKED}}},
        {"radio checks itself", {ID_RADIO_B}, {{ID_RADIO_A, 0}, {ID_RADIO_B, 1}, {ID_RADIO_C, 0}}},
        {"radio unchecks its group", {ID_RADIO_A, ID_RADIO_C}, {{ID_RADIO_A, 0}, {ID_RADIO_B, 0}, {ID_RADIO_C, 1}}},
        {"other group untouched", {ID_RADIO_X, ID_RADIO_B}, {{ID_RADIO_X, 1}, {ID_RADIO_Y, 0}, {ID_RADIO_B, 1}}},
        {"second group switches", {ID_RADIO_A, ID_RADIO_X, ID_RADIO_Y}, {{ID_RADIO_A, 1}, {ID_RADIO_X, 0}, {ID_RADIO_Y, 1}}},
    };
    for (const auto &r : rows) {
        headless_reset();
        SetUp();
        std::vector<std::pair<int, UINT>> seen;
        headless_on_dialog([&](HWND d) {
            for (int id : r.clicks)
                EXPECT_TRUE(headless_click(d, id)) << r.what;
            // The states have to be read inside the step, because the click on OK below ends the
            // dialog and its controls go with it.
            for (const auto &[id, state] : r.states)
                seen.push_back({id, headless_item_check(d, id)});
            headless_click(d, ID_ACCEPT);
        });
        EXPECT_EQ(run(), ID_ACCEPT) << r.what;
        EXPECT_EQ(seen, r.states) << r.what;
        // Each click sends exactly one command, also when the button is a plain check box that
        // does not change by itself. The closing click on OK adds the last one.
        std::vector<int> expected_commands = r.clicks;
        expected_commands.push_back(ID_ACCEPT);
        EXPECT_EQ(dlog().commands, expected_commands) << r.what;
    }
    // The procedure saw the auto check box already changed, each time.
    EXPECT_TRUE(dlog().auto_check_at_command.empty());
    headless_reset();
    SetUp();
    headless_on_dialog([](HWND d) {
        headless_click(d, ID_AUTO_CHECK);
        headless_click(d, ID_AUTO_CHECK);
        headless_click(d, ID_ACCEPT);
    });
    run();
    // The first click reads as checked and the second as unchecked; had the command come before
    // the change, the two would be the other way round.
    EXPECT_EQ(dlog().auto_check_at_command, (std::vector<UINT>{BST_CHECKED, BST_UNCHECKED}));
}

TEST_F(dialog_test, the_owner_is_disabled_while_the_dialog_is_up)
{
    // Starts as the wrong answer, so the check fails if the step never runs.
    bool owner_enabled_during = true;
    headless_on_dialog([&](HWND d) {
        owner_enabled_during = IsWindowEnabled(owner);
        headless_click(d, ID_ACCEPT);
    });
    run();
    EXPECT_FALSE(owner_enabled_during);
    EXPECT_TRUE(IsWindowEnabled(owner));

    // An owner disabled before the dialog stays disabled after it.
    EnableWindow(owner, FALSE);
    headless_on_dialog([](HWND d) { headless_click(d, ID_ACCEPT); });
    run();
    EXPECT_FALSE(IsWindowEnabled(owner));
}

// Steps go to whichever dialog is waiting. The first clicks More..., which makes the procedure
// open the inner dialog; that one takes the second step and ends on OK; then the outer dialog
// waits again and takes the third.
TEST_F(dialog_test, nested_dialogs_take_the_steps_in_the_order_they_come_up)
{
    std::vector<std::string> captions;
    bool outer_enabled_under_inner = true;
    HWND outer = nullptr;
    headless_on_dialog([&](HWND d) {
        // Kept for the second step, which is handed the inner dialog's handle and also has to look
        // at the outer one.
        outer = d;
        captions.push_back(headless_text(d));
        headless_click(d, ID_NESTED);
    });
    headless_on_dialog([&](HWND d) {
        captions.push_back(headless_text(d));
        outer_enabled_under_inner = IsWindowEnabled(outer);
        EXPECT_FALSE(headless_click(outer, ID_ACCEPT));   // the outer dialog takes no input now
        headless_click(d, ID_ACCEPT);
    });
    headless_on_dialog([&](HWND d) {
        captions.push_back(headless_text(d));
        EXPECT_TRUE(IsWindowEnabled(d));
        headless_click(d, ID_REJECT);
    });
    // The outer dialog ends on Cancel and the inner one on OK, so a mix-up of the two results
    // would show.
    EXPECT_EQ(run(), ID_REJECT);
    EXPECT_EQ(captions, (std::vector<std::string>{"Outer", "Inner", "Outer"}));
    EXPECT_FALSE(outer_enabled_under_inner);
    EXPECT_EQ(dlog().inner_result, ID_ACCEPT);
    // Every queued step was taken, none skipped.
    EXPECT_EQ(headless_dialog_steps_left(), 0);
}

TEST_F(dialog_test, initdialog_answer_decides_who_sets_the_focus)
{
    struct row {
        const char *what;
        BOOL answer;
        int focus_set_by_procedure;
        int expected_focus;
    };
    const row rows[] = {
        /* what, WM_INITDIALOG answer, control the procedure focuses, control with the focus */
        {"platform focuses the first tab stop", TRUE, 0, ID_NAME},
        {"procedure focused OK itself", FALSE, ID_ACCEPT, ID_ACCEPT},
    };
    for (const auto &r : rows) {
        headless_reset();
        SetUp();
        // These settings must follow SetUp, which replaces the whole log with its defaults.
        dlog().initdialog_answer = r.answer;
        dlog().focus_on_init = r.focus_set_by_procedure;
        int focus = 0;
        headless_on_dialog([&](HWND d) {
            // By the time a step runs, WM_INITDIALOG has been answered and the focus is settled.
            // With TRUE it is on ID_NAME, the first tab stop among the items.
            focus = GetDlgCtrlID(GetFocus());
            headless_click(d, ID_REJECT);
        });
        run();
        EXPECT_EQ(focus, r.expected_focus) << r.what;
    }
}

TEST_F(dialog_test, tab_moves_the_focus_through_the_tab_stops)
{
    // Each step notes the focus and then presses one key, so the effect of a key is seen by the
    // next step: Tab goes from the name box to the free text box, Shift+Tab goes back, and another
    // one wraps round to Cancel.
    std::vector<int> focus;
    headless_on_dialog([&](HWND) {
        focus.push_back(GetDlgCtrlID(GetFocus()));
        headless_key(GetFocus(), VK_TAB, 0);
    });
    headless_on_dialog([&](HWND) {
        focus.push_back(GetDlgCtrlID(GetFocus()));
        headless_key(GetFocus(), VK_TAB, HEADLESS_SHIFT);
    });
    headless_on_dialog([&](HWND) {
        focus.push_back(GetDlgCtrlID(GetFocus()));
        headless_key(GetFocus(), VK_TAB, HEADLESS_SHIFT);
    });
    headless_on_dialog([&](HWND d) {
        focus.push_back(GetDlgCtrlID(GetFocus()));
        headless_click(d, ID_ACCEPT);
    });
    run();
    // The disabled button is no stop; backwards from the first wraps to the last.
    EXPECT_EQ(focus, (std::vector<int>{ID_NAME, ID_FREE_TEXT, ID_NAME, ID_REJECT}));
}

TEST_F(dialog_test, typing_keeps_only_what_a_box_without_scrolling_shows)
{
    struct row {
        const char *what;
        int id;
        const char *typed;
        const char *kept;
    };
    // A dialog unit across is a quarter of the average character width, so a box 40 units wide
    // shows 40 / 4 = 10 characters. The limit counts characters and not bytes: the accented row
    // keeps ten letters in 20 bytes.
    const row rows[] = {
        /* what, edit box, typed, text kept */
        {"fits", ID_NAME, "Hello", "Hello"},
        {"exactly the width", ID_NAME, "0123456789", "0123456789"},
        {"one too many", ID_NAME, "0123456789X", "0123456789"},
        {"far too many", ID_NAME, "abcdefghijklmnopqrstuvwxyz", "abcdefghij"},
        {"a UTF-8 character is one", ID_NAME, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
        {"empty", ID_NAME, "", ""},
        {"a scrolling box takes all", ID_FREE_TEXT, "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz"},
    };
    for (const auto &r : rows) {
        headless_reset();
        SetUp();
        std::string kept;
        headless_on_dialog([&](HWND d) {
            // Typing reports success even when the box drops what does not fit, so only the text
            // read back shows the limit.
            EXPECT_TRUE(headless_type(d, r.id, r.typed)) << r.what;
            kept = headless_item_text(d, r.id);
            headless_click(d, ID_ACCEPT);
        });
        run();
        EXPECT_EQ(kept, r.kept) << r.what;
    }
}

TEST_F(dialog_test, the_program_may_set_any_text_into_a_box)
{
    std::string shown;
    headless_on_dialog([&](HWND d) {
        // The limit holds for typing alone: these 26 characters go whole into the box that takes
        // 10 from the keyboard.
        SetDlgItemText(d, ID_NAME, "a text longer than the box");
        shown = headless_item_text(d, ID_NAME);
        EXPECT_FALSE(headless_type(d, ID_AUTO_CHECK, "x"));   // not an edit box
        headless_click(d, ID_ACCEPT);
    });
    run();
    EXPECT_EQ(shown, "a text longer than the box");
}

TEST_F(dialog_test, item_texts_and_numbers)
{
    struct int_row {
        const char *text;
        BOOL is_signed;
        UINT value;
        BOOL translated;
    };
    // Reading accepts the 16-bit range: up to 65535 unsigned and 32767 signed. Blanks around the
    // number are allowed, letters after it are not. A failure gives 0, so only the translated flag
    // tells it from a real zero.
    const int_row int_rows[] = {
        /* box text, signed, value read, translated */
        {"42", FALSE, 42, TRUE},
        {"  42 ", FALSE, 42, TRUE},
        {"-7", TRUE, static_cast<UINT>(-7), TRUE},
        {"-7", FALSE, 0, FALSE},
        {"65535", FALSE, 65535, TRUE},
        {"65536", FALSE, 0, FALSE},
        {"32768", TRUE, 0, FALSE},
        {"12ab", FALSE, 0, FALSE},
        {"", FALSE, 0, FALSE},
    };
    headless_on_dialog([&](HWND d) {
        // Writing is not held to the 16-bit range that reading is.
        SetDlgItemInt(d, ID_NAME, 4000000000u, FALSE);
        EXPECT_EQ(headless_item_text(d, ID_NAME), "4000000000");
        // Five bytes hold four characters and the terminator, so the ten digits are cut to "4000"
        // and the result counts 4.
        char small[5];
        EXPECT_EQ(GetDlgItemText(d, ID_NAME, small, sizeof small), 4u);
        EXPECT_STREQ(small, "4000");
        // The buffer still holds "4000" from the call above, so the empty string afterwards shows
        // that a missing control clears it.
        EXPECT_EQ(GetDlgItemText(d, 9999, small, sizeof small), 0u);
        EXPECT_STREQ(small, "");
        for (const auto &r : int_rows) {
            SetDlgItemText(d, ID_NAME, r.text);
            // Preset to the opposite of what is expected, so a call that never writes the flag
            // fails the check.
            BOOL translated = !r.translated;
            EXPECT_EQ(GetDlgItemInt(d, ID_NAME, &translated, r.is_signed), r.value) << r.text;
            EXPECT_EQ(translated, r.translated) << r.text;
        }
        EXPECT_TRUE(CheckRadioButton(d, ID_RADIO_A, ID_RADIO_C, ID_RADIO_B));
        EXPECT_EQ(IsDlgButtonChecked(d, ID_RADIO_B), UINT{BST_CHECKED});
        // Checking C must clear B, as both lie in the range from A to C.
        EXPECT_TRUE(CheckRadioButton(d, ID_RADIO_A, ID_RADIO_C, ID_RADIO_C));
        EXPECT_EQ(IsDlgButtonChecked(d, ID_RADIO_B), UINT{BST_UNCHECKED});
        EXPECT_TRUE(CheckDlgButton(d, ID_PLAIN_CHECK, BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(d, ID_PLAIN_CHECK), UINT{BST_CHECKED});
        EXPECT_FALSE(CheckDlgButton(d, ID_NAME, BST_CHECKED));   // an edit box has no check
        headless_click(d, ID_ACCEPT);
    });
    run();
}

TEST_F(dialog_test, dialog_units_convert_with_the_base_units)
{
    RECT dialog_rect = {}, control_rect = {};
    headless_on_dialog([&](HWND d) {
        // The rectangles are taken while the dialog is up, since its windows no longer exist after
        // run().
        GetWindowRect(d, &dialog_rect);
        GetWindowRect(GetDlgItem(d, ID_NAME), &control_rect);
        headless_click(d, ID_ACCEPT);
    });
    run();
    // The owner's client area starts at (201, 221); the template puts the
    // dialog's client area at (5, 6) dialog units from it: (10, 12) pixels.
    int client_left = 201 + 10, client_top = 221 + 12;
    // The template's position and size describe the client area. The window around it is larger by
    // a border on each side and by the caption on top.
    EXPECT_EQ(dialog_rect.left, client_left - HEADLESS_BORDER);
    EXPECT_EQ(dialog_rect.top, client_top - HEADLESS_BORDER - HEADLESS_CAPTION);
    // The client area runs from 211 to 211 + 300 = 511 across and from 233 to 233 + 200 = 433
    // down, and the border lies outside that.
    EXPECT_EQ(dialog_rect.right, client_left + 150 * 2 + HEADLESS_BORDER);
    EXPECT_EQ(dialog_rect.bottom, client_top + 100 * 2 + HEADLESS_BORDER);
    // Control at (10, 10) size 40 x 12 dialog units: 2 pixels a unit across, 2 down.
    EXPECT_EQ(control_rect.left, client_left + 20);
    // The control's place counts from the dialog's client area, not from its frame: 233 + 20 =
    // 253.
    EXPECT_EQ(control_rect.top, client_top + 20);
    EXPECT_EQ(control_rect.right - control_rect.left, 80);
    EXPECT_EQ(control_rect.bottom - control_rect.top, 24);
}

TEST_F(dialog_test, the_owner_still_paints_while_the_dialog_is_up)
{
    // Carries out any paint still due, so that the only one left to count is the one the first
    // step asks for.
    UpdateWindow(owner);
    int paints_seen = 0;
    // This step leaves the dialog open. The dialog has to go on waiting and let the owner paint
    // before the second step takes its count.
    headless_on_dialog([&](HWND) { InvalidateRect(owner, nullptr, TRUE); });
    headless_on_dialog([&](HWND d) {
        paints_seen = count(owner, WM_PAINT);
        headless_click(d, ID_ACCEPT);
    });
    // Counted after UpdateWindow and before the dialog, so the difference holds just the paints
    // made while it was up.
    int before = count(owner, WM_PAINT);
    run();
    EXPECT_EQ(paints_seen - before, 1);
}

} // namespace
