/*
 * Puts the program's global state into a known condition for each test and drives its real dialogs
 * from a script. Steps are queued first, DialogBox then runs the dialog against them, and the
 * headless event log is read back afterwards to see what was shown. The file list, job totals and
 * options are globals shared with the program, so SetUp resets them before the test body runs.
 */
#include "dialog_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "options/details_dialog.h"
#include "options/options.h"
#include "options/preprint_dialog.h"
#include "platform/kernel/kernel_testing.h"
#include "resources/resources.h"
#include "shell/shell_state.h"
#include "sources/file_list.h"
#include "sources/measure.h"

void DialogTest::SetUp()
{
    headless_reset();
    // mkdtemp replaces the six X's in place, so the template has to be a writable array.
    char pattern[] = "/tmp/qs_dialogs_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
    setenv("XDG_CONFIG_HOME", directory.c_str(), 1);
    set_default_options();
    file_list_clear(&file_list);
    reset_job_totals();
    longest_line = 0;
    physical_pages = 0;
    vpage_hundredths = 0;
    last_estimate = {0, 0, 1};
    job_cancelled = 0;
    if (app_instance == nullptr)
        app_instance = platform_create_instance(&program_resources);
    arrow_cursor = LoadCursor(nullptr, IDC_ARROW);
    wait_cursor = LoadCursor(nullptr, IDC_WAIT);
    kernel_testing_record_exec(true);
}

void DialogTest::TearDown()
{
    kernel_testing_record_exec(false);
    file_list_clear(&file_list);
    reset_job_totals();
    std::filesystem::remove_all(directory);
}

std::string DialogTest::write_text_file(const std::string &name, int lines, int columns)
{
    std::string path = directory + "/" + name;
    std::ofstream out(path, std::ios::binary);
    // Each line takes columns + 1 bytes: 3 lines of 10 columns make a file of 33 bytes.
    for (int line = 0; line < lines; line++)
        out << std::string(static_cast<size_t>(columns), 'x') << '\n';
    return path;
}

void DialogTest::start_job(const std::vector<std::string> &paths)
{
    file_list_clear(&file_list);
    for (const std::string &path : paths)
        file_list_add(&file_list, path.c_str());
    // Taken from the list rather than from paths.size(), so it matches what the list holds.
    file_count = file_list_count(&file_list);
    longest_line = 0;
    total_lines = 0;
    measure_files(nullptr, &file_list);
}

int DialogTest::show_confirm(const std::vector<dialog_step> &steps)
{
    // DialogBox returns only once the dialog has ended, so the steps must be queued before it.
    for (const dialog_step &step : steps)
        headless_on_dialog(step);
    return DialogBox(app_instance, "PREPRINT_DIALOG", nullptr, PREPRINT_DIALOG);
}

int DialogTest::show_details(const std::vector<dialog_step> &steps)
{
    for (const dialog_step &step : steps)
        headless_on_dialog(step);
    return DialogBox(app_instance, "DETAILS_DIALOG", nullptr, DETAILS_DIALOG);
}

int DialogTest::calculating_count() const
{
    int count = 0;
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    for (const headless_event &event : headless_events_of(headless_event::SET_TEXT))
        if (event.text.rfind("Calculating ", 0) == 0)
            count++;
    return count;
}

std::vector<std::string> DialogTest::message_texts() const
{
    std::vector<std::string> texts;
    for (const headless_event &event : headless_events_of(headless_event::MESSAGE_BOX))
        texts.push_back(event.text);
    return texts;
}

int DialogTest::unanswered_dialogs() const
{
    return static_cast<int>(headless_events_of(headless_event::DIALOG_UNANSWERED).size());
}
