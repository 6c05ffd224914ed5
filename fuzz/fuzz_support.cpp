/* Helpers of the fuzz targets: input headers, the working directory, the
 * character model. */
#include "fuzz/fuzz_support.h"

#include "platform/drivers/headless/headless.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

/* Every target runs on the headless driver, installed before libFuzzer starts. */
const bool headless_installed = (headless_install(), true);

} // namespace

// Ends in abort, whose SIGABRT libFuzzer catches to save the input; the flush comes first because
// abort need not write out buffered text.
void fuzz_failed(const char *file, int line, const char *condition, const std::string &what)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n  %s\n", file, line, what.c_str(), condition);
    std::fflush(stderr);
    std::abort();
}

uint8_t take_byte(fuzz_input &input)
{
    // An exhausted input yields zeros instead of failing, so a target can read its whole header
    // from an input of any length.
    if (input.size == 0)
        return 0;
    uint8_t byte = input.data[0];
    input.data++;
    input.size--;
    return byte;
}

short take_short(fuzz_input &input)
{
    // Two statements fix the order of the reads; within one expression the compiler could take
    // either byte first. Bytes 34 12 give 0x1234, and FF FF gives -1.
    unsigned low = take_byte(input);
    unsigned high = take_byte(input);
    return static_cast<short>(static_cast<uint16_t>(low | (high << 8)));
}

std::string take_rest(fuzz_input &input)
{
    // Built from pointer and length, so NUL bytes inside the input are kept.
    std::string rest(reinterpret_cast<const char *>(input.data), input.size);
    input.data += input.size;
    input.size = 0;
    return rest;
}

namespace {

// Stays empty until mkdtemp has succeeded, which keeps remove_directory from deleting anything
// before that.
std::string made_directory;

void remove_directory(void)
{
    // Selects the overload that reports errors without throwing; an exception leaving an exit
    // handler would terminate the process.
    std::error_code ignored;
    if (!made_directory.empty())
        std::filesystem::remove_all(made_directory, ignored);
}

std::string make_directory(void)
{
    struct stat info {};
    std::string base = stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && access("/dev/shm", W_OK) == 0
                           ? "/dev/shm"
                           : "/tmp";
    std::string pattern = base + "/qs-fuzz-XXXXXX";
    // mkdtemp writes the final name over the six X's, so it needs a writable, terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    made_directory = name.data();
    std::atexit(remove_directory);
    // The last argument replaces a value already set, so the run does not use the user's own
    // configuration directory.
    setenv("XDG_CONFIG_HOME", made_directory.c_str(), 1);
    return made_directory;
}

bool is_continuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

} // namespace

const std::string &fuzz_directory(void)
{
    // A static local is initialised once, so later calls return the same directory and the exit
    // handler is registered a single time.
    static const std::string directory = make_directory();
    return directory;
}

void fuzz_write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test makes a failed flush of buffered bytes show in the stream state too.
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
}

std::string fuzz_read_file(const std::string &path, bool &ok)
{
    std::ifstream in(path, std::ios::binary);
    // Set from the opening alone; it tells an empty file ("" with true) from one that cannot be
    // opened ("" with false).
    ok = static_cast<bool>(in);
    if (!ok)
        return "";
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Needs at < end and end no greater than the size of text. The result is 1 to 4, never 0, so a
// caller stepping by it always moves on.
int model_char_length(const std::string &text, size_t at, size_t end)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t need = 1;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;   /* E0 80..9F would be overlong */
        high = lead == 0xED ? 0x9F : 0xBF;  /* ED A0..BF would be a surrogate */
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;   /* F0 80..8F would be overlong */
        high = lead == 0xF4 ? 0x8F : 0xBF;  /* F4 90.. would pass U+10FFFF */
    }
    // Covers ASCII, bytes that cannot lead a sequence (80 to C1, F5 to FF), and a sequence cut off
    // by end: E2 82 with nothing after it counts as two characters of one byte.
    if (need == 1 || at + need > end)
        return 1;
    // Only the second byte has a range that depends on the lead. E2 82 AC passes and gives 3; E0
    // 80 80 fails here and gives 1.
    const unsigned char second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high)
        return 1;
    for (size_t index = 2; index < need; index++)
        if (!is_continuation(static_cast<unsigned char>(text[at + index])))
            return 1;
    return static_cast<int>(need);
}
