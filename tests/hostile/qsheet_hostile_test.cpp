/* The built qsheet against hostile input: for each case the exit status, the lines
 * on standard error and the sheets of the PDF it writes (or that it writes none).
 * Exit statuses: 0 all printed, 1 something failed and was reported, 2 refused. */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/full_disk.h"
#include "tests/hostile/hostile_fixture.h"
#include "tests/support/temp_files.h"

namespace {

// Runs a separate qsheet process for one case after another and checks its exit status, standard
// error and PDF from outside. A test puts its inputs in the work directory, run() starts the child
// there, waits for it and collects a run_result, and sheets_of() then asks pdfinfo about the PDF.
// Most tests walk a table of rows that share the fixture's directories, so what one row leaves
// behind is still there for the next. That is why an old out.pdf is deleted before a run whose
// sheets are counted.
struct run_result {
    int status;                        /* exit status, or 128 + signal */
    std::vector<std::string> errors;   /* the lines of standard error */
};

// A line feed ends a line rather than separating two, so "a\n\nb\n" gives "a", "" and "b" with no
// empty last entry. Empty text gives an empty vector, which is what the tests compare with for a
// silent run.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line feed is kept too: end becomes the text's size, and start =
        // end + 1 then passes it and stops the loop.
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The test framework builds a new fixture for each TEST_F, so the directories are fresh per test
// but shared by the rows within one.
class QsheetHostile : public ::testing::Test {
public:
    /* Runs the built qsheet in the test's directory with the test's configuration. */
    run_result run(const std::vector<std::string> &args)
    {
        child_setup setup;
        setup.program = QS_BINARY_DIR "/qsheet";
        setup.args = args;
        // Pointing XDG_CONFIG_HOME at a temporary directory lets a test plant or watch the
        // preferences under config. The fixed epoch is the usual way to keep the clock out of the
        // output.
        setup.env = {{"XDG_CONFIG_HOME", config.path()}, {"SOURCE_DATE_EPOCH", "857570820"}};
        // The child works in the work directory, so bare names such as "out.pdf" and "t.txt"
        // resolve there, and the messages can be compared with those short names.
        setup.directory = work.path();
        // Standard error goes to a third directory, so the capture neither mixes with the inputs
        // nor lands on the disk that AFullDisk fills.
        setup.stderr_path = scratch.file("stderr.txt");
        pid_t child = start_child(setup);
        int status = 0;
        // Waiting comes before any reading: once the child has ended, its standard error and its
        // PDF are as it left them. The raw wait status must pass through exit_status_of() before
        // it can be compared with a row's status.
        waitpid(child, &status, 0);
        run_result result;
        result.status = exit_status_of(status);
        result.errors = lines_of(read_back_file(setup.stderr_path).value_or(""));
        return result;
    }

    /* The sheets of a PDF by pdfinfo, or -1 when there is no readable PDF. */
    int sheets_of(const std::string &name)
    {
        std::string path = work.file(name);
        // A missing file is answered here, without starting pdfinfo. The path goes into the shell
        // command between single quotes, so a name passed in must not contain one.
        if (access(path.c_str(), F_OK) != 0)
            return -1;
        std::string command = "pdfinfo '" + path + "' 2>/dev/null";
        FILE *pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return -1;
        char line[512];
        // Stays -1 unless a "Pages:" line is found, so a file that pdfinfo cannot read counts the
        // same as no file.
        int pages = -1;
        while (std::fgets(line, sizeof line, pipe) != nullptr)
            if (std::sscanf(line, "Pages: %d", &pages) == 1)
                break;
        pclose(pipe);
        return pages;
    }

    // Returns the bare name, not the path, so that the result can serve both as an argument to
    // run() and as the name expected in a message. Putting the same name again replaces the
    // content, as rows reusing "ok" or "nul" do.
    std::string put(const std::string &name, const std::string &content)
    {
        write_fixture_file(work.file(name), content);
        return name;
    }

