/* replacing_file.h: an output file that replaces what was there whole or not at all.
 *
 * A document is written to a new file of a unique name in its target's folder and
 * takes the target's name in one step (rename) only once it is complete and on
 * the disk, so the target is at every moment either what was there before or the
 * whole new document. A failure, or a terminating signal (interrupt, hang-up,
 * termination) at any moment, removes the new file and leaves the target as it
 * was. The removal on signals also serves the platform's other files that must
 * not outlive the process, such as a queue's spool file.
 */
#ifndef QS_PLATFORM_REPLACING_FILE_H
#define QS_PLATFORM_REPLACING_FILE_H

#include <string>

/* One output file being written. */
struct replacing_file {
    std::string target;     /* the file replaced when the document is complete: the name given, links followed */
    std::string temporary;  /* the new file while it is written; empty when writing in place or when done */
    int fd = -1;            /* the descriptor written to, -1 when closed */
    int removal = -1;       /* the new file's entry among the files removed on signals, -1 when none */
};

/* Opens the output for path. A regular file or nothing at path (after links) gets
 * a new file beside it; anything else that can be written (a device, a FIFO) is
 * written in place, as before. A file that exists and that the user may not write
 * is refused (EACCES, EROFS), as opening it for writing would be. Returns true with
 * *file filled, or false with errno set and nothing left behind. */
bool replacing_file_open(const std::string &path, replacing_file *file);
/* Flushes the new file to the disk and renames it over the target, which keeps its
 * permissions; returns 0, or the errno of the failing step with the new file
 * removed and the target untouched. */
int replacing_file_commit(replacing_file *file);
/* Closes the output and removes the new file; the target stays as it was. Does
 * nothing for an output that is already closed. */
void replacing_file_abandon(replacing_file *file);

/* Makes a terminating signal remove path (a file the caller has just made) before
 * it does what it did when the file was armed: the handler then in place runs, or
 * the process dies of the signal; a signal the process ignores stays ignored.
 * Returns the entry to pass to removed_on_signal_drop, or -1 when the table of
 * such files is full. */
int removed_on_signal_add(const char *path);
/* Forgets an entry of removed_on_signal_add (-1 is ignored); the file itself stays. */
void removed_on_signal_drop(int entry);

#endif
