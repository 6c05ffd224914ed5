/* plain_window.h: a plain top-level window for tests that need an owner or a caption.
 *
 * The window's class has no behaviour of its own (DefWindowProc), so its
 * caption is exactly what the code under test sets. Call after headless_reset,
 * which destroys every window.
 */
#ifndef QS_TESTS_SUPPORT_PLAIN_WINDOW_H
#define QS_TESTS_SUPPORT_PLAIN_WINDOW_H

#include "platform/api/win16.h"

/* Creates a hidden top-level window with caption; fails the running test and returns null when it cannot. */
HWND make_plain_window(const char *caption);

#endif
