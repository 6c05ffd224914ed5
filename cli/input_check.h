/* input_check.h: whether each file of a job can and should be printed.
 *
 * Before a job reads its files, qsheet opens each one, makes sure it is a regular
 * file and reads its first block: a block holding a NUL byte, or mostly control
 * bytes, is not text, and the file is left out of the job unless --print-binary
 * was given. Each file left out is named once, with the system's reason, and the
 * other files still print. Standard input is tested the same way as it is copied.
 */
#ifndef QS_CLI_INPUT_CHECK_H
#define QS_CLI_INPUT_CHECK_H

#include <cstddef>
#include <string>

#define INPUT_CHECK_BLOCK 2048  /* bytes of the first block looked at, as the job reads them */
#define BINARY_REFUSAL "binary file, not printed (--print-binary prints it)"

/* Returns true when the bytes do not look like text: a NUL among them, or more
 * than half of them control bytes other than tab, line feed, carriage return,
 * form feed, backspace and escape. An empty block is text. */
bool looks_binary(const char *bytes, size_t count);
/* Returns why the named file is left out of the job (the system's words, "not a
 * regular file", or the binary refusal unless print_binary), or empty when it prints. */
std::string why_left_out(const std::string &path, bool print_binary);
/* Returns the system's reason a file that was opened cannot be read through (it is
 * read until the failure), or "cannot be read" when reading it now succeeds. */
std::string why_reading_fails(const std::string &path);

#endif
