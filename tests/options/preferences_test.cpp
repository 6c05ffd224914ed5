/* The preferences file: reading with its fallbacks, writing, and keeping the
 * saved file whole when saving fails. */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "options/options.h"
#include "options/preferences.h"
#include "platform/drivers/headless/headless.h"
#include "platform/api/win16.h"
#include "tests/support/plain_window.h"
#include "tests/support/temp_files.h"

namespace {

// A value's position is its meaning: index 0 is top_margin and index 14 is captions.
// current_numbers(), the constants below and the tables' expectations must keep this order, or the
// comparisons would match the wrong fields.
typedef std::array<short, 15> numbers_t;  /* the numeric fields in the order the record stores them */

// The double slash is the empty caption_comments between its two neighbours. The last field ends
// in a slash too. The length is 9 bytes for the typeface and its slash, 1 for the empty text and
// 32 for the numbers, 42 together.
const char default_record[] = "MS Serif//2/2/1/1/5/66/80/4/1/0/1/0/0/0/0/";
const numbers_t default_numbers = {2, 2, 1, 1, 5, 66, 80, 4, 1, 0, 1, 0, 0, 0, 0};
// No default is 7, so a 7 found where a default could stand means the reader left that field alone
// instead of resetting it.
const numbers_t sentinel_numbers = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};

// Tests compare these texts exactly and pair them with an icon: information for the missing file,
// stop for the corrupted one, exclamation for the other three.
const char missing_message[] = "Cannot open preferences file: returning to default settings";
const char read_error_message[] = "Error reading preferences file: returning to default settings";
const char corrupted_message[] = "Error: preferences file qsheet.prf is corrupted.\nLoading default preferences";
const char create_error_message[] = "Error: cannot write to disk. Check that the disk is not full";
const char write_error_message[] = "Error writing to disk.";

// Collects the separate fields into one array so that a single comparison covers them.
// truncate_long_lines is absent because the record does not store it; the tests check it on its
// own.
numbers_t current_numbers()
{
    return {options.top_margin,     options.left_margin,  options.vpadding,          options.hpadding,
            options.tabstop,        options.lines_per_vpage, options.columns_per_vpage, options.vpages,
            options.borders,        options.line_numbering, options.wrap_down,       options.econo_mode,
            options.skip_confirm,   options.force_landscape, options.captions};
}

/* A record of the two texts and the numbers, each field followed by a slash. */
std::string record_of(const std::string &typeface, const std::string &comments, const std::vector<std::string> &numbers)
{
    std::string record = typeface + "/" + comments + "/";
    for (const std::string &number : numbers)
        record += number + "/";
    return record;
}

// Gives "1" to "n", so each value tells its position and a reader that slips by one field is
// noticed. With the two texts, n = 15 makes the full 17 fields and n = 13 the shortest record
// accepted.
std::vector<std::string> counting_numbers(int n)
{
    std::vector<std::string> numbers;
    for (int value = 1; value <= n; value++)
        numbers.push_back(std::to_string(value));
    return numbers;
}

/* The numbers 1, 2, ..., n followed by sentinels. */
numbers_t counted_then_sentinel(int n)
{
    // Fields missing from the record are expected to keep what options held before the read: n =
    // 13 gives 1 to 13 and then 7, 7. n must not exceed 15, the size of the array.
    numbers_t numbers = sentinel_numbers;
    for (int index = 0; index < n; index++)
        numbers[static_cast<size_t>(index)] = static_cast<short>(index + 1);
    return numbers;
}

/* Pads each number with leading blanks to width characters. */
std::vector<std::string> padded(std::vector<std::string> numbers, size_t width)
{
    // width must be at least the length of each number, since the subtraction is unsigned. Leading
    // blanks do not change the value read, so padding lengthens the record and nothing else.
    for (std::string &number : numbers)
        number.insert(0, width - number.size(), ' ');
    return numbers;
}

