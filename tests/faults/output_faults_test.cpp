/* The built qsheet writing over an output file that is already there, stopped by
 * a signal at many moments of a long job or running out of disk: afterwards the
 * file is either the old one, byte for byte, or a whole new document (qpdf
 * --check accepts it), and nothing else is left in its folder. */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/faults/faults_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_files.h"

namespace {

using clock_type = std::chrono::steady_clock;

/* A text of many sheets: each line its number and a little prose. */
std::string long_text(int lines)
{
    std::string text;
    text.reserve(static_cast<size_t>(lines) * 48);
    char line[96];
    for (int number = 1; number <= lines; number++) {
        std::snprintf(line, sizeof line, "line %d of a long job, lorem ipsum dolor sit amet\n", number);
        text += line;
    }
    return text;
}

/* How a qsheet run is started. */
struct run_setup {
    std::vector<std::string> args;   /* after the program name */
    long file_size_limit = 0;        /* RLIMIT_FSIZE in bytes, 0: none */
    bool ignore_hang_up = false;     /* started as nohup starts it, hang-ups ignored */
};

class OutputFaults : public ::testing::Test {
public:
    void SetUp() override
    {
        make_directories(work.file("out"));
        make_directories(home.file("tmp"));
    }

    /* Starts qsheet in work/out with a private configuration and temporary folder. */
    pid_t start(const run_setup &setup)
    {
        child_setup child;
        child.program = QS_BINARY_DIR "/qsheet";
        child.args = setup.args;
        child.env = {{"XDG_CONFIG_HOME", home.path()},
                     {"TMPDIR", home.file("tmp")},
                     {"SOURCE_DATE_EPOCH", "857570820"},
                     {"CUPS_SERVER", "127.0.0.1:9"}};
        child.directory = work.file("out");
        child.stderr_path = home.file("stderr.txt");
        child.before_exec = [setup] {
            if (setup.ignore_hang_up)
                signal(SIGHUP, SIG_IGN);
            if (setup.file_size_limit > 0) {
                /* A write past the limit fails (EFBIG) instead of killing the run. */
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit{static_cast<rlim_t>(setup.file_size_limit), static_cast<rlim_t>(setup.file_size_limit)};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
        };
        return start_child(child);
    }

    /* Runs qsheet to its end; returns its exit status. */
    int run(const run_setup &setup)
    {
        pid_t child = start(setup);
        int wait_status = 0;
        waitpid(child, &wait_status, 0);
        return exit_status_of(wait_status);
    }

    std::string errors() const { return read_back_file(home.file("stderr.txt")).value_or(""); }

    /* The largest file in the output folder that is not the old output: what the
     * run has written so far (-1 when nothing yet). */
    long written_so_far(ino_t old_inode) const
    {
        long largest = -1;
        for (const std::string &name : names_in(work.file("out"))) {
            struct stat info {};
            if (lstat(work.file("out/" + name).c_str(), &info) == 0 && info.st_ino != old_inode &&
                info.st_size > largest)
                largest = static_cast<long>(info.st_size);
        }
        return largest;
    }

    /* Checks what a run left: the old output, or a whole new document of sheets pages. */
    void expect_old_or_whole(const std::string &old_bytes, int sheets, bool postscript)
    {
        std::vector<std::string> left = names_in(work.file("out"));
        EXPECT_EQ(left, std::vector<std::string>{postscript ? "out.ps" : "out.pdf"}) << "a temporary file was left";
        std::string target = work.file(postscript ? "out/out.ps" : "out/out.pdf");
        std::optional<std::string> now = read_back_file(target);
        ASSERT_TRUE(now.has_value()) << "the output is gone";
        if (*now == old_bytes)
            return;
        if (postscript) {
            EXPECT_NE(now->find("%%Pages: " + std::to_string(sheets) + "\n"), std::string::npos);
            EXPECT_EQ(now->substr(now->size() - 6), "%%EOF\n") << "a cut PostScript document";
            return;
        }
        std::string check = "qpdf --check '" + target + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(check.c_str()), 0) << "qpdf finds the new document damaged";
        std::string pages = "pdfinfo '" + target + "' 2>/dev/null | grep -q '^Pages: *" + std::to_string(sheets) + "$'";
        EXPECT_EQ(std::system(pages.c_str()), 0) << "the new document lacks sheets";
    }

