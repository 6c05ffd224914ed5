/* The grid as it reaches the PDF: every virtual page of every layout holds its
 * lines, each inside its slot, on every paper, for a sweep of margins and
 * paddings; and no glyph of a line of wide or narrow letters ends past its slot's
 * text limit. The slots come from a model of the layout (pdf_boxes.h), the lines
 * and glyphs from pdftotext's boxes. */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "pdf_boxes.h"
#include "qsheet_runner.h"
#include "tests/support/temp_files.h"

namespace {

/* How far pdftotext's box of a line may stand from its cell: it takes the face's
 * own ascent and descent, a fraction of a point off the cell the font was asked for. */
constexpr double cell_slack = 0.3;

// Sizes are given upright, the height being the larger; the model gets them unturned even for
// layouts that print in landscape.
struct paper_row {
    const char *name;      /* given to --paper */
    double width_mm;
    double height_mm;
};

// Every grid row runs on each of these, so a paper added here adds one qsheet run per row.
const paper_row papers[] = {
    {"a4", 210, 297}, {"letter", 215.9, 279.4}, {"legal", 215.9, 355.6}, {"a3", 297, 420}, {"a5", 148, 210},
};

// The values go both to qsheet's command line and to the model of the layout; a member added here
// has to reach both, or the two describe different pages.
struct grid_row {
    const char *case_name;
    int vpages;
    int lines;
    int top_margin;
    int left_margin;
    int vpadding;
    int hpadding;
    bool captions;
};

void PrintTo(const grid_row &row, std::ostream *out)
{
    *out << row.case_name;
}

class grid_in_pdf : public scratch_test, public ::testing::WithParamInterface<grid_row> {};

// case name, vpages, lines, top and left margin, vpadding, hpadding, captions
const grid_row grid_rows[] = {
    {"one_default", 1, 66, 2, 2, 1, 1, false},
    {"one_no_padding", 1, 66, 0, 0, 0, 0, false},
    {"one_hpadding_5_captions", 1, 66, 6, 10, 1, 5, true},
    {"two_landscape", 2, 66, 2, 2, 1, 1, false},
    {"two_vpadding_2", 2, 66, 2, 2, 2, 1, false},
    {"two_portrait_hpadding_10", 2, 100, 15, 7, 5, 10, false},
    {"four_default", 4, 66, 2, 2, 1, 1, false},
    {"four_vpadding_2", 4, 66, 2, 2, 2, 1, false},
    {"four_vpadding_5", 4, 66, 2, 2, 5, 1, false},
    {"four_hpadding_5", 4, 66, 2, 2, 1, 5, false},
    {"four_no_padding", 4, 66, 2, 2, 0, 0, false},
    {"four_wide_margins_captions", 4, 43, 20, 15, 3, 3, true},
    {"eight_landscape", 8, 66, 2, 2, 1, 1, false},
    {"eight_portrait_vpadding_10", 8, 100, 2, 2, 10, 2, false},
    /* Paddings at their largest: the insets give way to the lines. */
    {"one_paddings_99", 1, 66, 2, 2, 99, 99, false},
    {"four_paddings_40_margins_30", 4, 66, 30, 30, 40, 40, true},
};

TEST_P(grid_in_pdf, every_virtual_page_holds_its_lines_inside_its_slot)
{
    const grid_row &row = GetParam();
    std::string text;
    // Fills sheet 1 to its last line and leaves one line over for sheet 2: four pages of 66 lines
    // take 4 * 66 + 1 = 265.
    const int count = row.vpages * row.lines + 1;
    // Each line is one letter, running from a to z and round again, so that a line's text tells
    // its position. With 66 lines to a page the second slot starts at 66 % 26 = 14, the letter
    // "o". A row whose line count is a multiple of 26 would start every slot with "a" and hide
    // swapped slots.
    for (int line = 0; line < count; line++)
        text += std::string(1, static_cast<char>('a' + line % 26)) + "\n";
    put("grid.txt", text);
    // The text is written once and printed on each paper in turn; grid.pdf is replaced by every
    // run, so it must be read before the next one.
    for (const paper_row &paper : papers) {
        SCOPED_TRACE(paper.name);
        std::vector<std::string> args = {"--defaults", "-q", "--paper=" + std::string(paper.name),
                                         "--vpages=" + std::to_string(row.vpages),
                                         "--lines=" + std::to_string(row.lines),
                                         "--top-margin=" + std::to_string(row.top_margin),
                                         "--left-margin=" + std::to_string(row.left_margin),
                                         "--vpadding=" + std::to_string(row.vpadding),
                                         "--hpadding=" + std::to_string(row.hpadding),
                                         row.captions ? "--captions" : "--no-captions",
                                         "-o", "grid.pdf", "grid.txt"};
        qsheet_result result = qsheet(args);
        // Without a document the checks below mean nothing, so a failure here ends the row, the
        // remaining papers included.
        ASSERT_EQ(result.exit_status, 0) << result.err;
        // Filled by position with neighbouring integers: two of them swapped would still compile
        // and would shift every slot of the model.
        layout_options layout = {paper.width_mm, paper.height_mm, row.vpages,     row.lines,
                                 row.top_margin, row.left_margin, row.vpadding, row.hpadding, row.captions};
        // The checks below take a slot's index as its place in the filling order, so the model has
        // to list the slots in the order the text runs through them.
        std::vector<slot_box> slots = model_slots(layout);
        /* The lines of each slot of each sheet, top to bottom. */
        std::map<std::pair<int, int>, std::vector<pdf_word>> lines_of;
        // Counts matches of a line with a slot. A line in no slot leaves it short of the count,
        // and one that lies in two slots is counted twice, since the search does not stop at the
        // first match.
        int placed = 0;
        for (const pdf_word &word : pdf_words(in_work("grid.pdf"))) {
            if (word.text.size() != 1)
                continue;  /* a caption's words */
            for (size_t slot = 0; slot < slots.size(); slot++) {
                const slot_box &box = slots[slot];
                // A line has to start at the slot's left edge; y grows down the page, so y_min is
                // the line's top. Only the top decides the slot, and a line that starts inside but
                // hangs out below is still assigned, then reported by the check on its bottom.
                if (std::abs(word.x_min - box.left) < 0.05 && word.y_min >= box.top - cell_slack &&
                    word.y_min < box.bottom) {
                    lines_of[{word.page, static_cast<int>(slot)}].push_back(word);
                    placed++;
                    EXPECT_LE(word.y_max, box.bottom + cell_slack) << "line \"" << word.text << "\" of slot " << slot
                                                                   << " on sheet " << word.page << " leaves it";
                }
            }
        }
        EXPECT_EQ(placed, count) << "every line lies in a slot of the layout";
        for (size_t slot = 0; slot < slots.size(); slot++) {
            // Sheets count from 1. Looking up a slot that received nothing creates an empty list,
            // which the size check then reports.
            std::vector<pdf_word> &lines = lines_of[{1, static_cast<int>(slot)}];
            // Sorted by height on the page, so the order in which the words were read does not
            // matter.
            std::sort(lines.begin(), lines.end(), [](const pdf_word &a, const pdf_word &b) { return a.y_min < b.y_min; });
            // Has to stop the test: front() and the indexing below need a full list.
            ASSERT_EQ(static_cast<int>(lines.size()), row.lines) << "slot " << slot << " of sheet 1";
            EXPECT_NEAR(lines.front().y_min, slots[slot].first_line_top, cell_slack) << "slot " << slot;
            for (int index = 0; index < row.lines; index++) {
                char expected = static_cast<char>('a' + (static_cast<int>(slot) * row.lines + index) % 26);
                EXPECT_EQ(lines[index].text, std::string(1, expected)) << "slot " << slot << " line " << index + 1;
            }
        }
        // A pair written in braces would be split at its comma by the macro, hence make_pair.
        EXPECT_EQ(lines_of[std::make_pair(2, 0)].size(), 1u) << "the last line opens sheet 2";
    }
}

INSTANTIATE_TEST_SUITE_P(rows, grid_in_pdf, ::testing::ValuesIn(grid_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

// One long line without blanks, broken by qsheet wherever its letters stop fitting; the pieces
// differ in how wide their letters are.
struct glyph_row {
    const char *case_name;
    std::string piece;          /* repeated into one long line, no blanks */
    int repeat;
    int vpages;
    int lines;
    int columns;
    int hpadding;
    bool numbering;
};

void PrintTo(const glyph_row &row, std::ostream *out)
{
    *out << row.case_name;
}

class glyphs_in_pdf : public scratch_test, public ::testing::WithParamInterface<glyph_row> {};

// case name, piece, times, vpages, lines, columns, hpadding, line numbers
const glyph_row glyph_rows[] = {
    {"wide_and_dots_one_up_large", "W.", 200, 1, 10, 20, 1, false},
    {"wide_four_up", "W", 300, 4, 66, 80, 1, false},
    {"mixed_four_up", "Mi", 300, 4, 66, 80, 1, false},
    {"wide_eight_up_small", "MW", 300, 8, 100, 40, 1, false},
    {"narrow_two_up", "il", 400, 2, 66, 132, 1, false},
    {"wide_numbered", "m", 300, 4, 66, 20, 1, true},
    {"wide_padding_narrows_the_line", "W", 200, 1, 66, 80, 12, false},
    {"accented", "\xc3\x89\xc3\xa9", 200, 4, 66, 80, 2, false},
};

TEST_P(glyphs_in_pdf, no_glyph_ends_past_its_slots_text_limit)
{
    const glyph_row &row = GetParam();
    // With no blank in it, each printed line comes back from pdftotext as a single word, which
    // lets the test measure a line by its word's box.
    std::string line;
    for (int index = 0; index < row.repeat; index++)
        line += row.piece;
    // Written twice, so the second line must start afresh after the short end of the first.
    put("wide.txt", line + "\n" + line + "\n");
    qsheet_result result = qsheet({"--defaults", "-q", "--paper=a4", "--vpages=" + std::to_string(row.vpages),
                                   "--lines=" + std::to_string(row.lines),
                                   "--columns=" + std::to_string(row.columns),
                                   "--hpadding=" + std::to_string(row.hpadding),
                                   row.numbering ? "--line-numbers" : "--no-line-numbers", "-o", "wide.pdf",
                                   "wide.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    // Margins and vertical padding are not on the command line above, so the 2, 2 and 1 here stand
    // for qsheet's defaults and must follow them.
    layout_options layout = {210, 297, row.vpages, row.lines, 2, 2, 1, row.hpadding, false};
    std::vector<slot_box> slots = model_slots(layout);
    // The text seen so far, in bytes. It is extended only after a word's checks, which need its
    // length without that word.
    std::string drawn;
    int checked = 0;
    for (const pdf_word &word : pdf_words(in_work("wide.pdf"))) {
        if (word.text.back() == ':')
            continue;  /* a line's number */
        const slot_box *slot = nullptr;
        // Only the horizontal position is compared, so among slots stacked in one column the last
        // one listed is taken. That is enough as long as they share a text limit.
        for (const slot_box &box : slots)
            if (word.x_min >= box.left - 0.05 && word.x_min < box.right)
                slot = &box;
        ASSERT_NE(slot, nullptr) << word.text;
        EXPECT_LE(word.x_max, slot->text_limit + 0.01) << "\"" << word.text << "\" ends past the limit";
        /* A full line stops only because its next letter would not fit: less than
         * the widest letter is left. */
        bool last_of_its_line = drawn.size() + word.text.size() == line.size() ||
                                drawn.size() + word.text.size() == 2 * line.size();
        // The end of each of the two lines may be short, as no letter was left to place. With 300
        // letters a line these are the words that bring the total to 300 and to 600.
        if (!last_of_its_line) {
            int characters = 0;
            // Counts characters, not bytes: in UTF-8 the bytes after a character's first have the
            // form 10xxxxxx, so the four bytes of the accented piece count as two.
            for (unsigned char byte : word.text)
                characters += (byte & 0xC0) != 0x80;
            // The word's mean letter width, doubled. For a piece of two letters that is about the
            // sum of both widths, hence no less than the wider one; a piece of three or more
            // different letters could need a larger factor.
            double widest = 2 * (word.x_max - word.x_min) / characters;
            EXPECT_GT(word.x_max + widest, slot->text_limit) << "\"" << word.text << "\" broke early";
        }
        drawn += word.text;
        checked++;
    }
    // Joining the words in the order read shows a lost, repeated or misplaced letter at once.
    EXPECT_EQ(drawn, line + line) << "every letter is drawn once, in order";
    // At most two words end a line, so four words mean that the check for breaking early ran at
    // least twice.
    EXPECT_GE(checked, 4);
}

INSTANTIATE_TEST_SUITE_P(rows, glyphs_in_pdf, ::testing::ValuesIn(glyph_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

} // namespace

namespace {

struct caption_row {
    const char *case_name;
    // The largest row makes a path of 19 * 201 + 181 = 4000 bytes. Linux allows 4096, and the
    // scratch directory's own path needs part of the rest.
    int depth;                 /* directories of 200 letters the file lies under */
    // Kept below 255, the usual limit of a file system for one name.
    int name_length;           /* letters of the file's own name */
    int vpages;
    // Made only of the letter W, by which the test tells it from the caption; empty leaves the
    // option out.
    std::string comment;       /* --comment */
};

void PrintTo(const caption_row &row, std::ostream *out)
{
    *out << row.case_name;
}

class captions_in_pdf : public scratch_test, public ::testing::WithParamInterface<caption_row> {};

// case name, directories, name's letters, vpages, comment
const caption_row caption_rows[] = {
    {"short_name", 0, 5, 4, ""},
    {"four_thousand_byte_path", 19, 181, 4, ""},
    {"long_name_landscape", 1, 250, 8, ""},
    {"wide_comment", 2, 60, 1, std::string(119, 'W')},
};

/* The caption stays within the print area, keeps the file's name (or as much of
 * its end as fits) after an ellipsis, and the document's title is the whole path. */
TEST_P(captions_in_pdf, keep_to_the_print_area_and_the_name)
{
    const caption_row &row = GetParam();
    // Two paths grow together: the absolute one to create each level, the relative one to hand to
    // qsheet and to expect in the title.
    std::string directory = work;
    std::string relative;
    for (int level = 0; level < row.depth; level++) {
        relative += std::string(200, static_cast<char>('a' + level)) + "/";
        directory += "/" + std::string(200, static_cast<char>('a' + level));
        make_directories(directory);
    }
    std::string name = std::string(static_cast<size_t>(row.name_length), 'n');
    std::string path = relative + name;
    ASSERT_TRUE(write_file(in_work(path), "one line\n"));
    std::vector<std::string> args = {"--defaults", "-q", "--paper=a4", "--captions",
                                     "--vpages=" + std::to_string(row.vpages), "-o", "out.pdf", path};
    if (!row.comment.empty())
        args.insert(args.begin(), "--comment=" + row.comment);
    qsheet_result result = qsheet(args);
    ASSERT_EQ(result.exit_status, 0) << result.err;
    qsheet_result info = run_program("pdfinfo", {"-isodates", in_work("out.pdf")});
    EXPECT_NE(info.out.find("Title:           " + path + "\n"), std::string::npos) << "the title keeps the whole name";

    layout_options layout = {210, 297, row.vpages, 66, 2, 2, 1, 1, true};
    std::vector<slot_box> slots = model_slots(layout);
    // The last slot lies in the rightmost column, so its right edge is taken as that of the print
    // area.
    double area_right = slots.back().right;
    std::string caption;
    std::string comment;
    for (const pdf_word &word : pdf_words(in_work("out.pdf"))) {
        // Captions stand below the slots, so whatever starts above the last slot's bottom is text
        // of the file.
        if (word.y_min < slots.back().bottom)
            continue;  /* the text itself */
        EXPECT_LE(word.x_max, area_right + 0.01) << "\"" << word.text << "\" leaves the print area";
        // The names here are lower case, so a word of nothing but W can only come from the
        // comment.
        std::string &line = word.text.find_first_not_of('W') == std::string::npos ? comment : caption;
        line += (line.empty() ? "" : " ") + word.text;
    }
    const std::string ellipsis = "\xe2\x80\xa6";
    // Marks where the name ends and the fixed part of the caption begins.
    size_t details = caption.find(": Page 1/1 1 actual lines Printed at ");
    ASSERT_NE(details, std::string::npos) << caption;
    std::string shown = caption.substr(0, details);
    if (row.depth == 0) {
        EXPECT_EQ(shown, path);
    } else {
        // A path with directories is too long in every such row, so its start must have given way
        // to the ellipsis.
        ASSERT_EQ(shown.compare(0, ellipsis.size(), ellipsis), 0) << shown;
        std::string end = shown.substr(ellipsis.size());
        EXPECT_EQ(path.substr(path.size() - end.size()), end) << "the end of the path stays";
        // Names in these rows have 60 letters or more, so at least 40 bytes of the end must show.
        EXPECT_GE(end.size(), std::min<size_t>(name.size(), 40)) << "the file's name, or its end, stays";
    }
    if (!row.comment.empty()) {
        // Cut short, but not dropped altogether.
        EXPECT_FALSE(comment.empty());
        EXPECT_LT(comment.size(), row.comment.size()) << "a comment too wide loses its end";
    }
}

INSTANTIATE_TEST_SUITE_P(rows, captions_in_pdf, ::testing::ValuesIn(caption_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

} // namespace