    temp_directory work;
    temp_directory config;
    temp_directory scratch;
};

// One table row. The expected errors are a function because they contain file names that exist
// only after make has run; the names make returns are handed to it.
struct input_row {
    const char *what;                                 /* the case */
    std::function<std::vector<std::string>(QsheetHostile &)> make; /* makes the inputs, returns the file arguments */
    std::vector<std::string> options;                 /* options before the files */
    int status;                                       /* expected exit status */
    std::function<std::vector<std::string>(const std::vector<std::string> &)> errors; /* expected stderr, from the names */
    int least_sheets;                                 /* the PDF has at least this many sheets; -1: no PDF */
    int most_sheets;                                  /* and at most this many */
};

// Has the signature of the errors column, so a row that expects silence needs no special case.
std::vector<std::string> none(const std::vector<std::string> &) { return {}; }

const char binary_refusal[] = "binary file, not printed (--print-binary prints it)";

/* The last file is left out with the reason, once; the others print. */
std::function<std::vector<std::string>(const std::vector<std::string> &)> left_out(const std::string &reason)
{
    // The reason is captured by value: callers pass literals, whose temporary strings are gone by
    // the time the row is checked. The name reported is the last one, so a row must list its bad
    // file last, and the list must not be empty.
    return [reason](const std::vector<std::string> &names) {
        return std::vector<std::string>{"qsheet: " + names.back() + ": " + reason};
    };
}

/* When no file of the job is left to print, each is named with the reason and nothing is printed. */
std::function<std::vector<std::string>(const std::vector<std::string> &)> unreadable_job(const std::string &reason)
{
    // Names only the last file, so it suits jobs of a single file; with several bad files more
    // lines would be expected than this builds.
    return [reason](const std::vector<std::string> &names) {
        return std::vector<std::string>{"qsheet: " + names.back() + ": " + reason,
                                        "qsheet: no file left to print; nothing was printed"};
    };
}

TEST_F(QsheetHostile, HostileFilesPrintOrAreReported)
{
    // Sheet counts follow from 66 lines a virtual page: 200 line ends at one page a sheet need 200
    // / 66, rounded up to 4. Of a 2048-byte block, 1025 control bytes are refused and 1024 pass,
    // so the limit is more than half. The 50 escapes in a 66-byte log would exceed it, so they
    // must not count. NUL content is built with an explicit length of 6, since a plain literal
    // would end at its first NUL.
    const input_row rows[] = {
        /* what                 make                                                                 options        status errors        sheets (least, most) */
        {"a 0-byte file",       [](QsheetHostile &t) { return std::vector<std::string>{t.put("e", "")}; },                    {}, 0, none, 1, 1},
        {"200 line feeds",      [](QsheetHostile &t) { return std::vector<std::string>{t.put("lf", std::string(200, '\n'))}; }, {"-1"}, 0, none, 4, 4},
        {"200 carriage returns", [](QsheetHostile &t) { return std::vector<std::string>{t.put("cr", std::string(200, '\r'))}; }, {"-1"}, 0, none, 4, 4},
        {"NUL bytes",           [](QsheetHostile &t) { return std::vector<std::string>{t.put("nul", std::string("a\0b\n\0\n", 6))}; }, {}, 1, unreadable_job(binary_refusal), -1, -1},
        {"NUL bytes, printed",  [](QsheetHostile &t) { return std::vector<std::string>{t.put("nul", std::string("a\0b\n\0\n", 6))}; }, {"--print-binary"}, 0, none, 1, 1},
        {"mostly control bytes", [](QsheetHostile &t) { return std::vector<std::string>{t.put("ctl", std::string(1025, '\x01') + std::string(1023, 'a'))}; }, {}, 1, unreadable_job(binary_refusal), -1, -1},
        {"half control bytes",  [](QsheetHostile &t) { return std::vector<std::string>{t.put("half", std::string(1024, '\x01') + std::string(1024, 'a'))}; }, {}, 0, none, 1, 1},
        {"text with escapes",   [](QsheetHostile &t) { return std::vector<std::string>{t.put("log", std::string(50, '\x1b') + "[31mred\b\b\b___\f\r\n")}; }, {}, 0, none, 1, 1},
        {"control bytes after the first block", [](QsheetHostile &t) { return std::vector<std::string>{t.put("late", std::string(2047, 'a') + "\n" + std::string(4096, '\0'))}; }, {}, 0, none, 1, 100000},
        /* At most 1022 characters a line: at least 10,260 lines, 39 sheets of 4 x 66. */
        {"a 10 MB line",        [](QsheetHostile &t) { return std::vector<std::string>{t.put("big", std::string(10 << 20, 'm'))}; }, {}, 0, none, 39, 100000},
        {"100,000 tabs",        [](QsheetHostile &t) { return std::vector<std::string>{t.put("tabs", std::string(100000, '\t') + "x\n")}; }, {}, 0, none, 1, 100000},
        {"invalid UTF-8",       [](QsheetHostile &t) { return std::vector<std::string>{t.put("bad", "\xFF\xFE\xC0\x80\xED\xA0\x80\n\xE2\x82")}; }, {}, 0, none, 1, 1},
        {"a copy of /bin/true", [](QsheetHostile &t) { return std::vector<std::string>{t.put("ok", "fine\n"), t.put("true", read_back_file("/bin/true").value_or("x\n"))}; }, {}, 1, left_out(binary_refusal), 1, 1},
        {"a copy of /bin/true, printed", [](QsheetHostile &t) { return std::vector<std::string>{t.put("true", read_back_file("/bin/true").value_or("x\n"))}; }, {"--print-binary"}, 0, none, 1, 100000},
        {"a directory",         [](QsheetHostile &t) { make_directories(t.work.file("dir")); return std::vector<std::string>{"dir"}; }, {}, 1, unreadable_job("Is a directory"), -1, -1},
        {"a FIFO",              [](QsheetHostile &t) { mkfifo(t.work.file("fifo").c_str(), 0600); return std::vector<std::string>{"fifo"}; }, {}, 1, unreadable_job("not a regular file"), -1, -1},
        {"a missing file",      [](QsheetHostile &) { return std::vector<std::string>{"absent.txt"}; },                          {}, 1, unreadable_job("No such file or directory"), -1, -1},
        {"a good and a bad file", [](QsheetHostile &t) { return std::vector<std::string>{t.put("ok", "fine\n"), "absent.txt"}; }, {}, 1, left_out("No such file or directory"), 1, 1},
        {"reads that fail",     [](QsheetHostile &t) { symlink("/proc/self/mem", t.work.file("mem").c_str()); return std::vector<std::string>{t.put("ok", "fine\n"), "mem"}; }, {}, 1, left_out("Input/output error"), 1, 1},
        {"101 files",           [](QsheetHostile &t) { std::vector<std::string> names;
                                    // Makes f0 to f100, one more than a job holds. The refusal
                                    // names no file, which is why this row's errors function
                                    // ignores its argument.
                                    for (int i = 0; i < 101; i++) names.push_back(t.put("f" + std::to_string(i), "x\n"));
                                    return names; },                                                                          {}, 2,
                                [](const std::vector<std::string> &) { return std::vector<std::string>{"qsheet: 101 files given, but one job holds at most 100; nothing was printed"}; }, -1, -1},
        {"100 files",           [](QsheetHostile &t) { std::vector<std::string> names;
                                    // Makes f0 to f99, exactly the limit. Each file starts its own
                                    // virtual page, so at eight a sheet 100 / 8 = 12.5 gives 13
                                    // sheets.
                                    for (int i = 0; i < 100; i++) names.push_back(t.put("f" + std::to_string(i), "x\n"));
                                    return names; },                                                                          {"-8"}, 0, none, 13, 13},
    };
    for (const input_row &row : rows) {
        SCOPED_TRACE(row.what);
        // The inputs must exist before the run, and the returned names are needed twice: as the
        // last arguments and to build the expected errors.
        std::vector<std::string> names = row.make(*this);
        std::vector<std::string> args = {"-q", "-o", "out.pdf"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        args.insert(args.end(), names.begin(), names.end());
        // Without this, a PDF from an earlier row would pass for this row's output, and a row
        // expecting none would fail. On the first row there is nothing to delete, and the failed
        // call is ignored.
        unlink(work.file("out.pdf").c_str());
        run_result result = run(args);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.errors, row.errors(names));
        int sheets = sheets_of("out.pdf");
        if (row.least_sheets < 0) {
            // sheets_of() gives -1 for a missing file, so a refused job must not leave a readable
            // PDF.
            EXPECT_EQ(sheets, -1);
        } else {
            EXPECT_GE(sheets, row.least_sheets);
            EXPECT_LE(sheets, row.most_sheets);
        }
    }
}

TEST_F(QsheetHostile, AFourThousandByteName)
{
    std::string directory = work.path();
    // Each step adds 201 bytes, a slash and 200 letters, since one path component may hold at most
    // 255 bytes on Linux. From a 20-byte work path, 19 steps reach 3839.
    while (directory.size() < 3800)
        directory += "/" + std::string(200, 'd');
    make_directories(directory);
    // Fills up to exactly 4000 bytes, the 1 being the slash: after a directory of 3839 bytes the
    // name has 160. The total stays below Linux's path limit of 4096.
    std::string path = directory + "/" + std::string(4000 - directory.size() - 1, 'n');
    ASSERT_EQ(path.size(), 4000u);
    write_fixture_file(path, "deep\n");
    run_result result = run({"-q", "--captions", "-o", "out.pdf", path});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(sheets_of("out.pdf"), 1);
}

TEST_F(QsheetHostile, AFileWithoutReadPermission)
{
    // Root opens a file whatever its mode, so the refusal expected below would not come.
    if (permissions_do_not_bind())
        GTEST_SKIP() << "this process reads files whatever their permissions (root): chmod 000 cannot stop it";
    put("closed", "secret\n");
    // The mode is removed only after the content is written. Reading needs permission on the file
    // itself, so the child can find the file but not open it.
    chmod(work.file("closed").c_str(), 0);
    run_result result = run({"-q", "-o", "out.pdf", "closed"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, unreadable_job("Permission denied")({"closed"}));
    EXPECT_EQ(sheets_of("out.pdf"), -1);
}

// An empty refusal means more than no message: the run must then write nothing at all to standard
// error.
struct limit_row {
    const char *option;     /* the option, with its value */
    int status;             /* expected exit status of an estimate */
    const char *refusal;    /* the line on standard error, or "" */
};

/* Every numeric option at each limit is taken; one past it is refused with the
 * Advanced print settings dialog's words, and nothing is read or printed. */
TEST_F(QsheetHostile, EveryOptionAtAndOnePastItsLimits)
{
    // Limits come in pairs, the last value taken and the first refused. For margins and paddings
    // 99 is taken and 100 refused, although the message names 100, so read the range from the
    // status column and not from the words.
    const limit_row rows[] = {
        /* option               status  refusal */
        {"--lines=1",           0, ""},
        {"--lines=999",         0, ""},
        {"--lines=0",           2, "qsheet: Input ignored: Lines per page must be between 1 and 999"},
        {"--lines=1000",        2, "qsheet: Input ignored: Lines per page must be between 1 and 999"},
        {"--columns=1",         0, ""},
        {"--columns=999",       0, ""},
        {"--columns=0",         2, "qsheet: Input ignored: Columns per page must be between 1 and 999"},
        {"--columns=1000",      2, "qsheet: Input ignored: Columns per page must be between 1 and 999"},
        {"--tabstop=0",         0, ""},
        {"--tabstop=20",        0, ""},
        {"--tabstop=-1",        2, "qsheet: Input ignored: Tabstop size must be between 0 and 20"},
        {"--tabstop=21",        2, "qsheet: Input ignored: Tabstop size must be between 0 and 20"},
        {"--top-margin=0",      0, ""},
        {"--top-margin=99",     0, ""},
        {"--top-margin=-1",     2, "qsheet: Input ignored: Top margin must be between 0 and 100 mm"},
        {"--top-margin=100",    2, "qsheet: Input ignored: Top margin must be between 0 and 100 mm"},
        {"--left-margin=0",     0, ""},
        {"--left-margin=99",    0, ""},
        {"--left-margin=-1",    2, "qsheet: Input ignored: Left margin must be between 0 and 100 mm"},
        {"--left-margin=100",   2, "qsheet: Input ignored: Left margin must be between 0 and 100 mm"},
        {"--hpadding=0",        0, ""},
        {"--hpadding=99",       0, ""},
        {"--hpadding=-1",       2, "qsheet: Input ignored: Horizontal padding must be between 0 and 100 mm"},
        {"--hpadding=100",      2, "qsheet: Input ignored: Horizontal padding must be between 0 and 100 mm"},
        {"--vpadding=0",        0, ""},
        {"--vpadding=99",       0, ""},
        {"--vpadding=-1",       2, "qsheet: Input ignored: Vertical padding must be between 0 and 100 mm"},
        {"--vpadding=100",      2, "qsheet: Input ignored: Vertical padding must be between 0 and 100 mm"},
        {"--vpages=1",          0, ""},
        {"--vpages=8",          0, ""},
        {"--vpages=3",          2, "qsheet: -U/--vpages: '3': virtual pages per sheet must be 1, 2, 4 or 8"},
        {"--vpages=9",          2, "qsheet: -U/--vpages: '9': virtual pages per sheet must be 1, 2, 4 or 8"},
        {"--pages=1-65535",     0, ""},
        {"--pages=0",           2, "qsheet: --pages: '0': sheets are numbered from 1 to 65535, FROM not above TO"},
        {"--pages=1-65536",     2, "qsheet: --pages: '1-65536': sheets are numbered from 1 to 65535, FROM not above TO"},
    };
    put("t.txt", "text\twith a tab\n");
    for (const limit_row &row : rows) {
        SCOPED_TRACE(row.option);
        // An estimate is enough to have the option parsed and checked, so the table needs no PDF
        // and no cleaning up between rows.
        run_result result = run({"--estimate", row.option, "t.txt"});
        EXPECT_EQ(result.status, row.status);
        if (row.refusal[0] == '\0') {
            EXPECT_TRUE(result.errors.empty());
        } else {
            // Guards the index below: an empty vector has no first element. Only the first line is
            // compared, so further lines after the refusal do not fail the row.
            ASSERT_FALSE(result.errors.empty());
            EXPECT_EQ(result.errors[0], row.refusal);
        }
    }
}

/* At the limits the job really prints, on the page. */
TEST_F(QsheetHostile, JobsAtTheLimitsPrint)
{
    // Combines extremes that the estimates tried one at a time. Every entry needs at least two
    // options, because the trace message reads options[0] and options[1].
    const std::vector<std::vector<std::string>> jobs = {
        {"--lines=1", "--columns=1", "-8"},
        {"--lines=999", "--columns=999", "-1"},
        {"--top-margin=99", "--left-margin=99", "--hpadding=99", "--vpadding=99", "-8", "--borders", "--captions"},
        {"--top-margin=0", "--left-margin=0", "--hpadding=0", "--vpadding=0", "-C", "--tabstop=20"},
        {"--tabstop=0", "--truncate", "--columns=1", "-C"},
    };
    // The text exercises the limits: tabs for the tab stops, 300 characters without a break for
    // the narrow columns, and a short line after it.
    put("t.txt", "one\ttwo\tthree\n" + std::string(300, 'x') + "\nlast\n");
    for (const std::vector<std::string> &options : jobs) {
        SCOPED_TRACE(options[0] + " " + options[1]);
        std::vector<std::string> args = {"-q", "-o", "out.pdf"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("t.txt");
        unlink(work.file("out.pdf").c_str());
        run_result result = run(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(result.errors.empty());
        // Only a lower bound, since the number of sheets differs widely between one column and
        // 999.
        EXPECT_GE(sheets_of("out.pdf"), 1);
    }
}

/* A record cut at each of its 42 bytes: qsheet says it is corrupted until 15
 * fields are whole, and prints either way with the options it could take. */
TEST_F(QsheetHostile, APreferencesFileCutAtEachByte)
{
    // Seventeen fields, each ended by a slash; the second is empty and still counts. The first
    // nine end at byte 26, and six more of two bytes each bring the fifteenth to byte 38.
    const std::string record = "MS Serif//2/2/1/1/5/66/80/4/1/0/1/0/0/0/0/";
    ASSERT_EQ(record.size(), 42u);
    make_directories(config.file("quiltsheet"));
    put("t.txt", "text\n");
    // The bound is inclusive, so the lengths run from 0, an empty file, to 42, the whole record.
    for (size_t length = 0; length <= record.size(); length++) {
        SCOPED_TRACE("cut after " + std::to_string(length) + " bytes");
        write_fixture_file(config.file("quiltsheet/qsheet.prf"), record.substr(0, length));
        run_result result = run({"--estimate", "t.txt"});
        EXPECT_EQ(result.status, 0);
        /* 15 complete fields end at byte 38. */
        if (length < 38) {
            EXPECT_EQ(result.errors, std::vector<std::string>{
                                         "qsheet: Error: preferences file qsheet.prf is corrupted. Loading default preferences"});
        } else {
            EXPECT_TRUE(result.errors.empty());
        }
        // The run must leave the file as it found it: a damaged record is not replaced by the
        // defaults.
        EXPECT_EQ(read_back_file(config.file("quiltsheet/qsheet.prf")), record.substr(0, length));
    }
}

// The args column has a fixed shape, because the test reads args[2] to tell the /dev/full row from
// the rows that need a disk of their own.
struct full_row {
    const char *what;                  /* the case */
    std::vector<std::string> args;     /* the run */
    bool on_config;                    /* the full disk holds the configuration (else the output) */
    std::string error;                 /* the line on standard error */
};

TEST_F(QsheetHostile, AFullDisk)
{
    put("t.txt", "text\n");
    const full_row rows[] = {
        /* what                     args                                       on_config  error */
        {"output on /dev/full",     {"-q", "-o", "/dev/full", "t.txt"},        false,     "qsheet: cannot finish the document for /dev/full: No space left on device"},
        {"output on a full disk",   {"-q", "-o", "full/out.pdf", "t.txt"},     false,     "qsheet: cannot finish the document for full/out.pdf: No space left on device"},
        {"saving on a full disk",   {"-q", "--save", "-8"},                    true,      "qsheet: Error writing to disk."},
    };
    // The /dev/full row comes first and needs no mounted disk, so it has been checked even where
    // the later rows have to be skipped.
    for (const full_row &row : rows) {
        SCOPED_TRACE(row.what);
        std::string mount_point = row.on_config ? config.file("quiltsheet") : work.file("full");
        // The directory must exist before a disk can be put over it.
        make_directories(mount_point);
        // Declared inside the loop, so a row's disk is released at the end of that row, before the
        // next one sets up its own. It stays empty for /dev/full, a device on which every write
        // fails for lack of space.
        std::optional<full_disk_scope> disk;
        if (row.args[2] != "/dev/full") {
            disk.emplace(mount_point);
            if (!disk->unavailable().empty()) {
                GTEST_SKIP() << disk->unavailable();
            }
            // Filling comes before the run, so that qsheet meets the full disk from its first
            // write.
            ASSERT_TRUE(disk->fill(full_of::space));
        }
        run_result result = run(row.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, std::vector<std::string>{row.error});
        /* Nothing half-written is left behind: the full disk holds its filler alone. */
        if (disk) {
            // Listed while the disk is still in place, since the scope ends only with the row. A
            // partial PDF or preferences file would appear beside the filler and fail the
            // comparison.
            std::vector<std::string> left;
            for (const auto &entry : std::filesystem::directory_iterator(mount_point))
                left.push_back(entry.path().filename().string());
            EXPECT_EQ(left, std::vector<std::string>{"filler"});
        }
    }
}

}  // namespace
