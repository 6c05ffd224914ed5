/* usage_text.h: the texts of --help and --version.
 *
 * The help text is the whole reference of the command line: every option, where
 * the job goes, how the preferences file is used and what the exit status means.
 * The manual page qsheet.1 says the same at more length.
 */
#ifndef QS_CLI_USAGE_TEXT_H
#define QS_CLI_USAGE_TEXT_H

/* The text --help prints on standard output. */
extern const char usage_text[];
/* The text --version prints on standard output. */
extern const char version_text[];

#endif
