/* job_run.h: one job of qsheet, from its files to its exit status.
 *
 * The files go into the program's file list in the order given, standard input
 * copied first into a private scratch file; then the job is either measured only
 * (--estimate) or printed by the program's print job with the Print dialog
 * answered from the command line.
 */
#ifndef QS_CLI_JOB_RUN_H
#define QS_CLI_JOB_RUN_H

#include "cli/command_line.h"
#include "platform/api/win16.h"

/* Runs the job the request asks for, its messages owned by window; returns the exit
 * status: 0 every file printed (or measured), 1 a file could not be read, the output
 * could not be written or the job was refused, 2 a usage error found before anything
 * was read. */
int run_job(const cli_request &request, HWND window);

#endif
