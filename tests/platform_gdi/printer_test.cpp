/* Tests of the printer device: documents written through PrintDlg's answers and
 * read back with pdfinfo, pdftotext and pdffonts (pages, paper, orientation, the
 * text, embedded fonts, the origin at the printable area), PostScript written,
 * outputs that cannot be written failing with words for the user, and a chosen
 * file replaced only by a whole document. */
#include "platform/printer/cups_queues.h"
#include "platform/drivers/headless/headless_print.h"
#include "platform/kernel/kernel_testing.h"
#include "platform/printer/printer.h"
#include "platform/printer/replacing_file.h"
#include "platform/api/win16.h"

#include <gtest/gtest.h>

#include <cups/cups.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string run(const std::string &command)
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

std::string file_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Printer : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qs-printer-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        headless_print_reset();
        printer_set_error("");
        std::memset(&pd, 0, sizeof pd);
        pd.lStructSize = 52;
        pd.Flags = PD_RETURNDC | PD_PAGENUMS;
        pd.nFromPage = pd.nMinPage = 1;
        pd.nToPage = pd.nMaxPage = 3;
    }
    void TearDown() override
    {
        if (pd.hDC)
            DeleteDC(pd.hDC);
        if (pd.hDevMode)
            GlobalFree(pd.hDevMode);
        if (pd.hDevNames)
            GlobalFree(pd.hDevNames);
        std::filesystem::remove_all(directory);
    }

    /* Three pages, each with one line of text at the origin, a frame and a line. */
    void print_three_pages(HDC dc, const char *title)
    {
        DOCINFO doc = {10, title, nullptr};
        ASSERT_GT(StartDoc(dc, &doc), 0) << printer_last_error();
        HFONT font = CreateFont(100, 45, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
        HGDIOBJ previous = SelectObject(dc, font);
        for (int page = 1; page <= 3; page++) {
            ASSERT_GT(StartPage(dc), 0) << printer_last_error();
            char line[80];
            std::snprintf(line, sizeof line, "Sheet %d caf\xC3\xA9 \x93quoted\x94 \xE4\xB8\xAD", page);
            TextOut(dc, 0, 0, line, static_cast<int>(std::strlen(line)));
            Rectangle(dc, 0, 200, 1200, 900);
            MoveTo(dc, 600, 200);
            LineTo(dc, 600, 900);
            ASSERT_GT(EndPage(dc), 0) << printer_last_error();
        }
        SelectObject(dc, previous);
        ASSERT_GT(EndDoc(dc), 0) << printer_last_error();
        DeleteObject(font);
    }

    std::string directory;
    PRINTDLG pd;
};

struct paper_row {
    const char *name;        /* what the row shows */
    short paper;             /* the answer's DMPAPER_... */
    short orientation;       /* the answer's DMORIENT_... */
    const char *page_size;   /* pdfinfo's "Page size:" text */
    int horzres;             /* GetDeviceCaps: the sheet less 5 mm a side, at 600 dots per inch */
    int vertres;
    int horzsize;
    int vertsize;
};

class PrinterPaper : public Printer, public ::testing::WithParamInterface<paper_row> {};

