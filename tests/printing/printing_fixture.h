/* printing_fixture.h: what the printing tests share.
 *
 * Every test starts from the default options, a fresh temporary directory as the
 * current directory (files are named relative to it, as a user would list them),
 * the clock pinned to 05/03/97 14:07 UTC, and empty headless and recording
 * records. Jobs print on the recording device of 600 x 850 dots, 203 x 288 mm
 * (30 dots per cm), unless a test gives other capabilities.
 */
#ifndef QS_TESTS_PRINTING_FIXTURE_H
#define QS_TESTS_PRINTING_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drivers/headless/headless.h"
#include "platform/drivers/headless/headless_print.h"
#include "platform/recording/recording_device.h"
#include "platform/api/win16.h"
#include "tests/support/temp_files.h"

#define PINNED_EPOCH "857570820"   /* 1997-03-05 14:07:00 UTC */
#define PINNED_TIME "05/03/97 14:07"

/* One line of text drawn (a numbered line's number and text joined), as the tests compare it. */
struct drawn_text {
    int x;
    int y;
    std::string text;
    int sheet;    /* 1 for the first sheet begun in the document */
    int height;   /* the selected font's cell height */
    int weight;
};

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /* Writes a file of that content in the test's directory; returns its name. */
    std::string write_file(const std::string &name, const std::string &content);
    /* Starts a job on the recording device with an empty file list, as the print job
     * does after its dialogs: estimate sheets offered, the answer's range (0: kept). */
    void start_job(int estimate, WORD from_page = 0, WORD to_page = 0);
    /* Ends the job started by start_job; returns the document's calls. */
    std::vector<recorded_call> finish_job();
    /* Runs process_files over names with skip_confirm on, the Print dialog answered
     * with the recording device and the range (0: kept); returns the document's calls,
     * empty when no document was made. */
    std::vector<recorded_call> run_job(const std::vector<std::string> &names, BOOL clipboard = FALSE,
                                       WORD from_page = 0, WORD to_page = 0);

    recording_caps caps;     /* the device of the next job */
    HWND window = nullptr;   /* the main window run_job prints for */
    temp_directory temp;     /* the test's directory, the current one while it runs */
    std::string directory;   /* its path */
    std::string previous_directory;
};

/* Lines of text, for building file contents: "line 1\n" to "line count\n". */
std::string numbered_lines(int count);
/* The calls of one kind. */
std::vector<recorded_call> calls_of(const std::vector<recorded_call> &calls, recorded_kind kind);
/* Every line of text drawn, with the sheet it is on (recording_lines). */
std::vector<drawn_text> drawn_texts(const std::vector<recorded_call> &calls);
/* The texts drawn in the body fonts (captions, in weight 600, left out). */
std::vector<std::string> body_texts(const std::vector<recorded_call> &calls);
/* The texts drawn in the caption font. */
std::vector<std::string> caption_texts(const std::vector<recorded_call> &calls);
/* The kinds of the document calls (start_doc ... delete_dc), in order, as words. */
std::vector<std::string> document_calls(const std::vector<recorded_call> &calls);

#endif
