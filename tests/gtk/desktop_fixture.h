/* desktop_fixture.h: one run of the desktop program under the tests' X display.
 *
 * Each test starts quiltsheet in a fresh home (its own preferences directory
 * and working directory), answers the first-run notice with Enter, and finds
 * the main window. What the program prints on standard error is shown after the
 * test, and a warning or critical of GTK, GDK, GLib or Pango in it fails the test.
 * Screenshots go to $QS_SCREENSHOT_DIR when it is set.
 */
#ifndef QS_TESTS_GTK_DESKTOP_FIXTURE_H
#define QS_TESTS_GTK_DESKTOP_FIXTURE_H

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/gtk/x_desktop.h"
#include "tests/support/temp_files.h"

/* The title the main window shows when no work is under way. */
inline const std::string main_title = "Quiltsheet16 v 1.0";

/* A control of a dialog as the driver laid it out (the layout report). */
struct laid_out_control {
    int id = 0;
    std::string kind;        /* BUTTON, EDIT, STATIC */
    int x = 0, y = 0, width = 0, height = 0;   /* pixels, in the dialog's client area */
    double needed_scale = 1;  /* 1 when the control's natural size, its template text shown, fits what it was given; more when not */
    bool visible = false;
    std::string text;        /* the template's text */
};

struct laid_out_dialog {
    std::string caption;
    int width = 0, height = 0;       /* pixels: the client area */
    int units_x = 0, units_y = 0;    /* the base units the dialog was laid out with: pixels per 4 and per 8 dialog units */
    std::vector<laid_out_control> controls;
};

class desktop_test : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    /* Starts the program with the arguments and answers the first-run notice; the
     * main window is in main_window after it unless told not to wait for it. */
    void start_program(const std::vector<std::string> &arguments = {}, bool wait_for_main = true);
    /* Starts the program with the arguments and answers nothing. */
    void launch_program(const std::vector<std::string> &arguments = {});
    /* Every line of the layout report, its fields split at tabs. */
    std::vector<std::vector<std::string>> report_lines();
    /* The last message box reported with `value` as its field `field` and at least
     * `least_fields` fields, once one is; empty when none came. */
    std::vector<std::string> wait_for_message_report(size_t field, const std::string &value, size_t least_fields = 9);
    /* The client area of the main window: its pixels below the menu bar. */
    screen_image preview();
    /* Every dialog layout reported so far. */
    std::vector<laid_out_dialog> reported_dialogs();
    /* The last layout reported for a dialog of that caption, once the report has it; false when it never came. */
    bool wait_for_layout(const std::string &caption, laid_out_dialog *layout);
    /* Waits until a window shows what GTK drew in it (its pixels no longer all the
     * screen's black), so keys typed next reach its widgets; false when it never did. */
    bool wait_until_drawn(Window window);
    /* Fails the test for each toolkit warning or critical the program printed on its standard error. */
    void expect_no_toolkit_warnings();
    /* Saves a screenshot of a window as NAME.png when screenshots are wanted. */
    void screenshot(Window window, const std::string &name);
    /* As screenshot, once the window is drawn otherwise than `before` and has stopped
     * changing (two seconds at most): keys sent just now are drawn a moment later. */
    void screenshot_once_redrawn(Window window, const screen_image &before, const std::string &name);

    /* Opens the Open dialog with key (Ctrl and the letter), types path into its location entry and presses
     * Enter, a second time when the first only closed the entry's list of completions; false when the
     * dialog never came or never went. */
    bool choose_in_open_dialog(KeySym key, const std::string &path);
    /* Accepts the Confirm dialog with Enter and waits until the Print dialog is drawn; returns it with the
     * focus, or 0 when it never came. */
    Window open_print_dialog(Window confirm);
    /* Accepts the Confirm dialog with Enter, presses Print (Alt+P) in the Print dialog, which offers a
     * file, and waits until pdf is written and the main window's title is back; false when the Print
     * dialog or the file never came. */
    bool print_to_offered_file(Window confirm, const std::string &pdf);
    /* What a shell command (a poppler tool reading the PDF back) writes to its standard output. */
    static std::string run_and_read(const std::string &command);
    /* True when path names a file that holds something. */
    static bool file_has_content(const std::string &path);

    static x_desktop *desk;
    std::unique_ptr<temp_directory> home;
    std::map<std::string, std::string> extra_environment;   /* set by a test before it starts the program */
    std::string work;        /* the program's working directory */
    pid_t program = -1;
    Window main_window = 0;
};

#endif
