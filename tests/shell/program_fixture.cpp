/* The shell tests' fixture: a fresh directory, a clean headless display, the program's entry point. */
#include "tests/shell/program_fixture.h"

#include "platform/drivers/headless/headless_print.h"
#include "platform/kernel/kernel_testing.h"
#include "platform/recording/recording_device.h"
#include "platform/api/resource.h"
#include "resources/resources.h"
#include "shell/main_window.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Gives each shell test a private directory tree and ways to run the program inside it. SetUp
// saves the process-wide state it is about to change, the XDG_CONFIG_HOME variable and the current
// directory, and TearDown puts both back before it removes the tree. Tests write files and queue
// answers and idle steps first, because start and start_with_text run the entry point through to
// its return; the events, recordings and files are read afterwards.
void program_fixture::SetUp()
{
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/qs-shell-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    config_home = root + "/config";
    work = root + "/work";
    std::filesystem::create_directories(config_home + "/quiltsheet");
    std::filesystem::create_directories(work);
    const char *old_home = getenv("XDG_CONFIG_HOME");
    // An unset variable and one set to "" are both saved as ""; this flag tells TearDown whether
    // to restore or unset.
    had_config_home = old_home != nullptr;
    saved_config_home = old_home ? old_home : "";
    setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
    saved_directory = std::filesystem::current_path().string();
    std::filesystem::current_path(work);
    headless_reset();
    headless_print_reset();
    recording_reset();
    kernel_testing_record_exec(true);
    instance = platform_create_instance(&program_resources);
    ASSERT_NE(instance, nullptr);
}

void program_fixture::TearDown()
{
    headless_reset();
    headless_print_reset();
    kernel_testing_record_exec(false);
    // Leaves the work directory before the tree goes, so the process does not stay in a deleted
    // directory.
    std::filesystem::current_path(saved_directory);
    if (had_config_home)
        setenv("XDG_CONFIG_HOME", saved_config_home.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    // With an error_code, remove_all reports a failure here instead of throwing out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::string program_fixture::preferences_path()
{
    return config_home + "/quiltsheet/qsheet.prf";
}

void program_fixture::save_preferences(const std::string &record)
{
    std::ofstream(preferences_path(), std::ios::binary) << record;
}

std::string program_fixture::preferences_contents()
{
    return file_contents(preferences_path());
}

std::string program_fixture::write_file(const std::string &name, const std::string &contents)
{
    // Relative names are joined to work and not to the current directory, which a job may have
    // changed.
    std::string path = name[0] == '/' ? name : work + "/" + name;
    // The temporary stream closes at the end of the statement, so the contents are written before
    // the program starts. Binary mode keeps "\r\n" as given.
    std::ofstream(path, std::ios::binary) << contents;
    return name;
}

void program_fixture::on_idle(std::function<void()> step)
{
    headless_on_idle(std::move(step));
}

int program_fixture::start(const std::vector<std::string> &names)
{
    std::vector<const char *> arguments;
    std::string joined;
    for (const std::string &name : names) {
        arguments.push_back(name.c_str());
        joined += (joined.empty() ? "" : " ") + name;
    }
    // The list ends with a null that the count leaves out: two names give three entries and a
    // count of 2.
    arguments.push_back(nullptr);
    return quiltsheet_main(instance, nullptr, joined.data(), SW_SHOWNORMAL, static_cast<int>(names.size()),
                           arguments.data());
}

int program_fixture::start_with_text(const char *text)
{
    // The entry point takes a writable char pointer, so the text is copied.
    std::string copy = text;
    return WinMain(instance, nullptr, copy.data(), SW_SHOWNORMAL);
}

std::vector<headless_event> events_of(headless_event::kind_t kind)
{
    return headless_events_of(kind);
}

int event_index(headless_event::kind_t kind, const char *text)
{
    const std::vector<headless_event> &events = headless_events();
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].kind == kind && (!text || events[i].text == text))
            return static_cast<int>(i);
    return -1;
}

std::string file_contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool file_exists(const std::string &path)
{
    // symlink_status does not follow links, so a dangling link counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(path));
}

std::vector<std::string> described(const std::vector<recorded_call> &calls)
{
    std::vector<std::string> lines;
    for (const recorded_call &call : calls)
        lines.push_back(recording_describe(call));
    return lines;
}

std::string test_name(const char *label)
{
    std::string name;
    // The cast matters because isalnum is undefined for negative char values. "two names" becomes
    // "two_names".
    for (const char *c = label; *c; ++c)
        name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}