// GoogleTest builds a new fixture object for each test, so config and owner are not shared between
// tests. options is global and outlives them, which is why SetUp overwrites it.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before the window is made, and the events are cleared after it, so that
        // a test starts with a live owner and an event log holding nothing from the setup.
        headless_reset();
        owner = make_plain_window("Quiltsheet16 v 1.0");
        headless_clear_events();
        fill_with_sentinels();
    }
    void TearDown() override { headless_reset(); }

    static void fill_with_sentinels()
    {
        lstrcpy(options.typeface, "old face");
        lstrcpy(options.caption_comments, "old comments");
        // These are the same 15 fields that current_numbers() returns. A numeric field added to
        // the record belongs in both places, otherwise a value left by an earlier test could pass
        // for one just read.
        short *numbers[] = {&options.top_margin, &options.left_margin, &options.vpadding, &options.hpadding,
                            &options.tabstop, &options.lines_per_vpage, &options.columns_per_vpage,
                            &options.vpages, &options.borders, &options.line_numbering, &options.wrap_down,
                            &options.econo_mode, &options.skip_confirm, &options.force_landscape,
                            &options.captions};
        for (short *number : numbers)
            *number = 7;
        // The default is 0, so starting from 1 shows whether a read really resets this field.
        options.truncate_long_lines = 1;
    }

    std::string prf() const { return config.program_file("qsheet.prf"); }
    /* The names in the program's directory besides qsheet.prf: new files a save left behind. */
    std::vector<std::string> others_beside_prf() const
    {
        // With an error code passed in, a directory that cannot be opened gives an empty range
        // instead of an exception, so a missing directory counts as having no stray files.
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto &entry : std::filesystem::directory_iterator(config.program_directory(), ignored))
            if (entry.path().filename() != "qsheet.prf")
                names.push_back(entry.path().filename().string());
        return names;
    }
    void put_prf(const std::string &content) const
    {
        // The directory has to exist before the file can be written, and SetUp does not make it.
        make_directories(config.program_directory());
        write_fixture_file(prf(), content);
    }
    // Other kinds of event are left out, so the tests count just the boxes the user would see.
    std::vector<headless_event> boxes() const { return headless_events_of(headless_event::MESSAGE_BOX); }

    /* Checks that exactly one box was shown, with text and icon, owned by owner. */
    void expect_one_box(const char *text, UINT icon) const
    {
        std::vector<headless_event> shown = boxes();
        // A wrong count ends this helper here, before shown[0] is read from a possibly empty
        // vector. The calling test still goes on with its remaining checks.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, text);
        EXPECT_EQ(shown[0].caption, "Quiltsheet");
        EXPECT_EQ(shown[0].style, static_cast<UINT>(MB_OK) | icon);
        EXPECT_EQ(shown[0].window, owner);
    }

    config_home_scope config;
    HWND owner = nullptr;
};

// Fixes the exact bytes of a save. Other tests compare against the same constant, so a change in
// field order or formatting shows here first. A successful save shows no box and leaves no second
// file.
TEST_F(PreferencesTest, DefaultsMakeTheFortyTwoByteRecord)
{
    set_default_options();
    write_preferences(owner);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(read_back_file(prf()), std::string(default_record));
    EXPECT_EQ(std::string(default_record).size(), 42u);
    EXPECT_TRUE(others_beside_prf().empty());
}

// A missing file is reported once, then the defaults are put into options and saved, so the read
// also creates the file.
TEST_F(PreferencesTest, MissingFileGivesDefaultsAndWritesThem)
{
    read_preferences(owner);
    expect_one_box(missing_message, MB_ICONINFORMATION);
    EXPECT_STREQ(options.typeface, "MS Serif");
    EXPECT_STREQ(options.caption_comments, "");
    EXPECT_EQ(current_numbers(), default_numbers);
    EXPECT_EQ(options.truncate_long_lines, 0);
    EXPECT_EQ(read_back_file(prf()), std::string(default_record));

    /* The next start finds the file and says nothing. */
    headless_clear_events();
    // Sentinels go back in before the second read; otherwise the defaults still in options would
    // satisfy the check even if nothing were read.
    fill_with_sentinels();
    read_preferences(owner);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(current_numbers(), default_numbers);
}

