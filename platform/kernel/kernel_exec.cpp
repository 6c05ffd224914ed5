/* kernel_exec.cpp: WinExec, starting the programs the program asks for.
 *
 * No shell ever sees the command. The two programs the program knows by their
 * Windows names are mapped to the desktop's: "winfile" opens the current
 * directory in the file manager, "notepad NAME" opens NAME (one argument, whatever
 * it holds) in the desktop's text editor (text_editor.h). Any other command is
 * split at blanks into its argument list. The program is started detached (a double fork: no zombie is left), and
 * a failed exec is reported back through a close-on-exec pipe.
 */
#include "platform/api/win16.h"
#include "platform/kernel/kernel_testing.h"
#include "platform/kernel/text_editor.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#if __has_include(<linux/close_range.h>)
#include <linux/close_range.h>
#endif

namespace {

const UINT started = 33;
const UINT not_started = 2;

bool starts_with_folded(const char *text, const char *prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix) {
        const char a = (*text >= 'A' && *text <= 'Z') ? static_cast<char>(*text - 'A' + 'a') : *text;
        if (a != *prefix)
            return false;
    }
    return true;
}

/* NAME made safe for xdg-open: an absolute path, so that a name starting with "-"
 * is never read as an option nor one holding "scheme:" as an address. */
std::string as_file_argument(const std::string &name)
{
    if (name[0] == '/')
        return name;
    char directory[PATH_MAX];
    if (getcwd(directory, sizeof directory) == nullptr)
        return "./" + name;
    const std::string base = directory;
    return base + (base == "/" ? "" : "/") + name;
}

std::vector<std::string> split_at_blanks(const char *command)
{
    std::vector<std::string> words;
    std::string word;
    for (const char *at = command;; ++at) {
        if (*at == ' ' || *at == '\t' || *at == '\0') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
            if (*at == '\0')
                return words;
        } else {
            word += *at;
        }
    }
}

/* The argument list a command starts; empty when it names nothing to start. */
std::vector<std::string> command_arguments(const char *command)
{
    if (lstrcmpi(command, "winfile") == 0)
        return {"xdg-open", "."};
    if (starts_with_folded(command, "notepad ")) {
        const std::string name = command + std::strlen("notepad ");
        if (name.empty())
            return {};
        return text_editor_arguments(as_file_argument(name));
    }
    return split_at_blanks(command);
}

/* Runs in the detached grandchild, between fork and exec: only calls that are
 * safe there. Reports errno through the pipe when the exec fails. */
[[noreturn]] void exec_detached(const char *file, char *const argv[], int report, int null_input)
{
    setsid();
    if (null_input >= 0)
        dup2(null_input, STDIN_FILENO);
#ifdef CLOSE_RANGE_CLOEXEC
    /* Descriptors a toolkit left inheritable must not leak into the new program. */
    close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
#endif
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &standard, nullptr);
    sigaction(SIGCHLD, &standard, nullptr);
    execv(file, argv);
    const int error = errno;
    ssize_t ignored = write(report, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

UINT start_detached(const std::string &file, const std::vector<std::string> &arguments)
{
    std::vector<char *> argv = exec_argv(arguments);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return not_started;
    const int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t child = fork();
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0)
            exec_detached(file.c_str(), argv.data(), report[1], null_input);
        if (grandchild < 0) {
            const int error = errno;
            ssize_t ignored = write(report[1], &error, sizeof error);
            (void)ignored;
        }
        _exit(0);
    }
    close(report[1]);
    if (null_input >= 0)
        close(null_input);
    if (child < 0) {
        close(report[0]);
        return not_started;
    }
    /* The middle process exits at once; reaping it leaves the program orphaned
     * to init, which reaps it in turn. */
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    /* End of file without a report: the exec closed the pipe, the program runs. */
    return got == 0 ? started : not_started;
}

/* The file "notepad NAME" names, as an absolute path; empty for any other command. */
std::string file_to_edit(const char *command)
{
    if (!starts_with_folded(command, "notepad ") || command[std::strlen("notepad ")] == '\0')
        return "";
    return as_file_argument(command + std::strlen("notepad "));
}

} // namespace

UINT WinExec(LPCSTR command_line, UINT show)
{
    const char *command = command_line ? command_line : "";
    // The desktop's own way to its text editor comes first (not while tests record what would start).
    const std::string edited = file_to_edit(command);
    text_editor_starter starter = installed_text_editor_starter();
    if (!edited.empty() && starter && !kernel_testing_exec_recording() && starter(edited))
        return started;
    const exec_record call{command, command_arguments(command), show};
    UINT result = not_started;
    if (kernel_testing_exec_intercepted(call, result))
        return call.argv.empty() ? not_started : result;
    if (call.argv.empty())
        return not_started;
    const std::string file = program_on_path(call.argv[0]);
    if (file.empty())
        return not_started;
    /* The show state is the desktop's to decide for a program of its own. */
    return start_detached(file, call.argv);
}
