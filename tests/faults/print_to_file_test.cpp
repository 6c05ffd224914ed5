/* The desktop's Print to File on a full disk, through the program's own print job
 * on the headless driver: a PDF or PostScript file that was there before keeps
 * every byte when the new document does not fit, and nothing is left beside it.
 * Without a tmpfs to mount, a file-size limit stands in for the full disk. */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/drivers/headless/headless_print.h"
#include "printing/print_job.h"
#include "sources/file_list.h"
#include "tests/faults/faults_fixture.h"
#include "tests/support/full_disk.h"

namespace {

struct full_row {
    const char *what;        /* the case */
    bool postscript;         /* the file is PostScript (else PDF) */
    long free;               /* bytes left on the disk, -1: no inode left */
};

/* Makes every write of this process past size bytes of a file fail (EFBIG), as a
 * full disk would, while it lives. */
class file_size_limit_scope {
public:
    explicit file_size_limit_scope(long size)
    {
        getrlimit(RLIMIT_FSIZE, &saved_limit_);
        saved_handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_limit_;
        small.rlim_cur = static_cast<rlim_t>(size);
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~file_size_limit_scope()
    {
        setrlimit(RLIMIT_FSIZE, &saved_limit_);
        signal(SIGXFSZ, saved_handler_);
    }
    file_size_limit_scope(const file_size_limit_scope &) = delete;
    file_size_limit_scope &operator=(const file_size_limit_scope &) = delete;

private:
    rlimit saved_limit_{};
    void (*saved_handler_)(int) = nullptr;
};

class PrintToFile : public FaultTest {};

TEST_F(PrintToFile, AFullDiskKeepsTheFileThatWasThere)
{
    std::string text;
    for (int line = 1; line <= 4000; line++)
        text += "line " + std::to_string(line) + " of the text the desktop prints to a file\n";
    write_fixture_file(dir.file("notes.txt"), text);
    const full_row rows[] = {
        /* what                       postscript  free */
        {"PDF, no inode left",        false,      -1},
        {"PDF, nothing left",         false,      0},
        {"PDF, a few pages left",     false,      12 * 1024},
        {"PostScript, nothing left",  true,       0},
        {"PostScript, a few pages",   true,       12 * 1024},
    };
    const std::string old_bytes = "%PDF-1.4 the old document, which must keep every byte\n";
    make_directories(dir.file("full"));
    for (const full_row &row : rows) {
        SCOPED_TRACE(row.what);
        std::string name = row.postscript ? "out.ps" : "out.pdf";
        full_disk_scope disk(dir.file("full"), 512 * 1024, 16);
        std::optional<file_size_limit_scope> limit;
        if (disk.unavailable().empty()) {
            ASSERT_TRUE(disk.put(name, old_bytes));
            ASSERT_TRUE(row.free < 0 ? disk.fill(full_of::inodes) : disk.fill_leaving(row.free));
        } else {
            /* No tmpfs to be had: a file-size limit stands in for the space left. */
            if (row.free < 0)
                continue;
            for (const std::string &entry : names_in(dir.file("full")))
                std::filesystem::remove(dir.file("full/" + entry));
            write_fixture_file(dir.file("full/" + name), old_bytes);
            limit.emplace(row.free > 0 ? row.free : 1);
        }
        std::string target = dir.file("full/" + name);
        headless_print_reset();
        headless_queue_print_answer(row.postscript ? print_answer_ps(target) : print_answer_pdf(target));
        file_list_clear(&file_list);
        ASSERT_EQ(file_list_add(&file_list, "notes.txt"), 1);
        process_files(main_window, &file_list, FALSE);
        file_list_clear(&file_list);
        limit.reset();
        EXPECT_EQ(headless_print_dialogs().size(), 1u);
        EXPECT_EQ(read_back_file(target), std::optional<std::string>(old_bytes));
        std::vector<std::string> left;
        for (const std::string &entry : names_in(dir.file("full")))
            if (entry != "filler" && entry.rfind("inode", 0) != 0)
                left.push_back(entry);
        EXPECT_EQ(left, std::vector<std::string>{name}) << "a new file was left beside the old one";
    }
}

} // namespace
