/* qsheet_runner.h: running the built qsheet as a person or a script would.
 *
 * Each run starts the real executable in a child process with the arguments,
 * environment additions, current directory and standard input a test gives, and
 * collects its exit status, standard output and standard error. A scratch
 * directory per test holds the files, the configuration directory and the output,
 * and is removed afterwards. Reading a PDF back goes through poppler's pdfinfo
 * and pdftotext.
 */
#ifndef QS_TESTS_CLI_QSHEET_RUNNER_H
#define QS_TESTS_CLI_QSHEET_RUNNER_H

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

/* What one run gave back. */
struct qsheet_result {
    int exit_status;        /* the exit code, or 128 + the signal that ended it */
    std::string out;        /* everything written to standard output */
    std::string err;        /* everything written to standard error */
};

/* How to run it. */
struct qsheet_run {
    std::vector<std::string> args;                  /* the arguments after the program name */
    std::map<std::string, std::string> env;         /* set in the child (on top of the test's own) */
    std::string directory;                          /* the child's current directory; empty: the test's */
    std::optional<std::string> input;               /* standard input; nothing: /dev/null */
    std::string program;                            /* empty: the built qsheet */
};

/* Runs qsheet and waits for it; never fails the test itself. */
qsheet_result run_qsheet(const qsheet_run &run);
/* Runs qsheet with its standard error on a pseudo-terminal (standard output on
 * /dev/null, standard input the run's input or /dev/null); returns what the
 * terminal showed in err. */
qsheet_result run_qsheet_on_terminal(const qsheet_run &run);
/* Runs any program with arguments (poppler tools, lpstat); returns what it gave back. */
qsheet_result run_program(const std::string &program, const std::vector<std::string> &args,
                          const std::map<std::string, std::string> &env = {}, const std::string &directory = "");

/* A fresh directory under $TMPDIR (or /tmp), made with mkdtemp; empty on failure. */
std::string make_scratch_directory(void);
/* Removes a directory and everything under it. */
void remove_tree(const std::string &path);
/* Writes bytes to path (created or emptied); returns false on failure. */
bool write_file(const std::string &path, const std::string &bytes);
/* The whole file, or nothing when it cannot be read. */
std::optional<std::string> read_file(const std::string &path);
bool file_exists(const std::string &path);

/* The pages of a PDF as pdfinfo reports them: count, and the first page's size in points. */
struct pdf_facts {
    int pages = -1;             /* -1 when pdfinfo could not read the file */
    double width_points = 0;    /* of page 1 */
    double height_points = 0;
};
pdf_facts read_pdf_facts(const std::string &path);
/* The text of pages first..last (1-based; 0, 0 for all), as pdftotext -layout gives it. */
std::string pdf_text(const std::string &path, int first = 0, int last = 0);
/* How many times needle occurs in haystack. */
int count_of(const std::string &haystack, const std::string &needle);

/* A test with its own scratch directory: dir/config is the configuration home,
 * dir/tmp the temporary directory, dir/work the current directory of each run;
 * the clock, time zone and locale are pinned. Everything is removed afterwards. */
class scratch_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /* Runs qsheet in dir/work with the pinned environment and the given input. */
    qsheet_result qsheet(const std::vector<std::string> &args, const std::optional<std::string> &input = std::nullopt,
                         const std::map<std::string, std::string> &more_env = {});
    /* The same with standard error on a terminal. */
    qsheet_result qsheet_on_terminal(const std::vector<std::string> &args,
                                     const std::optional<std::string> &input = std::nullopt);
    /* Writes a file under dir/work and returns its path relative to it. */
    std::string put(const std::string &name, const std::string &bytes);
    /* The absolute path of a name under dir/work. */
    std::string in_work(const std::string &name) const;
    /* The names left in dir/tmp (temporary files qsheet failed to remove). */
    std::vector<std::string> leftover_temporary_files() const;

    std::string dir;
    std::string work;
    std::string config;
    std::string temporary;
};

/* n lines "PREFIX 1" ... "PREFIX n", each ended by a line feed. */
std::string numbered_lines(const std::string &prefix, int n);

#endif
