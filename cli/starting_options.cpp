/* The options a run starts from: the preferences file when there is one, else the defaults. */
#include "cli/starting_options.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "options/options.h"
#include "options/preferences.h"

namespace {

// An empty optional means the command line did not give this option, so the field keeps what
// load_starting_options put there.
void take_text(char (&field)[OPTION_TEXT_SIZE], const std::optional<std::string> &value)
{
    if (value)
        lstrcpy(field, value->c_str());
}

// Presence decides, not the value: a given 0 overwrites a stored 1, while an absent option leaves
// the 1 alone.
void take_number(short *field, const std::optional<short> &value)
{
    if (value)
        *field = *value;
}

} // namespace

std::string preferences_path(void)
{
    // The platform's configuration directory: $XDG_CONFIG_HOME/quiltsheet when that
    // is absolute, else ~/.config/quiltsheet. Found here without asking the
    // platform, which would create the directory.
    const char *config = std::getenv("XDG_CONFIG_HOME");
    // With "/srv/conf" the result is "/srv/conf/quiltsheet/qsheet.prf"; a relative "conf" is
    // ignored and the home directory is used.
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/quiltsheet/qsheet.prf";
    const char *home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        // The passwd entry is static storage that a later lookup may overwrite, so its directory
        // is copied into the returned string before any other call.
        struct passwd *entry = getpwuid(getuid());
        home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    // Tested again because the user lookup can also yield nothing; the empty path makes
    // load_starting_options take the defaults silently.
    if (home == nullptr || home[0] == '\0')
        return std::string();
    return std::string(home) + "/.config/quiltsheet/qsheet.prf";
}

void load_starting_options(HWND owner, bool use_defaults)
{
    if (use_defaults) {
        set_default_options();
        return;
    }
    std::string path = preferences_path();
    // The reader would write a file of defaults when it cannot open one; qsheet
    // only reads a file it has just opened itself.
    int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A file that does not exist is the normal first run and gets no message. With an empty
        // path open was not called, so errno says nothing about it.
        if (errno != ENOENT && !path.empty())
            std::fprintf(stderr, "qsheet: cannot read %s (%s); using the default options\n", path.c_str(),
                         std::strerror(errno));
        set_default_options();
        return;
    }
    struct stat status {};
    // A directory or a FIFO can also be opened read-only, and O_NONBLOCK keeps a FIFO without a
    // writer from stalling the open; both are turned away here.
    bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    close(fd);
    if (!regular) {
        std::fprintf(stderr, "qsheet: %s is not a regular file; using the default options\n", path.c_str());
        set_default_options();
        return;
    }
    // The reader is handed no path, so preferences_path must name the same file the reader finds
    // for itself.
    read_preferences(owner);
}

// Must run after load_starting_options, which would otherwise replace these values, and before
// write_preferences, so that a save includes them.
void apply_option_changes(const cli_option_changes &changes)
{
    take_text(options.typeface, changes.typeface);
    take_text(options.caption_comments, changes.caption_comments);
    take_number(&options.top_margin, changes.top_margin);
    take_number(&options.left_margin, changes.left_margin);
    take_number(&options.vpadding, changes.vpadding);
    take_number(&options.hpadding, changes.hpadding);
    take_number(&options.tabstop, changes.tabstop);
    take_number(&options.lines_per_vpage, changes.lines_per_vpage);
    take_number(&options.columns_per_vpage, changes.columns_per_vpage);
    take_number(&options.vpages, changes.vpages);
    take_number(&options.borders, changes.borders);
    take_number(&options.line_numbering, changes.line_numbering);
    take_number(&options.wrap_down, changes.wrap_down);
    take_number(&options.econo_mode, changes.econo_mode);
    // Matters only to a saved preferences file: main sets skip_confirm to 1 after saving and
    // before the job runs.
    take_number(&options.skip_confirm, changes.skip_confirm);
    take_number(&options.force_landscape, changes.force_landscape);
    take_number(&options.captions, changes.captions);
    take_number(&options.truncate_long_lines, changes.truncate_long_lines);
}
