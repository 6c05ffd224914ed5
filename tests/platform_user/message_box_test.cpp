/* Message boxes and cursors. */
#include "user_fixture.h"

#include "resources/resources.h"

namespace {

// Each row queues its answers, shows one box, then asks a plain yes/no question to find out what
// the first box left in the queue.
TEST_F(user_test, message_box_answers_from_the_script)
{
    struct row {
        const char *what;
        UINT style;
        std::vector<int> queued;
        int expected;
        // True when the box had to fall back on a default. The result alone cannot tell: IDNO may
        // be a queued answer or the default of a yes/no box.
        bool unanswered;
        int next;
    };
    // An OK box leaves the queue alone, so a queued IDYES goes to the next question. An answer the
    // box has no button for is used up all the same: with IDOK and IDYES queued, the first yes/no
    // box drops IDOK and returns IDNO, and the next one gets IDYES.
    const std::vector<row> rows = {
        /* what, style, answers queued, result, unanswered, what a following yes/no question gets */
        {"notice", MB_OK | MB_ICONINFORMATION, {}, IDOK, false, IDNO},
        {"notice takes nothing queued", MB_OK, {IDYES}, IDOK, false, IDYES},
        {"question answered yes", MB_YESNO | MB_ICONQUESTION, {IDYES}, IDYES, false, IDNO},
        {"question answered no", MB_YESNO | MB_ICONQUESTION, {IDNO, IDYES}, IDNO, false, IDYES},
        {"question with no answer", MB_YESNO | MB_ICONQUESTION, {}, IDNO, true, IDNO},
        {"question given an answer it lacks", MB_YESNO, {IDOK, IDYES}, IDNO, true, IDYES},
        {"ok-cancel with no answer", MB_OKCANCEL, {}, IDCANCEL, true, IDNO},
        {"ok-cancel answered ok", MB_OKCANCEL, {IDOK}, IDOK, false, IDNO},
    };
    for (const auto &r : rows) {
        headless_reset();
        for (int answer : r.queued)
            headless_queue_message_box_answer(answer);
        EXPECT_EQ(MessageBox(nullptr, "Text", "Quiltsheet", r.style), r.expected) << r.what;
        // Fetched before the follow-up question, which would otherwise be counted as a second box.
        auto boxes = headless_events_of(headless_event::MESSAGE_BOX);
        ASSERT_EQ(boxes.size(), 1u) << r.what;
        EXPECT_EQ(boxes[0].text, "Text") << r.what;
        EXPECT_EQ(boxes[0].caption, "Quiltsheet") << r.what;
        EXPECT_EQ(boxes[0].style, r.style) << r.what;
        EXPECT_EQ(boxes[0].result, r.expected) << r.what;
        EXPECT_EQ(boxes[0].unanswered, r.unanswered) << r.what;
        EXPECT_EQ(MessageBox(nullptr, "Next", "Quiltsheet", MB_YESNO), r.next) << r.what;
    }
}

TEST_F(user_test, message_box_disables_its_owner_while_it_is_up)
{
    HWND owner = make_window();
    // Starts as true so that a handler which is not called fails the check below.
    bool enabled_during = true;
    // The handler runs while the box is up, the one moment when the owner's disabled state can be
    // seen.
    headless_set_message_box_handler([&](HWND box_owner, const char *, const char *, UINT) {
        enabled_during = IsWindowEnabled(box_owner);
        return IDOK;
    });
    EXPECT_EQ(MessageBox(owner, "Saved", "Quiltsheet", MB_OK), IDOK);
    EXPECT_FALSE(enabled_during);
    EXPECT_TRUE(IsWindowEnabled(owner));

    // An owner that was disabled before stays disabled after.
    EnableWindow(owner, FALSE);
    // The handler is still installed and answers this box too.
    MessageBox(owner, "Again", "Quiltsheet", MB_OK);
    EXPECT_FALSE(IsWindowEnabled(owner));
}

TEST_F(user_test, message_box_handler_answers_every_box)
{
    std::vector<std::string> lines;
    headless_set_message_box_handler([&](HWND, const char *text, const char *caption, UINT) {
        lines.push_back(std::string(caption) + ": " + text);
        return IDYES;
    });
    // The queued answer differs from the handler's, so getting IDYES next shows that the handler
    // is asked before the queue.
    headless_queue_message_box_answer(IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Landscape?", "Quiltsheet", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBox(nullptr, "Done", "Quiltsheet", MB_OK), IDOK);   // IDYES is not a button of an OK box
    EXPECT_EQ(lines, (std::vector<std::string>{"Quiltsheet: Landscape?", "Quiltsheet: Done"}));
    headless_set_message_box_handler(nullptr);
    EXPECT_EQ(MessageBox(nullptr, "Q", "Quiltsheet", MB_YESNO), IDNO);   // the queue answers again
}

TEST_F(user_test, message_box_refuses_a_dead_owner_and_unknown_buttons)
{
    HWND dead = make_window();
    DestroyWindow(dead);
    // Zero is no button's id; it means that no box was shown, and a refused call leaves no event
    // either.
    EXPECT_EQ(MessageBox(dead, "x", "Quiltsheet", MB_OK), 0);
    EXPECT_EQ(MessageBox(nullptr, "x", "Quiltsheet", 0x0005), 0);   // retry-cancel is not offered here
    EXPECT_TRUE(headless_events_of(headless_event::MESSAGE_BOX).empty());
}

TEST_F(user_test, a_repaint_asked_before_a_box_is_painted_while_the_box_is_up)
{
    HWND window = make_window();
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    // Drops the first paint from the record, so that the only paint found later is the one asked
    // for next.
    headless_clear_events();
    InvalidateRect(window, nullptr, TRUE);
    MessageBox(window, "Default options restored", "Quiltsheet", MB_OK | MB_ICONINFORMATION);
    // Other kinds of event are filtered out, as only the order of the paint and the box matters
    // here.
    std::vector<headless_event::kind_t> order;
    for (const auto &e : headless_events())
        if (e.kind == headless_event::PAINT || e.kind == headless_event::MESSAGE_BOX)
            order.push_back(e.kind);
    EXPECT_EQ(order, (std::vector<headless_event::kind_t>{headless_event::PAINT, headless_event::MESSAGE_BOX}));
}

TEST_F(user_test, system_cursors_load_and_show)
{
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(wait, nullptr);
    EXPECT_NE(arrow, wait);
    // Loading the same cursor again gives the same handle, so handles can be compared to tell
    // cursors apart.
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
    // SetCursor returns the cursor it replaces: null the first time, then the wait cursor when the
    // arrow is set.
    EXPECT_EQ(SetCursor(wait), nullptr);
    EXPECT_EQ(headless_cursor(), "wait");
    EXPECT_EQ(SetCursor(arrow), wait);
    EXPECT_EQ(headless_cursor(), "arrow");
    auto shown = headless_events_of(headless_event::SET_CURSOR);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "wait");
    EXPECT_EQ(shown[1].text, "arrow");
}

TEST_F(user_test, icons_load_from_resources_and_are_destroyed_once)
{
    HINSTANCE instance = platform_create_instance(&program_resources);
    HICON icon = LoadIcon(instance, "qsheet");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(headless_live_icon_count(), 1);
    // A failed load must not count as a live icon; the count of 0 further down would show it.
    EXPECT_EQ(LoadIcon(instance, "NOICON"), nullptr);
    EXPECT_TRUE(DestroyIcon(icon));
    // The second call fails and leaves the count at 0 rather than taking it below.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_EQ(headless_live_icon_count(), 0);
    EXPECT_FALSE(DestroyIcon(LoadIcon(nullptr, IDI_APPLICATION)));   // the system's icon is not ours to destroy
}

} // namespace
