/* kernel_files.cpp: the KERNEL file calls on plain Linux files.
 *
 * A handle is the file descriptor, but only descriptors opened through these
 * calls are handles: closing, reading or writing anything else fails instead
 * of touching a descriptor that belongs to someone else (standard input, a
 * toolkit's socket). Only regular files are opened, so a FIFO or a device
 * named by the user can never hang or harm the program. Reads are served from
 * a read-ahead kept with the handle; a write first gives the descriptor back
 * what was read ahead, so reads and writes on one handle meet where they would
 * without it. Writes are never held back: a failing one fails at once.
 */
#include "platform/api/win16.h"
#include "platform/kernel/kernel_testing.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unordered_map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/* Bytes read ahead from the descriptor of a handle: a file is read in large
 * pieces and handed out in the small ones the program asks for, which saves a
 * system call (and the page cache's look-up) per small read. */
constexpr size_t read_ahead_size = 64 * 1024;

/* What a KERNEL file handle holds beside its descriptor. */
struct handle_record {
    std::unique_ptr<char[]> ahead; /* bytes read from the descriptor and not yet handed out (read_ahead_size
                                      of room, made on the first small read); null before */
    size_t next = 0;               /* offset in ahead of the next byte to hand out */
    size_t end = 0;                /* offset in ahead past the last byte read; next == end: nothing is held */
};

/* The open KERNEL file handles by descriptor. */
std::unordered_map<int, handle_record> &open_handles()
{
    static std::unordered_map<int, handle_record> handles;
    return handles;
}

/* The record of an open handle; null for anything else. */
handle_record *handle_of(HFILE file)
{
    if (file < 0)
        return nullptr;
    auto found = open_handles().find(file);
    return found == open_handles().end() ? nullptr : &found->second;
}

/* Reads up to count bytes from the descriptor into into, retrying when a signal
 * interrupts; returns the bytes read (0 at the end of the file) or -1 with errno set. */
ssize_t read_descriptor(int fd, char *into, size_t count)
{
    for (;;) {
        const ssize_t got = read(fd, into, count > (1u << 30) ? (1u << 30) : count);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

/* Gives the descriptor back the bytes read ahead and not handed out, so that
 * its offset is where the program's reading has got to; returns false when the
 * descriptor cannot seek (they are then dropped all the same). */
bool return_read_ahead(int fd, handle_record &handle)
{
    const size_t held = handle.end - handle.next;
    handle.next = handle.end = 0;
    return held == 0 || lseek(fd, -static_cast<off_t>(held), SEEK_CUR) >= 0;
}

int access_flags(int access)
{
    switch (access & 0x3) {
    case OF_WRITE:
        return O_WRONLY;
    case OF_READWRITE:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

/* Opening with O_NONBLOCK keeps a FIFO without a writer from blocking the open;
 * the descriptor is refused unless it is a regular file, and then made blocking
 * again for plain reads and writes. Returns the descriptor or -1 with errno set. */
int open_regular(const char *path, int flags, mode_t mode)
{
    const int fd = open(path, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = error;
        return -1;
    }
    const int status = fcntl(fd, F_GETFL);
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

HFILE register_handle(int fd)
{
    if (fd < 0)
        return HFILE_ERROR;
    open_handles()[fd] = handle_record{};
    return fd;
}

void fill_result(OFSTRUCT *result, LPCSTR path, int error)
{
    if (result == nullptr)
        return;
    std::memset(result, 0, sizeof *result);
    /* The record outgrew the byte that gives its size when the path grew to 260. */
    result->cBytes = static_cast<BYTE>(sizeof *result > 255 ? 255 : sizeof *result);
    result->fFixedDisk = 1;
    result->nErrCode = static_cast<WORD>(error);
    std::string full = path ? path : "";
    if (!full.empty() && full[0] != '/') {
        char directory[PATH_MAX];
        if (getcwd(directory, sizeof directory) != nullptr)
            full = std::string(directory) + (directory[1] != '\0' ? "/" : "") + full;
    }
    lstrcpyn(result->szPathName, full.c_str(), static_cast<int>(sizeof result->szPathName));
}

} // namespace

HFILE _lopen(LPCSTR path, int access)
{
    if (path == nullptr || *path == '\0')
        return HFILE_ERROR;
    return register_handle(open_regular(path, access_flags(access), 0));
}

HFILE _lcreat(LPCSTR path, int attribute)
{
    if (path == nullptr || *path == '\0')
        return HFILE_ERROR;
    /* Attribute 1 is Windows' read-only file: it is still written through this handle. */
    const mode_t mode = (attribute & 1) ? 0444 : 0666;
    /* O_NOFOLLOW: a symbolic link planted at the name must never redirect the
     * write. The file is emptied only once it is known to be a regular file. */
    const int fd = open_regular(path, O_WRONLY | O_CREAT | O_NOFOLLOW, mode);
    if (fd < 0)
        return HFILE_ERROR;
    if (ftruncate(fd, 0) != 0) {
        close(fd);
        return HFILE_ERROR;
    }
    return register_handle(fd);
}

UINT _lread(HFILE file, LPVOID buffer, UINT count)
{
    handle_record *handle = handle_of(file);
    if (handle == nullptr || (buffer == nullptr && count > 0))
        return static_cast<UINT>(HFILE_ERROR);
    /* Like Windows, a read returns fewer bytes than asked only at the end of the
     * file; a failure after some bytes returns those. */
    char *into = static_cast<char *>(buffer);
    UINT done = 0;
    while (done < count) {
        if (handle->next < handle->end) {
            const size_t taken = std::min<size_t>(count - done, handle->end - handle->next);
            std::memcpy(into + done, handle->ahead.get() + handle->next, taken);
            handle->next += taken;
            done += static_cast<UINT>(taken);
            continue;
        }
        /* A read as large as the read-ahead gains nothing from it. */
        const size_t wanted = count - done;
        if (wanted >= read_ahead_size) {
            const ssize_t got = read_descriptor(file, into + done, wanted);
            if (got < 0)
                return done > 0 ? done : static_cast<UINT>(HFILE_ERROR);
            if (got == 0)
                break;
            done += static_cast<UINT>(got);
            continue;
        }
        if (!handle->ahead)
            handle->ahead = std::make_unique<char[]>(read_ahead_size);
        const ssize_t got = read_descriptor(file, handle->ahead.get(), read_ahead_size);
        if (got < 0)
            return done > 0 ? done : static_cast<UINT>(HFILE_ERROR);
        if (got == 0)
            break;
        handle->next = 0;
        handle->end = static_cast<size_t>(got);
    }
    return done;
}

UINT _lwrite(HFILE file, const void *buffer, UINT count)
{
    handle_record *handle = handle_of(file);
    if (handle == nullptr || (buffer == nullptr && count > 0))
        return static_cast<UINT>(HFILE_ERROR);
    /* Bytes written after bytes read go where the reading got to, not past what was read ahead. */
    if (!return_read_ahead(file, *handle))
        return static_cast<UINT>(HFILE_ERROR);
    const char *from = static_cast<const char *>(buffer);
    UINT done = 0;
    while (done < count) {
        const size_t chunk = count - done > (1u << 30) ? (1u << 30) : count - done;
        const ssize_t put = write(file, from + done, chunk);
        if (put < 0 && errno == EINTR)
            continue;
        /* A short write that cannot go on (a full disk) is a failure, never a smaller count. */
        if (put <= 0)
            return static_cast<UINT>(HFILE_ERROR);
        done += static_cast<UINT>(put);
    }
    return done;
}

HFILE _lclose(HFILE file)
{
    if (handle_of(file) == nullptr)
        return HFILE_ERROR;
    open_handles().erase(file);
    /* The descriptor is released even when close reports an error (Linux frees
     * it anyway); retrying could close a descriptor opened meanwhile. */
    return close(file) == 0 || errno == EINTR ? 0 : HFILE_ERROR;
}

HFILE OpenFile(LPCSTR path, OFSTRUCT *result, UINT style)
{
    if (path == nullptr || *path == '\0') {
        fill_result(result, path, ENOENT);
        return HFILE_ERROR;
    }
    if (style & OF_DELETE) {
        /* unlink refuses directories, so only a file (or a link itself) goes. */
        const bool deleted = unlink(path) == 0;
        fill_result(result, path, deleted ? 0 : errno);
        return deleted ? 1 : HFILE_ERROR;
    }
    const int fd = open_regular(path, access_flags(static_cast<int>(style)), 0);
    const int error = fd < 0 ? errno : 0;
    fill_result(result, path, error);
    if (fd < 0)
        return HFILE_ERROR;
    if (style & OF_EXIST) {
        /* Windows opens and closes the file to test it; the result only says yes. */
        close(fd);
        return 1;
    }
    return register_handle(fd);
}

HFILE kernel_testing_adopt_descriptor(int descriptor) { return register_handle(descriptor); }

HFILE create_new_file(LPCSTR path, OFSTRUCT *result)
{
    if (path == nullptr || *path == '\0') {
        fill_result(result, path, ENOENT);
        return HFILE_ERROR;
    }
    /* O_EXCL refuses a name that anything has, a link (even one to nothing), a
     * directory or a FIFO alike, without opening it; a hard link to someone's
     * file is never written into. */
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    const int error = fd < 0 ? errno : 0;
    fill_result(result, path, error == EEXIST ? ERROR_FILE_EXISTS : error);
    return register_handle(fd);
}

HFILE create_unique_file(LPCSTR beside, LPSTR name, UINT size)
{
    if (name != nullptr && size > 0)
        name[0] = '\0';
    if (beside == nullptr || *beside == '\0' || name == nullptr)
        return HFILE_ERROR;
    std::string pattern = std::string(beside) + ".XXXXXX";
    if (pattern.size() + 1 > size)
        return HFILE_ERROR;
    /* mkostemp makes the file with O_EXCL and mode 0600: no other writer can have it. */
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return HFILE_ERROR;
    lstrcpyn(name, pattern.c_str(), static_cast<int>(size));
    return register_handle(fd);
}
