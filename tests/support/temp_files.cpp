/* Temporary directories and files for tests. */
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

// Gives tests a private directory, a private XDG_CONFIG_HOME and helpers for fixture files. A
// config_home_scope owns a temp_directory and points the variable at it; the variable belongs to
// the whole process, so nested scopes must end in reverse order. When mkdtemp fails, path_ stays
// empty, which tells the destructor to remove nothing.
temp_directory::temp_directory()
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/qs-test-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed for " << pattern;
        return;
    }
    path_ = name.data();
}

temp_directory::~temp_directory()
{
    if (path_.empty())
        return;
    std::error_code ignored;
    /* Tests may leave read-only directories behind; make them removable first. */
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Runs before the iterator steps into the directory, so the added rights let it descend;
        // links are skipped because permissions would follow them out of the tree.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
}

config_home_scope::config_home_scope()
{
    const char *old = std::getenv("XDG_CONFIG_HOME");
    if (old != nullptr)
        saved_ = old;
    setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
}

// This body runs before home_ is destroyed, so the variable stops naming the directory before that
// is removed.
config_home_scope::~config_home_scope()
{
    if (saved_)
        setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

std::string repeated_line(const std::string &text, int count)
{
    std::string lines;
    for (int line = 0; line < count; line++)
        lines += text + "\n";
    return lines;
}

void write_fixture_file(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        ADD_FAILURE() << "cannot write fixture file " << path;
}

std::optional<std::string> read_back_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // An empty file gives an empty string, not nullopt.
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void make_directories(const std::string &path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        ADD_FAILURE() << "cannot create directory " << path << ": " << error.message();
    // Sets the mode whatever the umask, on the last directory only, even if it existed already.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 error);
}