// The read fails first and the attempt to save the defaults fails after it, so two boxes are
// expected in that order. The defaults must be in options even though they could not be saved.
TEST_F(PreferencesTest, NoConfigurationDirectoryReportsBothFailures)
{
    /* A file where the program's directory should be: it can be neither read nor created. */
    write_fixture_file(config.program_directory(), "in the way");
    read_preferences(owner);
    std::vector<headless_event> shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, missing_message);
    EXPECT_EQ(shown[1].text, create_error_message);
    EXPECT_EQ(shown[1].style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(current_numbers(), default_numbers);
    EXPECT_EQ(read_back_file(config.program_directory()), std::string("in the way"));
}

// A file that opens but cannot be read is treated differently from a missing one: the defaults are
// loaded but not saved, so the user's file is not replaced because of a read error.
TEST_F(PreferencesTest, ReadFailureGivesDefaultsAndLeavesTheFile)
{
    /* Reading this process's own memory at address 0 fails with an I/O error. */
    make_directories(config.program_directory());
    // Opening through the link succeeds and the first read fails, which leads to the read error
    // message and not to the missing file message.
    ASSERT_EQ(symlink("/proc/self/mem", prf().c_str()), 0);
    read_preferences(owner);
    expect_one_box(read_error_message, MB_ICONEXCLAMATION);
    EXPECT_EQ(current_numbers(), default_numbers);
    EXPECT_STREQ(options.typeface, "MS Serif");
    EXPECT_EQ(options.truncate_long_lines, 0);
    // Saving the defaults would have put a regular file in place of the link, so a link still
    // being there shows that no save took place.
    EXPECT_TRUE(std::filesystem::is_symlink(prf()));
    EXPECT_TRUE(others_beside_prf().empty());
}

// Rows marked corrupted leave the last three members empty, because the test then compares with
// the defaults and does not look at them.
struct read_row {
    const char *what;            /* the case */
    std::string content;         /* the file's bytes */
    bool corrupted;              /* the corrupted message and the defaults are expected */
    std::string typeface;        /* expected typeface, when not corrupted */
    std::string comments;        /* expected caption_comments, when not corrupted */
    numbers_t numbers;           /* expected numbers, when not corrupted */
};

