/* Printing through a real CUPS scheduler: the test run starts its own cupsd on
 * loopback (tests/cli/cups-scheduler.sh), with one queue whose backend captures
 * every job into a directory, and points qsheet at it with CUPS_SERVER. */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "qsheet_runner.h"

namespace {

// Called as "sh script verb directory [port [queue]]": start and stop bracket a server's life, and
// queue adds one queue to it. The path is joined from literals, so QS_SOURCE_DIR has to be a
// string literal itself.
const char scheduler_script[] = QS_SOURCE_DIR "/tests/cli/cups-scheduler.sh";

/* A loopback port nobody listens on at the moment of asking. */
int free_loopback_port()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel to pick an unused port at bind; getsockname then reads back which one
    // it was. That is why the two calls below run in this order, the second only after the first
    // succeeded.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // Stays -1 unless both calls succeed; callers take a negative port as failure.
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    // The socket is given up before returning so that the server to be started can bind the same
    // port.
    close(fd);
    return port;
}

/* The scheduler, shared by the tests of this file. */
struct private_scheduler {
    std::string dir;        /* its configuration, spool, logs and captured jobs */
    std::string server;     /* "127.0.0.1:PORT", for CUPS_SERVER */
    std::string skip_reason; /* why it could not run; empty when it runs */
};

// Filled by SetUpTestSuite and read by each test through the fixture. cups_flags inherits the
// static set-up, so GoogleTest runs it once for each of the two suites, and each suite gets a
// server of its own with its own directory and job numbers.
private_scheduler scheduler;

class cups_queue : public scratch_test {
protected:
    // Each step that fails records a skip_reason and returns, so a machine that cannot run cupsd
    // skips the tests instead of failing them.
    static void SetUpTestSuite()
    {
        // Set-up runs again for the derived suite; without this the directory, address or skip
        // reason of the suite before it would carry over.
        scheduler = {};
        if (access("/usr/sbin/cupsd", X_OK) != 0) {
            scheduler.skip_reason = "cupsd is not installed";
            return;
        }
        // Stored before anything can fail, because TearDownTestSuite goes by dir alone to decide
        // whether there is something to stop and remove.
        scheduler.dir = make_scratch_directory();
        int port = free_loopback_port();
        if (scheduler.dir.empty() || port < 0) {
            scheduler.skip_reason = "no scratch directory or loopback port";
            return;
        }
        scheduler.server = "127.0.0.1:" + std::to_string(port);
        qsheet_result started = run_program("sh", {scheduler_script, "start", scheduler.dir, std::to_string(port)});
        if (started.exit_status != 0) {
            scheduler.skip_reason = "cupsd could not run here: " + started.err;
            return;
        }
        qsheet_result queued =
            run_program("sh", {scheduler_script, "queue", scheduler.dir, std::to_string(port), "capture"});
        if (queued.exit_status != 0)
            scheduler.skip_reason = "the capture queue could not be added: " + queued.err;
    }

    // Also runs when the start or the queue failed, so a half-started server is stopped too. The
    // stop comes before the removal because the server keeps its spool and logs in that directory.
    static void TearDownTestSuite()
    {
        if (!scheduler.dir.empty()) {
            run_program("sh", {scheduler_script, "stop", scheduler.dir});
            remove_tree(scheduler.dir);
        }
    }

    // GTEST_SKIP issued during SetUp keeps the test body from running, so test bodies may assume a
    // working scheduler with a queue named capture.
    void SetUp() override
    {
        scratch_test::SetUp();
        if (!scheduler.skip_reason.empty())
            GTEST_SKIP() << scheduler.skip_reason;
    }

    qsheet_result qsheet_on_server(const std::vector<std::string> &args, const std::optional<std::string> &input = {})
    {
        // CUPS_SERVER is handed to this one run rather than set in the test process, so a test can
        // still call qsheet without pointing it at this scheduler.
        return qsheet(args, input, {{"CUPS_SERVER", scheduler.server}});
    }

