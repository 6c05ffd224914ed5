/* Tests of WinExec: the argument lists of the three kinds of command (through the
 * recorder, so nothing starts), and real starts of programs that exist, do not
 * exist or cannot be executed, leaving no child behind. */
#include "platform/api/win16.h"
#include "platform/kernel/kernel_testing.h"
#include "tests/platform_kernel/support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string current_directory()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

struct argv_row {
    const char *command;                /* command text given to WinExec */
    std::vector<std::string> argv;      /* what would start; "@" at the front of an entry stands for the current directory */
    UINT result;                        /* WinExec's answer with the recorder answering 33 */
};

void PrintTo(const argv_row &row, std::ostream *os) { *os << printable(row.command); }

class ExecArguments : public ::testing::TestWithParam<argv_row> {
protected:
    void SetUp() override { kernel_testing_record_exec(true); }
    void TearDown() override { kernel_testing_record_exec(false); }
};

TEST_P(ExecArguments, SplitsWithoutAShell)
{
    const argv_row &row = GetParam();
    std::vector<std::string> expected = row.argv;
    for (std::string &argument : expected)
        if (!argument.empty() && argument[0] == '@')
            argument.replace(0, 1, current_directory());

    EXPECT_EQ(WinExec(row.command, SW_SHOW), row.result);
    const std::vector<exec_record> &log = kernel_testing_exec_log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].command, row.command);
    EXPECT_EQ(log[0].argv, expected);
    EXPECT_EQ(log[0].show, static_cast<UINT>(SW_SHOW));
}

INSTANTIATE_TEST_SUITE_P(Commands, ExecArguments, ::testing::Values(
    /* command, argv, result */
    argv_row{"winfile", {"xdg-open", "."}, 33},
    argv_row{"WinFile", {"xdg-open", "."}, 33},
    argv_row{"winfile extra", {"winfile", "extra"}, 33},
    argv_row{"notepad notes.txt", {"xdg-open", "@/notes.txt"}, 33},
    argv_row{"notepad /tmp/my notes.txt", {"xdg-open", "/tmp/my notes.txt"}, 33},
    argv_row{"notepad -x", {"xdg-open", "@/-x"}, 33},
    argv_row{"notepad --help", {"xdg-open", "@/--help"}, 33},
    argv_row{"notepad http://example.com/x", {"xdg-open", "@/http://example.com/x"}, 33},
    argv_row{"notepad a; rm -rf ~ $(id) `id` | x", {"xdg-open", "@/a; rm -rf ~ $(id) `id` | x"}, 33},
    argv_row{"notepad  lead", {"xdg-open", "@/ lead"}, 33},
    argv_row{"NOTEPAD sub/dir.txt", {"xdg-open", "@/sub/dir.txt"}, 33},
    argv_row{"notepad ", {}, 2},
    argv_row{"notepad", {"notepad"}, 33},
    argv_row{"someprog -a  b\tc", {"someprog", "-a", "b", "c"}, 33},
    argv_row{"  spaced  ", {"spaced"}, 33},
    argv_row{"", {}, 2},
    argv_row{"   ", {}, 2}));

TEST(ExecRecorder, AnswersAsToldAndClearsItsLog)
{
    kernel_testing_record_exec(true, 2);
    EXPECT_EQ(WinExec("notepad a.txt", SW_SHOW), 2u);
    EXPECT_EQ(WinExec("winfile", SW_SHOWNORMAL), 2u);
    ASSERT_EQ(kernel_testing_exec_log().size(), 2u);
    EXPECT_EQ(kernel_testing_exec_log()[1].command, "winfile");
    EXPECT_EQ(kernel_testing_exec_log()[1].show, static_cast<UINT>(SW_SHOWNORMAL));
    kernel_testing_record_exec(false);
    EXPECT_TRUE(kernel_testing_exec_log().empty());
}

/* True when this process has no child left, running or finished. */
bool no_children_left()
{
    errno = 0;
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

struct start_row {
    const char *command;  /* command text; "@" stands for the test's directory */
    bool started;         /* whether WinExec reports a start (a result above 31) */
};

void PrintTo(const start_row &row, std::ostream *os) { *os << printable(row.command); }

class ExecStart : public ::testing::TestWithParam<start_row> {};

TEST_P(ExecStart, ReportsStartOrFailureAndLeavesNoChild)
{
    const start_row &row = GetParam();
    temp_dir dir;
    /* An executable file with no interpreter line: only a shell would run it. */
    dir.write("no-interpreter", "touch ran-by-shell\n");
    chmod(dir.at("no-interpreter").c_str(), 0755);
    dir.write("not-executable", "#!/bin/true\n");
    chmod(dir.at("not-executable").c_str(), 0644);
    std::string command = row.command;
    const size_t at = command.find('@');
    if (at != std::string::npos)
        command.replace(at, 1, dir.path());

    const UINT result = WinExec(command.c_str(), SW_SHOW);
    if (row.started)
        EXPECT_GT(result, 31u);
    else
        EXPECT_EQ(result, 2u);
    EXPECT_TRUE(no_children_left());
}

INSTANTIATE_TEST_SUITE_P(Programs, ExecStart, ::testing::Values(
    /* command, started */
    start_row{"/bin/true", true},
    start_row{"true", true},
    start_row{"/bin/true with arguments", true},
    start_row{"qs-no-such-program-here", false},
    start_row{"/nonexistent/program", false},
    start_row{"@/no-interpreter", false},
    start_row{"@/not-executable", false},
    start_row{"@", false}));

} // namespace
