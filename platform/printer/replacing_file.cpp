/* replacing_file.cpp: output written beside its target and renamed over it when whole,
 * and the files a terminating signal removes. */
#include "platform/printer/replacing_file.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

/* The files a terminating signal removes. The table is fixed, so the handler
 * touches neither the heap nor a lock; an entry is armed only once its path is
 * whole. A process has at most a document and a spool file at a time. */
constexpr int removal_entries = 8;
constexpr int removal_path_size = PATH_MAX;
enum removal_state : int { entry_free, entry_filling, entry_armed };

char removal_paths[removal_entries][removal_path_size];
std::atomic<int> removal_states[removal_entries];

const int terminating_signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int terminating_signal_count = sizeof terminating_signals / sizeof terminating_signals[0];
struct sigaction earlier_actions[terminating_signal_count];

/* Removes the armed files, then lets the signal do what it did before: the handler
 * that was there runs, or the process dies of the signal, as its caller expects. */
void remove_and_pass_on(int signal_number, siginfo_t *info, void *context)
{
    const int saved_errno = errno;
    for (int entry = 0; entry < removal_entries; entry++)
        if (removal_states[entry].load() == entry_armed)
            unlink(removal_paths[entry]);
    for (int index = 0; index < terminating_signal_count; index++) {
        if (terminating_signals[index] != signal_number)
            continue;
        const struct sigaction &earlier = earlier_actions[index];
        if ((earlier.sa_flags & SA_SIGINFO) && earlier.sa_sigaction != nullptr) {
            earlier.sa_sigaction(signal_number, info, context);
        } else if (earlier.sa_handler != SIG_DFL && earlier.sa_handler != SIG_IGN) {
            earlier.sa_handler(signal_number);
        } else {
            signal(signal_number, SIG_DFL);
            raise(signal_number); /* delivered when this handler returns */
        }
    }
    errno = saved_errno;
}

/* Puts the removal in front of whatever each signal does now: checked every time a
 * file is armed, so a handler the program installed since is still called after
 * the removal. A signal the process ignores (a run under nohup) stays ignored. */
void install_handlers()
{
    for (int index = 0; index < terminating_signal_count; index++) {
        struct sigaction current {};
        if (sigaction(terminating_signals[index], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == remove_and_pass_on)
            continue;
        earlier_actions[index] = current;
        struct sigaction action {};
        action.sa_sigaction = remove_and_pass_on;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (int other : terminating_signals)
            sigaddset(&action.sa_mask, other);
        sigaction(terminating_signals[index], &action, nullptr);
    }
}

/* Holds the terminating signals off this thread while a file is made or renamed
 * and its entry changes; one that arrives meanwhile is handled when the scope
 * ends. Another thread may still take a signal then, so an entry is armed before
 * its file exists and dropped only after the rename: a removal at any moment
 * finds the new file, or a name that is no longer anything. */
class signals_held {
public:
    signals_held()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int signal_number : terminating_signals)
            sigaddset(&held, signal_number);
        pthread_sigmask(SIG_BLOCK, &held, &earlier_);
    }
    ~signals_held() { pthread_sigmask(SIG_SETMASK, &earlier_, nullptr); }
    signals_held(const signals_held &) = delete;
    signals_held &operator=(const signals_held &) = delete;

private:
    sigset_t earlier_;
};

