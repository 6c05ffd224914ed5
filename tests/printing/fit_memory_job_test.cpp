/* End-to-end jobs printed to PostScript whose sheets are counted first: the printing
 * pass is given the counting pass's GetTextFit answers, and the document is byte for
 * byte the one printed when nothing is kept (a bound of 0), with captions, with a
 * page range, with a bound reached in the middle of the job, and when the file
 * changes between the passes. */
#include "printing_fixture.h"

#include <string>

#include "options/options.h"
#include "platform/printer/text_fit_memory.h"
#include "printing/print_job.h"
#include "sources/file_list.h"

namespace {

/* Lines of several scripts, some long enough to wrap on a virtual page of a 4-up sheet. */
std::string mixed_lines(int count)
{
    static const char *const phrases[] = {
        "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5",
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0",
        "caf\xC3\xA9 na\xC3\xAF" "ve",
        "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x80\xE2\x94\x90",
        "plain words",
    };
    std::string text;
    for (int line = 1; line <= count; line++) {
        text += std::to_string(line) + ":";
        const int phrase_count = line % 7 == 0 ? 14 : 3;
        for (int at = 0; at < phrase_count; at++)
            text += std::string(" ") + phrases[(line * 3 + at) % 5];
        text += "\n";
    }
    return text;
}


/* One job, printed with the memory's usual bound and with none. */
struct job_row {
    const char *what;
    short captions;
    WORD from_page;          /* the Print dialog's range; 0: all pages */
    WORD to_page;
    size_t bound;            /* the memory's bound, bytes; 0: the usual one */
    bool counted;            /* the sheets are counted first */
    bool file_changes;       /* the file is rewritten between the passes */
};

const job_row jobs[] = {
    {"captions", 1, 0, 0, 0, true, false},
    {"a page range", 0, 2, 3, 0, true, false},
    {"captions and a range to the end", 1, 3, 999, 0, true, false},
    {"the bound reached in the middle", 1, 0, 0, 6000, true, false},
    {"nothing counted, nothing kept", 0, 0, 0, 0, false, false},
    {"the file rewritten between the passes", 1, 1, 999, 0, true, true},
};

class FitMemoryJob : public PrintingTest {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        saved_bound = text_fit_memory_bound;
    }
    void TearDown() override
    {
        text_fit_memory_bound = saved_bound;
        headless_set_message_box_handler(nullptr);
        PrintingTest::TearDown();
    }
    /* Prints report.txt (written anew from text) to PostScript as row asks, with
     * the memory bounded to bound bytes; returns the document. */
    std::string print_to_ps(const job_row &row, size_t bound, const std::string &text)
    {
        write_file("report.txt", text);
        text_fit_memory_bound = bound;
        text_fit_memory_totals = {};
        options.captions = row.captions;
        options.skip_confirm = 1;
        lstrcpy(options.typeface, "DejaVu Sans Mono");
        if (row.file_changes) {
            /* The message that the range reaches past the job's sheets comes between the passes. */
            headless_set_message_box_handler([this](HWND, const char *, const char *, UINT) {
                write_file("report.txt", mixed_lines(190) + "a line that was not there\n" + mixed_lines(1000));
                return IDOK;
            });
        }
        const std::string path = directory + "/out.ps";
        std::remove(path.c_str());
        print_answer answer = print_answer_ps(path);
        answer.from_page = row.from_page;
        answer.to_page = row.to_page;
        headless_set_default_print_answer(answer);
        file_list_clear(&file_list);
        EXPECT_EQ(file_list_add(&file_list, "report.txt"), 1);
        process_files(nullptr, &file_list, FALSE);
        file_list_clear(&file_list);
        return read_back_file(path).value_or("");
    }

    size_t saved_bound = 0;
};

TEST_F(FitMemoryJob, PrintsWhatAJobKeepingNothingPrints)
{
    const std::string text = mixed_lines(1200);
    for (const job_row &row : jobs) {
        SCOPED_TRACE(row.what);
        const std::string unkept = print_to_ps(row, 0, text);
        ASSERT_GT(unkept.size(), 1000u);
        EXPECT_EQ(text_fit_memory_totals.kept, 0);
        EXPECT_EQ(text_fit_memory_totals.reused, 0);
        const std::string kept = print_to_ps(row, row.bound ? row.bound : saved_bound, text);
        EXPECT_TRUE(kept == unkept) << "the documents differ";
        const text_fit_memory_counts counts = text_fit_memory_totals;
        if (!row.counted) {
            EXPECT_EQ(counts.kept, 0);
            continue;
        }
        EXPECT_GT(counts.reused, 0);
        if (row.bound) {
            /* The bound stopped the keeping early; what was kept was given again. */
            print_to_ps(row, saved_bound, text);
            EXPECT_LT(counts.kept * 4, text_fit_memory_totals.kept);
            EXPECT_EQ(counts.reused, counts.kept);
        }
        if (row.file_changes) {
            EXPECT_GT(counts.refused, 0);
        } else {
            EXPECT_EQ(counts.refused, 0);
            /* Without a range every kept answer is given again. */
            if (row.to_page == 0 && !row.bound) {
                EXPECT_EQ(counts.reused, counts.kept);
            }
        }
    }
}

} // namespace
