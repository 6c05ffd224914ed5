/* standard_input.h: standard input as a file of the job.
 *
 * A job reads each of its files twice, once to measure it and once to print it,
 * so standard input is first copied whole into a private scratch file without a
 * name in any folder, which then stands in the file list where "-" was given. Its first block is tested as
 * it arrives, as every file's is: input that is not text stops the copying at
 * once. Its title in the job (the document name, captions, messages and the
 * progress bar) is "Standard input".
 */
#ifndef QS_CLI_STANDARD_INPUT_H
#define QS_CLI_STANDARD_INPUT_H

#include <string>

#define STANDARD_INPUT_TITLE "Standard input"

/* How the copying ended. */
enum class standard_input_copy {
    copied,   /* all of it is in the file */
    failed,   /* reading or writing failed */
    binary,   /* its first block is not text and print_binary was not given */
};

/* Copies all of standard input into a new private scratch file, stopping after the
 * first block when that is not text unless print_binary; returns copied with a
 * path that opens the copy in *path, else the outcome with the system's reason in
 * *error (the partial copy is freed at once). */
standard_input_copy copy_standard_input(bool print_binary, std::string *path, std::string *error);

#endif
