/* Fuzz target: a whole print job of up to two files of any bytes, under any
 * options (values no dialog allows included: a hand-edited preferences file can
 * hold them), on a recording printer of varied size. Checked: every drawing call
 * lies inside the printable page (a text by its ink: the spacing after its last
 * character is blank) and inside an open sheet; a numbered line is its
 * number and then its text where the number ends; every body line fits
 * the width of its virtual page or is the one character a line always takes;
 * without truncation the characters drawn are exactly the input's characters less
 * its line ends, with tabs expanded and NUL printed as a blank; with truncation
 * each input line is drawn once, as a start of itself; every font, pen and brush
 * made is deleted.
 * Input: top_margin, left_margin, vpadding, hpadding, tabstop (held to -2 to 40),
 * lines_per_vpage, columns_per_vpage, vpages (16 bits each, low byte first); a flags byte (borders,
 * line_numbering, wrap_down, econo_mode, force_landscape, captions,
 * truncate_long_lines); the printer's width and height in dots and in mm (16 bits
 * each, held to a plausible printer) and its character extra (one byte); the
 * length of the caption comments (one byte) and their bytes; the number of files
 * (1 or 2) and the size of the first (16 bits); then the files' bytes. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "options/options.h"
#include "platform/drivers/headless/headless.h"
#include "platform/drivers/headless/headless_print.h"
#include "platform/recording/recording_device.h"
#include "platform/api/win16.h"
#include "printing/line_output.h"
#include "printing/print_fonts.h"
#include "printing/print_job.h"
#include "sources/file_list.h"
#include "sources/measure.h"

namespace {

int held(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

/* The width the recording device gives a text: every character its columns of the
 * average width of the font, and the extra spacing after each that takes a column. */
long recorded_width(const std::string &text, const recorded_font &font, int extra)
{
    int cell = font.height > 0 ? font.height : font.height < 0 ? -font.height : 16;
    int average = font.width > 0 ? font.width : cell / 2;
    long width = 0;
    for (size_t at = 0, size = 0; at < text.size(); at += size) {
        size = static_cast<size_t>(model_char_length(text, at, text.size()));
        int columns = size == 1 ? 1 : char_columns(text.data() + at, static_cast<int>(size));
        width += columns > 0 ? columns * average + extra : 0;
    }
    return width;
}

/* The width of what a text inks: its recorded width less the extra spacing after
 * its last character, which is blank. A line's one character that it always takes,
 * a wide one where the virtual page has a single column, fills the page to the dot,
 * and only that spacing passes its edge. */
long recorded_ink_width(const std::string &text, const recorded_font &font, int extra)
{
    long width = recorded_width(text, font, extra);
    size_t last = 0;
    for (size_t at = 0; at < text.size(); at += static_cast<size_t>(model_char_length(text, at, text.size())))
        last = at;
    if (text.empty())
        return width;
    size_t size = text.size() - last;
    int columns = size == 1 ? 1 : char_columns(text.data() + last, static_cast<int>(size));
    return columns > 0 ? width - extra : width;
}

int cell_height(const recorded_font &font)
{
    return font.height > 0 ? font.height : font.height < 0 ? -font.height : 16;
}

size_t character_count(const std::string &text)
{
    size_t count = 0;
    for (size_t at = 0; at < text.size(); at += static_cast<size_t>(model_char_length(text, at, text.size())))
        count++;
    return count;
}

/* The lines of a file as line output should draw them in full: line ends (CR LF,
 * LF, a lone CR) removed, tabs expanded by columns, NUL as a blank. A last line
 * without a line end is a line; nothing after the last line end is none. */
std::vector<std::string> model_lines(const std::string &content)
{
    std::vector<std::string> lines;
    std::string line;
    int64_t column = 0;
    bool open = false;
    for (size_t at = 0; at < content.size();) {
        char byte = content[at];
        if (byte == '\r' || byte == '\n') {
            lines.push_back(line);
            line.clear();
            column = 0;
            open = false;
            at += byte == '\r' && at + 1 < content.size() && content[at + 1] == '\n' ? 2 : 1;
            continue;
        }
        open = true;
        if (byte == '\t') {
            int64_t blanks = options.tabstop < 1 ? 1 : options.tabstop - column % options.tabstop;
            line.append(static_cast<size_t>(blanks), ' ');
            column += blanks;
            at++;
            continue;
        }
        size_t size = static_cast<size_t>(model_char_length(content, at, content.size()));
        line += byte == '\0' ? std::string(" ") : content.substr(at, size);
        /* Tab stops count the columns a terminal gives each character. */
        column += size == 1 ? 1 : char_columns(content.data() + at, static_cast<int>(size));
        at += size;
    }
    if (open)
        lines.push_back(line);
    return lines;
}

