/* Printing through a real CUPS scheduler: the test run starts its own cupsd on
 * loopback (tests/cli/cups-scheduler.sh), with one queue whose backend captures
 * every job into a directory, and points qsheet at it with CUPS_SERVER. */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "qsheet_runner.h"

namespace {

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
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

/* The scheduler, shared by the tests of this file. */
struct private_scheduler {
    std::string dir;        /* its configuration, spool, logs and captured jobs */
    std::string server;     /* "127.0.0.1:PORT", for CUPS_SERVER */
    std::string skip_reason; /* why it could not run; empty when it runs */
};

private_scheduler scheduler;

class cups_queue : public scratch_test {
protected:
    static void SetUpTestSuite()
    {
        scheduler = {};
        if (access("/usr/sbin/cupsd", X_OK) != 0) {
            scheduler.skip_reason = "cupsd is not installed";
            return;
        }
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

    static void TearDownTestSuite()
    {
        if (!scheduler.dir.empty()) {
            run_program("sh", {scheduler_script, "stop", scheduler.dir});
            remove_tree(scheduler.dir);
        }
    }

    void SetUp() override
    {
        scratch_test::SetUp();
        if (!scheduler.skip_reason.empty())
            GTEST_SKIP() << scheduler.skip_reason;
    }

    qsheet_result qsheet_on_server(const std::vector<std::string> &args, const std::optional<std::string> &input = {})
    {
        return qsheet(args, input, {{"CUPS_SERVER", scheduler.server}});
    }

    /* Waits until the backend has captured job number id; returns its bytes. */
    std::optional<std::string> captured_job(int id)
    {
        std::string path = scheduler.dir + "/captured/job-" + std::to_string(id) + ".data";
        for (int tries = 0; tries < 300; tries++) {
            if (file_exists(path))
                return read_file(path);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return std::nullopt;
    }

    std::string captured_title(int id)
    {
        return read_file(scheduler.dir + "/captured/job-" + std::to_string(id) + ".title").value_or("");
    }

    /* The number of the job the server will give next: one more than the jobs captured. */
    int next_job_id()
    {
        int count = 0;
        std::error_code ignored;
        for (const auto &entry : std::filesystem::directory_iterator(scheduler.dir + "/captured", ignored))
            count += entry.path().extension() == ".title" ? 1 : 0;
        return count + 1;
    }

    void set_default_queue(const std::string &queue)
    {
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
    EXPECT_EQ(job->rfind("%PDF-", 0), 0u);
    ASSERT_TRUE(write_file(in_work("captured.pdf"), *job));
    EXPECT_EQ(read_pdf_facts(in_work("captured.pdf")).pages, 2);
    std::string text = pdf_text(in_work("captured.pdf"));
    EXPECT_NE(text.find("report.txt: Page 2/2"), std::string::npos) << text;
    EXPECT_NE(text.find("line 300\n"), std::string::npos);
    EXPECT_EQ(captured_title(id), "report.txt");
    EXPECT_TRUE(leftover_temporary_files().empty());
}

TEST_F(cups_queue, a_range_naming_no_sheet_sends_nothing)
{
    put("report.txt", numbered_lines("line", 300));
    put("after.txt", "after\n");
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
    EXPECT_NE(listed.out.find("capture\n"), std::string::npos) << listed.out;

    set_default_queue("capture");
    listed = qsheet_on_server({"--list-printers"});
    EXPECT_NE(listed.out.find("capture (default)\n"), std::string::npos) << listed.out;

    put("a.txt", "to the default queue\n");
    int id = next_job_id();
    qsheet_result result = qsheet_on_server({"a.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "qsheet: printing to capture, the default print queue\n");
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
    run_program("sh", {scheduler_script, "stop", empty_dir});
    remove_tree(empty_dir);
    EXPECT_EQ(listed.exit_status, 0);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, "qsheet: no print queues\n");
}

} // namespace
