/* A plain top-level window for tests. */
#include "tests/support/plain_window.h"

#include <gtest/gtest.h>

static const char plain_class_name[] = "QsTestPlainWindow";

static LRESULT plain_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProc(window, message, wparam, lparam);
}

HWND make_plain_window(const char *caption)
{
    WNDCLASS window_class = {};
    window_class.lpfnWndProc = plain_window_procedure;
    window_class.lpszClassName = plain_class_name;
    /* Registered again after every reset; a class still registered is fine. */
    RegisterClass(&window_class);
    HWND window = CreateWindow(plain_class_name, caption, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                               nullptr, nullptr);
    if (window == nullptr)
        ADD_FAILURE() << "cannot create a plain window";
    return window;
}
