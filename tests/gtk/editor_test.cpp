/* editor_test.cpp: "Edit next file" in the Confirm dialog starts the user's text
 * editor on the file, never Quiltsheet itself, which claims plain text in its
 * desktop entry: the desktop's handler for plain text when that is not
 * Quiltsheet, else another handler, else $EDITOR in a terminal; when nothing
 * can be started a message says so. Each row sets up a desktop of its own:
 * handlers (desktop entries and mimeapps.list), $EDITOR and a terminal. */
#include "tests/gtk/desktop_fixture.h"

#include <X11/keysym.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

enum class started { EDITOR_ENTRY, TERMINAL, MESSAGE };

struct editor_row {
    const char *name;
    bool editor_entry;          /* a desktop entry of an editor handles plain text */
    bool quiltsheet_default;    /* mimeapps.list makes Quiltsheet the default for plain text */
    bool editor_variable;       /* $EDITOR names an editor */
    bool terminal;              /* a terminal emulator is on PATH */
    started expected;
};

void PrintTo(const editor_row &row, std::ostream *out)
{
    *out << row.name;
}

void write_file(const std::string &path, const std::string &text, mode_t mode = 0600)
{
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
}

std::string contents(const std::string &path)
{
    std::ifstream file(path);
    std::stringstream whole;
    whole << file.rdbuf();
    return whole.str();
}

class editor_test : public desktop_test, public ::testing::WithParamInterface<editor_row> {
protected:
    /* A desktop of the row's making in the test's home: entries, defaults, programs on PATH. */
    void make_desktop(const editor_row &row)
    {
        std::string bin = home->file("bin"), share = home->file("share"), applications = share + "/applications";
        mkdir(bin.c_str(), 0700);
        mkdir(share.c_str(), 0700);
        mkdir(applications.c_str(), 0700);
        // The editor writes down what it was asked to open; the terminal notes that it ran, then runs its command.
        write_file(bin + "/fake-editor", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$HOME/edited\"\n", 0700);
        if (row.terminal)
            write_file(bin + "/x-terminal-emulator",
                       "#!/bin/sh\necho ran >> \"$HOME/terminal\"\n[ \"$1\" = -e ] && shift\nexec \"$@\"\n", 0700);
        symlink(QS_BINARY_DIR "/quiltsheet", (bin + "/quiltsheet").c_str());
        write_file(applications + "/quiltsheet.desktop", contents(QS_SOURCE_DIR "/desktop/quiltsheet.desktop"));
        if (row.editor_entry)
            write_file(applications + "/fake-editor.desktop",
                       "[Desktop Entry]\nType=Application\nName=Fake Editor\nExec=" + bin +
                           "/fake-editor %f\nMimeType=text/plain;\nTerminal=false\n");
        // The index update-desktop-database keeps of which entries handle which types.
        write_file(applications + "/mimeinfo.cache", std::string("[MIME Cache]\ntext/plain=quiltsheet.desktop;") +
                                                         (row.editor_entry ? "fake-editor.desktop;" : "") + "\n");
        // The system's own handlers of plain text are no part of this desktop.
        std::string lists = "[Removed Associations]\ntext/plain=vim.desktop;\n";
        if (row.quiltsheet_default)
            lists += "[Default Applications]\ntext/plain=quiltsheet.desktop;\n";
        write_file(home->file("config") + "/mimeapps.list", lists);
        extra_environment = {
            {"PATH", bin + ":/usr/bin:/bin"},
            {"XDG_DATA_HOME", share},
            {"XDG_CURRENT_DESKTOP", "X-Generic"},
        };
        if (row.editor_variable)
            extra_environment["EDITOR"] = bin + "/fake-editor";
        else
            extra_environment["EDITOR"] = "";
        extra_environment["VISUAL"] = "";
    }
};

} // namespace

TEST_P(editor_test, edit_next_file_starts_the_users_editor)
{
    const editor_row &row = GetParam();
    make_desktop(row);
    std::string notes = work + "/notes.txt";
    write_file(notes, "a line to edit\n");
    start_program({"notes.txt"}, false);
    Window confirm = desk->wait_for_window("Confirm print settings");
    ASSERT_NE(confirm, 0u);
    laid_out_dialog layout;
    ASSERT_TRUE(wait_for_layout("Confirm print settings", &layout));
    const laid_out_control *edit = nullptr;
    for (const auto &c : layout.controls)
        if (c.id == 417)
            edit = &c;
    ASSERT_NE(edit, nullptr);
    desk->focus(confirm);
    desk->click(confirm, edit->x + edit->width / 2, edit->y + edit->height / 2);
    if (row.expected == started::MESSAGE) {
        Window message = desk->wait_for_window("Quiltsheet");
        EXPECT_NE(message, 0u) << "nothing said that no editor could be started";
        screenshot(message, "no-editor-message");
        EXPECT_FALSE(file_has_content(home->file("edited")));
        return;
    }
    EXPECT_TRUE(desk->wait_until([&] { return contents(home->file("edited")) == notes + "\n"; }))
        << "the editor was given \"" << contents(home->file("edited")) << "\"";
    EXPECT_EQ(file_has_content(home->file("terminal")), row.expected == started::TERMINAL);
    // Quiltsheet itself was not started on the file: only this run's Confirm dialog is up.
    int confirms = 0;
    for (const auto &title : desk->titles())
        confirms += title == "Confirm print settings";
    EXPECT_EQ(confirms, 1);
}

INSTANTIATE_TEST_SUITE_P(
    desktops, editor_test,
    ::testing::Values(
        // name, editor entry, Quiltsheet the default, $EDITOR, terminal, what starts
        editor_row{"the_default_handler", true, false, false, false, started::EDITOR_ENTRY},
        editor_row{"another_handler_when_quiltsheet_is_the_default", true, true, false, false, started::EDITOR_ENTRY},
        editor_row{"editor_variable_in_a_terminal", false, true, true, true, started::TERMINAL},
        editor_row{"a_message_when_nothing_can_start", false, true, false, false, started::MESSAGE}),
    [](const ::testing::TestParamInfo<editor_row> &row) { return std::string(row.param.name); });
