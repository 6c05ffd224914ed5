/* Printing what a hostile user hands the program, on the recording printer: the
 * text that can be read is printed whole and on the page, every line within its
 * virtual page; what cannot be read is reported and the job goes on. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "options/options.h"
#include "options/preprint_dialog.h"
#include "platform/drivers/headless/headless_print.h"
#include "platform/recording/recording_device.h"
#include "printing/line_output.h"
#include "printing/print_job.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"
#include "shell/shell_state.h"
#include "sources/file_list.h"
#include "sources/measure.h"
#include "tests/hostile/hostile_fixture.h"

namespace {

class PrintHostile : public HostileTest {
public:
    void SetUp() override
    {
        HostileTest::SetUp();
        headless_print_reset();
        recording_reset();
        clear_line_state();
        job_cancelled = 0;
        options.skip_confirm = 1;
        setenv("SOURCE_DATE_EPOCH", "857570820", 1);
    }
    void TearDown() override
    {
        if (job_active)
            end_print_job();
        unsetenv("SOURCE_DATE_EPOCH");
        HostileTest::TearDown();
    }

    /* Prints the files as one job on the recording printer; returns the document's calls. */
    std::vector<recorded_call> print_job_of(const std::vector<std::string> &names)
    {
        file_list_clear(&file_list);
        for (const std::string &name : names)
            EXPECT_EQ(file_list_add(&file_list, name.c_str()), 1);
        headless_set_default_print_answer(print_answer_recording(caps));
        size_t before = recording_deleted_documents().size();
        process_files(main_window, &file_list, FALSE);
        file_list_clear(&file_list);
        const auto &documents = recording_deleted_documents();
        for (size_t index = documents.size(); index > before; index--)
            for (const recorded_call &call : documents[index - 1])
                if (call.kind == recorded_kind::start_doc)
                    return documents[index - 1];
        return {};
    }

    /* The body lines of a document (captions, in weight 600, left out), a numbered
     * line's number and text joined. */
    std::vector<recorded_line> body_lines(const std::vector<recorded_call> &calls) const
    {
        std::vector<recorded_line> lines;
        for (const recorded_line &line : recording_lines(calls))
            if (line.font.weight != FW_SEMIBOLD)
                lines.push_back(line);
        return lines;
    }

    std::vector<std::string> body_texts(const std::vector<recorded_call> &calls) const
    {
        std::vector<std::string> texts;
        for (const recorded_line &line : body_lines(calls))
            texts.push_back(line.text);
        return texts;
    }

    recording_caps caps;
};

struct fit_row {
    const char *what;        /* the case */
    std::string content;     /* the file's bytes */
    short margin;            /* left_margin and top_margin, mm */
    short padding;           /* hpadding and vpadding, mm */
    short vpages;            /* vpages */
    short numbering;         /* line_numbering */
};

/* Every line stays inside its virtual page, and so inside the page, whatever the
 * number in front of it or where a 2048-byte block of the file ends. */
TEST_F(PrintHostile, EveryLineFitsItsVirtualPage)
{
    const std::string long_line(5000, 'w');
    const fit_row rows[] = {
        /* what                                     content                                       margin pad vpages num */
        {"numbered lines of a short file",          long_line + "\n",                              0,     0,  1,     1},
        {"numbered lines, four virtual pages",      long_line + "\nb\n",                           2,     1,  4,     1},
        /* Line 10,000 has no line feed: its number is wider than the line total's. */
        {"numbered line 10,000 of 9,999 lines",     std::string(9999, '\n') + long_line,           0,     0,  1,     1},
        /* At 600 dots and 80 columns a character is 7 dots: 85 fit. The 86th
         * character of the line is the last of the first block. */
        {"a block ending one past what fits",       std::string(1962, '\n') + std::string(86, 'z') + "\n", 0, 0, 1, 0},
        {"blocks ending inside long lines",         long_line + long_line + "\n",                  0,     0,  2,     0},
    };
    for (const fit_row &row : rows) {
        SCOPED_TRACE(row.what);
        set_default_options();
        options.skip_confirm = 1;
        options.left_margin = options.top_margin = row.margin;
        options.hpadding = options.vpadding = row.padding;
        options.vpages = row.vpages;
        options.line_numbering = row.numbering;
        std::vector<recorded_call> document = print_job_of({make_file("long.txt", row.content)});
        std::vector<recorded_line> lines = body_lines(document);
        ASSERT_FALSE(lines.empty());
        const int first = print_job.vpages - 1;
        for (const recorded_line &line : lines) {
            const vpage_rect *slot = nullptr;
            for (int index = first; index < 2 * print_job.vpages - 1; index++)
                if (print_job.vpage_rects[index].left == line.x)
                    slot = &print_job.vpage_rects[index];
            ASSERT_NE(slot, nullptr) << line.text;
            EXPECT_LE(line.x + line.width, slot->right) << line.text;
            EXPECT_LE(line.x + line.width, print_job.page_width) << line.text;
        }
        EXPECT_TRUE(box_texts().empty());
    }
}

