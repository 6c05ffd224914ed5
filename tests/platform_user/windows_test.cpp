/* Windows and classes: creation inside the call, destruction, text, places, state. */
#include "user_fixture.h"

#include <cstring>

#include "resources/resources.h"

namespace {

TEST_F(user_test, create_window_runs_wm_create_inside_the_call)
{
    // Holds copies of what WM_CREATE brought, because the CREATESTRUCT is only good while the
    // message is handled. The std::string copies the title for the same reason.
    struct seen_t {
        bool alive = false;
        int cx = 0, cy = 0;
        std::string name;
        void *data = nullptr;
    } seen;
    int payload = 7;
    // Set before CreateWindow, since the message arrives inside that call. Other messages still go
    // to DefWindowProc, as they would without a hook.
    test_log().hook = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_CREATE) {
            auto *create = reinterpret_cast<const CREATESTRUCT *>(lp);
            seen = {IsWindow(w) != 0, create->cx, create->cy, create->lpszName, create->lpCreateParams};
            // 0 lets the creation go on; the next test answers -1 to refuse it.
            return 0;
        }
        return DefWindowProc(w, m, wp, lp);
    };
    HWND window = CreateWindow(class_name, "Title", WS_OVERLAPPED, 1, 2, 30, 40, nullptr, nullptr, nullptr, &payload);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(seen.alive);
    EXPECT_EQ(seen.cx, 30);
    EXPECT_EQ(seen.cy, 40);
    EXPECT_EQ(seen.name, "Title");
    // The last argument of CreateWindow reaches the procedure as the same pointer, untouched.
    EXPECT_EQ(seen.data, &payload);
    EXPECT_EQ(count(window, WM_CREATE), 1);
    // The style has no WS_VISIBLE, so the window exists but stays hidden.
    EXPECT_FALSE(headless_is_visible(window));
}

TEST_F(user_test, create_window_fails_when_wm_create_refuses)
{
    HWND created = nullptr;
    test_log().hook = [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_CREATE) {
            // The only way to learn the handle, as the refused CreateWindow returns null.
            created = w;
            return -1;
        }
        return DefWindowProc(w, m, wp, lp);
    };
    EXPECT_EQ(make_window(), nullptr);
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(IsWindow(created));
    // A refused window is still torn down in the usual way, with one WM_DESTROY, so a procedure
    // can release there what it had set up.
    EXPECT_EQ(count(created, WM_DESTROY), 1);
}

TEST_F(user_test, create_window_refuses_bad_arguments)
{
    // A handle that was once valid, so the last row tests a stale parent and not merely a null
    // one.
    HWND dead = make_window();
    ASSERT_TRUE(DestroyWindow(dead));
    struct row {
        const char *what;
        const char *class_name;
        DWORD style;
        HWND parent;
    };
    const row rows[] = {
        /* what, class, style, parent */
        {"unknown class", "NoSuchClass", WS_OVERLAPPED, nullptr},
        {"null class", nullptr, WS_OVERLAPPED, nullptr},
        {"child without parent", "BUTTON", WS_CHILD, nullptr},
        {"destroyed parent", "BUTTON", WS_CHILD, dead},
    };
    for (const auto &r : rows)
        EXPECT_EQ(CreateWindow(r.class_name, "", r.style, 0, 0, 10, 10, r.parent, nullptr, nullptr, nullptr), nullptr)
            << r.what;
}

TEST_F(user_test, register_class_refuses_bad_and_duplicate_classes)
{
    struct row {
        const char *what;
        bool with_procedure;
        const char *name;
        bool accepted;
    };
    // The fixture has already registered "TestWindow", so "testwindow" collides once case is
    // ignored. "Other" comes twice on purpose of order: the first row's refusal must not leave the
    // name taken, or the last row would fail.
    const row rows[] = {
        /* what, has a procedure, name, accepted */
        {"no procedure", false, "Other", false},
        {"no name", true, nullptr, false},
        {"same name, other case", true, "testwindow", false},
        {"a system class's name", true, "button", false},
        {"new name", true, "Other", true},
    };
    for (const auto &r : rows) {
        WNDCLASS wc = {};
        wc.lpfnWndProc = r.with_procedure ? CALLBACK_logging_procedure : nullptr;
        wc.lpszClassName = r.name;
        EXPECT_EQ(RegisterClass(&wc) != 0, r.accepted) << r.what;
    }
    EXPECT_EQ(RegisterClass(nullptr), 0);
}

