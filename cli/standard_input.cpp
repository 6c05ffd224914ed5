/* Copying standard input into a private scratch file that lives as long as the run. */
#include "cli/standard_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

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

bool copy_standard_input(std::string *path, std::string *error)
{
    int fd = make_scratch_file(path, error);
    if (fd < 0)
        return false;
    char block[65536];
    for (;;) {
        ssize_t got = read(STDIN_FILENO, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *error = std::string("cannot read standard input: ") + std::strerror(errno);
            close(fd);
            return false;
        }
        if (got == 0)
            break;
        if (!write_all(fd, block, static_cast<size_t>(got))) {
            *error = std::string("cannot copy standard input to a temporary file: ") + std::strerror(errno);
            close(fd);
            return false;
        }
    }
    // The descriptor stays open: closing it would free the unnamed copy.
    return true;
}
