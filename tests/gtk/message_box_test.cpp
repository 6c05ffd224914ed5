/* message_box_test.cpp: the program's message boxes as a person sees them:
 * caption "Quiltsheet", the icon the message's kind asks for, drawn, and the
 * buttons it offers. Each row brings up one kind of message through the program. */
#include "tests/gtk/desktop_fixture.h"

#include <X11/keysym.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

namespace {

enum class occasion {
    FIRST_RUN,          /* no preferences yet: the program says it made them afresh */
    UNREADABLE_FILE,    /* a file to print is a named pipe, which is not read */
    CORRUPT_PREFERENCES,/* the preferences file holds too few fields */
    LANDSCAPE_QUESTION, /* Force landscape clicked in the Confirm dialog */
};

/* One message: how it is brought up, the icon it shows, its buttons. */
struct message_row {
    const char *name;
    occasion when;
    const char *icon;     /* the themed icon's name */
    const char *buttons;  /* the buttons' labels, left to right */
};

class message_box_test : public desktop_test, public ::testing::WithParamInterface<message_row> {
protected:
    /* The report of the message box with that icon, once it is up; empty when none came. */
    std::vector<std::string> wait_for_message(const std::string &icon) { return wait_for_message_report(2, icon, 8); }
};

} // namespace

TEST_P(message_box_test, shows_the_icon_and_buttons_its_kind_asks_for)
{
    const message_row &row = GetParam();
    switch (row.when) {
    case occasion::FIRST_RUN:
        launch_program();
        break;
    case occasion::UNREADABLE_FILE:
        ASSERT_EQ(mkfifo((work + "/slow.txt").c_str(), 0600), 0) << std::strerror(errno);
        start_program({"slow.txt"}, false);
        break;
    case occasion::CORRUPT_PREFERENCES: {
        std::string directory = home->file("config") + "/quiltsheet";
        mkdir(directory.c_str(), 0700);
        std::ofstream(directory + "/qsheet.prf") << "4/66";
        launch_program();
        break;
    }
    case occasion::LANDSCAPE_QUESTION: {
        std::ofstream(work + "/notes.txt") << "a line\n";
        start_program({"notes.txt"}, false);
        Window confirm = desk->wait_for_window("Confirm print settings");
        ASSERT_NE(confirm, 0u);
        laid_out_dialog layout;
        ASSERT_TRUE(wait_for_layout("Confirm print settings", &layout));
        for (const auto &c : layout.controls)
            if (c.id == 105)
                desk->click(confirm, c.x + c.height / 2, c.y + c.height / 2);
        break;
    }
    }
    std::vector<std::string> message = wait_for_message(row.icon);
    ASSERT_FALSE(message.empty()) << "no message with the icon " << row.icon;
    EXPECT_EQ(message[1], "Quiltsheet");
    EXPECT_EQ(message[3], row.buttons);

    Window box = desk->wait_for_window("Quiltsheet");
    ASSERT_NE(box, 0u);
    screenshot(box, std::string("message-") + row.name);
    // The icon is drawn: its place holds several colours, not the box's plain background.
    int x = std::atoi(message[4].c_str()), y = std::atoi(message[5].c_str());
    int width = std::atoi(message[6].c_str()), height = std::atoi(message[7].c_str());
    ASSERT_GE(width, 32);
    ASSERT_GE(height, 32);
    // The box may still be drawing when it is first mapped: read the icon's place
    // until two readings agree.
    screen_image icon = desk->capture_area(box, x, y, width, height);
    for (int reading = 0; reading < 50; reading++) {
        usleep(100 * 1000);
        screen_image again = desk->capture_area(box, x, y, width, height);
        if (again.pixels == icon.pixels)
            break;
        icon = again;
    }
    ASSERT_EQ(icon.width, width);
    std::set<uint32_t> colours(icon.pixels.begin(), icon.pixels.end());
    size_t unlike_corner = 0;
    for (uint32_t p : icon.pixels)
        unlike_corner += p != icon.at(0, 0);
    EXPECT_GE(colours.size(), 8u) << "the icon's place is blank";
    // A thin glyph (the question mark) covers less of its square than a filled one.
    EXPECT_GT(unlike_corner, icon.pixels.size() / 20) << "the icon's place is mostly background";
}

// name, occasion, icon, buttons
INSTANTIATE_TEST_SUITE_P(kinds, message_box_test,
                         ::testing::Values(message_row{"information", occasion::FIRST_RUN, "dialog-information", "_OK"},
                                           message_row{"warning", occasion::UNREADABLE_FILE, "dialog-warning", "_OK"},
                                           message_row{"error", occasion::CORRUPT_PREFERENCES, "dialog-error", "_OK"},
                                           message_row{"question", occasion::LANDSCAPE_QUESTION, "dialog-question",
                                                       "_Yes,_No"}),
                         [](const ::testing::TestParamInfo<message_row> &param_info) { return param_info.param.name; });
