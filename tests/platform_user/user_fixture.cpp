/*
 * Gives each user_test an empty display and one shared message log, which the registered window
 * procedure fills and the tests read or steer through its hook.
 */
#include "user_fixture.h"

window_log &test_log()
{
    static window_log log;
    return log;
}

LRESULT CALLBACK_logging_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Logged before anything answers, so messages the hook refuses are counted too.
    test_log().messages.push_back({window, message, wparam, lparam});
    if (test_log().hook)
        return test_log().hook(window, message, wparam, lparam);
    return DefWindowProc(window, message, wparam, lparam);
}

void user_test::SetUp()
{
    fresh_display();
}

void user_test::fresh_display()
{
    headless_reset();
    // Also drops the hook, whose lambda may refer to a finished test's locals.
    test_log() = window_log{};
    WNDCLASS wc = {};
    wc.lpfnWndProc = CALLBACK_logging_procedure;
    wc.lpszClassName = class_name;
    ASSERT_NE(RegisterClass(&wc), 0);
}

void user_test::TearDown()
{
    headless_reset();
    test_log() = window_log{};
}

HWND user_test::make_window(DWORD style, int x, int y, int width, int height)
{
    return CreateWindow(class_name, "test", style, x, y, width, height, nullptr, nullptr, nullptr, nullptr);
}

int user_test::count(HWND window, UINT message) const
{
    int n = 0;
    for (const auto &m : test_log().messages)
        if (m.window == window && m.message == message)
            ++n;
    return n;
}
