/* Tests of the CUPS side of the printer through a private scheduler on loopback
 * (started with tests/cli/cups-scheduler.sh): the queues listed, the printable
 * area taken from a queue's media, a job submitted and captured, and a queue that
 * refuses jobs failing with CUPS's words. */
#include "platform/printer/cups_queues.h"
#include "platform/drivers/headless/headless_print.h"
#include "platform/printer/printer.h"
#include "platform/api/win16.h"

#include <gtest/gtest.h>

#include <cups/cups.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace {

const char scheduler_script[] = QS_SOURCE_DIR "/tests/cli/cups-scheduler.sh";

/* A printer description whose A4 and Letter sheets have margins of their own:
 * A4 10 mm left, 9.9 right, 10.04 top, 15 bottom; Letter 1/4 inch across, 1/2 inch down. */
const char margins_ppd[] = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "QSTEST.PPD"
*Manufacturer: "Test"
*Product: "(Margins)"
*ModelName: "Test Margins"
*ShortNickName: "Test Margins"
*NickName: "Test Margins"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/vnd.cups-postscript 0 -"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "28.35 42.52 566.93 813.54"
*ImageableArea Letter/Letter: "18 36 594 756"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
)PPD";

// Gives the raw status of std::system, which callers compare with 0 alone. The redirection is
// appended to the text, so it covers one simple command, not a chain of them.
int run_status(const std::string &command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Collects the command's standard output until end of file. Its exit status is dropped and a
// failed popen gives an empty string, so a caller notices a failure only by the text it misses.
std::string output_of(const std::string &command)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

// Binds with sin_port left at zero, which makes the kernel choose a free port, then reads the
// choice back with getsockname. The port is returned in host byte order, or -1 if a step failed.
int free_loopback_port()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// One private scheduler serves a whole suite through the static members, while the environment,
// the scratch directory and the dialog record are set up anew for each test.
class CupsQueues : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // CupsArea inherits this set-up, so it runs once for each of the two suites; a reason left
        // by the first must not skip the second.
        skip_reason.clear();
        if (access("/usr/sbin/cupsd", X_OK) != 0 || geteuid() != 0) {
            skip_reason = "a private cupsd needs the cupsd program and root";
            return;
        }
        // An array and not a pointer to a literal, because mkdtemp writes the name it made over
        // the X's.
        char pattern[] = "/tmp/qs-cups-XXXXXX";
        int port = free_loopback_port();
        if (!mkdtemp(pattern) || port < 0) {
            skip_reason = "no scratch directory or loopback port";
            return;
        }
        // Set before the scheduler is started: TearDownTestSuite goes by this name, so it stops
        // the scheduler and removes the files even when a later step here fails.
        directory = pattern;
        server = "127.0.0.1:" + std::to_string(port);
        std::string at = "'" + directory + "' " + std::to_string(port);
        // The order matters: the queues are added to the scheduler that the first command started,
        // and the || chain ends at the first failure.
        if (run_status(std::string("sh ") + scheduler_script + " start " + at) != 0 ||
            run_status(std::string("sh ") + scheduler_script + " queue " + at + " capture") != 0 ||
            run_status(std::string("sh ") + scheduler_script + " queue " + at + " closed") != 0) {
            skip_reason = "the private cupsd could not run here";
            return;
        }
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before lpadmin reads it.
        std::ofstream(directory + "/margins.ppd") << margins_ppd;
        std::string host = " -h " + server + " ";
        // The queue margins uses the test's own printer description. The queue closed is only told
        // to reject jobs, so it is still listed and can still be chosen; capture becomes the
        // default that ListsTheQueuesAndTheDefault expects.
        if (run_status("lpadmin" + host + "-p margins -v capture:" + directory + "/captured -P '" + directory +
                       "/margins.ppd' -E") != 0 ||
            run_status("cupsenable" + host + "margins") != 0 || run_status("cupsaccept" + host + "margins") != 0 ||
            run_status("cupsreject" + host + "closed") != 0 || run_status("lpadmin" + host + "-d capture") != 0)
            skip_reason = "the queues could not be set up";
    }

    static void TearDownTestSuite()
    {
        // The scheduler is stopped before its directory is removed, as it works from files in
        // there. An empty name means that set-up never got as far as starting it.
        if (!directory.empty()) {
            run_status(std::string("sh ") + scheduler_script + " stop '" + directory + "'");
            std::filesystem::remove_all(directory);
        }
        directory.clear();
    }

    void SetUp() override
    {
        if (!skip_reason.empty())
            GTEST_SKIP() << skip_reason;
        remember("CUPS_SERVER", server.c_str());
        // The counter is not set back between suites, so each test gets a directory of its own,
        // and temporary_is_empty sees just the files made during that test.
        temporary = directory + "/tmp-" + std::to_string(counter++);
        std::filesystem::create_directory(temporary);
        remember("TMPDIR", temporary.c_str());
        // Null makes the CUPS library forget the server it holds and work out the default again,
        // which now comes from CUPS_SERVER; so this follows the change of the environment.
        cupsSetServer(nullptr);
        headless_print_reset();
        printer_set_error("");
        std::memset(&pd, 0, sizeof pd);
        pd.lStructSize = 52;
        pd.Flags = PD_RETURNDC | PD_PAGENUMS;
        pd.nFromPage = pd.nMinPage = 1;
        pd.nToPage = pd.nMaxPage = 2;
    }

    void TearDown() override
    {
        if (pd.hDC)
            DeleteDC(pd.hDC);
        if (pd.hDevMode)
            GlobalFree(pd.hDevMode);
        if (pd.hDevNames)
            GlobalFree(pd.hDevNames);
        // Newest first, so that if a name was remembered twice, the value from before the first
        // change is the one left standing.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        saved.clear();
        // Again after the environment is restored, so the library does not keep pointing at the
        // private scheduler.
        cupsSetServer(nullptr);
    }

    // Sets the variable for this test and notes what TearDown must put back. An unset variable is
    // kept as nullopt, apart from one set to an empty string, and the old value is copied before
    // setenv can invalidate the pointer.
    void remember(const char *name, const char *value)
    {
        const char *old = getenv(name);
        saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value, 1);
    }

    /* Two pages of text on the context the dialog returned; the EndDoc result. */
    int print_two_pages(const char *title)
    {
        DOCINFO doc = {10, title, nullptr};
        if (StartDoc(pd.hDC, &doc) <= 0)
            return -1;
        HFONT font = CreateFont(100, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
        SelectObject(pd.hDC, font);
        for (int page = 1; page <= 2; page++) {
            StartPage(pd.hDC);
            TextOut(pd.hDC, 0, 0, "queued text", 11);
            EndPage(pd.hDC);
        }
        // The result is kept until the font is tidied away, because for a queued job this is where
        // a refusal can still show.
        int result = EndDoc(pd.hDC);
        // A font still selected in a context is not deleted, so the stock font takes its place
        // first.
        SelectObject(pd.hDC, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        return result;
    }

    bool temporary_is_empty() { return std::filesystem::is_empty(temporary); }

    static inline std::string directory;
    static inline std::string server;
    static inline std::string skip_reason;
    static inline int counter = 0;
    std::string temporary;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    PRINTDLG pd;
};

TEST_F(CupsQueues, ListsTheQueuesAndTheDefault)
{
    std::vector<std::string> names = cups_queue_names();
    // Each name is looked for on its own, so the test depends neither on the order of the list nor
    // on its length.
    for (const char *queue : {"capture", "closed", "margins"})
        EXPECT_NE(std::find(names.begin(), names.end(), queue), names.end()) << queue;
    EXPECT_EQ(cups_default_queue().value_or(""), "capture");
    EXPECT_TRUE(cups_queue_exists("margins"));
    EXPECT_FALSE(cups_queue_exists("nowhere"));
}

struct area_row {
    const char *name;     /* what the row shows */
    short paper;          /* the answer's DMPAPER_... */
    short orientation;    /* DMORIENT_... */
    int horzres;          /* GetDeviceCaps of the context */
    int vertres;
    int horzsize;
    int vertsize;
};

// Takes the scheduler and the dialog record from CupsQueues and adds only the row to test.
class CupsArea : public CupsQueues, public ::testing::WithParamInterface<area_row> {};

TEST_P(CupsArea, ComesFromTheQueuesMedia)
{
    const area_row &row = GetParam();
    // The answer names the queue; paper and orientation are then overwritten from the row, and
    // PrintDlg takes it as if the user had chosen them.
    print_answer answer = print_answer_queue("margins");
    answer.paper = row.paper;
    answer.orientation = row.orientation;
    headless_queue_print_answer(answer);
    ASSERT_TRUE(PrintDlg(&pd)) << printer_last_error();
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), row.horzres) << row.name;
    EXPECT_EQ(GetDeviceCaps(pd.hDC, VERTRES), row.vertres) << row.name;
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZSIZE), row.horzsize) << row.name;
    EXPECT_EQ(GetDeviceCaps(pd.hDC, VERTSIZE), row.vertsize) << row.name;
}

