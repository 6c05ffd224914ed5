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
#include "cli/input_check.h"
#include "cli/output_target.h"
#include "cli/standard_input.h"
#include "cli/terminal_report.h"
#include "options/options.h"
#include "platform/gdi/font_names.h"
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

/* Leaves out of the job each named file that cannot or should not be printed,
 * saying why once per file; returns the files kept, "-" among them. */
std::vector<std::string> files_to_print(const cli_request &request, bool *left_out)
{
    std::vector<std::string> kept;
    for (const std::string &file : request.files) {
        std::string reason = file == "-" ? std::string() : why_left_out(file, request.print_binary);
        if (!reason.empty()) {
            report_line((file + ": " + reason).c_str());
            *left_out = true;
            continue;
        }
        kept.push_back(file);
    }
    return kept;
}

/* Puts the kept files into files, standard input copied into a private file as it
 * is met (and left out, with its reason, when the copy fails or is not text). */
void gather_files(const std::vector<std::string> &kept, bool print_binary, job_files *files, bool *left_out)
{
    for (const std::string &file : kept) {
        if (file != "-") {
            files->paths.push_back(file);
            files->titles.push_back(file);
            continue;
        }
        std::string path;
        std::string error;
        standard_input_copy copy = copy_standard_input(print_binary, &path, &error);
        if (copy != standard_input_copy::copied) {
            std::string reason = copy == standard_input_copy::binary ? std::string(BINARY_REFUSAL) : error;
            report_line((std::string(STANDARD_INPUT_TITLE) + ": " + reason).c_str());
            *left_out = true;
            continue;
        }
        files->standard_input = static_cast<int>(files->paths.size());
        files->paths.push_back(path);
        files->titles.push_back(STANDARD_INPUT_TITLE);
    }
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
    char title[DOCUMENT_NAME_SIZE];
    join_cut_front(title, DOCUMENT_NAME_SIZE, files.titles.front().c_str(), suffix);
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
        join_cut_front(print_job.job_title, JOB_TEXT_SIZE, STANDARD_INPUT_TITLE, suffix);
        print_file(window, TRUE, path.c_str());
    }
    end_print_job();
    reset_job_totals();
}

/* A face fontconfig knows nothing of prints in its last resort: the user is told
 * which, and the job goes on. A face the system maps to another family on purpose
 * (MS Serif, Arial) is not worth a word each run. */
void warn_of_an_unknown_face(void)
{
    face_match face = match_face_name(options.typeface);
    if (face.unknown)
        report_line((std::string("no face \"") + options.typeface + "\"; printing with \"" + face.family + "\"").c_str());
}

int print_the_job(const cli_request &request, HWND window, const output_choice &choice, const job_files &files)
{
    warn_of_an_unknown_face();
    answer_print_dialogs(choice, request);
    if (!choice.notice.empty() && !request.quiet)
        report_line(choice.notice.c_str());
    /* Said even when quiet, as an unknown face is: the job is not what was asked. */
    std::string ignored = queue_only_notice(request, choice);
    if (!ignored.empty())
        report_line(ignored.c_str());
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

    // A range that names no sheet of the job was said and counted as an error.
    int status = terminal_report.errors > 0 ? EXIT_SOME_FAILED : EXIT_ALL_PRINTED;
    const char *printer_error = printer_last_error();
    if (printer_error != nullptr && printer_error[0] != '\0') {
        report_line(printer_error);
        status = EXIT_SOME_FAILED;
    }
    // The queue's number for the job, in lp's words, for lpstat and cancel.
    printer_job sent = printer_last_job();
    if (!sent.queue.empty() && !request.quiet)
        std::printf("request id is %s-%d (1 file(s))\n", sent.queue.c_str(), sent.id);
    return status;
}

} // namespace

int run_job(const cli_request &request, HWND window)
{
    bool left_out = false;
    std::vector<std::string> kept = files_to_print(request, &left_out);
    std::vector<std::string> titles;
    for (const std::string &file : kept)
        titles.push_back(file == "-" ? STANDARD_INPUT_TITLE : file);

    output_choice choice;
    if (request.action == cli_action::print) {
        if (titles.empty()) {
            report_line("no file left to print; nothing was printed");
            return EXIT_SOME_FAILED;
        }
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
    }

    job_files files;
    gather_files(kept, request.print_binary, &files, &left_out);
    name_job_files(files.paths, files.titles);
    fill_file_list(files);

    int status = EXIT_ALL_PRINTED;
    if (request.action == cli_action::estimate) {
        begin_job_progress(static_cast<int>(files.paths.size()), false);
        count_errors(true);
        report_estimate(window, stdout);
        count_errors(false);
        end_job_progress();
        file_list_clear(&file_list);
        status = terminal_report.errors > 0 ? EXIT_SOME_FAILED : EXIT_ALL_PRINTED;
    } else if (files.paths.empty()) {
        report_line("no file left to print; nothing was printed");
        status = EXIT_SOME_FAILED;
    } else {
        // Standard input left out as it was read changes the job's title, and with
        // it the name of a PDF chosen for the job.
        if (files.titles != titles && choice.kind != output_choice::QUEUE && request.output == cli_output::automatic) {
            std::string error;
            choose_output(request, job_title_for(files.titles), &choice, &error);
        }
        status = print_the_job(request, window, choice, files);
    }
    return left_out && status == EXIT_ALL_PRINTED ? EXIT_SOME_FAILED : status;
}
