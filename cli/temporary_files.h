/* temporary_files.h: the private scratch files qsheet makes for one run.
 *
 * Standard input is copied into a scratch file so the job can read it twice (once
 * to measure, once to print). Such a file never has a name in any folder: it is
 * made unnamed (O_TMPFILE) in $TMPDIR, or /tmp when that is unset, or, where the
 * file system cannot do that, named and unlinked at once. The kernel frees it when
 * the run ends, however it ends (a signal, SIGKILL, a crash), so nothing is ever
 * left behind. The job opens it again through the run's own descriptor folder.
 */
#ifndef QS_CLI_TEMPORARY_FILES_H
#define QS_CLI_TEMPORARY_FILES_H

#include <string>

/* Makes a new empty scratch file, readable and writable by the user alone, open
 * for reading and writing until the run ends; returns its descriptor and, in
 * *path, a name that opens the same file ("/proc/self/fd/N"), or -1 with the
 * reason in *error. */
int make_scratch_file(std::string *path, std::string *error);

#endif
