/* Choosing where a job goes, and answering its printer dialogs accordingly. */
#include "cli/output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include "platform/printer/cups_queues.h"
#include "platform/drivers/headless/headless_print.h"

namespace {

constexpr int LARGEST_PAGE_NUMBER = 0xFFFF; /* the Print dialog's page numbers are 16-bit */

/* --duplex: the sides follow the orientation of the sheets. */
bool duplex_by_orientation = false;

/* The headless answer, with --duplex's sides for the sheet the dialog makes: the
 * back of a sheet reads the right way up when a portrait sheet turns about its
 * long edge and a landscape one about its short edge. */
print_answer answer_with_sides(const print_request &request)
{
    print_answer answer = headless_answer_print_dialog(request);
    if (duplex_by_orientation) {
        short orientation = answer.orientation ? answer.orientation : request.orientation;
        answer.duplex = orientation == DMORIENT_LANDSCAPE ? DMDUP_HORIZONTAL : DMDUP_VERTICAL;
    }
    return answer;
}

bool ends_in_ps(const std::string &path)
{
    return path.size() > 3 && strcasecmp(path.c_str() + path.size() - 3, ".ps") == 0;
}

} // namespace

std::string job_title_for(const std::vector<std::string> &titles)
{
    if (titles.empty())
        return std::string();
    std::string title = titles.front();
    if (titles.size() > 1)
        title += "+" + std::to_string(titles.size() - 1);
    return title;
}

std::string file_name_for_title(const std::string &title)
{
    size_t slash = title.rfind('/');
    std::string base = slash == std::string::npos ? title : title.substr(slash + 1);
    if (base.empty())
        base = "qsheet";
    return base + ".pdf";
}

output_refusal choose_output(const cli_request &request, const std::string &title, output_choice *choice,
                             std::string *error)
{
    *choice = output_choice{output_choice::PDF_FILE, "", "", ""};
    switch (request.output) {
    case cli_output::file:
        choice->kind = ends_in_ps(request.output_path) ? output_choice::POSTSCRIPT_FILE : output_choice::PDF_FILE;
        choice->path = request.output_path;
        break;
    case cli_output::standard_output:
        if (isatty(STDOUT_FILENO)) {
            *error = "standard output is a terminal; give -o FILE, or send the PDF to a file or a pipe";
            return output_refusal::usage;
        }
        choice->kind = output_choice::PDF_FILE;
        choice->path = "-";
        break;
    case cli_output::queue:
        choice->kind = output_choice::QUEUE;
        choice->queue = request.queue_name;
        if (!cups_queue_exists(request.queue_name)) {
            *error = "there is no print queue " + request.queue_name + " (or no print server)";
            return output_refusal::unavailable;
        }
        break;
    case cli_output::automatic: {
        std::optional<std::string> queue = cups_default_queue();
        if (queue && !queue->empty()) {
            choice->kind = output_choice::QUEUE;
            choice->queue = *queue;
            choice->notice = "printing to " + *queue + ", the default print queue";
        } else {
            choice->kind = output_choice::PDF_FILE;
            choice->path = file_name_for_title(title);
            choice->notice = "no default print queue; writing " + choice->path;
        }
        break;
    }
    }
    return output_refusal::none;
}

std::string queue_only_notice(const cli_request &request, const output_choice &choice)
{
    const bool copies_or_sides = request.copies > 1 ||
                                 (request.duplex != 0 && request.duplex != DMDUP_SIMPLEX) ||
                                 request.duplex_by_orientation;
    const bool job_options = !request.job_options.empty();
    if ((!copies_or_sides && !job_options) || choice.kind == output_choice::QUEUE)
        return std::string();
    const std::string target = choice.path == "-" ? std::string("standard output") : choice.path;
    if (!job_options)
        return "copies and sides apply only when printing to a queue; " + target + " gets one copy, one-sided";
    if (!copies_or_sides)
        return "job options (--option) apply only when printing to a queue; " + target + " is written without them";
    return "copies, sides and job options (--option) apply only when printing to a queue; " + target +
           " gets one copy, one-sided, without the options";
}

std::string input_written_over(const std::string &path, const std::vector<std::string> &files)
{
    struct stat output {};
    if (path.empty() || path == "-" || stat(path.c_str(), &output) != 0)
        return std::string();
    for (const std::string &file : files) {
        struct stat input {};
        if (file != "-" && stat(file.c_str(), &input) == 0 && input.st_dev == output.st_dev &&
            input.st_ino == output.st_ino)
            return file;
    }
    return std::string();
}

void answer_print_dialogs(const output_choice &choice, const cli_request &request)
{
    print_answer answer;
    switch (choice.kind) {
    case output_choice::PDF_FILE: answer = print_answer_pdf(choice.path); break;
    case output_choice::POSTSCRIPT_FILE: answer = print_answer_ps(choice.path); break;
    case output_choice::QUEUE: answer = print_answer_queue(choice.queue); break;
    }
    // No range is All: every sheet the text needs. A range names real sheets; one
    // open at its end runs to the dialog's last page number, the job's last sheet.
    answer.all_pages = request.first_page == 0 && request.last_page == 0;
    if (!answer.all_pages) {
        answer.from_page = static_cast<WORD>(request.first_page > 0 ? request.first_page : 1);
        answer.to_page = static_cast<WORD>(request.last_page > 0 ? request.last_page : LARGEST_PAGE_NUMBER);
    }
    answer.paper = request.paper.id;
    if (request.paper.id == DMPAPER_USER) {
        answer.paper_width = static_cast<short>(request.paper.width_mm * 10 + 0.5);
        answer.paper_length = static_cast<short>(request.paper.height_mm * 10 + 0.5);
    }
    answer.copies = static_cast<short>(request.copies);
    answer.duplex = request.duplex;
    answer.job_options = request.job_options;
    // The same answer serves the Print Setup dialog that a landscape job opens:
    // with --portrait it turns the sheet back, as a person choosing Portrait would.
    answer.orientation = request.portrait ? DMORIENT_PORTRAIT : 0;
    headless_set_default_print_answer(answer);
    duplex_by_orientation = request.duplex_by_orientation;
    set_print_dialog_driver(answer_with_sides);
}

int list_print_queues(std::FILE *out)
{
    std::vector<std::string> queues = cups_queue_names();
    std::string default_queue = cups_default_queue().value_or("");
    for (const std::string &queue : queues)
        std::fprintf(out, "%s%s\n", queue.c_str(), queue == default_queue ? " (default)" : "");
    return static_cast<int>(queues.size());
}