TEST_F(user_test, destroy_window_tells_the_window_first_then_destroys_children)
{
    HWND parent = make_window();
    // The child is of the logging class too, so its messages land in the same log. For a child
    // window the menu argument carries the control's id, here 12.
    HWND child = CreateWindow(class_name, "child", WS_CHILD, 0, 0, 5, 5, parent, reinterpret_cast<HMENU>(12), nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    // Drops the messages of the two creations, so that the count below covers the destruction
    // alone.
    test_log().messages.clear();
    ASSERT_TRUE(DestroyWindow(parent));
    // Exactly one message for each window, and a stop otherwise, because the lines below index
    // both entries.
    ASSERT_EQ(test_log().messages.size(), 2u);
    EXPECT_EQ(test_log().messages[0].window, parent);
    EXPECT_EQ(test_log().messages[0].message, UINT{WM_DESTROY});
    EXPECT_EQ(test_log().messages[1].window, child);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(DestroyWindow(parent));
    // A new window never takes the handle of a destroyed one.
    EXPECT_NE(make_window(), parent);
}

TEST_F(user_test, window_text_goes_through_the_window_procedure_and_is_cut_to_the_buffer)
{
    HWND window = make_window();
    SetWindowText(window, "Calculating");
    EXPECT_EQ(count(window, WM_SETTEXT), 1);
    EXPECT_EQ(GetWindowTextLength(window), 11);
    struct row {
        // Counts the terminating null: a size of 4 leaves room for three characters, "Cal", and 12
        // is the smallest that takes all 11 of "Calculating".
        int size;
        const char *expected;
        int copied;
    };
    const row rows[] = {
        /* buffer size, text read, length returned */
        {1, "", 0},
        {4, "Cal", 3},
        {11, "Calculatin", 10},
        {12, "Calculating", 11},
        {40, "Calculating", 11},
    };
    for (const auto &r : rows) {
        char buffer[48];
        // The filling makes a stray write visible, since buffer[r.size] must still be 'x'
        // afterwards. The array's 48 bytes keep that index inside it even for the size of 40.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(GetWindowText(window, buffer, r.size), r.copied) << r.size;
        EXPECT_STREQ(buffer, r.expected) << r.size;
        EXPECT_EQ(buffer[r.size], 'x') << "wrote past the buffer of " << r.size;
    }
    char untouched[4] = "abc";
    // With a size of 0 there is no room even for the terminator, so nothing may be written.
    EXPECT_EQ(GetWindowText(window, untouched, 0), 0);
    EXPECT_STREQ(untouched, "abc");
    auto texts = headless_events_of(headless_event::SET_TEXT);
    // One event only: the title given at creation doesn't reach the display as a SET_TEXT.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Calculating");
}

TEST_F(user_test, client_area_is_the_window_less_its_frame)
{
    HINSTANCE instance = platform_create_instance(&program_resources);
    HMENU menu = LoadMenu(instance, "QUILTSHEET");
    ASSERT_NE(menu, nullptr);
    struct row {
        const char *what;
        DWORD style;
        bool with_menu;
        int width, height;
        int client_width, client_height;
    };
    // The frame takes 2 from each width and height, one per side. A caption takes 20 more and the
    // menu 18, so the main window has 220 - 2 - 20 - 18 = 180 left. A window smaller than its
    // frame has a client area of 0, never a negative one.
    const row rows[] = {
        /* what, style, menu, outer size, client size */
        {"main window", 0x00CA0000, true, 290, 220, 288, 180},
        {"caption, no menu", 0x00CA0000, false, 290, 220, 288, 198},
        {"bordered pop-up", WS_POPUP | WS_BORDER, false, 100, 50, 98, 48},
        {"bare pop-up", WS_POPUP, false, 100, 50, 100, 50},
        {"smaller than its frame", WS_OVERLAPPED | WS_CAPTION, false, 1, 1, 0, 0},
    };
    for (const auto &r : rows) {
        HWND window = CreateWindow(class_name, "", r.style, 200, 200, r.width, r.height, nullptr,
                                   r.with_menu ? menu : nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr) << r.what;
        RECT client, outer;
        GetClientRect(window, &client);
        GetWindowRect(window, &outer);
        EXPECT_EQ(client.left, 0) << r.what;
        EXPECT_EQ(client.right, r.client_width) << r.what;
        EXPECT_EQ(client.bottom, r.client_height) << r.what;
        // The window rectangle is in screen coordinates, while the client rectangle starts at its
        // own 0.
        EXPECT_EQ(outer.left, 200) << r.what;
        EXPECT_EQ(outer.right, 200 + r.width) << r.what;
    }
}

TEST_F(user_test, a_child_sits_in_its_parents_client_area)
{
    HWND parent = make_window(WS_POPUP | WS_BORDER, 100, 50, 200, 100);
    HWND child = CreateWindow("BUTTON", "", WS_CHILD, 10, 20, 30, 40, parent, nullptr, nullptr, nullptr);
    RECT rect;
    GetWindowRect(child, &rect);
    // The child's offset counts from inside the parent's border, so with a border of 1 the left
    // edge is 100 + 1 + 10 = 111.
    EXPECT_EQ(rect.left, 100 + HEADLESS_BORDER + 10);
    EXPECT_EQ(rect.top, 50 + HEADLESS_BORDER + 20);
    EXPECT_EQ(rect.right - rect.left, 30);
    EXPECT_EQ(rect.bottom - rect.top, 40);
    EXPECT_EQ(GetParent(child), parent);
}

TEST_F(user_test, move_window_tells_the_window_and_repaints_when_asked)
{
    HWND window = make_window(WS_POPUP | WS_BORDER, 200, 200, 290, 220);
    ShowWindow(window, SW_SHOW);
    // Creating and showing the window leave events and messages of their own; both records are
    // emptied so that the counts below belong to MoveWindow.
    headless_clear_events();
    test_log().messages.clear();
    ASSERT_TRUE(MoveWindow(window, 0, 0, 100, 60, TRUE));
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 100);
    EXPECT_EQ(rect.bottom, 60);
    ASSERT_EQ(count(window, WM_SIZE), 1);
    for (const auto &m : test_log().messages) {
        if (m.message == WM_SIZE) {
            // WM_SIZE carries the client size, width in the low word and height in the high: 100 x
            // 60 less the border is 98 x 58.
            EXPECT_EQ(static_cast<DWORD>(m.lparam), MAKELONG(98, 58));
        }
    }
    auto invalidations = headless_events_of(headless_event::INVALIDATE);
    ASSERT_EQ(invalidations.size(), 1u);
    EXPECT_EQ(invalidations[0].result, 1);
    headless_clear_events();
    MoveWindow(window, 5, 5, 100, 60, FALSE);
    // With FALSE as the last argument the window moves without being marked for repainting.
    EXPECT_TRUE(headless_events_of(headless_event::INVALIDATE).empty());
    EXPECT_FALSE(MoveWindow(nullptr, 0, 0, 1, 1, TRUE));
}