// The dots are at 600 to the inch and cut down, the millimetres rounded: 190.1 mm / 25.4 * 600 =
// 4490.6 gives 4490, and 271.96 mm gives 272. Landscape is 297 - 2 * 15 = 267 mm, or 6307 dots, by
// 210 - 2 * 10 = 190 mm, or 4488 dots. The A5 row loses 5 mm at each edge: 148 - 10 = 138 mm.
INSTANTIATE_TEST_SUITE_P(Cases, CupsArea, ::testing::Values(
    /* name, paper, orientation, horzres, vertres, horzsize, vertsize */
    area_row{"A4: 190.1 x 271.96 mm", DMPAPER_A4, DMORIENT_PORTRAIT, 4490, 6424, 190, 272},
    area_row{"Letter: 8 x 10 inches", DMPAPER_LETTER, DMORIENT_PORTRAIT, 4800, 6000, 203, 254},
    /* turned, each edge keeps the wider margin it could get: 15 mm across, 10 mm down */
    area_row{"A4 landscape", DMPAPER_A4, DMORIENT_LANDSCAPE, 6307, 4488, 267, 190},
    /* no A5 in the queue: the file rule */
    area_row{"A5 unknown to the queue", DMPAPER_A5, DMORIENT_PORTRAIT, 3259, 4724, 138, 200}));

