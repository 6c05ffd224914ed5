/* Message boxes as lines on standard error, and the progress bar on a terminal. */
#include "cli/terminal_report.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "cli/input_check.h"
#include "platform/drivers/headless/headless.h"
#include "resources/status_texts.h"

struct terminal_report_record terminal_report = {};

namespace {

const char calculating_prefix[] = STATUS_CALCULATING;
const char printing_prefix[] = STATUS_PRINTING;
const char status_suffix[] = STATUS_ELLIPSIS;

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

/* The job's files as the program opens them and as qsheet names them, and the
 * files already reported. */
struct job_file_names {
    std::vector<std::string> paths;
    std::vector<std::string> titles;
    std::set<size_t> reported;
};

job_file_names job_names;

/* How the program's messages about a file begin, and whether the name is closed by "]". */
struct file_message_form {
    const char *start;   /* the text before the name */
    bool bracketed;      /* the name is followed by "]" */
    bool reading;        /* the file was opened but reading it failed */
};

const file_message_form file_message_forms[] = {
    {"Error: can't calculate file [", true, false},
    {"Error: can't open file [", true, false},
    {"Error reading file ", false, true},
};

/* Whether text is name, or name followed by the job title's "+N". */
bool names_file(const std::string &text, const std::string &name)
{
    if (name.empty() || text.compare(0, name.size(), name) != 0)
        return false;
    if (text.size() == name.size())
        return true;
    if (text[name.size()] != '+' || text.size() == name.size() + 1)
        return false;
    return text.find_first_not_of("0123456789", name.size() + 1) == std::string::npos;
}

/* The position of the job's file a message names, or -1 when it names none. */
int job_file_named(const std::string &name)
{
    for (size_t at = 0; at < job_names.paths.size(); at++) {
        if (names_file(name, job_names.paths[at]) || names_file(name, job_names.titles[at]))
            return static_cast<int>(at);
    }
    return -1;
}

/* The program's message about a file said as qsheet says it: "TITLE: reason" the
 * first time, nothing (an empty line) after that; the text itself when it is no
 * such message. */
std::string said_of_file(const std::string &text)
{
    for (const file_message_form &form : file_message_forms) {
        size_t start_length = std::strlen(form.start);
        if (text.compare(0, start_length, form.start) != 0)
            continue;
        std::string name = text.substr(start_length);
        if (form.bracketed) {
            if (name.empty() || name.back() != ']')
                return text;
            name.pop_back();
        }
        int at = job_file_named(name);
        if (at < 0)
            return text;
        size_t position = static_cast<size_t>(at);
        if (!job_names.reported.insert(position).second)
            return std::string();
        const std::string &path = job_names.paths[position];
        std::string reason = form.reading ? why_reading_fails(path) : why_left_out(path, true);
        if (reason.empty())
            reason = "cannot be opened";
        return job_names.titles[position] + ": " + reason;
    }
    return text;
}

/* The name the progress bar shows for a status text's name: the title of the
 * copy of standard input (the one file whose title is not its path) rather than
 * its temporary name. */
std::string shown_name(const std::string &name)
{
    for (size_t at = 0; at < job_names.paths.size(); at++) {
        const std::string &path = job_names.paths[at];
        size_t slash = path.rfind('/');
        if (job_names.titles[at] != path && path.substr(slash == std::string::npos ? 0 : slash + 1) == name)
            return job_names.titles[at];
    }
    return name;
}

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
    line = said_of_file(line);
    if (!line.empty())
        report_line(line.c_str());
    if (terminal_report.counting_errors && is_error_style(style))
        terminal_report.errors++;
    // A file that cannot be opened for printing shows no status text of its own;
    // only printing says "can't open" (measuring says "can't calculate").
    if (text != nullptr && std::strncmp(text, CANT_OPEN_FILE_TEXT, sizeof CANT_OPEN_FILE_TEXT - 1) == 0)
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
        current_name = shown_name(name_in_status(text, sizeof calculating_prefix - 1));
    } else if (std::strncmp(text, printing_prefix, sizeof printing_prefix - 1) == 0) {
        terminal_report.printing_file++;
        current_name = shown_name(name_in_status(text, sizeof printing_prefix - 1));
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

void name_job_files(const std::vector<std::string> &paths, const std::vector<std::string> &titles)
{
    job_names.paths = paths;
    job_names.titles = titles;
    job_names.reported.clear();
}

void report_line(const char *text)
{
    clear_bar();
    std::fprintf(stderr, "qsheet: %s\n", text);
    std::fflush(stderr);
}
