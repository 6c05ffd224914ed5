/* Tests of the paper sizes and of the paper taken from the user's locale. */
#include "platform/drivers/headless/headless_print.h"
#include "platform/printer/printer.h"
#include "platform/api/win16.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Checks how a paper is chosen: by id, by name, from the locale and from libpaper's settings. The
// tables give one row per case, and the tests compare the id and the size in millimetres with it.
// Tests that depend on the locale build en_US in a temporary directory and point LOCPATH at it,
// and they skip when localedef cannot build it. They change the process environment through an
// object that puts the old values back, so the settings must be in place before the paper is asked
// for.
struct size_row {
    short id;          /* DMPAPER_... */
    const char *name;  /* paper_size name */
    double width;      /* portrait, mm */
    double height;
};

class PaperSizes : public ::testing::TestWithParam<size_row> {};

TEST_P(PaperSizes, AreKnown)
{
    const size_row &row = GetParam();
    const paper_size *paper = paper_by_id(row.id);
    // Ends the test on null, because the lines below read through the pointer.
    ASSERT_NE(paper, nullptr);
    EXPECT_STREQ(paper->name, row.name);
    EXPECT_DOUBLE_EQ(paper->width_mm, row.width);
    EXPECT_DOUBLE_EQ(paper->height_mm, row.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaperSizes, ::testing::Values(
    /* id, name, width, height */
    size_row{DMPAPER_A3, "A3", 297, 420},
    size_row{DMPAPER_A4, "A4", 210, 297},
    size_row{DMPAPER_A5, "A5", 148, 210},
    size_row{DMPAPER_LETTER, "Letter", 215.9, 279.4},
    size_row{DMPAPER_LEGAL, "Legal", 215.9, 355.6}));

// An id outside the table gives null and no default paper, so a caller has to check before using
// the result.
TEST(PaperSizes, OthersAreUnknown)
{
    EXPECT_EQ(paper_by_id(0), nullptr);
    EXPECT_EQ(paper_by_id(77), nullptr);
}

/* Sets environment variables for the life of the object. */
class environment {
public:
    // A null value unsets the variable, which is not the same as setting it to an empty text.
    void set(const char *name, const char *value)
    {
        const char *old = getenv(name);
        // The old value is copied before the change, since setenv may invalidate the pointer that
        // getenv returned. An empty optional marks a variable that was not set.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~environment()
    {
        // Goes backwards so that a variable set twice ends at its first value: with "x" before,
        // then "y" and "z" set, the saved values are "x" and "y", restored as "y" and then "x".
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

/* An en_US locale (Letter paper) compiled into a private directory for LOCPATH. */
class LocalePaper : public ::testing::Test {
protected:
    // Runs once per test suite, so the rows of a table share one compiled locale. A failure here
    // leaves built false, and SetUp then skips the tests.
    static void SetUpTestSuite()
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/qs-locale-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        directory = pattern;
        std::string command = "localedef -i en_US -f UTF-8 '" + directory + "/en_US.UTF-8' >/dev/null 2>&1";
        // Needs both a zero exit status and the output on disk; a nonzero status counts as not
        // built even if something was written.
        built = std::system(command.c_str()) == 0 && std::filesystem::exists(directory + "/en_US.UTF-8");
    }
    static void TearDownTestSuite()
    {
        // The name stays empty when mkdtemp failed, and then there is nothing to remove.
        if (!directory.empty())
            std::filesystem::remove_all(directory);
    }
    void SetUp() override
    {
        if (!built)
            GTEST_SKIP() << "localedef could not build en_US";
    }
    // Static because the suite-level set-up has no test object; the table suites derived from this
    // class use the same two variables.
    static inline std::string directory;
    static inline bool built = false;
};

struct locale_row {
    const char *name;      /* what the row shows */
    const char *lc_all;    /* LC_ALL, null for unset */
    const char *lc_paper;  /* LC_PAPER, null for unset */
    short expected;        /* default_paper_size */
};

class LocalePaperRows : public LocalePaper, public ::testing::WithParamInterface<locale_row> {};

// LANG is cleared as well, so that the row with nothing set does not pick up the language of the
// machine running the test.
TEST_P(LocalePaperRows, ChoosesLetterOrA4)
{
    const locale_row &row = GetParam();
    environment env;
    env.set("LOCPATH", directory.c_str());
    env.set("LANG", nullptr);
    env.set("LC_ALL", row.lc_all);
    env.set("LC_PAPER", row.lc_paper);
    EXPECT_EQ(default_paper_size(), row.expected) << row.name;
}

// LC_ALL overrides LC_PAPER, so "C" there gives A4 although LC_PAPER asks for en_US. A locale that
// cannot be found also ends at A4.
INSTANTIATE_TEST_SUITE_P(Cases, LocalePaperRows, ::testing::Values(
    /* name, lc_all, lc_paper, expected */
    locale_row{"US paper", nullptr, "en_US.UTF-8", DMPAPER_LETTER},
    locale_row{"C paper", nullptr, "C", DMPAPER_A4},
    locale_row{"nothing set", nullptr, nullptr, DMPAPER_A4},
    locale_row{"LC_ALL wins", "C", "en_US.UTF-8", DMPAPER_A4},
    locale_row{"US everywhere", "en_US.UTF-8", nullptr, DMPAPER_LETTER},
    locale_row{"a locale that is not there", nullptr, "xx_YY.UTF-8", DMPAPER_A4}));

TEST_F(LocalePaper, PrintDialogTakesTheLocalesPaperWhenNoneIsGiven)
{
    environment env;
    /* libpaper says nothing: no PAPERSIZE, and its file is not there. */
    env.set("PAPERSIZE", nullptr);
    // Naming a missing file keeps a paper size configured on the machine from deciding the result
    // before the locale does.
    env.set("PAPERCONF", (directory + "/no-papersize").c_str());
    env.set("LOCPATH", directory.c_str());
    env.set("LC_ALL", nullptr);
    env.set("LC_PAPER", "en_US.UTF-8");
    headless_print_reset();
    headless_queue_print_answer(print_answer_pdf("unused.pdf"));
    PRINTDLG pd;
    std::memset(&pd, 0, sizeof pd);
    pd.lStructSize = 52;
    pd.Flags = PD_RETURNDC;
    ASSERT_TRUE(PrintDlg(&pd));
    const auto *mode = static_cast<const DEVMODE *>(GlobalLock(pd.hDevMode));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->dmPaperSize, DMPAPER_LETTER);
    GlobalUnlock(pd.hDevMode);
    // 215.9 - 2 * 5 = 205.9, which is reported as the whole number 206.
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZSIZE), 206); /* 215.9 mm less 5 mm a side */
    // The caller owns the context and both blocks after a successful call. This test has no
    // fixture that releases them.
    DeleteDC(pd.hDC);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
}

