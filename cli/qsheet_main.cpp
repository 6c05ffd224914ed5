/* qsheet: the command-line front end of Quiltsheet.
 *
 * One run is one print job over the files given, measured, laid out and printed
 * by the program's own engine with the Confirm dialog skipped; the options come
 * from the preferences file and the command line, the Print dialog is answered
 * from the command line, and message boxes become lines on standard error.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/estimate_report.h"
#include "cli/job_run.h"
#include "cli/output_target.h"
#include "cli/standard_input.h"
#include "cli/starting_options.h"
#include "cli/status_window.h"
#include "cli/terminal_report.h"
#include "cli/usage_text.h"
#include "platform/printer/cups_queues.h"
#include "options/options.h"
#include "platform/drivers/headless/headless.h"
#include "options/preferences.h"
#include "sources/file_list.h"

namespace {

constexpr int EXIT_ALL_PRINTED = 0;
constexpr int EXIT_SOME_FAILED = 1;
constexpr int EXIT_USAGE = 2;

int refuse_usage(const std::string &text)
{
    std::fprintf(stderr, "qsheet: %s\n", text.c_str());
    return EXIT_USAGE;
}

/* Every refusal of the arguments, then the usual hint when one of them was not
 * a value out of range. */
int report_complaints(const std::vector<cli_complaint> &complaints)
{
    bool hint = false;
    for (const cli_complaint &complaint : complaints) {
        std::fprintf(stderr, "qsheet: %s\n", complaint.text.c_str());
        hint = hint || !complaint.out_of_range;
    }
    if (hint)
        std::fputs("Try 'qsheet --help' for more information.\n", stderr);
    return EXIT_USAGE;
}

/* Ends the run: what was written to standard output must have reached it. */
int finish(int status)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("qsheet: cannot write to standard output\n", stderr);
        return status == EXIT_ALL_PRINTED ? EXIT_SOME_FAILED : status;
    }
    return status;
}

/* Checks what can be checked of the files and the output before anything is read. */
int check_job_shape(const cli_request &request)
{
    if (request.files.size() > FILE_LIST_SLOTS)
        return refuse_usage(std::to_string(request.files.size()) + " files given, but one job holds at most " +
                            std::to_string(FILE_LIST_SLOTS) + "; nothing was printed");
    int standard_inputs = 0;
    for (const std::string &file : request.files)
        standard_inputs += file == "-" ? 1 : 0;
    if (standard_inputs > 1)
        return refuse_usage("standard input (-) can be printed only once in a job");
    return EXIT_ALL_PRINTED;
}

} // namespace

int main(int argc, char **argv)
{
    headless_install();
    cli_request request;
    std::vector<cli_complaint> complaints;
    if (!parse_command_line(argc, argv, &request, &complaints))
        return report_complaints(complaints);

    if (request.action == cli_action::help) {
        std::fputs(usage_text, stdout);
        return finish(EXIT_ALL_PRINTED);
    }
    if (request.action == cli_action::version) {
        std::fputs(version_text, stdout);
        return finish(EXIT_ALL_PRINTED);
    }
    if (request.action == cli_action::list_printers) {
        if (list_print_queues(stdout) == 0)
            std::fputs(cups_scheduler_answers() ? "qsheet: no print queues\n" : "qsheet: no CUPS scheduler is running\n",
                       stderr);
        return finish(EXIT_ALL_PRINTED);
    }
    int shape = check_job_shape(request);
    if (shape != EXIT_ALL_PRINTED)
        return shape;

    start_terminal_report(!request.quiet);
    HWND window = create_status_window();
    if (window == nullptr) {
        report_line("cannot set up the program's main window");
        return EXIT_SOME_FAILED;
    }

    // Messages about the preferences file are notices: the run goes on with defaults.
    load_starting_options(window, request.use_defaults);
    apply_option_changes(request.changes);

    bool failed = false;
    if (request.save) {
        count_errors(true);
        write_preferences(window);
        count_errors(false);
        failed = terminal_report.errors > 0;
        if (request.files.empty() && request.action == cli_action::print)
            return failed ? EXIT_SOME_FAILED : EXIT_ALL_PRINTED;
    }
    // qsheet never shows the Confirm dialog, whatever the saved setting.
    options.skip_confirm = 1;
    // Form feeds end virtual pages, as enscript and a2ps start new pages at them.
    options.form_feeds_end_vpages = request.form_feeds_end_vpages ? 1 : 0;

    if (request.files.empty())
        request.files.push_back("-");
    int status = run_job(request, window);
    if (failed && status == EXIT_ALL_PRINTED)
        status = EXIT_SOME_FAILED;
    return finish(status);
}
