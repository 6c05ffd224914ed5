/* Tests of WinExec: the argument lists of the three kinds of command (through the
 * recorder, so nothing starts), the text editor "notepad NAME" finds on desktops
 * of each kind, and real starts of programs that exist, do not exist or cannot
 * be executed, leaving no child behind. */
#include "platform/api/win16.h"
#include "platform/kernel/kernel_testing.h"
#include "tests/platform_kernel/support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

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

/* A desktop of the test's making on PATH: xdg-mime answering with a default
 * handler of plain text, xdg-open, terminals; $VISUAL and $EDITOR as given. */
class desktop_scope {
public:
    desktop_scope(const char *default_handler, const char *visual, const char *editor, const std::vector<std::string> &terminals)
    {
        saved_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        for (const char *name : {"VISUAL", "EDITOR"})
            if (const char *value = std::getenv(name))
                saved_[name] = value;
        write_program("xdg-mime", default_handler ? std::string("echo ") + default_handler + "\n" : "exit 4\n");
        write_program("xdg-open", "exit 0\n");
        for (const std::string &terminal : terminals)
            write_program(terminal, "exit 0\n");
        setenv("PATH", bin_.path().c_str(), 1);
        set_or_unset("VISUAL", visual);
        set_or_unset("EDITOR", editor);
    }
    ~desktop_scope()
    {
        setenv("PATH", saved_path_.c_str(), 1);
        for (const char *name : {"VISUAL", "EDITOR"})
            set_or_unset(name, saved_.count(name) ? saved_[name].c_str() : nullptr);
    }
    desktop_scope(const desktop_scope &) = delete;
    desktop_scope &operator=(const desktop_scope &) = delete;

private:
    void write_program(const std::string &name, const std::string &body)
    {
        bin_.write(name, "#!/bin/sh\n" + body);
        chmod(bin_.at(name).c_str(), 0755);
    }
    static void set_or_unset(const char *name, const char *value)
    {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    temp_dir bin_;
    std::string saved_path_;
    std::map<std::string, std::string> saved_;
};

class ExecArguments : public ::testing::TestWithParam<argv_row> {
protected:
    void SetUp() override { kernel_testing_record_exec(true); }
    void TearDown() override { kernel_testing_record_exec(false); }
    /* The default handler of plain text is an editor's: notepad is xdg-open. */
    desktop_scope desktop{"editor.desktop", nullptr, nullptr, {}};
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

struct editor_row {
    const char *name;
    const char *default_handler;          /* what xdg-mime names; null: it names nothing */
    const char *visual, *editor;          /* $VISUAL, $EDITOR; null: unset */
    std::vector<std::string> terminals;   /* terminal emulators on PATH */
    std::vector<std::string> argv;        /* what "notepad notes.txt" starts; "@" stands for the current directory */
};

void PrintTo(const editor_row &row, std::ostream *os) { *os << row.name; }

class ExecTextEditor : public ::testing::TestWithParam<editor_row> {
protected:
    void SetUp() override { kernel_testing_record_exec(true); }
    void TearDown() override { kernel_testing_record_exec(false); }
};

TEST_P(ExecTextEditor, NotepadStartsTheUsersEditorNeverQuiltsheet)
{
    const editor_row &row = GetParam();
    desktop_scope desktop(row.default_handler, row.visual, row.editor, row.terminals);
    std::vector<std::string> expected = row.argv;
    for (std::string &argument : expected)
        if (!argument.empty() && argument[0] == '@')
            argument.replace(0, 1, current_directory());
    EXPECT_EQ(WinExec("notepad notes.txt", SW_SHOW), expected.empty() ? 2u : 33u);
    ASSERT_EQ(kernel_testing_exec_log().size(), 1u);
    EXPECT_EQ(kernel_testing_exec_log()[0].argv, expected);
}

INSTANTIATE_TEST_SUITE_P(Desktops, ExecTextEditor, ::testing::Values(
    /* name, xdg-mime's default, $VISUAL, $EDITOR, terminals, argv */
    editor_row{"default_handler", "gedit.desktop", nullptr, "vi", {"x-terminal-emulator"}, {"xdg-open", "@/notes.txt"}},
    editor_row{"quiltsheet_default_visual_first", "quiltsheet.desktop", "emacs -nw", "vi", {"x-terminal-emulator"},
               {"x-terminal-emulator", "-e", "emacs", "-nw", "@/notes.txt"}},
    editor_row{"no_default_editor_variable_in_xterm", nullptr, nullptr, "nano", {"xterm"}, {"xterm", "-e", "nano", "@/notes.txt"}},
    editor_row{"blank_visual_gives_way_to_editor", "Quiltsheet.desktop", "  ", "nano", {"x-terminal-emulator", "xterm"},
               {"x-terminal-emulator", "-e", "nano", "@/notes.txt"}},
    editor_row{"editor_without_a_terminal", "quiltsheet.desktop", nullptr, "nano", {}, {}},
    editor_row{"nothing_at_all", "quiltsheet.desktop", nullptr, nullptr, {"xterm"}, {}}),
    [](const ::testing::TestParamInfo<editor_row> &row) { return std::string(row.param.name); });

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
