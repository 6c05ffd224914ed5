/* The desktop's pieces: the Open and Font dialogs, drops, the clipboard, help. */
#include "user_fixture.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

// Names and patterns alternate, each ended by a NUL. The written final NUL and the literal's own
// terminator together make the double NUL that ends the list.
const char filter[] = "Text files\0*.txt\0All files\0*.*\0";

/* The bytes of a literal that holds NULs, without the literal's own terminator. */
template <size_t N> std::string bytes(const char (&literal)[N])
{
    // N counts the literal's terminator, so N - 1 drops just that one; building the string from a
    // plain pointer would stop at the first NUL inside. bytes("\0") is thus a string of length 1.
    return std::string(literal, N - 1);
}

// Gives each test a scratch directory and an owner window. The Open dialog can change the current
// directory of the whole process, so the starting one is remembered and put back.
class desktop_test : public user_test {
protected:
    void SetUp() override
    {
        user_test::SetUp();
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/qs_user_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        char here[PATH_MAX];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        start_dir = here;
        owner = make_window();
    }
    void TearDown() override
    {
        // The process may still be inside dir after a choice. It has to leave before the directory
        // is removed, or getcwd in the next SetUp would fail.
        ASSERT_EQ(chdir(start_dir.c_str()), 0);
        std::filesystem::remove_all(dir);
        user_test::TearDown();
    }
    // A failure gives an empty string, which equals neither dir nor start_dir and so fails the
    // comparisons made with it.
    static std::string cwd()
    {
        char here[PATH_MAX];
        return getcwd(here, sizeof here) ? here : "";
    }
    std::string dir, start_dir;
    HWND owner = nullptr;
};