/* Whether a text is a line number as line output draws it ("%4d: ") and nothing more. */
bool is_line_number(const std::string &text)
{
    size_t colon = text.find(": ");
    if (colon == std::string::npos || colon == 0 || colon + 2 != text.size())
        return false;
    for (size_t at = 0; at < colon; at++)
        if (!(text[at] == ' ' || text[at] == '-' || (text[at] >= '0' && text[at] <= '9')))
            return false;
    return true;
}

/* The numbered lines as recording_lines gives them, a text taken back onto the
 * number before it where it begins a line only because that number, wider than
 * its virtual page, ends where another page begins (a layout too narrow for its
 * numbers): drawn right where the number ends, at its height and in its font, and
 * no number itself. */
std::vector<recorded_line> joined_numbered_lines(const std::vector<recorded_line> &lines)
{
    std::vector<recorded_line> joined;
    for (const recorded_line &line : lines) {
        if (!joined.empty()) {
            recorded_line &last = joined.back();
            if (last.pieces == 1 && is_line_number(last.text) && last.width > 0 && line.pieces == 1 &&
                line.sheet == last.sheet && line.y == last.y && line.font == last.font &&
                line.x == last.x + last.width && !is_line_number(line.text)) {
                last.text += line.text;
                last.width = line.x + line.width - last.x;
                last.pieces = 2;
                continue;
            }
        }
        joined.push_back(line);
    }
    return joined;
}

/* The text of a body line without the number in front ("%4d: "). A numbered line
 * is drawn as its number and then, unless it is empty, its text where the number
 * ends: a text drawn anywhere else is a line of its own, without a number. */
std::string without_number(const recorded_line &line)
{
    if (!options.line_numbering)
        return line.text;
    const std::string &text = line.text;
    size_t colon = text.find(": ");
    FUZZ_CHECK(colon != std::string::npos, "a numbered line without its number: \"" + text + "\"");
    for (size_t at = 0; at < colon; at++)
        FUZZ_CHECK(text[at] == ' ' || text[at] == '-' || (text[at] >= '0' && text[at] <= '9'),
                   "a line number that is not a number: \"" + text + "\"");
    FUZZ_CHECK(line.pieces == (colon + 2 < text.size() ? 2 : 1),
               "a numbered line not drawn as its number and its text: \"" + text + "\"");
    return text.substr(colon + 2);
}

/* The slot of the job's layout whose left edge the line starts at, holding its top. */
const vpage_rect *slot_of(const recorded_line &line)
{
    int first = print_job.vpages - 1;
    for (int slot = first; slot < first + print_job.vpages && slot < VPAGE_SLOTS; slot++) {
        const vpage_rect &rect = print_job.vpage_rects[slot];
        /* A slot's bottom edge is the top of the slot below it (wrapping down, no
         * padding): a line that starts there is the lower slot's first. */
        if (rect.left == line.x && rect.top <= line.y && line.y < rect.bottom)
            return &rect;
    }
    return nullptr;
}

std::string describe(const recorded_line &line)
{
    return std::to_string(line.x) + "," + std::to_string(line.y) + " \"" + line.text + "\" in " +
           std::to_string(line.pieces) + " pieces, " + std::to_string(line.width) + " dots";
}

struct job_setup {
    recording_caps caps;
    std::vector<std::string> contents;
};

