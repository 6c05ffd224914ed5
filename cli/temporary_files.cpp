/* Private temporary files, removed at the end of the run or by a terminating signal. */
#include "cli/temporary_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

/* A run makes at most two files (standard input, and PDF for standard output); the
 * paths live in fixed arrays so that a signal handler can remove them without
 * touching the heap. */
constexpr int TEMPORARY_SLOTS = 4;
constexpr int TEMPORARY_PATH_SIZE = 4096;

char temporary_paths[TEMPORARY_SLOTS][TEMPORARY_PATH_SIZE];
volatile sig_atomic_t temporary_count = 0;

const int terminating_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void remove_and_die(int signal_number)
{
    remove_temporary_files();
    // Die of the same signal, so the caller sees how the run ended.
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

} // namespace

int make_temporary_file(const char *prefix, std::string *path, std::string *error)
{
    if (temporary_count >= TEMPORARY_SLOTS) {
        *error = "too many temporary files";
        return -1;
    }
    const char *directory = std::getenv("TMPDIR");
    if (directory == nullptr || *directory == '\0')
        directory = "/tmp";
    std::string name = std::string(directory) + "/" + prefix + ".XXXXXX";
    if (name.size() >= TEMPORARY_PATH_SIZE) {
        *error = "the temporary directory's name is too long";
        return -1;
    }
    char *slot = temporary_paths[temporary_count];
    std::memcpy(slot, name.c_str(), name.size() + 1);
    // Counted before it exists, so that a signal arriving meanwhile removes it too
    // (until then the slot holds only the template, which names no file).
    temporary_count = temporary_count + 1;
    // Mode 0600 whatever the umask: the text may be private.
    mode_t old_mask = umask(077);
    int fd = mkstemp(slot);
    umask(old_mask);
    if (fd < 0) {
        *error = std::string("cannot create a temporary file in ") + directory + ": " + std::strerror(errno);
        slot[0] = '\0';
        return -1;
    }
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    *path = slot;
    return fd;
}

void remove_temporary_files(void)
{
    for (int i = 0; i < temporary_count; i++) {
        if (temporary_paths[i][0] != '\0') {
            unlink(temporary_paths[i]);
            temporary_paths[i][0] = '\0';
        }
    }
}

void remove_temporary_files_on_signals(void)
{
    for (int signal_number : terminating_signals) {
        struct sigaction action {};
        action.sa_handler = remove_and_die;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, &action, nullptr);
    }
}