TEST_F(desktop_test, open_dialog_gives_the_selection_in_the_form_asked)
{
    const DWORD multi = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;
    const DWORD blanks = multi | OFN_EXPLORER;
    struct row {
        const char *what;
        DWORD flags;
        // No value at all means that the user cancels the dialog.
        std::optional<std::vector<std::string>> names;   /* chosen in the directory */
        int room;                                      /* nMaxFile; 0 means exactly what the result needs */
        bool chosen;
        std::string result;                            /* with its NULs; "@" stands for the directory */
        UINT first_name;                               /* nFileOffset, counted past the directory */
    };
    // The written \0 at the end of each text survives bytes(), so the comparison below covers the
    // terminator too. Rows that give no choice expect a single NUL, the empty name the buffer
    // started with.
    const std::vector<row> rows = {
        /* what, flags, files chosen, room, result, text (@ = the directory), offset past the directory */
        {"one file", multi, {{"a.txt"}}, 256, true, bytes("@/a.txt\0"), 1},
        {"one file with blanks", blanks, {{"My notes.txt"}}, 256, true, bytes("@/My notes.txt\0"), 1},
        {"several, 3.1 form", multi, {{"a.txt", "b.txt"}}, 256, true, bytes("@ a.txt b.txt\0"), 1},
        {"several, form with NULs", blanks, {{"a.txt", "My notes.txt"}}, 256, true, bytes("@\0a.txt\0My notes.txt\0\0"), 1},
        {"several, exactly fitting", blanks, {{"a.txt", "b.txt"}}, 0, true, bytes("@\0a.txt\0b.txt\0\0"), 1},
        {"one byte short", blanks, {{"a.txt", "b.txt"}}, -1, false, bytes("\0"), 0},
        {"several without multiselect: the first", OFN_FILEMUSTEXIST, {{"a.txt", "b.txt"}}, 256, true, bytes("@/a.txt\0"), 1},
        {"cancelled", multi, std::nullopt, 256, false, bytes("\0"), 0},
    };
    for (const auto &r : rows) {
        fresh_display();
        // An earlier row's choice has moved the process into dir; starting from start_dir again
        // makes the later check prove that this row's own choice moved it.
        ASSERT_EQ(chdir(start_dir.c_str()), 0);
        owner = make_window();
        ASSERT_NE(owner, nullptr);
        std::string expected;
        // Expanding character by character keeps the NULs inside the text, which a C string
        // function would cut at.
        for (char c : r.result)
            expected += c == '@' ? dir : std::string(1, c);
        // Room 0: exactly what the selection needs; -1: one byte less.
        int needed = static_cast<int>((dir + bytes("\0a.txt\0b.txt\0\0")).size());
        // The directory has 19 characters and the tail 14 bytes, so needed is 33: room 0 gives a
        // buffer of 33 bytes and room -1 one of 32.
        int room = r.room > 0 ? r.room : needed + r.room;
        if (r.names) {
            // The test does not create these files; the scripted answer is accepted as it stands
            // even with OFN_FILEMUSTEXIST set.
            std::vector<std::string> paths;
            for (const auto &n : *r.names)
                paths.push_back(dir + "/" + n);
            headless_queue_open_answer(paths);
        } else {
            headless_queue_open_answer(std::nullopt);
        }
        // The 'x' filling is a guard: the byte at index room must still be 'x' after the call. 512
        // is larger than the biggest room, 256, so that index stays inside the vector.
        std::vector<char> buffer(512, 'x');
        buffer[0] = '\0';
        OPENFILENAME ofn = {};
        ofn.lStructSize = 72;
        ofn.hwndOwner = owner;
        ofn.lpstrFilter = filter;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = buffer.data();
        ofn.nMaxFile = static_cast<DWORD>(room);
        ofn.Flags = r.flags;
        EXPECT_EQ(GetOpenFileName(&ofn) != 0, r.chosen) << r.what;
        // Taking a fixed number of bytes compares past the inner NULs; reading the buffer as a C
        // string would see just the directory in the multiple forms.
        EXPECT_EQ(std::string(buffer.data(), expected.size()), expected) << r.what;
        EXPECT_EQ(buffer[static_cast<size_t>(room)], 'x') << r.what << ": wrote past nMaxFile";
        if (r.chosen) {
            // The 1 steps over the separator after the directory, be it a slash, a blank or a NUL:
            // with 19 characters of directory the first name starts at offset 20.
            EXPECT_EQ(ofn.nFileOffset, dir.size() + r.first_name) << r.what;
            EXPECT_EQ(cwd(), dir) << r.what << ": the current directory follows the choice";
        }
        EXPECT_TRUE(IsWindowEnabled(owner)) << r.what;
        auto asked = headless_events_of(headless_event::OPEN_DIALOG);
        ASSERT_EQ(asked.size(), 1u) << r.what;
        // The event shows the filter with a bar where the list has a NUL, and without the closing
        // ones.
        EXPECT_EQ(asked[0].text, "Text files|*.txt|All files|*.*") << r.what;
        EXPECT_EQ(asked[0].style, r.flags) << r.what;
        EXPECT_EQ(asked[0].result, room) << r.what;
        EXPECT_EQ(asked[0].window, owner) << r.what;
    }
}

TEST_F(desktop_test, open_dialog_keeps_the_directory_when_asked_and_refuses_bad_records)
{
    // With OFN_NOCHANGEDIR the choice in dir succeeds but the process stays where it was. This
    // queues one answer, which the first call uses up.
    headless_queue_open_answer(std::vector<std::string>{dir + "/a.txt"});
    char buffer[256] = "";
    OPENFILENAME ofn = {};
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = sizeof buffer;
    ofn.Flags = OFN_NOCHANGEDIR;
    EXPECT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(cwd(), start_dir);

    // Neither a null record nor one without a file buffer gets as far as a dialog, so the event
    // count below stays at two: the answered call and the unscripted one.
    EXPECT_FALSE(GetOpenFileName(nullptr));
    OPENFILENAME no_buffer = {};
    EXPECT_FALSE(GetOpenFileName(&no_buffer));
    // A dialog with nothing scripted is cancelled, and says so.
    EXPECT_FALSE(GetOpenFileName(&ofn));
    auto asked = headless_events_of(headless_event::OPEN_DIALOG);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[1].unanswered);
}

