/* Starting a built program in a child process. */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

// Forks a process and, in the child, applies the setup in a fixed order that ends in execv; the
// parent gets only the process id and does its own waiting, then can hand the waitpid status to
// exit_status_of.
pid_t start_child(const child_setup &setup)
{
    pid_t child = fork();
    if (child != 0)
        return child;
    for (const auto &[name, value] : setup.env)
        setenv(name.c_str(), value.c_str(), 1);
    if (chdir(setup.directory.c_str()) != 0)
        _exit(126);
    int null_fd = open("/dev/null", O_RDWR);
    // Opened after chdir, so a relative path starts from the child's directory.
    int err = open(setup.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(err, 2);
    if (setup.before_exec)
        setup.before_exec();
    std::string program = setup.program;
    std::vector<std::string> copies = setup.args;
    std::vector<char *> argv{program.data()};
    for (std::string &arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

int exit_status_of(int wait_status)
{
    // A child killed by signal 9 gives 137.
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}
