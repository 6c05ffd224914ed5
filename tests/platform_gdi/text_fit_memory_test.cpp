/* Tests of SetTextFitMemory, GetTextFit's answers kept in one layout and given again
 * in the next: on the printer every answer of the second layout is the one a device
 * without the memory measures, across fonts, rooms, limits and take_first; any
 * difference in what is asked, in the font or in the bytes read is measured afresh;
 * past the bound, past the kept answers and after forgetting, everything is
 * measured; other devices ignore the call. */
#include "platform/api/win16.h"
#include "platform/printer/printer.h"
#include "platform/printer/text_fit_memory.h"
#include "platform/recording/recording_device.h"
#include "tests/platform_gdi/body_fonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

/* One GetTextFit question. */
struct fit_question {
    std::string text;
    long room;        /* dots */
    int max;          /* characters */
    BOOL take_first;
};

/* What GetTextFit answered. */
struct fit_result {
    int fitted = -1;
    int used = -1;
    long width = -1;
    bool operator==(const fit_result &) const = default;
};

fit_result ask(HDC dc, const fit_question &question)
{
    fit_result result;
    result.fitted = GetTextFit(dc, question.text.data(), static_cast<int>(question.text.size()), question.room,
                               question.max, question.take_first, &result.used, &result.width);
    return result;
}

std::ostream &operator<<(std::ostream &out, const fit_result &result)
{
    return out << result.fitted << " characters, " << result.used << " bytes, " << result.width << " dots";
}

/* Lines as a job measures them: text beyond ASCII to the end of its line. */
const std::vector<std::string> lines = {
    "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5 end",
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0 and some more text after it",
    "caf\xC3\xA9 na\xC3\xAF" "ve \xC3\x85ngstr\xC3\xB6m \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x80\xE2\x94\x90",
    "\xF0\x9F\x98\x80 \xF0\x9F\x8E\x89 \xE2\x98\x95 emoji",
    "\xC0\x80\xE2\x82" "A\xE6\x97 bytes that are not UTF-8 \x93q\x94",
};

/* Every line in rooms from none to more than it needs, with limits and take_first both ways. */
std::vector<fit_question> questions()
{
    std::vector<fit_question> asked;
    for (const std::string &line : lines)
        for (long room : {0L, 90L, 333L, 1000L, 1L << 20})
            for (int max : {2, 999})
                for (BOOL take_first : {FALSE, TRUE})
                    asked.push_back({line, room, max, take_first});
    return asked;
}


HFONT make_font(const font_row &row)
{
    return CreateFont(row.height, row.width, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, row.face);
}

class TextFitMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_bound = text_fit_memory_bound;
        text_fit_memory_totals = {};
        dc = discarding_printer();
        fresh = discarding_printer();
        ASSERT_NE(dc, nullptr) << printer_last_error();
        ASSERT_NE(fresh, nullptr) << printer_last_error();
    }
    void TearDown() override
    {
        DeleteDC(dc);
        DeleteDC(fresh);
        for (HFONT font : made)
            DeleteObject(font);
        text_fit_memory_bound = saved_bound;
    }
    /* Selects a font made from row in both contexts. */
    void select_font(const font_row &row)
    {
        made.push_back(make_font(row));
        made.push_back(make_font(row));
        SelectObject(dc, made[made.size() - 2]);
        SelectObject(fresh, made.back());
    }
    /* Asks dc and the context without memory the same; expects the same answer and
     * returns whether dc gave it without measuring. */
    bool ask_both(const fit_question &question)
    {
        const long reused = text_fit_memory_totals.reused;
        const fit_result answer = ask(dc, question);
        EXPECT_EQ(answer, ask(fresh, question)) << "room " << question.room << ", max " << question.max
                                                << ", take_first " << question.take_first;
        return text_fit_memory_totals.reused > reused;
    }

    HDC dc = nullptr;        /* the context with the memory */
    HDC fresh = nullptr;     /* one that is never told to keep anything */
    std::vector<HFONT> made;
    size_t saved_bound = 0;
};

