/* Tests of the PDF writer's syntax: numbers formatted by hand, strings escaped,
 * text strings in UTF-16 when they are not plain ASCII, a file whose
 * cross-reference stream points at every object (qpdf reads it back), and streams
 * deflated by the workers written whole and in the order they were handed over. */
#include "platform/pdf/pdf_writer.h"
#include "pdf_tools.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string text_of(const pdf_text &text) { return std::string(text.data(), text.size()); }

struct number_row {
    double value;            /* formatted ... */
    int decimals;            /* ... with at most this many decimals */
    const char *written;     /* gives */
};

TEST(PdfText, Numbers)
{
    const number_row rows[] = {
        /* value, decimals, written */
        {0, 3, "0"},
        {12, 3, "12"},
        {-7, 2, "-7"},
        {0.5, 1, "0.5"},
        {0.12, 2, "0.12"},
        {0.125, 4, "0.125"},
        {41.666666, 4, "41.6667"},
        {-3.05, 2, "-3.05"},
        {-0.004, 2, "0"},          /* rounds to nothing: no "-0" */
        {2.9999, 3, "3"},          /* rounds up to a whole number */
        {1.0001, 6, "1.0001"},
        {123456789.0, 0, "123456789"},
        {0.07, 1, "0.1"},
        {-0.25, 2, "-0.25"},       /* the sign of a value with no whole part */
        {0.0001, 4, "0.0001"},     /* zeros between the point and the digit */
        {100.05, 4, "100.05"},     /* zeros inside the whole and the fraction parts */
        {-2.5, 0, "-3"},           /* halves round away from zero */
        {1.23456789, 9, "1.234568"}, /* at most six decimals */
        {5.5, -1, "6"},            /* and no fewer than none */
    };
    for (const number_row &row : rows) {
        pdf_text text;
        text.fixed(row.value, row.decimals);
        EXPECT_EQ(text_of(text), row.written) << row.value << " to " << row.decimals;
    }
    pdf_text integers;
    integers << 0L << ' ' << -1L << ' ' << 2147483647L << ' ' << -2147483647L - 1;
    EXPECT_EQ(text_of(integers), "0 -1 2147483647 -2147483648");
}

struct string_row {
    const char *name;        /* what the row shows */
    std::string given;       /* the bytes (UTF-8 for text strings) */
    std::string literal;     /* as a literal string */
    std::string text;        /* as a text string */
};

TEST(PdfText, Strings)
{
    const string_row rows[] = {
        /* name, given, literal, text */
        {"plain", "notes.txt", "(notes.txt)", "(notes.txt)"},
        {"delimiters", "a(b)c\\d", "(a\\(b\\)c\\\\d)", "(a\\(b\\)c\\\\d)"},
        {"line ends", std::string("a\rb\nc"), "(a\\rb\\nc)", "<FEFF0061000D0062000A0063>"},
        {"Latin-1 and euro", "caf\xC3\xA9 \xE2\x82\xAC", "(caf\xC3\xA9 \xE2\x82\xAC)", "<FEFF00630061006600E9002020AC>"},
        {"beyond the BMP", "\xF0\x9F\x98\x80", "(\xF0\x9F\x98\x80)", "<FEFFD83DDE00>"},
        {"empty", "", "()", "()"},
        /* A byte that does not begin a whole sequence is one replacement character. */
        {"two bytes cut short", "a\xC3", "(a\xC3)", "<FEFF0061FFFD>"},
        {"two bytes broken", "\xC3(", "(\xC3\\()", "<FEFFFFFD0028>"},
        {"a lone continuation byte", "\x80z", "(\x80z)", "<FEFFFFFD007A>"},
        {"three bytes cut short", "\xE2\x82", "(\xE2\x82)", "<FEFFFFFDFFFD>"},
        {"three bytes broken", "\xE2(\xAC", "(\xE2\\(\xAC)", "<FEFFFFFD0028FFFD>"},
        {"four bytes broken", "\xF0\x9F\x98z", "(\xF0\x9F\x98z)", "<FEFFFFFDFFFDFFFD007A>"},
    };
    for (const string_row &row : rows) {
        pdf_text literal;
        literal.literal(row.given);
        EXPECT_EQ(text_of(literal), row.literal) << row.name;
        pdf_text text;
        text.text_string(row.given);
        EXPECT_EQ(text_of(text), row.text) << row.name;
    }
}

