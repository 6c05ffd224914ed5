/* Tests of the KERNEL file calls: only regular files open, a FIFO never hangs,
 * _lcreat never follows a planted link, writes fail loudly on a full device,
 * handles are only what these calls opened, OpenFile tests and deletes, and the
 * two creating calls make only new files, never opening what has the name. */
#include "platform/api/win16.h"
#include "platform/kernel/kernel_testing.h"
#include "tests/platform_kernel/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

/* What a test puts at the name it then opens. */
enum class entry { missing, regular, directory, fifo, socket, symlink_to_regular, dangling_symlink, device };

// The enumerator's value is used directly as the index, so the strings must stay in the order of
// entry. A new kind needs its string at the same place, or the lookup names the wrong kind or runs
// past the array.
const char *entry_name(entry kind)
{
    static const char *const names[] = {"missing", "regular", "directory", "fifo", "socket", "symlink_to_regular", "dangling_symlink", "device"};
    return names[static_cast<int>(kind)];
}

// Puts the chosen kind at "entry" inside the test's directory and returns the path to open. Both
// link kinds point at "target", which the tests look at afterwards to see whether a link was
// followed. The results of the system calls are not checked here.
std::string make_entry(const temp_dir &dir, entry kind)
{
    const std::string path = dir.at("entry");
    switch (kind) {
    // Nothing is made, but the path is still returned, so the test opens a name that does not
    // exist.
    case entry::missing:
        break;
    case entry::regular:
        dir.write("entry", "old contents");
        break;
    case entry::directory:
        mkdir(path.c_str(), 0700);
        break;
    case entry::fifo:
        mkfifo(path.c_str(), 0600);
        break;
    // bind is what creates the name in the file system. Closing the descriptor does not remove it,
    // so a socket entry stays behind with nobody listening.
    case entry::socket: {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // string::copy adds no terminator. Stopping one byte short of the array leaves a zero from
        // the initialised address to end the name.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        close(fd);
        break;
    }
    case entry::symlink_to_regular:
        dir.write("target", "target contents");
        symlink(dir.at("target").c_str(), path.c_str());
        break;
    // The same link as above, but "target" is not written, so the link leads nowhere. A call that
    // follows it while creating would bring "target" into being.
    case entry::dangling_symlink:
        symlink(dir.at("target").c_str(), path.c_str());
        break;
    // The one kind that does not stand in the test's directory: the existing null device is named
    // and nothing is created.
    case entry::device:
        return "/dev/null";
    }
    return path;
}

// Hands the HFILE straight to fcntl, which relies on a handle being the descriptor number itself.
// The flag keeps an open file from being inherited by a program started with exec.
bool close_on_exec(HFILE file) { return (fcntl(file, F_GETFD) & FD_CLOEXEC) != 0; }

struct open_row {
    entry kind;     /* what stands at the name */
    int access;     /* OF_READ, OF_WRITE or OF_READWRITE */
    bool opens;     /* whether _lopen gives a handle */
};

// googletest finds PrintTo through the argument's namespace and uses it to show the row when a
// test fails, so it must stay in the same namespace as open_row.
void PrintTo(const open_row &row, std::ostream *os) { *os << entry_name(row.kind) << " access " << row.access; }

class Lopen : public ::testing::TestWithParam<open_row> {};