TEST_F(desktop_test, dropped_files_arrive_as_a_handle_that_lists_them)
{
    // 5 + 200 + 4 characters make 209, too long for the 120-byte buffer below but not for the
    // 300-byte one.
    const std::string long_path = "/tmp/" + std::string(200, 'n') + ".txt";
    std::vector<std::string> dropped = {"/tmp/a.txt", "/tmp/My notes.txt", long_path};
    EXPECT_FALSE(headless_drop_files(owner, dropped)) << "the window does not accept drops yet";
    DragAcceptFiles(owner, TRUE);
    ASSERT_TRUE(headless_drop_files(owner, dropped));
    EXPECT_EQ(headless_live_drop_count(), 1);

    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    ASSERT_EQ(msg.message, UINT{WM_DROPFILES});
    // The handle arrives in wParam and belongs to the receiver, who has to give it to DragFinish;
    // the live count is 1 until then.
    HDROP drop = reinterpret_cast<HDROP>(msg.wParam);
    // Index 0xFFFF asks for the number of files instead of a name.
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 3u);
    struct row {
        UINT index;
        UINT size;
        bool with_buffer;
        UINT returned;
        std::string copied;
    };
    // The result leaves out the terminator while the size includes it: size 120 copies 119
    // characters, size 5 copies "/tmp". Without a buffer the full length, 209, comes back. Index 3
    // is one past the last file and gives 0.
    const std::vector<row> rows = {
        /* index, buffer size, buffer given, result, text copied */
        {0, 120, true, 10, "/tmp/a.txt"},
        {1, 120, true, 17, "/tmp/My notes.txt"},
        {2, 120, true, 119, long_path.substr(0, 119)},
        {2, 0, false, static_cast<UINT>(long_path.size()), ""},
        {2, 300, true, static_cast<UINT>(long_path.size()), long_path},
        {3, 120, true, 0, ""},
        {1, 5, true, 4, "/tmp"},
    };
    for (const auto &r : rows) {
        // Zero filling makes the buffer read as an empty string in the rows where nothing is
        // copied.
        std::vector<char> buffer(400, '\0');
        UINT got = DragQueryFile(drop, r.index, r.with_buffer ? buffer.data() : nullptr, r.size);
        EXPECT_EQ(got, r.returned) << r.index << "/" << r.size;
        EXPECT_EQ(std::string(buffer.data()), r.copied) << r.index << "/" << r.size;
    }
    DragFinish(drop);
    EXPECT_EQ(headless_live_drop_count(), 0);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u) << "a finished handle is dead";
    DragAcceptFiles(owner, FALSE);
    EXPECT_FALSE(headless_drop_files(owner, dropped));
}

