/* Fuzz target: qsheet's reading of its arguments, on any argument list. It must
 * come back (never end the process), refuse exactly when it complains, and what
 * it accepts must hold to the limits of the Advanced print settings dialog; files
 * are arguments as given, in their order. Reading the same list twice gives the
 * same request. Input: the arguments, separated by NUL bytes. */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "fuzz/fuzz_support.h"

namespace {

// Input left after the 64th argument is ignored, which bounds the work one input can cause.
#define MOST_ARGUMENTS 64

// An absent value passes, since an option that was not given has nothing to check. Both bounds are
// inclusive: with 0 and 99, a value of 99 passes and 100 fails.
template <typename T> bool within(const std::optional<T> &value, long low, long high)
{
    return !value || (*value >= low && *value <= high);
}

bool flag(const std::optional<short> &value) { return !value || *value == 0 || *value == 1; }

// 119 bytes and a terminator exactly fill a text field of OPTION_TEXT_SIZE (120). A NUL inside the
// text would end it early once it is handled as a C string.
bool text_fits(const std::optional<std::string> &text)
{
    return !text || (text->size() <= 119 && text->find('\0') == std::string::npos);
}

// Runs on refused requests too, so a value that drew a complaint must not have been left in the
// request out of range.
void check_limits(const cli_request &request)
{
    const cli_option_changes &changes = request.changes;
    FUZZ_CHECK(within(changes.top_margin, 0, 99) && within(changes.left_margin, 0, 99) &&
                   within(changes.vpadding, 0, 99) && within(changes.hpadding, 0, 99),
               "a margin or padding outside 0 to 99 mm was accepted");
    FUZZ_CHECK(within(changes.tabstop, 0, 20), "a tab stop outside 0 to 20 was accepted");
    FUZZ_CHECK(within(changes.lines_per_vpage, 1, 999) && within(changes.columns_per_vpage, 1, 999),
               "lines or columns outside 1 to 999 were accepted");
    // A set and not a range, so within does not serve here: 3 lies between 1 and 8 but must be
    // refused.
    FUZZ_CHECK(!changes.vpages || *changes.vpages == 1 || *changes.vpages == 2 || *changes.vpages == 4 ||
                   *changes.vpages == 8,
               "virtual pages other than 1, 2, 4 or 8 were accepted");
    FUZZ_CHECK(flag(changes.borders) && flag(changes.line_numbering) && flag(changes.wrap_down) &&
                   flag(changes.econo_mode) && flag(changes.skip_confirm) && flag(changes.force_landscape) &&
                   flag(changes.captions) && flag(changes.truncate_long_lines),
               "a flag other than 0 or 1");
    FUZZ_CHECK(text_fits(changes.typeface) && text_fits(changes.caption_comments), "a text longer than 119 bytes");
    // Only the face name must not be empty; an empty caption text passes.
    FUZZ_CHECK(!changes.typeface || !changes.typeface->empty(), "an empty face name was accepted");
    // A last page of 0 switches the order test off: first 5 with last 0 passes, while first 5 with
    // last 3 fails. A first page of 0 passes with any last page in range.
    FUZZ_CHECK(request.first_page >= 0 && request.first_page <= 65535 && request.last_page >= 0 &&
                   request.last_page <= 65535 && (request.last_page == 0 || request.first_page <= request.last_page),
               "a page range outside 1 to 65535, or reversed");
    const sheet_size &paper = request.paper;
    // Width and height are tested only for DMPAPER_USER, and only when paper_by_id does not know
    // the id; each side may then be 10 to 2000 mm inclusive.
    bool known_paper = paper.id == 0 || paper_by_id(paper.id) != nullptr ||
                       (paper.id == DMPAPER_USER && paper.width_mm >= 10 && paper.width_mm <= 2000 &&
                        paper.height_mm >= 10 && paper.height_mm <= 2000);
    FUZZ_CHECK(known_paper, "a paper size no name gives");
    // 0 passes besides the 1 to 999 that the message names.
    FUZZ_CHECK(request.copies >= 0 && request.copies <= 999, "copies outside 1 to 999 were accepted");
    FUZZ_CHECK(request.duplex >= 0 && request.duplex <= DMDUP_HORIZONTAL, "sides no name gives");
    // The search for '=' comes first and fails on an empty option, so option[0] is read only when
    // there is a character. "A=" passes, "=A" does not.
    for (const std::string &option : request.job_options)
        FUZZ_CHECK(option.find('=') != std::string::npos && option[0] != '=', "a job option without NAME=VALUE");
    FUZZ_CHECK(request.output != cli_output::file || !request.output_path.empty(), "a file output without a name");
    FUZZ_CHECK(request.output != cli_output::queue || !request.queue_name.empty(), "a queue without a name");
}

// Compares field by field, so a field added to cli_request or its changes goes unchecked until it
// is added here. Optionals differ when only one holds a value: unset against 0 counts as a
// difference.
bool same_request(const cli_request &a, const cli_request &b)
{
    const cli_option_changes &x = a.changes;
    const cli_option_changes &y = b.changes;
    return a.action == b.action && a.quiet == b.quiet && a.save == b.save && a.use_defaults == b.use_defaults &&
           a.portrait == b.portrait && a.output == b.output && a.output_path == b.output_path &&
           a.queue_name == b.queue_name && a.first_page == b.first_page && a.last_page == b.last_page &&
           a.paper.id == b.paper.id && a.paper.width_mm == b.paper.width_mm &&
           a.paper.height_mm == b.paper.height_mm && a.copies == b.copies && a.duplex == b.duplex &&
           a.duplex_by_orientation == b.duplex_by_orientation && a.job_options == b.job_options &&
           a.form_feeds_end_vpages == b.form_feeds_end_vpages && a.print_binary == b.print_binary &&
           a.files == b.files && x.typeface == y.typeface &&
           x.caption_comments == y.caption_comments && x.top_margin == y.top_margin &&
           x.left_margin == y.left_margin && x.vpadding == y.vpadding && x.hpadding == y.hpadding &&
           x.tabstop == y.tabstop && x.lines_per_vpage == y.lines_per_vpage &&
           x.columns_per_vpage == y.columns_per_vpage && x.vpages == y.vpages && x.borders == y.borders &&
           x.line_numbering == y.line_numbering && x.wrap_down == y.wrap_down && x.econo_mode == y.econo_mode &&
           x.skip_confirm == y.skip_confirm && x.force_landscape == y.force_landscape && x.captions == y.captions &&
           x.truncate_long_lines == y.truncate_long_lines;
}

/* Reads the arguments into a request, through an argv of its own each time
 * (argument reading may reorder the array). */
bool parse(const std::vector<std::string> &arguments, cli_request *request, std::vector<cli_complaint> *complaints)
{
    // The pointers in argv lead into these strings, so the vector must not grow or change once
    // they are taken, and they are valid only until parse returns.
    std::vector<std::string> copies = arguments;
    std::vector<char *> argv;
    static char program[] = "qsheet";
    argv.push_back(program);
    // By reference, because a copy made for each turn would be gone at its end and leave a
    // dangling pointer.
    for (std::string &argument : copies)
        argv.push_back(argument.data());
    // As for main, argv ends in a null pointer that argc does not count: two arguments make four
    // entries and an argc of 3.
    argv.push_back(nullptr);
    return parse_command_line(static_cast<int>(argv.size() - 1), argv.data(), request, complaints);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<std::string> arguments;
    std::string bytes(reinterpret_cast<const char *>(data), size);
    size_t start = 0;
    // Empty pieces between NULs count as arguments, but a NUL at the very end adds none: "a", NUL,
    // NUL, "b" gives "a", "" and "b", while "a", NUL gives just "a". Empty input leaves only the
    // program name.
    while (start < bytes.size() && arguments.size() < MOST_ARGUMENTS) {
        size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        arguments.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }

    cli_request request;
    std::vector<cli_complaint> complaints;
    bool accepted = parse(arguments, &request, &complaints);
    FUZZ_CHECK(accepted == complaints.empty(), "the result disagrees with the complaints");
    for (const cli_complaint &complaint : complaints)
        FUZZ_CHECK(!complaint.text.empty(), "an empty complaint");
    check_limits(request);

    /* Files are arguments as given, in their order. */
    size_t next = 0;
    // Looks for the files as a subsequence of the arguments; next only moves forward, and past
    // each match, so one argument cannot account for two files. With arguments -q a b a, the files
    // a a match positions 1 and 3, while b b fails.
    for (const std::string &file : request.files) {
        while (next < arguments.size() && arguments[next] != file)
            next++;
        FUZZ_CHECK(next < arguments.size(), "a file \"" + file + "\" that is not an argument, or out of order");
        next++;
    }

    cli_request again;
    std::vector<cli_complaint> complaints_again;
    // parse must stand first in the condition, because it fills again and complaints_again before
    // the later operands read them. Both start out fresh, so a difference points to state kept
    // from the first reading. Complaints are compared by number, not by text.
    FUZZ_CHECK(parse(arguments, &again, &complaints_again) == accepted && same_request(request, again) &&
                   complaints_again.size() == complaints.size(),
               "reading the same arguments twice gave different requests");
    return 0;
}