// A file that cannot be opened gives an empty string, so a title not there yet simply fails to
// match.
std::string file_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST_F(CupsQueues, AJobIsSubmittedAndItsTemporaryFileRemoved)
{
    headless_queue_print_answer(print_answer_queue("capture"));
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_GT(print_two_pages("report \x93one\x94.txt"), 0) << printer_last_error();
    EXPECT_TRUE(temporary_is_empty());
    /* The backend writes job-N.title, then job-N.data once the job is whole. */
    const std::string expected_title = "report \xE2\x80\x9Cone\xE2\x80\x9D.txt"; /* the name in UTF-8 */
    std::string data_path;
    // The job reaches the backend some time after EndDoc returns, so the directory is polled: 300
    // tries 100 ms apart, about 30 seconds at most.
    for (int tries = 0; tries < 300 && data_path.empty(); tries++) {
        for (const auto &entry : std::filesystem::directory_iterator(directory + "/captured")) {
            std::string path = entry.path().string();
            if (entry.path().extension() != ".title" || file_bytes(path) != expected_title)
                continue;
            // Cuts the 6 characters of ".title", so job-7.title leads to job-7.data. If that does
            // not exist yet, data_path stays empty and the polling goes on.
            std::string data = path.substr(0, path.size() - 6) + ".data";
            if (std::filesystem::exists(data))
                data_path = data;
        }
        if (data_path.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(data_path.empty()) << "no job titled " << expected_title << " was captured";
    // rfind from position 0 can match only at the very start, so this tests the prefix without
    // searching the whole file.
    EXPECT_EQ(file_bytes(data_path).rfind("%PDF-", 0), 0u);
    EXPECT_NE(output_of("pdfinfo '" + data_path + "'").find("Pages:           2"), std::string::npos);
}

TEST_F(CupsQueues, AQueueRefusingJobsFailsTheDocument)
{
    headless_queue_print_answer(print_answer_queue("closed"));
    ASSERT_TRUE(PrintDlg(&pd));
    // Covers a refusal at either end: print_two_pages gives -1 if StartDoc fails and otherwise
    // what EndDoc returned.
    EXPECT_LE(print_two_pages("refused"), 0);
    std::string error = printer_last_error();
    EXPECT_NE(error.find("queue closed"), std::string::npos) << error;
    // Longer than the fixed words alone, which shows that a reason follows them, whatever its
    // wording in the CUPS at hand.
    EXPECT_GT(error.size(), std::string("the print server refused the job for queue closed: ").size()) << error;
    EXPECT_TRUE(temporary_is_empty());
}

} // namespace
