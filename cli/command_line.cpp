/* Reading qsheet's arguments into a request, with every value checked. */
#include "cli/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "options/options.h"
#include "platform/api/win16.h"

namespace {

/* Codes of the long options that have no short form. */
enum long_only_option {
    // The codes start at 1000, above any single-character code, so getopt_long can return them
    // beside the letters without a clash. The tests against 256 further down rely on that gap to
    // tell an option with a letter from one without. A new code needs a row in long_options and a
    // case in take_option.
    OPT_NO_LINE_NUMBERS = 1000,
    OPT_NO_BORDERS,
    OPT_CAPTIONS,
    OPT_NO_CAPTIONS,
    OPT_COMMENT,
    OPT_ECONO,
    OPT_NO_ECONO,
    OPT_WRAP,
    OPT_ACROSS,
    OPT_DOWN,
    OPT_TOP_MARGIN,
    OPT_LEFT_MARGIN,
    OPT_VPADDING,
    OPT_HPADDING,
    OPT_PAGES,
    OPT_NO_CONFIRM,
    OPT_CONFIRM,
    OPT_LIST_PRINTERS,
    OPT_SAVE,
    OPT_DEFAULTS,
    OPT_HELP,
    OPT_VERSION,
    OPT_NO_FORM_FEEDS,
    OPT_DUPLEX,
    OPT_OPTION,
    OPT_ESTIMATE,
    OPT_PRINT_BINARY,
};

/* The leading ":" makes getopt report a missing value as ':' without printing.
 * The letters are those enscript and a2ps agree on: -C line numbers, -c cut long
 * lines, -L lines per page, -l characters per line, -U pages per sheet, -M the
 * paper, -d and -P the queue, -R portrait, -j borders, -n and -# copies, -s the
 * sides (a2ps). */
const char short_options[] = ":1248U:L:l:cCrRjf:T:o:P:d:M:n:#:s:q";

// Names that share a code are aliases and reach the same case in take_option; long_name_of reports
// the first of them. getopt_long also accepts unambiguous beginnings of a name: "--trunc" is taken
// because both names it fits mean 'c', while "--pa" fits --pages and --paper and is refused. A new
// name can therefore make a shorter spelling ambiguous. The null row ends the table for
// getopt_long and for long_name_of.
const struct option long_options[] = {
    {"vpages", required_argument, nullptr, 'U'},
    {"nup", required_argument, nullptr, 'U'},
    {"lines", required_argument, nullptr, 'L'},
    {"lines-per-page", required_argument, nullptr, 'L'},
    {"columns", required_argument, nullptr, 'l'},
    {"chars-per-line", required_argument, nullptr, 'l'},
    {"landscape", no_argument, nullptr, 'r'},
    {"portrait", no_argument, nullptr, 'R'},
    {"line-numbers", no_argument, nullptr, 'C'},
    {"no-line-numbers", no_argument, nullptr, OPT_NO_LINE_NUMBERS},
    {"borders", no_argument, nullptr, 'j'},
    {"no-borders", no_argument, nullptr, OPT_NO_BORDERS},
    {"captions", no_argument, nullptr, OPT_CAPTIONS},
    {"no-captions", no_argument, nullptr, OPT_NO_CAPTIONS},
    {"comment", required_argument, nullptr, OPT_COMMENT},
    {"font", required_argument, nullptr, 'f'},
    {"econo", no_argument, nullptr, OPT_ECONO},
    {"no-econo", no_argument, nullptr, OPT_NO_ECONO},
    {"truncate", no_argument, nullptr, 'c'},
    {"truncate-lines", no_argument, nullptr, 'c'},
    {"wrap", no_argument, nullptr, OPT_WRAP},
    {"across", no_argument, nullptr, OPT_ACROSS},
    {"down", no_argument, nullptr, OPT_DOWN},
    {"tabstop", required_argument, nullptr, 'T'},
    {"top-margin", required_argument, nullptr, OPT_TOP_MARGIN},
    {"left-margin", required_argument, nullptr, OPT_LEFT_MARGIN},
    {"vpadding", required_argument, nullptr, OPT_VPADDING},
    {"hpadding", required_argument, nullptr, OPT_HPADDING},
    {"pages", required_argument, nullptr, OPT_PAGES},
    {"paper", required_argument, nullptr, 'M'},
    {"medium", required_argument, nullptr, 'M'},
    {"media", required_argument, nullptr, 'M'},
    {"no-form-feeds", no_argument, nullptr, OPT_NO_FORM_FEEDS},
    {"copies", required_argument, nullptr, 'n'},
    {"sides", required_argument, nullptr, 's'},
    {"duplex", no_argument, nullptr, OPT_DUPLEX},
    {"option", required_argument, nullptr, OPT_OPTION},
    {"print-binary", no_argument, nullptr, OPT_PRINT_BINARY},
    {"no-confirm", no_argument, nullptr, OPT_NO_CONFIRM},
    {"confirm", no_argument, nullptr, OPT_CONFIRM},
    {"output", required_argument, nullptr, 'o'},
    {"printer", required_argument, nullptr, 'P'},
    {"list-printers", no_argument, nullptr, OPT_LIST_PRINTERS},
    {"estimate", no_argument, nullptr, OPT_ESTIMATE},
    {"quiet", no_argument, nullptr, 'q'},
    {"save", no_argument, nullptr, OPT_SAVE},
    {"defaults", no_argument, nullptr, OPT_DEFAULTS},
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {nullptr, 0, nullptr, 0},
};

/* One numeric option held to the limits of the Advanced print settings dialog. */
struct numeric_limit {
    int option;              /* the option's code */
    const char *name;        /* its long name, for complaints that are not about the range */
    long lowest;             /* smallest value accepted */
    // The limit itself is accepted, so a margin of 99 passes and 100 is refused. It must fit a
    // short, because take_numeric narrows the value after this check.
    long highest;            /* largest value accepted */
    const char *refusal;     /* the dialog's message for a value outside */
};

/* The dialog accepts 0 to 99 millimetres although its messages say "between 0 and
 * 100 mm"; the same limits and words hold here, so both front ends agree. */
const numeric_limit numeric_limits[] = {
    {'L', "lines", 1, 999, "Input ignored: Lines per page must be between 1 and 999"},
    {'l', "columns", 1, 999, "Input ignored: Columns per page must be between 1 and 999"},
    {'T', "tabstop", 0, 20, "Input ignored: Tabstop size must be between 0 and 20"},
    {OPT_HPADDING, "hpadding", 0, 99, "Input ignored: Horizontal padding must be between 0 and 100 mm"},
    {OPT_VPADDING, "vpadding", 0, 99, "Input ignored: Vertical padding must be between 0 and 100 mm"},
    {OPT_LEFT_MARGIN, "left-margin", 0, 99, "Input ignored: Left margin must be between 0 and 100 mm"},
    {OPT_TOP_MARGIN, "top-margin", 0, 99, "Input ignored: Top margin must be between 0 and 100 mm"},
};

// Finds the row for a numeric option, or null for a code without one. take_numeric uses the result
// unchecked, so the numeric cases in take_option, the rows of numeric_limits and the cases of
// numeric_field must name the same codes.
const numeric_limit *limit_of(int option)
{
    for (const numeric_limit &limit : numeric_limits) {
        if (limit.option == option)
            return &limit;
    }
    return nullptr;
}

/* A whole decimal number, nothing before or after it; out of the range of long
 * counts as too large (ERANGE), which the caller refuses as out of range. */
enum class number_reading { ok, not_a_number, too_large };

// Writes value only on ok, so callers set it beforehand. "12" and "+12" give 12, "-3" gives -3 and
// is left to the caller's range test, and "12a", " 12" and "" are not numbers.
number_reading read_number(const char *text, long *value)
{
    if (*text == '\0')
        return number_reading::not_a_number;
    // strtol would skip leading spaces by itself; asking for a digit right after an optional sign
    // keeps " 5" and a lone "-" out.
    const char *digits = text;
    if (*digits == '+' || *digits == '-')
        digits++;
    if (*digits < '0' || *digits > '9')
        return number_reading::not_a_number;
    char *end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would make
    // a good number look too large.
    errno = 0;
    long parsed = std::strtol(text, &end, 10);
    // Tested before the overflow, so a huge number with letters behind it counts as not a number
    // rather than as too large.
    if (*end != '\0')
        return number_reading::not_a_number;
    if (errno == ERANGE)
        return number_reading::too_large;
    *value = parsed;
    return number_reading::ok;
}

// Maps an option code to its field inside changes. The pointer refers into the caller's request,
// so writing through it changes the request directly; a code that is not numeric gives null.
std::optional<short> *numeric_field(cli_option_changes *changes, int option)
{
    switch (option) {
    case 'L': return &changes->lines_per_vpage;
    case 'l': return &changes->columns_per_vpage;
    case 'T': return &changes->tabstop;
    case OPT_HPADDING: return &changes->hpadding;
    case OPT_VPADDING: return &changes->vpadding;
    case OPT_LEFT_MARGIN: return &changes->left_margin;
    case OPT_TOP_MARGIN: return &changes->top_margin;
    default: return nullptr;
    }
}

// Adds one refusal to the list and lets parsing go on, so a single run reports all bad arguments
// together. Callers that leave out_of_range at false report an argument that was not understood.
void complain(std::vector<cli_complaint> *complaints, std::string text, bool out_of_range = false)
{
    complaints->push_back({std::move(text), out_of_range});
}

/* How the option was written, for complaints: "--lines" or "-l". */
std::string spelling_of(int option, const char *long_name)
{
    // An option that has a letter is named by that letter, so a bad --lines value is reported
    // under "-L"; codes from 1000 up take the long name from their row.
    if (option < 256)
        return std::string("-") + static_cast<char>(option);
    return std::string("--") + long_name;
}

// Checks the text first and the range second, and stores the value only when both pass. A refused
// value leaves the field as an earlier occurrence of the option set it.
void take_numeric(int option, const char *argument, cli_request *request, std::vector<cli_complaint> *complaints)
{
    const numeric_limit *limit = limit_of(option);
    long value = 0;
    number_reading reading = read_number(argument, &value);
    if (reading == number_reading::not_a_number) {
        complain(complaints, spelling_of(option, limit->name) + ": '" + argument + "' is not a whole number");
        return;
    }
    // The reading has to be tested as well as the value: on overflow value is still 0, which lies
    // within the limits of tabstop, paddings and margins and would otherwise be stored as if it
    // had been typed.
    if (reading == number_reading::too_large || value < limit->lowest || value > limit->highest) {
        // The dialog's sentence is used as it stands, without the option's spelling in front.
        complain(complaints, limit->refusal, true);
        return;
    }
    *numeric_field(&request->changes, option) = static_cast<short>(value);
}

void take_vpages(const char *argument, cli_request *request, std::vector<cli_complaint> *complaints)
{
    long value = 0;
    // The reading is tested first because value stays 0 when the text is no number. Here a word
    // such as "two" and a number such as 3 get the same complaint, both marked as a refused value.
    if (read_number(argument, &value) != number_reading::ok || (value != 1 && value != 2 && value != 4 && value != 8)) {
        complain(complaints, std::string("-U/--vpages: '") + argument + "': virtual pages per sheet must be 1, 2, 4 or 8",
                 true);
        return;
    }
    request->changes.vpages = static_cast<short>(value);
}

void take_text(const char *option_spelling, const char *argument, std::optional<std::string> *field,
               std::vector<cli_complaint> *complaints, bool may_be_empty)
{
    size_t length = std::strlen(argument);
    // One byte of OPTION_TEXT_SIZE is kept for the terminating NUL. The length is counted in
    // bytes, so accented letters in UTF-8 use up more than one each.
    if (length > OPTION_TEXT_SIZE - 1) {
        complain(complaints, std::string(option_spelling) + ": the text is " + std::to_string(length) +
                                 " bytes long; at most " + std::to_string(OPTION_TEXT_SIZE - 1) + " fit",
                 true);
        return;
    }
    // An empty caption comment is a valid way to ask for no text, so --comment passes true for
    // may_be_empty; the font passes false and must name a face.
    if (!may_be_empty && length == 0) {
        complain(complaints, std::string(option_spelling) + " needs a face name", true);
        return;
    }
    *field = std::string(argument);
}

/* FROM-TO, FROM-, -TO or N: sheets numbered from 1, as the Print dialog's range. */
void take_pages(const char *argument, cli_request *request, std::vector<cli_complaint> *complaints)
{
    std::string text(argument);
    // Both ends start as the whole text, so a plain N with no dash becomes the range N to N: "5"
    // prints sheet 5 alone.
    std::string from_text = text;
    std::string to_text = text;
    // The split is at the first dash. "3-7" gives "3" and "7", "4-" leaves the end empty, "-6"
    // leaves the start empty, and "3-5-7" leaves "5-7" as the end, which read_number then refuses.
    size_t dash = text.find('-');
    if (dash != std::string::npos) {
        from_text = text.substr(0, dash);
        to_text = text.substr(dash + 1);
    }
    // An empty start keeps this 1, so "-6" means sheets 1 to 6.
    long from = 1;
    long to = 0;
    // Both ends are empty for "" and for a lone "-", which name no sheet at all.
    bool good = !(from_text.empty() && to_text.empty());
    // read_number allows a plus sign, which has no place in a range, so it is turned away here and
    // for the end below.
    if (good && !from_text.empty())
        good = read_number(from_text.c_str(), &from) == number_reading::ok && from_text[0] != '+';
    if (good && !to_text.empty())
        good = read_number(to_text.c_str(), &to) == number_reading::ok && to_text[0] != '+';
    if (!good) {
        complain(complaints, std::string("--pages: '") + argument + "' is not a range of sheets (FROM-TO, FROM-, -TO or N)");
        return;
    }
    // The end is compared only when one was given; for "4-" to is still 0 and would look smaller
    // than from. "7-3" and "0-5" are refused here.
    if (from < 1 || from > 65535 || (!to_text.empty() && (to < from || to > 65535))) {
        complain(complaints,
                 std::string("--pages: '") + argument + "': sheets are numbered from 1 to 65535, FROM not above TO",
                 true);
        return;
    }
    request->first_page = static_cast<int>(from);
    // An open end is stored as 0, which the request defines as printing to the last sheet.
    request->last_page = to_text.empty() ? 0 : static_cast<int>(to);
}

void take_paper(const char *argument, cli_request *request, std::vector<cli_complaint> *complaints)
{
    sheet_size size;
    // The size is read into a local and copied on success, so an unknown name does not disturb a
    // paper chosen by an earlier option.
    if (paper_named(argument, &size)) {
        request->paper = size;
        return;
    }
    complain(complaints, std::string("-M/--paper: unknown paper '") + argument +
                             "' (a paper libpaper knows, such as a4, letter, legal or b5, or WIDTHxHEIGHTmm)");
}

void take_copies(const char *argument, cli_request *request, std::vector<cli_complaint> *complaints)
{
    long value = 0;
    // The lower limit of 1 also keeps 0 out of the request, where it stands for the queue's own
    // number of copies.
    if (read_number(argument, &value) != number_reading::ok || value < 1 || value > 999) {
        complain(complaints, std::string("-n/--copies: '") + argument + "': copies must be between 1 and 999", true);
        return;
    }
    request->copies = static_cast<int>(value);
}

/* The sides as IPP names them. */
struct sides_name {
    const char *name;
    short duplex;   /* DMDUP_... */
};

/* IPP's names, and a2ps's for its -s. */
const sides_name sides_names[] = {
    {"one-sided", DMDUP_SIMPLEX},         {"two-sided-long-edge", DMDUP_VERTICAL},
    {"two-sided-short-edge", DMDUP_HORIZONTAL}, {"1", DMDUP_SIMPLEX},
    {"simplex", DMDUP_SIMPLEX},           {"2", DMDUP_VERTICAL},
    {"duplex", DMDUP_VERTICAL},           {"tumble", DMDUP_HORIZONTAL},
};

void take_sides(const char *argument, cli_request *request, std::vector<cli_complaint> *complaints)
{
    for (const sides_name &sides : sides_names) {
        // Case is ignored, so "Tumble" and "tumble" both choose the short edge.
        if (strcasecmp(sides.name, argument) == 0) {
            request->duplex = sides.duplex;
            // --sides and --duplex undo each other, so the one given last decides; the case for
            // OPT_DUPLEX clears duplex in the same way.
            request->duplex_by_orientation = false;
            return;
        }
    }
    complain(complaints, std::string("-s/--sides: '") + argument +
                             "' (one-sided, two-sided-long-edge or two-sided-short-edge)");
}

/* NAME=VALUE, the name not empty: what lp -o takes. */
void take_job_option(const char *argument, cli_request *request, std::vector<cli_complaint> *complaints)
{
    const char *equals = std::strchr(argument, '=');
    // An equals sign in first place means the name is empty. The value may be empty or hold
    // further equals signs: "a=" and "a=b=c" both pass.
    if (equals == nullptr || equals == argument) {
        complain(complaints, std::string("--option: '") + argument + "' is not NAME=VALUE");
        return;
    }
    // The text is kept whole, not split into name and value, and repeated options add up in the
    // order given instead of replacing each other.
    request->job_options.emplace_back(argument);
}

void take_output(const char *argument, cli_request *request, std::vector<cli_complaint> *complaints)
{
    if (*argument == '\0') {
        complain(complaints, "-o needs a file name, or - for standard output");
        return;
    }
    // A lone "-" means standard output; a file really called "-" can be reached as "./-".
    if (std::strcmp(argument, "-") == 0) {
        request->output = cli_output::standard_output;
        request->output_path.clear();
    } else {
        request->output = cli_output::file;
        request->output_path = argument;
    }
    // Output and queue exclude each other. Each handler clears the other's name, so after "-o
    // a.pdf -P lp" the job goes to the queue and no file name is left behind.
    request->queue_name.clear();
}

void take_queue(const char *argument, cli_request *request, std::vector<cli_complaint> *complaints)
{
    if (*argument == '\0') {
        complain(complaints, "-P/-d needs the name of a print queue");
        return;
    }
    request->output = cli_output::queue;
    request->queue_name = argument;
    request->output_path.clear();
}

/* The long name of an option code, for complaints about a missing argument. */
const char *long_name_of(int code)
{
    // Several names may share a code and the first row wins, so the order of aliases in
    // long_options decides which name a complaint shows.
    for (const struct option *entry = long_options; entry->name != nullptr; entry++) {
        if (entry->val == code)
            return entry->name;
    }
    return "?";
}

/* Applies one option read by getopt_long to the request, or records why it was refused. */
void take_option(int code, const char *argument, cli_request *request, std::vector<cli_complaint> *complaints)
{
    // The single-value fields are simply overwritten, so the last occurrence of an option wins:
    // "-2 -4" leaves 4 virtual pages. Options not given leave their optional empty, which is how
    // the saved preferences show through.
    cli_option_changes &changes = request->changes;
    switch (code) {
    case '1': changes.vpages = 1; break;
    case '2': changes.vpages = 2; break;
    case '4': changes.vpages = 4; break;
    case '8': changes.vpages = 8; break;
    case 'U': take_vpages(argument, request, complaints); break;
    case 'L': case 'l': case 'T':
    case OPT_TOP_MARGIN: case OPT_LEFT_MARGIN: case OPT_VPADDING: case OPT_HPADDING:
        take_numeric(code, argument, request, complaints);
        break;
    // Orientation lives in two places, the option force_landscape and the request's portrait flag.
    // Both are set together, so that a later -R fully undoes an earlier -r and the other way
    // round.
    case 'r': changes.force_landscape = 1; request->portrait = false; break;
    case 'R': changes.force_landscape = 0; request->portrait = true; break;
    case 'C': changes.line_numbering = 1; break;
    case OPT_NO_LINE_NUMBERS: changes.line_numbering = 0; break;
    case 'j': changes.borders = 1; break;
    case OPT_NO_BORDERS: changes.borders = 0; break;
    case OPT_CAPTIONS: changes.captions = 1; break;
    case OPT_NO_CAPTIONS: changes.captions = 0; break;
    case OPT_COMMENT: take_text("--comment", argument, &changes.caption_comments, complaints, true); break;
    case 'f': take_text("-f/--font", argument, &changes.typeface, complaints, false); break;
    case OPT_ECONO: changes.econo_mode = 1; break;
    case OPT_NO_ECONO: changes.econo_mode = 0; break;
    case 'c': changes.truncate_long_lines = 1; break;
    case OPT_WRAP: changes.truncate_long_lines = 0; break;
    case OPT_ACROSS: changes.wrap_down = 0; break;
    case OPT_DOWN: changes.wrap_down = 1; break;
    case OPT_PAGES: take_pages(argument, request, complaints); break;
    case 'M': take_paper(argument, request, complaints); break;
    case OPT_NO_CONFIRM: changes.skip_confirm = 1; break;
    case OPT_CONFIRM: changes.skip_confirm = 0; break;
    case 'o': take_output(argument, request, complaints); break;
    case 'P': case 'd': take_queue(argument, request, complaints); break;
    // The options that set action overwrite one another here; parse_command_line afterwards
    // restores the priority of help and version.
    case OPT_LIST_PRINTERS: request->action = cli_action::list_printers; break;
    case OPT_ESTIMATE: request->action = cli_action::estimate; break;
    case 'n': case '#': take_copies(argument, request, complaints); break;
    case 's': take_sides(argument, request, complaints); break;
    case OPT_DUPLEX: request->duplex_by_orientation = true; request->duplex = 0; break;
    case OPT_OPTION: take_job_option(argument, request, complaints); break;
    case OPT_NO_FORM_FEEDS: request->form_feeds_end_vpages = false; break;
    case OPT_PRINT_BINARY: request->print_binary = true; break;
    case 'q': request->quiet = true; break;
    case OPT_SAVE: request->save = true; break;
    case OPT_DEFAULTS: request->use_defaults = true; break;
    case OPT_HELP: request->action = cli_action::help; break;
    case OPT_VERSION: request->action = cli_action::version; break;
    default: break;
    }
}

} // namespace

