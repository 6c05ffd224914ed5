/* print_job_test.cpp: a print job end to end through the GTK dialogs, from the
 * command line to a PDF file written by "Print to File". */
#include "tests/gtk/desktop_fixture.h"

#include <X11/keysym.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/* One job: whether the Confirm dialog's "2" is clicked first, and whether the sheet comes out landscape. */
struct job_row {
    const char *name;
    bool two_pages;     /* click "2" in the Confirm dialog: two pages ask for landscape */
    bool landscape;     /* the PDF's page is wider than high */
};

class print_job_test : public desktop_test, public ::testing::WithParamInterface<job_row> {};

} // namespace

TEST_P(print_job_test, prints_through_the_dialogs_to_a_pdf_file)
{
    const job_row &row = GetParam();
    {
        std::ofstream text(work + "/notes.txt");
        text << "Quiltsheet prints plain text\nmany pages to a sheet\n";
    }
    start_program({"notes.txt"}, false);
    // The command line's job comes before the main window: first its Confirm dialog.
    Window confirm = desk->wait_for_window("Confirm print settings");
    ASSERT_NE(confirm, 0u);
    laid_out_dialog layout;
    ASSERT_TRUE(wait_for_layout("Confirm print settings", &layout));
    desk->focus(confirm);
    if (row.two_pages) {
        for (const auto &c : layout.controls) {
            if (c.id != 102)
                continue;
            // A window manager may hold the click back while it focuses: Enter waits until the button shows it.
            screen_image before = desk->capture_area(confirm, c.x, c.y, c.width, c.height);
            desk->click(confirm, c.x + c.height / 2, c.y + c.height / 2);
            ASSERT_TRUE(desk->wait_until([&] { return desk->capture_area(confirm, c.x, c.y, c.width, c.height).pixels != before.pixels; }))
                << "the radio button 2 did not take the click";
        }
    }
    desk->key(XK_Return);
    Window print = desk->wait_for_window("Print");
    ASSERT_NE(print, 0u);
    screenshot(print, std::string("print-dialog-") + (row.two_pages ? "2" : "4"));
    desk->focus(print);
    desk->key(XK_p, {XK_Alt_L});
    if (row.landscape) {
        Window setup = desk->wait_for_window("Print Setup");
        ASSERT_NE(setup, 0u);
        screenshot(setup, "print-setup-dialog");
        desk->focus(setup);
        // Landscape is already chosen: Apply (Alt+A) takes it.
        desk->key(XK_a, {XK_Alt_L});
    }
    main_window = desk->wait_for_window(main_title);
    ASSERT_NE(main_window, 0u) << "the job did not end";
    std::string pdf = work + "/quiltsheet.pdf";
    ASSERT_TRUE(desk->wait_until([&] { return file_has_content(pdf); })) << "no PDF was written";
    std::string info = run_and_read("pdfinfo '" + pdf + "'");
    int width = 0, height = 0;
    size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info;
    double w = 0, h = 0;
    ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &w, &h), 2) << info;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    EXPECT_EQ(width > height, row.landscape) << info;
    std::string text = run_and_read("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find("Quiltsheet prints plain text"), std::string::npos) << text;
}

// name, two pages, landscape
INSTANTIATE_TEST_SUITE_P(jobs, print_job_test,
                         ::testing::Values(job_row{"four_pages_portrait", false, false},
                                           job_row{"two_pages_landscape", true, true}),
                         [](const ::testing::TestParamInfo<job_row> &param_info) { return param_info.param.name; });

namespace {

/* A range chosen in the Print dialog, or All as it opens. */
struct range_choice_row {
    const char *name;
    const char *range;           /* typed into the Pages field; empty: the dialog is left on All */
    int sheets;                  /* sheets in the PDF */
    const char *first_line;      /* the first line of its first sheet */
};

class print_range_test : public desktop_test, public ::testing::WithParamInterface<range_choice_row> {};

} // namespace

/* 530 lines are estimated at 2 sheets of four 66-line pages but take 3: All prints
 * all 3, and a range names the real sheets, the third among them. */
