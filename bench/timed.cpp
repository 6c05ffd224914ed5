/* timed: runs a command and appends its wall, user and system times to a file, in
 * seconds to the tenth of a millisecond, so that jobs of a tenth of a second are
 * told apart (GNU time gives hundredths).
 *   timed OUTPUT COMMAND [ARGUMENT...]
 * The command's own standard output and error pass through. Exits with the
 * command's status, or 127 when it cannot be run. Not part of the tests. */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

static double seconds_of(const struct timeval &time) { return time.tv_sec + time.tv_usec / 1e6; }

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: timed OUTPUT COMMAND [ARGUMENT...]\n");
        return 2;
    }
    struct timespec start {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t child = fork();
    if (child < 0) {
        std::perror("timed: fork");
        return 127;
    }
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::fprintf(stderr, "timed: cannot run %s: %s\n", argv[2], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("timed: wait4");
            return 127;
        }
    }
    struct timespec end {};
    clock_gettime(CLOCK_MONOTONIC, &end);
    double wall = static_cast<double>(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    std::FILE *output = std::fopen(argv[1], "a");
    if (output == nullptr) {
        std::fprintf(stderr, "timed: cannot write %s: %s\n", argv[1], std::strerror(errno));
        return 127;
    }
    std::fprintf(output, "%.4f %.4f %.4f\n", wall, seconds_of(usage.ru_utime), seconds_of(usage.ru_stime));
    std::fclose(output);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
