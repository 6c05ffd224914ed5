/* The main loop: accelerators against the program's table, characters, paint order, closing. */
#include "user_fixture.h"

#include "resources/resources.h"

namespace {

/* The main loop as the program runs it. */
void run_main_loop(HWND main_window, HACCEL table)
{
    // The message lives and dies in here, so callers learn only that the loop ended.
    // closing_the_main_window_ends_the_loop writes the same loop out itself because it has to read
    // wParam of the WM_QUIT.
    MSG msg;
    // GetMessage returns zero when it takes WM_QUIT, and that is the way out of this loop.
    while (GetMessage(&msg, nullptr, 0, 0)) {
        // A key that matches the table has already been sent as WM_COMMAND, so it must go no
        // further: dispatched as well, it would also reach the window as WM_KEYDOWN. With a null
        // table nothing matches and each message is translated and dispatched.
        if (!TranslateAccelerator(main_window, table, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

// Fixture for the loop tests: a shown main window, the program's instance and its accelerator
// table. The table-driven tests call headless_reset() and then SetUp() again for each row, so
// SetUp must stay fit to run several times within one test; it assigns all three members afresh.
class loop_test : public user_test {
protected:
    void SetUp() override
    {
        user_test::SetUp();
        instance = platform_create_instance(&program_resources);
        table = LoadAccelerators(instance, "QUILTSHEET");
        // The size is tied to the paint test, which expects a client area of 288 by 198: 290 less
        // 2 across, 220 less 22 down. Change one and the other must follow.
        main_window = make_window(0x00CA0000, 200, 200, 290, 220);
        ShowWindow(main_window, SW_SHOW);
    }
    // Reads the shared message log and keeps, in order of arrival, the WM_COMMAND parameters that
    // went to the main window. Commands to a dialog are left out, which the modal test depends on.
    std::vector<int> commands() const
    {
        std::vector<int> ids;
        for (const auto &m : test_log().messages)
            if (m.window == main_window && m.message == WM_COMMAND)
                ids.push_back(static_cast<int>(m.wparam));
        return ids;
    }
    // WM_SYSCHAR counts as well as WM_CHAR, so that a character typed with Alt held, such as the x
    // of Alt+X, is found too.
    std::vector<int> characters() const
    {
        std::vector<int> typed;
        for (const auto &m : test_log().messages)
            if (m.window == main_window && (m.message == WM_CHAR || m.message == WM_SYSCHAR))
                typed.push_back(static_cast<int>(m.wparam));
        return typed;
    }
    HINSTANCE instance = nullptr;
    HACCEL table = nullptr;
    HWND main_window = nullptr;
};

TEST_F(loop_test, every_accelerator_gives_its_command)
{
    // Stops the test here, since without a table no row could give a command.
    ASSERT_NE(table, nullptr);
    // Names are looked up without regard to case, and loading the same table twice gives the same
    // handle.
    EXPECT_EQ(LoadAccelerators(instance, "quiltsheet"), table);
    EXPECT_EQ(LoadAccelerators(instance, "NOKEYS"), nullptr);
    struct row {
        const char *keys;
        int vk;
        int modifiers;
        std::vector<int> commands;
    };
    const int CTRL = HEADLESS_CTRL, ALT = HEADLESS_ALT, SHIFT = HEADLESS_SHIFT;
    // An empty command list means the key must pass the table by. Ctrl+P and Ctrl+O share one
    // command, while adding Alt to Ctrl+P selects another.
    const std::vector<row> rows = {
        /* keys, virtual key, modifiers held, commands sent */
        {"F1", VK_F1, 0, {CMD_HELP}},
        {"Ctrl+B", 'B', CTRL, {CMD_TOGGLE_BORDERS}},
        {"Ctrl+L", 'L', CTRL, {CMD_TOGGLE_LANDSCAPE}},
        {"Ctrl+N", 'N', CTRL, {CMD_TOGGLE_LINE_NUMBERING}},
        {"Ctrl+S", 'S', CTRL, {CMD_SAVE_OPTIONS}},
        {"Ctrl+1", '1', CTRL, {CMD_VPAGES_1}},
        {"Ctrl+2", '2', CTRL, {CMD_VPAGES_2}},
        {"Ctrl+4", '4', CTRL, {CMD_VPAGES_4}},
        {"Ctrl+8", '8', CTRL, {CMD_VPAGES_8}},
        {"Ctrl+F", 'F', CTRL, {CMD_FILE_MANAGER}},
        {"F7", VK_F7, 0, {CMD_EXIT}},
        {"Ctrl+W", 'W', CTRL, {CMD_TOP_LEFT}},
        {"Ctrl+P", 'P', CTRL, {CMD_PRINT_FROM_DISK}},
        {"Ctrl+Alt+P", 'P', CTRL | ALT, {CMD_PRINT_SETTINGS}},
        {"Ctrl+O", 'O', CTRL, {CMD_PRINT_FROM_DISK}},
        {"F9", VK_F9, 0, {CMD_SELECT_TYPEFACE}},
        {"Ctrl+V", 'V', CTRL, {CMD_PRINT_FROM_CLIPBOARD}},
        // A character entry matches the character, whatever Shift did to make it.
        {"Ctrl+Shift+S", 'S', CTRL | SHIFT, {CMD_SAVE_OPTIONS}},
        // Virtual-key entries want exactly their modifiers.
        {"Ctrl+Shift+P", 'P', CTRL | SHIFT, {}},
        {"Shift+F1", VK_F1, SHIFT, {}},
        {"Ctrl+F7", VK_F7, CTRL, {}},
        {"Alt+P", 'P', ALT, {}},
        {"Ctrl+keypad 1", VK_NUMPAD0 + 1, CTRL, {}},
        {"Ctrl+3", '3', CTRL, {}},
        {"P", 'P', 0, {}},
        {"Ctrl+Alt+B", 'B', CTRL | ALT, {}},
        {"Alt+B", 'B', ALT, {}},
    };
    for (const auto &r : rows) {
        // The reset comes before SetUp because SetUp creates what the row works with. commands()
        // is compared whole, so anything left in the log from an earlier row would fail this one.
        headless_reset();
        SetUp();
        // The step runs inside the loop, once nothing is waiting. It captures by reference, which
        // holds because run_main_loop returns before the row goes out of scope.
        headless_on_idle([&] { headless_key(main_window, r.vk, r.modifiers); });
        run_main_loop(main_window, table);
        EXPECT_EQ(commands(), r.commands) << r.keys;
        for (const auto &m : test_log().messages) {
            if (m.message == WM_COMMAND) {
                EXPECT_EQ(HIWORD(static_cast<DWORD>(m.lparam)), 1) << r.keys << ": an accelerator's command";
            }
        }
    }
}

TEST_F(loop_test, keys_type_the_characters_of_the_layout)
{
    struct row {
        const char *keys;
        int vk;
        int modifiers;
        std::vector<int> typed;
    };
    // Ctrl with a letter types the letter's low five bits: A is 0x41 and gives 0x01, Z is 0x5A and
    // gives 0x1A. Ctrl with a digit types nothing.
    const std::vector<row> rows = {
        /* keys, virtual key, modifiers, characters typed (WM_CHAR or WM_SYSCHAR) */
        {"b", 'B', 0, {'b'}},
        {"Shift+B", 'B', HEADLESS_SHIFT, {'B'}},
        {"Ctrl+A", 'A', HEADLESS_CTRL, {0x01}},
        {"Ctrl+Z", 'Z', HEADLESS_CTRL, {0x1A}},
        {"7", '7', 0, {'7'}},
        {"Shift+1", '1', HEADLESS_SHIFT, {'!'}},
        {"Ctrl+7 types nothing", '7', HEADLESS_CTRL, {}},
        {"keypad 5", VK_NUMPAD0 + 5, 0, {'5'}},
        {"Alt+X", 'X', HEADLESS_ALT, {'x'}},
        {"F2 types nothing", VK_F1 + 1, 0, {}},
        {"Enter", VK_RETURN, 0, {'\r'}},
    };
    for (const auto &r : rows) {
        headless_reset();
        SetUp();
        headless_on_idle([&] { headless_key(main_window, r.vk, r.modifiers); });
        // No table is passed, so no key can be taken as an accelerator before TranslateMessage
        // sees it.
        run_main_loop(main_window, nullptr);
        EXPECT_EQ(characters(), r.typed) << r.keys;
    }
}

/* A tiny dialog for the modal cases. */
const dialog_item_template ok_only[] = {
    {"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 2000, "OK", 10, 10, 30, 12},
};
const dialog_template small_dialog = {"SMALL", 0x80C80080, 0, 0, 60, 30, "Small", nullptr, 0, ok_only, 1};
const dialog_template *const small_dialogs[] = {&small_dialog};
const resource_table small_resources = {small_dialogs, 1, nullptr, 0, nullptr, 0, nullptr, 0};

// Ends the dialog with result 0, which DialogBox then returns. The number 2000 must match the
// button in ok_only, or the click would leave the dialog open.
BOOL end_on_ok(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    if (message == WM_COMMAND && wparam == 2000)
        EndDialog(dialog, 0);
    return message == WM_COMMAND;
}

TEST_F(loop_test, no_accelerator_acts_while_a_modal_dialog_or_box_is_up)
{
    HINSTANCE dialogs = platform_create_instance(&small_resources);
    std::vector<int> dialog_commands;
    HWND small = nullptr;
    // Both dialog steps are registered before DialogBox, because that call does not return until
    // the dialog has ended. The first presses keys, the second clicks OK and so lets the main loop
    // go on.
    headless_on_idle([&] {
        headless_on_dialog([&](HWND d) {
            small = d;
            headless_key(d, 'P', HEADLESS_CTRL);
            headless_key(main_window, VK_F4, HEADLESS_ALT);   // the disabled main window hears nothing
        });
        headless_on_dialog([&](HWND d) { headless_click(d, 2000); });
        DialogBox(dialogs, "SMALL", main_window, end_on_ok);
    });
    // Ctrl+S is pressed first, but the box opens before the main loop can fetch the key. The
    // accelerator table is therefore not asked, and CMD_SAVE_OPTIONS must not appear.
    headless_on_idle([&] {
        headless_key(main_window, 'S', HEADLESS_CTRL);
        MessageBox(main_window, "Saved", "Quiltsheet", MB_OK);
    });
    // Pressed with no dialog or box up, F1 shows that accelerators work again afterwards.
    headless_on_idle([&] { headless_key(main_window, VK_F1, 0); });
    run_main_loop(main_window, table);
    // Only the key pressed in the main loop became a command; the keys pressed
    // for the dialog stayed keys (a character for it), the others reached nobody.
    EXPECT_EQ(commands(), (std::vector<int>{CMD_HELP}));
    EXPECT_TRUE(IsWindow(main_window));
    EXPECT_EQ(count(main_window, WM_KEYDOWN), 0);   // F1 went to the accelerator table
    EXPECT_EQ(count(main_window, WM_KEYUP), 1);     // and only its release reached the window
    // Had Ctrl+S reached the window as a key, 0x13 would stand here.
    EXPECT_EQ(characters(), std::vector<int>{});
    // Proves that the dialog step ran, without which the absence of commands would mean little.
    EXPECT_NE(small, nullptr);
}

TEST_F(loop_test, paint_comes_only_when_nothing_else_is_waiting)
{
    // Gets the first paint out of the way before the log is cleared, so that the count at the end
    // covers only the repaint asked for below.
    UpdateWindow(main_window);
    test_log().messages.clear();
    // Asked for before the two posted messages, yet expected after them: a paint request does not
    // take a place in the queue.
    InvalidateRect(main_window, nullptr, TRUE);
    PostMessage(main_window, WM_NULL, 1, 0);
    PostMessage(main_window, WM_NULL, 2, 0);
    std::vector<UINT> order;
    MSG msg;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        order.push_back(msg.message);
        // Dispatching WM_PAINT also validates the window. Without that the next GetMessage would
        // return another WM_PAINT instead of ending the loop.
        DispatchMessage(&msg);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_NULL, WM_NULL, WM_PAINT}));
    // Painted once: the loop now waits, and with no step left the loop ends.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, UINT{WM_QUIT});
    EXPECT_EQ(headless_events_of(headless_event::MAIN_LOOP_ENDED).size(), 1u);
    EXPECT_EQ(count(main_window, WM_PAINT), 1);
}

TEST_F(loop_test, a_hidden_window_is_not_painted_until_shown)
{
    HWND hidden = make_window();
    // The request is remembered while the window is hidden, and showing it later makes the paint
    // due.
    InvalidateRect(hidden, nullptr, TRUE);
    MSG msg;
    EXPECT_TRUE(GetMessage(&msg, nullptr, 0, 0));   // the shown main window's first paint
    EXPECT_EQ(msg.hwnd, main_window);
    // With the main window painted, the next WM_PAINT can come only from the other window.
    DispatchMessage(&msg);
    headless_on_idle([&] { ShowWindow(hidden, SW_SHOW); });
    EXPECT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.hwnd, hidden);
    EXPECT_EQ(msg.message, UINT{WM_PAINT});
}

TEST_F(loop_test, paint_hands_out_a_dc_of_the_client_area_and_keeps_what_was_drawn)
{
    // The hook answers WM_PAINT itself and leaves everything else to DefWindowProc, so the only
    // drawing recorded is the one rectangle below.
    test_log().hook = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m != WM_PAINT)
            return DefWindowProc(w, m, wp, lp);
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(w, &paint);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 288);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 198);   // caption, no menu
        EXPECT_EQ(paint.rcPaint.right, 288);
        Rectangle(dc, 1, 2, 3, 4);
        EndPaint(w, &paint);
        return 0;
    };
    headless_on_idle([] {});
    run_main_loop(main_window, nullptr);
    // Read after EndPaint and after the loop, so the record has to outlive the device context it
    // was drawn on.
    auto drawn = headless_last_paint(main_window);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].kind, recorded_kind::rectangle);
    EXPECT_EQ(drawn[0].rect.right, 3);
}

