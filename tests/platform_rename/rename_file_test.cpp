/* rename_file: a new file replaces the old one in one step, or nothing changes. */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/api/win16.h"
#include "tests/support/temp_files.h"

namespace {

// A row gives one of these for the source and one for the target, so each kind must make sense at
// either end of the rename.
enum class place { missing, file, empty_directory, full_directory };

struct rename_row {
    const char *what;       /* the case */
    place from;             /* what is at the source */
    place to;               /* what is at the target */
    BOOL expected;          /* rename_file's result */
};

// For place::missing no branch matches, so nothing is created and the path stays absent; content
// matters for place::file alone.
void make_place(const std::string &path, place kind, const std::string &content)
{
    if (kind == place::file)
        write_fixture_file(path, content);
    else if (kind == place::empty_directory)
        make_directories(path);
    else if (kind == place::full_directory)
        make_directories(path + "/inside");
}

TEST(RenameFile, ReplacesTheTargetOrLeavesEverything)
{
    const rename_row rows[] = {
        /* what                          from             to                       result */
        {"new name",                     place::file,     place::missing,          TRUE},
        {"over an old file",             place::file,     place::file,             TRUE},
        {"missing source",               place::missing,  place::file,             FALSE},
        {"over a directory",             place::file,     place::empty_directory,  FALSE},
        {"over a directory with files",  place::file,     place::full_directory,   FALSE},
        {"a directory as source",        place::empty_directory, place::missing,   FALSE},
    };
    for (const rename_row &row : rows) {
        SCOPED_TRACE(row.what);
        // A new directory for each row keeps the leftovers of one case from filling a place that
        // the next one needs missing.
        temp_directory dir;
        std::string from = dir.file("record.new");
        std::string to = dir.file("record");
        make_place(from, row.from, "new content");
        make_place(to, row.to, "old content");
        EXPECT_EQ(rename_file(from.c_str(), to.c_str()), row.expected);
        if (row.expected) {
            // The content tells a real replacement from an old file left in place, which existence
            // alone would not.
            EXPECT_EQ(read_back_file(to), std::optional<std::string>("new content"));
            EXPECT_FALSE(std::filesystem::exists(from));
        } else {
            // After a refusal the source is still there, and a source that was missing has not
            // come into being.
            EXPECT_EQ(std::filesystem::exists(from), row.from != place::missing);
            if (row.to == place::file) {
                EXPECT_EQ(read_back_file(to), std::optional<std::string>("old content"));
            }
            // Checked for every refused row: a target directory survives, and in the row with a
            // directory as source the missing target has not become one.
            EXPECT_EQ(std::filesystem::is_directory(to), row.to == place::empty_directory || row.to == place::full_directory);
        }
    }
}

TEST(RenameFile, RefusesEmptyNames)
{
    temp_directory dir;
    std::string from = dir.file("a");
    write_fixture_file(from, "x");
    // The source exists here, so the empty target is the reason for the refusal.
    EXPECT_FALSE(rename_file(from.c_str(), ""));
    EXPECT_FALSE(rename_file("", from.c_str()));
    EXPECT_FALSE(rename_file(nullptr, from.c_str()));
    EXPECT_TRUE(std::filesystem::exists(from));
}

}  // namespace
