/* --help and the manual page name every option qsheet takes; --version says which
 * version runs. */
#include <gtest/gtest.h>

#include <unistd.h>

#include "qsheet_runner.h"
#include "resources/program_version.h"

namespace {

/* Every long option, its short form when it has one, and a value it accepts. */
struct option_row {
    // Written without its dashes, since the test name is formed from it as well.
    const char *long_name;
    const char *short_name;  /* "" when there is none */
    const char *value;       /* "" for an option without a value */
};

// long option, short option, an accepted value
const option_row option_rows[] = {
    {"vpages", "-U", "2"},           {"nup", "-U", "2"},              {"lines", "-L", "1"},
    {"lines-per-page", "-L", "1"},   {"columns", "-l", "1"},          {"chars-per-line", "-l", "1"},
    {"landscape", "-r", ""},         {"portrait", "-R", ""},          {"down", "", ""},
    {"across", "", ""},              {"tabstop", "-T", "1"},          {"wrap", "", ""},
    {"truncate", "-c", ""},          {"truncate-lines", "-c", ""},    {"no-form-feeds", "", ""},
    {"top-margin", "", "1"},         {"left-margin", "", "1"},        {"vpadding", "", "1"},
    {"hpadding", "", "1"},           {"line-numbers", "-C", ""},      {"no-line-numbers", "", ""},
    {"borders", "-j", ""},           {"no-borders", "", ""},          {"captions", "", ""},
    {"no-captions", "", ""},         {"comment", "", "x"},            {"font", "-f", "x"},
    {"econo", "", ""},               {"no-econo", "", ""},            {"output", "-o", "x.pdf"},
    {"printer", "-P", "q"},          {"pages", "", "1"},              {"paper", "-M", "a4"},
    {"medium", "-M", "a4"},          {"media", "-M", "a4"},           {"list-printers", "", ""},
    {"estimate", "", ""},            {"print-binary", "", ""},        {"defaults", "", ""},
    {"save", "", ""},                {"no-confirm", "", ""},          {"confirm", "", ""},
    {"quiet", "-q", ""},             {"help", "", ""},                {"version", "", ""},
    {"copies", "-n", "2"},           {"sides", "-s", "one-sided"},    {"duplex", "", ""},
    {"option", "", "job-priority=80"},
};

void PrintTo(const option_row &row, std::ostream *out)
{
    *out << row.long_name;
}

// Each row checks one name in three places: the help text, the manual page and the option parser.
// Two names of one option, such as lines and lines-per-page, are separate rows.
class help_text : public scratch_test, public ::testing::WithParamInterface<option_row> {};

/* The manual page writes each "-" of an option as "\-". */
std::string as_in_man_page(const std::string &text)
{
    // For example, "--top-margin" becomes "\-\-top\-margin".
    std::string out;
    for (char c : text)
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

TEST_P(help_text, names_the_option_and_the_option_works)
{
    const option_row &row = GetParam();
    qsheet_result help = qsheet({"--help"});
    ASSERT_EQ(help.exit_status, 0);
    std::string long_option = std::string("--") + row.long_name;
    // Listed on a line of its own that starts with its short form ("  -L, --lines=N,
    // --lines-per-page=N") or, without one, with blanks ("      --vpadding=MM").
    std::string start = *row.short_name != '\0' ? "  " + std::string(row.short_name) + ", " : "      --";
    bool listed = false;
    size_t at = 0;
    // Goes through the help line by line until one lists the option; the last line may lack its
    // line feed.
    while (!listed && at < help.out.size()) {
        size_t end = help.out.find('\n', at);
        std::string line = help.out.substr(at, end - at);
        size_t found = line.find(long_option);
        // Meaningless when the name was not found, so the condition below tests found before it
        // uses this.
        size_t after = found + long_option.size();
        // The character after the name must end it, or "--lines" would be satisfied by
        // "--lines-per-page". Only the first match on a line is looked at, so the shorter of two
        // such names has to be listed first.
        listed = line.rfind(start, 0) == 0 && found != std::string::npos &&
                 (after == line.size() || line[after] == '=' || line[after] == ',' || line[after] == ' ');
        at = end == std::string::npos ? help.out.size() : end + 1;
    }
    EXPECT_TRUE(listed) << start << "..." << long_option;

    // A page that cannot be read becomes an empty text, and the search below then fails.
    std::string man_page = read_file(QS_SOURCE_DIR "/cli/qsheet.1").value_or("");
    EXPECT_NE(man_page.find(as_in_man_page(long_option)), std::string::npos) << long_option;

    // qsheet itself takes the option the help names (--help then wins, and nothing runs).
    std::string given = long_option + (*row.value != '\0' ? std::string("=") + row.value : std::string());
    // Adding --help lets options such as --printer be tried without starting a job.
    qsheet_result taken = qsheet({given, "--help"});
    EXPECT_EQ(taken.exit_status, 0) << given << ": " << taken.err;
    EXPECT_EQ(taken.err, "");
}

INSTANTIATE_TEST_SUITE_P(rows, help_text, ::testing::ValuesIn(option_rows), [](const auto &row_info) {
    std::string name = row_info.param.long_name;
    // GoogleTest refuses hyphens in a test name, so "no-form-feeds" turns into "no_form_feeds".
    for (char &c : name)
        c = c == '-' ? '_' : c;
    return name;
});

class help_and_version : public scratch_test {};

TEST_F(help_and_version, help_is_usage_on_standard_output)
{
    // Values are checked before --help takes effect, so the order of those two steps in qsheet
    // matters here.
    qsheet_result result = qsheet({"--help", "--lines=0"});
    EXPECT_EQ(result.exit_status, 2) << "a refused value is refused even beside --help";
    result = qsheet({"--help", "-o", "x.pdf"});
    EXPECT_EQ(result.exit_status, 0);
    // Only the start is compared, which leaves the list of options free to grow.
    EXPECT_EQ(result.out.rfind("Usage: qsheet [OPTION]... [FILE]...\n", 0), 0u) << result.out;
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(file_exists(in_work("x.pdf")));
}

TEST_F(help_and_version, version_names_the_program)
{
    qsheet_result result = qsheet({"--version"});
    EXPECT_EQ(result.exit_status, 0);
    // The version is spelled out here rather than taken from PROGRAM_VERSION, so this line has to
    // change with it.
    EXPECT_EQ(result.out.rfind("qsheet (Quiltsheet) 1.0\n", 0), 0u) << result.out;
}

} // namespace

namespace {

// The parameter is a page's path below the source directory.
class manual_pages : public scratch_test, public ::testing::WithParamInterface<const char *> {};

TEST_P(manual_pages, pass_mandoc_lint)
{
    // Without the tool there is nothing to judge by, so the test is skipped rather than failed.
    if (access("/usr/bin/mandoc", X_OK) != 0)
        GTEST_SKIP() << "mandoc is not installed";
    qsheet_result lint = run_program("mandoc", {"-Tlint", std::string(QS_SOURCE_DIR) + "/" + GetParam()});
    EXPECT_EQ(lint.exit_status, 0) << lint.out << lint.err;
    // Any message counts as a failure, whatever exit status comes with it.
    EXPECT_EQ(lint.out + lint.err, "");
}

// The pages are written by hand: their footer must follow the project's version.
TEST_P(manual_pages, footer_names_the_version)
{
    std::string page = read_file(std::string(QS_SOURCE_DIR) + "/" + GetParam()).value_or("");
    // The footer's text is given in the page's first line, so only that line is searched; a
    // version mentioned further down does not count.
    std::string header = page.substr(0, page.find('\n'));
    EXPECT_NE(header.find("\"Quiltsheet " PROGRAM_VERSION "\""), std::string::npos) << header;
}

INSTANTIATE_TEST_SUITE_P(pages, manual_pages, ::testing::Values("cli/qsheet.1", "desktop/quiltsheet.1"),
                         [](const auto &page_info) {
                             // Keeps what lies between the slash and the dot: in "cli/qsheet.1"
                             // they are at 3 and 10, so 6 characters from 4 on give "qsheet". A
                             // path added here needs one slash, and no dot before it.
                             std::string name = page_info.param;
                             return name.substr(name.find('/') + 1, name.find('.') - name.find('/') - 1);
                         });

} // namespace
