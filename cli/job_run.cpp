/* One job: the file list filled, then measured only or printed. */
#include "cli/job_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/estimate_report.h"
#include "cli/output_target.h"
#include "cli/standard_input.h"
#include "cli/terminal_report.h"
#include "options/options.h"
#include "platform/printer/printer.h"
#include "printing/job_text.h"
#include "printing/line_output.h"
#include "printing/print_job.h"
#include "printing/sheet_layout.h"
#include "sources/file_list.h"
#include "sources/measure.h"

namespace {

constexpr int EXIT_ALL_PRINTED = 0;
constexpr int EXIT_SOME_FAILED = 1;
constexpr int EXIT_USAGE = 2;

/* The names the job opens and the titles it shows, file by file. */
struct job_files {
    std::vector<std::string> paths;   /* what is opened: the file, or the copy of standard input */
    std::vector<std::string> titles;  /* what is shown: the file as given, or "Standard input" */
    int standard_input = -1;          /* position of the copy of standard input, -1 when none */
};

/* Why a named file cannot be printed, or empty when it can be opened and is a
 * regular file (what the job's reading demands). */
std::string why_unreadable(const std::string &name)
{
    int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    struct stat status {};
    bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    close(fd);
    return regular ? std::string() : std::string("not a regular file");
}

/* When not one of the files given can be read, says so for each and returns
 * true: there is nothing to print, and no empty document is made. */
bool nothing_readable(const cli_request &request)
{
    std::vector<std::string> reasons;
    for (const std::string &file : request.files) {
        if (file == "-")
            return false;
        std::string reason = why_unreadable(file);
        if (reason.empty())
            return false;
        reasons.push_back("cannot read " + file + ": " + reason);
    }
    for (const std::string &reason : reasons)
        report_line(reason.c_str());
    report_line("no file could be read; nothing was printed");
    return true;
}

bool gather_files(const cli_request &request, job_files *files)
{
    for (const std::string &file : request.files) {
        if (file != "-") {
            files->paths.push_back(file);
            files->titles.push_back(file);
            continue;
        }
        std::string path;
        std::string error;
        if (!copy_standard_input(&path, &error)) {
            report_line(error.c_str());
            return false;
        }
        files->standard_input = static_cast<int>(files->paths.size());
        files->paths.push_back(path);
        files->titles.push_back(STANDARD_INPUT_TITLE);
    }
    return true;
}

void fill_file_list(const job_files &files)
{
    file_list_clear(&file_list);
    for (const std::string &path : files.paths)
        file_list_add(&file_list, path.c_str());
}

/* The print job's own steps with the Confirm dialog skipped, for a job that holds
 * standard input: its copy is printed under the title "Standard input" (and the
 * job's "+N"), the way a clipboard job prints its temporary file under "Clipboard
 * text", while every other file is printed under its own name as usual. */
void print_job_with_standard_input(HWND window, const job_files &files)
{
    file_count = file_list_count(&file_list);
    longest_line = 0;
    total_lines = 0;
    measure_files(window, &file_list);
    char suffix[16] = "";
    if (file_count > 1)
        wsprintf(suffix, "+%d", static_cast<int>(file_count - 1));
    char title[JOB_TEXT_SIZE];
    join_cut_head(title, JOB_TEXT_SIZE, files.titles.front().c_str(), suffix);
    if (!start_print_job(window, title, &file_list, FALSE)) {
        reset_job_totals();
        return;
    }
    for (int position = 0; position < file_count; position++) {
        if (position > 0)
            next_vpage();
        const std::string &path = files.paths[static_cast<size_t>(position)];
        if (position != files.standard_input) {
            print_file(window, FALSE, path.c_str());
            continue;
        }
        // As for clipboard text, the file prints under the title already in job_title.
        join_cut_head(print_job.job_title, JOB_TEXT_SIZE, STANDARD_INPUT_TITLE, suffix);
        print_file(window, TRUE, path.c_str());
    }
    end_print_job();
    reset_job_totals();
}

int print_the_job(const cli_request &request, HWND window, const output_choice &choice, const job_files &files)
{
    answer_print_dialogs(choice, request);
    if (!choice.notice.empty() && !request.quiet)
        report_line(choice.notice.c_str());
    begin_job_progress(static_cast<int>(files.paths.size()), true);
    job_counts_sheets = terminal_report.progress_shown_at_all ? 1 : 0;
    count_errors(true);
    if (files.standard_input >= 0)
        print_job_with_standard_input(window, files);
    else
        process_files(window, &file_list, FALSE);
    count_errors(false);
    end_job_progress();
    file_list_clear(&file_list);

    int status = terminal_report.errors > 0 ? EXIT_SOME_FAILED : EXIT_ALL_PRINTED;
    int offered_sheets = 0;
    if (print_range_was_refused(&offered_sheets)) {
        std::string range = std::to_string(request.first_page) + "-" +
                            (request.last_page > 0 ? std::to_string(request.last_page) : std::string());
        report_line(("--pages " + range + " lies beyond the " + std::to_string(offered_sheets) +
                     (offered_sheets == 1 ? " sheet" : " sheets") + " the job is estimated at; nothing was printed")
                        .c_str());
        status = EXIT_SOME_FAILED;
    }
    const char *printer_error = printer_last_error();
    if (printer_error != nullptr && printer_error[0] != '\0') {
        report_line(printer_error);
        status = EXIT_SOME_FAILED;
    }
    return status;
}

} // namespace

int run_job(const cli_request &request, HWND window)
{
    std::vector<std::string> titles;
    for (const std::string &file : request.files)
        titles.push_back(file == "-" ? STANDARD_INPUT_TITLE : file);

    output_choice choice;
    if (request.action == cli_action::print) {
        std::string error;
        output_refusal refusal = choose_output(request, job_title_for(titles), &choice, &error);
        if (refusal != output_refusal::none) {
            report_line(error.c_str());
            return refusal == output_refusal::usage ? EXIT_USAGE : EXIT_SOME_FAILED;
        }
        std::string overwritten = input_written_over(choice.path, request.files);
        if (!overwritten.empty()) {
            report_line(("the output " + choice.path + " is " + overwritten + ", one of the files to print").c_str());
            return EXIT_USAGE;
        }
        if (nothing_readable(request))
            return EXIT_SOME_FAILED;
    }

    job_files files;
    if (!gather_files(request, &files))
        return EXIT_SOME_FAILED;
    fill_file_list(files);

    if (request.action == cli_action::estimate) {
        begin_job_progress(static_cast<int>(files.paths.size()), false);
        count_errors(true);
        report_estimate(window, stdout);
        count_errors(false);
        end_job_progress();
        file_list_clear(&file_list);
        return terminal_report.errors > 0 ? EXIT_SOME_FAILED : EXIT_ALL_PRINTED;
    }
    return print_the_job(request, window, choice, files);
}
