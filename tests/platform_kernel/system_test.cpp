/* Tests of the Windows directory (made on demand under the configuration home)
 * and of the system information calls the About box reports. */
#include "platform/api/win16.h"
#include "platform/kernel/kernel_testing.h"
#include "tests/platform_kernel/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// Checks where the Windows directory is placed and how it is made, then the version, processor
// flags and free memory that the system calls report. Each directory test works in a fresh
// temporary directory and points the environment variables into it, so the user's own
// configuration is not touched. The parsers of processor and memory information are reached
// through testing hooks that take the text as an argument, which makes their results independent
// of the machine.
struct directory_row {
    const char *xdg;       /* XDG_CONFIG_HOME: "@" stands for the test's directory; null unsets it */
    const char *home;      /* HOME, with "@" likewise */
    const char *expected;  /* the directory given, with "@" likewise; "" when none can be had */
};

void PrintTo(const directory_row &row, std::ostream *os)
{
    *os << "XDG_CONFIG_HOME=" << printable(row.xdg) << " HOME=" << printable(row.home);
}

// Only the first "@" is replaced. Null becomes an empty text, so callers that must tell an unset
// variable from an empty one have to look at the pattern itself.
std::string expand(const char *pattern, const std::string &dir)
{
    if (pattern == nullptr)
        return "";
    std::string text = pattern;
    const size_t at = text.find('@');
    if (at != std::string::npos)
        text.replace(at, 1, dir);
    return text;
}

// Gives the permission bits, or 0 when the path is missing or is not a directory, so a failed
// lookup cannot match the modes expected here.
mode_t mode_of(const std::string &path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? (info.st_mode & 0777) : 0;
}

class WindowsDirectory : public ::testing::TestWithParam<directory_row> {};

TEST_P(WindowsDirectory, IsTheConfigurationDirectoryMadePrivate)
{
    const directory_row &row = GetParam();
    temp_dir dir;
    // This file stands where some rows want a directory, which makes creation fail.
    dir.write("plain-file", "in the way");
    const std::string xdg = expand(row.xdg, dir.path());
    const std::string home = expand(row.home, dir.path());
    // The row's pointer decides between unsetting and setting, as the expanded text is empty in
    // both cases. Being declared after dir, these objects restore the environment before the
    // directory is removed.
    scoped_env xdg_env("XDG_CONFIG_HOME", row.xdg ? xdg.c_str() : nullptr);
    scoped_env home_env("HOME", row.home ? home.c_str() : nullptr);
    const std::string expected = expand(row.expected, dir.path());

    char buffer[512];
    std::memset(buffer, 'x', sizeof buffer);
    const UINT length = GetWindowsDirectory(buffer, sizeof buffer);
    // A row with no expected directory must give length 0; the buffer is then not examined.
    if (expected.empty()) {
        EXPECT_EQ(length, 0u);
        return;
    }
    EXPECT_EQ(length, expected.size());
    EXPECT_STREQ(buffer, expected.c_str());
    EXPECT_EQ(mode_of(expected), 0700u);
    // The parent did not exist before the call, since the temporary directory held just the plain
    // file. Directories higher up, such as deep in the third row, are not checked.
    const std::string parent = expected.substr(0, expected.rfind('/'));
    EXPECT_EQ(mode_of(parent), 0700u) << "parent made with the same mode";
}

// A trailing slash is not doubled. An XDG_CONFIG_HOME that is relative, empty or unset falls back
// to .config under HOME, but an absolute one that cannot be used gives no directory, even when
// HOME would do.
INSTANTIATE_TEST_SUITE_P(Environments, WindowsDirectory, ::testing::Values(
    /* xdg, home, expected */
    directory_row{"@/cfg", "@/home", "@/cfg/quiltsheet"},
    directory_row{"@/cfg/", "@/home", "@/cfg/quiltsheet"},
    directory_row{"@/deep/er/cfg", nullptr, "@/deep/er/cfg/quiltsheet"},
    directory_row{"relative/cfg", "@/home", "@/home/.config/quiltsheet"},
    directory_row{"", "@/home", "@/home/.config/quiltsheet"},
    directory_row{nullptr, "@/home/", "@/home/.config/quiltsheet"},
    directory_row{"@/plain-file", "@/home", ""},
    directory_row{"@/plain-file/cfg", "@/home", ""},
    directory_row{nullptr, "@/plain-file", ""}));

TEST(WindowsDirectoryBuffer, TooSmallCopiesNothingAndGivesSizeNeeded)
{
    temp_dir dir;
    scoped_env xdg_env("XDG_CONFIG_HOME", dir.path().c_str());
    const std::string expected = dir.path() + "/quiltsheet";
    // One more than the length, for the terminator. A buffer that is too small gets this figure
    // back, while one that fits gets the length without the terminator, so a result below the size
    // given means the text was stored.
    const UINT needed = static_cast<UINT>(expected.size() + 1);

    /* size given, result, whether the buffer holds the directory afterwards */
    struct { UINT size; UINT result; bool filled; } rows[] = {
        {needed - 1, needed, false},
        {1, needed, false},
        {needed, needed - 1, true},
    };
    for (const auto &row : rows) {
        char buffer[512];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(GetWindowsDirectory(buffer, row.size), row.result) << "size " << row.size;
        if (row.filled)
            EXPECT_STREQ(buffer, expected.c_str());
        else
            EXPECT_EQ(buffer[0], 'x') << "size " << row.size;
    }
    // A null buffer of size 0 serves to ask for the size needed.
    EXPECT_EQ(GetWindowsDirectory(nullptr, 0), needed);
}

