/* open_dialog_test.cpp: "Print from disk" (Ctrl+O) through GTK's file chooser:
 * a path typed into its location entry (Ctrl+L) prints that file, and the
 * program's current directory is the file's folder afterwards. */
#include "tests/gtk/desktop_fixture.h"

#include <X11/keysym.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace {

/* The current directory of a running process, or "" when it cannot be read. */
std::string directory_of_process(pid_t process)
{
    char link[4096];
    std::string proc = "/proc/" + std::to_string(process) + "/cwd";
    ssize_t length = readlink(proc.c_str(), link, sizeof link - 1);
    return length > 0 ? std::string(link, static_cast<size_t>(length)) : "";
}

} // namespace

TEST_F(desktop_test, a_path_typed_into_the_open_dialog_prints_that_file_and_enters_its_folder)
{
    std::string folder = home->file("letters");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    {
        std::ofstream text(folder + "/to_the_editor.txt");
        text << "A letter chosen in the Open dialog\nwith a second line\n";
    }
    start_program();
    desk->key(XK_o, {XK_Control_L});
    Window chooser = desk->wait_for_window("Open");
    ASSERT_NE(chooser, 0u) << "no Open dialog came";
    ASSERT_TRUE(wait_until_drawn(chooser));
    desk->focus(chooser);
    desk->key(XK_l, {XK_Control_L});
    desk->type(folder + "/to_the_editor.txt");
    screenshot(chooser, "open-dialog");
    desk->key(XK_Return);
    // While the location entry's list of completions is up, the first Enter only closes the list.
    if (!desk->wait_briefly_until([&] { return !desk->shows("Open"); }, 2000))
        desk->key(XK_Return);
    Window confirm = desk->wait_for_window("Confirm print settings");
    ASSERT_NE(confirm, 0u) << "the chosen file's job did not start";
    EXPECT_EQ(directory_of_process(program), folder);
    // The Print dialog offers a file in the current directory: the letter's folder now.
    std::string pdf = folder + "/quiltsheet.pdf";
    ASSERT_TRUE(print_to_offered_file(confirm, pdf)) << "no PDF was written in the file's folder";
    std::string text = run_and_read("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find("A letter chosen in the Open dialog"), std::string::npos) << text;
    EXPECT_NE(text.find("with a second line"), std::string::npos) << text;
    EXPECT_EQ(directory_of_process(program), folder);
}
