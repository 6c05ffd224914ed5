/* Tests of device contexts and GDI objects: the stock selection of a new context,
 * SelectObject's previous object, DeleteObject of selected, stock and stale
 * objects, the order of the document calls, DrawText placement and the current
 * position. */
#include "platform/recording/recording_device.h"
#include "platform/api/win16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the GDI calls on recording contexts, which need no screen or printer, and checks the
// returned values, the deletion counters and the recorded calls. The fixture hands each of its
// tests a fresh context, while the tests that delete contexts or read a finished recording make
// their own. Two tables run through parameterized tests: one replays sequences of document calls
// and compares the kinds recorded, the other draws one line of text and compares the position and
// string recorded. An object must leave every context, by another selection or by deletion of the
// context, before DeleteObject accepts it.
class Objects : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder's counters outlive a context, so they are cleared first; otherwise a check
        // such as fonts_deleted being 1 would include deletions from earlier tests.
        recording_reset();
        dc = recording_dc_create(recording_caps{});
    }
    void TearDown() override { DeleteDC(dc); }
    HDC dc = nullptr;
};

TEST_F(Objects, NewContextHoldsStockToolsAndSelectReturnsThePrevious)
{
    HFONT font = CreateFont(10, 5, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HPEN pen = CreatePen(PS_SOLID, 3, 0);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // Comparing with GetStockObject works because a stock object has the same handle at each
    // request.
    EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    /* Each kind has its own slot: selecting a pen leaves the font in place. */
    EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), font);
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), brush);
    // These deletions succeed only because the three selections above put the stock tools back.
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(Objects, SelectedObjectIsNotDeleted)
{
    HFONT font = CreateFont(10, 5, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(dc, font);
    EXPECT_FALSE(DeleteObject(font));
    /* Still alive and selected: text is measured with it. */
    EXPECT_EQ(GetTextWidth(dc, "ab", 2), 10);
    // Selecting another font is what frees this one for deletion.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    EXPECT_TRUE(DeleteObject(font));
    // DeleteObject was called twice on the font, but the refused call is not counted.
    EXPECT_EQ(recording_object_counts().fonts_deleted, 1);
}

TEST_F(Objects, DeletingTheContextReleasesItsSelection)
{
    HDC other = recording_dc_create(recording_caps{});
    HPEN pen = CreatePen(PS_DASH, 1, 0);
    SelectObject(other, pen);
    SelectObject(dc, pen);
    // The pen is held by two contexts, and deleting one must drop only that context's hold.
    DeleteDC(other);
    EXPECT_FALSE(DeleteObject(pen)); /* still in dc */
    SelectObject(dc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(pen));
}

TEST_F(Objects, StockObjectsSurviveDeletion)
{
    HGDIOBJ black = GetStockObject(BLACK_PEN);
    // For a stock object DeleteObject reports success but destroys nothing, so the handle stays
    // valid and can be selected further down.
    EXPECT_TRUE(DeleteObject(black));
    EXPECT_TRUE(DeleteObject(GetStockObject(SYSTEM_FONT))); /* selected and stock */
    EXPECT_EQ(GetStockObject(BLACK_PEN), black);
    HPEN pen = CreatePen(PS_SOLID, 2, 0);
    SelectObject(dc, pen);
    EXPECT_EQ(SelectObject(dc, black), pen);
    DeleteObject(pen);
    // Only the created pen counts; the stock pen and stock font deleted above leave no trace in
    // the counters.
    EXPECT_EQ(recording_object_counts().pens_deleted, 1);
    EXPECT_EQ(recording_object_counts().fonts_deleted, 0);
}

TEST_F(Objects, StaleAndNullHandlesFail)
{
    HBRUSH brush = CreateSolidBrush(0);
    ASSERT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(SelectObject(dc, brush), nullptr);
    EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
    // Neither 9 nor -1 names a stock object here, and 42 is no pen style; each request gives null
    // instead of some default object.
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(CreatePen(42, 1, 0), nullptr);
    EXPECT_FALSE(DeleteObject(nullptr));
}

TEST(Contexts, CallsOnAHandleThatIsNoContextFail)
{
    HDC gone = recording_dc_create(recording_caps{});
    ASSERT_TRUE(DeleteDC(gone));
    // A null handle and the handle of a deleted context must fail in the same way.
    for (HDC dc : {static_cast<HDC>(nullptr), gone}) {
        DOCINFO doc = {10, "x", nullptr};
        RECT rect = {0, 0, 10, 10};
        EXPECT_FALSE(DeleteDC(dc));
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 0);
        EXPECT_EQ(SetMapMode(dc, MM_TEXT), 0);
        // 0 is black, a valid previous colour, so failure needs a value that no RGB colour has.
        EXPECT_EQ(SetTextColor(dc, 0), 0xFFFFFFFFu);
        EXPECT_FALSE(TextOut(dc, 0, 0, "a", 1));
        EXPECT_EQ(GetTextExtent(dc, "a", 1), 0u);
        EXPECT_EQ(DrawText(dc, "a", 1, &rect, 0), 0);
        EXPECT_FALSE(Rectangle(dc, 0, 0, 1, 1));
        EXPECT_FALSE(LineTo(dc, 1, 1));
        EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
        // Only a result that is not positive is required of the document calls here; the exact
        // error code is left open.
        EXPECT_LE(StartDoc(dc, &doc), 0);
        EXPECT_LE(StartPage(dc), 0);
        EXPECT_LE(EndPage(dc), 0);
        EXPECT_LE(EndDoc(dc), 0);
    }
}

