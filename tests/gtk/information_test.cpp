/* quiltsheet answers --help and --version from a terminal without a display, and
 * takes anything else as names to print (which needs the display). */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "resources/program_version.h"

namespace {

struct command_output {
    int exit_status;   /* the shell's figure */
    std::string text;  /* standard output and standard error */
};

command_output run_without_display(const std::string &arguments)
{
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " QS_BINARY_DIR "/quiltsheet " + arguments + " 2>&1";
    command_output result = {-1, ""};
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.text.append(buffer, got);
    int status = pclose(pipe);
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

struct information_row {
    const char *arguments;
    int exit_status;
    const char *first_line;  /* what the output starts with */
};

// arguments, exit status, start of the output
const information_row information_rows[] = {
    {"--help", 0, "Usage: quiltsheet [FILE]..."},
    {"--version", 0, "quiltsheet " PROGRAM_VERSION "\n"},
    {"--help notes.txt", 1, "quiltsheet: cannot open the display"},  // names to print, not a question
    {"./--help", 1, "quiltsheet: cannot open the display"},
};

TEST(information_options, are_answered_without_a_display)
{
    for (const information_row &row : information_rows) {
        SCOPED_TRACE(row.arguments);
        command_output output = run_without_display(row.arguments);
        EXPECT_EQ(output.exit_status, row.exit_status);
        EXPECT_EQ(output.text.rfind(row.first_line, 0), 0u) << output.text;
    }
}

} // namespace