// A field counts when its closing slash is present. Fewer than 15 complete fields make the file
// corrupted; with 15 or 16, the missing last numbers keep their old values. In the row with 16
// fields and a partial one, the "15" has no slash, so captions stays 7.
TEST_F(PreferencesTest, ReadingTakesCompleteFieldsOnly)
{
    // Both texts are cut to 119 bytes. With a typeface of 300, comments of 150 and the numbers 1
    // to 15, the record is 488 bytes long, so the 512-byte reading limit plays no part in that
    // row.
    const std::string t300(300, 'T');
    const std::string c150(150, 'C');
    // The three-byte UTF-8 character that a save writes in place of a slash inside a text, so that
    // the slash does not end the field.
    const std::string slash = "\xE2\x88\x95";
    // The padded rows probe the 512-byte limit. "F/C/" takes 4 bytes and each number its width
    // plus a slash. Width 32 gives 4 + 15 * 33 = 499, so everything fits. Width 33 gives 514, so
    // the last number loses its slash and 14 remain. Width 39 reaches 484 after 12 numbers and 524
    // after 13, which leaves 14 complete fields, one too few. In the character row, 118 + 2 bytes
    // exceed 119, so the two-byte character is dropped whole, while 117 + 2 just fit.
    const read_row rows[] = {
        /* what                                  content                                                              corrupted typeface        comments      numbers */
        {"empty file",                           "",                                                                  true,  "", "", {}},
        {"no slash at all",                      "MS Serif and nothing else",                                         true,  "", "", {}},
        {"14 fields",                            record_of("A", "B", counting_numbers(12)),                           true,  "", "", {}},
        {"15 fields",                            record_of("Face", "Com", counting_numbers(13)),                      false, "Face", "Com", counted_then_sentinel(13)},
        {"16 fields",                            record_of("Face", "Com", counting_numbers(14)),                      false, "Face", "Com", counted_then_sentinel(14)},
        {"17 fields",                            record_of("Face", "Com", counting_numbers(15)),                      false, "Face", "Com", counted_then_sentinel(15)},
        {"16 fields and a partial one",          record_of("Face", "Com", counting_numbers(14)) + "15",               false, "Face", "Com", counted_then_sentinel(14)},
        {"text after the 17th slash",            record_of("Face", "Com", counting_numbers(15)) + "\r\n99/junk/",     false, "Face", "Com", counted_then_sentinel(15)},
        {"the default record",                   default_record,                                                      false, "MS Serif", "", default_numbers},
        {"empty texts",                          record_of("", "", counting_numbers(15)),                             false, "", "", counted_then_sentinel(15)},
        {"numbers as the conversion reads them", record_of("F", "C", {"12mm", "  3", "\t-4", "+5", "abc", "", "0x10", "007", "-0", " \n 9", "1 2", "-32768", "32767", "40000", "-40000"}),
                                                                                                                      false, "F", "C", {12, 3, -4, 5, 0, 0, 0, 7, 0, 9, 1, -32768, 32767, -25536, 25536}},
        {"values outside the ranges are kept",   record_of("F", "C", {"-5", "100", "999", "0", "0", "1000", "999", "3", "5", "-1", "2", "3", "4", "5", "6"}),
                                                                                                                      false, "F", "C", {-5, 100, 999, 0, 0, 1000, 999, 3, 5, -1, 2, 3, 4, 5, 6}},
        {"texts of 300 and 150 are cut",         record_of(t300, c150, counting_numbers(15)),                         false, t300.substr(0, 119), c150.substr(0, 119), counted_then_sentinel(15)},
        {"a cut never splits a character",       record_of(std::string(118, 'a') + "\xC3\xA9", std::string(117, 'b') + "\xC3\xA9", counting_numbers(15)),
                                                                                                                      false, std::string(118, 'a'), std::string(117, 'b') + "\xC3\xA9", counted_then_sentinel(15)},
        {"slash stand-ins read as slashes",      record_of("A" + slash + "B", slash + slash + "x" + slash, counting_numbers(15)),
                                                                                                                      false, "A/B", "//x/", counted_then_sentinel(15)},
        {"a NUL ends a text",                    record_of(std::string("Fa\0ce", 5), "C", counting_numbers(15)),      false, "Fa", "C", counted_then_sentinel(15)},
        {"17th field beyond 512 bytes",          record_of("F", "C", padded(counting_numbers(15), 33)),               false, "F", "C", counted_then_sentinel(14)},
        {"15th field beyond 512 bytes",          record_of("F", "C", padded(counting_numbers(15), 39)),               true,  "", "", {}},
        {"all 17 fields within 512 bytes",       record_of("F", "C", padded(counting_numbers(15), 32)),               false, "F", "C", counted_then_sentinel(15)},
    };
    for (const read_row &row : rows) {
        SCOPED_TRACE(row.what);
        // The rows share one fixture, so the event log, options and the file are all set again for
        // each row; a box or a value from the row before would otherwise be counted.
        headless_clear_events();
        fill_with_sentinels();
        put_prf(row.content);
        read_preferences(owner);
        if (row.corrupted) {
            expect_one_box(corrupted_message, MB_ICONSTOP);
            EXPECT_STREQ(options.typeface, "MS Serif");
            EXPECT_STREQ(options.caption_comments, "");
            EXPECT_EQ(current_numbers(), default_numbers);
        } else {
            EXPECT_TRUE(boxes().empty());
            EXPECT_EQ(std::string(options.typeface), row.typeface);
            EXPECT_EQ(std::string(options.caption_comments), row.comments);
            // Numbers are converted leniently: leading white space is skipped, conversion stops at
            // the first character that does not fit, and no digits give 0. The result is narrowed
            // to 16 bits, so 40000 becomes 40000 - 65536 = -25536. No range check follows, so a
            // tabstop of 0 is kept.
            EXPECT_EQ(current_numbers(), row.numbers);
        }
        EXPECT_EQ(options.truncate_long_lines, 0);
        // Reading leaves the file as it was, even when it is reported as corrupted; of the failed
        // reads, the one with no file to open is followed by a save.
        EXPECT_EQ(read_back_file(prf()), row.content);
    }
}

