/* Tests of the print fonts (sizes, weights, face, deletion) and of captions
 * (positions, fonts, text, a title too long for the caption). */
#include "printing_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

#include "options/options.h"
#include "printing/captions.h"
#include "printing/job_text.h"
#include "printing/line_output.h"
#include "printing/print_fonts.h"
#include "printing/print_job.h"
#include "sources/measure.h"

namespace {

TEST_F(PrintingTest, FontSizesFromTheFirstSlot)
{
    struct row {
        const char *comments;
        short lines;
        short columns;
        vpage_rect slot;
        int band;
        int sizes[4]; /* char_height, char_width, caption_height, caption_width */
    };
    const row rows[] = {
        /* comments, lines, columns, slot, caption band, sizes */
        {"", 66, 80, {6, 294, 6, 419}, 39, {6, 3, 13, 5}},
        {"typed", 66, 80, {6, 294, 6, 419}, 39, {6, 3, 9, 5}},
        {"", 43, 132, {6, 594, 6, 844}, 21, {19, 4, 7, 5}},
        /* From a hand-edited preferences file: nothing divides by zero. */
        {"", 0, -1, {6, 294, 6, 419}, 39, {206, 144, 13, 5}},
        /* A slot with no room still asks for fonts of one dot, not the default size. */
        {"", 66, 80, {6, 6, 6, 6}, 0, {1, 1, 1, 5}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.lines << " x " << r.columns << " band " << r.band);
        lstrcpy(options.caption_comments, r.comments);
        options.lines_per_vpage = r.lines;
        options.columns_per_vpage = r.columns;
        recording_reset();
        HDC dc = recording_dc_create(caps);
        create_print_fonts(dc, &r.slot, r.band, 600);
        EXPECT_EQ(print_fonts.char_height, r.sizes[0]);
        EXPECT_EQ(print_fonts.char_width, r.sizes[1]);
        EXPECT_EQ(print_fonts.caption_height, r.sizes[2]);
        EXPECT_EQ(print_fonts.caption_width, r.sizes[3]);
        /* create_print_fonts leaves body_font selected. */
        std::vector<recorded_call> selected = calls_of(recording_calls(dc), recorded_kind::select_font);
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(selected[0].font, (recorded_font{r.sizes[0], r.sizes[1], FW_NORMAL, false, "MS Serif"}));
        DeleteDC(dc);
        delete_print_fonts();
        gdi_object_counts counts = recording_object_counts();
        EXPECT_EQ(counts.fonts_created, 3);
        EXPECT_EQ(counts.fonts_deleted, 3);
    }
}

TEST_F(PrintingTest, BodyTextInTheFontOfTheMode)
{
    struct row {
        short econo;
        short captions;
        int body_weight;
        int body_height; /* the caption band makes the slots lower */
    };
    const row rows[] = {
        /* econo_mode, captions, weight and height of the body text */
        {0, 0, FW_NORMAL, 6},
        {1, 0, FW_LIGHT, 6},
        {0, 1, FW_NORMAL, 5},
        {1, 1, FW_LIGHT, 5},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << "econo " << r.econo << " captions " << r.captions);
        recording_reset();
        options.econo_mode = r.econo;
        options.captions = r.captions;
        lstrcpy(options.typeface, "DejaVu Serif");
        std::string name = write_file("a.txt", numbered_lines(300));
        std::vector<recorded_call> calls = run_job({name});
        std::vector<drawn_text> texts = drawn_texts(calls);
        int body = 0;
        int captions = 0;
        for (const drawn_text &text : texts) {
            if (text.weight == FW_SEMIBOLD) {
                captions++;
                continue;
            }
            body++;
            EXPECT_EQ(text.weight, r.body_weight) << text.text;
            EXPECT_EQ(text.height, r.body_height) << text.text;
        }
        EXPECT_EQ(body, 300);
        EXPECT_EQ(captions, r.captions ? 2 : 0);
        for (const recorded_call &call : calls_of(calls, recorded_kind::text_out))
            EXPECT_EQ(call.font.face, "DejaVu Serif");
        gdi_object_counts counts = recording_object_counts();
        EXPECT_EQ(counts.fonts_created, 3);
        EXPECT_EQ(counts.fonts_deleted, 3);
    }
}