// Parses in one pass: it resets both results, lets getopt_long hand out one option at a time,
// passes those it understands to take_option and turns the rest into complaints, then collects the
// files. On false the request may be partly filled with the values that were accepted.
bool parse_command_line(int argc, char **argv, cli_request *request, std::vector<cli_complaint> *complaints)
{
    *request = cli_request{};
    complaints->clear();
    // Help and version are remembered apart from action, because a later option can overwrite it:
    // with "--help --estimate" the action is estimate when the loop ends.
    bool asked_for_help = false;
    bool asked_for_version = false;

    // Options and files may come in any order (getopt permutes them); "--" ends
    // the options, so a file may be called "-2".
    opterr = 0;
    // Setting optind to 0 rather than 1 makes glibc start its scan afresh, including its position
    // inside a group of letters, so the function can be called again with other arguments.
    optind = 0;
    const char *options_text = short_options;
    int index = -1;
    int code;
    while ((code = getopt_long(argc, argv, options_text, long_options, &index)) != -1) {
        if (code == '?') {
            // getopt_long has already stepped past a bad long option, so the word just before
            // optind is the one to quote.
            const char *given = argv[optind - 1];
            if (optopt != 0 && optopt < 256)
                complain(complaints, std::string("unknown option '-") + static_cast<char>(optopt) + "'");
            else
                complain(complaints, std::string("unknown or ambiguous option '") + given + "'");
        } else if (code == ':') {
            // A long option is quoted as typed, even when abbreviated. For a group such as "-rL"
            // the word would mislead, so the letter in optopt, here 'L', is named instead.
            const char *given = argv[optind - 1];
            if (std::strncmp(given, "--", 2) == 0)
                complain(complaints, std::string("option '") + given + "' needs a value");
            else if (optopt != 0 && optopt < 256)
                complain(complaints, std::string("option '-") + static_cast<char>(optopt) + "' needs a value");
            else
                complain(complaints, std::string("option '--") + long_name_of(optopt) + "' needs a value");
        } else {
            // optarg is null for options that take no value; take_option hands the argument on
            // only for options declared with a required value, so the handlers need no null test.
            take_option(code, optarg, request, complaints);
            asked_for_help = asked_for_help || code == OPT_HELP;
            asked_for_version = asked_for_version || code == OPT_VERSION;
        }
        index = -1;
    }
    // getopt_long has moved the options to the front of argv, so the words from optind on are the
    // files, still in the order given. A lone "-" is not an option and arrives here as a file.
    for (int i = optind; i < argc; i++)
        request->files.push_back(argv[i]);

    // --help and --version win over everything else given with them.
    if (asked_for_help)
        request->action = cli_action::help;
    else if (asked_for_version)
        request->action = cli_action::version;
    // The list was emptied at the start, so the result speaks for this call alone. Bad arguments
    // given next to --help still make it false, although the action is set to help.
    return complaints->empty();
}
