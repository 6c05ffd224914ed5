/* Tests of line output: expansion of tabs and line ends, breaking by measured
 * width (wrapping and cutting), numbering, a line breaking alike wherever a block ends, UTF-8
 * characters kept whole, and expansion in pieces. */
#include "printing_fixture.h"

#include <string>
#include <vector>

#include "options/options.h"
#include "printing/line_output.h"
#include "printing/print_job.h"
#include "sources/measure.h"

namespace {

std::string times(const std::string &piece, int count)
{
    std::string text;
    for (int index = 0; index < count; index++)
        text += piece;
    return text;
}

struct line_row {
    const char *name;
    std::vector<std::string> blocks; /* handed to format_block one by one */
    std::vector<std::string> lines;  /* texts drawn, in order */
    short tabstop = 5;
    short numbering = 0;
    short truncate = 0;
    int32_t total = 0;               /* total_lines of the job (sizes the number prefix) */
};

class LineOutput : public PrintingTest, public ::testing::WithParamInterface<line_row> {};

/* On the default 4-up sheet a slot is 288 dots wide, less 3 dots of padding, and
 * every character 3 dots: the pending line with the current character may reach
 * 285, so a line holds 95 characters. */
TEST_P(LineOutput, PrintsTheseLines)
{
    const line_row &row = GetParam();
    options.tabstop = row.tabstop;
    options.line_numbering = row.numbering;
    options.truncate_long_lines = row.truncate;
    total_lines = row.total;
    start_job(99);
    for (const std::string &block : row.blocks)
        EXPECT_EQ(format_block(block.data(), static_cast<int>(block.size()), FALSE), 1);
    EXPECT_EQ(format_block(nullptr, 0, TRUE), 1);
    std::vector<std::string> lines = body_texts(finish_job());
    ASSERT_EQ(lines.size(), row.lines.size());
    for (size_t index = 0; index < lines.size(); index++)
        EXPECT_EQ(lines[index], row.lines[index]) << "line " << index + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineOutput,
    ::testing::Values(
        /* name, blocks, lines drawn, then tabstop, numbering, truncate, total_lines */
        line_row{"crlf", {"a\r\nb\r\n"}, {"a", "b"}},
        line_row{"lf", {"a\nb\n"}, {"a", "b"}},
        line_row{"lone_cr", {"a\rb\r"}, {"a", "b"}},
        line_row{"cr_ends_block_lf_begins_next", {"a\r", "\nb\n"}, {"a", "b"}},
        line_row{"two_crs_and_lf", {"a\r\r\nb\n"}, {"a", "", "b"}},
        line_row{"tab_at_line_start", {"\tx\n"}, {"     x"}},
        line_row{"tab_after_two", {"ab\tx\n"}, {"ab   x"}},
        line_row{"tab_line_begun_in_previous_block", {"ab", "\tx\n"}, {"ab   x"}},
        line_row{"tab_after_lone_cr", {"a\r\tx\n"}, {"a", "     x"}},
        line_row{"tab_stop_zero_is_one_blank", {"a\tb\t\tc\n"}, {"a b  c"}, 0},
        line_row{"tab_after_utf8_character", {"\xc3\xa9\tx\n"}, {"\xc3\xa9    x"}},
        line_row{"empty_lines_numbered", {"a\n\nb\n"}, {"   1: a", "   2: ", "   3: b"}, 5, 1, 0, 3},
        line_row{"last_line_without_lf", {"a\nb"}, {"a", "b"}},
        line_row{"ends_in_lf_no_extra_line", {"a\n"}, {"a"}},
        line_row{"empty_block_then_end", {""}, {}},
        line_row{"fills_exactly", {times("x", 95) + "\n"}, {times("x", 95)}},
        line_row{"wraps", {times("x", 200) + "\n"}, {times("x", 95), times("x", 95), times("x", 10)}},
        /* The printed "   1: " is 18 dots: 89 characters fit beside it. */
        line_row{"wraps_with_one_number",
                 {times("x", 200) + "\nb\n"},
                 {"   1: " + times("x", 89), "   1: " + times("x", 89), "   1: " + times("x", 22), "   2: b"},
                 5, 1, 0, 2},
        line_row{"truncates", {times("x", 200) + "\nnext\n"}, {times("x", 95), "next"}, 5, 0, 1},
        line_row{"truncates_numbered", {times("x", 200) + "\nnext\n"}, {"   1: " + times("x", 89), "   2: next"},
                 5, 1, 1, 2},
        line_row{"truncates_across_block_end", {times("x", 200), "yyy\nnext\n"}, {times("x", 95), "next"}, 5, 0, 1},
        line_row{"truncated_last_line_without_lf", {times("x", 200)}, {times("x", 95)}, 5, 0, 1},
        /* A line breaks alike wherever the block ends. */
        line_row{"breaks_within_block", {times("x", 96) + "\n"}, {times("x", 95), "x"}},
        line_row{"breaks_at_block_end", {times("x", 95), "x\n"}, {times("x", 95), "x"}},
        line_row{"last_of_block_fits", {times("x", 95), "\n"}, {times("x", 95)}},
        line_row{"form_feed_is_a_character", {"a\fb\n"}, {"a\fb"}},
        line_row{"nul_prints_as_blank", {std::string("a\0b\n", 4)}, {"a b"}},
        line_row{"utf8_kept_whole", {times("\xc3\xa9", 100) + "\n"}, {times("\xc3\xa9", 95), times("\xc3\xa9", 5)}},
        line_row{"three_byte_characters", {times("\xe2\x82\xac", 50) + times("a", 50) + "\n"},
                 {times("\xe2\x82\xac", 50) + times("a", 45), "aaaaa"}},
        line_row{"windows_1252_bytes", {times("\xe9", 100) + "\n"}, {times("\xe9", 95), times("\xe9", 5)}},
        /* 95 columns: a wide character takes two, so 47 fill 94 and the 48th, not
         * fitting in the one column left, begins the next line whole. */
        line_row{"wide_characters_two_columns", {times("\xe4\xb8\xad", 50) + "\n"},
                 {times("\xe4\xb8\xad", 47), times("\xe4\xb8\xad", 3)}},
        line_row{"wide_characters_fill_exactly", {"x" + times("\xe4\xb8\xad", 47) + "\n"},
                 {"x" + times("\xe4\xb8\xad", 47)}},
        line_row{"marks_take_no_column", {times("e\xcc\x81", 96) + "\n"},
                 {times("e\xcc\x81", 95), "e\xcc\x81"}},
        line_row{"tab_after_wide_character", {"\xe4\xb8\xad\tx\n"}, {"\xe4\xb8\xad   x"}},
        /* Tab stops count the columns of the text before the tab, wherever its block began. */
        line_row{"tab_after_wide_characters_of_the_previous_block", {"\xe4\xb8\xad\xe4\xb8\xad", "\tx\n"},
                 {"\xe4\xb8\xad\xe4\xb8\xad x"}},
        line_row{"tab_after_a_line_begun_two_blocks_before", {"\xe4\xb8\xad", "\xc3\xa9", "\tx\n"},
                 {"\xe4\xb8\xad\xc3\xa9  x"}},
        line_row{"tab_after_wide_characters_and_letters_of_later_blocks", {"\xe4\xb8\xad", "ab", "\tx\n"},
                 {"\xe4\xb8\xad" "ab x"}},
        /* What a block left of a line that then ended counts for nothing on the next one. */
        line_row{"tab_on_the_line_after_a_block_of_wide_characters", {"\xe4\xb8\xad\xe4\xb8\xad", "\n\tx\n"},
                 {"\xe4\xb8\xad\xe4\xb8\xad", "     x"}},
        line_row{"tab_after_a_carriage_return_ending_a_block", {"\xe4\xb8\xad\r", "\tx\n"},
                 {"\xe4\xb8\xad", "     x"}},
        line_row{"tabs_between_wide_characters", {"\xe4\xb8\xad\t\xe4\xb8\xad\tx\n"},
                 {"\xe4\xb8\xad   \xe4\xb8\xad   x"}},
        line_row{"tab_after_a_mark", {"e\xcc\x81\tx\n"}, {"e\xcc\x81    x"}},
        /* 1 + 47 wide characters fill the 95 columns; the letter after them wraps. */
        line_row{"letter_after_wide_characters_wraps", {"x" + times("\xe4\xb8\xad", 47) + "yz\n"},
                 {"x" + times("\xe4\xb8\xad", 47), "yz"}},
        line_row{"mixed_text_truncated", {"\xc3\xa9" + times("x", 100) + "\nnext\n"},
                 {"\xc3\xa9" + times("x", 94), "next"}, 5, 0, 1},
        line_row{"invalid_sequence_bytes_each_one", {times("\xc3", 100) + "\n"}, {times("\xc3", 95), times("\xc3", 5)}}),
    [](const ::testing::TestParamInfo<line_row> &row_info) { return std::string(row_info.param.name); });

class LineOutputJob : public PrintingTest {
protected:
    std::vector<std::string> lay_out(const std::vector<std::string> &blocks, int estimate = 99)
    {
        start_job(estimate);
        for (const std::string &block : blocks)
            format_block(block.data(), static_cast<int>(block.size()), FALSE);
        format_block(nullptr, 0, TRUE);
        return body_texts(finish_job());
    }
};

TEST_F(LineOutputJob, TabsExpandingPastOnePieceLoseNothing)
{
    struct row {
        short tabstop;
        std::vector<std::string> blocks;
        std::string head; /* text before the tabs */
        int blanks;       /* blanks the tabs make */
    };
    const row rows[] = {
        /* tabstop, blocks, text before the tabs, blanks the tabs make */
        {20, {std::string(2047, '\t') + "x", "\n"}, "", 2047 * 20},
        {32767, {"\tx\n"}, "", 32767},   /* from a hand-edited preferences file */
        {20, {"ab" + std::string(600, '\t') + "x\n"}, "ab", 600 * 20 - 2},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.tabstop);
        recording_reset();
        options.tabstop = r.tabstop;
        /* One virtual page of 588 dots less 3 of padding and 7-dot characters: 83 a line. */
        options.vpages = 1;
        std::vector<std::string> lines = lay_out(r.blocks);
        std::string expected = r.head + std::string(r.blanks, ' ') + "x";
        size_t full_lines = expected.size() / 83;
        ASSERT_EQ(lines.size(), full_lines + 1);
        std::string joined;
        for (size_t index = 0; index < lines.size(); index++) {
            if (index + 1 < lines.size()) {
                EXPECT_EQ(lines[index].size(), 83u) << "line " << index + 1;
            }
            joined += lines[index];
        }
        EXPECT_EQ(joined, expected);
    }
}