TEST(WindowsDirectoryExisting, ExistingDirectoryKeepsItsMode)
{
    temp_dir dir;
    ASSERT_EQ(mkdir(dir.at("quiltsheet").c_str(), 0750), 0);
    // mkdir's mode is reduced by the umask: under 077, 0750 would become 0700, the very mode the
    // call gives to new directories, and the test would prove nothing. chmod sets the exact mode.
    chmod(dir.at("quiltsheet").c_str(), 0750);
    scoped_env xdg_env("XDG_CONFIG_HOME", dir.path().c_str());
    char buffer[512];
    EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), dir.at("quiltsheet").size());
    EXPECT_EQ(mode_of(dir.at("quiltsheet")), 0750u);
}

TEST(SystemInformation, VersionIsThreeTen)
{
    const DWORD version = GetVersion();
    // The major version is in the low byte and the minor in the high byte: 0x03 is 3 and 0x0A is
    // 10.
    EXPECT_EQ(LOWORD(version), 0x0A03);
    EXPECT_EQ(LOBYTE(LOWORD(version)), 3);
    EXPECT_EQ(HIBYTE(LOWORD(version)), 10);
}

TEST(SystemInformation, FlagsDescribeAModernProcessor)
{
    const DWORD flags = GetWinFlags();
    // Masking all three processor bits proves that the other two are clear as well; the next check
    // does the same for the mode bits.
    EXPECT_EQ(flags & (WF_CPU286 | WF_CPU386 | WF_CPU486), static_cast<DWORD>(WF_CPU486));
    EXPECT_EQ(flags & (WF_PMODE | WF_ENHANCED | WF_STANDARD), static_cast<DWORD>(WF_PMODE | WF_ENHANCED));
#if defined(__x86_64__) || defined(__aarch64__)
    EXPECT_NE(flags & WF_80x87, 0u) << "floating point is architectural here";
#endif
}

TEST(SystemInformation, FreeSpaceIsSomeMemory) { EXPECT_GT(GetFreeSpace(0), 0u); }

struct cpuinfo_row {
    const char *text;  /* a /proc/cpuinfo excerpt */
    bool fpu;          /* whether it reports a floating-point unit */
};

void PrintTo(const cpuinfo_row &row, std::ostream *os) { *os << printable(row.text); }

class CpuInfo : public ::testing::TestWithParam<cpuinfo_row> {};

TEST_P(CpuInfo, FindsTheFpu) { EXPECT_EQ(kernel_testing_cpuinfo_has_fpu(GetParam().text), GetParam().fpu); }

// The unit is found as a whole word in the flags line or as "yes" on the fpu line itself. Longer
// words such as fpu_x, the fpu_exception line and a model name containing fpu do not count.
INSTANTIATE_TEST_SUITE_P(Texts, CpuInfo, ::testing::Values(
    /* text, fpu */
    cpuinfo_row{"processor\t: 0\nflags\t\t: fpu vme de pse tsc\n", true},
    cpuinfo_row{"processor\t: 0\nflags\t\t: vme de pse fpu\n", true},
    cpuinfo_row{"fpu\t\t: yes\nfpu_exception\t: yes\nflags\t\t: vme\n", true},
    cpuinfo_row{"fpu\t\t: no\nfpu_exception\t: yes\nflags\t\t: vme de\n", false},
    cpuinfo_row{"flags\t\t: vme fpu_x fxsr\n", false},
    cpuinfo_row{"model name\t: fpu emulated\nflags\t\t: vme\n", false},
    cpuinfo_row{"", false}));

struct meminfo_row {
    const char *text;  /* a /proc/meminfo excerpt */
    DWORD expected;    /* GetFreeSpace's figure, with 7 as the fallback */
};

void PrintTo(const meminfo_row &row, std::ostream *os) { *os << printable(row.text); }

class MemInfo : public ::testing::TestWithParam<meminfo_row> {};

TEST_P(MemInfo, GivesAvailableBytesHeldTo32Bits)
{
    // The fallback 7 is not a multiple of 1024, so it cannot be confused with a figure converted
    // from kB.
    EXPECT_EQ(kernel_testing_free_space_from_meminfo(GetParam().text, 7), GetParam().expected);
}

// 4194303 kB is 4294966272 bytes and still fits 32 bits; one kB more is exactly 2^32, so the
// result is held at 0xFFFFFFFF, as it is for a number too long to parse. Without a MemAvailable
// line, or with no digits on it, the fallback is returned and MemFree is not used instead.
INSTANTIATE_TEST_SUITE_P(Texts, MemInfo, ::testing::Values(
    /* text, expected */
    meminfo_row{"MemTotal:        8000 kB\nMemFree:     2000 kB\nMemAvailable:    3000 kB\n", 3000u * 1024u},
    meminfo_row{"MemAvailable:       1 kB\n", 1024u},
    meminfo_row{"MemAvailable:    4194303 kB\n", 4194303u * 1024u},
    meminfo_row{"MemAvailable:    4194304 kB\n", 0xFFFFFFFFu},
    meminfo_row{"MemAvailable:    16000000 kB\n", 0xFFFFFFFFu},
    meminfo_row{"MemAvailable:    99999999999999999999999999 kB\n", 0xFFFFFFFFu},
    meminfo_row{"MemTotal:        8000 kB\nMemFree:     2000 kB\n", 7u},
    meminfo_row{"MemAvailable:  kB\n", 7u},
    meminfo_row{"", 7u}));

} // namespace
