/* SetAbortProc: the procedure hears of every page EndPage gives to the device,
 * and of nothing once removed. */
#include <gtest/gtest.h>

#include <vector>

#include "platform/recording/recording_device.h"
#include "platform/api/win16.h"

namespace {

// hear_page is given only a context and a code, so what it hears is left in this shared list;
// SetUp empties it so no test sees another's pages.
std::vector<HDC> pages_heard;

BOOL hear_page(HDC dc, int code)
{
    // EXPECT, since a fatal ASSERT returns no value and would not compile in a function that
    // returns BOOL.
    EXPECT_EQ(code, 0);
    pages_heard.push_back(dc);
    return TRUE;
}

class abort_proc : public ::testing::Test {
protected:
    void SetUp() override
    {
        recording_reset();
        pages_heard.clear();
        dc = recording_dc_create(recording_caps{});
        ASSERT_NE(dc, nullptr);
    }
    void TearDown() override { DeleteDC(dc); }

    // An ASSERT that fails in here leaves only this helper; the test goes on to its own checks.
    void print_pages(int count)
    {
        DOCINFO doc = {10, "pages", nullptr};
        ASSERT_GT(StartDoc(dc, &doc), 0);
        for (int i = 0; i < count; i++) {
            ASSERT_GT(StartPage(dc), 0);
            ASSERT_GT(EndPage(dc), 0);
        }
        ASSERT_GT(EndDoc(dc), 0);
    }

    HDC dc = nullptr;
};

TEST_F(abort_proc, called_once_for_every_page_ended)
{
    ASSERT_GT(SetAbortProc(dc, hear_page), 0);
    print_pages(3);
    EXPECT_EQ(pages_heard, std::vector<HDC>(3, dc));
}

TEST_F(abort_proc, installed_before_the_document_and_removed_with_null)
{
    ASSERT_GT(SetAbortProc(dc, hear_page), 0);
    print_pages(1);
    ASSERT_GT(SetAbortProc(dc, nullptr), 0);
    // These two pages end with no procedure installed, so the list stays at the 1 page heard
    // before.
    print_pages(2);
    EXPECT_EQ(pages_heard.size(), 1u);
}

TEST_F(abort_proc, a_page_refused_out_of_order_is_not_heard_of)
{
    ASSERT_GT(SetAbortProc(dc, hear_page), 0);
    EXPECT_LE(EndPage(dc), 0);
    EXPECT_TRUE(pages_heard.empty());
}

TEST_F(abort_proc, a_bad_context_is_refused)
{
    EXPECT_EQ(SetAbortProc(nullptr, hear_page), -1);
}

} // namespace