TEST_P(print_range_test, all_prints_every_sheet_and_a_range_the_sheets_named)
{
    const range_choice_row &row = GetParam();
    {
        std::ofstream text(work + "/long.txt");
        for (int line = 1; line <= 530; line++)
            text << "line " << line << "\n";
    }
    start_program({"long.txt"}, false);
    Window confirm = desk->wait_for_window("Confirm print settings");
    ASSERT_NE(confirm, 0u);
    Window print = open_print_dialog(confirm);
    ASSERT_NE(print, 0u);
    screenshot(print, std::string("print-range-") + row.name);
    if (row.range[0] != '\0') {
        const screen_image untyped = desk->capture(print);
        // Pag_es: chooses a range and puts the focus in its field.
        desk->key(XK_e, {XK_Alt_L});
        desk->key(XK_a, {XK_Control_L});
        desk->type(row.range);
        screenshot_once_redrawn(print, untyped, std::string("print-range-typed-") + row.name);
    }
    desk->key(XK_p, {XK_Alt_L});
    main_window = desk->wait_for_window(main_title);
    ASSERT_NE(main_window, 0u) << "the job did not end";
    std::string pdf = work + "/quiltsheet.pdf";
    ASSERT_TRUE(desk->wait_until([&] { return file_has_content(pdf); })) << "no PDF was written";
    std::string info = run_and_read("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("Pages:           " + std::to_string(row.sheets) + "\n"), std::string::npos) << info;
    std::string text = run_and_read("pdftotext -f 1 -l 1 '" + pdf + "' -");
    EXPECT_EQ(text.rfind(std::string(row.first_line) + "\n", 0), 0u) << text.substr(0, 200);
}

// name, range typed, sheets, first line
INSTANTIATE_TEST_SUITE_P(choices, print_range_test,
                         ::testing::Values(range_choice_row{"all", "", 3, "line 1"},
                                           range_choice_row{"third_sheet", "3", 1, "line 529"},
                                           range_choice_row{"second_to_third", "2-3", 2, "line 265"}),
                         [](const ::testing::TestParamInfo<range_choice_row> &param_info) {
                             return param_info.param.name;
                         });

/* The file the Print dialog offers cannot be written (its name is a link into a
 * directory that does not exist): the printer says so in a message box of its
 * own, and the job ends without a file. */
TEST_F(desktop_test, a_file_that_cannot_be_written_is_reported_by_the_printer)
{
    {
        std::ofstream text(work + "/notes.txt");
        text << "Quiltsheet prints plain text\n";
    }
    const std::string pdf = work + "/quiltsheet.pdf";
    ASSERT_EQ(symlink((work + "/gone/quiltsheet.pdf").c_str(), pdf.c_str()), 0) << std::strerror(errno);
    start_program({"notes.txt"}, false);
    Window confirm = desk->wait_for_window("Confirm print settings");
    ASSERT_NE(confirm, 0u);
    ASSERT_NE(open_print_dialog(confirm), 0u);
    desk->key(XK_p, {XK_Alt_L});
    // The dialog finds the link and asks, in a box without a title, whether to replace the file: _Replace.
    Window replace = desk->wait_for_window("");
    ASSERT_NE(replace, 0u) << "the dialog did not ask to replace the file";
    desk->focus(replace);
    desk->key(XK_r, {XK_Alt_L});
    Window box = desk->wait_for_window("Printer");
    ASSERT_NE(box, 0u) << "the failure was not reported";
    const std::vector<std::string> shown = wait_for_message_report(1, "Printer");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[2], "dialog-warning");
    EXPECT_EQ(shown[3], "_OK");
    EXPECT_EQ(shown[8], "Cannot write " + pdf + ": No such file or directory");
    screenshot(box, "printer-failure");
    desk->focus(box);
    desk->key(XK_Return);
    main_window = desk->wait_for_window(main_title);
    EXPECT_NE(main_window, 0u) << "the job did not end";
    struct stat after {};
    ASSERT_EQ(lstat(pdf.c_str(), &after), 0);
    EXPECT_TRUE(S_ISLNK(after.st_mode)) << "the link in the file's place was replaced";
    EXPECT_FALSE(file_has_content(work + "/gone/quiltsheet.pdf"));
}
