/* desktop_fixture.cpp: starting and ending the desktop program for a test. */
#include "tests/gtk/desktop_fixture.h"

#include <X11/keysym.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

// Drives one program process per test on a display shared by the whole suite. SetUp makes the home
// that launch_program points the environment at; start_program then gets past the notice and sets
// main_window, which the preview and print helpers need. The program reports back through two
// files in that home: layout-report, parsed afresh at each poll, and stderr, scanned in TearDown
// once the program has ended.
x_desktop *desktop_test::desk = nullptr;

void desktop_test::SetUpTestSuite()
{
    desk = new x_desktop();
}

void desktop_test::TearDownTestSuite()
{
    delete desk;
    desk = nullptr;
}

void desktop_test::SetUp()
{
    // A skip leaves home null and program at -1, and GoogleTest still calls TearDown, which
    // therefore tests both.
    if (!desk->available())
        GTEST_SKIP() << desk->why_not();
    home = std::make_unique<temp_directory>();
    work = home->file("work");
    mkdir(work.c_str(), 0700);
    // Left empty, so the program finds no saved preferences and shows the notice that
    // start_program waits for.
    mkdir(home->file("config").c_str(), 0700);
}

void desktop_test::TearDown()
{
    if (program > 0)
        desk->finish(program, true);
    program = -1;
    // The next test finds its windows by title on the same display, so this one's main window has
    // to be gone first.
    if (desk && desk->available())
        desk->wait_for_window_gone(main_title);
    // Comes after the program has ended, so that what it printed while closing is scanned too.
    if (home)
        expect_no_toolkit_warnings();
}

void desktop_test::expect_no_toolkit_warnings()
{
    // The program's standard error is passed on whole; the toolkit's own
    // complaints (a wrong call into GTK, a widget asked the impossible) fail the test.
    std::ifstream errors(home->file("stderr"));
    // Matches "Gtk-CRITICAL **" but not "Gtk-Message", so plain messages are passed on without
    // failing the test.
    const std::regex complaint(R"(\b(Gtk|Gdk|GLib|GLib-GObject|GLib-GIO|Pango)-(CRITICAL|WARNING) \*\*)");
    std::string line;
    while (std::getline(errors, line)) {
        std::fprintf(stderr, "%s\n", line.c_str());
        if (std::regex_search(line, complaint))
            ADD_FAILURE() << "the program printed: " << line;
    }
}

void desktop_test::launch_program(const std::vector<std::string> &arguments)
{
    std::map<std::string, std::string> environment = {
        {"HOME", home->path()},
        {"XDG_CONFIG_HOME", home->file("config")},
        {"QS_GTK_REPORT", home->file("layout-report")},
        {"LC_ALL", "C.UTF-8"},
        // No settings daemon runs on the tests' display: GTK keeps its settings in memory.
        {"GSETTINGS_BACKEND", "memory"},
    };
    // Applied last, so a test's own value replaces a default of the same name.
    for (const auto &[name, value] : extra_environment)
        environment[name] = value;
    program = desk->start(QS_BINARY_DIR "/quiltsheet", arguments, work, environment, home->file("stderr"));
    ASSERT_GT(program, 0);
}

void desktop_test::start_program(const std::vector<std::string> &arguments, bool wait_for_main)
{
    launch_program(arguments);
    // A failed ASSERT in launch_program returns from that function only, so the failure has to be
    // tested again here.
    if (program <= 0)
        return;
    // The very first run tells the user that the preferences were made afresh.
    Window notice = desk->wait_for_window("Quiltsheet");
    ASSERT_NE(notice, 0u) << "the first-run notice did not come";
    desk->focus(notice);
    desk->key(XK_Return);
    if (!wait_for_main)
        return;
    main_window = desk->wait_for_window(main_title);
    ASSERT_NE(main_window, 0u) << "the main window did not come";
    desk->focus(main_window);
}

screen_image desktop_test::preview()
{
    // The client area is the bottom of the window, below the grey menu bar: it
    // starts at the first row that is all white (the preview leaves its top rows blank).
    screen_image whole = desk->capture(main_window);
    // If row 25 of a 400-row window is the first all-white one, the result is the 375 rows from
    // there down. They are captured anew, not cut from the first picture, so they show the window
    // as it is at that later moment.
    for (int y = 0; y < whole.height; ++y) {
        bool white = true;
        for (int x = 0; x < whole.width && white; ++x)
            white = whole.at(x, y) == 0xFFFFFF;
        if (white)
            return desk->capture_area(main_window, 0, y, whole.width, whole.height - y);
    }
    return {};
}

