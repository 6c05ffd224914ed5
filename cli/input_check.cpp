/* Checking the files of a job before they are read: open, regular, text. */
#include "cli/input_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

/* Control bytes that text uses: tab, line feed, carriage return, form feed,
 * backspace (overstriking in manual pages) and escape (colours in build logs). */
bool is_text_control(unsigned char byte)
{
    return byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f' || byte == '\b' || byte == 0x1B;
}

/* Reads up to count bytes, retrying after interruptions and short reads; returns
 * the bytes read, or -1 with errno set. */
ssize_t read_block(int fd, char *bytes, size_t count)
{
    size_t got = 0;
    while (got < count) {
        ssize_t part = read(fd, bytes + got, count - got);
        if (part < 0 && errno == EINTR)
            continue;
        if (part < 0)
            return -1;
        if (part == 0)
            break;
        got += static_cast<size_t>(part);
    }
    return static_cast<ssize_t>(got);
}

} // namespace

bool looks_binary(const char *bytes, size_t count)
{
    size_t controls = 0;
    for (size_t at = 0; at < count; at++) {
        unsigned char byte = static_cast<unsigned char>(bytes[at]);
        if (byte == 0)
            return true;
        if ((byte < 0x20 || byte == 0x7F) && !is_text_control(byte))
            controls++;
    }
    return controls * 2 > count;
}

std::string why_left_out(const std::string &path, bool print_binary)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        int error = errno;
        close(fd);
        return std::strerror(error);
    }
    if (S_ISDIR(status.st_mode)) {
        close(fd);
        return std::strerror(EISDIR);
    }
    if (!S_ISREG(status.st_mode)) {
        close(fd);
        return "not a regular file";
    }
    char block[INPUT_CHECK_BLOCK];
    ssize_t got = read_block(fd, block, sizeof block);
    int error = errno;
    close(fd);
    if (got < 0)
        return std::strerror(error);
    if (!print_binary && looks_binary(block, static_cast<size_t>(got)))
        return BINARY_REFUSAL;
    return std::string();
}

std::string why_reading_fails(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    char block[65536];
    for (;;) {
        ssize_t got = read_block(fd, block, sizeof block);
        if (got < 0) {
            int error = errno;
            close(fd);
            return std::strerror(error);
        }
        if (got == 0)
            break;
    }
    close(fd);
    return "cannot be read";
}