TEST_F(TextFitMemory, TheSecondLayoutIsGivenWhatTheFirstMeasured)
{
    const std::vector<fit_question> asked = questions();
    for (const font_row &row : fonts) {
        SCOPED_TRACE(row.face);
        select_font(row);
        text_fit_memory_totals = {};
        ASSERT_TRUE(SetTextFitMemory(dc, TFM_KEEP));
        for (const fit_question &question : asked)
            EXPECT_FALSE(ask_both(question));
        ASSERT_TRUE(SetTextFitMemory(dc, TFM_REUSE));
        for (const fit_question &question : asked)
            EXPECT_TRUE(ask_both(question));
        EXPECT_EQ(text_fit_memory_totals.kept, static_cast<long>(asked.size()));
        EXPECT_EQ(text_fit_memory_totals.reused, static_cast<long>(asked.size()));
        EXPECT_EQ(text_fit_memory_totals.refused, 0);
        /* All were given again: a third layout measures. */
        EXPECT_FALSE(ask_both(asked.front()));
    }
}

/* A change to the question the first layout asked, in the second. */
struct change_row {
    const char *what;
    void (*change)(fit_question &question, int used);  /* used: the bytes the answer took */
    bool reused;                                         /* the kept answer still given */
};

const change_row changes[] = {
    {"nothing", [](fit_question &, int) {}, true},
    {"one byte more of text", [](fit_question &q, int) { q.text += "x"; }, false},
    {"a dot less room", [](fit_question &q, int) { q.room--; }, false},
    {"a dot more room", [](fit_question &q, int) { q.room++; }, false},
    {"a lower limit", [](fit_question &q, int) { q.max = 3; }, false},
    {"take_first", [](fit_question &q, int) { q.take_first = TRUE; }, false},
    {"the first byte", [](fit_question &q, int) { q.text[0] = 'K'; }, false},
    {"a byte of the last character taken", [](fit_question &q, int used) { q.text[used - 1] ^= 0x01; }, false},
    {"the character refused", [](fit_question &q, int used) { q.text[used] = 'i'; }, false},
    {"a byte right after the refused one's first", [](fit_question &q, int used) { q.text[used + 1] = 'i'; },
     false},
    {"a byte past those read", [](fit_question &q, int used) { q.text[used + 4] = '!'; }, true},
    {"the last byte", [](fit_question &q, int) { q.text.back() = '?'; }, true},
};

TEST_F(TextFitMemory, AnyDifferenceInWhatIsReadIsMeasuredAfresh)
{
    for (const font_row &row : fonts) {
        SCOPED_TRACE(row.face);
        select_font(row);
        /* Greek letters of two bytes, then ASCII: room for five letters and a dot stops it in the Greek. */
        const fit_question first = {lines[0], GetTextWidth(fresh, lines[0].data(), 10) + 1, 999, FALSE};
        const fit_result measured = ask(fresh, first);
        ASSERT_GT(measured.fitted, 1);
        ASSERT_LT(measured.used + 5, static_cast<int>(first.text.size()));
        for (const change_row &change : changes) {
            SCOPED_TRACE(change.what);
            fit_question second = first;
            change.change(second, measured.used);
            SetTextFitMemory(dc, TFM_KEEP);
            EXPECT_FALSE(ask_both(first));
            SetTextFitMemory(dc, TFM_REUSE);
            const long refused = text_fit_memory_totals.refused;
            EXPECT_EQ(ask_both(second), change.reused);
            EXPECT_EQ(text_fit_memory_totals.refused - refused, change.reused ? 0 : 1);
        }
    }
}

TEST_F(TextFitMemory, AnotherFontIsMeasuredInItsOwn)
{
    const std::vector<fit_question> asked = questions();
    select_font(fonts[0]);
    SetTextFitMemory(dc, TFM_KEEP);
    for (const fit_question &question : asked)
        ask_both(question);
    /* The font measured in is deleted and another made, which may take its place in memory. */
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(made[0]);
    made.erase(made.begin());
    select_font(fonts[1]);
    SetTextFitMemory(dc, TFM_REUSE);
    for (const fit_question &question : asked)
        EXPECT_FALSE(ask_both(question));
    EXPECT_EQ(text_fit_memory_totals.reused, 0);
    EXPECT_EQ(text_fit_memory_totals.refused, static_cast<long>(asked.size()));
}

