/* hostile_fixture.h: what the hostile-input tests share.
 *
 * Every test starts from the default options, empty job totals and file list, a
 * fresh headless display with the main window up (titled as the program titles
 * it), a private configuration directory and a fresh directory for its files.
 * The makers below build the inputs a careless or hostile user can hand the
 * program: special files, very long names, files that open but cannot be read.
 */
#ifndef QS_TESTS_HOSTILE_FIXTURE_H
#define QS_TESTS_HOSTILE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drivers/headless/headless.h"
#include "platform/api/win16.h"
#include "tests/support/temp_files.h"

#define PROGRAM_TITLE "Quiltsheet16 v 1.0"

class HostileTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    /* Writes content to name in the test's directory; returns the path. */
    std::string make_file(const std::string &name, const std::string &content);
    /* A FIFO with no writer; returns the path. */
    std::string make_fifo(const std::string &name);
    /* A directory; returns the path. */
    std::string make_directory(const std::string &name);
    /* A copy of the executable /bin/true; returns the path, or "" when there is none. */
    std::string copy_of_bin_true(const std::string &name);
    /* A name that opens as a regular file but whose reads fail (this process's own
     * memory, read at address 0); returns the path. */
    std::string make_unreadable(const std::string &name);
    /* A path of exactly length bytes (directories of at most 200 bytes made on the
     * way), for a file holding content; returns the path. */
    std::string make_long_path(size_t length, const std::string &content);
    /* The same kind of path, naming nothing. */
    std::string long_missing_path(size_t length);

    /* The texts of the message boxes shown since the last clear, in order. */
    std::vector<std::string> box_texts() const;
    /* Every message box shown has the main window as owner, the caption "Quiltsheet" and this style. */
    void expect_boxes_styled(UINT style) const;

    config_home_scope config;
    temp_directory dir;
    HWND main_window = nullptr;
};

/* true when the process may ignore file permissions (root), so chmod 000 does not stop it. */
bool permissions_do_not_bind(void);

#endif