job_setup read_setup(fuzz_input &input)
{
    job_setup setup;
    set_default_options();
    options.top_margin = take_short(input);
    options.left_margin = take_short(input);
    options.vpadding = take_short(input);
    options.hpadding = take_short(input);
    /* Tab stops far beyond 20 only make each tab thousands of blanks: slow to lay
     * out, and already taken by measuring's target and the hostile tests. */
    options.tabstop = static_cast<short>(take_short(input) % 43 - 2);
    options.lines_per_vpage = take_short(input);
    options.columns_per_vpage = take_short(input);
    options.vpages = take_short(input);
    uint8_t flags = take_byte(input);
    options.borders = flags & 1;
    options.line_numbering = (flags >> 1) & 1;
    options.wrap_down = (flags >> 2) & 1;
    options.econo_mode = (flags >> 3) & 1;
    options.force_landscape = (flags >> 4) & 1;
    options.captions = (flags >> 5) & 1;
    options.truncate_long_lines = (flags >> 6) & 1;
    job_counts_sheets = (flags >> 7) & 1;
    options.skip_confirm = 1;
    setup.caps.horzres = held(static_cast<uint16_t>(take_short(input)), 100, 10000);
    setup.caps.vertres = held(static_cast<uint16_t>(take_short(input)), 100, 10000);
    setup.caps.horzsize = held(static_cast<uint16_t>(take_short(input)), 20, 1000);
    setup.caps.vertsize = held(static_cast<uint16_t>(take_short(input)), 20, 1000);
    setup.caps.char_extra = take_byte(input) % 4;
    size_t comments = take_byte(input) % OPTION_TEXT_SIZE;
    std::string comment_bytes;
    for (size_t index = 0; index < comments && input.size > 0; index++) {
        char byte = static_cast<char>(take_byte(input));
        comment_bytes += byte == '\0' ? 'c' : byte;
    }
    lstrcpy(options.caption_comments, comment_bytes.c_str());
    int files = take_byte(input) % 2 + 1;
    size_t first_size = static_cast<uint16_t>(take_short(input));
    std::string rest = take_rest(input);
    if (files == 1) {
        setup.contents.push_back(rest);
    } else {
        size_t cut = first_size % (rest.size() + 1);
        setup.contents.push_back(rest.substr(0, cut));
        setup.contents.push_back(rest.substr(cut));
    }
    return setup;
}

bool in(int value, int low, int high) { return value >= low && value <= high; }

/* Options a dialog or qsheet can give, on a page that leaves every virtual page of
 * the layout some room: the layout then promises that all it draws is on the page
 * and every line fits its virtual page. Beyond that (a hand-edited preferences
 * file, margins wider than the paper, paddings that leave a virtual page no room
 * for a line, line numbers in a page too narrow for them)
 * it promises only to print the text without fault. */
bool layout_is_sound(void)
{
    bool ranges = in(options.top_margin, 0, 99) && in(options.left_margin, 0, 99) && in(options.vpadding, 0, 99) &&
                  in(options.hpadding, 0, 99) && in(options.tabstop, 0, 20) && in(options.lines_per_vpage, 1, 999) &&
                  in(options.columns_per_vpage, 1, 999) &&
                  (options.vpages == 1 || options.vpages == 2 || options.vpages == 4 || options.vpages == 8);
    /* A line always takes its number and one character; the body font leaves room
     * for one column more than asked, so the number ("%4d: ", up to 99999) and a
     * character fit from 7 columns on. */
    if (!ranges || (options.line_numbering && options.columns_per_vpage < 7))
        return false;
    if (!(0 <= print_job.area_left && print_job.area_left < print_job.area_right &&
          print_job.area_right <= print_job.page_width && 0 <= print_job.area_top &&
          print_job.area_top < print_job.area_bottom && print_job.area_bottom <= print_job.page_height))
        return false;
    /* The first line sits the horizontal padding below a slot's top, and the lines
     * share what the padding leaves of the height: a padding that leaves no line
     * room (a pitch of 0 or below), or a slot of fewer dots than it has lines, is a
     * layout of no room either. */
    const int inset = print_job.text_inset;
    if (!(print_job.line_pitch > 0))
        return false;
    for (int slot = print_job.vpages - 1; slot < 2 * print_job.vpages - 1; slot++) {
        const vpage_rect &rect = print_job.vpage_rects[slot];
        if (rect.left >= rect.right || rect.top >= rect.bottom || rect.left < 0 || rect.right > print_job.page_width ||
            rect.top < 0 || rect.bottom > print_job.page_height || rect.top + inset + print_fonts.char_height > rect.bottom ||
            rect.bottom - rect.top < options.lines_per_vpage)
            return false;
    }
    return true;
}

