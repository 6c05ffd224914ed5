/* faults_fixture.h: what the fault tests share.
 *
 * The fault tests plant files, fill file systems, race processes and stop jobs
 * with signals, then check that nothing that was there before lost a byte. An
 * in-process test starts from the default options with the Confirm dialog
 * skipped, a fresh headless display with the main window up, a private
 * configuration directory, and a fresh directory that is current while it runs.
 */
#ifndef QS_TESTS_FAULTS_FAULTS_FIXTURE_H
#define QS_TESTS_FAULTS_FAULTS_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drivers/headless/headless.h"
#include "platform/api/win16.h"
#include "tests/support/temp_files.h"

class FaultTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    /* The texts of the message boxes shown since the set-up, in order. */
    std::vector<std::string> box_texts() const;

    config_home_scope config;
    temp_directory dir;          /* current while the test runs */
    HWND main_window = nullptr;

private:
    std::string saved_directory_;
};

/* The names in folder, sorted ("." and ".." left out). */
std::vector<std::string> names_in(const std::string &folder);
/* What identifies a file's content without reading it: inode, size and change time. */
std::string fingerprint_of(const std::string &path);

#endif
