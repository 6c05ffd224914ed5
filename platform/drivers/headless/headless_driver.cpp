/* headless_driver.cpp: the driver that shows nothing and records everything. */
#include "platform/user/driver.h"
#include "platform/drivers/headless/headless_state.h"
#include "platform/drivers/headless/headless_print.h"
#include "platform/recording/recording_device.h"
#include "platform/user/user_core.h"

namespace {

// Answers the window core's calls without a display: each change, paint or request becomes an
// event in the shared headless_state, and whatever a person would decide is taken from the queues
// there. Message boxes and the Open and Font dialogs pop an answer at once, while the two wait
// functions run one scripted step and return true, or return false when none is left so that the
// waiting loop ends. Painting goes to recording contexts that stay in the state for later reading.
// headless_install must run before any of this is reached.
int default_answer(UINT style)
{
    switch (style & MB_TYPEMASK) {
    case MB_YESNO:
        return IDNO;
    case MB_OKCANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

// Guards against a scripted answer the box has no button for: IDYES for an MB_OKCANCEL box is
// refused, and the caller keeps IDCANCEL. A type other than the two listed counts as a plain OK
// box, here and in default_answer alike.
bool offers(UINT style, int answer)
{
    switch (style & MB_TYPEMASK) {
    case MB_YESNO:
        return answer == IDYES || answer == IDNO;
    case MB_OKCANCEL:
        return answer == IDOK || answer == IDCANCEL;
    default:
        return answer == IDOK;
    }
}

// Makes a new context on each call, sized to the client area as it is at that moment.
HDC screen_dc(HWND window)
{
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    recording_caps caps;
    caps.horzres = client.right;
    caps.vertres = client.bottom;
    caps.logpixelsx = 96;
    caps.logpixelsy = 96;
    // Millimetres from dots at 96 per inch, since 254 / 960 equals 25.4 / 96. The multiplication
    // has to come first, as 254 / 960 alone is 0 in integers. A client area of 288 x 180 dots
    // gives 76 x 47 mm, rounded down.
    caps.horzsize = client.right * 254 / 960;
    caps.vertsize = client.bottom * 254 / 960;
    caps.technology = DT_RASDISPLAY;
    return recording_dc_create(caps);
}

class headless_display final : public platform_driver {
public:
    // Reads the window's fields as they stand during the call, so an event holds the state just
    // after that change and is not altered by later ones. Kinds of change without a case leave no
    // event.
    void window_changed(HWND window, window_change change) override
    {
        switch (change) {
        case window_change::CREATED: {
            headless_event e = headless_make_event(headless_event::CREATE_WINDOW, window);
            e.text = window->text;
            e.caption = window->window_class->name;
            headless_record(e);
            break;
        }
        case window_change::DESTROYED:
            headless_record(headless_make_event(headless_event::DESTROY_WINDOW, window));
            break;
        case window_change::TEXT: {
            headless_event e = headless_make_event(headless_event::SET_TEXT, window);
            e.text = window->text;
            headless_record(e);
            break;
        }
        case window_change::PLACE: {
            headless_event e = headless_make_event(headless_event::MOVE_WINDOW, window);
            GetWindowRect(window, &e.rect);
            headless_record(e);
            break;
        }
        case window_change::SHOWN:
        case window_change::HIDDEN: {
            headless_event e = headless_make_event(headless_event::SHOW_WINDOW, window);
            // Both cases share this code; the comparison stores 1 for SHOWN and 0 for HIDDEN.
            e.result = change == window_change::SHOWN;
            headless_record(e);
            break;
        }
        case window_change::ENABLED:
        case window_change::DISABLED: {
            headless_event e = headless_make_event(headless_event::ENABLE_WINDOW, window);
            e.result = change == window_change::ENABLED;
            headless_record(e);
            break;
        }
        default:
            break;
        }
    }

    void cursor_changed(HCURSOR, const char *name) override
    {
        headless_event e = headless_make_event(headless_event::SET_CURSOR, nullptr);
        e.text = name ? name : "";
        headless_record(e);
    }

    void window_invalidated(HWND window, BOOL erase) override
    {
        headless_event e = headless_make_event(headless_event::INVALIDATE, window);
        e.result = erase ? 1 : 0;
        headless_record(e);
    }

    void dialog_opened(HWND dialog) override
    {
        // dialogs_up works as a stack: the newest dialog is at the back, where
        // headless_active_dialog looks for it.
        headless().dialogs_up.push_back(dialog);
        headless_event e = headless_make_event(headless_event::DIALOG_OPEN, dialog);
        e.caption = dialog->text;
        headless_record(e);
    }

    void dialog_ending(HWND dialog, int result) override
    {
        auto &up = headless().dialogs_up;
        // Removes the dialog by value and not by popping the back, so the others keep their order
        // even if an outer dialog ends before an inner one. A dialog that is not in the list
        // changes nothing.
        std::erase(up, dialog);
        headless_event e = headless_make_event(headless_event::DIALOG_END, dialog);
        e.caption = dialog->text;
        e.result = result;
        headless_record(e);
    }

    int message_box(HWND owner, const char *text, const char *caption, UINT style) override
    {
        headless_state &state = headless();
        headless_event e = headless_make_event(headless_event::MESSAGE_BOX, owner);
        e.text = text;
        e.caption = caption;
        e.style = style;
        int answer = default_answer(style);
        // A handler takes the place of the queue altogether: no queued answer is used up, and the
        // event is not marked unanswered even when the handler's value is refused and the default
        // stands.
        if (state.message_box_handler) {
            int given = state.message_box_handler(owner, text, caption, style);
            if (offers(style, given))
                answer = given;
        } else if ((style & MB_TYPEMASK) != MB_OK) {
            // Assumed unanswered until a fitting answer is found. The queued answer is popped even
            // when it does not fit: with IDOK queued, an MB_YESNO box returns IDNO, stays marked
            // unanswered, and the next box gets the answer after it.
            e.unanswered = true;
            if (!state.message_box_answers.empty()) {
                int given = state.message_box_answers.front();
                state.message_box_answers.pop_front();
                if (offers(style, given)) {
                    answer = given;
                    e.unanswered = false;
                }
            }
        }
        e.result = answer;
        // Recorded only once the answer is known, so events caused by the handler itself come
        // before the box's own event.
        headless_record(e);
        return answer;
    }

    bool wait_in_modal_loop(HWND dialog) override
    {
        headless_state &state = headless();
        if (state.dialog_steps.empty()) {
            headless_event e = headless_make_event(headless_event::DIALOG_UNANSWERED, dialog);
            // The dialog may already be destroyed while its loop still waits, so its text is read
            // only if the handle is live.
            e.caption = user_core::live(dialog) ? dialog->text : "";
            headless_record(e);
            return false;
        }
        // The step is moved out and popped before it runs. A step may open a nested dialog, whose
        // loop takes the next step from this same queue; left at the front, the running step would
        // be started again inside itself.
        auto step = std::move(state.dialog_steps.front());
        state.dialog_steps.pop_front();
        step(dialog);
        return true;
    }

    bool wait_in_main_loop() override
    {
        headless_state &state = headless();
        if (state.idle_steps.empty()) {
            headless_record(headless_make_event(headless_event::MAIN_LOOP_ENDED, nullptr));
            return false;
        }
        // Taken off the queue before the call for the same reason as a dialog step: the step may
        // lead back into a waiting loop or queue further steps.
        auto step = std::move(state.idle_steps.front());
        state.idle_steps.pop_front();
        step();
        return true;
    }

    // With caption and menu these measures take 1 + 20 + 18 + 1 = 40 pixels of the height and 2 of
    // the width, which is how a 220-pixel window keeps 180 for its client area.
    frame_metrics frame() override { return {HEADLESS_BORDER, HEADLESS_CAPTION, HEADLESS_MENU_BAR}; }

    // One fixed system font serves every dialog, whatever its template asks.
    dialog_base_units base_units(const char *, int) override { return {HEADLESS_CHAR_WIDTH, HEADLESS_CHAR_HEIGHT}; }
    int average_char_width(const char *, int) override { return HEADLESS_CHAR_WIDTH; }

    HDC begin_paint(HWND window) override
    {
        headless_record(headless_make_event(headless_event::PAINT, window));
        HDC dc = screen_dc(window);
        // Each paint adds a context and the earlier ones stay, so the back of the list is the
        // latest paint, the one headless_last_paint reads.
        headless().paint_dcs[window].push_back(dc);
        return dc;
    }

    // The context stays alive so a test can read what the paint drew; deleting
    // it here would also make it the recording device's "last document".
    void end_paint(HWND, HDC) override {}

    HDC get_dc(HWND window) override
    {
        HDC dc = screen_dc(window);
        // Kept because release_dc does nothing: this list is how headless_reset finds the contexts
        // handed out outside painting.
        headless().window_dcs.push_back(dc);
        return dc;
    }

    void release_dc(HWND, HDC) override {}

    std::optional<std::string> clipboard_text() override { return headless().clipboard; }

    std::optional<std::vector<std::string>> open_files(const open_dialog_request &request) override
    {
        headless_state &state = headless();
        // Stays empty both for a scripted Cancel and for an exhausted queue. The program sees a
        // cancelled dialog either way; only the event's unanswered mark tells the two apart.
        std::optional<std::vector<std::string>> answer;
        bool scripted = !state.open_answers.empty();
        if (scripted) {
            answer = state.open_answers.front();
            state.open_answers.pop_front();
        }
        headless_event e = headless_make_event(headless_event::OPEN_DIALOG, request.owner);
        // The separator goes before each entry but the first, so two entries "Text" and "*.txt"
        // become "Text|*.txt".
        for (size_t i = 0; i < request.filter.size(); ++i)
            e.text += (i ? "|" : "") + request.filter[i];
        e.style = request.flags;
        e.result = static_cast<int>(request.max_file);
        e.unanswered = !scripted;
        if (answer)
            for (size_t i = 0; i < answer->size(); ++i)
                e.caption += (i ? "|" : "") + (*answer)[i];
        headless_record(e);
        return answer;
    }

    // Follows the same scheme as open_files, with a queue of its own, so Open and Font answers can
    // be queued in any order relative to each other.
    std::optional<std::string> choose_font(HWND owner, const char *current, DWORD flags) override
    {
        headless_state &state = headless();
        std::optional<std::string> answer;
        bool scripted = !state.font_answers.empty();
        if (scripted) {
            answer = state.font_answers.front();
            state.font_answers.pop_front();
        }
        headless_event e = headless_make_event(headless_event::FONT_DIALOG, owner);
        e.text = current ? current : "";
        e.caption = answer.value_or("");
        e.style = flags;
        e.unanswered = !scripted;
        headless_record(e);
        return answer;
    }

    void open_menu_bar(HWND window, int popup) override
    {
        headless_event e = headless_make_event(headless_event::MENU_BAR, window);
        e.result = popup;
        headless_record(e);
    }

    bool win_help(HWND window, const char *file, UINT command, DWORD data) override
    {
        headless_event e = headless_make_event(headless_event::HELP, window);
        e.text = file ? file : "";
        e.style = command;
        e.result = static_cast<int>(data);
        headless_record(e);
        // Help is reported as shown whatever the file or command, so a program's path for failed
        // help is not reached with this driver.
        return true;
    }
};

} // namespace

void headless_install()
{
    // Static because the platform is handed its address and goes on calling it after this function
    // returns. The object has no fields of its own, so installing again changes nothing in the
    // script or the events.
    static headless_display display;
    platform_set_driver(&display);
    // Print dialogs do not pass through platform_driver and need their own hook.
    set_print_dialog_driver(headless_answer_print_dialog);
}
