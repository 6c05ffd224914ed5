/* estimate_report.h: the totals of a job, measured but not printed (--estimate).
 *
 * The files of file_list are measured exactly as a print job measures them, and
 * the figures the Confirm print settings dialog shows are written out in its words,
 * with the virtual and physical pages also to two decimals as the Advanced print
 * settings dialog shows them.
 */
#ifndef QS_CLI_ESTIMATE_REPORT_H
#define QS_CLI_ESTIMATE_REPORT_H

#include <cstdio>

#include "platform/api/win16.h"

/* Measures every file of file_list (messages in boxes owned by window) and writes
 * the totals to out, one per line:
 *   N files selected / N total lines / Longest line: N characters /
 *   Virtual pages: N (N.NN) / Physical pages: N (N.NN)
 * then resets the job totals as a finished job does. */
void report_estimate(HWND window, std::FILE *out);

#endif
