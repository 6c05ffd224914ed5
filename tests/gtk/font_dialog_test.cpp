/* font_dialog_test.cpp: the Font dialog (F9) picks the typeface by its name typed
 * into the chooser's search; saving the options (Ctrl+S) writes that face to the
 * preferences file, and a cancelled dialog leaves the face as it was. */
#include "tests/gtk/desktop_fixture.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string read_whole(const std::string &path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

class font_dialog_test : public desktop_test {
protected:
    std::string preferences() { return home->file("config") + "/quiltsheet/qsheet.prf"; }

    /* F9, the face typed into the search, then Enter (choose) or Alt+C (Cancel). */
    void pick_face(const std::string &face, unsigned long answer)
    {
        desk->focus(main_window);
        desk->key(XK_F9);
        Window chooser = desk->wait_for_window("Font");
        ASSERT_NE(chooser, 0u) << "no Font dialog came";
        ASSERT_TRUE(wait_until_drawn(chooser));
        // Of a fixed size: a window manager gives a resizable window a handle, an empty strip under the buttons.
        XSizeHints hints = {};
        long supplied = 0;
        ASSERT_TRUE(XGetWMNormalHints(desk->display(), chooser, &hints, &supplied));
        EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize) && hints.min_width == hints.max_width &&
                    hints.min_height == hints.max_height)
            << "the Font dialog can be resized";
        desk->focus(chooser);
        desk->type(face);
        screenshot(chooser, answer == XK_Return ? "font-dialog" : "font-dialog-cancelled");
        if (answer == XK_Return)
            desk->key(answer);
        else
            desk->key(answer, {XK_Alt_L});
        ASSERT_TRUE(desk->wait_for_window_gone("Font")) << "the Font dialog stayed up";
    }

    /* Ctrl+S with the preferences file removed first, so what is read is what this save wrote. */
    std::string save_and_read()
    {
        std::remove(preferences().c_str());
        desk->focus(main_window);
        desk->key(XK_s, {XK_Control_L});
        Window told = desk->wait_for_window("Quiltsheet");
        EXPECT_NE(told, 0u) << "no word that the options were saved";
        if (told) {
            desk->focus(told);
            desk->key(XK_Return);
            EXPECT_TRUE(desk->wait_for_window_gone("Quiltsheet"));
        }
        EXPECT_TRUE(desk->wait_until([&] { return file_has_content(preferences()); })) << "nothing saved";
        return read_whole(preferences());
    }
};

TEST_F(font_dialog_test, the_face_typed_into_the_search_is_saved_and_a_cancel_keeps_it)
{
    start_program();
    // face typed, answer, face the saved record starts with
    struct row {
        const char *typed;
        unsigned long answer;
        const char *saved_face;
    };
    const row rows[] = {
        {"Liberation Serif", XK_Return, "Liberation Serif/"},
        {"DejaVu Sans Mono", XK_c, "Liberation Serif/"},
        {"DejaVu Sans Mono", XK_Return, "DejaVu Sans Mono/"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.typed) + (r.answer == XK_Return ? " chosen" : " cancelled"));
        pick_face(r.typed, r.answer);
        std::string saved = save_and_read();
        EXPECT_EQ(saved.rfind(r.saved_face, 0), 0u) << saved;
        if (::testing::Test::HasFatalFailure())
            return;
    }
}
