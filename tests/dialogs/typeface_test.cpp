// The typeface choice: what the Font dialog is given, and what of its answer is kept.
#include <optional>
#include <string>

#include "dialog_fixture.h"
#include "options/options.h"
#include "options/typeface.h"
#include "resources/resource_ids.h"
#include "tests/support/plain_window.h"

namespace {

struct typeface_row {
    const char *before;               // options.typeface before the call
    std::optional<std::string> answer; // the face picked, or nullopt for Cancel
    const char *after;                // options.typeface afterwards
};

const std::string forty_characters = "Forty Character Face Name For The Dialog";

// typeface before, the dialog's answer, typeface after
const typeface_row typeface_rows[] = {
    {"MS Serif", std::nullopt, "MS Serif"},
    {"MS Serif", std::string("DejaVu Sans"), "DejaVu Sans"},
    {"DejaVu Sans", std::string("DejaVu Sans"), "DejaVu Sans"},
    {"MS Serif", forty_characters, "Forty Character Face Name For T"},
    {"MS Serif", std::string(""), "MS Serif"}, // a dialog that names no face
};

TEST_F(DialogTest, ChooseTypefaceKeepsOnlyAPickedFace)
{
    ASSERT_EQ(forty_characters.size(), 40u);
    for (const typeface_row &row : typeface_rows) {
        SCOPED_TRACE(std::string("answer ") + (row.answer ? *row.answer : "cancel"));
        headless_reset();
        lstrcpy(options.typeface, row.before);
        headless_queue_font_answer(row.answer);
        HWND owner = make_plain_window("owner");
        ASSERT_NE(owner, nullptr);
        choose_typeface(owner);
        EXPECT_STREQ(options.typeface, row.after);
        EXPECT_EQ(font_choice.hwndOwner, owner);
        EXPECT_EQ(font_choice.lpLogFont, &chosen_font);
        EXPECT_EQ(font_choice.Flags, static_cast<DWORD>(CF_SCREENFONTS | CF_EFFECTS));
        EXPECT_EQ(font_choice.Flags & CF_INITTOLOGFONTSTRUCT, 0u);
        EXPECT_EQ(font_choice.rgbColors, 0u);
        EXPECT_EQ(font_choice.lStructSize, sizeof(CHOOSEFONT));
        std::vector<headless_event> shown = headless_events_of(headless_event::FONT_DIALOG);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].window, owner);
        EXPECT_EQ(shown[0].style, static_cast<UINT>(CF_SCREENFONTS | CF_EFFECTS));
        EXPECT_EQ(shown[0].text, ""); // the dialog does not start from the current face
    }
}

TEST_F(DialogTest, SelectFontShowsTheFaceChangedOrNot)
{
    lstrcpy(options.typeface, "MS Serif");
    headless_queue_font_answer(std::string("Liberation Mono"));
    headless_queue_font_answer(std::nullopt);
    std::string after_pick, after_cancel;
    show_confirm({[&](HWND dialog) {
        headless_click(dialog, PREPRINT_SELECT_FONT);
        after_pick = headless_item_text(dialog, PREPRINT_TYPEFACE);
        headless_click(dialog, PREPRINT_SELECT_FONT);
        after_cancel = headless_item_text(dialog, PREPRINT_TYPEFACE);
        headless_click(dialog, ID_CANCEL_BUTTON);
    }});
    EXPECT_EQ(after_pick, "Liberation Mono");
    EXPECT_EQ(after_cancel, "Liberation Mono");
    // Cancel of the Confirm dialog keeps the face chosen.
    EXPECT_STREQ(options.typeface, "Liberation Mono");
    std::vector<headless_event> shown = headless_events_of(headless_event::FONT_DIALOG);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].window, nullptr); // owned by the Confirm dialog
}

} // namespace