TEST_F(PrintingTest, ExpandBlockStopsAtTheBufferAndOwesTheRestOfATab)
{
    options.tabstop = 20;
    std::string tabs(2048, '\t');
    int used = 0;
    int length = expand_block(tabs.data(), static_cast<int>(tabs.size()), 0, &used);
    /* 409 tabs fill 8180 bytes; the 410th writes 12 of its 20 blanks. */
    EXPECT_EQ(length, EXPANDED_BLOCK_SIZE);
    EXPECT_EQ(used, 410);
    EXPECT_EQ(line_state.tab_blanks_owed, 8);
    EXPECT_EQ(line_state.tab_column, 8192);
    length = expand_block(tabs.data() + used, 1, 0, &used);
    /* The owed blanks come first, then the next tab's 20. */
    EXPECT_EQ(length, 28);
    EXPECT_EQ(used, 1);
    EXPECT_EQ(line_state.tab_blanks_owed, 0);
    EXPECT_EQ(std::string(expanded_block, 28), std::string(28, ' '));
}

TEST_F(PrintingTest, ExpandBlockKeepsAUtf8CharacterWholeAtTheBufferEnd)
{
    options.tabstop = 8;
    /* 1023 tabs make 8184 blanks, 7 more fill to 8191: a two-byte character no longer fits. */
    std::string text = std::string(1023, '\t') + "1234567" + "\xc3\xa9" + "z";
    int used = 0;
    int length = expand_block(text.data(), static_cast<int>(text.size()), 0, &used);
    EXPECT_EQ(length, 8191);
    EXPECT_EQ(used, 1030);
    length = expand_block(text.data() + used, static_cast<int>(text.size()) - used, 0, &used);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(std::string(expanded_block, 3), "\xc3\xa9z");
}

