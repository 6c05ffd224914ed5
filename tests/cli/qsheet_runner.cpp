/* Running qsheet and the poppler tools in child processes, and scratch files. */
#include "qsheet_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

/* Feeds input to the child while reading both of its outputs, so that no pipe
 * fills up and stalls either side. */
void exchange(int in_fd, const std::string &input, int out_fd, int err_fd, qsheet_result *result)
{
    size_t written = 0;
    // Nothing to send: closing at once lets the child read end of file. A caller without input
    // passes -1, which skips this and keeps the descriptor out of every round below.
    if (in_fd >= 0 && input.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    // The poll set is rebuilt each round from the descriptors still open, -1 marking a finished
    // one. An output ends only when every process holding its write end has closed it, so a
    // grandchild that keeps it open keeps this loop going.
    while (out_fd >= 0 || err_fd >= 0 || in_fd >= 0) {
        struct pollfd fds[3];
        int count = 0;
        if (out_fd >= 0)
            fds[count++] = {out_fd, POLLIN, 0};
        if (err_fd >= 0)
            fds[count++] = {err_fd, POLLIN, 0};
        if (in_fd >= 0)
            fds[count++] = {in_fd, POLLOUT, 0};
        if (poll(fds, static_cast<nfds_t>(count), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < count; i++) {
            // Any event counts, not only POLLIN: a closed pipe may report POLLHUP alone, and the
            // read below must still run to see the end of file.
            if (fds[i].revents == 0)
                continue;
            if (fds[i].fd == in_fd) {
                ssize_t n = write(in_fd, input.data() + written, input.size() - written);
                if (n > 0)
                    written += static_cast<size_t>(n);
                // A failed write, such as EPIPE after the child has stopped reading, ends the
                // feeding just as a complete one does. Closing the pipe is what gives the child
                // its end of file.
                if (n < 0 || written == input.size()) {
                    close(in_fd);
                    in_fd = -1;
                }
                continue;
            }
            char block[65536];
            ssize_t n = read(fds[i].fd, block, sizeof block);
            if (n > 0) {
                (fds[i].fd == out_fd ? result->out : result->err).append(block, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // Reached on end of file or a real read error; only this stream is dropped, and the
            // other is still read to its end.
            close(fds[i].fd);
            if (fds[i].fd == out_fd)
                out_fd = -1;
            else
                err_fd = -1;
        }
    }
}

// Sets up the pipes, forks, lets exchange carry the data and then collects the status. The exit
// status stays -1 if a pipe cannot be made, so callers can tell that from any status a child
// returns.
qsheet_result run_child(const std::string &program, const std::vector<std::string> &args,
                        const std::map<std::string, std::string> &env, const std::string &directory,
                        const std::optional<std::string> &input)
{
    qsheet_result result{-1, "", ""};
    int out_pipe[2], err_pipe[2], in_pipe[2] = {-1, -1};
    // O_CLOEXEC makes the original pipe ends vanish at exec, while the copies dup2 puts on 0, 1
    // and 2 stay open. Otherwise the child would hold the write end of its own standard input and
    // never see it end.
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0)
        return result;
    if (input && pipe2(in_pipe, O_CLOEXEC) != 0)
        return result;
    std::vector<std::string> argv_text;
    argv_text.push_back(program);
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // These pointers lead into the strings of argv_text, so that vector must be complete before
    // this loop and unchanged until exec.
    for (std::string &a : argv_text)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child == 0) {
        if (input) {
            dup2(in_pipe[0], STDIN_FILENO);
        } else {
            int null_fd = open("/dev/null", O_RDONLY);
            dup2(null_fd, STDIN_FILENO);
        }
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        // A destination chosen in the test's own environment must not reach the run.
        unsetenv("PRINTER");
        unsetenv("LPDEST");
        // Nor the paper of the machine the tests run on.
        unsetenv("PAPERSIZE");
        // This comes after the unsetenv calls, so a test that passes PRINTER, LPDEST or PAPERSIZE
        // itself still gets it. The 1 replaces an inherited value.
        for (const auto &[name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        // The directory changes before exec, so a relative program path with a slash in it is
        // looked up from there. Status 126 means the directory failed and 127 that the program
        // could not be started; _exit skips the exit handlers and buffers copied from the test
        // process.
        if (!directory.empty() && chdir(directory.c_str()) != 0)
            _exit(126);
        execvp(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent must give up its copies of the write ends, or its reads would never reach end of
    // file and exchange would not return.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (input)
        close(in_pipe[0]);
    // A child that stops reading its input must not kill the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    // The outputs are drained before waitpid: a child with more to say than a pipe holds would
    // block on writing and never exit if it were waited for first.
    exchange(input ? in_pipe[1] : -1, input.value_or(""), out_pipe[0], err_pipe[0], &result);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit code of 2 gives 2, while a child ended by SIGABRT, signal 6, gives 134.
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

} // namespace

qsheet_result run_qsheet(const qsheet_run &run)
{
    std::string program = run.program.empty() ? std::string(QS_BINARY_DIR "/qsheet") : run.program;
    // A copy, as run is const. emplace leaves an existing key alone, so a CUPS_SERVER from the
    // test wins over the fallback.
    std::map<std::string, std::string> env = run.env;
    // Never a real print server unless the test brings its own.
    env.emplace("CUPS_SERVER", "127.0.0.1:9");
    return run_child(program, run.args, env, run.directory, run.input);
}

// The parent holds the master side of a pseudo-terminal and the child writes its standard error to
// the slave side. Standard output goes to /dev/null, so out stays empty in the result.
qsheet_result run_qsheet_on_terminal(const qsheet_run &run)
{
    qsheet_result result{-1, "", ""};
    std::string program = run.program.empty() ? std::string(QS_BINARY_DIR "/qsheet") : run.program;
    std::vector<std::string> argv_text = {program};
    argv_text.insert(argv_text.end(), run.args.begin(), run.args.end());
    std::vector<char *> argv;
    for (std::string &a : argv_text)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int master = -1, slave = -1;
    // A fixed size keeps output that depends on the width from varying with the terminal the tests
    // are started in.
    struct winsize size {};
    size.ws_col = 200;
    size.ws_row = 24;
    // Standard input given is read from a file of its own, so the child never waits on us.
    std::string input_path;
    if (run.input) {
        char name[] = "/tmp/qsheet-test-input.XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0)
            return result;
        // mkstemp has filled in the unique name; the descriptor is not needed because write_file
        // and the child both open the file by path.
        close(fd);
        input_path = name;
        if (!write_file(input_path, *run.input)) {
            unlink(name);
            return result;
        }
    }
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0)
        return result;
    pid_t child = fork();
    if (child == 0) {
        close(master);
        // Opened for reading and writing because it serves as standard output and, when no input
        // is given, as standard input too.
        int null_fd = open("/dev/null", O_RDWR);
        int input_fd = input_path.empty() ? null_fd : open(input_path.c_str(), O_RDONLY);
        dup2(input_fd, STDIN_FILENO);
        dup2(null_fd, STDOUT_FILENO);
        // The slave does not become the controlling terminal, but isatty on standard error is true
        // all the same.
        dup2(slave, STDERR_FILENO);
        unsetenv("PRINTER");
        unsetenv("LPDEST");
        // Nor the paper of the machine the tests run on.
        unsetenv("PAPERSIZE");
        for (const auto &[name, value] : run.env)
            setenv(name.c_str(), value.c_str(), 1);
        setenv("CUPS_SERVER", "127.0.0.1:9", 0);
        if (!run.directory.empty() && chdir(run.directory.c_str()) != 0)
            _exit(126);
        execvp(program.c_str(), argv.data());
        _exit(127);
    }
    // While the parent kept the slave open, the read on the master would go on waiting after the
    // child's exit instead of failing with EIO.
    close(slave);
    char block[4096];
    for (;;) {
        ssize_t n = read(master, block, sizeof block);
        if (n > 0) {
            // The bytes are kept as the terminal passed them on, so a line feed from the child
            // arrives here as "\r\n".
            result.err.append(block, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EIO: the child has closed the terminal
    }
    close(master);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Removed only after the wait, since the child opens the file by name at some point after the
    // fork.
    if (!input_path.empty())
        unlink(input_path.c_str());
    return result;
}

// The child gets /dev/null as standard input. execvp searches PATH, so a tool that is not
// installed shows up as exit status 127.
qsheet_result run_program(const std::string &program, const std::vector<std::string> &args,
                          const std::map<std::string, std::string> &env, const std::string &directory)
{
    return run_child(program, args, env, directory, std::nullopt);
}

std::string make_scratch_directory(void)
{
    // An empty TMPDIR counts as unset. mkdtemp overwrites the X characters in place, which is why
    // the pattern is copied to a writable buffer with its own terminating null.
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/qsheet-test.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        return std::string();
    return std::string(buffer.data());
}

void remove_tree(const std::string &path)
{
    // The path is empty when SetUp could not make the directory, as TearDown runs even then. The
    // error_code form of remove_all reports failures there instead of throwing.
    if (path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

bool write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::optional<std::string> read_file(const std::string &path)
{
    // An empty file gives an empty string, not nothing: copying no characters sets a failure flag
    // on text, but str() still returns "".
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool file_exists(const std::string &path)
{
    // True for directories as well as files, which the preferences tests rely on. stat follows
    // links, so a dangling one counts as absent.
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

pdf_facts read_pdf_facts(const std::string &path)
{
    pdf_facts facts;
    qsheet_result info = run_program("pdfinfo", {path});
    if (info.exit_status != 0)
        return facts;
    std::istringstream lines(info.out);
    std::string line;
    // The offsets 6 and 10 are the lengths of the two labels. From "Page size:  595 x 842 pts" the
    // scan takes 595 and 842, its leading blank matching any run of spaces.
    while (std::getline(lines, line)) {
        if (line.rfind("Pages:", 0) == 0)
            facts.pages = std::atoi(line.c_str() + 6);
        else if (line.rfind("Page size:", 0) == 0)
            std::sscanf(line.c_str() + 10, " %lf x %lf", &facts.width_points, &facts.height_points);
    }
    return facts;
}

std::string pdf_text(const std::string &path, int first, int last)
{
    // For first 2 and last 3 the arguments become -layout -f 2 -l 3 PATH -, where the final dash
    // sends the text to standard output. With last 0 the text runs to the end. The exit status is
    // dropped, so a tool that fails to start gives an empty string.
    std::vector<std::string> args = {"-layout"};
    if (first > 0)
        args.insert(args.end(), {"-f", std::to_string(first)});
    if (last > 0)
        args.insert(args.end(), {"-l", std::to_string(last)});
    args.push_back(path);
    args.push_back("-");
    return run_program("pdftotext", args).out;
}

int count_of(const std::string &haystack, const std::string &needle)
{
    // An empty needle is found at every position without moving forward, so the loop below would
    // not end. Matches do not overlap: "aa" occurs twice in "aaaa".
    if (needle.empty())
        return 0;
    int count = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + needle.size()))
        count++;
    return count;
}

void scratch_test::SetUp()
{
    // A fatal failure in SetUp keeps the test body from running, so tests can take all the
    // directories as made.
    dir = make_scratch_directory();
    ASSERT_FALSE(dir.empty()) << "cannot make a scratch directory";
    work = dir + "/work";
    config = dir + "/config";
    temporary = dir + "/tmp";
    for (const std::string &sub : {work, config, temporary})
        ASSERT_EQ(mkdir(sub.c_str(), 0700), 0) << sub;
}

void scratch_test::TearDown()
{
    remove_tree(dir);
}

qsheet_result scratch_test::qsheet(const std::vector<std::string> &args, const std::optional<std::string> &input,
                                   const std::map<std::string, std::string> &more_env)
{
    // HOME too: the CUPS library reads a default destination from ~/.cups/lpoptions.
    std::map<std::string, std::string> env = {
        {"HOME", dir},
        {"XDG_CONFIG_HOME", config},
        {"TMPDIR", temporary},
        {"SOURCE_DATE_EPOCH", "1700000000"},
        {"TZ", "UTC"},
        {"LC_ALL", "C"},
        // No system paper unless a test writes this file: the locale's (C: A4) holds.
        {"PAPERCONF", dir + "/papersize"},
    };
    // Applied last and by assignment, so a test can replace any of the pinned values as well as
    // add its own.
    for (const auto &[name, value] : more_env)
        env[name] = value;
    qsheet_run run;
    run.args = args;
    run.env = env;
    run.directory = work;
    run.input = input;
    return run_qsheet(run);
}

qsheet_result scratch_test::qsheet_on_terminal(const std::vector<std::string> &args,
                                              const std::optional<std::string> &input)
{
    qsheet_run run;
    run.args = args;
    run.input = input;
    // The same pinned values as in qsheet; a variable added there is needed here too if both kinds
    // of run are to see the same surroundings.
    run.env = {{"HOME", dir}, {"XDG_CONFIG_HOME", config}, {"TMPDIR", temporary}, {"SOURCE_DATE_EPOCH", "1700000000"},
               {"TZ", "UTC"}, {"LC_ALL", "C"}, {"PAPERCONF", dir + "/papersize"}};
    run.directory = work;
    return run_qsheet_on_terminal(run);
}

std::string scratch_test::put(const std::string &name, const std::string &bytes)
{
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. The returned name can go straight into an argument list, as each run starts in work.
    EXPECT_TRUE(write_file(work + "/" + name, bytes)) << name;
    return name;
}

std::string scratch_test::in_work(const std::string &name) const
{
    return work + "/" + name;
}

std::vector<std::string> scratch_test::leftover_temporary_files() const
{
    std::vector<std::string> names;
    std::error_code ignored;
    // Names come in no fixed order. If the directory cannot be opened the iterator is at its end
    // at once and the list is empty.
    for (const auto &entry : std::filesystem::directory_iterator(temporary, ignored))
        names.push_back(entry.path().filename().string());
    return names;
}

std::string numbered_lines(const std::string &prefix, int n)
{
    std::string text;
    // Counting starts at 1, and an n of 0 or less gives an empty string.
    for (int i = 1; i <= n; i++)
        text += prefix + " " + std::to_string(i) + "\n";
    return text;
}