    /* Makes the old output: a document of its own, written by qsheet itself. */
    std::string make_old_output(const std::string &name)
    {
        write_fixture_file(home.file("old.txt"), "the old output, which must not be lost\n");
        EXPECT_EQ(run({{"-q", "-o", name, home.file("old.txt")}}), 0) << errors();
        return read_back_file(work.file("out/" + name)).value_or("");
    }

    temp_directory work;   /* out/: the output's folder, holding nothing else */
    temp_directory home;   /* the configuration, the temporary folder, the inputs */
};

/* When the signal goes: a share of the job's bytes written, or of its time. */
struct moment_row {
    const char *what;      /* the moment */
    double written;        /* the new document has this share of its final size (-1: use after) */
    double after;          /* else: this share of the job's time has passed */
};

const moment_row moments[] = {
    /* what                          written  after */
    {"before anything is written",   -1,      0.0},
    {"after the first sheet",        0.0001,  -1},
    {"a tenth of the way",           -1,      0.1},
    {"mid-job, mid-sheet",           0.5,     -1},
    {"most of the way",              -1,      0.8},
    {"with the last sheet out",      0.99,    -1},
    {"during the last flush",        1.0,     -1},
    {"as the job ends",              -1,      1.0},
};

struct signal_row {
    const char *name;
    int number;
};

const signal_row signals_sent[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};

/* Sends the signal at the row's moment (or not at all when the run ends first);
 * returns the run's exit status. */
int signal_at(OutputFaults &test, const run_setup &setup, const moment_row &moment, int signal_number,
              long final_size, clock_type::duration job_time, ino_t old_inode)
{
    clock_type::time_point began = clock_type::now();
    pid_t child = test.start(setup);
    clock_type::time_point give_up = began + job_time * 20 + std::chrono::seconds(10);
    int wait_status = 0;
    for (;;) {
        pid_t done = waitpid(child, &wait_status, WNOHANG);
        if (done == child)
            return exit_status_of(wait_status);
        bool now = moment.written >= 0
                       ? test.written_so_far(old_inode) >= static_cast<long>(moment.written * final_size)
                       : clock_type::now() - began >= job_time * moment.after;
        if (now || clock_type::now() > give_up)
            break;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    kill(child, signal_number);
    waitpid(child, &wait_status, 0);
    return exit_status_of(wait_status);
}

void signals_over_a_long_job(OutputFaults &test, const char *output, const std::string &text, bool postscript)
{
    std::string input = test.home.file("long.txt");
    write_fixture_file(input, text);
    run_setup setup{{"-q", "-o", output, input}};

    /* One run to the end gives the new document's size, sheets and time. */
    clock_type::time_point began = clock_type::now();
    ASSERT_EQ(test.run(setup), 0) << test.errors();
    clock_type::duration job_time = clock_type::now() - began;
    std::string finished = read_back_file(test.work.file(std::string("out/") + output)).value_or("");
    ASSERT_FALSE(finished.empty());
    int sheets = 0;
    for (size_t at = finished.find("%%Page: "); at != std::string::npos; at = finished.find("%%Page: ", at + 1))
        sheets++;
    if (!postscript) {
        std::string info = "pdfinfo '" + test.work.file(std::string("out/") + output) + "' | grep '^Pages:'";
        FILE *pipe = popen(info.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        ASSERT_EQ(std::fscanf(pipe, "Pages: %d", &sheets), 1);
        pclose(pipe);
    }
    ASSERT_GT(sheets, 10) << "the job must be long enough to stop in its middle";

    int stopped = 0;
    for (const signal_row &sent : signals_sent) {
        for (const moment_row &moment : moments) {
            SCOPED_TRACE(std::string(sent.name) + " " + moment.what);
            std::string old_bytes = test.make_old_output(output);
            struct stat old_info {};
            ASSERT_EQ(stat(test.work.file(std::string("out/") + output).c_str(), &old_info), 0);
            int status = signal_at(test, setup, moment, sent.number, static_cast<long>(finished.size()), job_time,
                                   old_info.st_ino);
            EXPECT_TRUE(status == 0 || status == 128 + sent.number) << status << test.errors();
            stopped += status == 128 + sent.number ? 1 : 0;
            test.expect_old_or_whole(old_bytes, sheets, postscript);
        }
    }
    EXPECT_GT(stopped, 0) << "no signal reached a running job";
}

TEST_F(OutputFaults, ASignalAtAnyMomentLeavesTheOldPdfOrAWholeNewOne)
{
    signals_over_a_long_job(*this, "out.pdf", long_text(60000), false);
}

TEST_F(OutputFaults, ASignalAtAnyMomentLeavesTheOldPostScriptOrAWholeNewOne)
{
    signals_over_a_long_job(*this, "out.ps", long_text(3000), true);
}

/* A run started under nohup ignores hang-ups: removing its new file on one would
 * lose the document the user asked to survive the terminal. */
TEST_F(OutputFaults, ARunUnderNohupFinishesAfterAHangUp)
{
    std::string input = home.file("long.txt");
    write_fixture_file(input, long_text(60000));
    run_setup setup{{"-q", "-o", "out.pdf", input}};
    setup.ignore_hang_up = true;
    std::string old_bytes = make_old_output("out.pdf");
    struct stat old_info {};
    ASSERT_EQ(stat(work.file("out/out.pdf").c_str(), &old_info), 0);
    pid_t child = start(setup);
    for (int tries = 0; tries < 200000 && written_so_far(old_info.st_ino) <= 0; tries++)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    kill(child, SIGHUP);
    int wait_status = 0;
    ASSERT_EQ(waitpid(child, &wait_status, 0), child);
    EXPECT_EQ(exit_status_of(wait_status), 0) << errors();
    EXPECT_NE(read_back_file(work.file("out/out.pdf")), std::optional<std::string>(old_bytes));
    EXPECT_EQ(std::system(("qpdf --check '" + work.file("out/out.pdf") + "' >/dev/null 2>&1").c_str()), 0);
    EXPECT_EQ(names_in(work.file("out")), std::vector<std::string>{"out.pdf"});
}

/* How full the output's file system is when a job writes over an old output. */
struct full_row {
    const char *what;        /* the case */
    long free;               /* bytes left (-1: no inode left instead) */
    bool fits;               /* the new document fits in what is left */
};

TEST_F(OutputFaults, AFullDiskKeepsTheOldOutput)
{
    std::string input = home.file("medium.txt");
    write_fixture_file(input, long_text(20000));
    run_setup setup{{"-q", "-o", "out.pdf", input}};
    ASSERT_EQ(run(setup), 0) << errors();
    long final_size = static_cast<long>(read_back_file(work.file("out/out.pdf")).value_or("").size());
    ASSERT_GT(final_size, 64 * 1024);
    const full_row rows[] = {
        /* what                       free                       fits */
        {"no inode left",             -1,                        false},
        {"nothing left",              0,                         false},
        {"a few pages left",          16 * 1024,                 false},
        {"half the new document",     final_size / 2,            false},
        {"all but its last pages",    final_size - 8 * 1024,     false},
        {"room for it",               final_size + 64 * 1024,    true},
    };
    std::string old_bytes = make_old_output("out.pdf");
    for (const full_row &row : rows) {
        SCOPED_TRACE(row.what);
        std::string folder = work.file("out");
        std::optional<full_disk_scope> disk;
        disk.emplace(folder, final_size * 2 + 256 * 1024, 16);
        run_setup attempt = setup;
        if (disk->unavailable().empty()) {
            ASSERT_TRUE(disk->put("out.pdf", old_bytes));
            ASSERT_TRUE(row.free < 0 ? disk->fill(full_of::inodes) : disk->fill_leaving(row.free));
        } else {
            /* No tmpfs to be had: a file-size limit stands in for the space left. */
            disk.reset();
            if (row.free < 0)
                continue;
            /* The limit holds standard error's file too: the error's line must fit. */
            attempt.file_size_limit = row.free > 4096 ? row.free : 4096;
            write_fixture_file(work.file("out/out.pdf"), old_bytes);
        }
        int status = run(attempt);
        std::vector<std::string> left;
        for (const std::string &name : names_in(folder))
            if (name != "filler" && name.rfind("inode", 0) != 0)
                left.push_back(name);
        EXPECT_EQ(left, std::vector<std::string>{"out.pdf"}) << "a temporary file was left";
        std::string now = read_back_file(work.file("out/out.pdf")).value_or("<missing>");
        if (row.fits) {
            EXPECT_EQ(status, 0) << errors();
            EXPECT_EQ(static_cast<long>(now.size()), final_size);
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_TRUE(errors().find("No space left on device") != std::string::npos ||
                        errors().find("File too large") != std::string::npos)
                << errors();
            EXPECT_EQ(now, old_bytes) << "the old output was lost";
        }
    }
}

} // namespace
