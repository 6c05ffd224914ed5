/* UTF-8 text of many scripts prints with every character, from fonts embedded
 * in the PDF, and pdftotext gives the text back. */
#include <gtest/gtest.h>

#include <sstream>

#include "qsheet_runner.h"

namespace {

struct script_row {
    const char *case_name;
    const char *line;     /* one line of the file, without its line feed */
};

void PrintTo(const script_row &row, std::ostream *out)
{
    *out << row.case_name;
}

// case name, the line
const script_row script_rows[] = {
    {"accented_latin", "Accented Latin: \xC3\xA0\xC3\xA9\xC3\xAE\xC3\xB5\xC3\xBC \xC3\x87\xC3\x91\xC3\x9F \xC5\x93 \xC3\x86r\xC3\xB8sk\xC3\xB8" "bing"},
    {"greek", "Greek: \xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5 \xCE\xA9\xCE\xA3\xCE\x94"},
    {"cyrillic", "Cyrillic: \xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 \xD0\xB5\xD1\x89\xD1\x91 \xD1\x8D\xD1\x82\xD0\xB8\xD1\x85 \xD0\xB1\xD1\x83\xD0\xBB\xD0\xBE\xD0\xBA"},
    {"box_drawing", "Box drawing: \xE2\x94\x8C\xE2\x94\x80\xE2\x94\xAC\xE2\x94\x80\xE2\x94\x90 \xE2\x94\x82" "ab" "\xE2\x94\x82 \xE2\x95\x90\xE2\x95\x91\xE2\x95\xAC"},
    {"cjk", "CJK: \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0 \xE4\xB8\xAD\xE6\x96\x87 \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"},
};

class scripts : public scratch_test, public ::testing::WithParamInterface<script_row> {};

TEST_P(scripts, every_character_prints_and_reads_back)
{
    put("text.txt", std::string(GetParam().line) + "\n");
    qsheet_result result = qsheet({"-1", "-o", "out.pdf", "text.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(pdf_text(in_work("out.pdf")).find(std::string(GetParam().line) + "\n"), std::string::npos)
        << pdf_text(in_work("out.pdf"));
    // Every font the page uses is embedded, so it prints the same anywhere.
    qsheet_result fonts = run_program("pdffonts", {in_work("out.pdf")});
    ASSERT_EQ(fonts.exit_status, 0);
    std::istringstream lines(fonts.out);
    std::string line;
    int listed = 0;
    for (int skip = 0; skip < 2 && std::getline(lines, line); skip++) {
    }
    while (std::getline(lines, line)) {
        listed++;
        EXPECT_NE(line.find(" yes "), std::string::npos) << "not embedded: " << line;
    }
    EXPECT_GT(listed, 0);
}

INSTANTIATE_TEST_SUITE_P(rows, scripts, ::testing::ValuesIn(script_rows),
                         [](const auto &row_info) { return std::string(row_info.param.case_name); });

class unicode : public scratch_test {};

TEST_F(unicode, a_long_line_of_wide_characters_wraps_without_splitting_one)
{
    // 120 three-byte characters at 80 columns: two print lines, every character whole.
    std::string line;
    for (int i = 0; i < 120; i++)
        line += "\xE2\x94\x80";
    put("rule.txt", line + "\n");
    qsheet_result estimate = qsheet({"-1", "--estimate", "rule.txt"});
    EXPECT_NE(estimate.out.find("Longest line: 120 characters\n"), std::string::npos) << estimate.out;
    qsheet_result result = qsheet({"-1", "-o", "out.pdf", "rule.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    std::string text = pdf_text(in_work("out.pdf"));
    EXPECT_EQ(count_of(text, "\xE2\x94\x80"), 120);
    EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << "a character was split";
}

TEST_F(unicode, windows_1252_bytes_print_as_their_characters)
{
    // "caf\xE9" and a euro sign in Windows-1252: not UTF-8, so one character per byte.
    put("legacy.txt", "caf\xE9 costs 3\x80\n");
    qsheet_result result = qsheet({"-1", "-o", "out.pdf", "legacy.txt"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(pdf_text(in_work("out.pdf")).find("caf\xC3\xA9 costs 3\xE2\x82\xAC\n"), std::string::npos)
        << pdf_text(in_work("out.pdf"));
}

} // namespace
