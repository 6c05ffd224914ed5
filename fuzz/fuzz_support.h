/* fuzz_support.h: what the fuzz targets share.
 *
 * Each target runs the program's own procedures on bytes libFuzzer makes up and
 * checks what must hold afterwards; a broken invariant aborts with a line saying
 * which, so libFuzzer keeps the input as a finding. The models here are written
 * independently of the code under test (a second implementation of the same
 * rule), so a fault in the shared helpers of the platform shows as a disagreement.
 */
#ifndef QS_FUZZ_FUZZ_SUPPORT_H
#define QS_FUZZ_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>

/* Aborts with what broke when condition is false. */
#define FUZZ_CHECK(condition, what) \
    do { \
        if (!(condition)) \
            fuzz_failed(__FILE__, __LINE__, #condition, what); \
    } while (0)

/* Prints the broken invariant and aborts (libFuzzer records the input). */
[[noreturn]] void fuzz_failed(const char *file, int line, const char *condition, const std::string &what);

/* Bytes of the input taken from the front, as a fuzz target's header. */
struct fuzz_input {
    const uint8_t *data;  /* the bytes not yet taken */
    size_t size;          /* how many are left */
};

/* Takes one byte (0 when none is left). */
uint8_t take_byte(fuzz_input &input);
/* Takes a 16-bit value, low byte first (missing bytes count as 0). */
short take_short(fuzz_input &input);
/* Takes everything that is left. */
std::string take_rest(fuzz_input &input);

/* A private working directory for the whole run (on /dev/shm when there is one),
 * made on first use and removed at exit; XDG_CONFIG_HOME points into it. */
const std::string &fuzz_directory(void);
/* Writes bytes to path, replacing it; aborts when it cannot. */
void fuzz_write_file(const std::string &path, const std::string &bytes);
/* The whole content of path, or "" with ok false when it cannot be read. */
std::string fuzz_read_file(const std::string &path, bool &ok);

/* The model of the characters of text: the length in bytes of the character at
 * text[at], given that the text ends at end: a valid UTF-8 sequence (shortest
 * form, no surrogate, at most U+10FFFF) is one character, any other byte one. */
int model_char_length(const std::string &text, size_t at, size_t end);

#endif
