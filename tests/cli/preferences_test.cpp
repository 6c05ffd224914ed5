/* qsheet starts from the desktop program's preferences file, never creates or
 * rewrites it unasked, and saves the options it ran with only on --save. */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "qsheet_runner.h"

namespace {

// Each field ends with a slash. The two slashes after the face name enclose an empty comment, 66
// is the lines per virtual page and 4 the virtual pages per sheet, which give the 0.37 sheets
// expected further down.
const char default_record[] = "MS Serif//2/2/1/1/5/66/80/4/1/0/1/0/0/0/0/";

class preferences : public scratch_test {
protected:
    std::string preferences_file() const { return config + "/quiltsheet/qsheet.prf"; }
    // SetUp makes config but not the quiltsheet directory in it, so that is made here and a second
    // call in one test would fail at mkdir. A failed ASSERT returns from this helper only, not
    // from the test that called it.
    void put_preferences(const std::string &record)
    {
        ASSERT_EQ(mkdir((config + "/quiltsheet").c_str(), 0700), 0);
        ASSERT_TRUE(write_file(preferences_file(), record));
    }
};

TEST_F(preferences, a_run_without_a_file_creates_none)
{
    put("a.txt", "text\n");
    qsheet_result result = qsheet({"-o", "out.pdf", "a.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The directory is checked and not just the file, so a run that leaves an empty directory
    // behind fails too.
    EXPECT_FALSE(file_exists(config + "/quiltsheet"));
    result = qsheet({"--estimate", "a.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_FALSE(file_exists(config + "/quiltsheet"));
}

TEST_F(preferences, save_without_files_writes_the_record_and_prints_nothing)
{
    // Text waits on standard input, yet --save with no file named must not take it as a job. The
    // PDF looked for at the end is the one such a job would leave.
    qsheet_result result = qsheet({"--defaults", "--save"}, std::string("not to be printed\n"));
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(read_file(preferences_file()).value_or(""), default_record);
    EXPECT_FALSE(file_exists(in_work("Standard input.pdf")));
}

TEST_F(preferences, save_keeps_what_was_given_and_the_saved_dialog_setting)
{
    put("a.txt", "text\n");
    qsheet_result result =
        qsheet({"--save", "-2", "--captions", "--comment", "a/b", "-C", "--truncate", "-o", "out.pdf", "a.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_TRUE(file_exists(in_work("out.pdf")));
    // The slash of the comment is stored as U+2215; skip_confirm stays as saved
    // although qsheet ran without the dialog; truncation is never saved.
    EXPECT_EQ(read_file(preferences_file()).value_or(""), "MS Serif/a\xE2\x88\x95" "b/2/2/1/1/5/66/80/2/1/1/1/0/0/0/1/");

    // The second run starts from the record just saved: the comment, the 2 from -2 and the
    // captions stay, and only two more fields turn from 0 to 1.
    result = qsheet({"--save", "--no-confirm", "-r"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    // The literal is split before the b because a \x escape takes in every hexadecimal digit after
    // it, and b is one.
    EXPECT_EQ(read_file(preferences_file()).value_or(""), "MS Serif/a\xE2\x88\x95" "b/2/2/1/1/5/66/80/2/1/1/1/0/1/1/1/");
}

TEST_F(preferences, the_file_sets_the_options_and_the_command_line_overrides_them)
{
    // 10 lines per virtual page, 1 virtual page per sheet.
    put_preferences("MS Serif//2/2/1/1/5/10/80/1/1/0/1/0/0/0/0/");
    put("a.txt", numbered_lines("line", 100));
    qsheet_result result = qsheet({"--estimate", "a.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(result.out.find("Physical pages: 10 (10.00)\n"), std::string::npos) << result.out;

    // Only the saved 10 lines give way to -L; the saved single virtual page per sheet still holds,
    // so 100 lines at 50 make 2 sheets.
    result = qsheet({"--estimate", "-L", "50", "a.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(result.out.find("Physical pages: 2 (2.00)\n"), std::string::npos) << result.out;

    // Here the file's values are passed over: 66 lines times 4 virtual pages is 264 lines a sheet,
    // and 100 lines fill about 0.378 of one. Without --save the record must stay as it was.
    result = qsheet({"--estimate", "--defaults", "a.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(result.out.find("Physical pages: 1 (0.37)\n"), std::string::npos) << result.out;
    EXPECT_EQ(read_file(preferences_file()).value_or(""), "MS Serif//2/2/1/1/5/10/80/1/1/0/1/0/0/0/0/");
}

TEST_F(preferences, a_corrupted_file_is_reported_left_alone_and_the_defaults_used)
{
    // This record stops after its fourth field, where a full one goes on to the last flag.
    put_preferences("MS Serif//2/2/");
    put("a.txt", numbered_lines("line", 100));
    qsheet_result result = qsheet({"--estimate", "a.txt"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.err, "qsheet: Error: preferences file qsheet.prf is corrupted. Loading default preferences\n");
    EXPECT_NE(result.out.find("Physical pages: 1 (0.37)\n"), std::string::npos) << result.out;
    EXPECT_EQ(read_file(preferences_file()).value_or(""), "MS Serif//2/2/");
}

TEST_F(preferences, a_file_that_cannot_be_read_is_not_replaced)
{
    ASSERT_EQ(mkdir((config + "/quiltsheet").c_str(), 0700), 0);
    // A directory in the file's place cannot be read as a record by any user, while permission
    // bits would not stop root.
    ASSERT_EQ(mkdir(preferences_file().c_str(), 0700), 0);
    put("a.txt", "text\n");
    qsheet_result result = qsheet({"--estimate", "a.txt"});
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_NE(result.err.find("is not a regular file; using the default options"), std::string::npos) << result.err;
    struct stat status {};
    ASSERT_EQ(stat(preferences_file().c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
}

TEST_F(preferences, a_failed_save_fails_the_run)
{
    // The configuration directory is a file: nothing can be saved under it.
    ASSERT_TRUE(write_file(config + "/quiltsheet", "in the way"));
    // No file is named, so the exit status of 1 can come only from the save.
    qsheet_result result = qsheet({"--save", "--defaults"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.err.find("qsheet: "), std::string::npos);
    EXPECT_EQ(read_file(config + "/quiltsheet").value_or(""), "in the way");
}

} // namespace
