/* temporary_files.h: the private files qsheet makes for one run, and their removal.
 *
 * Standard input is copied into a private file so the job can read it twice (once
 * to measure, once to print), and PDF for standard output is written to one before
 * it is copied out. Each such file is made with mkstemp (mode 0600) in $TMPDIR, or
 * /tmp when that is unset, and is removed when the run ends: normally, on any
 * failure, and when a terminating signal (interrupt, hang-up, termination, broken
 * pipe) stops the run.
 */
#ifndef QS_CLI_TEMPORARY_FILES_H
#define QS_CLI_TEMPORARY_FILES_H

#include <string>

/* Makes a new empty private file whose name starts with prefix; returns its open
 * descriptor and its path in *path, or -1 with the reason in *error. The file is
 * removed by remove_temporary_files. */
int make_temporary_file(const char *prefix, std::string *path, std::string *error);
/* Removes every file made by make_temporary_file that still exists; safe to call twice. */
void remove_temporary_files(void);
/* Makes the terminating signals remove the temporary files before the run ends. */
void remove_temporary_files_on_signals(void);

#endif
