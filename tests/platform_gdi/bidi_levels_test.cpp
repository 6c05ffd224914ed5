/* Tests of a line's embedding levels: the quick passes give FriBidi's levels for
 * every line they take (lines of random characters of every bidirectional type,
 * and the cases below), whether its stretches are summed by the caller as it
 * makes them or after, and lines they leave to FriBidi still get its levels. */
#include "platform/gdi/bidi_levels.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::string levels_text(const std::vector<uint8_t> &levels)
{
    std::string text;
    for (uint8_t level : levels)
        text += static_cast<char>('0' + level);
    return text;
}

struct levels_row {
    const char *what;
    std::u32string line;
    int paragraph;            /* the paragraph's level */
    const char *levels;       /* one digit a character */
};

void PrintTo(const levels_row &row, std::ostream *out) { *out << row.what; }

// case, line, paragraph level, levels
const levels_row levels_rows[] = {
    {"latin only", U"ab 12", 0, "00000"},
    {"hebrew inside latin", U"a \u05D0\u05D1 c", 0, "001100"},
    {"hebrew first: the line is right to left", U"\u05D0 ab", 1, "1122"},
    {"digits after hebrew", U"\u05D0 12.5", 1, "112222"},
    {"european digits after arabic are arabic", U"\u0627 12", 1, "1122"},
    {"a mark takes its letter's level", U"a\u05D0\u05B4b", 0, "0110"},
    {"blanks ending the line and before a tab take the paragraph's", U"\u05D0 \t\u05D0  ", 1, "111111"},
    {"blanks ending a left-to-right line in hebrew", U"a \u05D0 ", 0, "0010"},
    {"a number's terminators and separators", U"\u05D0 $1,000% 1+2", 1, "1122222221222"},
    {"arabic digits in latin", U"a \u0661\u0662", 0, "0022"},
    {"neutrals between two directions take the paragraph's", U"a ! \u05D0", 0, "00001"},
    {"no strong character: left to right", U"12 !", 0, "0000"},
    {"brackets go to fribidi", U"\u05D0 (a) b", 1, "1112112"},
    {"an isolate goes to fribidi", U"a \u2067\u05D0\u2069 b", 0, "0001000"},
};

class LineBidiLevels : public ::testing::TestWithParam<levels_row> {};

TEST_P(LineBidiLevels, AreTheAlgorithmsLevels)
{
    const levels_row &row = GetParam();
    std::vector<uint8_t> levels(row.line.size());
    std::vector<uint32_t> points(row.line.begin(), row.line.end());
    int paragraph = line_bidi_levels(points.data(), points.size(), levels.data());
    EXPECT_EQ(paragraph, row.paragraph);
    EXPECT_EQ(levels_text(levels), row.levels);
    std::vector<uint8_t> reference(row.line.size());
    EXPECT_EQ(fribidi_line_levels(points.data(), points.size(), reference.data()), row.paragraph);
    EXPECT_EQ(levels_text(reference), row.levels);
}

/* The row's case, as gtest names a test. */
std::string row_name(const ::testing::TestParamInfo<levels_row> &info)
{
    std::string name = info.param.what;
    for (char &c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, LineBidiLevels, ::testing::ValuesIn(levels_rows), row_name);

/* The line's levels as a caller that makes its stretches gets them: each
 * stretch summed once the next starts, brackets marked as they are met. */
int summed_line_levels(const std::vector<uint32_t> &points, std::vector<uint8_t> &levels)
{
    std::vector<uint32_t> types;
    std::vector<bidi_stretch> stretches;
    bidi_stretch_sum sum;
    for (uint32_t point : points) {
        const uint32_t type = bidi_type_of(point);
        types.push_back(type);
        sum.brackets = sum.brackets || bidi_paired_bracket(point);
        if (!stretches.empty() && stretches.back().type == type) {
            stretches.back().length++;
            continue;
        }
        if (!stretches.empty())
            bidi_sum_stretch(sum, stretches.back());
        stretches.push_back({type, 1});
    }
    if (!stretches.empty())
        bidi_sum_stretch(sum, stretches.back());
    return line_bidi_levels_of_summed_stretches(points.data(), types.data(), points.size(), stretches.data(),
                                                stretches.size(), sum, levels.data());
}

TEST(LineBidiLevels, AgreeWithFriBidiOnLinesOfEveryType)
{
    // Characters of every type the quick passes resolve, then of every type at all
    // (brackets, boundary neutrals, embeddings and isolates go to FriBidi); lines
    // whose stretches of one type are those of a line before but for a length
    // (the quick passes keep the levels of lines by their stretches).
    const std::u32string quick = U"aZ\u00E9\u05D0\u05D1\u0627\u0628" U"19\u06F1\u0661\u0662\u066B" U"+-$%#,.:/"
                                 U"\u0301\u064E\u05B4 \t!\"*@";
    const std::u32string any = quick + U"()[]\u200D\u00AD\u202A\u202B\u202C\u202E\u2066\u2067\u2068\u2069\u2029";
    std::mt19937 random(20261224);
    for (int line = 0; line < 40000; line++) {
        const std::u32string &alphabet = line % 4 == 3 ? any : quick;
        std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
        size_t length = std::uniform_int_distribution<size_t>(0, 16)(random);
        std::vector<uint32_t> points;
        for (size_t i = 0; i < length; i++)
            points.push_back(alphabet[pick(random)]);
        // Then the same line with one of its characters doubled: its stretches of
        // one type are the same but one, which is longer.
        std::vector<uint32_t> doubled = points;
        if (length > 0) {
            size_t at = std::uniform_int_distribution<size_t>(0, length - 1)(random);
            doubled.insert(doubled.begin() + static_cast<long>(at), doubled[at]);
        }
        for (const std::vector<uint32_t> &line_points : {points, doubled}) {
            std::vector<uint8_t> levels(line_points.size());
            std::vector<uint8_t> reference(line_points.size());
            std::vector<uint8_t> summed(line_points.size());
            int paragraph = line_bidi_levels(line_points.data(), line_points.size(), levels.data());
            int summed_paragraph = summed_line_levels(line_points, summed);
            int reference_paragraph = fribidi_line_levels(line_points.data(), line_points.size(), reference.data());
            std::string shown;
            for (uint32_t point : line_points) {
                char hex[16];
                std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(point));
                shown += hex;
            }
            ASSERT_EQ(levels_text(levels), levels_text(reference)) << "line" << shown;
            ASSERT_EQ(paragraph, reference_paragraph) << "line" << shown;
            ASSERT_EQ(levels_text(summed), levels_text(reference)) << "line summed as made" << shown;
            ASSERT_EQ(summed_paragraph, reference_paragraph) << "line summed as made" << shown;
        }
    }
}

} // namespace
