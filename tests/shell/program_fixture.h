/* program_fixture.h: starting the program on the headless driver, as the shell's tests do.
 *
 * Each test gets a fresh directory (made with mkdtemp, removed afterwards) holding
 * the configuration directory (XDG_CONFIG_HOME) and the working directory the
 * program runs in, a clean headless display, print answers and recording device,
 * and WinExec recording instead of starting programs. The program is started
 * through its entry point; what a person does comes from idle steps queued
 * before the start.
 */
#ifndef QS_TESTS_SHELL_PROGRAM_FIXTURE_H
#define QS_TESTS_SHELL_PROGRAM_FIXTURE_H

#include "platform/drivers/headless/headless.h"
#include "platform/api/win16.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

/* The record the program writes for its default options. */
#define DEFAULT_RECORD "MS Serif//2/2/1/1/5/66/80/4/1/0/1/0/0/0/0/"

class program_fixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /* Writes the preferences file with this record. */
    void save_preferences(const std::string &record);
    /* The preferences file's whole contents; "<missing>" when there is none. */
    std::string preferences_contents();
    std::string preferences_path();
    /* Writes a file in the working directory (or at an absolute path); returns its path as given. */
    std::string write_file(const std::string &name, const std::string &contents);

    /* Queues steps run in turn each time the main loop waits. */
    void on_idle(std::function<void()> step);
    /* Starts the first copy with one argument per name; returns the entry point's result. */
    int start(const std::vector<std::string> &names = {});
    /* Starts the first copy with only the joined command-line text (split at blanks). */
    int start_with_text(const char *text);

    std::string root;          /* the fresh directory */
    std::string config_home;   /* root/config: XDG_CONFIG_HOME */
    std::string work;          /* root/work: the current directory while the test runs */
    HINSTANCE instance = nullptr;

private:
    std::string saved_directory;
    std::string saved_config_home;
    bool had_config_home = false;
};

/* The events of one kind since the last reset. */
std::vector<headless_event> events_of(headless_event::kind_t kind);
/* Position in headless_events() of the first event of kind whose text is text (any text when null); -1 when none. */
int event_index(headless_event::kind_t kind, const char *text = nullptr);
/* The whole contents of a file, or "<missing>". */
std::string file_contents(const std::string &path);
bool file_exists(const std::string &path);
/* A table row's label as a test name: letters and digits kept, anything else "_". */
std::string test_name(const char *label);
/* The calls as one line each, for comparing pictures. */
std::vector<std::string> described(const std::vector<recorded_call> &calls);

#endif