TEST_P(PrinterPaper, ThreePagesReadBack)
{
    const paper_row &row = GetParam();
    std::string path = directory + "/out.pdf";
    print_answer answer = print_answer_pdf(path);
    answer.paper = row.paper;
    answer.orientation = row.orientation;
    headless_queue_print_answer(answer);
    ASSERT_TRUE(PrintDlg(&pd));
    ASSERT_NE(pd.hDC, nullptr);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), row.horzres) << row.name;
    EXPECT_EQ(GetDeviceCaps(pd.hDC, VERTRES), row.vertres) << row.name;
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZSIZE), row.horzsize) << row.name;
    EXPECT_EQ(GetDeviceCaps(pd.hDC, VERTSIZE), row.vertsize) << row.name;
    EXPECT_EQ(GetDeviceCaps(pd.hDC, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, LOGPIXELSY), 600);
    print_three_pages(pd.hDC, "notes.txt+2");

    std::string info = run("pdfinfo '" + path + "'");
    EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
    EXPECT_NE(info.find(std::string("Page size:       ") + row.page_size), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           notes.txt+2"), std::string::npos) << info;
    std::string text = run("pdftotext -layout '" + path + "' -");
    size_t one = text.find("Sheet 1 caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE4\xB8\xAD");
    size_t two = text.find("Sheet 2 caf\xC3\xA9");
    size_t three = text.find("Sheet 3 caf\xC3\xA9");
    EXPECT_NE(one, std::string::npos) << text;
    EXPECT_LT(one, two) << text;
    EXPECT_LT(two, three) << text;
    EXPECT_NE(three, std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, PrinterPaper, ::testing::Values(
    /* name, paper, orientation, page_size, horzres, vertres, horzsize, vertsize */
    paper_row{"A4", DMPAPER_A4, DMORIENT_PORTRAIT, "595.276 x 841.89 pts (A4)", 4724, 6779, 200, 287},
    paper_row{"Letter", DMPAPER_LETTER, DMORIENT_PORTRAIT, "612 x 792 pts (letter)", 4863, 6363, 206, 269},
    paper_row{"A4 landscape", DMPAPER_A4, DMORIENT_LANDSCAPE, "841.89 x 595.276 pts (A4)", 6779, 4724, 287, 200},
    paper_row{"Letter landscape", DMPAPER_LETTER, DMORIENT_LANDSCAPE, "792 x 612 pts (letter)", 6363, 4863, 269,
              206},
    paper_row{"A5", DMPAPER_A5, DMORIENT_PORTRAIT, "419.528 x 595.276 pts", 3259, 4724, 138, 200},
    paper_row{"A3", DMPAPER_A3, DMORIENT_PORTRAIT, "841.89 x 1190.55 pts (A3)", 6779, 9685, 287, 410},
    paper_row{"Legal", DMPAPER_LEGAL, DMORIENT_PORTRAIT, "612 x 1008 pts", 4863, 8163, 206, 346}));

TEST_F(Printer, OriginIsThePrintableAreasCorner)
{
    std::string path = directory + "/origin.pdf";
    headless_queue_print_answer(print_answer_pdf(path));
    ASSERT_TRUE(PrintDlg(&pd));
    DOCINFO doc = {10, "origin", nullptr};
    ASSERT_GT(StartDoc(pd.hDC, &doc), 0);
    StartPage(pd.hDC);
    HFONT font = CreateFont(200, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans Mono");
    SelectObject(pd.hDC, font);
    TextOut(pd.hDC, 0, 0, "H", 1);
    TextOut(pd.hDC, 1200, 600, "X", 1);
    SelectObject(pd.hDC, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    EndPage(pd.hDC);
    ASSERT_GT(EndDoc(pd.hDC), 0);
    /* pdftotext -bbox gives each word's box in points from the sheet's top left:
     * the cell of H begins 5 mm (14.17 pt) in, that of X 2 inches (144 pt) further. */
    std::string boxes = run("pdftotext -bbox '" + path + "' -");
    double h_left = 0, x_left = 0;
    size_t at_h = boxes.find(">H</word>");
    size_t at_x = boxes.find(">X</word>");
    ASSERT_NE(at_h, std::string::npos) << boxes;
    ASSERT_NE(at_x, std::string::npos) << boxes;
    ASSERT_EQ(std::sscanf(boxes.c_str() + boxes.rfind("xMin=\"", at_h) + 6, "%lf", &h_left), 1);
    ASSERT_EQ(std::sscanf(boxes.c_str() + boxes.rfind("xMin=\"", at_x) + 6, "%lf", &x_left), 1);
    EXPECT_NEAR(h_left, 14.17, 0.5) << boxes;
    EXPECT_NEAR(x_left, 14.17 + 144.0, 0.5) << boxes;
}

TEST_F(Printer, FontsAreEmbedded)
{
    std::string path = directory + "/fonts.pdf";
    headless_queue_print_answer(print_answer_pdf(path));
    ASSERT_TRUE(PrintDlg(&pd));
    print_three_pages(pd.hDC, "fonts");
    std::string fonts = run("pdffonts '" + path + "'");
    std::istringstream lines(fonts);
    std::string line;
    int listed = 0;
    for (int number = 0; std::getline(lines, line); number++) {
        if (number < 2 || line.empty())
            continue; /* the heading and its rule */
        listed++;
        /* emb, sub and uni read "yes" for every font */
        EXPECT_NE(line.find(" yes yes yes "), std::string::npos) << line;
    }
    EXPECT_GE(listed, 2) << fonts; /* the face and the fallback of the CJK character */
}

TEST_F(Printer, PostScriptIsWritten)
{
    std::string path = directory + "/out.ps";
    headless_queue_print_answer(print_answer_ps(path));
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 4724);
    print_three_pages(pd.hDC, "postscript");
    std::string text = file_text(path);
    EXPECT_EQ(text.rfind("%!PS-Adobe", 0), 0u);
    EXPECT_NE(text.find("%%Pages: 3"), std::string::npos);
    EXPECT_NE(text.find("%%EOF"), std::string::npos);
}

struct unwritable_row {
    const char *name;      /* what the row shows */
    std::string path;      /* the output ("DIR" is the test's directory) */
    bool start_fails;      /* StartDoc already fails; otherwise the end does */
    const char *words;     /* part of printer_last_error */
};

class Unwritable : public Printer, public ::testing::WithParamInterface<unwritable_row> {};

TEST_P(Unwritable, FailsWithWords)
{
    const unwritable_row &row = GetParam();
    std::string path = row.path;
    if (path.rfind("DIR", 0) == 0)
        path = directory + path.substr(3);
    headless_queue_print_answer(print_answer_pdf(path));
    ASSERT_TRUE(PrintDlg(&pd));
    DOCINFO doc = {10, "job", nullptr};
    int started = StartDoc(pd.hDC, &doc);
    if (row.start_fails) {
        EXPECT_LE(started, 0) << row.name;
    } else {
        ASSERT_GT(started, 0) << row.name;
        HFONT font = CreateFont(100, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
        SelectObject(pd.hDC, font);
        int results = 1;
        for (int page = 0; page < 3; page++) {
            results = std::min(results, StartPage(pd.hDC));
            TextOut(pd.hDC, 0, 0, "a line of text that fills the buffers", 37);
            results = std::min(results, EndPage(pd.hDC));
        }
        results = std::min(results, EndDoc(pd.hDC));
        SelectObject(pd.hDC, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        EXPECT_LE(results, 0) << row.name;
    }
    EXPECT_NE(std::string(printer_last_error()).find(row.words), std::string::npos)
        << row.name << ": " << printer_last_error();
}

INSTANTIATE_TEST_SUITE_P(Cases, Unwritable, ::testing::Values(
    /* name, path, start_fails, words */
    unwritable_row{"missing directory", "DIR/none/out.pdf", true, "/none/out.pdf: No such file or directory"},
    unwritable_row{"a directory", "DIR", true, "Is a directory"},
    unwritable_row{"device full", "/dev/full", false, "No space left on device"}));

TEST_F(Printer, ReadOnlyDirectoryFails)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    std::string locked = directory + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
    headless_queue_print_answer(print_answer_pdf(locked + "/out.pdf"));
    ASSERT_TRUE(PrintDlg(&pd));
    DOCINFO doc = {10, "job", nullptr};
    EXPECT_LE(StartDoc(pd.hDC, &doc), 0);
    EXPECT_NE(std::string(printer_last_error()).find("Permission denied"), std::string::npos);
}

/* The names in a folder, sorted. */
std::vector<std::string> names_in(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/* What stands at the chosen file before the document. */
enum class before_document { nothing, old_file, link_to_old_file, read_only_file };

/* StartDoc on the Print dialog's answer as a user who is not root (root may write
 * any file, so as root a child process takes the user nobody's ids, with the test's
 * directory opened to it): printer_last_error when StartDoc fails, else "started".
 * The document started is abandoned. */
std::string start_refusal_as_user(PRINTDLG &pd, const std::string &directory)
{
    auto start = [&pd]() {
        if (!PrintDlg(&pd))
            return std::string("no Print dialog");
        DOCINFO doc = {10, "job", nullptr};
        std::string result = StartDoc(pd.hDC, &doc) > 0 ? "started" : printer_last_error();
        DeleteDC(pd.hDC);
        pd.hDC = nullptr;
        return result;
    };
    if (geteuid() != 0)
        return start();
    if (chmod(directory.c_str(), 0777) != 0)
        return "cannot open the directory to nobody";
    int answer[2];
    if (pipe(answer) != 0)
        return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(answer[0]);
        std::string result = setgid(65534) == 0 && setuid(65534) == 0 ? start() : "cannot become nobody";
        ssize_t written = write(answer[1], result.data(), result.size());
        _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    close(answer[1]);
    std::string result;
    char block[256];
    for (ssize_t got; (got = read(answer[0], block, sizeof block)) > 0;)
        result.append(block, static_cast<size_t>(got));
    close(answer[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "the child failed: " + result;
}

struct replace_row {
    const char *name;          /* what the row shows */
    before_document before;    /* what is there */
    bool finished;             /* the document ends (else it is abandoned halfway) */
};

class ReplacedWhole : public Printer, public ::testing::WithParamInterface<replace_row> {};

/* The chosen file changes only when a whole document takes its place: never while
 * the document is written, never when it is abandoned; a link keeps pointing at
 * the file it names, which keeps its permissions. */
TEST_P(ReplacedWhole, OldFileOrWholeDocument)
{
    const replace_row &row = GetParam();
    std::string chosen = directory + "/out.pdf";
    std::string elsewhere = directory + "/elsewhere";
    std::string old_file = row.before == before_document::link_to_old_file ? elsewhere + "/old.pdf" : chosen;
    std::filesystem::create_directory(elsewhere);
    if (row.before != before_document::nothing) {
        std::ofstream(old_file) << "the old document";
        ASSERT_EQ(chmod(old_file.c_str(), 0640), 0);
    }
    if (row.before == before_document::link_to_old_file) {
        ASSERT_EQ(symlink(old_file.c_str(), chosen.c_str()), 0);
    }
    std::vector<std::string> names_before = names_in(directory);

    headless_queue_print_answer(print_answer_pdf(chosen));
    if (row.before == before_document::read_only_file) {
        /* Refused as opening it for writing refuses it, before a byte is written. */
        ASSERT_EQ(chmod(old_file.c_str(), 0444), 0);
        EXPECT_EQ(start_refusal_as_user(pd, directory), "cannot write " + chosen + ": Permission denied");
        EXPECT_EQ(names_in(directory), names_before) << "a new file was made beside the chosen one";
        EXPECT_EQ(file_text(old_file), "the old document");
        struct stat info {};
        ASSERT_EQ(stat(old_file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0444u);
        return;
    }
    ASSERT_TRUE(PrintDlg(&pd));
    DOCINFO doc = {10, "job", nullptr};
    ASSERT_GT(StartDoc(pd.hDC, &doc), 0) << printer_last_error();
    ASSERT_GT(StartPage(pd.hDC), 0);
    TextOut(pd.hDC, 0, 0, "the new document", 16);
    ASSERT_GT(EndPage(pd.hDC), 0);
    if (row.before != before_document::nothing) {
        EXPECT_EQ(file_text(old_file), "the old document") << "changed while the document is written";
    }
    if (row.finished) {
        ASSERT_GT(EndDoc(pd.hDC), 0) << printer_last_error();
    }
    DeleteDC(pd.hDC);
    pd.hDC = nullptr;

    std::vector<std::string> names_expected = names_before;
    if (row.finished && row.before == before_document::nothing)
        names_expected = {"elsewhere", "out.pdf"};
    EXPECT_EQ(names_in(directory), names_expected) << "a new file was left beside the chosen one";
    EXPECT_EQ(names_in(elsewhere).size(), row.before == before_document::link_to_old_file ? 1u : 0u);
    if (row.before == before_document::link_to_old_file) {
        EXPECT_TRUE(std::filesystem::is_symlink(chosen));
    }
    if (!row.finished) {
        if (row.before == before_document::nothing) {
            EXPECT_FALSE(std::filesystem::exists(chosen));
        } else {
            EXPECT_EQ(file_text(old_file), "the old document");
        }
        return;
    }
    EXPECT_NE(run("pdftotext '" + chosen + "' -").find("the new document"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(stat(chosen.c_str(), &info), 0);
    if (row.before != before_document::nothing) {
        EXPECT_EQ(info.st_mode & 0777, 0640u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacedWhole, ::testing::Values(
    /* name, before, finished */
    replace_row{"new file", before_document::nothing, true},
    replace_row{"new file abandoned", before_document::nothing, false},
    replace_row{"over an old file", before_document::old_file, true},
    replace_row{"over an old file abandoned", before_document::old_file, false},
    replace_row{"through a link", before_document::link_to_old_file, true},
    replace_row{"through a link abandoned", before_document::link_to_old_file, false},
    replace_row{"a write protected file is refused", before_document::read_only_file, false}),
    [](const auto &case_info) {
        std::string name = case_info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(Printer, ADeviceIsWrittenInPlace)
{
    headless_queue_print_answer(print_answer_pdf("/dev/null"));
    ASSERT_TRUE(PrintDlg(&pd));
    print_three_pages(pd.hDC, "to a device");
    struct stat info {};
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

/* How the process stood towards the signal before the platform armed its removals. */
enum class earlier_disposition { default_action, ignored, own_handler };

struct removal_row {
    const char *name;                 /* what the row shows */
    earlier_disposition earlier;      /* SIG_DFL, SIG_IGN or a handler of the program's */
    int signal_number;                /* what is sent */
    bool removed;                     /* the armed file is gone afterwards */
    int exit_status;                  /* the child's: its code, or 128 + the signal */
};

class RemovedOnSignal : public Printer, public ::testing::WithParamInterface<removal_row> {};

void exit_with_seven(int) { _exit(7); }

/* A file armed for removal goes when a terminating signal ends the process; what
 * the signal did before still happens (the handler runs, or the process dies of
 * it), and a signal the process ignores (nohup) is still ignored. */
TEST_P(RemovedOnSignal, RemovesThenDoesWhatTheSignalDidBefore)
{
    const removal_row &row = GetParam();
    std::string armed = directory + "/spool.pdf";
    std::string dropped = directory + "/dropped.pdf";
    pid_t child = fork();
    if (child == 0) {
        if (row.earlier == earlier_disposition::ignored)
            signal(row.signal_number, SIG_IGN);
        if (row.earlier == earlier_disposition::own_handler)
            signal(row.signal_number, exit_with_seven);
        std::ofstream(armed) << "spooled";
        std::ofstream(dropped) << "kept";
        removed_on_signal_add(armed.c_str());
        removed_on_signal_drop(removed_on_signal_add(dropped.c_str()));
        raise(row.signal_number);
        _exit(0);
    }
    int wait_status = 0;
    ASSERT_EQ(waitpid(child, &wait_status, 0), child);
    int status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    EXPECT_EQ(status, row.exit_status);
    EXPECT_EQ(std::filesystem::exists(armed), !row.removed);
    EXPECT_TRUE(std::filesystem::exists(dropped)) << "a dropped entry was removed";
}

INSTANTIATE_TEST_SUITE_P(Cases, RemovedOnSignal, ::testing::Values(
    /* name, earlier, signal, removed, exit status */
    removal_row{"interrupt", earlier_disposition::default_action, SIGINT, true, 128 + SIGINT},
    removal_row{"termination", earlier_disposition::default_action, SIGTERM, true, 128 + SIGTERM},
    removal_row{"hang_up", earlier_disposition::default_action, SIGHUP, true, 128 + SIGHUP},
    removal_row{"hang_up_under_nohup", earlier_disposition::ignored, SIGHUP, false, 0},
    removal_row{"termination_with_a_handler", earlier_disposition::own_handler, SIGTERM, true, 7}),
    [](const auto &case_info) { return std::string(case_info.param.name); });

/* A print server that is not there: port 1 of the loopback refuses at once. */
class NoPrintServer : public Printer {
protected:
    void SetUp() override
    {
        Printer::SetUp();
        const char *old = getenv("CUPS_SERVER");
        saved = old ? old : "";
        had = old != nullptr;
        setenv("CUPS_SERVER", "127.0.0.1:1", 1);
        cupsSetServer(nullptr);
    }
    void TearDown() override
    {
        if (had)
            setenv("CUPS_SERVER", saved.c_str(), 1);
        else
            unsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
        Printer::TearDown();
    }
    std::string saved;
    bool had = false;
};

TEST_F(NoPrintServer, QueriesAnswerNone)
{
    EXPECT_TRUE(cups_queue_names().empty());
    EXPECT_FALSE(cups_default_queue().has_value());
    EXPECT_FALSE(cups_queue_exists("office"));
    EXPECT_FALSE(cups_default_media("office").has_value());
}

TEST_F(NoPrintServer, AQueueThatIsNotThereGivesNoContext)
{
    int blocks = kernel_testing_live_blocks();
    headless_queue_print_answer(print_answer_queue("office"));
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(pd.hDC, nullptr);
    EXPECT_EQ(pd.hDevMode, nullptr);
    EXPECT_EQ(kernel_testing_live_blocks(), blocks);
    EXPECT_NE(std::string(printer_last_error()).find("office"), std::string::npos) << printer_last_error();
}

} // namespace
