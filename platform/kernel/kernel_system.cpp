/* kernel_system.cpp: the Windows directory and the system information calls.
 *
 * The Windows directory is the program's per-user configuration directory,
 * made on demand. The version is the API's own (3.10); the processor flags and
 * the free memory describe this machine in the terms the 16-bit calls used.
 */
#include "platform/api/win16.h"
#include "platform/kernel/kernel_testing.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

bool is_absolute(const char *path) { return path != nullptr && path[0] == '/'; }

std::string without_trailing_slashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

/* The home directory: $HOME when it is an absolute path, else the passwd entry. */
std::string home_directory()
{
    const char *home = std::getenv("HOME");
    if (is_absolute(home))
        return home;
    struct passwd entry {};
    struct passwd *found = nullptr;
    char storage[4096];
    if (getpwuid_r(getuid(), &entry, storage, sizeof storage, &found) != 0 || found == nullptr)
        return "";
    return is_absolute(found->pw_dir) ? found->pw_dir : "";
}

/* The configuration directory, empty when there is no home to put it in. A
 * relative XDG_CONFIG_HOME is ignored, as the XDG rules ask. */
std::string configuration_directory()
{
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (is_absolute(xdg)) {
        base = xdg;
    } else {
        const std::string home = home_directory();
        if (home.empty())
            return "";
        base = without_trailing_slashes(home) + "/.config";
    }
    base = without_trailing_slashes(base);
    return (base == "/" ? "" : base) + "/quiltsheet";
}

/* Makes the directory and any missing parents, each mode 0700; true when the
 * directory exists afterwards. */
bool make_directories(const std::string &path)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        struct stat info {};
        /* An existing directory is left alone: mkdir could fail on it for lack
         * of permission on its parent, which does not matter. */
        if (stat(part.c_str(), &info) != 0 && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

/* The high word is where Windows put the DOS version (major in its high byte);
 * this platform puts the Linux kernel's major and minor version there. */
WORD host_version()
{
    struct utsname names {};
    if (uname(&names) != 0)
        return 0;
    char *end = nullptr;
    const unsigned long major = std::strtoul(names.release, &end, 10);
    const unsigned long minor = (end && *end == '.') ? std::strtoul(end + 1, nullptr, 10) : 0;
    return static_cast<WORD>(((major > 255 ? 255 : major) << 8) | (minor > 255 ? 255 : minor));
}

std::string trimmed(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool cpuinfo_reports_fpu(const char *cpuinfo)
{
    std::istringstream lines(cpuinfo ? cpuinfo : "");
    std::string line;
    while (std::getline(lines, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = trimmed(line.substr(0, colon));
        const std::string value = trimmed(line.substr(colon + 1));
        if (key == "fpu" && value.rfind("yes", 0) == 0)
            return true;
        if (key == "flags") {
            std::istringstream words(value);
            std::string word;
            while (words >> word)
                if (word == "fpu")
                    return true;
        }
    }
    return false;
}

bool machine_has_fpu()
{
#if defined(__i386__) || defined(__x86_64__)
    std::ifstream in("/proc/cpuinfo");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    /* Without /proc the answer falls back to what every x86 Linux runs on: an FPU. */
    return text.empty() || cpuinfo_reports_fpu(text.c_str());
#else
    /* Elsewhere floating point is part of the processor the system is built for. */
    return true;
#endif
}

DWORD held_to_32_bits(unsigned long long bytes) { return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(bytes); }

/* MemAvailable in bytes, or -1 when the text has no such line. */
long long available_from_meminfo(const char *meminfo)
{
    std::istringstream lines(meminfo ? meminfo : "");
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("MemAvailable:", 0) != 0)
            continue;
        const char *at = line.c_str() + std::strlen("MemAvailable:");
        while (*at == ' ' || *at == '\t')
            ++at;
        if (*at < '0' || *at > '9')
            return -1;
        unsigned long long kilobytes = 0;
        for (; *at >= '0' && *at <= '9'; ++at) {
            kilobytes = kilobytes * 10 + static_cast<unsigned long long>(*at - '0');
            if (kilobytes > (1ull << 40))
                kilobytes = 1ull << 40;
        }
        return static_cast<long long>(kilobytes * 1024);
    }
    return -1;
}

} // namespace

UINT GetWindowsDirectory(LPSTR buffer, UINT size)
{
    const std::string directory = configuration_directory();
    if (directory.empty() || !make_directories(directory))
        return 0;
    const UINT needed = static_cast<UINT>(directory.size() + 1);
    if (buffer == nullptr || size < needed)
        return needed;
    std::memcpy(buffer, directory.c_str(), needed);
    return needed - 1;
}

DWORD GetVersion(void) { return MAKELONG(0x0A03, host_version()); }

DWORD GetWinFlags(void)
{
    /* Every processor this runs on is at least the 486 class, in protected mode. */
    return WF_PMODE | WF_ENHANCED | WF_CPU486 | (machine_has_fpu() ? WF_80x87 : 0);
}

/* The flags asked for memory of particular kinds on 16-bit Windows; there is one kind here. */
DWORD GetFreeSpace(UINT)
{
    std::ifstream in("/proc/meminfo");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const long long available = available_from_meminfo(text.c_str());
    if (available >= 0)
        return held_to_32_bits(static_cast<unsigned long long>(available));
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return 0;
    return held_to_32_bits(static_cast<unsigned long long>(info.freeram) * info.mem_unit);
}

bool kernel_testing_cpuinfo_has_fpu(const char *cpuinfo) { return cpuinfo_reports_fpu(cpuinfo); }

DWORD kernel_testing_free_space_from_meminfo(const char *meminfo, DWORD fallback)
{
    const long long available = available_from_meminfo(meminfo);
    return available >= 0 ? held_to_32_bits(static_cast<unsigned long long>(available)) : fallback;
}