// Every kind goes through the same _lopen call. The FIFO rows have no process at the other end, so
// a plain blocking open would wait there forever and the test would hang instead of failing.
TEST_P(Lopen, OpensOnlyRegularFiles)
{
    const open_row &row = GetParam();
    temp_dir dir;
    const std::string path = make_entry(dir, row.kind);
    const HFILE file = _lopen(path.c_str(), row.access);
    if (!row.opens) {
        EXPECT_EQ(file, HFILE_ERROR);
        return;
    }
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_TRUE(close_on_exec(file));
    // Whatever flags the open itself used, the handle given back must be in blocking mode, so that
    // later reads and writes behave as on an ordinary file.
    EXPECT_EQ(fcntl(file, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(_lclose(file), 0);
}

// A link to a regular file opens here, while _lcreat refuses the same link in its own table. The
// null device is refused for both reading and writing because of its kind, since its permissions
// normally let anyone open it.
INSTANTIATE_TEST_SUITE_P(Entries, Lopen, ::testing::Values(
    /* kind, access, opens */
    open_row{entry::regular, OF_READ, true},
    open_row{entry::regular, OF_READWRITE, true},
    open_row{entry::symlink_to_regular, OF_READ, true},
    open_row{entry::missing, OF_READ, false},
    open_row{entry::dangling_symlink, OF_READ, false},
    open_row{entry::directory, OF_READ, false},
    open_row{entry::fifo, OF_READ, false},
    open_row{entry::fifo, OF_WRITE, false},
    open_row{entry::socket, OF_READ, false},
    open_row{entry::device, OF_READ, false},
    open_row{entry::device, OF_WRITE, false}));

TEST(LopenNames, EmptyAndNullNamesFail)
{
    EXPECT_EQ(_lopen("", OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lopen(nullptr, OF_READ), HFILE_ERROR);
}

struct create_row {
    entry kind;            /* what stands at the name */
    bool creates;          /* whether _lcreat gives a handle */
    const char *target;    /* contents of "target" afterwards; null when it must not exist */
};

void PrintTo(const create_row &row, std::ostream *os) { *os << entry_name(row.kind); }

class Lcreat : public ::testing::TestWithParam<create_row> {};

// For the kinds that create, the handle is used for a real write and the file is read back by
// name. For every row, "target" is then checked, which shows whether a link was followed even when
// the call reported failure.
TEST_P(Lcreat, CreatesOrEmptiesOnlyRegularFiles)
{
    const create_row &row = GetParam();
    temp_dir dir;
    const std::string path = make_entry(dir, row.kind);
    const HFILE file = _lcreat(path.c_str(), 0);
    if (row.creates) {
        ASSERT_NE(file, HFILE_ERROR);
        EXPECT_TRUE(close_on_exec(file));
        EXPECT_EQ(_lwrite(file, "new", 3), 3u);
        EXPECT_EQ(_lclose(file), 0);
        // This also proves that an existing file was emptied first: writing three bytes over "old
        // contents" without truncating would leave "new contents".
        EXPECT_EQ(read_all(path), "new");
    } else {
        EXPECT_EQ(file, HFILE_ERROR);
    }
    struct stat info {};
    // Only the link to a regular file has a target to preserve. In the other rows "target" must
    // not exist, and lstat is used so that even a link of that name would count as existing.
    if (row.target)
        EXPECT_EQ(read_all(dir.at("target")), row.target);
    else
        EXPECT_NE(lstat(dir.at("target").c_str(), &info), 0) << "the link's target was created";
}

// The device kind has no row, because its path lies outside the test's directory; LcreatMode below
// covers it.
INSTANTIATE_TEST_SUITE_P(Entries, Lcreat, ::testing::Values(
    /* kind, creates, target */
    create_row{entry::missing, true, nullptr},
    create_row{entry::regular, true, nullptr},
    create_row{entry::symlink_to_regular, false, "target contents"},
    create_row{entry::dangling_symlink, false, nullptr},
    create_row{entry::directory, false, nullptr},
    create_row{entry::fifo, false, nullptr},
    create_row{entry::socket, false, nullptr}));

TEST(LcreatMode, NewFileTakesUmaskAndDeviceIsRefused)
{
    temp_dir dir;
    // The mask belongs to the whole process, so it is put back right after the call and before any
    // assertion that could leave the test early. With 027, a file asked for as 0666 loses group
    // write and everything for others, which gives 0640.
    const mode_t old_mask = umask(027);
    const HFILE file = _lcreat(dir.at("made").c_str(), 0);
    umask(old_mask);
    ASSERT_NE(file, HFILE_ERROR);
    _lclose(file);
    struct stat info {};
    ASSERT_EQ(stat(dir.at("made").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(_lcreat("/dev/null", 0), HFILE_ERROR);
}

// Without a reader, a non-blocking open for writing fails by itself with ENXIO. Here a reader is
// present and such an open would succeed, so the refusal has to come from looking at what kind of
// file it is.
TEST(LcreatFifo, FifoWithReaderIsRefusedNotWritten)
{
    temp_dir dir;
    const std::string path = dir.at("fifo");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // O_NONBLOCK lets the reading end open at once; without it, open would wait for a writer that
    // does not come.
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(_lcreat(path.c_str(), 0), HFILE_ERROR);
    close(reader);
}

TEST(Lread, ReadsInBlocksUntilTheEnd)
{
    temp_dir dir;
    // 5000 bytes is deliberately no multiple of the 2048-byte block: two full reads take 4096, the
    // third gets the remaining 904, and the fourth returns 0 for the end.
    std::string contents;
    for (int i = 0; i < 5000; ++i)
        contents += static_cast<char>('a' + i % 26);
    const HFILE file = _lopen(dir.write("text", contents).c_str(), OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    char block[2048];
    std::string seen;
    /* expected count of each read: full, full, the rest, then the end */
    for (UINT expected : {2048u, 2048u, 904u, 0u}) {
        const UINT got = _lread(file, block, sizeof block);
        ASSERT_EQ(got, expected);
        seen.append(block, got);
    }
    EXPECT_EQ(seen, contents);
    EXPECT_EQ(_lclose(file), 0);
}

/* A text whose every byte tells where it is, so a byte read from the wrong place shows. */
std::string patterned_text(size_t size)
{
    std::string text(size, '\0');
    // Multiplying by 7 gives 90 different characters in a row, from '!' to 'z', and at / 251
    // shifts the sequence by one every 251 bytes. Position 1 gives 33 + 7, '('; position 251 gives
    // 33 + 1758 % 90 = 81, 'Q'. Without the shift the text would repeat every 90 bytes, and a read
    // displaced by 90 would go unseen.
    for (size_t at = 0; at < size; ++at)
        text[at] = static_cast<char>('!' + (at * 7 + at / 251) % 90);
    return text;
}

// The sizes must not be empty, since the turn is taken modulo their count, and at least one must
// be above zero, since a read of zero bytes does not end the loop.
struct read_sizes_row {
    const char *name;
    size_t file_size;          /* bytes in the file, several read-aheads of them */
    std::vector<UINT> sizes;   /* the counts asked for, taken in turn again and again until the end */
};

class LreadSizes : public ::testing::TestWithParam<read_sizes_row> {};

/* Each read returns what was asked, the file's bytes in order, fewer only at the end. */
TEST_P(LreadSizes, EveryReadGetsTheNextBytes)
{
    const read_sizes_row &row = GetParam();
    temp_dir dir;
    const std::string contents = patterned_text(row.file_size);
    const HFILE file = _lopen(dir.write("text", contents).c_str(), OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    std::string seen;
    std::vector<char> block;
    for (size_t turn = 0;; ++turn) {
        const UINT asked = row.sizes[turn % row.sizes.size()];
        // The extra byte keeps the buffer non-empty when 0 bytes are asked for, so data() still
        // points at real storage.
        block.resize(asked + 1);
        const UINT got = _lread(file, block.data(), asked);
        // What is left of the file is its size less what was already seen. For 200000 bytes in
        // blocks of 2048, 97 reads are full, the next returns 1344 and the last returns 0.
        ASSERT_EQ(got, std::min<size_t>(asked, contents.size() - seen.size())) << "read " << turn;
        seen.append(block.data(), got);
        // A count of 0 means the end only if something was asked for; the odd_sizes row asks for 0
        // bytes in the middle of the file and must go on.
        if (got == 0 && asked > 0)
            break;
    }
    EXPECT_EQ(seen, contents);
    EXPECT_EQ(_lclose(file), 0);
}

// The sizes repeat until the file runs out. In the row of 300000 bytes, one round takes 201175;
// the second takes 100, 70000 and 3 more, so its request for 131072 gets the last 28722. The next
// read returns 0.
INSTANTIATE_TEST_SUITE_P(Pieces, LreadSizes, ::testing::Values(
    read_sizes_row{"blocks_of_2048", 200000, {2048}},
    read_sizes_row{"odd_sizes", 200000, {1, 7, 4093, 0, 65535, 2}},
    read_sizes_row{"large_reads_between_small_ones", 300000, {100, 70000, 3, 131072}},
    read_sizes_row{"one_read_for_all", 200000, {1u << 20}},
    read_sizes_row{"empty_file", 0, {2048}}),
    [](const ::testing::TestParamInfo<read_sizes_row> &row) { return std::string(row.param.name); });

// The file must hold at least read_first + 2 + read_after bytes, because the test demands full
// counts for the reads on both sides of the two-byte write.
struct read_then_write_row {
    const char *name;
    size_t file_size;  /* bytes in the file */
    UINT read_first;   /* bytes read before the write, 2048 at a time */
    UINT read_after;   /* bytes read after it */
};

class LreadThenWrite : public ::testing::TestWithParam<read_then_write_row> {};

/* A write after reads lands where the reading got to, and reading goes on after it. */
TEST_P(LreadThenWrite, TheWriteLandsWhereTheReadingGotTo)
{
    const read_then_write_row &row = GetParam();
    temp_dir dir;
    const std::string contents = patterned_text(row.file_size);
    const std::string path = dir.write("text", contents);
    const HFILE file = _lopen(path.c_str(), OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    std::vector<char> block(row.read_first + row.read_after + 1);
    /* In pieces of 2048, as the program reads. */
    for (UINT read = 0; read < row.read_first;) {
        // The last piece is cut to what is still wanted: 70000 bytes are 34 pieces of 2048 and one
        // of 368. Each piece overwrites the one before in block, as only the counts matter here.
        const UINT piece = std::min(row.read_first - read, 2048u);
        ASSERT_EQ(_lread(file, block.data(), piece), piece);
        read += piece;
    }
    // If the calls have fetched more from the file than was handed out, the descriptor is ahead of
    // the reader. The write must still go to the reader's place: after 10 bytes read it covers
    // offsets 10 and 11, and the next read starts at 12.
    ASSERT_EQ(_lwrite(file, "<>", 2), 2u);
    ASSERT_EQ(_lread(file, block.data(), row.read_after), row.read_after);
    EXPECT_EQ(std::string(block.data(), row.read_after), contents.substr(row.read_first + 2, row.read_after));
    EXPECT_EQ(_lclose(file), 0);
    std::string expected = contents;
    // Two bytes replace two bytes, so the length stays the same and a write that landed elsewhere
    // or was appended shows in the comparison.
    expected.replace(row.read_first, 2, "<>");
    EXPECT_EQ(read_all(path), expected);
}

INSTANTIATE_TEST_SUITE_P(Positions, LreadThenWrite, ::testing::Values(
    read_then_write_row{"at_the_start", 1000, 0, 10},
    read_then_write_row{"inside_the_first_read_ahead", 1000, 10, 20},
    read_then_write_row{"beyond_the_first_read_ahead", 200000, 70000, 3000}),
    [](const ::testing::TestParamInfo<read_then_write_row> &row) { return std::string(row.param.name); });

/* Reaching the end is not remembered: what is added to the file later is read. */
TEST(Lread, BytesAddedAfterTheEndAreRead)
{
    temp_dir dir;
    const std::string path = dir.write("text", "first");
    const HFILE file = _lopen(path.c_str(), OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    char block[64] = {};
    ASSERT_EQ(_lread(file, block, sizeof block), 5u);
    // This read meets the end before anything is added. The same handle must then deliver the new
    // bytes, without being reopened or moved.
    ASSERT_EQ(_lread(file, block, sizeof block), 0u);
    {
        // The inner block matters: leaving it destroys the stream, which flushes and closes it, so
        // the bytes are in the file before the next read.
        std::ofstream more(path, std::ios::binary | std::ios::app);
        more << " second";
    }
    ASSERT_EQ(_lread(file, block, sizeof block), 7u);
    EXPECT_EQ(std::string(block, 7), " second");
    EXPECT_EQ(_lclose(file), 0);
}

// Linux's /dev/full opens normally and fails each write with ENOSPC. _lopen refuses devices, so
// the descriptor is opened directly and turned into a handle by the testing call.
TEST(Lwrite, FullDeviceIsAFailure)
{
    const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        GTEST_SKIP() << "/dev/full is not available";
    const HFILE file = kernel_testing_adopt_descriptor(fd);
    ASSERT_NE(file, HFILE_ERROR);
    // _lwrite returns an unsigned count, so its failure value is HFILE_ERROR converted to UINT.
    // The handle survives the failed write, and the close below still succeeds.
    EXPECT_EQ(_lwrite(file, "record", 6), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(_lclose(file), 0);
}

TEST(Lwrite, ReadOnlyHandleAndEmptyWrite)
{
    temp_dir dir;
    const HFILE file = _lopen(dir.write("text", "abc").c_str(), OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "x", 1), static_cast<UINT>(HFILE_ERROR));
    // Writing nothing is not an error even on a handle opened for reading: the answer is a count
    // of 0, not HFILE_ERROR.
    EXPECT_EQ(_lwrite(file, "", 0), 0u);
    _lclose(file);
    EXPECT_EQ(read_all(dir.at("text")), "abc");
}

TEST(Handles, OnlyOpenHandlesWork)
{
    char byte = 0;
    /* handle: not one these calls opened, or one already closed */
    for (HFILE bad : {HFILE_ERROR, 0, 1, 2, 987654}) {
        EXPECT_EQ(_lclose(bad), HFILE_ERROR) << bad;
        EXPECT_EQ(_lread(bad, &byte, 1), static_cast<UINT>(HFILE_ERROR)) << bad;
        EXPECT_EQ(_lwrite(bad, "x", 1), static_cast<UINT>(HFILE_ERROR)) << bad;
    }
    EXPECT_NE(fcntl(0, F_GETFD), -1) << "standard input must stay open";

    temp_dir dir;
    const HFILE file = _lopen(dir.write("text", "abc").c_str(), OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lclose(file), 0);
    // The number was valid a moment ago and nothing has been opened since, so the second close and
    // the read must both be refused.
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
    EXPECT_EQ(_lread(file, &byte, 1), static_cast<UINT>(HFILE_ERROR));
}

struct open_file_row {
    entry kind;        /* what stands at the name */
    UINT style;        /* OF_DELETE or OF_EXIST */
    bool succeeds;     /* whether OpenFile reports success */
    int error;         /* nErrCode afterwards */
    bool remains;      /* whether the name still exists afterwards */
};

void PrintTo(const open_file_row &row, std::ostream *os)
{
    *os << entry_name(row.kind) << (row.style == OF_DELETE ? " OF_DELETE" : " OF_EXIST");
}

class OpenFileStyles : public ::testing::TestWithParam<open_file_row> {};

TEST_P(OpenFileStyles, TestsOrDeletes)
{
    const open_file_row &row = GetParam();
    temp_dir dir;
    const std::string path = make_entry(dir, row.kind);
    OFSTRUCT result;
    // The structure is filled with a value no row expects, so an nErrCode of 0 or a correct path
    // can only be there because OpenFile wrote it, on failure as well as on success.
    std::memset(&result, 0x55, sizeof result);
    const HFILE answer = OpenFile(path.c_str(), &result, row.style);
    if (row.succeeds) {
        EXPECT_NE(answer, HFILE_ERROR);
        // Neither test nor delete leaves a file for the caller to use, but success must still
        // differ from 0 as well as from HFILE_ERROR.
        EXPECT_NE(answer, 0);
    } else {
        EXPECT_EQ(answer, HFILE_ERROR);
    }
    EXPECT_EQ(result.nErrCode, row.error);
    EXPECT_STREQ(result.szPathName, path.c_str());
    struct stat info {};
    // lstat looks at the name itself, not through it, so a link that was deleted counts as gone
    // although its target is still there.
    EXPECT_EQ(lstat(path.c_str(), &info) == 0, row.remains);
}

// The errors are errno values. A FIFO does exist, but OF_EXIST answers EINVAL for it because it is
// not a regular file; a directory gives EISDIR under both styles and is left in place.
INSTANTIATE_TEST_SUITE_P(Styles, OpenFileStyles, ::testing::Values(
    /* kind, style, succeeds, error, remains */
    open_file_row{entry::regular, OF_DELETE, true, 0, false},
    open_file_row{entry::missing, OF_DELETE, false, ENOENT, false},
    open_file_row{entry::directory, OF_DELETE, false, EISDIR, true},
    open_file_row{entry::symlink_to_regular, OF_DELETE, true, 0, false},
    open_file_row{entry::regular, OF_EXIST, true, 0, true},
    open_file_row{entry::missing, OF_EXIST, false, ENOENT, false},
    open_file_row{entry::directory, OF_EXIST, false, EISDIR, true},
    open_file_row{entry::fifo, OF_EXIST, false, EINVAL, true}));

TEST(OpenFileDelete, DeletingALinkKeepsItsTarget)
{
    temp_dir dir;
    const std::string link = make_entry(dir, entry::symlink_to_regular);
    OFSTRUCT result;
    EXPECT_NE(OpenFile(link.c_str(), &result, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(read_all(dir.at("target")), "target contents");
}

TEST(OpenFilePath, RelativeNameIsReportedInFull)
{
    temp_dir dir;
    dir.write("cliptxt.tmp", "clip");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The current directory is shared by the whole process. Results are therefore only collected
    // until it is changed back, and checked afterwards, so that a failed assertion cannot leave
    // later tests in a directory that is about to vanish.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    OFSTRUCT result;
    const HFILE answer = OpenFile("cliptxt.tmp", &result, OF_DELETE);
    char here[4096];
    // The expected path is built from what the system calls this directory, not from dir.path(),
    // because getcwd resolves links and the two texts may differ.
    const bool have_here = getcwd(here, sizeof here) != nullptr;
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_NE(answer, HFILE_ERROR);
    ASSERT_TRUE(have_here);
    EXPECT_EQ(std::string(result.szPathName), std::string(here) + "/cliptxt.tmp");
    EXPECT_TRUE(read_all(dir.at("cliptxt.tmp")).empty());
}

} // namespace

namespace {

struct create_new_row {
    entry kind;        /* what stands at the name */
    bool creates;      /* whether create_new_file gives a handle */
    int error;         /* nErrCode afterwards */
};

void PrintTo(const create_new_row &row, std::ostream *os) { *os << entry_name(row.kind); }

class CreateNewFile : public ::testing::TestWithParam<create_new_row> {};

/* Whatever has the name is refused without being opened, so it keeps what it had. */
TEST_P(CreateNewFile, CreatesOnlyWhereNothingIs)
{
    const create_new_row &row = GetParam();
    temp_dir dir;
    // The path is built here instead of taken from make_entry, so each kind in the table must be
    // one that stands at "entry"; a device row would not fit.
    const std::string path = dir.at("entry");
    make_entry(dir, row.kind);
    struct stat before {};
    // Taken with lstat before the call, so that for a link the link itself is recorded and can be
    // compared with its state afterwards.
    const bool existed = lstat(path.c_str(), &before) == 0;
    OFSTRUCT result;
    std::memset(&result, 0x55, sizeof result);
    const HFILE file = create_new_file(path.c_str(), &result);
    EXPECT_EQ(result.nErrCode, row.error);
    EXPECT_STREQ(result.szPathName, path.c_str());
    struct stat after {};
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    if (!row.creates) {
        EXPECT_EQ(file, HFILE_ERROR);
        ASSERT_TRUE(existed);
        // The same inode shows the entry was not replaced, the same size that it was not emptied,
        // and the same change time that its contents and mode were not touched. Only the
        // nanosecond part of the time is compared.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
        if (row.kind == entry::symlink_to_regular) {
            EXPECT_EQ(read_all(dir.at("target")), "target contents");
        }
        if (row.kind == entry::dangling_symlink) {
            // access follows links, so it fails as long as the target is missing. Success would
            // mean the call had created a file through the link.
            EXPECT_NE(access(dir.at("target").c_str(), F_OK), 0) << "the link was followed";
        }
        return;
    }
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_TRUE(close_on_exec(file));
    EXPECT_EQ(_lwrite(file, "new", 3), 3u);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_TRUE(S_ISREG(after.st_mode));
    // The mode was read while the file was still open and before the write. Unlike _lcreat, which
    // leaves group and others what the umask allows, this call gives access to the owner alone.
    EXPECT_EQ(after.st_mode & 0777, 0600u);
    EXPECT_EQ(read_all(path), "new");
}

// A dangling link counts as a taken name although nothing stands behind it. Every taken name gives
// the same error, whatever its kind.
INSTANTIATE_TEST_SUITE_P(Names, CreateNewFile, ::testing::Values(
    /* kind, creates, error */
    create_new_row{entry::missing, true, 0},
    create_new_row{entry::regular, false, ERROR_FILE_EXISTS},
    create_new_row{entry::directory, false, ERROR_FILE_EXISTS},
    create_new_row{entry::fifo, false, ERROR_FILE_EXISTS},
    create_new_row{entry::symlink_to_regular, false, ERROR_FILE_EXISTS},
    create_new_row{entry::dangling_symlink, false, ERROR_FILE_EXISTS}));

// The error must differ from ERROR_FILE_EXISTS, so that a caller can tell a taken name, where
// another name may work, from a folder in which no name would.
TEST(CreateNewFile, AMissingFolderIsAnotherFailure)
{
    temp_dir dir;
    OFSTRUCT result;
    EXPECT_EQ(create_new_file(dir.at("no-folder/entry").c_str(), &result), HFILE_ERROR);
    EXPECT_EQ(result.nErrCode, ENOENT);
}

/* Each call makes a file of its own beside the name, private and open for writing. */
TEST(CreateUniqueFile, EachCallMakesANewPrivateFile)
{
    temp_dir dir;
    const std::string beside = dir.write("record", "old record");
    char first[256];
    char second[256];
    const HFILE one = create_unique_file(beside.c_str(), first, sizeof first);
    const HFILE two = create_unique_file(beside.c_str(), second, sizeof second);
    ASSERT_NE(one, HFILE_ERROR);
    ASSERT_NE(two, HFILE_ERROR);
    EXPECT_STRNE(first, second);
    for (const char *name : {first, second}) {
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the name begins with the given path and a dot. The new file thus lies in the same folder
        // as the record.
        EXPECT_EQ(std::string(name).rfind(beside + ".", 0), 0u) << name;
        struct stat info {};
        ASSERT_EQ(stat(name, &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(info.st_size, 0);
    }
    EXPECT_EQ(_lwrite(one, "one", 3), 3u);
    EXPECT_EQ(_lclose(one), 0);
    EXPECT_EQ(_lclose(two), 0);
    EXPECT_EQ(read_all(first), "one");
    // The existing file serves only as the pattern for the name; its contents must come through
    // both calls unchanged.
    EXPECT_EQ(read_all(beside), "old record");
}

TEST(CreateUniqueFile, ANameThatWouldNotFitMakesNothing)
{
    temp_dir dir;
    const std::string beside = dir.at("record");
    std::vector<char> name(beside.size() + 7, 'x');  /* one byte short of beside, ".XXXXXX" and the NUL */
    EXPECT_EQ(create_unique_file(beside.c_str(), name.data(), static_cast<UINT>(name.size())), HFILE_ERROR);
    // The buffer was filled with 'x', so the NUL comes from the call: on failure the caller gets
    // an empty name, not a cut one that might belong to another file.
    EXPECT_EQ(name[0], '\0');
    // "record" was named but not written, so the folder starts empty and any file made before the
    // length was noticed would show here.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

} // namespace
