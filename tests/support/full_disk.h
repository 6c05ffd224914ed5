/* full_disk.h: a small, full file system for tests of writing on a full disk.
 *
 * A tmpfs of a few pages is mounted over a directory and filled until the
 * system says no space (or no inode) is left. Mounting needs privileges; when
 * it cannot be had the scope says why, and the test skips with that reason.
 */
#ifndef QS_TESTS_SUPPORT_FULL_DISK_H
#define QS_TESTS_SUPPORT_FULL_DISK_H

#include <string>

/* What the full file system has run out of. */
enum class full_of { space, inodes };

class full_disk_scope {
public:
    /* Mounts a small tmpfs of size bytes and inodes files over directory (which
     * must exist); what was in the directory is hidden until the scope ends, files
     * put() in it afterwards live on the small file system. */
    explicit full_disk_scope(const std::string &directory, long size = 256 * 1024, int inodes = 32);
    ~full_disk_scope();
    full_disk_scope(const full_disk_scope &) = delete;
    full_disk_scope &operator=(const full_disk_scope &) = delete;

    /* Empty when mounted; else why the file system could not be had. */
    const std::string &unavailable() const { return why_; }
    /* Writes a file on the small file system before it is filled; false when it cannot. */
    bool put(const std::string &name, const std::string &content);
    /* Fills the file system until writing (space) or creating (inodes) fails; false when it never does. */
    bool fill(full_of what);
    /* Fills the file system with data ("filler") until only about free bytes are
     * left (whole pages of the file system); false when it cannot. */
    bool fill_leaving(long free);

private:
    std::string directory_;
    std::string why_;
    bool mounted_ = false;
};

#endif
