/* child_process.h: starting a built program in a child process for a test.
 *
 * The child gets the arguments, the environment additions and the current
 * directory a test gives, standard input and output on /dev/null and standard
 * error in a file, and may adjust itself (limits, ignored signals) just before
 * the program replaces it.
 */
#ifndef QS_TESTS_SUPPORT_CHILD_PROCESS_H
#define QS_TESTS_SUPPORT_CHILD_PROCESS_H

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

/* How the child is started. */
struct child_setup {
    std::string program;                        /* the executable's path */
    std::vector<std::string> args;              /* after the program's name */
    std::map<std::string, std::string> env;     /* set in the child on top of the test's own */
    std::string directory;                      /* the child's current directory */
    std::string stderr_path;                    /* where its standard error goes (created or emptied) */
    std::function<void()> before_exec;          /* run in the child last; may be empty */
};

/* Starts the child; returns its process id (exit status 126: no such directory,
 * 127: the program could not be run), or -1 when no process could be made. */
pid_t start_child(const child_setup &setup);
/* The exit status a shell would show for a waitpid status: the code, or 128 + the signal. */
int exit_status_of(int wait_status);

#endif