struct system_paper_row {
    const char *name;        /* what the row shows */
    const char *papersize;   /* PAPERSIZE, null for unset */
    const char *paperconf;   /* what the PAPERCONF file holds, null for no file */
    const char *lc_paper;    /* LC_PAPER */
    short id;                /* system_paper() */
    double width;            /* its width and height, mm */
    double height;
};

class SystemPaper : public LocalePaper, public ::testing::WithParamInterface<system_paper_row> {};

TEST_P(SystemPaper, ComesFromLibpaperThenTheLocale)
{
    const system_paper_row &row = GetParam();
    std::string conf = directory + "/papersize";
    // The rows share the directory, so a file left by an earlier row would answer for a row that
    // wants none.
    std::filesystem::remove(conf);
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // system_paper reads it.
    if (row.paperconf)
        std::ofstream(conf) << row.paperconf;
    environment env;
    env.set("PAPERSIZE", row.papersize);
    env.set("PAPERCONF", conf.c_str());
    env.set("LOCPATH", directory.c_str());
    env.set("LC_ALL", nullptr);
    env.set("LC_PAPER", row.lc_paper);
    sheet_size paper = system_paper();
    EXPECT_EQ(paper.id, row.id) << row.name;
    EXPECT_NEAR(paper.width_mm, row.width, 0.1) << row.name;
    EXPECT_NEAR(paper.height_mm, row.height, 0.1) << row.name;
}

// PAPERSIZE comes before the file, and the file before the locale: "a5" wins over a file holding
// "legal". The name "b5" is known but has no id of its own here, so it comes back as DMPAPER_USER
// with 176 x 250.
INSTANTIATE_TEST_SUITE_P(Cases, SystemPaper, ::testing::Values(
    /* name, PAPERSIZE, PAPERCONF file, LC_PAPER, id, width, height */
    system_paper_row{"PAPERSIZE", "letter", nullptr, "C", DMPAPER_LETTER, 215.9, 279.4},
    system_paper_row{"PAPERSIZE over the file", "a5", "legal\n", "C", DMPAPER_A5, 148, 210},
    system_paper_row{"the file", nullptr, "legal\n", "en_US.UTF-8", DMPAPER_LEGAL, 215.9, 355.6},
    system_paper_row{"a size without a number", nullptr, "b5\n", "C", DMPAPER_USER, 176, 250},
    system_paper_row{"libpaper over the locale", nullptr, "a4\n", "en_US.UTF-8", DMPAPER_A4, 210, 297},
    system_paper_row{"nothing from libpaper: the locale", nullptr, nullptr, "en_US.UTF-8", DMPAPER_LETTER, 215.9, 279.4},
    system_paper_row{"an unknown name: the locale", "nonesuch", nullptr, "C", DMPAPER_A4, 210, 297}));

struct named_row {
    const char *name;      /* given to paper_named */
    bool known;
    short id;
    double width;          /* mm, when known */
    double height;
};

// Names match in either case, and a custom size needs the "mm" ending. A custom size equal to a
// known paper gets that paper's id, as 210x297mm becomes DMPAPER_A4, while 100x150mm stays
// DMPAPER_USER. A side of 9 or of 2001 is refused.
TEST(PaperNames, NameASize)
{
    const named_row rows[] = {
        /* name, known, id, width, height */
        {"a4", true, DMPAPER_A4, 210, 297},
        {"Letter", true, DMPAPER_LETTER, 215.9, 279.4},
        {"executive", true, DMPAPER_USER, 184.2, 266.7},
        {"100x150mm", true, DMPAPER_USER, 100, 150},
        {"210x297mm", true, DMPAPER_A4, 210, 297},
        {"105.5X148.5mm", true, DMPAPER_USER, 105.5, 148.5},
        {"9x150mm", false, 0, 0, 0},
        {"100x2001mm", false, 0, 0, 0},
        {"100x150", false, 0, 0, 0},
        {"-100x150mm", false, 0, 0, 0},
        {"x150mm", false, 0, 0, 0},
        {"nonesuch", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const named_row &row : rows) {
        SCOPED_TRACE(row.name);
        sheet_size size;
        ASSERT_EQ(paper_named(row.name, &size), row.known);
        // The size is not looked at for a refused name; the zeros in those rows are fillers.
        if (!row.known)
            continue;
        EXPECT_EQ(size.id, row.id);
        EXPECT_NEAR(size.width_mm, row.width, 0.1);
        EXPECT_NEAR(size.height_mm, row.height, 0.1);
    }
    std::vector<std::string> names = paper_names();
    EXPECT_NE(std::find(names.begin(), names.end(), "a4"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "letter"), names.end());
}

} // namespace