std::vector<std::vector<std::string>> desktop_test::report_lines()
{
    std::vector<std::vector<std::string>> lines;
    std::ifstream report(home->file("layout-report"));
    std::string line;
    while (std::getline(report, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        // An empty field between two tabs is kept, but one after the last tab is lost: "a", tab,
        // "b", tab gives two fields.
        while (std::getline(split, field, '\t'))
            fields.push_back(field);
        lines.push_back(fields);
    }
    return lines;
}

std::vector<std::string> desktop_test::wait_for_message_report(size_t field, const std::string &value,
                                                              size_t least_fields)
{
    std::vector<std::string> found;
    desk->wait_until([&] {
        // The report is read again at each poll because the program adds to it while running. Each
        // match replaces the one before, so the last one is returned.
        for (const auto &fields : report_lines())
            if (fields.size() >= least_fields && fields.size() > field && fields[0] == "message" &&
                fields[field] == value)
                found = fields;
        return !found.empty();
    });
    return found;
}

std::vector<laid_out_dialog> desktop_test::reported_dialogs()
{
    std::vector<laid_out_dialog> dialogs;
    std::ifstream report(home->file("layout-report"));
    std::string line;
    while (std::getline(report, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t'))
            fields.push_back(field);
        if (fields.size() >= 4 && fields[0] == "dialog") {
            laid_out_dialog d;
            d.caption = fields[1];
            d.width = std::atoi(fields[2].c_str());
            d.height = std::atoi(fields[3].c_str());
            // With fewer fields the base units stay 0.
            if (fields.size() >= 6) {
                d.units_x = std::atoi(fields[4].c_str());
                d.units_y = std::atoi(fields[5].c_str());
            }
            // A control line carries no dialog name: it belongs to the dialog line last read, and
            // is dropped if none came before it.
            dialogs.push_back(d);
        } else if (fields.size() >= 9 && fields[0] == "control" && !dialogs.empty()) {
            laid_out_control c;
            c.id = std::atoi(fields[1].c_str());
            c.kind = fields[2];
            c.x = std::atoi(fields[3].c_str());
            c.y = std::atoi(fields[4].c_str());
            c.width = std::atoi(fields[5].c_str());
            c.height = std::atoi(fields[6].c_str());
            c.needed_scale = std::atof(fields[7].c_str());
            c.visible = fields[8] == "1";
            c.text = fields.size() > 9 ? fields[9] : "";
            dialogs.back().controls.push_back(c);
        }
    }
    return dialogs;
}

bool desktop_test::wait_until_drawn(Window window)
{
    return desk->wait_until([&] {
        screen_image shot = desk->capture(window);
        size_t black = 0;
        for (uint32_t pixel : shot.pixels)
            black += pixel == 0;
        // A 100 x 100 window counts as drawn once fewer than 5000 of its pixels are black. An
        // empty capture never does.
        return !shot.pixels.empty() && black < shot.pixels.size() / 2;
    });
}

bool desktop_test::wait_for_layout(const std::string &caption, laid_out_dialog *layout)
{
    // The driver writes a dialog's layout just after the dialog is mapped.
    return desk->wait_until([&] {
        bool found = false;
        // No break at a match: a dialog opened twice is reported twice, and the later layout must
        // win. The caller's layout is left untouched while nothing matches.
        for (const auto &d : reported_dialogs())
            if (d.caption == caption) {
                *layout = d;
                found = true;
            }
        return found;
    });
}

void desktop_test::screenshot(Window window, const std::string &name)
{
    const char *directory = std::getenv("QS_SCREENSHOT_DIR");
    if (!directory || !*directory)
        return;
    desk->capture(window).save_png(std::string(directory) + "/" + name + ".png");
}

void desktop_test::screenshot_once_redrawn(Window window, const screen_image &before, const std::string &name)
{
    const char *directory = std::getenv("QS_SCREENSHOT_DIR");
    if (!directory || !*directory)
        return;
    screen_image last = desk->capture(window);
    desk->wait_briefly_until(
        [&] {
            screen_image now = desk->capture(window);
            // Differing from before proves that the keys took effect; equalling the previous poll
            // proves that drawing has settled. The comparison must come before last is replaced.
            const bool steady = now.pixels != before.pixels && now.pixels == last.pixels;
            last = std::move(now);
            return steady;
        },
        2000);
    // When the two seconds run out, the latest capture is saved all the same.
    last.save_png(std::string(directory) + "/" + name + ".png");
}

std::string desktop_test::run_and_read(const std::string &command)
{
    std::string output;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        size_t n = 0;
        // Only standard output is collected, and the exit status is not passed on; a command that
        // cannot be started gives an empty string.
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

bool desktop_test::file_has_content(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

bool desktop_test::choose_in_open_dialog(KeySym key, const std::string &path)
{
    desk->key(key, {XK_Control_L});
    Window chooser = desk->wait_for_window("Open");
    if (!chooser || !wait_until_drawn(chooser))
        return false;
    desk->focus(chooser);
    // Ctrl+L puts GTK's file chooser into its location entry, so the path can be typed whole.
    desk->key(XK_l, {XK_Control_L});
    desk->type(path);
    desk->key(XK_Return);
    // While the location entry's list of completions is up (it comes when GTK has
    // read the folder, so only sometimes), the first Enter only closes the list.
    if (!desk->wait_briefly_until([&] { return !desk->shows("Open"); }, 2000))
        desk->key(XK_Return);
    return desk->wait_for_window_gone("Open");
}

Window desktop_test::open_print_dialog(Window confirm)
{
    desk->focus(confirm);
    desk->key(XK_Return);
    Window print = desk->wait_for_window("Print");
    // Keys sent before the dialog is drawn may not reach its widgets, so the focus is given only
    // afterwards.
    if (print == 0 || !wait_until_drawn(print))
        return 0;
    desk->focus(print);
    return print;
}

bool desktop_test::print_to_offered_file(Window confirm, const std::string &pdf)
{
    if (open_print_dialog(confirm) == 0)
        return false;
    desk->key(XK_p, {XK_Alt_L});
    // A file that holds something may still be growing, so the main window's title must also be
    // back before the PDF is read.
    return desk->wait_until([&] { return file_has_content(pdf) && desk->title_of(main_window) == main_title; });
}