TEST_F(PrintingTest, ExpandBlockNeverCutsACharacterAtTheBufferEnd)
{
    struct row {
        const char *what;
        int free;              /* bytes left in the buffer after the tabs' blanks */
        std::string character; /* what follows them */
        int first_length;      /* what the first expansion writes */
    };
    const row rows[] = {
        /* case, bytes left, character, length of the first expansion */
        {"three bytes, two left", 2, "\xe4\xb8\xad", 8190},
        {"three bytes, one left", 1, "\xe4\xb8\xad", 8191},
        {"three bytes, three left", 3, "\xe4\xb8\xad", 8192},
        {"four bytes, three left", 3, "\xf0\x9f\x98\x80", 8189},
        {"an invalid lead byte is one character", 1, "\xe4" "A", 8192},
        {"a Windows-1252 byte fits", 1, "\xe9", 8192},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        clear_line_state();
        options.tabstop = 8;
        /* 1023 tabs make 8184 blanks; letters fill to the bytes left. */
        const std::string head = std::string(1023, '\t') + std::string(static_cast<size_t>(8 - r.free), 'a');
        const std::string text = head + r.character + "z";
        int used = 0;
        int length = expand_block(text.data(), static_cast<int>(text.size()), 0, &used);
        EXPECT_EQ(length, r.first_length);
        const std::string first(expanded_block + 8184 + 8 - r.free, static_cast<size_t>(length - 8192 + r.free));
        length = expand_block(text.data() + used, static_cast<int>(text.size()) - used, 0, &used);
        EXPECT_EQ(first + std::string(expanded_block, static_cast<size_t>(length)), r.character + "z");
    }
}

