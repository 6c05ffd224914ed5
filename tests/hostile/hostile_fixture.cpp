/* The shared set-up and input makers of the hostile-input tests. */
#include "tests/hostile/hostile_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "options/options.h"
#include "shell/shell_state.h"
#include "sources/file_list.h"
#include "sources/measure.h"
#include "tests/support/plain_window.h"

// Puts the program's globals and the headless display into a known state around each test, and
// builds awkward paths on disk. A test calls a maker, hands the returned path to the program and
// reads the recorded message boxes back through box_texts and expect_boxes_styled. The file list,
// totals and options outlive a test object: SetUp and TearDown both clear the list and totals,
// while the options are restored by SetUp alone.
void HostileTest::SetUp()
{
    headless_reset();
    lstrcpy(window_title, PROGRAM_TITLE);
    main_window = make_plain_window(PROGRAM_TITLE);
    arrow_cursor = LoadCursor(nullptr, IDC_ARROW);
    wait_cursor = LoadCursor(nullptr, IDC_WAIT);
    set_default_options();
    file_list_clear(&file_list);
    reset_job_totals();
    longest_line = 0;
    physical_pages = 0;
    // Comes last, so that events recorded while the window is made do not count as the test's own.
    headless_clear_events();
}

void HostileTest::TearDown()
{
    file_list_clear(&file_list);
    reset_job_totals();
    headless_reset();
}

std::string HostileTest::make_file(const std::string &name, const std::string &content)
{
    std::string path = dir.file(name);
    write_fixture_file(path, content);
    return path;
}

std::string HostileTest::make_fifo(const std::string &name)
{
    std::string path = dir.file(name);
    // ASSERT_EQ cannot be used in a function that returns a value, so a failure is recorded and
    // the path is still returned. Nothing holds the write end: a plain blocking open for reading
    // would wait forever.
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
    return path;
}

std::string HostileTest::make_directory(const std::string &name)
{
    std::string path = dir.file(name);
    make_directories(path);
    return path;
}

std::string HostileTest::copy_of_bin_true(const std::string &name)
{
    std::optional<std::string> program = read_back_file("/bin/true");
    if (!program || program->empty())
        return "";
    return make_file(name, *program);
}

std::string HostileTest::make_unreadable(const std::string &name)
{
    std::string path = dir.file(name);
    // /proc/self is resolved when the link is opened, so it leads to the memory of whichever
    // process opens it.
    EXPECT_EQ(symlink("/proc/self/mem", path.c_str()), 0) << std::strerror(errno);
    return path;
}

// Adds directories to base until a slash and a name of leaf bytes bring the path to length. With a
// base of 20 bytes, length 4000 and leaf 100, 19 pieces of 200 reach 3839 bytes and a piece of 59
// reaches 3899, which leaves 100 for the name. When room comes out as 0 the loop stops one byte
// early and the name gets leaf + 1 bytes. The sizes are unsigned, so length must exceed the base's
// size by at least 2 for the callers' subtraction to hold.
static std::string long_directory_for(const std::string &base, size_t length, size_t leaf)
{
    std::string path = base;
    char letter = 'a';
    while (path.size() + 1 + leaf < length) {
        size_t room = length - path.size() - 1 - leaf - 1;
        size_t piece = room > 200 ? 200 : room;
        if (piece == 0)
            break;
        path += "/" + std::string(piece, letter);
        letter = letter == 'z' ? 'a' : static_cast<char>(letter + 1);
    }
    return path;
}

std::string HostileTest::make_long_path(size_t length, const std::string &content)
{
    std::string directory = long_directory_for(dir.path(), length, 100);
    make_directories(directory);
    std::string path = directory + "/" + std::string(length - directory.size() - 1, 'f');
    EXPECT_EQ(path.size(), length);
    write_fixture_file(path, content);
    return path;
}

std::string HostileTest::long_missing_path(size_t length)
{
    std::string directory = long_directory_for(dir.path(), length, 100);
    make_directories(directory);
    // The directories are the ones make_long_path builds for the same length; the letter m instead
    // of f keeps this name missing even when that file exists.
    std::string path = directory + "/" + std::string(length - directory.size() - 1, 'm');
    EXPECT_EQ(path.size(), length);
    return path;
}

std::vector<std::string> HostileTest::box_texts() const
{
    std::vector<std::string> texts;
    for (const headless_event &box : headless_events_of(headless_event::MESSAGE_BOX))
        texts.push_back(box.text);
    return texts;
}

void HostileTest::expect_boxes_styled(UINT style) const
{
    // With no box recorded the loop checks nothing, so a test must also compare box_texts to prove
    // that one was shown.
    for (const headless_event &box : headless_events_of(headless_event::MESSAGE_BOX)) {
        EXPECT_EQ(box.window, main_window) << box.text;
        EXPECT_EQ(box.caption, "Quiltsheet") << box.text;
        EXPECT_EQ(box.style, style) << box.text;
    }
}

bool permissions_do_not_bind(void)
{
    /* Asked of the system, not of the user id: root without the capability to
     * override permissions is stopped by them like anyone else. */
    temp_directory probe;
    std::string path = probe.file("closed");
    write_fixture_file(path, "x");
    chmod(path.c_str(), 0);
    int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0)
        close(fd);
    return fd >= 0;
}
