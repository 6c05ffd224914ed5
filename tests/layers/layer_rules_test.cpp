/* The layer rules of the tree, read from the sources themselves.
 *
 * The program's folders include from the platform only its api/ headers, and
 * from the system only the C++ standard library; the front ends (cli/, the
 * desktop entry) include the driver and printer headers that choose how they run.
 * Each platform layer includes only its own folder, api/ and the layers it links
 * (build/layers.txt, written by CMake from the same lists that link the
 * libraries), and never a program header; a driver never names the program's
 * options. The libraries' symbols (nm) show the same for calls: no layer calls a
 * layer it does not link, and the program calls only the layers behind api/. The
 * rules are tested first on planted texts and symbols, so a check that cannot
 * fail shows here.
 */
#include <gtest/gtest.h>

#include <cxxabi.h>

#include "tests/support/temp_files.h"

#include <filesystem>
#include <map>
#include <regex>
#include <set>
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

/* One line of build/layers.txt. */
struct layer {
    std::string library;              /* the static library's file */
    std::vector<std::string> reaches; /* the folders it may include from and call into, its own first */
};

/* The layers of build/layers.txt by folder ("program" for the program's folders). */
std::map<std::string, layer> layer_table()
{
    std::map<std::string, layer> table;
    std::istringstream lines(read_text(fs::path(QS_BINARY_DIR) / "layers.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string library, folder, reached;
        if (!(words >> library >> folder))
            continue;
        layer entry{library, {folder}};
        while (words >> reached)
            entry.reaches.push_back(reached);
        table[folder] = entry;
    }
    return table;
}

/* The external symbols of a library as nm lists them: those it defines (strong
 * ones: text, data, bss, read-only) and those it leaves undefined. */
struct library_symbols {
    std::set<std::string> defined;
    std::set<std::string> undefined;
};

library_symbols symbols_of(const std::string &library)
{
    library_symbols symbols;
    std::string command = "nm -g '" + library + "' 2>/dev/null";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return symbols;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::istringstream words(buffer);
        std::vector<std::string> fields;
        std::string field;
        while (words >> field)
            fields.push_back(field);
        if (fields.size() == 2 && fields[0] == "U")
            symbols.undefined.insert(fields[1]);
        else if (fields.size() == 3 && fields[1].size() == 1 && std::string("TDBR").find(fields[1][0]) != std::string::npos)
            symbols.defined.insert(fields[2]);
    }
    pclose(pipe);
    return symbols;
}

std::string demangled(const std::string &symbol)
{
    int status = 0;
    char *name = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
    std::string readable = status == 0 && name ? name : symbol;
    std::free(name);
    return readable;
}

/* The calls that run the wrong way: a symbol a layer leaves undefined that a layer
 * it does not reach defines, one line each. */
std::vector<std::string> call_faults(const std::map<std::string, std::vector<std::string>> &reaches,
                                     const std::map<std::string, library_symbols> &symbols)
{
    std::vector<std::string> faults;
    for (const auto &[caller, caller_symbols] : symbols) {
        const std::vector<std::string> &allowed = reaches.at(caller);
        for (const auto &[callee, callee_symbols] : symbols) {
            if (std::find(allowed.begin(), allowed.end(), callee) != allowed.end())
                continue;
            for (const std::string &symbol : caller_symbols.undefined) {
                if (callee_symbols.defined.count(symbol))
                    faults.push_back(caller + " calls " + demangled(symbol) + ", defined in " + callee);
            }
        }
    }
    return faults;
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
    std::map<std::string, layer> table = layer_table();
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
            faults = platform_file_faults("planted.cpp", row.text, layer->second.reaches, driver);
        }
        EXPECT_EQ(!faults.empty(), row.refused) << joined(faults);
    }
}

TEST(LayerRules, PlantedCalls)
{
    const std::map<std::string, std::vector<std::string>> reaches = {
        {"platform/kernel", {"platform/kernel", "platform/api"}},
        {"platform/printer", {"platform/printer", "platform/api", "platform/kernel"}},
        {"program", {"program", "platform/api", "platform/kernel"}},
    };
    struct planted_calls {
        const char *label;
        std::map<std::string, library_symbols> symbols;
        size_t faults;
    };
    const planted_calls rows[] = {
        {"downward", {{"platform/printer", {{"printer_dc_create"}, {"crt_time"}}},
                      {"platform/kernel", {{"crt_time"}, {}}}}, 0},
        {"upward", {{"platform/kernel", {{"crt_time"}, {"printer_last_error"}}},
                    {"platform/printer", {{"printer_last_error"}, {}}}}, 1},
        {"program_skips_the_api", {{"program", {{"quiltsheet_main"}, {"printer_last_error", "crt_time"}}},
                                   {"platform/printer", {{"printer_last_error"}, {}}},
                                   {"platform/kernel", {{"crt_time"}, {}}}}, 1},
        {"core_calls_the_program", {{"platform/kernel", {{"crt_time"}, {"quiltsheet_main"}}},
                                    {"program", {{"quiltsheet_main"}, {}}}}, 1},
    };
    for (const planted_calls &row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<std::string> faults = call_faults(reaches, row.symbols);
        EXPECT_EQ(faults.size(), row.faults) << joined(faults);
    }
}

/* The link has no group, but a call that runs upwards still links when something
 * earlier on the line pulled in what it calls; the symbols themselves say it. */
TEST(LayerRules, LayersCallOnlyWhatTheyLink)
{
    std::map<std::string, std::vector<std::string>> reaches;
    std::map<std::string, library_symbols> symbols;
    for (const auto &[folder, entry] : layer_table()) {
        reaches[folder] = entry.reaches;
        symbols[folder] = symbols_of(entry.library);
        EXPECT_FALSE(symbols[folder].defined.empty()) << "nm read nothing from " << entry.library;
    }
    ASSERT_GT(symbols.size(), 1u);
    std::vector<std::string> faults = call_faults(reaches, symbols);
    EXPECT_TRUE(faults.empty()) << joined(faults);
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
    std::map<std::string, layer> table = layer_table();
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
        std::vector<std::string> found = platform_file_faults(name, read_text(file), layer->second.reaches, driver);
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
