/* Standard input is copied into a private file that never outlives the run: not
 * after a read failure, not after SIGKILL. */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "qsheet_runner.h"

namespace {

class standard_input : public scratch_test {};

/* The descriptors of process pid that lead into folder, as the kernel names their files. */
std::vector<std::string> descriptors_into(pid_t pid, const std::string &folder, std::vector<std::string> *fd_paths)
{
    std::vector<std::string> targets;
    std::string fd_folder = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ignored;
    for (const auto &entry : std::filesystem::directory_iterator(fd_folder, ignored)) {
        std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
        if (target.rfind(folder + "/", 0) == 0) {
            targets.push_back(target);
            fd_paths->push_back(entry.path().string());
        }
    }
    return targets;
}

/* The copy has no name in the temporary folder at any moment, so not even SIGKILL
 * can leave it behind; the run holds it open, private to the user. */
TEST_F(standard_input, the_copy_is_private_and_unnamed)
{
    // A FIFO as standard input: qsheet blocks reading it, with its copy made.
    std::string fifo = dir + "/input.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    pid_t child = fork();
    if (child == 0) {
        int in = open(fifo.c_str(), O_RDONLY);
        dup2(in, STDIN_FILENO);
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
        setenv("TMPDIR", temporary.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("CUPS_SERVER", "127.0.0.1:9", 1);
        if (chdir(work.c_str()) != 0)
            _exit(126);
        execl(QS_BINARY_DIR "/qsheet", "qsheet", "-o", "out.pdf", static_cast<char *>(nullptr));
        _exit(127);
    }
    int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "some text\n", 10), 10);

    // Wait (boundedly) until the copy is open and holds what was written, then look
    // at it and kill the run.
    std::vector<std::string> fd_paths;
    std::vector<std::string> copies;
    struct stat status {};
    for (int tries = 0; tries < 200; tries++) {
        fd_paths.clear();
        copies = descriptors_into(child, temporary, &fd_paths);
        if (copies.size() == 1 && stat(fd_paths[0].c_str(), &status) == 0 && status.st_size == 10)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_EQ(copies.size(), 1u) << "no copy of standard input was opened";
    EXPECT_NE(copies[0].find("(deleted)"), std::string::npos) << copies[0];
    EXPECT_TRUE(leftover_temporary_files().empty()) << "the copy has a name in the temporary folder";
    ASSERT_EQ(stat(fd_paths[0].c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_size, 10);

    ASSERT_EQ(kill(child, SIGKILL), 0);
    int wait_status = 0;
    ASSERT_EQ(waitpid(child, &wait_status, 0), child);
    close(writer);
    EXPECT_TRUE(WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == SIGKILL);
    EXPECT_TRUE(leftover_temporary_files().empty()) << "the copy outlived a killed run";
    EXPECT_FALSE(file_exists(in_work("out.pdf")));
}

TEST_F(standard_input, a_read_failure_prints_nothing_and_leaves_no_copy)
{
    // A directory as standard input cannot be read.
    pid_t child = fork();
    if (child == 0) {
        int in = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        dup2(in, STDIN_FILENO);
        int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
        setenv("TMPDIR", temporary.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        if (chdir(work.c_str()) != 0)
            _exit(126);
        execl(QS_BINARY_DIR "/qsheet", "qsheet", "-o", "out.pdf", static_cast<char *>(nullptr));
        _exit(127);
    }
    int wait_status = 0;
    ASSERT_EQ(waitpid(child, &wait_status, 0), child);
    ASSERT_TRUE(WIFEXITED(wait_status));
    EXPECT_EQ(WEXITSTATUS(wait_status), 1);
    EXPECT_TRUE(leftover_temporary_files().empty());
    EXPECT_FALSE(file_exists(in_work("out.pdf")));
}

TEST_F(standard_input, an_unusable_temporary_directory_is_reported)
{
    qsheet_result result = qsheet({"-o", "out.pdf"}, std::string("text\n"), {{"TMPDIR", dir + "/no-such-dir"}});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.err.find("qsheet: Standard input: cannot create a temporary file in " + dir + "/no-such-dir"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(file_exists(in_work("out.pdf")));
}

TEST_F(standard_input, empty_input_prints_an_empty_job)
{
    qsheet_result result = qsheet({"-o", "out.pdf"}, std::string(""));
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(read_pdf_facts(in_work("out.pdf")).pages, 1);
    EXPECT_TRUE(leftover_temporary_files().empty());
}

} // namespace

namespace {

/* Standard input is tested as it is read: input that is not text is left out at
 * once, the files beside it still print, and nothing of it is kept. */
struct binary_input_row {
    const char *case_name;
    const char *command;             /* run by sh with $0 the built qsheet, in the work directory */
    int status;                      /* exit status */
    const char *said;                /* standard error */
    int sheets;                      /* sheets of out.pdf, -1 when none is written */
};

void PrintTo(const binary_input_row &row, std::ostream *out)
{
    *out << row.case_name;
}

class binary_input : public scratch_test, public ::testing::WithParamInterface<binary_input_row> {};

// case name, command, status, standard error, sheets
const binary_input_row binary_input_rows[] = {
    {"dev_zero_alone", "exec timeout 20 \"$0\" -q -o out.pdf </dev/zero", 1,
     "qsheet: Standard input: binary file, not printed (--print-binary prints it)\n"
     "qsheet: no file left to print; nothing was printed\n",
     -1},
    {"dev_zero_beside_a_file", "exec timeout 20 \"$0\" -q -o out.pdf a.txt - </dev/zero", 1,
     "qsheet: Standard input: binary file, not printed (--print-binary prints it)\n", 1},
    {"a_binary_in_small_pieces", "(printf 'ab'; sleep 0.2; printf '\\001\\002\\003\\004\\005') | exec \"$0\" -q -o out.pdf", 1,
     "qsheet: Standard input: binary file, not printed (--print-binary prints it)\n"
     "qsheet: no file left to print; nothing was printed\n",
     -1},
    {"nul_bytes_printed_as_asked", "printf 'a\\000b\\n' | exec \"$0\" -q --print-binary -o out.pdf", 0, "", 1},
};

TEST_P(binary_input, is_left_out_at_once)
{
    const binary_input_row &row = GetParam();
    put("a.txt", "from a\n");
    qsheet_run run;
    run.program = "sh";
    run.args = {"-c", row.command, QS_BINARY_DIR "/qsheet"};
    run.directory = work;
    run.env = {{"XDG_CONFIG_HOME", config}, {"TMPDIR", temporary}, {"CUPS_SERVER", "127.0.0.1:9"}};
    qsheet_result result = run_qsheet(run);
    EXPECT_EQ(result.exit_status, row.status);
    EXPECT_EQ(result.err, row.said);
    EXPECT_EQ(read_pdf_facts(in_work("out.pdf")).pages, row.sheets);
    EXPECT_TRUE(leftover_temporary_files().empty());
}

INSTANTIATE_TEST_SUITE_P(rows, binary_input, ::testing::ValuesIn(binary_input_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

} // namespace