TEST_F(desktop_test, clipboard_text_is_a_block_the_clipboard_keeps)
{
    struct row {
        const char *what;
        // No value means the clipboard holds no text, which differs from an empty text: that still
        // gives a block, of one byte.
        std::optional<std::string> text;
        UINT format;
        bool has_data;
    };
    const std::vector<row> rows = {
        /* what, clipboard text, format asked, data given */
        {"text", std::string("line one\r\nline two\r\n"), CF_TEXT, true},
        {"empty text", std::string(""), CF_TEXT, true},
        {"no text on the clipboard", std::nullopt, CF_TEXT, false},
        {"a format it does not hold", std::string("x"), 2, false},
    };
    for (const auto &r : rows) {
        headless_reset();
        headless_set_clipboard_text(r.text);
        // Asked before OpenClipboard, so even the rows that have text must get nothing.
        EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr) << r.what << ": closed clipboard";
        ASSERT_TRUE(OpenClipboard(nullptr)) << r.what;
        EXPECT_TRUE(headless_clipboard_is_open());
        HANDLE data = GetClipboardData(r.format);
        EXPECT_EQ(data != nullptr, r.has_data) << r.what;
        if (data) {
            const char *bytes = static_cast<const char *>(GlobalLock(data));
            ASSERT_NE(bytes, nullptr);
            EXPECT_EQ(std::string(bytes), *r.text) << r.what;
            // The block is the text and its terminator: the 20 characters of the first row make 21
            // bytes.
            EXPECT_EQ(GlobalSize(data), r.text->size() + 1) << r.what;
            GlobalUnlock(data);
            // The clipboard keeps ownership of the block, so the test unlocks it but never frees
            // it, and a second request returns the same handle.
            EXPECT_EQ(GetClipboardData(r.format), data) << r.what << ": the same block again";
        }
        EXPECT_TRUE(CloseClipboard()) << r.what;
    }
    // Each pass of the loop closed the clipboard, so there is nothing open to close here.
    EXPECT_FALSE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)) << "held by the first job";
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(desktop_test, font_dialog_fills_the_face_name)
{
    struct row {
        const char *what;
        std::optional<std::string> answer;
        BOOL chosen;
        std::string face;
    };
    const std::string long_face(40, 'F');
    // 15 two-byte characters and a third byte would end past 31 bytes mid-character.
    std::string accented;
    for (int i = 0; i < 16; ++i)
        accented += "\xC3\xA9";
    // lfFaceName has 32 bytes, leaving 31 for the name. The sixteen accented letters take 32
    // bytes; fifteen of them, 30 bytes, are what fits whole.
    const std::vector<row> rows = {
        /* what, the user's answer, result, face name afterwards */
        {"a face", std::string("Courier New"), TRUE, "Courier New"},
        {"cancel", std::nullopt, FALSE, "MS Serif"},
        {"a long face is cut to 31", long_face, TRUE, long_face.substr(0, 31)},
        {"never in the middle of a character", accented, TRUE, accented.substr(0, 30)},
    };
    for (const auto &r : rows) {
        fresh_display();
        owner = make_window();
        ASSERT_NE(owner, nullptr);
        headless_queue_font_answer(r.answer);
        LOGFONT font = {};
        // The preset face serves twice: it must be the one the dialog opens on, and after a cancel
        // it must still be there.
        std::strcpy(font.lfFaceName, "MS Serif");
        CHOOSEFONT cf = {};
        cf.lStructSize = 46;
        cf.hwndOwner = owner;
        cf.lpLogFont = &font;
        cf.Flags = CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT;
        EXPECT_EQ(ChooseFont(&cf), r.chosen) << r.what;
        EXPECT_EQ(std::string(font.lfFaceName), r.face) << r.what;
        auto asked = headless_events_of(headless_event::FONT_DIALOG);
        ASSERT_EQ(asked.size(), 1u) << r.what;
        EXPECT_EQ(asked[0].text, "MS Serif") << r.what << ": opens on the current face";
        EXPECT_EQ(asked[0].style, cf.Flags) << r.what;
    }
    // A null record and one without a LOGFONT to fill are both refused.
    EXPECT_FALSE(ChooseFont(nullptr));
    CHOOSEFONT no_font = {};
    EXPECT_FALSE(ChooseFont(&no_font));
}

TEST_F(desktop_test, help_requests_are_handed_to_the_help_engine)
{
    EXPECT_TRUE(WinHelp(owner, "qsheet16.hlp", HELP_CONTENTS, 0));
    EXPECT_TRUE(WinHelp(owner, "qsheet16.hlp", HELP_QUIT, 0));
    // A request without a file name is refused and leaves no event, so three calls give two
    // entries below.
    EXPECT_FALSE(WinHelp(owner, nullptr, HELP_CONTENTS, 0));
    auto asked = headless_events_of(headless_event::HELP);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "qsheet16.hlp");
    EXPECT_EQ(asked[0].style, UINT{HELP_CONTENTS});
    EXPECT_EQ(asked[1].style, UINT{HELP_QUIT});
    EXPECT_EQ(asked[1].window, owner);
}

} // namespace