struct ending_row {
    const char *what;                      /* the case */
    std::string content;                   /* the file's bytes */
    std::vector<std::string> lines;        /* the body lines expected */
};

/* Lines ended by a carriage return print as lines ended by a line feed, the last
 * line end of the file included. */
TEST_F(PrintHostile, LineEndsPrintAlike)
{
    const ending_row rows[] = {
        /* what                                  content          lines */
        {"line feeds, a last empty line",        "a\n\n",         {"a", ""}},
        {"carriage returns, a last empty line",  "a\r\r",         {"a", ""}},
        {"CR LF, a last empty line",             "a\r\n\r\n",     {"a", ""}},
        {"only a carriage return",               "\r",            {""}},
        {"only a line feed",                     "\n",            {""}},
        {"only carriage returns",                "\r\r\r",        {"", "", ""}},
        {"a last line without its end",          "a\rb",          {"a", "b"}},
    };
    for (const ending_row &row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<recorded_call> document = print_job_of({make_file("ends.txt", row.content)});
        EXPECT_EQ(body_texts(document), row.lines);
    }
}

/* A padding wider than the margin puts the border off the printable area; it is
 * drawn at the page's edge instead. */
TEST_F(PrintHostile, BordersStayOnThePage)
{
    options.left_margin = 0;
    options.top_margin = 0;
    options.hpadding = 5;
    options.vpadding = 5;
    options.vpages = 4;
    options.borders = 1;
    std::vector<recorded_call> document = print_job_of({make_file("b.txt", "text\n")});
    int drawn = 0;
    for (const recorded_call &call : document) {
        if (call.kind == recorded_kind::rectangle) {
            drawn++;
            EXPECT_GE(call.rect.left, 0);
            EXPECT_GE(call.rect.top, 0);
            EXPECT_LE(call.rect.right, print_job.page_width);
            EXPECT_LE(call.rect.bottom, print_job.page_height);
        }
        if (call.kind == recorded_kind::move_to || call.kind == recorded_kind::line_to) {
            EXPECT_GE(call.x, 0);
            EXPECT_GE(call.y, 0);
            EXPECT_LE(call.x, print_job.page_width);
            EXPECT_LE(call.y, print_job.page_height);
        }
    }
    EXPECT_EQ(drawn, 1);
}

struct wild_row {
    const char *what;   /* the case: a value only a hand-edited preferences file holds */
    short *field;       /* the option */
    short value;        /* its value */
};

/* Values outside every range still print the text, without a fault (the
 * sanitizer pass checks the arithmetic), and end the job. */
TEST_F(PrintHostile, OptionsFromAHandEditedFileStillPrint)
{
    const wild_row rows[] = {
        /* what                         field                        value */
        {"vertical padding -32767",     &options.vpadding,           -32767},
        {"horizontal padding 32767",    &options.hpadding,           32767},
        {"top margin -32768",           &options.top_margin,         -32768},
        {"left margin 32767",           &options.left_margin,        32767},
        {"lines per page 0",            &options.lines_per_vpage,    0},
        {"lines per page -1",           &options.lines_per_vpage,    -1},
        {"lines per page 32767",        &options.lines_per_vpage,    32767},
        {"columns 0",                   &options.columns_per_vpage,  0},
        {"columns -5",                  &options.columns_per_vpage,  -5},
        {"columns 32767",               &options.columns_per_vpage,  32767},
        {"vpages 0",                    &options.vpages,             0},
        {"vpages 3",                    &options.vpages,             3},
        {"vpages 9",                    &options.vpages,             9},
        {"vpages -8",                   &options.vpages,             -8},
        {"tab stop -3",                 &options.tabstop,            -3},
        {"tab stop 32767",              &options.tabstop,            32767},
    };
    for (const wild_row &row : rows) {
        SCOPED_TRACE(row.what);
        set_default_options();
        options.skip_confirm = 1;
        *row.field = row.value;
        std::vector<recorded_call> document = print_job_of({make_file("w.txt", "one\ttwo\nthree\n")});
        EXPECT_FALSE(job_active);
        EXPECT_TRUE(box_texts().empty());
        std::string drawn;
        for (const std::string &text : body_texts(document))
            drawn += text;
        /* The letters all arrive, whatever the tabs became. */
        std::string letters;
        for (char c : drawn)
            if (c != ' ')
                letters += c;
        EXPECT_EQ(letters, "onetwothree");
    }
}