    /* Waits until the backend has captured job number id; returns its bytes. */
    std::optional<std::string> captured_job(int id)
    {
        std::string path = scheduler.dir + "/captured/job-" + std::to_string(id) + ".data";
        // Polls every 100 ms up to 300 times, about 30 seconds in all. The presence of the .data
        // file is taken as the end of the capture, and its bytes are read at once.
        for (int tries = 0; tries < 300; tries++) {
            if (file_exists(path))
                return read_file(path);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // Nothing came in time; callers turn this into a failed assertion or an empty pdf path.
        return std::nullopt;
    }

    /* The copies and job options the backend was handed, as "copies=N name=value ...". */
    std::string captured_options(int id)
    {
        // The blanks at both ends let tests search for whole options even at the start or end of
        // the list: " copies=3 " is not found in " copies=30 ". This does not wait for the file,
        // so call it after captured_job for the same id; a missing file gives blanks only.
        return " " + read_file(scheduler.dir + "/captured/job-" + std::to_string(id) + ".options").value_or("") + " ";
    }

    std::string captured_title(int id)
    {
        // Does not wait either: a title not yet written reads as empty, so captured_job comes
        // first.
        return read_file(scheduler.dir + "/captured/job-" + std::to_string(id) + ".title").value_or("");
    }

    /* The number of the job the server will give next: one more than the jobs captured. */
    int next_job_id()
    {
        // Relies on the server numbering jobs from 1 across all its queues and on each job leaving
        // one .title file: with jobs 1 and 2 captured the answer is 3. Earlier jobs must have been
        // captured before this is called, and it must be called before the run whose job it is to
        // name.
        int count = 0;
        // With an error code the iterator does not throw when the directory cannot be opened; the
        // loop then has no entries and the answer is 1.
        std::error_code ignored;
        for (const auto &entry : std::filesystem::directory_iterator(scheduler.dir + "/captured", ignored))
            count += entry.path().extension() == ".title" ? 1 : 0;
        return count + 1;
    }

    void set_default_queue(const std::string &queue)
    {
        // The default is kept by the server and so outlasts the calling test. A failed assertion
        // here returns from this helper only, and the caller goes on.
        qsheet_result result = run_program("lpadmin", {"-h", scheduler.server, "-d", queue});
        ASSERT_EQ(result.exit_status, 0) << result.err;
    }
};

TEST_F(cups_queue, a_job_reaches_the_queue_as_pdf_with_its_sheets_and_title)
{
    put("report.txt", numbered_lines("line", 300));
    int id = next_job_id();
    qsheet_result result = qsheet_on_server({"-4", "--captions", "-P", "capture", "report.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::optional<std::string> job = captured_job(id);
    ASSERT_TRUE(job.has_value()) << "the backend captured nothing";
    // Searching backwards from position 0 can match only there, so this is a test of the prefix: 0
    // on a match, npos otherwise.
    EXPECT_EQ(job->rfind("%PDF-", 0), 0u);
    ASSERT_TRUE(write_file(in_work("captured.pdf"), *job));
    EXPECT_EQ(read_pdf_facts(in_work("captured.pdf")).pages, 2);
    std::string text = pdf_text(in_work("captured.pdf"));
    // The caption of the second sheet and the last of the 300 lines together show that the
    // document arrived whole.
    EXPECT_NE(text.find("report.txt: Page 2/2"), std::string::npos) << text;
    EXPECT_NE(text.find("line 300\n"), std::string::npos);
    EXPECT_EQ(captured_title(id), "report.txt");
    EXPECT_TRUE(leftover_temporary_files().empty());
}

TEST_F(cups_queue, a_range_naming_no_sheet_sends_nothing)
{
    put("report.txt", numbered_lines("line", 300));
    put("after.txt", "after\n");
    // Taken once, before both runs. Had the refused run sent a job, that job would have this
    // number and the title checked at the end would be report.txt.
    int id = next_job_id();
    qsheet_result refused = qsheet_on_server({"-4", "--pages=3", "-P", "capture", "report.txt"});
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.err, "qsheet: The job has 2 sheets; page 3 names none of them, so nothing was printed\n");
    // The next job the queue takes is the one after: the refused one never reached it.
    qsheet_result printed = qsheet_on_server({"-P", "capture", "after.txt"});
    ASSERT_EQ(printed.exit_status, 0) << printed.err;
    ASSERT_TRUE(captured_job(id).has_value());
    EXPECT_EQ(captured_title(id), "after.txt");
}

TEST_F(cups_queue, standard_input_is_sent_under_its_title)
{
    int id = next_job_id();
    // No file is named, so qsheet reads the text given as its input and has no file name to use as
    // title.
    qsheet_result result = qsheet_on_server({"-P", "capture"}, numbered_lines("piped", 10));
    ASSERT_EQ(result.exit_status, 0) << result.err;
    ASSERT_TRUE(captured_job(id).has_value());
    EXPECT_EQ(captured_title(id), "Standard input");
    EXPECT_TRUE(leftover_temporary_files().empty());
}

TEST_F(cups_queue, an_unknown_queue_is_refused_before_printing)
{
    put("a.txt", "text\n");
    qsheet_result result = qsheet_on_server({"-P", "no-such-queue", "a.txt"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.err.find("there is no print queue no-such-queue"), std::string::npos) << result.err;
}

TEST_F(cups_queue, list_printers_and_the_default_destination)
{
    qsheet_result listed = qsheet_on_server({"--list-printers"});
    ASSERT_EQ(listed.exit_status, 0) << listed.err;
    // The newline straight after the name shows that the queue is not marked as default yet; once
    // set_default_queue has run, the same line ends in "(default)".
    EXPECT_NE(listed.out.find("capture\n"), std::string::npos) << listed.out;

    set_default_queue("capture");
    listed = qsheet_on_server({"--list-printers"});
    EXPECT_NE(listed.out.find("capture (default)\n"), std::string::npos) << listed.out;

    put("a.txt", "to the default queue\n");
    int id = next_job_id();
    qsheet_result result = qsheet_on_server({"a.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "qsheet: printing to capture, the default print queue\n");
    // With no -P given, a PDF beside the text file would mean that the job went to a file instead
    // of the default queue.
    EXPECT_FALSE(file_exists(in_work("a.txt.pdf")));
    std::optional<std::string> job = captured_job(id);
    ASSERT_TRUE(job.has_value());
    ASSERT_TRUE(write_file(in_work("captured.pdf"), *job));
    EXPECT_NE(pdf_text(in_work("captured.pdf")).find("to the default queue"), std::string::npos);
}

TEST_F(cups_queue, a_queue_that_refuses_jobs_fails_the_run)
{
    std::string port = scheduler.server.substr(scheduler.server.rfind(':') + 1);
    qsheet_result added = run_program("sh", {scheduler_script, "queue", scheduler.dir, port, "closed"});
    ASSERT_EQ(added.exit_status, 0) << added.err;
    // The queue exists but takes no new jobs, so the run gets past the check for unknown queues
    // and fails when the job is submitted.
    qsheet_result rejected = run_program("cupsreject", {"-h", scheduler.server, "closed"});
    ASSERT_EQ(rejected.exit_status, 0) << rejected.err;
    put("a.txt", "text\n");
    qsheet_result result = qsheet_on_server({"-P", "closed", "a.txt"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.err.find("qsheet: "), std::string::npos);
    EXPECT_NE(result.err.find("closed"), std::string::npos) << result.err;
    EXPECT_TRUE(leftover_temporary_files().empty());
}

TEST_F(cups_queue, no_scheduler_and_no_queues_are_told_apart)
{
    // Plain qsheet, not qsheet_on_server: this run is not told of the suite's scheduler. Both
    // cases below exit with 0 and an empty standard output, so only the message on standard error
    // tells them apart.
    qsheet_result listed = qsheet({"--list-printers"});
    EXPECT_EQ(listed.exit_status, 0);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, "qsheet: no CUPS scheduler is running\n");

    // A second scheduler of its own, with no queue at all.
    std::string empty_dir = make_scratch_directory();
    int port = free_loopback_port();
    ASSERT_FALSE(empty_dir.empty());
    qsheet_result started = run_program("sh", {scheduler_script, "start", empty_dir, std::to_string(port)});
    ASSERT_EQ(started.exit_status, 0) << started.err;
    listed = qsheet({"--list-printers"}, std::nullopt, {{"CUPS_SERVER", "127.0.0.1:" + std::to_string(port)}});
    // The output is already held in listed, so the second server and its directory can go before
    // the expectations are checked.
    run_program("sh", {scheduler_script, "stop", empty_dir});
    remove_tree(empty_dir);
    EXPECT_EQ(listed.exit_status, 0);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, "qsheet: no print queues\n");
}

/* What one job gave the queue: its PDF (saved in the work folder), options and title. */
struct received_job {
    qsheet_result run;        /* the qsheet run that sent it */
    std::string pdf;          /* path of the captured document, empty when none came */
    std::string options;      /* " copies=N name=value ... " as the backend was handed them */
    std::string title;
};

/* The flags of the manual page's table for enscript and a2ps users: the first
 * flag of the qsheet column of each row. */
std::vector<std::string> flags_of_the_manual_table()
{
    std::ifstream page(QS_SOURCE_DIR "/cli/qsheet.1");
    std::vector<std::string> flags;
    std::string line;
    bool in_table = false;
    int row = 0;
    while (std::getline(page, line)) {
        // In roff sources .TS opens a table and .TE closes it. Either one restarts the row count,
        // so the heading lines of each table are skipped anew.
        if (line == ".TS" || line == ".TE") {
            in_table = line == ".TS";
            row = 0;
            continue;
        }
        // Skip the format line, the heading and its rule.
        if (!in_table || row++ < 2 || line == "_")
            continue;
        // The second column begins after the first tab, and the flag ends at the first comma or
        // tab in it. A column reading "\-n, \-#" first gives "\-n".
        std::string qsheet_column = line.substr(line.find('\t') + 1);
        std::string flag = qsheet_column.substr(0, qsheet_column.find_first_of(",\t"));
        // The manual escapes its minus signs with a backslash; dropping the backslashes turns
        // "\-n" into "-n", the form the rows below use.
        std::string plain;
        for (size_t at = 0; at < flag.size(); at++)
            if (flag[at] != '\\')
                plain += flag[at];
        flags.push_back(plain);
    }
    return flags;
}

/* pdftotext's lines of the document that start with text. */
int lines_starting(const std::string &text, const std::string &start)
{
    // Leading blanks are passed over, since pdftotext may indent a line to keep its place on the
    // page. The test for npos comes first because compare throws when its start lies beyond the
    // end of the line, as it would for an empty or blank one.
    int count = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        count += line.find_first_not_of(' ') != std::string::npos &&
                         line.compare(line.find_first_not_of(' '), start.size(), start) == 0
                     ? 1
                     : 0;
    return count;
}

/* One row per flag of the table: what qsheet is given, and what the queue must have received. */
struct flag_row {
    // Has to equal an entry of flags_of_the_manual_table exactly, without backslashes.
    const char *flag;                                         /* as the table's qsheet column starts */
    // Each inner list is one run: {{"-q"}, {}} sends two jobs, the second with no options.
    std::vector<std::vector<std::string>> runs;               /* each run's options (the file and -P come after) */
    // jobs[0] belongs to the first run, jobs[1] to the second, and so on.
    std::function<void(const std::vector<received_job> &)> check; /* the jobs the runs sent, in order */
};

// Being a fixture class of its own makes this a separate suite: the scheduler is started afresh
// for it, and queues or defaults set by the cups_queue tests are not there.
class cups_flags : public cups_queue {
protected:
    // Sends one job and gathers what the backend was handed. It asserts nothing itself: callers
    // check run.exit_status and an empty pdf.
    received_job send(const std::vector<std::string> &options, const std::string &file)
    {
        std::vector<std::string> args = options;
        // Rows that test -P or -d name the queue themselves and must not get a second one. Only
        // the flag as a word of its own is recognised.
        bool queue_named = false;
        for (const std::string &arg : options)
            queue_named = queue_named || arg == "-P" || arg == "-d";
        if (!queue_named)
            args.insert(args.end(), {"-P", "capture"});
        args.push_back(file);
        // Asked before the run, since the job is counted once it has been captured.
        int id = next_job_id();
        received_job job;
        job.run = qsheet_on_server(args);
        // Waits for the backend, so the options and title read further down are there. When the
        // run sent nothing, this takes the full waiting time.
        std::optional<std::string> data = captured_job(id);
        if (data) {
            // The job number keeps the documents of several runs in one test apart.
            job.pdf = in_work("job-" + std::to_string(id) + ".pdf");
            write_file(job.pdf, *data);
        }
        job.options = captured_options(id);
        job.title = captured_title(id);
        return job;
    }
};

TEST_F(cups_flags, the_queue_receives_what_each_flag_of_the_manual_table_asks)
{
    // Thirty lines in all: two short ones, one of 60 x's and 27 numbered ones. The rows below
    // count on these numbers.
    put("text.txt", "one\ntwo\n" + std::string(60, 'x') + "\n" + numbered_lines("line", 27));
    const flag_row rows[] = {
        /* flag, runs, what the queue received */
        {"-C", {{"-1", "-C"}}, [](const std::vector<received_job> &jobs) {
             EXPECT_NE(pdf_text(jobs[0].pdf).find("1: one\n"), std::string::npos);
             EXPECT_NE(pdf_text(jobs[0].pdf).find("2: two\n"), std::string::npos);
         }},
        {"-c", {{"-1", "-l", "40", "-c"}}, [](const std::vector<received_job> &jobs) {
             // Cut at 40 columns, the 60 x's stay a single line; the -l row, without -c, sees the
             // same text wrapped into two.
             EXPECT_EQ(lines_starting(pdf_text(jobs[0].pdf), "xxx"), 1);
         }},
        {"-L", {{"-1", "-L", "10"}}, [](const std::vector<received_job> &jobs) {
             // 30 lines at 10 to a page fill exactly 3 pages.
             EXPECT_EQ(read_pdf_facts(jobs[0].pdf).pages, 3);
         }},
        {"-l", {{"-1", "-l", "40"}}, [](const std::vector<received_job> &jobs) {
             // 60 x's at 40 columns wrap into 40 and 20, so two lines start with x's.
             EXPECT_EQ(lines_starting(pdf_text(jobs[0].pdf), "xxx"), 2);
         }},
        {"-U", {{"-U", "2"}}, [](const std::vector<received_job> &jobs) {
             pdf_facts facts = read_pdf_facts(jobs[0].pdf);
             EXPECT_GT(facts.width_points, facts.height_points) << "two virtual pages sit on a landscape sheet";
         }},
        {"-M", {{"-M", "letter"}}, [](const std::vector<received_job> &jobs) {
             EXPECT_NE(jobs[0].options.find(" media=na_letter_8.5x11in "), std::string::npos) << jobs[0].options;
             // Letter is 11 inches high, at 72 points to the inch 792.
             EXPECT_NEAR(read_pdf_facts(jobs[0].pdf).height_points, 792, 1);
         }},
        {"-P", {{"-P", "capture"}, {"-d", "capture"}}, [](const std::vector<received_job> &jobs) {
             EXPECT_FALSE(jobs[0].pdf.empty());
             EXPECT_FALSE(jobs[1].pdf.empty());
         }},
        {"-n", {{"-n", "3"}, {"-#", "2"}, {"--copies=4"}}, [](const std::vector<received_job> &jobs) {
             EXPECT_NE(jobs[0].options.find(" copies=3 "), std::string::npos) << jobs[0].options;
             EXPECT_NE(jobs[1].options.find(" copies=2 "), std::string::npos) << jobs[1].options;
             EXPECT_NE(jobs[2].options.find(" copies=4 "), std::string::npos) << jobs[2].options;
         }},
        {"-s", {{"-s", "two-sided-short-edge"}, {"-s", "duplex"}, {"--sides=one-sided"}},
         [](const std::vector<received_job> &jobs) {
             EXPECT_NE(jobs[0].options.find(" sides=two-sided-short-edge "), std::string::npos) << jobs[0].options;
             // The plain word duplex leaves the choice of edge to qsheet, which picks the long one
             // for the default layout.
             EXPECT_NE(jobs[1].options.find(" sides=two-sided-long-edge "), std::string::npos) << jobs[1].options;
             EXPECT_NE(jobs[2].options.find(" sides=one-sided "), std::string::npos) << jobs[2].options;
         }},
        {"-r", {{"-1", "-r"}, {"-2", "-R"}}, [](const std::vector<received_job> &jobs) {
             // Each run asks for the opposite of its layout's usual direction: one page to a sheet
             // is turned to landscape, two to a sheet are set upright.
             pdf_facts turned = read_pdf_facts(jobs[0].pdf);
             pdf_facts upright = read_pdf_facts(jobs[1].pdf);
             EXPECT_GT(turned.width_points, turned.height_points);
             EXPECT_LT(upright.width_points, upright.height_points);
         }},
        {"-j", {{"-j"}, {"--no-borders"}}, [](const std::vector<received_job> &jobs) {
             auto strokes = [](const std::string &pdf) {
                 // The qdf form writes the page contents uncompressed, so the drawing operators
                 // can be counted as text: " re S" strokes a rectangle and " l S" a line.
                 std::string content = run_program("qpdf", {"--qdf", "--object-streams=disable", pdf, "-"}).out;
                 return count_of(content, " re S\n") + count_of(content, " l S\n");
             };
             EXPECT_GT(strokes(jobs[0].pdf), 0);
             EXPECT_EQ(strokes(jobs[1].pdf), 0);
         }},
        {"-f", {{"-f", "DejaVu Sans Mono"}}, [](const std::vector<received_job> &jobs) {
             // Fonts are listed by their PostScript name, which has no blanks, hence the spelling
             // unlike the option's.
             EXPECT_NE(run_program("pdffonts", {jobs[0].pdf}).out.find("DejaVuSansMono"), std::string::npos);
         }},
        {"-q", {{"-q"}, {}}, [](const std::vector<received_job> &jobs) {
             EXPECT_EQ(jobs[0].run.out, "");
             EXPECT_EQ(jobs[0].run.err, "");
             EXPECT_EQ(jobs[1].run.out.rfind("request id is capture-", 0), 0u) << jobs[1].run.out;
             EXPECT_NE(jobs[1].run.out.find(" (1 file(s))\n"), std::string::npos) << jobs[1].run.out;
         }},
    };
    std::vector<std::string> flags = flags_of_the_manual_table();
    ASSERT_FALSE(flags.empty()) << "the manual page has no table";
    for (const std::string &flag : flags) {
        // The checks do not name their flag, so the trace adds it to each failure message.
        SCOPED_TRACE(flag);
        const flag_row *row = nullptr;
        for (const flag_row &candidate : rows)
            row = flag == candidate.flag ? &candidate : row;
        // A flag added to the manual's table without a row here fails the test; the count after
        // the loop covers the opposite case.
        ASSERT_NE(row, nullptr) << "the manual's table names " << flag << ", and no row checks it";
        std::vector<received_job> jobs;
        for (const std::vector<std::string> &options : row->runs) {
            jobs.push_back(send(options, "text.txt"));
            ASSERT_EQ(jobs.back().run.exit_status, 0) << jobs.back().run.err;
            ASSERT_FALSE(jobs.back().pdf.empty()) << "the queue received nothing";
        }
        // The asserts above end the test on any failed run, so jobs has one captured entry for
        // each run and the checks may index it without testing.
        row->check(jobs);
    }
    // Every flag found its row above, so with no flag listed twice, equal counts mean that no row
    // is left over.
    EXPECT_EQ(flags.size(), std::size(rows)) << "a row checks a flag the manual's table no longer names";
}

TEST_F(cups_flags, the_users_lpoptions_hold_unless_the_command_line_says_otherwise)
{
    put("text.txt", "text\n");
    // CUPS reads a user's own options from .cups/lpoptions in the home directory, so dir has to be
    // the home of the qsheet run for the file to count.
    ASSERT_EQ(mkdir((dir + "/.cups").c_str(), 0700), 0);
    ASSERT_TRUE(write_file(dir + "/.cups/lpoptions", "Dest capture sides=two-sided-long-edge copies=2\n"));
    received_job plain = send({}, "text.txt");
    EXPECT_NE(plain.options.find(" copies=2 "), std::string::npos) << plain.options;
    EXPECT_NE(plain.options.find(" sides=two-sided-long-edge "), std::string::npos) << plain.options;
    // The file's copies=2 and two-sided-long-edge give way to -n and -s, and color=red shows that
    // an option qsheet has no flag for is passed on.
    received_job asked = send({"-n", "3", "-s", "one-sided", "--option", "job-priority=80", "--option", "color=red"},
                              "text.txt");
    EXPECT_NE(asked.options.find(" copies=3 "), std::string::npos) << asked.options;
    EXPECT_NE(asked.options.find(" sides=one-sided "), std::string::npos) << asked.options;
    EXPECT_NE(asked.options.find(" color=red "), std::string::npos) << asked.options;
    // Three values compete: 2 from the file, 3 from -n and 5 from --option; the last wins.
    received_job option_wins = send({"-n", "3", "--option", "copies=5"}, "text.txt");
    EXPECT_NE(option_wins.options.find(" copies=5 "), std::string::npos) << option_wins.options;
}

TEST_F(cups_flags, duplex_turns_about_the_edge_that_keeps_the_back_upright)
{
    put("text.txt", "text\n");
    // The two layouts differ in the direction of the sheet: -4 gives an upright one, turned about
    // the long edge, and -2 a landscape one, turned about the short edge.
    received_job portrait = send({"-4", "--duplex"}, "text.txt");
    received_job landscape = send({"-2", "--duplex"}, "text.txt");
    EXPECT_NE(portrait.options.find(" sides=two-sided-long-edge "), std::string::npos) << portrait.options;
    EXPECT_NE(landscape.options.find(" sides=two-sided-short-edge "), std::string::npos) << landscape.options;
}

TEST_F(cups_flags, the_job_and_its_document_are_named_after_the_job_title)
{
    put("report.txt", "text\n");
    put("notes.txt", "more\n");
    received_job job = send({}, "report.txt");
    EXPECT_EQ(job.title, "report.txt");
    EXPECT_NE(job.options.find(" document-name-supplied=report.txt "), std::string::npos) << job.options;
    // send puts its file last, so notes.txt comes first on the command line and names the job;
    // "+1" counts the other file.
    received_job two = send({"notes.txt"}, "report.txt");
    EXPECT_NE(two.options.find(" document-name-supplied=notes.txt+1 "), std::string::npos) << two.options;
}

/* A printer description whose default sheet is Letter and which takes PDF as it is. */
const char letter_ppd[] = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "QSLETTER.PPD"
*Manufacturer: "Test"
*Product: "(Letter)"
*ModelName: "Test Letter"
*ShortNickName: "Test Letter"
*NickName: "Test Letter"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 -"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea A4/A4: "18 18 577 824"
*ImageableArea Letter/Letter: "18 18 594 774"
*DefaultPaperDimension: Letter
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
)PPD";

TEST_F(cups_flags, a_letter_queue_gets_letter_sheets_without_paper_asked)
{
    std::string ppd = dir + "/letter.ppd";
    ASSERT_TRUE(write_file(ppd, letter_ppd));
    // Here -P is lpadmin's flag for the printer description, not a queue. The device writes into
    // the same captured directory, so captured_job and next_job_id work for this queue as well.
    qsheet_result added = run_program("lpadmin", {"-h", scheduler.server, "-p", "letterq", "-v",
                                                  "capture:" + scheduler.dir + "/captured", "-P", ppd, "-E"});
    ASSERT_EQ(added.exit_status, 0) << added.err;
    // Enabling lets the queue process its jobs, accepting lets it take new ones; a job needs both
    // to reach the backend.
    ASSERT_EQ(run_program("cupsenable", {"-h", scheduler.server, "letterq"}).exit_status, 0);
    ASSERT_EQ(run_program("cupsaccept", {"-h", scheduler.server, "letterq"}).exit_status, 0);
    put("text.txt", "text\n");
    // The test's locale (C) and system paper (none) would give A4.
    received_job job = send({"-P", "letterq"}, "text.txt");
    ASSERT_FALSE(job.pdf.empty()) << job.run.err;
    pdf_facts facts = read_pdf_facts(job.pdf);
    // 8.5 by 11 inches at 72 points to the inch is 612 by 792.
    EXPECT_NEAR(facts.width_points, 612, 1);
    EXPECT_NEAR(facts.height_points, 792, 1);
    EXPECT_NE(job.options.find(" media=na_letter_8.5x11in "), std::string::npos) << job.options;
    // The user's lpoptions choose the queue's default media first.
    ASSERT_EQ(mkdir((dir + "/.cups").c_str(), 0700), 0);
    // Written only after the first job, which had to see the queue's own default.
    ASSERT_TRUE(write_file(dir + "/.cups/lpoptions", "Dest letterq media=iso_a4_210x297mm\n"));
    received_job a4 = send({"-P", "letterq"}, "text.txt");
    ASSERT_FALSE(a4.pdf.empty()) << a4.run.err;
    // 297 mm / 25.4 * 72 is about 841.9 points, well clear of Letter's 792.
    EXPECT_NEAR(read_pdf_facts(a4.pdf).height_points, 841.9, 1);
}

} // namespace
