/* What is planted at the clipboard job's temporary name "cliptxt.tmp": whatever
 * has the name is never opened, written or removed; the job says so and prints
 * nothing. With nothing planted the job makes the file itself, private to the
 * user, and removes it afterwards. */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/drivers/headless/headless_print.h"
#include "platform/commdlg/print_driver.h"
#include "sources/open_and_clipboard.h"
#include "tests/faults/faults_fixture.h"

namespace {

// Differs from the clipboard text used below, so an overwrite would show in the bytes.
const char victim_text[] = "the only copy of something that matters\n";

struct plant_row {
    const char *what;                                              /* what has the name */
    std::function<void(const std::string &name, const std::string &victim)> plant; /* makes it */
};

class ClipboardPlant : public FaultTest {
public:
    std::string victim() const { return victim_dir.file("victim.txt"); }
    temp_directory victim_dir;  /* a folder of its own: the victim is not in the job's folder */
};

TEST_F(ClipboardPlant, WhatHasTheNameIsLeftAloneAndTheJobRefused)
{
    const plant_row rows[] = {
        {"a regular file", [](const std::string &name, const std::string &) {
             write_fixture_file(name, victim_text);
         }},
        {"a hard link to a file", [](const std::string &name, const std::string &victim) {
             // Both names share one inode, so a write or truncation through the planted name would
             // change the victim itself.
             ASSERT_EQ(link(victim.c_str(), name.c_str()), 0);
         }},
        {"a symbolic link to a file", [](const std::string &name, const std::string &victim) {
             ASSERT_EQ(symlink(victim.c_str(), name.c_str()), 0);
         }},
        {"a symbolic link to nothing", [](const std::string &name, const std::string &victim) {
             // An open that follows the link and may create files would make victim.txt.new, which
             // the loop looks for after the job.
             ASSERT_EQ(symlink((victim + ".new").c_str(), name.c_str()), 0);
         }},
        {"a directory", [](const std::string &name, const std::string &) {
             make_directories(name);
             // The entry keeps the directory from being empty, so a plain rmdir of it would fail.
             write_fixture_file(name + "/inside", victim_text);
         }},
        {"a FIFO without a reader", [](const std::string &name, const std::string &) {
             // Opening a FIFO for writing blocks until a reader comes, so a job that opened this
             // one could hang.
             ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
         }},
    };
    for (const plant_row &row : rows) {
        SCOPED_TRACE(row.what);
        // Clears the previous row's plant; remove_all copes with a full directory, removes a link
        // rather than its target, and accepts a missing name.
        std::filesystem::remove_all(dir.file(CLIPBOARD_FILE_NAME));
        write_fixture_file(victim(), victim_text);
        row.plant(dir.file(CLIPBOARD_FILE_NAME), victim());
        // Fingerprints are taken after planting because link() itself updates the victim's change
        // time.
        std::string planted = fingerprint_of(dir.file(CLIPBOARD_FILE_NAME));
        std::string victim_before = fingerprint_of(victim());
        headless_clear_events();
        headless_print_reset();
        // An answer is ready even though no dialog is expected: a job that wrongly went ahead
        // would have somewhere to print, and out.pdf would give it away.
        headless_set_default_print_answer(print_answer_pdf(dir.file("out.pdf")));
        headless_set_clipboard_text("the clipboard's text\n");

        print_from_clipboard(main_window);

        EXPECT_EQ(box_texts(), std::vector<std::string>{"Error: cliptxt.tmp already exists in " + dir.path()});
        for (const headless_event &box : headless_events_of(headless_event::MESSAGE_BOX)) {
            EXPECT_EQ(box.caption, "Quiltsheet");
            EXPECT_EQ(box.style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
            EXPECT_EQ(box.window, main_window);
        }
        EXPECT_TRUE(headless_print_dialogs().empty()) << "no job starts";
        EXPECT_FALSE(headless_clipboard_is_open());
        EXPECT_EQ(fingerprint_of(dir.file(CLIPBOARD_FILE_NAME)), planted) << "what has the name is untouched";
        EXPECT_EQ(fingerprint_of(victim()), victim_before);
        // The fingerprint holds no content, so the bytes are compared as well.
        EXPECT_EQ(read_back_file(victim()), std::optional<std::string>(victim_text));
        EXPECT_EQ(fingerprint_of(victim() + ".new"), "<missing>") << "a link to nothing is not followed";
        EXPECT_EQ(fingerprint_of(dir.file("out.pdf")), "<missing>");
    }
}

/* What the Print dialog saw of the temporary file while the job ran. */
struct stat file_at_print_dialog;
bool file_there_at_print_dialog = false;

// Stands in for the print dialog driver to look at the folder in mid-job, then hands the request
// to the usual headless answer. The relative name works because the fixture makes dir current, and
// lstat would report a planted link as a link. The result reaches the test through the two globals
// above.
print_answer answer_and_look(const print_request &request)
{
    file_there_at_print_dialog = lstat(CLIPBOARD_FILE_NAME, &file_at_print_dialog) == 0;
    return headless_answer_print_dialog(request);
}

TEST_F(ClipboardPlant, WithNothingPlantedTheJobMakesAPrivateFileAndRemovesIt)
{
    headless_set_default_print_answer(print_answer_pdf(dir.file("out.pdf")));
    headless_set_clipboard_text("the clipboard's text\n");
    // Reset first, so that a dialog that never appears cannot pass on an earlier value.
    file_there_at_print_dialog = false;
    set_print_dialog_driver(answer_and_look);
    print_from_clipboard(main_window);
    // Put back before the checks, since a failing ASSERT returns at once and would leave the hook
    // in place for later tests.
    set_print_dialog_driver(headless_answer_print_dialog);
    EXPECT_TRUE(box_texts().empty());
    ASSERT_TRUE(file_there_at_print_dialog);
    EXPECT_TRUE(S_ISREG(file_at_print_dialog.st_mode));
    // The mask drops the file type bits: a regular file's 0100600 becomes 0600, read and write for
    // the owner alone.
    EXPECT_EQ(file_at_print_dialog.st_mode & 0777, 0600u);
    EXPECT_EQ(file_at_print_dialog.st_nlink, 1u);
    // An exact match shows both that the output was written and that cliptxt.tmp is gone.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.pdf"});
}

} // namespace
