/* drop_test.cpp: files dragged from a file manager onto the main window print
 * as one job, names with blanks in them included. */
#include "tests/gtk/desktop_fixture.h"
#include "tests/gtk/drag_source.h"

#include <X11/keysym.h>

#include <fstream>

TEST_F(desktop_test, two_files_dropped_on_the_main_window_print_as_one_job)
{
    // file name, its text
    const std::pair<const char *, const char *> files[] = {
        {"meeting notes.txt", "Notes of the meeting on Tuesday"},
        {"agenda.txt", "The agenda for next week"},
    };
    std::string uris;
    for (const auto &[name, text] : files) {
        std::ofstream(work + "/" + name) << text << "\n";
        std::string uri = "file://" + work + "/" + name;
        for (size_t at = uri.find(' '); at != std::string::npos; at = uri.find(' ', at))
            uri.replace(at, 1, "%20");
        uris += uri + "\r\n";
    }
    start_program();
    screen_place place = desk->place_of(main_window);
    drag_source drag(desk->display_name(), main_window, place.x + place.width / 2, place.y + place.height * 2 / 3, uris);
    Window confirm = desk->wait_for_window("Confirm print settings");
    ASSERT_NE(confirm, 0u) << "the drop started no job";
    EXPECT_TRUE(drag.accepted());
    EXPECT_TRUE(drag.finished()) << "the main window never said the drop was done";
    std::string pdf = work + "/quiltsheet.pdf";
    ASSERT_TRUE(print_to_offered_file(confirm, pdf)) << "no PDF was written";
    // One job: the one PDF holds both files.
    std::string text = run_and_read("pdftotext -layout '" + pdf + "' -");
    for (const auto &[name, line] : files)
        EXPECT_NE(text.find(line), std::string::npos) << name << " is missing from\n" << text;
}