TEST_F(PrintingTest, ExpandBlockLeavesTheControlAfterAFullBufferToTheNextExpansion)
{
    struct row {
        const char *what;
        std::string control;  /* what follows the text that fills the buffer */
        std::string next;     /* what the next expansion writes of it and "z" */
    };
    const row rows[] = {
        /* case, control, next expansion */
        {"a line feed", "\n", "\nz"},
        {"a tab, a whole stop after 8192 columns", "\t", "        z"},
        {"another control", "\x01", "\x01z"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        clear_line_state();
        options.tabstop = 8;
        /* 1023 tabs make 8184 blanks, eight letters fill the buffer. */
        const std::string text = std::string(1023, '\t') + "abcdefgh" + r.control + "z";
        int used = 0;
        int length = expand_block(text.data(), static_cast<int>(text.size()), 0, &used);
        EXPECT_EQ(length, EXPANDED_BLOCK_SIZE);
        EXPECT_EQ(used, 1031);
        EXPECT_EQ(std::string(expanded_block + 8184, 8), "abcdefgh");
        length = expand_block(text.data() + used, static_cast<int>(text.size()) - used, 0, &used);
        EXPECT_EQ(std::string(expanded_block, static_cast<size_t>(length)), r.next);
        EXPECT_EQ(used, static_cast<int>(r.control.size()) + 1);
    }
}

TEST_F(PrintingTest, FormatBlockDoesNothingWithoutAJob)
{
    EXPECT_EQ(format_block("abc\n", 4, FALSE), 0);
    EXPECT_EQ(format_block("abc", 3, FALSE), 0);
    EXPECT_EQ(format_block(nullptr, 0, TRUE), 0);
    EXPECT_EQ(line_state.pending_length, 0);
    EXPECT_EQ(line_state.tab_column, 0);
}

TEST_F(LineOutputJob, BreaksAfter1022CharactersOnAWidePage)
{
    /* 6000 dots across 203 mm: 300 dots per cm; one virtual page of 999 columns is
     * 5880 dots of 5-dot characters, room for 1175. */
    caps.horzres = 6000;
    options.vpages = 1;
    options.columns_per_vpage = 999;
    std::vector<std::string> lines = lay_out({times("x", 1100) + "\nnext\n"});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], times("x", 1022));
    EXPECT_EQ(lines[1], times("x", 78));
    EXPECT_EQ(lines[2], "next");
}

TEST_F(LineOutputJob, BreaksAfter1022CharactersOfUtf8)
{
    caps.horzres = 6000;
    options.vpages = 1;
    options.columns_per_vpage = 999;
    std::vector<std::string> lines = lay_out({times("\xe2\x94\x80", 1030) + "\n"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], times("\xe2\x94\x80", 1022));
    EXPECT_EQ(lines[1], times("\xe2\x94\x80", 8));
}

