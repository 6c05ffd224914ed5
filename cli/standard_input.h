/* standard_input.h: standard input as a file of the job.
 *
 * A job reads each of its files twice, once to measure it and once to print it,
 * so standard input is first copied whole into a private scratch file without a
 * name in any folder, which then stands in the file list where "-" was given. Its
 * title in the job (the document name, captions and messages) is "Standard input".
 */
#ifndef QS_CLI_STANDARD_INPUT_H
#define QS_CLI_STANDARD_INPUT_H

#include <string>

#define STANDARD_INPUT_TITLE "Standard input"

/* Copies all of standard input into a new private scratch file; returns true with a
 * path that opens it in *path, or false with the reason in *error (the partial copy
 * is freed at once). */
bool copy_standard_input(std::string *path, std::string *error);

#endif
