/* Fuzz target: measuring up to three files of any bytes under any options, even
 * values no dialog allows (a hand-edited preferences file can hold them), gives
 * the totals a model of the counting rules gives, never a negative count, at
 * least one sheet, the same estimate again from the quick estimate, and leaves
 * the options and the file list alone.
 * Input: columns_per_vpage, lines_per_vpage, vpages, tabstop (16 bits each, low
 * byte first), line_numbering and truncate_long_lines (one signed byte each), the
 * number of files (1 to 3), the sizes of the first two (16 bits each), then the
 * bytes of the files one after the other. */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "options/options.h"
#include "platform/drivers/headless/headless.h"
#include "platform/api/win16.h"
#include "sources/file_list.h"
#include "sources/measure.h"

namespace {

/* What the counting rules give for one file, in 64 bits. */
struct model_counts {
    int64_t lines_ended = 0;
    int64_t print_lines = 0;
    int64_t longest = 0;
};

model_counts model_measure(const std::string &content)
{
    int64_t width = static_cast<int64_t>(options.columns_per_vpage) - (options.line_numbering != 0 ? 5 : 2);
    if (width < 1)
        width = 1;
    model_counts counts;
    int64_t column = 0;
    int64_t skipped = 0; /* cells a wide character left empty at the end of a print line */
    auto end_line = [&] {
        int64_t cells = column + skipped;
        counts.lines_ended++;
        counts.print_lines += 1 + (cells > width && options.truncate_long_lines == 0 ? cells / width : 0);
        if (column > counts.longest)
            counts.longest = column;
        column = 0;
        skipped = 0;
    };
    bool after_cr = false;
    for (size_t at = 0; at < content.size();) {
        char byte = content[at];
        /* A line feed right after a carriage return is part of its line end. */
        bool joins_cr = after_cr && byte == '\n';
        after_cr = byte == '\r';
        if (byte == '\n' || byte == '\r') {
            if (!joins_cr)
                end_line();
            at++;
        } else if (byte == '\t') {
            /* Up to the next multiple of the tab stop; without a usable stop, one blank. */
            int64_t stop = options.tabstop;
            column = stop < 1 ? column + 1 : (column / stop + 1) * stop;
            at++;
        } else {
            /* A character takes the columns a terminal gives it; a wide one that
             * would straddle the wrap starts the next print line. */
            size_t size = static_cast<size_t>(model_char_length(content, at, content.size()));
            int columns = size == 1 ? 1 : char_columns(content.data() + at, static_cast<int>(size));
            if (columns == 2 && width > 1 && options.truncate_long_lines == 0 && (column + skipped) % width == width - 1)
                skipped++;
            column += columns;
            at += size;
        }
    }
    /* A last line without a line end is a line all the same. */
    if (column > 0)
        end_line();
    return counts;
}

int64_t model_round_up(int64_t value) { return value <= 0 ? value : (value + 99) / 100 * 100; }

bool fits_32(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_input input = {data, size};
    set_default_options();
    options.columns_per_vpage = take_short(input);
    options.lines_per_vpage = take_short(input);
    options.vpages = take_short(input);
    options.tabstop = take_short(input);
    options.line_numbering = static_cast<signed char>(take_byte(input));
    options.truncate_long_lines = static_cast<signed char>(take_byte(input));
    int files = take_byte(input) % 3 + 1;
    size_t sizes[2] = {static_cast<uint16_t>(take_short(input)), static_cast<uint16_t>(take_short(input))};
    std::string rest = take_rest(input);
    std::vector<std::string> contents;
    for (int index = 0; index < files; index++) {
        size_t length = index < files - 1 ? sizes[index] % (rest.size() + 1) : rest.size();
        contents.push_back(rest.substr(0, length));
        rest.erase(0, length);
    }

    const struct options_record before = options;
    file_list_clear(&file_list);
    std::vector<std::string> names;
    for (int index = 0; index < files; index++) {
        names.push_back(fuzz_directory() + "/measured" + std::to_string(index));
        fuzz_write_file(names.back(), contents[static_cast<size_t>(index)]);
        file_list_add(&file_list, names.back().c_str());
    }
    reset_job_totals();
    longest_line = 0;
    headless_clear_events();
    measure_files(nullptr, &file_list);

    FUZZ_CHECK(std::memcmp(&before, &options, sizeof options) == 0, "measuring changed the options");
    FUZZ_CHECK(file_list_count(&file_list) == files, "measuring changed the file list");
    FUZZ_CHECK(headless_events_of(headless_event::MESSAGE_BOX).empty(), "a readable file was reported");
    FUZZ_CHECK(measured_files == files, "measured " + std::to_string(measured_files) + " of " + std::to_string(files));
    FUZZ_CHECK(total_lines >= 0 && longest_line >= 0 && virtual_pages >= files && vpage_hundredths >= 0,
               "a negative count, or fewer virtual pages than files");
    FUZZ_CHECK(physical_pages >= 1, "an estimate of no sheet");

    const int64_t per_vpage = options.lines_per_vpage < 1 ? 1 : options.lines_per_vpage;
    /* Any vpages prints as the largest layout of 1, 2, 4 or 8 not above it. */
    const int64_t per_sheet = options.vpages >= 8 ? 8 : options.vpages >= 4 ? 4 : options.vpages >= 2 ? 2 : 1;
    int64_t lines = 0;
    int64_t longest = 0;
    int64_t pages = 0;
    int64_t hundredths = 0;
    bool exact = true;
    for (int index = 0; index < files; index++) {
        model_counts counts = model_measure(contents[static_cast<size_t>(index)]);
        exact = exact && fits_32(counts.print_lines) && fits_32(counts.print_lines * 100);
        if (exact)
            FUZZ_CHECK(file_print_lines[index] == counts.print_lines,
                       "file " + std::to_string(index) + ": " + std::to_string(file_print_lines[index]) +
                           " print lines, model " + std::to_string(counts.print_lines));
        FUZZ_CHECK(file_print_lines[index] >= counts.lines_ended || !fits_32(counts.lines_ended),
                   "fewer print lines than lines");
        if (options.truncate_long_lines != 0)
            FUZZ_CHECK(file_print_lines[index] == counts.lines_ended, "a cut line took more than one print line");
        lines += counts.lines_ended;
        longest = counts.longest > longest ? counts.longest : longest;
        pages += counts.print_lines / per_vpage + 1;
        hundredths = model_round_up(hundredths) + counts.print_lines * 100 / per_vpage;
    }
    FUZZ_CHECK(total_lines == (fits_32(lines) ? lines : INT32_MAX), "total_lines " + std::to_string(total_lines) +
                                                                         ", model " + std::to_string(lines));
    FUZZ_CHECK(longest_line == (fits_32(longest) ? longest : INT32_MAX),
               "longest_line " + std::to_string(longest_line) + ", model " + std::to_string(longest));
    if (exact && fits_32(hundredths) && fits_32(pages)) {
        FUZZ_CHECK(virtual_pages == pages, "virtual_pages " + std::to_string(virtual_pages) + ", model " +
                                               std::to_string(pages));
        FUZZ_CHECK(vpage_hundredths == hundredths, "vpage_hundredths " + std::to_string(vpage_hundredths) +
                                                       ", model " + std::to_string(hundredths));
        int64_t sheets = model_round_up(hundredths / per_sheet) / 100;
        FUZZ_CHECK(physical_pages == (sheets < 1 ? 1 : sheets), "physical_pages " + std::to_string(physical_pages) +
                                                                    ", model " + std::to_string(sheets));
    }

    /* The quick estimate from the per-file counts gives the same figures. */
    const int32_t measured[3] = {virtual_pages, vpage_hundredths, physical_pages};
    estimate_pages(nullptr, FALSE);
    FUZZ_CHECK(virtual_pages == measured[0] && vpage_hundredths == measured[1] && physical_pages == measured[2],
               "the quick estimate differs from the measured one");
    file_list_clear(&file_list);
    reset_job_totals();
    return 0;
}