void check_document(const std::vector<recorded_call> &calls, const job_setup &setup)
{
    const bool sound = layout_is_sound();
    /* The page as the device reports it: landscape swaps the two sides. */
    const int width = print_job.page_width;
    const int height = print_job.page_height;
    FUZZ_CHECK((width == setup.caps.horzres && height == setup.caps.vertres) ||
                   (width == setup.caps.vertres && height == setup.caps.horzres),
               "the job's page is not the printer's");
    bool page_open = false;
    int pages = 0;
    for (const recorded_call &call : calls) {
        std::string what = recording_describe(call);
        switch (call.kind) {
        case recorded_kind::start_page:
            FUZZ_CHECK(!page_open, "a sheet begun inside a sheet");
            page_open = true;
            pages++;
            break;
        case recorded_kind::end_page:
            FUZZ_CHECK(page_open, "a sheet ended that was not begun");
            page_open = false;
            break;
        case recorded_kind::text_out:
        case recorded_kind::draw_text:
            FUZZ_CHECK(page_open, "drawn outside a sheet: " + what);
            if (!sound)
                break;
            /* A caption's font is a 120th of the page wide, so its longest text can
             * pass the right edge by the left margin; only its start is checked. So
             * is the one character a line always takes, whatever its width: the
             * columns right of the first are narrower than the one the font is sized
             * for (the splits move right by the padding), and a wide character in a
             * column of one passes the narrowest's edge, at the right that of the page. */
            FUZZ_CHECK(call.x >= 0 && call.y >= 0 && call.y + cell_height(call.font) <= height &&
                           (call.font.weight == FW_SEMIBOLD || character_count(call.text) <= 1
                                ? call.x < width
                                : call.x + recorded_ink_width(call.text, call.font, setup.caps.char_extra) <= width),
                       "text outside the page " + std::to_string(width) + " x " + std::to_string(height) + ": " + what);
            break;
        case recorded_kind::rectangle:
            FUZZ_CHECK(page_open, "drawn outside a sheet: " + what);
            if (sound)
                FUZZ_CHECK(call.rect.left >= 0 && call.rect.top >= 0 && call.rect.right <= width &&
                           call.rect.bottom <= height && call.rect.left <= call.rect.right &&
                           call.rect.top <= call.rect.bottom,
                       "a rectangle outside the page: " + what);
            break;
        case recorded_kind::move_to:
        case recorded_kind::line_to:
            FUZZ_CHECK(page_open, "drawn outside a sheet: " + what);
            if (sound)
                FUZZ_CHECK(call.x >= 0 && call.y >= 0 && call.x <= width && call.y <= height,
                       "a line outside the page: " + what);
            break;
        default:
            break;
        }
    }
    FUZZ_CHECK(!page_open, "the last sheet was not ended");
    /* The sheets are counted beforehand only when captions or the front end show the total. */
    if (options.captions || job_counts_sheets)
        FUZZ_CHECK(pages == print_job.sheet_total, std::to_string(pages) + " sheets printed of " +
                                                       std::to_string(print_job.sheet_total) + " counted");
}