struct codes_row {
    const char *name;        /* what the row shows */
    std::vector<uint16_t> codes; /* two-byte codes */
    std::string written;     /* the literal string */
};

TEST(PdfText, Codes)
{
    const codes_row rows[] = {
        /* name, codes, written */
        {"plain", {0x0041, 0x4E2D}, std::string("(\0A\x4E\x2D)", 6)},
        {"delimiter bytes", {0x2829, 0x5C00}, std::string("(\\(\\)\\\\\0)", 9)},
        {"line end bytes", {0x0D0A}, "(\\r\\n)"},
    };
    for (const codes_row &row : rows) {
        pdf_text text;
        text.codes(row.codes.data(), row.codes.size());
        EXPECT_EQ(text_of(text), row.written) << row.name;
    }
}

bool append_to_file(void *closure, const void *data, size_t length)
{
    return std::fwrite(data, 1, length, static_cast<FILE *>(closure)) == length;
}

/* qpdf reads the file without a word of complaint. */
void expect_qpdf_accepts(const std::string &path, const std::string &directory)
{
    command_result check = run_command("qpdf --check '" + path + "'", directory);
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.err, "");
    EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos) << check.out;
}

/* A small file made with the writer alone: qpdf finds every object where the table
 * says, and reads the deflated stream back. */
TEST(PdfWriter, CrossReferencesHold)
{
    temp_directory directory;
    std::string path = directory.file("small.pdf");
    FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::string drawing;
    {
        pdf_writer writer(append_to_file, file);
        long catalog = writer.reserve();
        long pages = writer.reserve();
        long page = writer.reserve();
        long content = writer.reserve();
        long info = writer.reserve();
        pdf_text body;
        body << "<</Type/Catalog/Pages " << pages << " 0 R>>";
        writer.object(catalog, body);
        drawing = "0 0 1 rg 10 10 100 50 re f\n";
        for (int i = 0; i < 2000; i++)
            drawing += std::to_string(i % 500) + " 300 m 500 " + std::to_string(i % 700) + " l S\n";
        pdf_deflater deflater;
        writer.stream(content, "", drawing.data(), drawing.size(), &deflater);
        body.clear();
        body << "<</Type/Page/Parent " << pages << " 0 R/MediaBox[0 0 612 792]/Contents " << content << " 0 R>>";
        writer.object(page, body);
        body.clear();
        body << "<</Type/Pages/Kids[" << page << " 0 R]/Count 1>>";
        writer.object(pages, body);
        body.clear();
        body << "<</Title";
        body.text_string("small \xCE\xB1");
        body << ">>";
        writer.object(info, body);
        EXPECT_TRUE(writer.finish(catalog, info));
    }
    std::fclose(file);
    expect_qpdf_accepts(path, directory.path());
    command_result stream = run_command("qpdf --show-object=4 --filtered-stream-data '" + path + "'",
                                        directory.path());
    EXPECT_EQ(stream.status, 0) << stream.err;
    EXPECT_TRUE(stream.out == drawing) << "the stream read back differs: " << stream.out.size() << " bytes of "
                                       << drawing.size();
    command_result info = run_command("pdfinfo '" + path + "'", directory.path());
    EXPECT_NE(info.out.find("Title:           small \xCE\xB1\n"), std::string::npos) << info.out;
}

/* Many streams through the workers, of sizes from nothing to a few hundred
 * kilobytes: each reads back whole, and they lie in the file in the order they
 * were handed over, after the objects written before them; the object stream
 * that the hundredth page fills lies behind every stream handed over before it,
 * those still on their way as well, and before the ones after it, so that the
 * file does not depend on how the threads ran. */
