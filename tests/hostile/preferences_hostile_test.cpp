/* The preferences file against damage and a full disk: a record cut anywhere
 * gives complete options, is left as it was and is reported again until saved;
 * saving on a full disk is reported and keeps what was saved before. */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "options/options.h"
#include "options/preferences.h"
#include "tests/support/full_disk.h"
#include "tests/hostile/hostile_fixture.h"

namespace {

const char default_record[] = "MS Serif//2/2/1/1/5/66/80/4/1/0/1/0/0/0/0/";
const char corrupted[] = "Error: preferences file qsheet.prf is corrupted.\nLoading default preferences";
const char missing[] = "Cannot open preferences file: returning to default settings";
const char create_failed[] = "Error: cannot write to disk. Check that the disk is not full";
const char write_failed[] = "Error writing to disk.";

/* A record of values no default has, so a field taken from it shows. */
const char custom_record[] = "Courier/hello/9/8/7/6/4/50/70/2/0/1/0/1/0/1/1/";

class PreferencesHostile : public HostileTest {
protected:
    std::string prf() const { return config.program_file("qsheet.prf"); }
    void put_prf(const std::string &content) const
    {
        make_directories(config.program_directory());
        write_fixture_file(prf(), content);
    }
    /* Marks every field, so one the file does not reach keeps a value no record gives. */
    static void mark_options()
    {
        lstrcpy(options.typeface, "marked");
        lstrcpy(options.caption_comments, "marked");
        options.force_landscape = 77;
        options.captions = 77;
        options.truncate_long_lines = 1;
    }
    static bool options_are_defaults()
    {
        struct options_record read = options;
        set_default_options();
        bool same = std::string(read.typeface) == options.typeface &&
                    std::string(read.caption_comments) == options.caption_comments &&
                    read.top_margin == options.top_margin && read.left_margin == options.left_margin &&
                    read.vpadding == options.vpadding && read.hpadding == options.hpadding &&
                    read.tabstop == options.tabstop && read.lines_per_vpage == options.lines_per_vpage &&
                    read.columns_per_vpage == options.columns_per_vpage && read.vpages == options.vpages &&
                    read.borders == options.borders && read.line_numbering == options.line_numbering &&
                    read.wrap_down == options.wrap_down && read.econo_mode == options.econo_mode &&
                    read.skip_confirm == options.skip_confirm && read.force_landscape == options.force_landscape &&
                    read.captions == options.captions && read.truncate_long_lines == options.truncate_long_lines;
        options = read;
        return same;
    }
};

struct cut_row {
    size_t from;            /* the record cut after from ... */
    size_t to;              /* ... up to to bytes (inclusive) */
    bool corrupted;         /* reported as corrupted, the defaults loaded */
    short force_landscape;  /* expected afterwards (77: not reached, kept) */
    short captions;         /* expected afterwards */
};

TEST_F(PreferencesHostile, ARecordCutAtEachOfItsBytes)
{
    ASSERT_EQ(std::string(default_record).size(), 42u);
    const cut_row rows[] = {
        /* from  to   corrupted  force_landscape  captions */
        {0,      37,  true,      0,               0},   /* at most 14 fields complete */
        {38,     39,  false,     77,              77},  /* 15 fields: the last two keep their values */
        {40,     41,  false,     0,               77},  /* 16 fields: captions keeps its value */
        {42,     42,  false,     0,               0},   /* the whole record */
    };
    for (const cut_row &row : rows) {
        for (size_t length = row.from; length <= row.to; length++) {
            SCOPED_TRACE("cut after " + std::to_string(length) + " bytes");
            std::string cut(default_record, length);
            put_prf(cut);
            for (int reading = 0; reading < 2; reading++) {
                headless_clear_events();
                mark_options();
                read_preferences(main_window);
                if (row.corrupted) {
                    EXPECT_EQ(box_texts(), std::vector<std::string>{corrupted});
                    expect_boxes_styled(MB_OK | MB_ICONSTOP);
                } else {
                    EXPECT_TRUE(box_texts().empty());
                }
                EXPECT_STREQ(options.typeface, "MS Serif");
                EXPECT_STREQ(options.caption_comments, "");
                EXPECT_EQ(options.force_landscape, row.force_landscape);
                EXPECT_EQ(options.captions, row.captions);
                EXPECT_EQ(options.truncate_long_lines, 0);
                EXPECT_EQ(options.lines_per_vpage, 66);
                /* The file is left as it was, so the next start reports it again. */
                EXPECT_EQ(read_back_file(prf()), cut);
            }
            /* Saving then mends it. */
            headless_clear_events();
            write_preferences(main_window);
            EXPECT_TRUE(box_texts().empty());
            std::string saved = read_back_file(prf()).value_or("");
            EXPECT_EQ(std::count(saved.begin(), saved.end(), '/'), 17);
        }
    }
}

struct full_row {
    const char *what;     /* the case */
    full_of filled;       /* what the disk has run out of */
    bool had_file;        /* a saved file was there before */
    const char *saving;   /* the message of saving on that disk */
};

TEST_F(PreferencesHostile, SavingOnAFullDisk)
{
    const full_row rows[] = {
        /* what                           filled            had_file  saving */
        {"no space, a file saved before", full_of::space,   true,     write_failed},
        {"no space, no file yet",         full_of::space,   false,    write_failed},
        {"no inode, a file saved before", full_of::inodes,  true,     create_failed},
        {"no inode, no file yet",         full_of::inodes,  false,    create_failed},
    };
    for (const full_row &row : rows) {
        SCOPED_TRACE(row.what);
        make_directories(config.program_directory());
        full_disk_scope disk(config.program_directory());
        if (!disk.unavailable().empty()) {
            GTEST_SKIP() << disk.unavailable();
        }
        if (row.had_file) {
            ASSERT_TRUE(disk.put("qsheet.prf", custom_record));
        }
        ASSERT_TRUE(disk.fill(row.filled));

        set_default_options();
        options.vpages = 8;
        headless_clear_events();
        write_preferences(main_window);
        EXPECT_EQ(box_texts(), std::vector<std::string>{row.saving});
        expect_boxes_styled(MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(options.vpages, 8);
        /* What was saved before is still there, whole; no half-written file is left. */
        if (row.had_file) {
            EXPECT_EQ(read_back_file(prf()), std::string(custom_record));
        } else {
            EXPECT_FALSE(std::filesystem::exists(prf()));
        }
        for (const auto &entry : std::filesystem::directory_iterator(config.program_directory())) {
            std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "qsheet.prf" || name == "filler" || name.rfind("inode", 0) == 0) << name;
        }

        /* Starting on that disk: the saved options, or the defaults and both reports. */
        headless_clear_events();
        mark_options();
        read_preferences(main_window);
        if (row.had_file) {
            EXPECT_TRUE(box_texts().empty());
            EXPECT_STREQ(options.typeface, "Courier");
            EXPECT_EQ(options.vpages, 2);
        } else {
            EXPECT_EQ(box_texts(), (std::vector<std::string>{missing, row.saving}));
            EXPECT_TRUE(options_are_defaults());
        }
        EXPECT_EQ(options.truncate_long_lines, 0);
    }
}

}  // namespace
