/* Copying standard input into a private scratch file that lives as long as the run. */
#include "cli/standard_input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/input_check.h"
#include "cli/temporary_files.h"

namespace {

/* Writes all of count bytes, retrying after interruptions; returns false on failure. */
bool write_all(int fd, const char *bytes, size_t count)
{
    while (count > 0) {
        ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

standard_input_copy copy_standard_input(bool print_binary, std::string *path, std::string *error)
{
    int fd = make_scratch_file(path, error);
    if (fd < 0)
        return standard_input_copy::failed;
    char block[65536];
    // The first block as it arrives, until it is whole or the input ends.
    char head[INPUT_CHECK_BLOCK];
    size_t head_length = 0;
    bool head_checked = print_binary;
    for (;;) {
        ssize_t got = read(STDIN_FILENO, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = std::strerror(errno);
            close(fd);
            return standard_input_copy::failed;
        }
        if (!head_checked) {
            size_t taken = std::min(sizeof head - head_length, static_cast<size_t>(got));
            std::memcpy(head + head_length, block, taken);
            head_length += taken;
            if (head_length == sizeof head || got == 0) {
                head_checked = true;
                if (looks_binary(head, head_length)) {
                    close(fd);
                    return standard_input_copy::binary;
                }
            }
        }
        if (got == 0)
            break;
        if (!write_all(fd, block, static_cast<size_t>(got))) {
            *error = std::string("cannot copy it to a temporary file: ") + std::strerror(errno);
            close(fd);
            return standard_input_copy::failed;
        }
    }
    // The descriptor stays open: closing it would free the unnamed copy.
    return standard_input_copy::copied;
}
