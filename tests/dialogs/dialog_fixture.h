// A fixture for driving the option dialogs as a person would: a fresh headless
// display, default options, an empty job, text files in a private directory, and
// WinExec recording what it would start.
#ifndef QS_TESTS_DIALOGS_DIALOG_FIXTURE_H
#define QS_TESTS_DIALOGS_DIALOG_FIXTURE_H

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/drivers/headless/headless.h"
#include "platform/api/win16.h"

using dialog_step = std::function<void(HWND dialog)>;

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file of `lines` lines of `columns` characters each, every one
    // ending in a line feed; returns its full path.
    std::string write_text_file(const std::string &name, int lines, int columns);
    // Fills the job as the print job does before its dialog: the list, the file
    // count, zeroed line totals, then every file measured.
    void start_job(const std::vector<std::string> &paths);
    // Shows the dialog of the template with these steps as the person's actions.
    int show_confirm(const std::vector<dialog_step> &steps);
    int show_details(const std::vector<dialog_step> &steps);

    // How many "Calculating ..." status texts were shown since the last reset.
    int calculating_count() const;
    // The texts of the message boxes shown since the last reset, in order.
    std::vector<std::string> message_texts() const;
    // The dialogs ended because the script had no step left (a test's fault).
    int unanswered_dialogs() const;

    std::string directory;
};

#endif
