/* output_target.h: where a job of qsheet goes, and how the Print dialog is answered.
 *
 * qsheet answers the job's Print dialog (and its Print Setup dialog, when the
 * job asks for landscape) without showing them: the answer names the printer
 * (a PDF or PostScript file, or a CUPS queue), the page range and the paper. With
 * no output named, the job goes to the default CUPS destination when there is
 * one, else to a PDF file in the current directory named after the job's title.
 */
#ifndef QS_CLI_OUTPUT_TARGET_H
#define QS_CLI_OUTPUT_TARGET_H

#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"

/* The output chosen for one job. */
struct output_choice {
    enum kind_t { PDF_FILE, POSTSCRIPT_FILE, QUEUE } kind; /* what the printer is */
    std::string path;          /* PDF_FILE, POSTSCRIPT_FILE: the file the printer writes; "-" standard output */
    std::string queue;         /* QUEUE: the CUPS queue */
    std::string notice;        /* said on standard error when the choice was automatic; else empty */
};

/* The job's title as the print job makes it: the first name and, when more files
 * follow, "+" and their number. */
std::string job_title_for(const std::vector<std::string> &titles);
/* The name of the PDF written for a job with no output named: the title's part
 * after its last "/", then ".pdf" ("qsheet.pdf" when that part is empty). */
std::string file_name_for_title(const std::string &title);
/* Why no output could be chosen. */
enum class output_refusal {
    none,         /* chosen */
    usage,        /* the request cannot be met as given: PDF to a terminal */
    unavailable,  /* the queue named is not there */
};

/* Chooses the output for request and the job title; returns none, or why not with the
 * reason in *error (nothing has been written then). */
output_refusal choose_output(const cli_request &request, const std::string &title, output_choice *choice,
                             std::string *error);
/* What the user is told when the request asks for copies, two sides or job options
 * (--option) of an output that is not a print queue (a file gets one copy, one-sided,
 * and no queue reads the options); empty when it asks none or the output is a queue. */
std::string queue_only_notice(const cli_request &request, const output_choice &choice);
/* Returns the input among files that is the same file as path, or empty when none is
 * (a file that does not exist yet is none of them). */
std::string input_written_over(const std::string &path, const std::vector<std::string> &files);
/* Makes every Print and Print Setup dialog of the run answer with the choice, the
 * request's page range (All when it names none) and paper, and portrait sheets
 * when request.portrait. The job holds the range to the sheets it really has. */
void answer_print_dialogs(const output_choice &choice, const cli_request &request);
/* Lists the CUPS queues on out, one a line, the default one followed by " (default)";
 * returns the number listed. */
int list_print_queues(std::FILE *out);


#endif
