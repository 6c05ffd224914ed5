/* clipboard_test.cpp: "Print from clipboard" (Ctrl+V) with the desktop
 * clipboard's text, through the GTK dialogs to a PDF file, and the message
 * when the clipboard holds no text. */
#include "tests/gtk/clipboard_owner.h"
#include "tests/gtk/desktop_fixture.h"

#include <X11/keysym.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

// Both tests press Ctrl+V in the main window and follow the job from outside, one with a
// clipboard_owner holding two lines, the other without setting up an owner. The first reads its
// PDF back with pdftotext; the second finds the message in the layout report, then closes its box
// with Enter.
TEST_F(desktop_test, print_from_clipboard_prints_the_desktop_clipboards_text)
{
    start_program();
    // Has to stay in scope until the PDF is written, because its thread answers when the program
    // asks for the text.
    clipboard_owner clipboard(desk->display_name(), "Copied from an editor\nsecond line of the clipboard\n");
    ASSERT_TRUE(clipboard.owns());
    desk->focus(main_window);
    desk->key(XK_v, {XK_Control_L});
    Window confirm = desk->wait_for_window("Confirm print settings");
    ASSERT_NE(confirm, 0u) << "the clipboard's job did not start";
    // Nothing types this path: print_to_offered_file only waits for it, so it must match the file
    // the Print dialog offers.
    std::string pdf = work + "/quiltsheet.pdf";
    ASSERT_TRUE(print_to_offered_file(confirm, pdf)) << "no PDF was written";
    std::string text = run_and_read("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find("Copied from an editor"), std::string::npos) << text;
    EXPECT_NE(text.find("second line of the clipboard"), std::string::npos) << text;
}

TEST_F(desktop_test, print_from_an_empty_clipboard_says_there_is_no_text)
{
    start_program();
    desk->key(XK_v, {XK_Control_L});
    const std::vector<std::string> message = wait_for_message_report(8, "There's no text in the clipboard");
    EXPECT_FALSE(message.empty()) << "no message about the empty clipboard";
    Window box = desk->wait_for_window("Quiltsheet");
    ASSERT_NE(box, 0u);
    screenshot(box, "clipboard-empty");
    desk->focus(box);
    desk->key(XK_Return);
    EXPECT_TRUE(desk->wait_for_window_gone("Quiltsheet"));
    EXPECT_EQ(desk->title_of(main_window), main_title);
}