TEST_F(TextFitMemory, AQuestionAskedDifferentlyLeavesTheOthersInStep)
{
    std::vector<fit_question> asked = questions();
    select_font(fonts[1]);
    SetTextFitMemory(dc, TFM_KEEP);
    for (const fit_question &question : asked)
        ask_both(question);
    asked[3].room += 7;
    asked[10].text[0] = 'Q';
    asked.push_back({lines[1], 500, 999, TRUE});
    SetTextFitMemory(dc, TFM_REUSE);
    for (size_t at = 0; at < asked.size(); at++) {
        SCOPED_TRACE(at);
        EXPECT_EQ(ask_both(asked[at]), at != 3 && at != 10 && at + 1 != asked.size());
    }
    EXPECT_EQ(text_fit_memory_totals.refused, 2);
}

/* What the context is told between the layouts, and what the second is then given. */
struct lifecycle_row {
    const char *what;
    std::vector<int> modes;  /* SetTextFitMemory calls after the first layout */
    bool reused;             /* the second layout given the first's answers */
};

const lifecycle_row lifecycles[] = {
    {"reuse", {TFM_REUSE}, true},
    {"reuse twice: from the first again", {TFM_REUSE, TFM_REUSE}, true},
    {"nothing: still keeping", {}, false},
    {"forget, then reuse", {TFM_FORGET, TFM_REUSE}, false},
    {"keep again, then reuse", {TFM_KEEP, TFM_REUSE}, false},
};

TEST_F(TextFitMemory, OnlyKeptAnswersNotForgottenAreGivenAgain)
{
    const std::vector<fit_question> asked = questions();
    select_font(fonts[0]);
    for (const lifecycle_row &row : lifecycles) {
        SCOPED_TRACE(row.what);
        SetTextFitMemory(dc, TFM_FORGET);
        for (const fit_question &question : asked)
            ask_both(question);
        SetTextFitMemory(dc, TFM_KEEP);
        for (const fit_question &question : asked)
            ask_both(question);
        for (int mode : row.modes)
            SetTextFitMemory(dc, mode);
        for (const fit_question &question : asked)
            EXPECT_EQ(ask_both(question), row.reused);
    }
}

/* The bytes one kept answer takes in a memory. */
size_t bytes_of_one_answer()
{
    text_fit_memory memory;
    memory.start_keeping();
    memory.keep({nullptr, 0, 2, 100, 999, false}, nullptr, "ab", {2, 2, 20});
    return memory.bytes_held();
}

TEST_F(TextFitMemory, PastTheBoundEverythingIsMeasured)
{
    /* Room for five answers and half of another; the context made now keeps to it. */
    const size_t one = bytes_of_one_answer();
    ASSERT_GT(one, 0u);
    text_fit_memory_bound = one * 5 + one / 2;
    DeleteDC(dc);
    dc = discarding_printer();
    ASSERT_NE(dc, nullptr);
    select_font(fonts[2]);
    std::vector<fit_question> asked;
    for (int copy = 0; copy < 4; copy++)
        for (const std::string &line : lines)
            asked.push_back({line, 1L << 20, 999, FALSE});
    /* Short ones last, which take no more than the long ones. */
    for (int copy = 0; copy < 4; copy++)
        asked.push_back({"\xC3\xA9", 1L << 20, 999, FALSE});
    SetTextFitMemory(dc, TFM_KEEP);
    for (const fit_question &question : asked)
        ask_both(question);
    SetTextFitMemory(dc, TFM_REUSE);
    size_t given = 0;
    while (given < asked.size() && ask_both(asked[given]))
        given++;
    EXPECT_EQ(given, 5u);
    for (size_t at = given + 1; at < asked.size(); at++)
        EXPECT_FALSE(ask_both(asked[at])) << at;
    EXPECT_EQ(text_fit_memory_totals.refused, 0);
}