// The ranges in the table join up from 0 to 42, so each possible length of the default record is
// tried once.
struct cut_row {
    size_t from, to;      /* the record cut after each length from..to (inclusive) */
    bool corrupted;       /* the corrupted message and the defaults are expected */
    int numbers_taken;    /* numeric fields taken, when not corrupted */
};

// Imitates a file that was cut short at any byte. The outcome may change only where a slash
// completes a field.
TEST_F(PreferencesTest, DefaultRecordCutAtEachLength)
{
    // The last numbers take 2 bytes each, so the 13th number, which is the 15th field, is complete
    // at 42 - 4 = 38 bytes. At 37 its slash is missing and the file is corrupted; at 39 the next
    // digit is there without its slash and is ignored.
    const cut_row rows[] = {
        /* from  to   corrupted  numbers taken */
        {0,      37,  true,      0},
        {38,     39,  false,     13},
        {40,     41,  false,     14},
        {42,     42,  false,     15},
    };
    for (const cut_row &row : rows) {
        for (size_t length = row.from; length <= row.to; length++) {
            SCOPED_TRACE("cut after " + std::to_string(length) + " bytes");
            headless_clear_events();
            fill_with_sentinels();
            put_prf(std::string(default_record, length));
            read_preferences(owner);
            // In the corrupted case this stays the full set of defaults. Otherwise the fields from
            // numbers_taken on are changed to the sentinel: a cut at 38 bytes expects 7 for
            // indexes 13 and 14.
            numbers_t expected = default_numbers;
            if (row.corrupted) {
                expect_one_box(corrupted_message, MB_ICONSTOP);
            } else {
                EXPECT_TRUE(boxes().empty());
                for (size_t index = static_cast<size_t>(row.numbers_taken); index < expected.size(); index++)
                    expected[index] = 7;
            }
            EXPECT_EQ(current_numbers(), expected);
            // Holds in both cases: the typeface comes either from the defaults or from the record,
            // which starts with the same name.
            EXPECT_STREQ(options.typeface, "MS Serif");
            EXPECT_EQ(options.truncate_long_lines, 0);
        }
    }
}

// file_texts is written out by hand and not computed from the two texts, so the stored form is
// checked separately from the round trip.
struct round_trip_row {
    const char *what;       /* the case */
    std::string typeface;   /* typeface saved */
    std::string comments;   /* caption_comments saved */
    std::string file_texts; /* the start of the record: both texts with their slashes */
};

