/* End-to-end jobs printed to a real PDF file and read back with the poppler
 * tools: sheet count, orientation, every line in order, captions, fonts embedded. */
#include "printing_fixture.h"

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "options/options.h"
#include "printing/print_fonts.h"
#include "printing/print_job.h"
#include "sources/file_list.h"
#include "sources/measure.h"

namespace {

/* Runs a command; returns what it wrote on standard output. */
std::string output_of(const std::string &command)
{
    std::string text;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return text;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, got);
    pclose(pipe);
    return text;
}

struct pdf_facts {
    int pages = 0;
    double width = 0;  /* points */
    double height = 0;
};

pdf_facts read_pdf_facts(const std::string &path)
{
    pdf_facts facts;
    std::string info = output_of("pdfinfo '" + path + "' 2>/dev/null");
    std::smatch match;
    if (std::regex_search(info, match, std::regex("Pages:\\s+(\\d+)")))
        facts.pages = std::stoi(match[1]);
    if (std::regex_search(info, match, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+)"))) {
        facts.width = std::stod(match[1]);
        facts.height = std::stod(match[2]);
    }
    return facts;
}

class PdfJob : public PrintingTest {
protected:
    /* Prints names to a PDF in the test's directory; returns its path. */
    std::string print_to_pdf(const std::vector<std::string> &names)
    {
        std::string path = directory + "/out.pdf";
        file_list_clear(&file_list);
        for (const std::string &name : names)
            file_list_add(&file_list, name.c_str());
        options.skip_confirm = 1;
        headless_set_default_print_answer(print_answer_pdf(path));
        process_files(nullptr, &file_list, FALSE);
        file_list_clear(&file_list);
        return path;
    }
};

TEST_F(PdfJob, FourUpWithCaptionsReadsBack)
{
    options.captions = 1;
    lstrcpy(options.caption_comments, "Weekly report");
    write_file("report.txt", numbered_lines(300));
    std::string path = print_to_pdf({"report.txt"});
    pdf_facts facts = read_pdf_facts(path);
    EXPECT_EQ(facts.pages, 2);
    EXPECT_LT(facts.width, facts.height);
    /* In drawing order every line comes back once, in order. */
    std::string text = output_of("pdftotext -raw '" + path + "' -");
    size_t at = 0;
    for (int line = 1; line <= 300; line++) {
        std::string wanted = "line " + std::to_string(line) + "\n";
        size_t found = text.find(wanted, at);
        ASSERT_NE(found, std::string::npos) << wanted;
        at = found + wanted.size();
    }
    /* pdftotext gives a run of blanks back as one. */
    EXPECT_NE(text.find("report.txt: Page 1/2 300 actual lines Printed at " PINNED_TIME "\nWeekly report\n"),
              std::string::npos);
    EXPECT_NE(text.find("report.txt: Page 2/2 300 actual lines Printed at " PINNED_TIME "\nWeekly report\n"),
              std::string::npos);
    EXPECT_NE(text.find("Weekly report"), std::string::npos);
    /* Every font is embedded: pdffonts lists "emb" as yes on each row. */
    std::string fonts = output_of("pdffonts '" + path + "'");
    int rows = 0;
    std::istringstream lines(fonts);
    std::string row;
    int skipped = 0;
    while (std::getline(lines, row)) {
        if (skipped < 2) {
            skipped++;
            continue;
        }
        if (row.empty())
            continue;
        rows++;
        EXPECT_TRUE(std::regex_search(row, std::regex("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$")))
            << row;
    }
    EXPECT_GE(rows, 1);
}

TEST_F(PdfJob, Utf8TextComesBack)
{
    const std::string text = "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac 5 \xce\xb5\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac "
                             "\xd1\x80\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9 \xe4\xb8\xad\xe6\x96\x87";
    write_file("u.txt", text + "\n");
    std::string back = output_of("pdftotext -raw '" + print_to_pdf({"u.txt"}) + "' -");
    EXPECT_NE(back.find(text + "\n"), std::string::npos) << back;
}

/* Line output keeps the width of a line as the sum of its characters' widths;
 * on a real face that must be what the device measures for the whole line. */
TEST_F(PdfJob, CharacterWidthsAddUpToTheLineExtent)
{
    static const struct file_list_record no_files = {};
    lstrcpy(options.typeface, "DejaVu Serif");
    physical_pages = 1;
    headless_set_default_print_answer(print_answer_pdf(directory + "/widths.pdf"));
    ASSERT_EQ(start_print_job(nullptr, "widths", &no_files, FALSE), 1);
    const std::string lines[] = {
        /* mixed texts: kerning pairs, ligature candidates, UTF-8, Windows-1252 bytes */
        "AV To Wa LT ffi fl Yo",
        "Hello, World: 0123456789 ,.;:!?",
        "caf\xc3\xa9 \xe2\x82\xac" "5 \xce\xb1\xce\xb2 \xe4\xb8\xad\xe6\x96\x87",
        "\xe9\xe8\x80\x93" " lone bytes",
    };
    for (int font = 0; font < 2; font++) {
        if (font == 1)
            select_caption_font(print_job.printer_dc);
        for (const std::string &line : lines) {
            SCOPED_TRACE(line);
            long sum = 0;
            for (size_t at = 0; at < line.size();) {
                int size = char_length(line.data() + at, static_cast<int>(line.size() - at), FALSE);
                sum += print_char_width(print_job.printer_dc, line.data() + at, size);
                at += static_cast<size_t>(size);
            }
            EXPECT_GT(sum, 0);
            EXPECT_EQ(sum, GetTextWidth(print_job.printer_dc, line.data(), static_cast<int>(line.size())));
        }
    }
    EXPECT_EQ(end_print_job(), 1);
}

TEST_F(PdfJob, OrientationAsTheLayoutWants)
{
    struct row {
        short vpages;
        short lines;
        bool landscape;
    };
    const row rows[] = {
        /* vpages, lines_per_vpage, printed landscape */
        {2, 66, true},
        {4, 66, false},
        {8, 43, true},
        {2, 100, false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.vpages << " x " << r.lines);
        headless_print_reset();
        options.vpages = r.vpages;
        options.lines_per_vpage = r.lines;
        write_file("a.txt", numbered_lines(20));
        pdf_facts facts = read_pdf_facts(print_to_pdf({"a.txt"}));
        EXPECT_EQ(facts.pages, 1);
        EXPECT_EQ(facts.width > facts.height, r.landscape);
    }
}

} // namespace
