/* A small tmpfs mounted for a test and filled to the brim. */
#include "tests/support/full_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

// Mounts a tmpfs with a byte limit and an inode limit over a directory, then uses up one of them
// so that a test's own writes meet ENOSPC. The constructor leaves either mounted_ set or a reason
// in why_, and filling and unmounting both go by mounted_. Files a test needs must be put before
// the fill, which takes the room they would use.
full_disk_scope::full_disk_scope(const std::string &directory, long size, int inodes) : directory_(directory)
{
    /* By default 64 pages of data and 32 inodes: a few files fit, then nothing does. */
    std::string settings = "size=" + std::to_string(size) + ",nr_inodes=" + std::to_string(inodes) + ",mode=0700";
    if (mount("tmpfs", directory.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, settings.c_str()) != 0) {
        why_ = std::string("cannot mount a small tmpfs to fill (") + std::strerror(errno) +
               "): needs root and permission to mount";
        return;
    }
    mounted_ = true;
}

full_disk_scope::~full_disk_scope()
{
    // Detaching works even while a file on the mount is still open.
    if (mounted_)
        umount2(directory_.c_str(), MNT_DETACH);
}

bool full_disk_scope::put(const std::string &name, const std::string &content)
{
    std::ofstream out(directory_ + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes the buffer, so a full disk shows in the state tested next.
    out.close();
    return static_cast<bool>(out);
}

bool full_disk_scope::fill(full_of what)
{
    if (!mounted_)
        return false;
    if (what == full_of::inodes) {
        for (int index = 0; index < 1000; index++) {
            std::string path = directory_ + "/inode" + std::to_string(index);
            // O_EXCL makes each pass take a new inode; a leftover name fails with EEXIST, hence
            // false.
            int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0)
                return errno == ENOSPC;
            close(fd);
        }
        return false;
    }
    int fd = open((directory_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    char block[4096];
    std::memset(block, 'f', sizeof block);
    for (;;) {
        ssize_t put = write(fd, block, sizeof block);
        if (put < 0) {
            // Read before close, which may change errno.
            bool full = errno == ENOSPC;
            close(fd);
            return full;
        }
        if (put < static_cast<ssize_t>(sizeof block)) {
            /* A short write: the next one says why. */
            continue;
        }
    }
}

bool full_disk_scope::fill_leaving(long free)
{
    if (!fill(full_of::space))
        return false;
    /* tmpfs gives back the pages a shorter file no longer needs. */
    std::string filler = directory_ + "/filler";
    struct stat info {};
    if (stat(filler.c_str(), &info) != 0)
        return false;
    long page = 4096;
    // Rounds free up to whole pages: 5000 becomes 8192, so a 262144-byte filler shrinks to 253952.
    long keep = info.st_size - (free + page - 1) / page * page;
    return truncate(filler.c_str(), keep < 0 ? 0 : keep) == 0;
}