/* The memory alone: what it holds stays under its bound, and each part of a question counts. */
TEST(TextFitMemoryRecord, HoldsNoMoreThanItsBound)
{
    const size_t one = bytes_of_one_answer();
    const size_t saved = text_fit_memory_bound;
    text_fit_memory_bound = 4096;
    text_fit_memory memory;
    text_fit_memory_bound = saved;
    memory.start_keeping();
    const std::string text(200, 'x');
    for (int line = 0; line < 10000; line++)
        memory.keep({nullptr, 0, 200, line, 999, false}, nullptr, text.data(), {line % 200, line % 200, line});
    const size_t held = memory.bytes_held();
    EXPECT_GT(held + one, 4096u);
    EXPECT_LE(held, 4096u);
    memory.start_reusing();
    text_fit_answer answer;
    size_t given = 0;
    while (memory.recall({nullptr, 0, 200, static_cast<long>(given), 999, false}, text.data(), answer)) {
        EXPECT_EQ(answer.width, static_cast<long>(given));
        given++;
    }
    /* Every answer held, and only those, given again in order. */
    EXPECT_EQ(given * one, held);
    /* The last one given, the memory is freed. */
    EXPECT_EQ(memory.bytes_held(), 0u);
}

/* A part of a kept question changed in the one asked again. */
struct field_row {
    const char *what;
    void (*change)(text_fit_question &question);
};

const field_row fields[] = {
    {"font", [](text_fit_question &q) { q.font = reinterpret_cast<const realized_font *>(&fields); }},
    {"extra spacing", [](text_fit_question &q) { q.extra = 1; }},
    {"count", [](text_fit_question &q) { q.count = 7; }},
    {"room", [](text_fit_question &q) { q.room = 101; }},
    {"max", [](text_fit_question &q) { q.max = 998; }},
    {"take_first", [](text_fit_question &q) { q.take_first = true; }},
    {"room past 32 bits", [](text_fit_question &q) { q.room += 1L << 40; }},
    {"count past 16 bits", [](text_fit_question &q) { q.count += 1 << 16; }},
    {"max past 16 bits", [](text_fit_question &q) { q.max += 1 << 16; }},
    {"negative extra spacing", [](text_fit_question &q) { q.extra = -1; }},
};

TEST(TextFitMemoryRecord, EachPartOfTheQuestionIsCompared)
{
    const char text[] = "\xCE\xB1\xCE\xB2\xCE\xB3\xCE\xB4";
    const text_fit_question kept = {nullptr, 0, 8, 100, 999, false};
    const text_fit_answer answer = {2, 4, 60};
    for (const field_row &row : fields) {
        SCOPED_TRACE(row.what);
        text_fit_memory memory;
        memory.start_keeping();
        memory.keep(kept, nullptr, text, answer);
        memory.keep(kept, nullptr, text, answer);
        memory.start_reusing();
        text_fit_question asked = kept;
        row.change(asked);
        text_fit_answer given = {-1, -1, -1};
        EXPECT_FALSE(memory.recall(asked, text, given));
        EXPECT_EQ(given.fitted, -1);
        EXPECT_TRUE(memory.recall(kept, text, given));
        EXPECT_EQ(given.width, 60);
        EXPECT_EQ(given.used, 4);
    }
}

/* Every bit of every byte the measuring read counts, whatever their number (across
 * the 16 and 32 bytes a digest takes at a time and the shorter ends), and no byte
 * after them. */
TEST(TextFitMemoryRecord, EveryBitOfTheBytesReadIsComparedAndNoOther)
{
    std::string text;
    for (int at = 0; at < 108; at++)
        text += static_cast<char>(0x41 + at * 7 % 90);
    for (int read = 1; read <= 100; read++) {
        SCOPED_TRACE(read);
        /* Up to four bytes as the whole text, more as the answer's bytes and the four after them. */
        const int count = read <= 4 ? read : static_cast<int>(text.size());
        const int used = read <= 4 ? read - 1 : read - 4;
        const text_fit_question question = {nullptr, 0, count, 1000, 999, false};
        const text_fit_answer answer = {used, used, used * 10L};
        text_fit_memory memory;
        memory.start_keeping();
        const int altered = read * 8 + (count - read);
        for (int kept = 0; kept <= altered; kept++)
            memory.keep(question, nullptr, text.data(), answer);
        memory.start_reusing();
        text_fit_answer given;
        for (int at = 0; at < read; at++)
            for (int bit = 0; bit < 8; bit++) {
                std::string changed = text;
                changed[at] = static_cast<char>(changed[at] ^ (1 << bit));
                EXPECT_FALSE(memory.recall(question, changed.data(), given)) << "byte " << at << ", bit " << bit;
            }
        for (int at = read; at < count; at++) {
            std::string changed = text;
            changed[at] = '!';
            EXPECT_TRUE(memory.recall(question, changed.data(), given)) << "byte " << at;
        }
        EXPECT_TRUE(memory.recall(question, text.data(), given));
        EXPECT_EQ(given.used, used);
        EXPECT_EQ(given.width, used * 10L);
    }
}