TEST_F(LineOutputJob, SlotTooNarrowForOneCharacterStillEnds)
{
    struct row {
        short truncate;
        std::vector<std::string> lines;
    };
    const row rows[] = {
        /* truncate_long_lines, lines drawn */
        {0, {"a", "b", "c", "d"}},
        {1, {"a", "d"}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.truncate);
        recording_reset();
        /* 150 dots at 100 mm: 15 per cm; margins of 99 mm leave the area -146 dots wide. */
        caps.horzres = 150;
        caps.horzsize = 100;
        options.left_margin = 99;
        options.vpages = 1;
        options.truncate_long_lines = r.truncate;
        EXPECT_EQ(lay_out({"abc\nd\n"}), r.lines);
    }
}

TEST_F(LineOutputJob, NumbersCarryAcrossBlocks)
{
    options.line_numbering = 1;
    total_lines = 1000; /* "1000: " has the length of the printed prefix */
    std::vector<std::string> lines = lay_out({"a\n", "b\n\n", "c"});
    EXPECT_EQ(lines, (std::vector<std::string>{"   1: a", "   2: b", "   3: ", "   4: c"}));
}

/* A numbered line is two texts: its number at the line's left and its text right
 * after the number's width (its own text, so a right-to-left line keeps its
 * direction and the number its column); an empty line draws the number alone. */
TEST_F(LineOutputJob, NumberAndTextAreDrawnApart)
{
    struct piece {
        int x;            /* dots right of the first piece */
        std::string text;
    };
    struct row {
        const char *name;
        std::string content;
        std::vector<std::vector<piece>> lines;  /* each line's text_out calls */
    };
    const std::string hebrew = "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d";
    const row rows[] = {
        /* name                      content                 pieces of each line */
        {"latin",                   "ab\n",                 {{{0, "   1: "}, {18, "ab"}}}},
        {"hebrew",                  hebrew + "\n",          {{{0, "   1: "}, {18, hebrew}}}},
        {"empty_line",              "\nx\n",                {{{0, "   1: "}}, {{0, "   2: "}, {18, "x"}}}},
    };
    options.line_numbering = 1;
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        total_lines = 2;
        start_job(99);
        format_block(r.content.data(), static_cast<int>(r.content.size()), FALSE);
        format_block(nullptr, 0, TRUE);
        std::vector<recorded_call> calls = calls_of(finish_job(), recorded_kind::text_out);
        size_t at = 0;
        for (const std::vector<piece> &line : r.lines) {
            ASSERT_LE(at + line.size(), calls.size());
            const recorded_call &first = calls[at];
            EXPECT_EQ(first.x, print_job.line_x);
            for (const piece &expected : line) {
                EXPECT_EQ(calls[at].x - first.x, expected.x) << calls[at].text;
                EXPECT_EQ(calls[at].y, first.y) << calls[at].text;
                EXPECT_EQ(calls[at].text, expected.text);
                at++;
            }
        }
        EXPECT_EQ(at, calls.size());
    }
}

} // namespace