TEST_F(loop_test, closing_the_main_window_ends_the_loop)
{
    struct row {
        const char *how;
        std::function<void(HWND)> act;
    };
    const std::vector<row> rows = {
        /* how the user closes the window */
        {"Alt+F4", [](HWND w) { headless_key(w, VK_F4, HEADLESS_ALT); }},
        {"system menu Close", [](HWND w) { headless_close(w); }},
        {"WM_CLOSE posted", [](HWND w) { PostMessage(w, WM_CLOSE, 0, 0); }},
    };
    for (const auto &r : rows) {
        headless_reset();
        SetUp();
        test_log().hook = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_DESTROY) {
                // A value other than zero, so that finding it in wParam shows the loop ended
                // through this call.
                PostQuitMessage(3);
                return 0;
            }
            return DefWindowProc(w, m, wp, lp);
        };
        headless_on_idle([&] { r.act(main_window); });
        // A trap: this step is reached only if the loop runs dry again without having taken
        // WM_QUIT.
        headless_on_idle([] { ADD_FAILURE() << "the loop went on after the window closed"; });
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) {
            if (!TranslateAccelerator(main_window, table, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        EXPECT_EQ(msg.wParam, 3u) << r.how;
        EXPECT_FALSE(IsWindow(main_window)) << r.how;
        EXPECT_EQ(count(main_window, WM_CLOSE), 1) << r.how;
        // That event marks a loop that ran out of steps, as in the paint order test. Here the loop
        // must end by WM_QUIT instead.
        EXPECT_TRUE(headless_events_of(headless_event::MAIN_LOOP_ENDED).empty()) << r.how;
    }
}

TEST_F(loop_test, proc_instances_are_the_procedures_themselves)
{
    DLGPROC thunk = MakeProcInstance(end_on_ok, instance);
    EXPECT_EQ(thunk, &end_on_ok);
    FreeProcInstance(thunk);
    HINSTANCE dialogs = platform_create_instance(&small_resources);
    headless_on_dialog([](HWND d) { headless_click(d, 2000); });
    // The pointer still works after FreeProcInstance because it is the address of end_on_ok
    // itself. The 0 is the result given to EndDialog.
    EXPECT_EQ(DialogBox(dialogs, "SMALL", main_window, thunk), 0);
}

} // namespace
