/* user_fixture.h: a fixture for the USER core tests: a clean headless display,
 * a test window class whose procedure logs every message, and helpers. */
#ifndef QS_TESTS_PLATFORM_USER_FIXTURE_H
#define QS_TESTS_PLATFORM_USER_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/drivers/headless/headless.h"
#include "platform/api/win16.h"

struct logged_message {
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

/* What the logging window procedure saw, and what it answers. */
struct window_log {
    std::vector<logged_message> messages;
    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> hook;   /* when set, answers instead of DefWindowProc */
};

window_log &test_log();
LRESULT CALLBACK_logging_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

class user_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /* Starts again on a clean display with the test class registered. */
    void fresh_display();
    /* A top-level window of the logging class. */
    HWND make_window(DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, int x = 10, int y = 20, int width = 200,
                     int height = 100);
    /* How many messages of that number the window got. */
    int count(HWND window, UINT message) const;
    static constexpr const char *class_name = "TestWindow";
};

#endif