// Saves, checks the bytes, wipes options and reads again. Checking the file as well matters,
// because a writer and a reader with the same mistake would still agree with each other.
TEST_F(PreferencesTest, TextsSurviveSavingAndReading)
{
    const std::string slash = "\xE2\x88\x95";
    const round_trip_row rows[] = {
        /* what                     typeface          comments              file texts */
        {"plain texts",             "Courier New",    "draft 3",            "Courier New/draft 3/"},
        {"slashes in both",         "A/B",            "see /etc/motd",      "A" + slash + "B/see " + slash + "etc" + slash + "motd/"},
        {"only a slash",            "F",              "/",                  "F/" + slash + "/"},
        {"UTF-8 kept as it is",     "Caf\xC3\xA9",    "\xE2\x82\xAC 5",     "Caf\xC3\xA9/\xE2\x82\xAC 5/"},
        {"empty texts",             "",               "",                   "//"},
    };
    for (const round_trip_row &row : rows) {
        SCOPED_TRACE(row.what);
        headless_clear_events();
        set_default_options();
        // The first and the last number are moved off their defaults, one of them negative, so
        // both ends of the numeric part and the minus sign go through the file.
        options.top_margin = -12;
        options.captions = 1;
        lstrcpy(options.typeface, row.typeface.c_str());
        lstrcpy(options.caption_comments, row.comments.c_str());
        write_preferences(owner);
        EXPECT_EQ(read_back_file(prf()), row.file_texts + "-12/2/1/1/5/66/80/4/1/0/1/0/0/0/1/");
        // Without this, the values just saved would still be in options and the checks below would
        // pass even if the read did nothing.
        fill_with_sentinels();
        read_preferences(owner);
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(std::string(options.typeface), row.typeface);
        EXPECT_EQ(std::string(options.caption_comments), row.comments);
        EXPECT_EQ(options.top_margin, -12);
        EXPECT_EQ(options.captions, 1);
    }
}

// Each slash grows to 3 bytes in the file, so a text of 119 slashes needs 357 bytes and two of
// them need 714, more than the 512 that are read back. The writer has to shorten something, and it
// must not be the numbers at the end.
TEST_F(PreferencesTest, TextsFullOfSlashesStillLeaveAWholeRecord)
{
    set_default_options();
    lstrcpy(options.typeface, std::string(119, '/').c_str());
    lstrcpy(options.caption_comments, std::string(119, '/').c_str());
    // -32768 is the longest text a short can have, 6 characters. It is put in the first and the
    // last number, and the last is the one an overlong record would lose.
    options.top_margin = -32768;
    options.captions = -32768;
    write_preferences(owner);
    EXPECT_TRUE(boxes().empty());
    std::optional<std::string> saved = read_back_file(prf());
    ASSERT_TRUE(saved);
    EXPECT_LE(saved->size(), static_cast<size_t>(PREFERENCES_RECORD_SIZE));
    fill_with_sentinels();
    read_preferences(owner);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(std::string(options.typeface), std::string(119, '/'));
    /* The comment gives way so that every number still fits in what is read back. */
    EXPECT_LT(std::string(options.caption_comments).size(), 119u);
    EXPECT_EQ(std::string(options.caption_comments), std::string(std::string(options.caption_comments).size(), '/'));
    EXPECT_EQ(options.top_margin, -32768);
    EXPECT_EQ(options.lines_per_vpage, 66);
    EXPECT_EQ(options.captions, -32768);
}

/* Makes every new descriptor of the process fail (EMFILE) while it lives, whatever
 * the permissions: opening the new file fails as a refused folder would. */
class no_descriptors_scope {
public:
    no_descriptors_scope()
    {
        getrlimit(RLIMIT_NOFILE, &saved_limit_);
        // dup returns the lowest free descriptor number, which is closed again at once because
        // just the number is needed. With 0, 1 and 2 open it is 3.
        int lowest_free = dup(0);
        close(lowest_free);
        rlimit none = saved_limit_;
        // The limit is one above the highest number allowed, so a limit of 3 keeps 0 to 2 usable
        // and refuses the next one. The hard limit is left alone, so the destructor can raise the
        // soft limit again.
        none.rlim_cur = static_cast<rlim_t>(lowest_free);
        setrlimit(RLIMIT_NOFILE, &none);
    }
    ~no_descriptors_scope() { setrlimit(RLIMIT_NOFILE, &saved_limit_); }

private:
    rlimit saved_limit_{};
};

// The create error must come before the saved file is touched: its old content has to be there
// unchanged afterwards.
TEST_F(PreferencesTest, FailedCreateKeepsTheSavedFile)
{
    put_prf("Saved/one/1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/");
    set_default_options();
    {
        // The scope ends before the checks, because reading the file back and listing the
        // directory need descriptors of their own.
        no_descriptors_scope no_new_file;
        write_preferences(owner);
    }
    expect_one_box(create_error_message, MB_ICONEXCLAMATION);
    EXPECT_EQ(read_back_file(prf()), std::string("Saved/one/1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/"));
    EXPECT_TRUE(others_beside_prf().empty());
}