TEST_F(user_test, show_and_enable_report_the_state_before)
{
    HWND window = make_window();
    // The result is the earlier visibility, not success: FALSE here means that the window was
    // hidden.
    EXPECT_FALSE(ShowWindow(window, SW_SHOWNORMAL));
    EXPECT_TRUE(headless_is_visible(window));
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_FALSE(headless_is_visible(window));

    EXPECT_TRUE(IsWindowEnabled(window));
    // EnableWindow answers whether the window was disabled before the call, hence FALSE the first
    // time and TRUE the second.
    EXPECT_FALSE(EnableWindow(window, FALSE));   // was enabled
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_TRUE(EnableWindow(window, FALSE));    // was disabled already
    // Two calls to disable but one message: WM_ENABLE is sent only when the state changes. The
    // count is taken before the window is enabled again, which is a change too.
    EXPECT_EQ(count(window, WM_ENABLE), 1);
    EXPECT_TRUE(EnableWindow(window, TRUE));
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_FALSE(IsWindowEnabled(nullptr));
}

TEST_F(user_test, the_instance_carries_its_resources)
{
    EXPECT_EQ(platform_create_instance(nullptr), nullptr);
    HINSTANCE instance = platform_create_instance(&program_resources);
    EXPECT_EQ(platform_instance_resources(instance), &program_resources);
    // Asked in another case than below, since menu names ignore case as dialog names do.
    EXPECT_NE(LoadMenu(instance, "quiltsheet"), nullptr);
    EXPECT_EQ(LoadMenu(instance, "NOSUCHMENU"), nullptr);
    EXPECT_EQ(LoadMenu(nullptr, "QUILTSHEET"), nullptr);
}

TEST_F(user_test, a_class_menu_comes_with_every_window_of_the_class)
{
    HINSTANCE instance = platform_create_instance(&program_resources);
    WNDCLASS wc = {};
    wc.lpfnWndProc = CALLBACK_logging_procedure;
    wc.hInstance = instance;
    wc.lpszClassName = "Quiltsheet";
    // A class and a menu may share a name. The menu is looked up by this name in the resources of
    // wc.hInstance, so both fields are needed.
    wc.lpszMenuName = "Quiltsheet";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND window = CreateWindow("Quiltsheet", "", 0x00CA0000, 200, 200, 290, 220, nullptr, nullptr, instance, nullptr);
    // CreateWindow was given no menu, so the one found here can only come from the class.
    ASSERT_NE(GetMenu(window), nullptr);
    // The letter after "&" is each pop-up's and item's mnemonic.
    const std::vector<std::string> expected = {
        "&File",
        "  Print from &disk\tCtrl+P (101)",
        "  Print from &clipboard\tCtrl+V (102)",
        "  -",
        "  File &Manager\tCtrl+F (104)",
        "  -",
        "  E&xit\tF7 (105)",
        "&Options",
        "  Select &typeface\tF9 (201)",
        "  &Print settings\tCtrl+Alt+P (202)",
        "  -",
        "  &Save current options\tCtrl+S (203)",
        "  Return to s&aved options (204)",
        "  Return to &default options (205)",
        "  -",
        "  Top &left\tCtrl+W (206)",
        "&Help",
        "  &Help\tF1 (301)",
        "  -",
        "  &About (304)",
    };
    // Pop-ups stand at the margin and their items are indented by two spaces. A tab parts an
    // item's text from its shortcut, the number in brackets is its command id, and "-" is a
    // separator, which has none.
    EXPECT_EQ(headless_menu_lines(window), expected);
}

} // namespace
