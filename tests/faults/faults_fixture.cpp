/* The shared set-up of the fault tests. */
#include "tests/faults/faults_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "options/options.h"
#include "platform/drivers/headless/headless_print.h"
#include "shell/shell_state.h"
#include "sources/file_list.h"
#include "sources/measure.h"
#include "tests/support/plain_window.h"

void FaultTest::SetUp()
{
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    saved_directory_ = here;
    // From here on relative names, such as the clipboard job's temporary file, resolve inside dir.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    headless_reset();
    headless_print_reset();
    lstrcpy(window_title, "Quiltsheet16 v 1.0");
    main_window = make_plain_window("Quiltsheet16 v 1.0");
    arrow_cursor = LoadCursor(nullptr, IDC_ARROW);
    wait_cursor = LoadCursor(nullptr, IDC_WAIT);
    set_default_options();
    // Has to follow set_default_options, so that the defaults do not replace it.
    options.skip_confirm = 1;
    file_list_clear(&file_list);
    reset_job_totals();
    // Comes last, so box_texts starts without anything logged during the set-up.
    headless_clear_events();
}

void FaultTest::TearDown()
{
    file_list_clear(&file_list);
    reset_job_totals();
    headless_print_reset();
    headless_reset();
    // TearDown runs before the fixture's members are destroyed, so the process has left dir by
    // then.
    EXPECT_EQ(chdir(saved_directory_.c_str()), 0);
}

std::vector<std::string> FaultTest::box_texts() const
{
    std::vector<std::string> texts;
    for (const headless_event &event : headless_events_of(headless_event::MESSAGE_BOX))
        texts.push_back(event.text);
    return texts;
}

std::vector<std::string> names_in(const std::string &folder)
{
    std::vector<std::string> names;
    // With an error code a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code ignored;
    for (const auto &entry : std::filesystem::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare whole vectors.
    std::sort(names.begin(), names.end());
    return names;
}

std::string fingerprint_of(const std::string &path)
{
    struct stat info {};
    // lstat describes a link itself, so even a link to nothing has a fingerprint.
    if (lstat(path.c_str(), &info) != 0)
        return "<missing>";
    // The change time catches a rewrite of equal size, and utimensat cannot set it back as it can
    // the modification time.
    return std::to_string(info.st_ino) + " " + std::to_string(info.st_mode) + " " + std::to_string(info.st_size) +
           " " + std::to_string(info.st_ctim.tv_sec) + "." + std::to_string(info.st_ctim.tv_nsec);
}
