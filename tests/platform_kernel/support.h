/* support.h: helpers of the KERNEL tests: a fresh directory per test (made with
 * mkdtemp, removed with everything in it), environment variables set for one
 * scope, and a printable form of byte texts for the names of table rows. */
#ifndef QS_TESTS_PLATFORM_KERNEL_SUPPORT_H
#define QS_TESTS_PLATFORM_KERNEL_SUPPORT_H

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

class temp_dir {
public:
    temp_dir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qs_kernel_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~temp_dir()
    {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    temp_dir(const temp_dir &) = delete;
    temp_dir &operator=(const temp_dir &) = delete;

    /* The full name of `name` inside the directory. */
    std::string at(const std::string &name) const { return path_ + "/" + name; }
    const std::string &path() const { return path_; }

    /* Writes `contents` to the file `name` inside the directory; returns its full name. */
    std::string write(const std::string &name, const std::string &contents) const
    {
        std::ofstream out(at(name), std::ios::binary);
        out << contents;
        return at(name);
    }

private:
    std::string path_;
};

/* Reads a whole file as bytes; empty when it cannot be read. */
inline std::string read_all(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/* Sets an environment variable for one scope and puts the old value back after. */
class scoped_env {
public:
    scoped_env(const char *name, const char *value) : name_(name)
    {
        if (const char *old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~scoped_env()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    scoped_env(const scoped_env &) = delete;
    scoped_env &operator=(const scoped_env &) = delete;

private:
    const char *name_;
    std::optional<std::string> old_;
};

/* The text with every byte outside printable ASCII written as \xHH, quoted; "null" for null. */
inline std::string printable(const char *text, size_t length)
{
    if (text == nullptr)
        return "null";
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out + "\"";
}
inline std::string printable(const char *text) { return printable(text, text ? std::strlen(text) : 0); }
inline std::string printable(const std::string &text) { return printable(text.data(), text.size()); }

#endif