void check_lines(const std::vector<recorded_call> &calls, const job_setup &setup)
{
    std::vector<std::string> drawn;
    const long narrowing = static_cast<long>(print_job.dots_per_cm_x) * options.hpadding / 10;
    int lines_in_slot[VPAGE_SLOTS] = {};
    const int lines_per_vpage = options.lines_per_vpage < 1 ? 1 : options.lines_per_vpage;
    /* Unnumbered, every text is a line of its own, wherever it ends (lines of a
     * slot filled to the next one's edge may meet). */
    std::vector<int> slot_lefts;
    for (int slot = print_job.vpages - 1; slot < 2 * print_job.vpages - 1 && slot < VPAGE_SLOTS; slot++)
        slot_lefts.push_back(print_job.vpage_rects[slot].left);
    std::vector<recorded_line> lines = joined_numbered_lines(recording_lines(calls, slot_lefts));
    if (!options.line_numbering) {
        lines.clear();
        int sheets = 0;
        for (const recorded_call &call : calls) {
            sheets += call.kind == recorded_kind::start_page;
            if (call.kind == recorded_kind::text_out)
                lines.push_back({call.x, call.y, call.width, call.text, call.font, 1, sheets});
        }
    }
    int sheet = 0;
    for (const recorded_line &line : lines) {
        if (line.sheet != sheet)
            for (int &count : lines_in_slot)
                count = 0;
        sheet = line.sheet;
        if (line.font.weight == FW_SEMIBOLD)
            continue;
        std::string text = without_number(line);
        drawn.push_back(text);
        if (!layout_is_sound())
            continue;
        const vpage_rect *slot = slot_of(line);
        FUZZ_CHECK(slot != nullptr, "a line outside every virtual page: " + describe(line));
        FUZZ_CHECK(line.y >= slot->top && line.y + cell_height(line.font) <= slot->bottom,
                   "a line's cell leaves its virtual page: " + describe(line));
        FUZZ_CHECK(++lines_in_slot[slot - print_job.vpage_rects] <= lines_per_vpage,
                   "a virtual page holds more than its lines: " + describe(line));
        long limit = (slot->right - slot->left) - (narrowing > 0 ? narrowing : 0);
        FUZZ_CHECK(recorded_width(line.text, line.font, setup.caps.char_extra) <= limit || character_count(text) <= 1,
                   "a line wider than its virtual page (" + std::to_string(limit) + " dots): " + describe(line));
    }
    std::vector<std::string> expected;
    for (const std::string &content : setup.contents)
        for (const std::string &line : model_lines(content))
            expected.push_back(line);
    if (!options.truncate_long_lines) {
        std::string all_drawn;
        std::string all_expected;
        for (const std::string &text : drawn)
            all_drawn += text;
        for (const std::string &line : expected)
            all_expected += line;
        FUZZ_CHECK(all_drawn == all_expected, "the characters drawn differ from the input's: " +
                                                  std::to_string(all_drawn.size()) + " bytes drawn, " +
                                                  std::to_string(all_expected.size()) + " expected");
        FUZZ_CHECK(drawn.size() >= expected.size(), "fewer lines drawn than the input has");
        return;
    }
    size_t first_apart = 0;
    while (first_apart < drawn.size() && first_apart < expected.size() &&
           expected[first_apart].compare(0, drawn[first_apart].size(), drawn[first_apart]) == 0)
        first_apart++;
    FUZZ_CHECK(drawn.size() == expected.size(),
               std::to_string(drawn.size()) + " lines drawn of " + std::to_string(expected.size()) +
                   " cut lines; the first apart is line " + std::to_string(first_apart) + ", drawn \"" +
                   (first_apart < drawn.size() ? drawn[first_apart] : "") + "\", expected \"" +
                   (first_apart < expected.size() ? expected[first_apart] : "") + "\"");
    for (size_t index = 0; index < drawn.size(); index++)
        FUZZ_CHECK(expected[index].compare(0, drawn[index].size(), drawn[index]) == 0 &&
                       (drawn[index].size() == expected[index].size() || !drawn[index].empty()),
                   "cut line " + std::to_string(index) + " is not a start of its input line");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("SOURCE_DATE_EPOCH", "857570820", 1);
    setenv("TZ", "UTC", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_input input = {data, size};
    job_setup setup = read_setup(input);

    file_list_clear(&file_list);
    std::vector<std::string> names;
    for (size_t index = 0; index < setup.contents.size(); index++) {
        names.push_back(fuzz_directory() + "/printed" + std::to_string(index));
        fuzz_write_file(names.back(), setup.contents[index]);
        file_list_add(&file_list, names.back().c_str());
    }
    headless_clear_events();
    headless_print_reset();
    recording_reset();
    clear_line_state();
    reset_job_totals();
    headless_set_default_print_answer(print_answer_recording(setup.caps));
    process_files(nullptr, &file_list, FALSE);
    file_list_clear(&file_list);

    FUZZ_CHECK(!job_active, "the job is still active after it ended");
    FUZZ_CHECK(headless_events_of(headless_event::MESSAGE_BOX).empty(), "a readable job reported a failure: " +
                   headless_events_of(headless_event::MESSAGE_BOX)[0].text);
    gdi_object_counts counts = recording_object_counts();
    FUZZ_CHECK(counts.fonts_created == counts.fonts_deleted && counts.pens_created == counts.pens_deleted &&
                   counts.brushes_created == counts.brushes_deleted,
               "drawing tools were not deleted");
    const std::vector<std::vector<recorded_call>> &documents = recording_deleted_documents();
    const std::vector<recorded_call> *document = nullptr;
    for (const std::vector<recorded_call> &each : documents)
        for (const recorded_call &call : each)
            if (call.kind == recorded_kind::start_doc)
                document = &each;
    FUZZ_CHECK(document != nullptr, "no document was printed");
    check_document(*document, setup);
    check_lines(*document, setup);
    return 0;
}