TEST_F(PrintingTest, CaptionPlacesAndFonts)
{
    struct row {
        const char *comments;
        std::vector<int> tops; /* tops of the caption lines, below area_bottom 811 */
        int height;
    };
    const row rows[] = {
        /* caption_comments, tops of the lines drawn, caption font height */
        {"Draft for review", {811 + 13, 811 + 26}, 9},
        {"", {811 + 19}, 13},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.comments);
        recording_reset();
        options.captions = 1;
        lstrcpy(options.caption_comments, r.comments);
        std::string name = write_file("notes.txt", "one\ntwo\nthree\n");
        std::vector<drawn_text> texts = drawn_texts(run_job({name}));
        std::vector<drawn_text> captions;
        for (const drawn_text &text : texts)
            if (text.weight == FW_SEMIBOLD)
                captions.push_back(text);
        ASSERT_EQ(captions.size(), r.tops.size());
        for (size_t index = 0; index < captions.size(); index++) {
            EXPECT_EQ(captions[index].x, 6);
            EXPECT_EQ(captions[index].y, r.tops[index]);
            EXPECT_EQ(captions[index].height, r.height);
        }
        EXPECT_EQ(captions[0].text, "notes.txt: Page 1/1  3 actual lines   Printed at " PINNED_TIME);
        if (captions.size() > 1) {
            EXPECT_EQ(captions[1].text, r.comments);
        }
    }
}

TEST_F(PrintingTest, CaptionFontIsSemiboldAndOneHundredTwentiethOfThePage)
{
    options.captions = 1;
    std::string name = write_file("notes.txt", "one\n");
    std::vector<recorded_call> calls = run_job({name});
    int captions = 0;
    for (const recorded_call &call : calls_of(calls, recorded_kind::text_out)) {
        if (call.font.weight != FW_SEMIBOLD)
            continue;
        captions++;
        EXPECT_EQ(call.font, (recorded_font{13, 5, FW_SEMIBOLD, false, "MS Serif"}));
    }
    EXPECT_EQ(captions, 1);
}

TEST_F(PrintingTest, CaptionNamesTheFileAsListed)
{
    struct row {
        std::string name;     /* as listed */
        std::string caption;  /* the caption's text */
    };
    const std::string details = ": Page 1/1  1 actual lines   Printed at " PINNED_TIME;
    const std::string deep = std::string(100, 'd') + ".txt";
    const row rows[] = {
        /* name listed, caption drawn */
        {"notes.txt", "notes.txt" + details},
        {"sub/notes.txt", "sub/notes.txt" + details},
        /* A name too wide for the print area's 117 characters loses its front to an
         * ellipsis; the file's name and the details stay whole. */
        {deep, "\xE2\x80\xA6" + deep.substr(deep.size() - (117 - 1 - details.size())) + details},
    };
    std::filesystem::create_directory(directory + "/sub");
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        recording_reset();
        options.captions = 1;
        write_file(r.name, "one\n");
        std::vector<recorded_call> calls = run_job({r.name});
        EXPECT_EQ(caption_texts(calls), std::vector<std::string>{r.caption});
        std::vector<recorded_call> starts = calls_of(calls, recorded_kind::start_doc);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].text, r.name);
    }
}

TEST(JobText, CutsAtWholeCharacters)
{
    struct row {
        const char *head;
        const char *tail;
        int size;
        const char *joined;
    };
    const row rows[] = {
        /* head, tail, buffer size, text written */
        {"abc", "+2", 120, "abc+2"},
        {"abcdef", "+2", 6, "abc+2"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9", "+2", 7, "\xc3\xa9\xc3\xa9+2"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9", "+2", 6, "\xc3\xa9+2"},          /* half an é is left out */
        {"\xe4\xb8\xad\xe4\xb8\xad", "", 6, "\xe4\xb8\xad"},
        {"\xe9\xe9\xe9", "", 3, "\xe9\xe9"},                            /* Windows-1252 bytes are whole */
        {"abc", "toolong", 4, "too"},                                        /* the tail alone is cut too */
        {"abc", "", 1, ""},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.joined);
        char buffer[120];
        int length = join_cut_head(buffer, r.size, r.head, r.tail);
        EXPECT_STREQ(buffer, r.joined);
        EXPECT_EQ(length, static_cast<int>(std::string(r.joined).size()));
    }
}

} // namespace