/* A context is refused once deleted whichever context was used last before, and
 * deleting one leaves the other working. */
TEST(Contexts, ADeletedContextIsRefusedWhicheverWasUsedLast)
{
    for (bool deleted_used_last : {true, false}) {
        SCOPED_TRACE(deleted_used_last ? "the deleted one used last" : "the other one used last");
        HDC deleted = recording_dc_create(recording_caps{});
        HDC other = recording_dc_create(recording_caps{});
        ASSERT_NE(deleted, other);
        EXPECT_TRUE(TextOut(other, 0, 0, "a", 1));
        EXPECT_TRUE(TextOut(deleted, 0, 0, "a", 1));
        // One more draw on the other context makes it the last one used, which is the second case
        // of the loop.
        if (!deleted_used_last) {
            EXPECT_TRUE(TextOut(other, 0, 0, "a", 1));
        }
        ASSERT_TRUE(DeleteDC(deleted));
        EXPECT_FALSE(TextOut(deleted, 0, 0, "a", 1));
        EXPECT_EQ(GetDeviceCaps(deleted, HORZRES), 0);
        // Using the living context in between shows that the deleted handle stays refused after a
        // switch of contexts.
        EXPECT_TRUE(TextOut(other, 0, 0, "a", 1));
        EXPECT_FALSE(TextOut(deleted, 0, 0, "a", 1));
        EXPECT_FALSE(DeleteDC(deleted));
        ASSERT_TRUE(DeleteDC(other));
        EXPECT_FALSE(TextOut(other, 0, 0, "a", 1));
    }
}

TEST_F(Objects, SettingsReturnThePreviousValue)
{
    EXPECT_EQ(SetTextColor(dc, RGB(0, 187, 0)), 0u);
    EXPECT_EQ(SetTextColor(dc, 0), RGB(0, 187, 0));
    EXPECT_EQ(SetBkColor(dc, 0), 0xFFFFFFu);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
    EXPECT_EQ(SetMapMode(dc, 2), 0); /* only MM_TEXT exists */
}

TEST_F(Objects, LineToMovesTheCurrentPosition)
{
    EXPECT_EQ(MoveTo(dc, 10, 20), MAKELONG(0, 0));
    LineTo(dc, 30, 40);
    // LineTo left the position at its end point, so MoveTo returns 30 in the low word and 40 in
    // the high word.
    EXPECT_EQ(MoveTo(dc, 1, 2), MAKELONG(30, 40));
}

/* One document call sequence, with what each call returns. */
struct doc_row {
    const char *name;              /* what the sequence shows */
    std::vector<int> calls;        /* 0 StartDoc, 1 StartPage, 2 EndPage, 3 EndDoc, 4 AbortDoc */
    // Matched with calls by index, so both lists need the same length.
    std::vector<int> results;      /* positive, or -1 for a call out of order */
    std::vector<recorded_kind> recorded; /* document calls in the recording */
};

class DocumentOrder : public ::testing::TestWithParam<doc_row> {};

TEST_P(DocumentOrder, OutOfOrderCallsFailAndAreRecorded)
{
    const doc_row &row = GetParam();
    HDC dc = recording_dc_create(recording_caps{});
    DOCINFO doc = {10, "job", nullptr};
    for (size_t i = 0; i < row.calls.size(); i++) {
        int result = 0;
        switch (row.calls[i]) {
        case 0: result = StartDoc(dc, &doc); break;
        case 1: result = StartPage(dc); break;
        case 2: result = EndPage(dc); break;
        case 3: result = EndDoc(dc); break;
        case 4: result = AbortDoc(dc); break;
        }
        // Any positive result counts as 1, while failures are compared exactly.
        EXPECT_EQ(result > 0 ? 1 : result, row.results[i]) << row.name << " call " << i;
    }
    // Deleting comes before reading the recording because it abandons a document still open, which
    // adds the abort_doc expected in "page before doc".
    DeleteDC(dc);
    std::vector<recorded_kind> kinds;
    for (const recorded_call &call : recording_last_document())
        if (call.kind != recorded_kind::delete_dc)
            kinds.push_back(call.kind);
    EXPECT_EQ(kinds, row.recorded) << row.name;
}