TEST(PdfWriter, StreamsThroughTheWorkersKeepTheirOrder)
{
    temp_directory directory;
    std::string path = directory.file("streams.pdf");
    FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    constexpr int count = 120;
    std::vector<std::string> drawings;
    std::vector<long> contents;
    std::vector<long> pages_of;        /* [i]: the page object of stream i */
    {
        pdf_writer writer(append_to_file, file);
        long catalog = writer.reserve();
        long pages = writer.reserve();
        pdf_text kids;
        for (int i = 0; i < count; i++) {
            std::string drawing;
            for (int line = 0; line < (i * 37) % 4000; line++)
                drawing += std::to_string(i) + " " + std::to_string(line % 700) + " m 500 600 l S\n";
            long content = writer.reserve();
            long page = writer.reserve();
            pdf_text data = writer.spare_buffer();
            data << drawing;
            writer.stream_later(content, std::move(data));
            pdf_text body;
            body << "<</Type/Page/Parent " << pages << " 0 R/MediaBox[0 0 612 792]/Contents " << content << " 0 R>>";
            writer.object(page, body);
            kids << (i > 0 ? " " : "") << page << " 0 R";
            drawings.push_back(drawing);
            contents.push_back(content);
            pages_of.push_back(page);
        }
        pdf_text body;
        body << "<</Type/Pages/Kids[" << std::string_view(kids.data(), kids.size()) << "]/Count " << count << ">>";
        writer.object(pages, body);
        body.clear();
        body << "<</Type/Catalog/Pages " << pages << " 0 R>>";
        writer.object(catalog, body);
        long info = writer.reserve();
        body.clear();
        body << "<<>>";
        writer.object(info, body);
        EXPECT_TRUE(writer.finish(catalog, info));
    }
    std::fclose(file);
    expect_qpdf_accepts(path, directory.path());
    for (int i = 0; i < count; i += 13) {
        command_result stream = run_command("qpdf --show-object=" + std::to_string(contents[static_cast<size_t>(i)]) +
                                                " --filtered-stream-data '" + path + "'",
                                            directory.path());
        EXPECT_TRUE(stream.out == drawings[static_cast<size_t>(i)]) << "stream " << i << " reads back as "
                                                                    << stream.out.size() << " bytes";
    }
    command_result table = run_command("qpdf --show-xref '" + path + "'", directory.path());
    std::istringstream lines(table.out);
    std::string line;
    std::map<long, long> offsets;      /* object: its offset, of those written on their own */
    std::map<long, long> in_streams;   /* object: the object stream holding it */
    while (std::getline(lines, line)) {
        const long object = std::atol(line.c_str());
        const size_t offset_at = line.find("uncompressed; offset = ");
        const size_t stream_at = line.find("compressed; stream = ");
        if (offset_at != std::string::npos)
            offsets[object] = std::atol(line.c_str() + offset_at + 23);
        else if (stream_at != std::string::npos)
            in_streams[object] = std::atol(line.c_str() + stream_at + 21);
    }
    long previous = -1;
    int found = 0;
    for (long content : contents) {
        if (!offsets.count(content))
            continue;
        EXPECT_GT(offsets[content], previous) << "stream object " << content;
        previous = offsets[content];
        found++;
    }
    EXPECT_EQ(found, count) << table.out;
    ASSERT_TRUE(in_streams.count(pages_of.at(99))) << table.out;
    const long filled = offsets[in_streams[pages_of.at(99)]];
    EXPECT_GT(filled, offsets[contents[99]]) << table.out;
    EXPECT_LT(filled, offsets[contents[100]]) << table.out;
}

/* A sink that fails: the writer says so at the end. */
TEST(PdfWriter, FailedWritesAreReported)
{
    int calls = 0;
    pdf_sink refuse = [](void *closure, const void *, size_t) {
        ++*static_cast<int *>(closure);
        return false;
    };
    pdf_writer writer(refuse, &calls);
    long catalog = writer.reserve();
    pdf_text body;
    body << "<</Type/Catalog>>";
    writer.object(catalog, body);
    EXPECT_FALSE(writer.finish(catalog, catalog));
    EXPECT_FALSE(writer.healthy());
    EXPECT_GE(calls, 1);
}

} // namespace
