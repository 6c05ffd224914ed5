/* The layer rules of the tree, read from the sources themselves.
 *
 * The program's folders include from the platform only its api/ headers, and
 * from the system only the C++ standard library; the front ends (cli/, the
 * desktop entry) include the driver and printer headers that choose how they run.
 * Each platform layer includes only its own folder, api/ and the layers it links
 * (build/layers.txt, written by CMake from the same lists that link the
 * libraries), and never a program header; a driver never names the program's
 * options. The rules are tested first on planted texts, so a check that cannot
 * fail shows here.
 */
#include <gtest/gtest.h>

#include "tests/support/temp_files.h"

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/* The folders of the program and its front ends, with the platform headers each may include. */
struct program_folder {
    const char *folder;                        /* from the top of the tree */
    std::vector<std::string> platform_allowed; /* prefixes of the platform paths it may include */
    bool standard_headers_only;                /* <...> includes only of the C++ standard library */
};

const std::vector<program_folder> program_folders = {
    {"shell", {"platform/api/"}, true},
    {"options", {"platform/api/"}, true},
    {"sources", {"platform/api/"}, true},
    {"printing", {"platform/api/"}, true},
    {"resources", {"platform/api/"}, true},
    /* qsheet installs the headless driver, answers its Print dialog, names files, queues and
     * papers, and tells which face prints in place of one fontconfig does not know. */
    {"cli",
     {"platform/api/", "platform/drivers/headless/", "platform/printer/printer.h", "platform/printer/cups_queues.h",
      "platform/gdi/font_names.h"},
     false},
    /* quiltsheet installs the GTK driver. */
    {"desktop", {"platform/api/", "platform/drivers/gtk/gtk_driver.h"}, false},
};

/* The top folders of the program, which no platform file may include from. */
const std::vector<std::string> program_tops = {"shell/", "options/", "sources/", "printing/",
                                               "resources/", "cli/", "desktop/", "tests/"};

struct include_line {
    int line;           /* 1-based */
    std::string path;   /* what is between the quotes or the angle brackets */
    bool angled;        /* <...> rather than "..." */
};

std::vector<include_line> includes_of(const std::string &text)
{
    static const std::regex include_pattern(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<include_line> found;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::smatch match;
        if (std::regex_search(line, match, include_pattern))
            found.push_back({number, match[2], match[1] == "<"});
    }
    return found;
}

