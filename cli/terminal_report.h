/* terminal_report.h: what qsheet tells the person at the terminal while it works.
 *
 * The desktop program speaks through message boxes and its title bar; qsheet has
 * neither to show. Each message box becomes one line on standard error after
 * "qsheet: ", and the error boxes of a job are counted so the exit status can tell
 * of them. On a terminal a progress bar on standard error takes the place of the
 * title-bar status texts ("Calculating ...", "Printing ..."): the file being
 * measured or printed, k of n, and the sheets printed so far out of the job's.
 * The program's messages about a file that cannot be opened or read are said
 * once per file, as "FILE: reason".
 */
#ifndef QS_CLI_TERMINAL_REPORT_H
#define QS_CLI_TERMINAL_REPORT_H

#include <string>
#include <vector>

#include "platform/api/win16.h"

/* The state of the reporting, one record for the run. */
struct terminal_report_record {
    bool progress_shown_at_all;  /* standard error is a terminal and -q was not given */
    bool bar_on_screen;          /* a progress line is on the terminal, not yet ended */
    bool counting_errors;        /* error boxes now count towards the exit status */
    int errors;                  /* error boxes counted */
    int file_total;              /* files in the job */
    int measuring_file;          /* 1-based file being measured, 0 before the first */
    int printing_file;           /* 1-based file being printed, 0 before the first */
    int sheets_done;             /* sheets of the job sent to the printer so far */
    int sheet_total;             /* sheets the job prints, 0 until known */
    bool printing;               /* the job is printed after it is measured */
    bool laying_out;             /* every file is measured; the sheets are being counted */
};

extern struct terminal_report_record terminal_report;

/* Sends every message box to standard error and answers it as its default button
 * would be pressed; progress is shown only when show_progress and stderr is a terminal. */
void start_terminal_report(bool show_progress);
/* Starts or stops counting error boxes (exclamation and stop icons) as failures. */
void count_errors(bool on);
/* Prepares the progress bar for a job of file_total files, which is printed after
 * measuring when printing is set (else only measured). */
void begin_job_progress(int file_total, bool printing);
/* Called with each text put into the main window's title bar. */
void title_text_changed(const char *text);
/* Called each time a sheet has gone to the printer; total is the number of sheets
 * the job prints. */
void sheet_went_out(int total);
/* Clears the progress bar from the terminal, if it is there. */
void end_job_progress(void);
/* Tells the report the files of the job: paths as the program opens them, titles as
 * qsheet names them ("Standard input" for the copy of standard input). The
 * program's messages about a file then become one line "TITLE: reason", with the
 * system's reason, whichever part of the job met the failure first. */
void name_job_files(const std::vector<std::string> &paths, const std::vector<std::string> &titles);
/* Writes "qsheet: " and the text as a line on standard error, clearing the bar first. */
void report_line(const char *text);

#endif