/* Makes every write of the process beyond 0 bytes fail (as on a full disk) while it lives. */
class writes_fail_scope {
public:
    writes_fail_scope()
    {
        getrlimit(RLIMIT_FSIZE, &saved_limit_);
        // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets
        // the write return an error that the program can handle. It is ignored before the limit
        // drops, so no write can meet the limit with the default action in force.
        saved_handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_limit_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~writes_fail_scope()
    {
        // Undone in reverse order: the limit goes up first, so the signal can no longer be raised
        // when its old handler returns.
        setrlimit(RLIMIT_FSIZE, &saved_limit_);
        signal(SIGXFSZ, saved_handler_);
    }

private:
    rlimit saved_limit_{};
    void (*saved_handler_)(int) = nullptr;
};

// Here the new file can be created but not filled, so the save has something to clean up: the old
// record must stay and the unfinished file must be gone.
TEST_F(PreferencesTest, FailedWriteKeepsTheSavedFileAndRemovesTheNewOne)
{
    put_prf("Saved/one/1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/");
    set_default_options();
    {
        // The limit applies to the whole process, so it is lifted before the checks, whose own
        // output may also be going to a file.
        writes_fail_scope full_disk;
        write_preferences(owner);
    }
    expect_one_box(write_error_message, MB_ICONEXCLAMATION);
    EXPECT_EQ(read_back_file(prf()), std::string("Saved/one/1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/"));
    EXPECT_TRUE(others_beside_prf().empty());
}

// Creating and writing the new file work here and the last step, putting it in place, fails. That
// is reported with the write error message, and the new file must be removed again.
TEST_F(PreferencesTest, FailedReplaceKeepsWhatWasThere)
{
    /* A directory with content under the file's name cannot be replaced by a file. */
    make_directories(prf() + "/inside");
    set_default_options();
    write_preferences(owner);
    expect_one_box(write_error_message, MB_ICONEXCLAMATION);
    EXPECT_TRUE(std::filesystem::is_directory(prf() + "/inside"));
    EXPECT_TRUE(others_beside_prf().empty());
}

/* A file of the old saving scheme's fixed name, and one a crashed save of this one
 * left, are neither written nor taken: every save makes a file of its own. */
TEST_F(PreferencesTest, SavingReplacesAnOldFileAndLeavesStrayNewFilesAlone)
{
    // The old content is longer than the 42-byte default record, so a save that wrote over it
    // without shortening the file would leave the tail behind.
    put_prf("Old/x/9/9/9/9/9/9/9/9/9/9/9/9/9/9/9/ and a long tail that the new record is shorter than");
    write_fixture_file(config.program_file("qsheet.prf.new"), "left over from a crash");
    write_fixture_file(config.program_file("qsheet.prf.AbCdEf"), "left over from a crash");
    set_default_options();
    write_preferences(owner);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(read_back_file(prf()), std::string(default_record));
    std::vector<std::string> others = others_beside_prf();
    // Directory entries come in no fixed order, so they are sorted before the comparison. Exactly
    // two names also shows that the save's own new file is gone.
    std::sort(others.begin(), others.end());
    EXPECT_EQ(others, (std::vector<std::string>{"qsheet.prf.AbCdEf", "qsheet.prf.new"}));
    EXPECT_EQ(read_back_file(config.program_file("qsheet.prf.new")), std::string("left over from a crash"));
}

/* The saved file is the user's alone, as every new file of a save is. */
TEST_F(PreferencesTest, TheSavedFileIsPrivate)
{
    set_default_options();
    write_preferences(owner);
    EXPECT_TRUE(boxes().empty());
    // The mask keeps the nine permission bits and drops the special ones. What is left must be
    // read and write for the owner and nothing for group or others.
    EXPECT_EQ(std::filesystem::status(prf()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