std::string folder_of(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string leaf_of(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/* The file a path names once its symbolic links are followed (the link itself is
 * never replaced), made absolute so that a later change of the current directory
 * cannot send the rename or a removal elsewhere. */
std::string followed_absolute(const std::string &path)
{
    std::string followed = path;
    if (followed.empty() || followed[0] != '/') {
        char here[PATH_MAX];
        if (getcwd(here, sizeof here) != nullptr)
            followed = std::string(here) + (here[1] != '\0' ? "/" : "") + followed;
    }
    for (int hops = 0; hops < 40; hops++) {
        struct stat info {};
        if (lstat(followed.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        char link[PATH_MAX];
        ssize_t length = readlink(followed.c_str(), link, sizeof link - 1);
        if (length <= 0)
            break;
        link[length] = '\0';
        followed = link[0] == '/' ? std::string(link) : folder_of(followed) + "/" + link;
    }
    return followed;
}

/* Twelve letters and digits from the kernel's random source: a name no one else
 * picks, and no one can guess to plant something there first. */
std::string random_letters()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[12] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        /* No random source: the clock and the process still make the name unlikely to be taken. */
        unsigned long seed = static_cast<unsigned long>(clock()) ^ (static_cast<unsigned long>(getpid()) << 16) ^
                             static_cast<unsigned long>(time(nullptr));
        for (unsigned char &byte : bytes) {
            seed = seed * 6364136223846793005UL + 1442695040888963407UL;
            byte = static_cast<unsigned char>(seed >> 33);
        }
    }
    std::string text;
    for (unsigned char byte : bytes)
        text += letters[byte % (sizeof letters - 1)];
    return text;
}

/* The permissions a new file gets: the target's own, or what the umask leaves of 0666. */
mode_t permissions_for(bool exists, const struct stat &target)
{
    if (exists)
        return target.st_mode & 07777;
    mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

int removed_on_signal_add(const char *path)
{
    install_handlers();
    size_t length = std::strlen(path);
    if (length >= removal_path_size)
        return -1;
    for (int entry = 0; entry < removal_entries; entry++) {
        int expected = entry_free;
        if (!removal_states[entry].compare_exchange_strong(expected, entry_filling))
            continue;
        std::memcpy(removal_paths[entry], path, length + 1);
        removal_states[entry].store(entry_armed);
        return entry;
    }
    return -1;
}

void removed_on_signal_drop(int entry)
{
    if (entry >= 0 && entry < removal_entries)
        removal_states[entry].store(entry_free);
}

bool replacing_file_open(const std::string &path, replacing_file *file)
{
    *file = replacing_file{};
    file->target = followed_absolute(path);
    struct stat info {};
    bool exists = stat(file->target.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        /* A device or a FIFO has nothing to lose and cannot be renamed over. */
        file->fd = open(file->target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        return file->fd >= 0;
    }
    /* Writing in place would have been refused, so the new file must not get round
     * it: a file the user write-protected stays as it is. */
    if (exists && access(file->target.c_str(), W_OK) != 0)
        return false;
    std::string leaf = leaf_of(file->target);
    /* The new file is hidden; a name near the system's limit gives a short one instead. */
    std::string stem = folder_of(file->target) + "/." + (leaf.size() > 200 ? std::string("quiltsheet") : leaf) + "-";
    mode_t permissions = permissions_for(exists, info);
    signals_held held;
    for (int attempt = 0; attempt < 100; attempt++) {
        std::string name = stem + random_letters();
        /* Armed before the file exists, so that a signal taken by another thread
         * (which holding signals here cannot stop) finds it at any moment. */
        int removal = removed_on_signal_add(name.c_str());
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            file->fd = fd;
            file->removal = removal;
            file->temporary = name;
            fchmod(fd, permissions);
            return true;
        }
        int error = errno;
        removed_on_signal_drop(removal);
        if (error != EEXIST) {
            errno = error;
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

int replacing_file_commit(replacing_file *file)
{
    if (file->fd < 0)
        return EBADF;
    if (file->temporary.empty()) {
        int closed = close(file->fd);
        file->fd = -1;
        return closed == 0 || errno == EINTR ? 0 : errno;
    }
    if (fsync(file->fd) != 0) {
        int error = errno;
        replacing_file_abandon(file);
        return error;
    }
    /* The descriptor is released even when close reports an error (a file system
     * that writes back only then); the file is then not trusted. */
    int closed = close(file->fd);
    file->fd = -1;
    if (closed != 0 && errno != EINTR) {
        int error = errno;
        replacing_file_abandon(file);
        return error;
    }
    {
        signals_held held;
        if (rename(file->temporary.c_str(), file->target.c_str()) != 0) {
            int error = errno;
            replacing_file_abandon(file);
            return error;
        }
        removed_on_signal_drop(file->removal);
        file->removal = -1;
        file->temporary.clear();
    }
    /* Best effort: makes the new name itself durable. */
    int folder = open(folder_of(file->target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return 0;
}

void replacing_file_abandon(replacing_file *file)
{
    if (file->fd >= 0)
        close(file->fd);
    file->fd = -1;
    if (!file->temporary.empty()) {
        signals_held held;
        unlink(file->temporary.c_str());
        removed_on_signal_drop(file->removal);
        file->removal = -1;
        file->temporary.clear();
    }
}