using K = recorded_kind;
// Refused calls are recorded too. In "page before doc" StartPage fails, StartDoc then opens a
// document that nothing ends, and DeleteDC aborts it. EndDoc succeeds with a page still open, and
// after AbortDoc a StartPage fails and DeleteDC adds no second abort.
INSTANTIATE_TEST_SUITE_P(Cases, DocumentOrder, ::testing::Values(
    /* name, calls, results, recorded */
    doc_row{"whole", {0, 1, 2, 3}, {1, 1, 1, 1}, {K::start_doc, K::start_page, K::end_page, K::end_doc}},
    doc_row{"page before doc", {1, 0}, {-1, 1}, {K::start_page, K::start_doc, K::abort_doc}},
    doc_row{"end page without page", {0, 2, 3}, {1, -1, 1}, {K::start_doc, K::end_page, K::end_doc}},
    doc_row{"doc twice", {0, 0, 3}, {1, -1, 1}, {K::start_doc, K::start_doc, K::end_doc}},
    doc_row{"page twice", {0, 1, 1, 3}, {1, 1, -1, 1}, {K::start_doc, K::start_page, K::start_page, K::end_doc}},
    doc_row{"end doc with page open", {0, 1, 3, 2}, {1, 1, 1, -1},
            {K::start_doc, K::start_page, K::end_doc, K::end_page}},
    doc_row{"end doc without doc", {3}, {-1}, {K::end_doc}},
    doc_row{"abort", {0, 1, 4, 1}, {1, 1, 1, -1}, {K::start_doc, K::start_page, K::abort_doc, K::start_page}}));

TEST(Contexts, DeletingAContextInADocumentAbandonsIt)
{
    HDC dc = recording_dc_create(recording_caps{});
    DOCINFO doc = {10, "job", nullptr};
    StartDoc(dc, &doc);
    StartPage(dc);
    DeleteDC(dc);
    const std::vector<recorded_call> &calls = recording_last_document();
    // StartDoc, StartPage, the implied abort and the deletion make four; the check must stop the
    // test on a mismatch because entries 2 and 3 are read next.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].kind, recorded_kind::abort_doc);
    EXPECT_EQ(calls[3].kind, recorded_kind::delete_dc);
}

struct draw_text_row {
    std::string text;   /* bytes given, NUL-terminated; count -1 */
    RECT rect;          /* the rectangle */
    UINT format;        /* DT_... */
    // The left edge of the text under every alignment, so a right-aligned row holds the
    // rectangle's right side less the text width.
    int x;              /* where the recording saw the text drawn */
    int y;
    std::string drawn;  /* the text drawn */
};

class DrawTextPlacement : public ::testing::TestWithParam<draw_text_row> {};

/* A font of 10 x 5 dots: each character 5 wide, the cell 10 high. */
TEST_P(DrawTextPlacement, PlacesOneLine)
{
    const draw_text_row &row = GetParam();
    HDC dc = recording_dc_create(recording_caps{});
    HFONT font = CreateFont(10, 5, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(dc, font);
    RECT rect = row.rect;
    // The result is the height of the line, 10, whatever the format or the rectangle.
    EXPECT_EQ(DrawText(dc, row.text.c_str(), -1, &rect, row.format), 10);
    const std::vector<recorded_call> &calls = recording_calls(dc);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().kind, recorded_kind::draw_text);
    EXPECT_EQ(calls.back().x, row.x);
    EXPECT_EQ(calls.back().y, row.y);
    EXPECT_EQ(calls.back().text, row.drawn);
    // The context goes first: while it holds the font, DeleteObject would refuse.
    DeleteDC(dc);
    DeleteObject(font);
}

// "abcd" is 20 wide in a rectangle 50 wide, so centred it starts at 10 + 30 / 2 = 25 and
// right-aligned at 60 - 20 = 40. Twelve characters take 60 in a width of 30, giving 10 - 30 / 2 =
// -5. With DT_VCENTER and DT_SINGLELINE, y is (30 - 10) / 2 = 10. A single & is dropped and &&
// draws one &, unless DT_NOPREFIX is given.
INSTANTIATE_TEST_SUITE_P(Cases, DrawTextPlacement, ::testing::Values(
    /* text, rect, format, x, y, drawn */
    draw_text_row{"abcd", {10, 20, 60, 80}, DT_LEFT, 10, 20, "abcd"},
    draw_text_row{"abcd", {10, 20, 60, 80}, DT_CENTER, 25, 20, "abcd"},
    draw_text_row{"abc", {10, 20, 60, 80}, DT_CENTER, 27, 20, "abc"},          /* 35 / 2 cut to 17 */
    draw_text_row{"abcd", {10, 20, 60, 80}, DT_RIGHT, 40, 20, "abcd"},
    draw_text_row{"abcdefghijkl", {10, 20, 40, 80}, DT_CENTER, -5, 20, "abcdefghijkl"}, /* spills both sides */
    draw_text_row{"ab", {0, 0, 100, 30}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 45, 10, "ab"},
    draw_text_row{"ab", {0, 0, 100, 30}, DT_VCENTER, 0, 0, "ab"},               /* VCENTER needs SINGLELINE */
    draw_text_row{"&Open", {0, 0, 100, 30}, DT_LEFT, 0, 0, "Open"},
    draw_text_row{"a&&b", {0, 0, 100, 30}, DT_LEFT, 0, 0, "a&b"},
    draw_text_row{"a&&b", {0, 0, 100, 30}, DT_NOPREFIX, 0, 0, "a&&b"}));

} // namespace