namespace {

/* One line drawn and the virtual page it is on, counted from 1 in the order the
 * job first drew on them. */
struct placed_line {
    std::string text;
    int vpage;
    bool operator==(const placed_line &other) const { return text == other.text && vpage == other.vpage; }
};

void PrintTo(const placed_line &line, std::ostream *out)
{
    *out << "\"" << line.text << "\"@" << line.vpage;
}

struct form_feed_row {
    const char *name;
    std::vector<std::string> blocks;   /* handed to format_block one by one */
    std::vector<placed_line> lines;    /* the lines drawn and their virtual pages */
    short lines_per_vpage = 66;
    short truncate = 0;
};

class FormFeeds : public PrintingTest, public ::testing::WithParamInterface<form_feed_row> {};

/* The virtual page slot of the current layout that holds the point, or -1. */
int slot_holding(int x, int y)
{
    for (int slot = options.vpages - 1; slot <= 2 * options.vpages - 2; slot++) {
        const vpage_rect &rect = print_job.vpage_rects[slot];
        if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
            return slot;
    }
    return -1;
}

TEST_P(FormFeeds, EndTheVirtualPage)
{
    const form_feed_row &row = GetParam();
    options.form_feeds_end_vpages = 1;
    options.lines_per_vpage = row.lines_per_vpage;
    options.truncate_long_lines = row.truncate;
    start_job(99);
    for (const std::string &block : row.blocks)
        EXPECT_EQ(format_block(block.data(), static_cast<int>(block.size()), FALSE), 1);
    EXPECT_EQ(format_block(nullptr, 0, TRUE), 1);
    std::vector<std::pair<int, int>> pages_met; /* (sheet, slot) in the order first drawn on */
    std::vector<placed_line> lines;
    for (const drawn_text &text : drawn_texts(finish_job())) {
        std::pair<int, int> page = {text.sheet, slot_holding(text.x, text.y)};
        ASSERT_NE(page.second, -1) << text.text;
        size_t ordinal = 0;
        while (ordinal < pages_met.size() && pages_met[ordinal] != page)
            ordinal++;
        if (ordinal == pages_met.size())
            pages_met.push_back(page);
        lines.push_back({text.text, static_cast<int>(ordinal) + 1});
    }
    EXPECT_EQ(lines, row.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormFeeds,
    ::testing::Values(
        /* name, blocks, lines drawn @ virtual page, then lines per virtual page, truncate */
        form_feed_row{"within_a_line", {"a\fb\n"}, {{"a", 1}, {"b", 2}}},
        form_feed_row{"within_a_line_of_other_scripts", {"\xc3\xa9\xce\xbb\f\xd0\x96\n"},
                      {{"\xc3\xa9\xce\xbb", 1}, {"\xd0\x96", 2}}},
        form_feed_row{"in_the_block_after_one_of_other_scripts", {"\xc3\xa9\n", "\xce\xbb\f\xd0\x96\n"},
                      {{"\xc3\xa9", 1}, {"\xce\xbb", 1}, {"\xd0\x96", 2}}},
        form_feed_row{"on_a_line_of_its_own", {"a\n\f\nb\n"}, {{"a", 1}, {"b", 2}}},
        form_feed_row{"with_crlf_line_ends", {"a\r\n\f\r\nb\r\n"}, {{"a", 1}, {"b", 2}}},
        form_feed_row{"then_a_lone_carriage_return", {"a\f\rb"}, {{"a", 1}, {"b", 2}}},
        form_feed_row{"a_second_line_end_is_an_empty_line", {"a\f\n\nb\n"}, {{"a", 1}, {"", 2}, {"b", 2}}},
        form_feed_row{"two_in_a_row_end_one_page", {"a\f\fb\n"}, {{"a", 1}, {"b", 2}}},
        form_feed_row{"at_the_start_leaves_no_empty_page", {"\fa\n"}, {{"a", 1}}},
        form_feed_row{"after_a_full_page_leaves_no_empty_page", {"a\nb\n\fc\n"}, {{"a", 1}, {"b", 1}, {"c", 2}}, 2},
        form_feed_row{"across_a_block_end", {"a\f", "\nb\n"}, {{"a", 1}, {"b", 2}}},
        form_feed_row{"between_carriage_return_and_line_feed", {"a\f\r", "\nb\n"}, {{"a", 1}, {"b", 2}}},
        form_feed_row{"ends_the_rest_of_a_cut_line", {times("x", 200) + "\fnext\n"}, {{times("x", 95), 1}, {"next", 2}},
                      66, 1},
        form_feed_row{"wraps_onto_the_next_sheet", {"a\fb\fc\fd\fe\n"},
                      {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}}}),
    [](const ::testing::TestParamInfo<form_feed_row> &row_info) { return std::string(row_info.param.name); });

TEST_F(LineOutputJob, AFormFeedAtTheEndBeginsNoSheet)
{
    options.form_feeds_end_vpages = 1;
    options.vpages = 1;
    std::vector<recorded_call> calls;
    start_job(99);
    const std::string text = "a\n\f";
    format_block(text.data(), static_cast<int>(text.size()), FALSE);
    format_block(nullptr, 0, TRUE);
    calls = finish_job();
    EXPECT_EQ(calls_of(calls, recorded_kind::start_page).size(), 1u);
    EXPECT_EQ(body_texts(calls), std::vector<std::string>{"a"});
}

} // namespace
