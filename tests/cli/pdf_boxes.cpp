/* Words of a PDF read back, and the model of the slots they must lie in. */
#include "pdf_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qsheet_runner.h"

namespace {

// The slots are worked out in whole dots at this resolution and turned into points only when
// stored, so the integer divisions in model_slots round to dots and not to points.
constexpr double dots_per_inch = 600;
constexpr double unprinted_mm = 5;

// Skips the name, the equals sign and the opening quote; atof then stops at the closing quote. An
// attribute that is absent reads as 0.
double attribute(const std::string &line, const std::string &name)
{
    size_t at = line.find(name + "=\"");
    return at == std::string::npos ? 0 : std::atof(line.c_str() + at + name.size() + 2);
}

// Rounds down to whole dots: 200 mm is 4724.4 and gives 4724. The small addend keeps a product
// that should be whole from dropping a dot through floating-point error.
int dots_of(double mm) { return static_cast<int>(std::floor(mm * dots_per_inch / 25.4 + 1e-6)); }

double points_of(int dots) { return unprinted_mm * 72 / 25.4 + dots * 72 / dots_per_inch; }

} // namespace

std::vector<pdf_word> pdf_words(const std::string &path)
{
    qsheet_result result = run_program("pdftotext", {"-bbox", path, "-"});
    std::vector<pdf_word> words;
    if (result.exit_status != 0)
        return words;
    // Counts the page tags passed so far; a word belongs to the last one seen, and the first tag
    // makes it 1.
    int page = 0;
    size_t start = 0;
    while (start < result.out.size()) {
        size_t end = result.out.find('\n', start);
        std::string line = result.out.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? result.out.size() : end + 1;
        if (line.find("<page ") != std::string::npos)
            page++;
        size_t open = line.find("<word ");
        if (open == std::string::npos)
            continue;
        size_t text_at = line.find('>', open) + 1;
        size_t text_end = line.find("</word>", text_at);
        words.push_back({page, attribute(line, "xMin"), attribute(line, "yMin"), attribute(line, "xMax"),
                         attribute(line, "yMax"), line.substr(text_at, text_end - text_at)});
    }
    return words;
}

bool model_landscape(const layout_options &layout)
{
    return (layout.vpages == 2 || layout.vpages == 8) && layout.lines < 100;
}

std::vector<slot_box> model_slots(const layout_options &layout)
{
    bool landscape = model_landscape(layout);
    double wide_mm = (landscape ? layout.paper_height_mm : layout.paper_width_mm) - 2 * unprinted_mm;
    double high_mm = (landscape ? layout.paper_width_mm : layout.paper_height_mm) - 2 * unprinted_mm;
    int width = dots_of(wide_mm);
    int height = dots_of(high_mm);
    // Later distances are tenths of this whole number of dots per centimetre. On upright A4, 4724
    // dots over 20 cm give 236, so a 3 mm gap is 70 dots. The lower bound of 1 avoids dividing by
    // zero on a tiny sheet.
    int per_cm_x = width / std::max(1, static_cast<int>(std::lround(wide_mm)) / 10);
    int per_cm_y = height / std::max(1, static_cast<int>(std::lround(high_mm)) / 10);
    int left = layout.left_margin * per_cm_x / 10;
    int right = width - left;
    int top = layout.top_margin * per_cm_x / 10;
    int bottom = height - top;
    if (layout.captions && layout.top_margin < 7)
        bottom = height - 13 * per_cm_x / 10;
    int hpad = per_cm_x * layout.hpadding / 10;
    int vpad = per_cm_y * layout.vpadding / 10;
    int gap_x = 3 * per_cm_x / 10;
    int gap_y = 3 * per_cm_y / 10;
    int xm = (left + right) / 2;
    int ym = (top + bottom) / 2;
    int q1 = left + (right - left) / 4;
    int q3 = left + 3 * (right - left) / 4;
    /* Columns and rows: each split point shifted by the padding, each part but the
     * last ending the gap before the next one's start. */
    std::vector<int> splits;
    // With one virtual page there are no splits, and the single column runs from left to right.
    if (layout.vpages == 2 || layout.vpages == 4)
        splits = {xm + hpad};
    if (layout.vpages == 8)
        splits = {q1 + hpad, xm + hpad, q3 + hpad};
    std::vector<std::pair<int, int>> columns;
    int column_left = left;
    for (int split : splits) {
        columns.push_back({column_left, split - gap_x});
        column_left = split;
    }
    columns.push_back({column_left, right});
    std::vector<std::pair<int, int>> rows = {{top, bottom}};
    if (layout.vpages >= 4)
        rows = {{top, ym + vpad - gap_y}, {ym + vpad, bottom}};
    int lowest = bottom - top;
    for (const auto &row : rows)
        lowest = std::min(lowest, row.second - row.first);
    // The padding may take at most a quarter of the lowest row, and must leave a dot for each
    // line. The inner maximum keeps the upper bound from going below 0, which std::clamp does not
    // allow.
    int inset = std::clamp(per_cm_y * layout.hpadding / 10, 0, std::max(0, std::min(lowest / 4, (lowest - layout.lines) / 2)));
    std::vector<slot_box> slots;
    for (const auto &column : columns)
        for (const auto &row : rows)
            slots.push_back({points_of(column.first), points_of(column.second), points_of(row.first),
                             points_of(row.second), points_of(column.second - hpad), points_of(row.first + inset)});
    return slots;
}
