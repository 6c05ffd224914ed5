/* headless_state.h: the record the headless driver keeps (internal to platform/drivers/headless/).
 *
 * One process-wide record holds the event log and the script: answers queued
 * by the test and steps to run when a loop waits for the user.
 */
#ifndef QS_PLATFORM_HEADLESS_STATE_H
#define QS_PLATFORM_HEADLESS_STATE_H

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/drivers/headless/headless.h"

struct headless_state {
    std::vector<headless_event> events;                              /* everything, in order */
    std::deque<int> message_box_answers;                             /* for boxes with a choice */
    std::function<int(HWND, const char *, const char *, UINT)> message_box_handler;  /* answers every box when set */
    std::deque<std::function<void(HWND)>> dialog_steps;              /* run while a modal dialog waits */
    std::deque<std::function<void()>> idle_steps;                    /* run while the main loop waits */
    std::vector<HWND> dialogs_up;                                    /* modal dialogs, innermost last */
    std::optional<std::string> clipboard;                            /* the desktop clipboard's text */
    std::deque<std::optional<std::vector<std::string>>> open_answers;/* Open dialog: paths, or nullopt to cancel */
    std::deque<std::optional<std::string>> font_answers;             /* Font dialog: a face, or nullopt to cancel */
    std::map<HWND, std::vector<HDC>> paint_dcs;                      /* every paint's device context, kept for reading */
    std::vector<HDC> window_dcs;                                     /* GetDC contexts, kept likewise */
};

headless_state &headless();
void headless_record(headless_event event);
headless_event headless_make_event(headless_event::kind_t kind, HWND window);

#endif