bool starts_with_any(const std::string &text, const std::vector<std::string> &prefixes)
{
    for (const std::string &prefix : prefixes) {
        if (text.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

/* What breaks the rule of a program folder in one file, a line each; empty when nothing does. */
std::vector<std::string> program_file_faults(const std::string &name, const std::string &text,
                                             const program_folder &rule)
{
    std::vector<std::string> faults;
    for (const include_line &include : includes_of(text)) {
        std::string where = name + ":" + std::to_string(include.line) + ": ";
        bool standard = include.path.find('.') == std::string::npos && include.path.find('/') == std::string::npos;
        if (include.angled && rule.standard_headers_only && !standard)
            faults.push_back(where + "includes <" + include.path + ">, not a C++ standard header");
        if (!include.angled && include.path.rfind("platform/", 0) == 0 &&
            !starts_with_any(include.path, rule.platform_allowed))
            faults.push_back(where + "includes " + include.path + " from below the platform's api/");
    }
    return faults;
}

/* What breaks the rule of a platform layer in one file: includes of program headers,
 * of platform folders the layer does not reach, and (drivers) the program's options. */
std::vector<std::string> platform_file_faults(const std::string &name, const std::string &text,
                                              const std::vector<std::string> &reaches, bool driver)
{
    std::vector<std::string> faults;
    for (const include_line &include : includes_of(text)) {
        if (include.angled)
            continue;
        std::string where = name + ":" + std::to_string(include.line) + ": ";
        if (starts_with_any(include.path, program_tops)) {
            faults.push_back(where + "includes the program's " + include.path);
            continue;
        }
        bool reached = false;
        for (const std::string &folder : reaches)
            reached = reached || include.path.rfind(folder + "/", 0) == 0;
        if (!reached)
            faults.push_back(where + "includes " + include.path + ", from a layer it does not link");
    }
    static const std::regex option_use(R"(\boptions\s*(\.|->)\s*[A-Za-z_])");
    if (driver && std::regex_search(text, option_use))
        faults.push_back(name + ": names the program's options");
    return faults;
}

std::string read_text(const fs::path &path)
{
    return read_back_file(path.string()).value_or("");
}

std::vector<fs::path> sources_under(const fs::path &folder)
{
    std::vector<fs::path> found;
    if (!fs::exists(folder))
        return found;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h" || extension == ".in"))
            found.push_back(entry.path());
    }
    return found;
}

/* The layers of build/layers.txt: folder -> the folders it may include from. */
std::map<std::string, std::vector<std::string>> layer_table()
{
    std::map<std::string, std::vector<std::string>> table;
    std::istringstream lines(read_text(fs::path(QS_BINARY_DIR) / "layers.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string folder, reached;
        if (!(words >> folder))
            continue;
        std::vector<std::string> reaches = {folder};
        while (words >> reached)
            reaches.push_back(reached);
        table[folder] = reaches;
    }
    return table;
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

/* Planted texts: each row a file as someone might write it and whether the rule refuses it. */
struct planted_case {
    const char *label;
    const char *folder;   /* a row of program_folders, or a layer of layers.txt */
    const char *text;
    bool refused;
};

const planted_case planted_cases[] = {
    {"api_header", "printing", "#include \"platform/api/win16.h\"\n#include <cstring>\n", false},
    {"own_header", "printing", "#include \"printing/print_job.h\"\n", false},
    {"gdi_internal", "printing", "#include \"platform/gdi/device.h\"\n", true},
    {"driver_header", "shell", "#include \"platform/drivers/headless/headless.h\"\n", true},
    {"toolkit_header", "sources", "#include <cairo.h>\n", true},
    {"posix_header", "options", "  #  include <unistd.h>\n", true},
    {"front_end_driver", "cli", "#include \"platform/drivers/headless/headless.h\"\n", false},
    {"front_end_gdi", "cli", "#include \"platform/gdi/device.h\"\n", true},
    {"desktop_gtk_state", "desktop", "#include \"platform/drivers/gtk/gtk_state.h\"\n", true},
    {"own_layer", "platform/gdi", "#include \"platform/gdi/device.h\"\n#include <cairo.h>\n", false},
    {"layer_below", "platform/printer", "#include \"platform/pdf/pdf_writer.h\"\n", false},
    {"layer_above", "platform/gdi", "#include \"platform/printer/printer.h\"\n", true},
    {"core_includes_driver", "platform/commdlg", "#include \"platform/drivers/headless/headless_print.h\"\n", true},
    {"core_includes_program", "platform/user", "#include \"options/options.h\"\n", true},
    {"driver_includes_program", "platform/drivers/gtk", "#include \"shell/shell_state.h\"\n", true},
    {"driver_names_option", "platform/drivers/gtk", "int pages() { return options.vpages; }\n", true},
    {"driver_names_option_field", "platform/drivers/headless", "x = options -> landscape;\n", true},
    {"core_mentions_options_in_prose", "platform/kernel", "/* never costs the saved options. */\n", false},
};

const program_folder &program_rule(const std::string &folder)
{
    for (const program_folder &rule : program_folders) {
        if (folder == rule.folder)
            return rule;
    }
    ADD_FAILURE() << "no program folder " << folder;
    return program_folders.front();
}

TEST(LayerRules, PlantedIncludes)
{
    std::map<std::string, std::vector<std::string>> table = layer_table();
    for (const planted_case &row : planted_cases) {
        SCOPED_TRACE(row.label);
        std::string folder = row.folder;
        std::vector<std::string> faults;
        if (folder.rfind("platform/", 0) != 0) {
            faults = program_file_faults("planted.cpp", row.text, program_rule(folder));
        } else {
            auto layer = table.find(folder);
            if (layer == table.end()) {
                /* The GTK driver is not a layer of a build without it. */
                EXPECT_EQ(folder, "platform/drivers/gtk");
                continue;
            }
            bool driver = folder.rfind("platform/drivers/", 0) == 0;
            faults = platform_file_faults("planted.cpp", row.text, layer->second, driver);
        }
        EXPECT_EQ(!faults.empty(), row.refused) << joined(faults);
    }
}

TEST(LayerRules, ProgramFoldersSeeOnlyTheApi)
{
    for (const program_folder &rule : program_folders) {
        SCOPED_TRACE(rule.folder);
        std::vector<fs::path> files = sources_under(fs::path(QS_SOURCE_DIR) / rule.folder);
        EXPECT_FALSE(files.empty());
        std::vector<std::string> faults;
        for (const fs::path &file : files) {
            std::vector<std::string> found = program_file_faults(
                fs::relative(file, QS_SOURCE_DIR).string(), read_text(file), rule);
            faults.insert(faults.end(), found.begin(), found.end());
        }
        EXPECT_TRUE(faults.empty()) << joined(faults);
    }
}

TEST(LayerRules, PlatformLayersIncludeOnlyWhatTheyLink)
{
    std::map<std::string, std::vector<std::string>> table = layer_table();
    ASSERT_FALSE(table.empty()) << "no layers in " << QS_BINARY_DIR << "/layers.txt";
    std::vector<std::string> faults;
    for (const fs::path &file : sources_under(fs::path(QS_SOURCE_DIR) / "platform")) {
        std::string name = fs::relative(file, QS_SOURCE_DIR).string();
        std::string folder = fs::relative(file.parent_path(), QS_SOURCE_DIR).string();
        if (folder == "platform/api")
            continue;
        auto layer = table.find(folder);
        if (layer == table.end()) {
#if QS_HAS_GTK
            faults.push_back(name + ": its folder is no layer of the build");
#else
            if (folder != "platform/drivers/gtk")
                faults.push_back(name + ": its folder is no layer of the build");
#endif
            continue;
        }
        bool driver = folder.rfind("platform/drivers/", 0) == 0;
        std::vector<std::string> found = platform_file_faults(name, read_text(file), layer->second, driver);
        faults.insert(faults.end(), found.begin(), found.end());
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(LayerRules, ApiHeadersIncludeOnlyEachOther)
{
    std::vector<std::string> faults;
    for (const fs::path &file : sources_under(fs::path(QS_SOURCE_DIR) / "platform" / "api")) {
        std::string name = fs::relative(file, QS_SOURCE_DIR).string();
        for (const include_line &include : includes_of(read_text(file))) {
            if (!include.angled && include.path.rfind("platform/api/", 0) != 0)
                faults.push_back(name + ":" + std::to_string(include.line) + ": includes " + include.path);
        }
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

} // namespace