/* An answer whose numbers the record cannot hold, kept between two that it can. */
struct number_row {
    const char *what;
    int count;                /* bytes of text asked about */
    long room;                /* dots */
    text_fit_answer answer;
    bool given;               /* given again */
};

const number_row numbers[] = {
    {"small numbers", 8, 100, {2, 4, 60}, true},
    {"room past 32 bits", 8, 1L << 40, {4, 8, 120}, true},
    {"width past 32 bits", 8, 1L << 40, {4, 8, 1L << 33}, false},
    {"bytes past 16 bits", 70000, 1L << 40, {70000, 70000, 700000}, false},
    {"characters past 16 bits", 70000, 1L << 40, {65536, 70000, 700000}, false},
};

TEST(TextFitMemoryRecord, AnAnswerTooLargeToKeepIsMeasuredAndTheNextStaysInStep)
{
    const std::string text(70000, 'x');
    const text_fit_question neighbour = {nullptr, 0, 8, 100, 999, false};
    const text_fit_answer neighbour_answer = {3, 3, 30};
    for (const number_row &row : numbers) {
        SCOPED_TRACE(row.what);
        const text_fit_question question = {nullptr, 0, row.count, row.room, 99999, false};
        text_fit_memory memory;
        memory.start_keeping();
        memory.keep(neighbour, nullptr, text.data(), neighbour_answer);
        memory.keep(question, nullptr, text.data(), row.answer);
        memory.keep(neighbour, nullptr, text.data(), neighbour_answer);
        memory.start_reusing();
        text_fit_answer given;
        EXPECT_TRUE(memory.recall(neighbour, text.data(), given));
        given = {-1, -1, -1};
        EXPECT_EQ(memory.recall(question, text.data(), given), row.given);
        if (row.given) {
            EXPECT_EQ(given.fitted, row.answer.fitted);
            EXPECT_EQ(given.used, row.answer.used);
            EXPECT_EQ(given.width, row.answer.width);
        }
        EXPECT_TRUE(memory.recall(neighbour, text.data(), given));
        EXPECT_EQ(given.width, 30);
    }
}

TEST(SetTextFitMemory, OnlyThePrinterKeepsAnswers)
{
    printer_settings settings;
    settings.output = printer_output::pdf_file;
    settings.name = "/dev/null";
    HDC printer = printer_dc_create(settings);
    ASSERT_NE(printer, nullptr);
    recording_reset();
    HDC recording = recording_dc_create(recording_caps{});
    EXPECT_TRUE(SetTextFitMemory(printer, TFM_KEEP));
    EXPECT_TRUE(SetTextFitMemory(printer, TFM_REUSE));
    EXPECT_TRUE(SetTextFitMemory(printer, TFM_FORGET));
    EXPECT_FALSE(SetTextFitMemory(printer, 3));
    EXPECT_FALSE(SetTextFitMemory(printer, -1));
    EXPECT_FALSE(SetTextFitMemory(recording, TFM_KEEP));
    EXPECT_FALSE(SetTextFitMemory(nullptr, TFM_KEEP));
    /* The recording device still measures, as before. */
    int used = 0;
    long width = 0;
    EXPECT_EQ(GetTextFit(recording, "ab", 2, 1L << 20, 9, FALSE, &used, &width), 2);
    DeleteDC(recording);
    DeleteDC(printer);
}

} // namespace
