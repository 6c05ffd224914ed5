/* Many processes saving the preferences at once, with others reading them all the
 * while: every read finds a whole record that one of the writers saved, no save
 * that succeeded says it failed, and the file left is one writer's last record. */
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "options/options.h"
#include "options/preferences.h"
#include "tests/faults/faults_fixture.h"

namespace {

constexpr int writers = 20;
constexpr int readers = 4;
constexpr int rounds = 40;

/* What the processes share: the stop sign for the readers and what they saw. */
struct race_board {
    std::atomic<int> writers_done;
    std::atomic<int> reads;
    std::atomic<int> bad_reads;
    std::atomic<int> failed_saves;
    char first_bad_read[256];
};

/* The options of one writer's round: every field tells who wrote it, so a record
 * mixed from two saves, or cut short, shows. */
void set_round_options(int writer, int round)
{
    set_default_options();
    wsprintf(options.typeface, "Face of writer %d", writer);
    wsprintf(options.caption_comments, "writer %d round %d", writer, round);
    options.top_margin = static_cast<short>(writer);
    options.left_margin = static_cast<short>(round);
    options.lines_per_vpage = static_cast<short>(100 + writer);
    options.columns_per_vpage = static_cast<short>(100 + round);
    options.captions = static_cast<short>(writer + round);
}

/* The writer and round of the options just read, or false when they are not one
 * whole record of a round. */
bool round_of_options(int *writer, int *round)
{
    if (std::sscanf(options.caption_comments, "writer %d round %d", writer, round) != 2)
        return false;
    char face[OPTION_TEXT_SIZE];
    wsprintf(face, "Face of writer %d", *writer);
    return std::string(options.typeface) == face && options.top_margin == *writer && options.left_margin == *round &&
           options.lines_per_vpage == 100 + *writer && options.columns_per_vpage == 100 + *round &&
           options.captions == *writer + *round && options.vpages == 4 && options.tabstop == 5;
}

class PreferencesRace : public FaultTest {};

TEST_F(PreferencesRace, ConcurrentSavesLeaveOneWholeRecordAndReadsSeeWholeRecords)
{
    auto *board = static_cast<race_board *>(
        mmap(nullptr, sizeof(race_board), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(board, MAP_FAILED);
    new (board) race_board{};
    set_round_options(0, 0);
    write_preferences(main_window);
    ASSERT_TRUE(box_texts().empty());

    std::vector<pid_t> reader_pids;
    for (int reader = 0; reader < readers; reader++) {
        pid_t pid = fork();
        if (pid == 0) {
            while (board->writers_done.load() < writers) {
                headless_clear_events();
                read_preferences(main_window);
                int writer = -1;
                int round = -1;
                bool whole = round_of_options(&writer, &round) && box_texts().empty();
                board->reads++;
                if (!whole && board->bad_reads++ == 0)
                    std::snprintf(board->first_bad_read, sizeof board->first_bad_read, "%s / %s / %s",
                                  options.typeface, options.caption_comments,
                                  box_texts().empty() ? "" : box_texts()[0].c_str());
            }
            _exit(0);
        }
        ASSERT_GT(pid, 0);
        reader_pids.push_back(pid);
    }
    std::vector<pid_t> writer_pids;
    for (int writer = 0; writer < writers; writer++) {
        pid_t pid = fork();
        if (pid == 0) {
            for (int round = 0; round < rounds; round++) {
                headless_clear_events();
                set_round_options(writer, round);
                write_preferences(main_window);
                if (!box_texts().empty())
                    board->failed_saves++;
            }
            board->writers_done++;
            _exit(0);
        }
        ASSERT_GT(pid, 0);
        writer_pids.push_back(pid);
    }
    for (pid_t pid : writer_pids) {
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (pid_t pid : reader_pids) {
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    EXPECT_EQ(board->failed_saves.load(), 0) << "a save that succeeded reported an error";
    EXPECT_GT(board->reads.load(), 0);
    EXPECT_EQ(board->bad_reads.load(), 0) << "of " << board->reads.load() << " reads; the first: "
                                          << board->first_bad_read;
    headless_clear_events();
    read_preferences(main_window);
    int writer = -1;
    int round = -1;
    EXPECT_TRUE(round_of_options(&writer, &round)) << options.caption_comments;
    EXPECT_EQ(round, rounds - 1) << "the file is the last save of the writer that finished last";
    EXPECT_TRUE(box_texts().empty());
    EXPECT_EQ(names_in(config.program_directory()), std::vector<std::string>{"qsheet.prf"})
        << "no save leaves a file behind";
    munmap(board, sizeof(race_board));
}

} // namespace
