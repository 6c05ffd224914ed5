/* Message boxes as lines on standard error, and the progress bar on a terminal. */
#include "cli/terminal_report.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/drivers/headless/headless.h"

struct terminal_report_record terminal_report = {};

namespace {

const char calculating_prefix[] = "Calculating ";
const char printing_prefix[] = "Printing ";
const char status_suffix[] = "...";

int terminal_columns(void)
{
    struct winsize size {};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20)
        return size.ws_col;
    return 80;
}

void clear_bar(void)
{
    if (!terminal_report.bar_on_screen)
        return;
    std::fputs("\r\033[K", stderr);
    terminal_report.bar_on_screen = false;
}

/* The file name a status text carries, without its prefix and trailing dots. */
std::string name_in_status(const char *text, size_t prefix_length)
{
    std::string name(text + prefix_length);
    size_t suffix_length = sizeof status_suffix - 1;
    if (name.size() >= suffix_length && name.compare(name.size() - suffix_length, suffix_length, status_suffix) == 0)
        name.resize(name.size() - suffix_length);
    return name;
}

/* The bar of a phase: done of total, 20 marks wide. */
std::string bar_of(int done, int total)
{
    const int width = 20;
    int filled = total > 0 ? done * width / total : 0;
    filled = filled < 0 ? 0 : (filled > width ? width : filled);
    return "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(width - filled), '.') +
           "]";
}

std::string current_name;

void draw_line(const std::string &text)
{
    if (!terminal_report.progress_shown_at_all)
        return;
    std::string line = "qsheet: " + text;
    size_t width = static_cast<size_t>(terminal_columns() - 1);
    if (line.size() > width)
        line.resize(width);
    std::fprintf(stderr, "\r%s\033[K", line.c_str());
    std::fflush(stderr);
    terminal_report.bar_on_screen = true;
}

void redraw(void)
{
    const terminal_report_record &report = terminal_report;
    std::string files = std::to_string(report.file_total);
    if (report.printing_file > 0) {
        std::string text = "printing file " + std::to_string(report.printing_file) + " of " + files;
        if (report.sheet_total > 0) {
            text += ", " + std::to_string(report.sheets_done) + " of " + std::to_string(report.sheet_total) +
                    " sheets printed " + bar_of(report.sheets_done, report.sheet_total);
        } else {
            text += " " + bar_of(report.printing_file - 1, report.file_total);
        }
        draw_line(text + " " + current_name);
    } else if (report.laying_out) {
        draw_line("laying out the sheets of " + files + (report.file_total == 1 ? " file" : " files"));
    } else if (report.measuring_file > 0) {
        draw_line("measuring file " + std::to_string(report.measuring_file) + " of " + files + " " +
                  bar_of(report.measuring_file - 1, report.file_total) + " " + current_name);
    }
}

bool is_error_style(UINT style)
{
    UINT icon = style & MB_ICONMASK;
    return icon == MB_ICONEXCLAMATION || icon == MB_ICONSTOP;
}

int answer_on_stderr(HWND, const char *text, const char *, UINT style)
{
    // A message box's line breaks become blanks: each box is one line.
    std::string line(text != nullptr ? text : "");
    for (char &c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    report_line(line.c_str());
    if (terminal_report.counting_errors && is_error_style(style))
        terminal_report.errors++;
    // A file that cannot be opened for printing shows no status text of its own;
    // only printing says "can't open" (measuring says "can't calculate").
    if (text != nullptr && std::strncmp(text, "Error: can't open file", 22) == 0)
        terminal_report.printing_file++;
    UINT buttons = style & MB_TYPEMASK;
    if (buttons == MB_YESNO)
        return IDNO;
    return IDOK;
}

} // namespace

void start_terminal_report(bool show_progress)
{
    terminal_report = {};
    terminal_report.progress_shown_at_all = show_progress && isatty(STDERR_FILENO);
    headless_set_message_box_handler(answer_on_stderr);
}

void count_errors(bool on)
{
    terminal_report.counting_errors = on;
}

void begin_job_progress(int file_total, bool printing)
{
    terminal_report.file_total = file_total;
    terminal_report.printing = printing;
    terminal_report.measuring_file = 0;
    terminal_report.printing_file = 0;
    terminal_report.sheets_done = 0;
    terminal_report.sheet_total = 0;
    terminal_report.laying_out = false;
}

void title_text_changed(const char *text)
{
    if (text == nullptr)
        return;
    if (std::strncmp(text, calculating_prefix, sizeof calculating_prefix - 1) == 0) {
        terminal_report.measuring_file++;
        current_name = name_in_status(text, sizeof calculating_prefix - 1);
    } else if (std::strncmp(text, printing_prefix, sizeof printing_prefix - 1) == 0) {
        terminal_report.printing_file++;
        current_name = name_in_status(text, sizeof printing_prefix - 1);
    } else if (terminal_report.printing && terminal_report.printing_file == 0 &&
               terminal_report.measuring_file >= terminal_report.file_total) {
        // The title is back after the last file was measured: the job now lays
        // its sheets out once before printing them.
        terminal_report.laying_out = true;
    }
    redraw();
}

void sheet_went_out(int total)
{
    terminal_report.sheets_done++;
    terminal_report.sheet_total = total;
    redraw();
}

void end_job_progress(void)
{
    clear_bar();
}

void report_line(const char *text)
{
    clear_bar();
    std::fprintf(stderr, "qsheet: %s\n", text);
    std::fflush(stderr);
}
