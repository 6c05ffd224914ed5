/* temp_files.h: temporary directories and files for tests.
 *
 * Every test that touches the disk works in a fresh directory made with mkdtemp
 * and removed, with everything in it, when the test ends. A configuration scope
 * points XDG_CONFIG_HOME into such a directory, so the program's preferences
 * directory is private to the test.
 */
#ifndef QS_TESTS_SUPPORT_TEMP_FILES_H
#define QS_TESTS_SUPPORT_TEMP_FILES_H

#include <optional>
#include <string>

/* A fresh directory under $TMPDIR (or /tmp), removed with its contents on destruction. */
class temp_directory {
public:
    temp_directory();
    ~temp_directory();
    temp_directory(const temp_directory &) = delete;
    temp_directory &operator=(const temp_directory &) = delete;

    /* The directory's absolute path, without a trailing slash. */
    const std::string &path() const { return path_; }
    /* The path of name inside the directory. */
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/* Sets XDG_CONFIG_HOME to a fresh directory for its lifetime and puts the old value back after. */
class config_home_scope {
public:
    config_home_scope();
    ~config_home_scope();
    config_home_scope(const config_home_scope &) = delete;
    config_home_scope &operator=(const config_home_scope &) = delete;

    /* The XDG_CONFIG_HOME directory. */
    const std::string &config_home() const { return home_.path(); }
    /* The program's own directory inside it ($XDG_CONFIG_HOME/quiltsheet), which may not exist yet. */
    std::string program_directory() const { return home_.file("quiltsheet"); }
    /* A file of the program's directory. */
    std::string program_file(const std::string &name) const { return program_directory() + "/" + name; }

private:
    temp_directory home_;
    std::optional<std::string> saved_;
};

/* count lines, each the text and a line feed: a fixture file's content. */
std::string repeated_line(const std::string &text, int count);
/* Writes bytes to path, replacing it; fails the running test when it cannot. */
void write_fixture_file(const std::string &path, const std::string &bytes);
/* Returns the whole content of path, or nothing when it cannot be read. */
std::optional<std::string> read_back_file(const std::string &path);
/* Creates the directory path with its parents (mode 0700); fails the running test when it cannot. */
void make_directories(const std::string &path);

#endif
