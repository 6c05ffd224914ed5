/* text_editor.cpp: finding the desktop's text editor for "notepad NAME". */
#include "platform/kernel/text_editor.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The static lives inside the function, so it is ready on first use whatever order other globals
// are initialised in. The setter and getter below share this one slot.
text_editor_starter &starter_slot()
{
    static text_editor_starter starter = nullptr;
    return starter;
}

// The regular-file test is needed because access() with X_OK also succeeds on a directory that may
// be searched.
bool is_executable_file(const std::string &path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

/* What a program writes on its standard output (at most a few kilobytes), run
 * without a shell, its input and errors on /dev/null; empty when it cannot run. */
std::string output_of(const std::vector<std::string> &arguments)
{
    // The lookup and the argument vector are finished before fork, which leaves the child only
    // system calls to make.
    const std::string file = program_on_path(arguments[0]);
    if (file.empty())
        return "";
    std::vector<char *> argv = exec_argv(arguments);
    int out[2];
    // Both pipe ends close themselves at exec; the copy dup2 puts on standard output does not
    // inherit that flag, so the program can still write to it.
    if (pipe2(out, O_CLOEXEC) != 0)
        return "";
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_RDWR);
        dup2(quiet, STDIN_FILENO);
        dup2(quiet, STDERR_FILENO);
        dup2(out[1], STDOUT_FILENO);
        execv(file.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // While the parent held this end open, read would never report end of file.
    close(out[1]);
    std::string text;
    if (child > 0) {
        char buffer[512];
        ssize_t got = 0;
        // The limit is tested before each read, so the text can end slightly over it: 4095 bytes
        // plus a full buffer gives 4607.
        while (text.size() < 4096 && ((got = read(out[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)))
            if (got > 0)
                text.append(buffer, static_cast<size_t>(got));
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    close(out[0]);
    return text;
}

std::vector<std::string> split_at_blanks(const std::string &text)
{
    std::vector<std::string> words;
    std::string word;
    // The added blank flushes the last word. Runs of blanks yield no empty words, and quotes have
    // no special meaning: "vim -n" gives "vim" and "-n".
    for (char c : text + " ") {
        if (c == ' ' || c == '\t' || c == '\n') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

/* The editor the user named: $VISUAL, else $EDITOR, split at blanks; empty when neither names one. */
std::vector<std::string> editor_of_user()
{
    // A variable that is set but blank counts as unset, so $EDITOR still gets its turn.
    for (const char *name : {"VISUAL", "EDITOR"}) {
        const char *value = std::getenv(name);
        std::vector<std::string> words = split_at_blanks(value ? value : "");
        if (!words.empty())
            return words;
    }
    return {};
}

} // namespace

void set_text_editor_starter(text_editor_starter starter)
{
    starter_slot() = starter;
}

text_editor_starter installed_text_editor_starter()
{
    return starter_slot();
}

bool is_own_desktop_entry(const std::string &desktop_id)
{
    return strcasecmp(desktop_id.c_str(), "quiltsheet.desktop") == 0;
}

std::vector<char *> exec_argv(const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

std::string program_on_path(const std::string &program)
{
    // Returned unchecked: a non-empty result here does not prove that the file exists.
    if (program.find('/') != std::string::npos)
        return program;
    const char *path = std::getenv("PATH");
    const std::string search = (path && *path) ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // With a trailing colon start equals the size; substr then gives an empty entry, and the loop
    // ends.
    while (start <= search.size()) {
        const size_t colon = search.find(':', start);
        const std::string directory = search.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // Empty entries (the current directory, by an old convention) are skipped.
        if (!directory.empty()) {
            const std::string candidate = directory + "/" + program;
            if (is_executable_file(candidate))
                return candidate;
        }
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return "";
}

std::vector<std::string> text_editor_arguments(const std::string &path)
{
    // xdg-open starts the default handler, which must not be Quiltsheet: its entry claims plain text.
    std::vector<std::string> handler = split_at_blanks(output_of({"xdg-mime", "query", "default", "text/plain"}));
    // No output, or several words, is not taken as a handler and leads on to the user's editor.
    if (handler.size() == 1 && !is_own_desktop_entry(handler[0]) && !program_on_path("xdg-open").empty())
        return {"xdg-open", path};
    std::vector<std::string> editor = editor_of_user();
    if (editor.empty())
        return {};
    for (const char *terminal : {"x-terminal-emulator", "xterm"}) {
        if (program_on_path(terminal).empty())
            continue;
        // With $EDITOR "vim -n" and xterm this gives xterm, -e, vim, -n, path. The path stays one
        // argument even if it holds blanks.
        std::vector<std::string> arguments = {terminal, "-e"};
        arguments.insert(arguments.end(), editor.begin(), editor.end());
        arguments.push_back(path);
        return arguments;
    }
    return {};
}