/* Files that cannot be printed are reported by name; the others print. */
TEST_F(PrintHostile, UnprintableFilesAreReportedAndTheJobGoesOn)
{
    const std::string good = make_file("good.txt", "good text\n");
    const std::string directory = make_directory("folder");
    const std::string fifo = make_fifo("pipe");
    const std::string unreadable = make_unreadable("mem");
    std::vector<recorded_call> document = print_job_of({directory, good, fifo, unreadable, "/dev/zero"});
    EXPECT_EQ(body_texts(document), std::vector<std::string>{"good text"});
    /* Measuring reports each once, printing again when it opens the file. */
    std::vector<std::string> expected = {
        "Error: can't calculate file [" + directory + "]", "Error: can't calculate file [" + fifo + "]",
        "Error reading file " + unreadable,                "Error: can't calculate file [/dev/zero]",
        "Error: can't open file [" + directory + "]",      "Error: can't open file [" + fifo + "]",
        "Error reading file " + unreadable + "+4",         "Error: can't open file [/dev/zero]"};
    EXPECT_EQ(box_texts(), expected);
    expect_boxes_styled(MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(headless_text(main_window), PROGRAM_TITLE);
}

/* A file deleted while the Confirm dialog is up was measured but is reported when
 * it is printed; the job prints the rest. */
TEST_F(PrintHostile, AFileDeletedBetweenMeasuringAndPrinting)
{
    const std::string doomed = make_file("doomed.txt", "measured once\n");
    const std::string kept = make_file("kept.txt", "still here\n");
    options.skip_confirm = 0;
    app_instance = platform_create_instance(&program_resources);
    headless_on_dialog([&doomed](HWND dialog) {
        EXPECT_EQ(unlink(doomed.c_str()), 0);
        headless_click(dialog, ID_OK_BUTTON);
    });
    std::vector<recorded_call> document = print_job_of({doomed, kept});
    EXPECT_EQ(body_texts(document), std::vector<std::string>{"still here"});
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Error: can't open file [" + doomed + "]"});
    EXPECT_FALSE(job_active);
}

/* A long name prints whole: opened by its full name, cut only in the texts. */
TEST_F(PrintHostile, AFourThousandByteName)
{
    const std::string path = make_long_path(4000, "deep text\n");
    options.captions = 1;
    std::vector<recorded_call> document = print_job_of({path});
    EXPECT_EQ(body_texts(document), std::vector<std::string>{"deep text"});
    EXPECT_TRUE(box_texts().empty());
    /* The document keeps the whole name; the caption keeps its end, after an
     * ellipsis, within the print area's 588 dots of 5-dot characters. */
    std::vector<std::string> names;
    std::vector<recorded_call> captions;
    for (const recorded_call &call : document) {
        if (call.kind == recorded_kind::start_doc)
            names.push_back(call.text);
        if (call.kind == recorded_kind::text_out && call.font.weight == FW_SEMIBOLD)
            captions.push_back(call);
    }
    EXPECT_EQ(names, std::vector<std::string>{path});
    const std::string ellipsis = "\xE2\x80\xA6";
    ASSERT_EQ(captions.size(), 1u);
    const std::string &caption = captions[0].text;
    ASSERT_EQ(caption.compare(0, ellipsis.size(), ellipsis), 0) << caption;
    size_t details_at = caption.find(": Page 1/1  1 actual lines   Printed at ");
    ASSERT_NE(details_at, std::string::npos) << caption;
    const std::string details = caption.substr(details_at);
    std::string kept = caption.substr(ellipsis.size(), caption.size() - ellipsis.size() - details.size());
    EXPECT_EQ(path.substr(path.size() - kept.size()), kept) << "the end of the name stays";
    int characters = 1 + static_cast<int>(kept.size() + details.size());
    EXPECT_LE(characters * captions[0].font.width, 588);
    EXPECT_GT((characters + 1) * captions[0].font.width, 588) << "the caption takes what room there is";
}

}  // namespace
