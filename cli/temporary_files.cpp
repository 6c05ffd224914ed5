/* Unnamed scratch files, freed by the kernel when the run ends. */
#include "cli/temporary_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

const char *scratch_directory()
{
    const char *directory = std::getenv("TMPDIR");
    return directory == nullptr || *directory == '\0' ? "/tmp" : directory;
}

/* A named file unlinked at once, for file systems without unnamed files; -1 with errno set. */
int make_unlinked_file(const char *directory)
{
    std::string name = std::string(directory) + "/qsheet-stdin.XXXXXX";
    // Mode 0600 whatever the umask: the text may be private.
    mode_t old_mask = umask(077);
    int fd = mkstemp(name.data());
    umask(old_mask);
    if (fd < 0)
        return -1;
    unlink(name.c_str());
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

} // namespace

int make_scratch_file(std::string *path, std::string *error)
{
    const char *directory = scratch_directory();
    int fd = open(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // EISDIR and EOPNOTSUPP: a kernel or file system that cannot make unnamed files.
    if (fd < 0 && (errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL))
        fd = make_unlinked_file(directory);
    if (fd < 0) {
        *error = std::string("cannot create a temporary file in ") + directory + ": " + std::strerror(errno);
        return -1;
    }
    *path = "/proc/self/fd/" + std::to_string(fd);
    // The job opens the copy by name, which only a mounted /proc gives to an unnamed file.
    int reopened = open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (reopened < 0) {
        *error = std::string("cannot open the temporary file again through ") + *path + ": " + std::strerror(errno);
        close(fd);
        return -1;
    }
    close(reopened);
    return fd;
}
