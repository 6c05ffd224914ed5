/* rename_file: the one file call the program needs that KERNEL never had.
 * The program saves its preferences to a new file and renames it over the old
 * one, so a full disk or a failed write never costs the saved options. */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/api/win16.h"

namespace {

/* The data must be on the disk before the rename makes them the only copy.
 * Only a regular file qualifies: this call renames files, not directories. */
bool flush_to_disk(const char *path)
{
    int fd;
    do
        fd = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    struct stat info;
    bool flushed = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && fsync(fd) == 0;
    close(fd);
    return flushed;
}

/* Best effort: makes the new directory entry itself durable. */
void flush_directory_of(const char *path)
{
    std::string directory(path);
    size_t slash = directory.find_last_of('/');
    directory = slash == std::string::npos ? "." : slash == 0 ? "/" : directory.substr(0, slash);
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

}  // namespace

BOOL rename_file(LPCSTR from, LPCSTR to)
{
    if (from == nullptr || to == nullptr || *from == '\0' || *to == '\0')
        return FALSE;
    if (!flush_to_disk(from))
        return FALSE;
    if (rename(from, to) != 0)
        return FALSE;
    flush_directory_of(to);
    return TRUE;
}
