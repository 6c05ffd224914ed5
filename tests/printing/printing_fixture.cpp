/* The shared set-up of the printing tests. */
#include "printing_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "options/options.h"
#include "options/preprint_dialog.h"
#include "printing/line_output.h"
#include "printing/print_job.h"
#include "sources/file_list.h"
#include "sources/measure.h"

// Puts global state into a known condition before each test, runs jobs on the recording device and
// turns the recorded calls into lists that are easy to compare. run_job goes through process_files
// with its dialogs, while start_job and finish_job bracket a job whose text the test draws itself.
// The dialog answers must be queued before the job starts, since the job takes them as its dialogs
// open. The free functions at the end filter the calls these return, keeping their order.
void PrintingTest::SetUp()
{
    set_default_options();
    headless_reset();
    headless_print_reset();
    recording_reset();
    setenv("SOURCE_DATE_EPOCH", PINNED_EPOCH, 1);
    setenv("TZ", "UTC", 1);
    directory = temp.path();
    // Has to be read before the change of directory below, as TearDown goes back to it.
    previous_directory = std::filesystem::current_path().string();
    std::filesystem::current_path(directory);
    file_list_clear(&file_list);
    reset_job_totals();
    clear_line_state();
    job_cancelled = 0;
    caps = recording_caps{};
}

// A test that stopped early can leave a job open, so it is ended here before the next test resets
// the totals. The directory is left before the temp member is destroyed, which happens after
// TearDown.
void PrintingTest::TearDown()
{
    if (job_active)
        end_print_job();
    file_list_clear(&file_list);
    std::filesystem::current_path(previous_directory);
    unsetenv("SOURCE_DATE_EPOCH");
}

// Binary mode keeps line ends and odd bytes exactly as given, and a file of the same name is
// replaced. The stream closes on return, so the content is complete when a job opens it.
std::string PrintingTest::write_file(const std::string &name, const std::string &content)
{
    std::ofstream file(directory + "/" + name, std::ios::binary);
    file << content;
    return name;
}

static print_answer recording_answer(const recording_caps &caps, WORD from_page, WORD to_page)
{
    print_answer answer = print_answer_recording(caps);
    answer.from_page = from_page;
    answer.to_page = to_page;
    return answer;
}

// Sets physical_pages directly, as no files are measured here. A failed ASSERT only leaves this
// function; the calling test goes on.
void PrintingTest::start_job(int estimate, WORD from_page, WORD to_page)
{
    static const struct file_list_record no_files = {};
    physical_pages = estimate;
    headless_set_default_print_answer(print_answer_recording(caps));
    headless_queue_print_answer(recording_answer(caps, from_page, to_page));
    ASSERT_EQ(start_print_job(nullptr, "job", &no_files, FALSE), 1);
}

std::vector<recorded_call> PrintingTest::finish_job()
{
    EXPECT_EQ(end_print_job(), 1);
    return recording_last_document();
}

std::vector<recorded_call> PrintingTest::run_job(const std::vector<std::string> &names, BOOL clipboard,
                                                 WORD from_page, WORD to_page)
{
    file_list_clear(&file_list);
    for (const std::string &name : names)
        EXPECT_EQ(file_list_add(&file_list, name.c_str()), 1);
    options.skip_confirm = 1;
    /* The Print Setup dialog of a landscape layout is confirmed as it opens. */
    headless_set_default_print_answer(print_answer_recording(caps));
    headless_queue_print_answer(recording_answer(caps, from_page, to_page));
    // Marks where this job's documents begin, so an earlier job's document is never returned when
    // this one prints nothing.
    size_t documents_before = recording_deleted_documents().size();
    process_files(window, &file_list, clipboard);
    file_list_clear(&file_list);
    const auto &documents = recording_deleted_documents();
    /* The landscape step gives up the Print dialog's context without drawing on it. */
    for (size_t index = documents.size(); index > documents_before; index--)
        if (!calls_of(documents[index - 1], recorded_kind::start_doc).empty())
            return documents[index - 1];
    return {};
}

std::string numbered_lines(int count)
{
    std::string text;
    for (int line = 1; line <= count; line++)
        text += "line " + std::to_string(line) + "\n";
    return text;
}

std::vector<recorded_call> calls_of(const std::vector<recorded_call> &calls, recorded_kind kind)
{
    std::vector<recorded_call> found;
    for (const recorded_call &call : calls)
        if (call.kind == kind)
            found.push_back(call);
    return found;
}

std::vector<drawn_text> drawn_texts(const std::vector<recorded_call> &calls)
{
    std::vector<drawn_text> texts;
    for (const recorded_line &line : recording_lines(calls))
        texts.push_back({line.x, line.y, line.text, line.sheet, line.font.height, line.font.weight});
    return texts;
}

// The weight is the sole mark of a caption, so a body font of FW_SEMIBOLD would be missing here
// and turn up in caption_texts.
std::vector<std::string> body_texts(const std::vector<recorded_call> &calls)
{
    std::vector<std::string> texts;
    for (const drawn_text &text : drawn_texts(calls))
        if (text.weight != FW_SEMIBOLD)
            texts.push_back(text.text);
    return texts;
}

std::vector<std::string> caption_texts(const std::vector<recorded_call> &calls)
{
    std::vector<std::string> texts;
    for (const drawn_text &text : drawn_texts(calls))
        if (text.weight == FW_SEMIBOLD)
            texts.push_back(text.text);
    return texts;
}

std::vector<std::string> document_calls(const std::vector<recorded_call> &calls)
{
    std::vector<std::string> kinds;
    for (const recorded_call &call : calls) {
        switch (call.kind) {
        case recorded_kind::start_doc: kinds.push_back("start_doc"); break;
        case recorded_kind::start_page: kinds.push_back("start_page"); break;
        case recorded_kind::end_page: kinds.push_back("end_page"); break;
        case recorded_kind::end_doc: kinds.push_back("end_doc"); break;
        case recorded_kind::abort_doc: kinds.push_back("abort_doc"); break;
        case recorded_kind::delete_dc: kinds.push_back("delete_dc"); break;
        // Calls that draw or select objects are dropped, which lets tests compare the whole
        // sequence of document calls without depending on the text.
        default: break;
        }
    }
    return kinds;
}
