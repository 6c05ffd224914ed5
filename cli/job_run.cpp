/* One job: the file list filled, then measured only or printed. */
#include "cli/job_run.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/estimate_report.h"
#include "cli/output_target.h"
#include "cli/standard_input.h"
#include "cli/temporary_files.h"
#include "cli/terminal_report.h"
#include "platform/printer_device.h"
#include "printing/print_job.h"
#include "sources/file_list.h"

namespace {

constexpr int EXIT_ALL_PRINTED = 0;
constexpr int EXIT_SOME_FAILED = 1;
constexpr int EXIT_USAGE = 2;

/* The names the job opens and the titles it shows, file by file. */
struct job_files {
    std::vector<std::string> paths;   /* what is opened: the file, or the copy of standard input */
    std::vector<std::string> titles;  /* what is shown: the file as given, or "Standard input" */
};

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

int print_the_job(const cli_request &request, HWND window, const output_choice &choice, const job_files &files)
{
    answer_print_dialogs(choice, request);
    if (!choice.notice.empty() && !request.quiet)
        report_line(choice.notice.c_str());
    begin_job_progress(static_cast<int>(files.paths.size()));
    count_errors(true);
    process_files(window, &file_list, 0);
    count_errors(false);
    end_job_progress();
    file_list_clear(&file_list);

    int status = terminal_report.errors > 0 ? EXIT_SOME_FAILED : EXIT_ALL_PRINTED;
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
        if (!choose_output(request, job_title_for(titles), &choice, &error)) {
            report_line(error.c_str());
            return EXIT_USAGE;
        }
        std::string overwritten = input_written_over(choice.path, request.files);
        if (!overwritten.empty()) {
            report_line(("the output " + choice.path + " is " + overwritten + ", one of the files to print").c_str());
            return EXIT_USAGE;
        }
    }

    remove_temporary_files_on_signals();
    job_files files;
    if (!gather_files(request, &files))
        return EXIT_SOME_FAILED;
    fill_file_list(files);

    if (request.action == cli_action::estimate) {
        begin_job_progress(static_cast<int>(files.paths.size()));
        count_errors(true);
        report_estimate(window, stdout);
        count_errors(false);
        end_job_progress();
        file_list_clear(&file_list);
        return terminal_report.errors > 0 ? EXIT_SOME_FAILED : EXIT_ALL_PRINTED;
    }
    return print_the_job(request, window, choice, files);
}
