/* printer_paper.cpp: the paper sizes the printer knows, libpaper's names, the system's paper. */
#include "platform/printer/printer.h"

#include <langinfo.h>
#include <locale.h>
#include <paper.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

constexpr paper_size papers[] = {
    {DMPAPER_A3, "A3", 297.0, 420.0},
    {DMPAPER_A4, "A4", 210.0, 297.0},
    {DMPAPER_A5, "A5", 148.0, 210.0},
    {DMPAPER_LETTER, "Letter", 215.9, 279.4},
    {DMPAPER_LEGAL, "Legal", 215.9, 355.6},
};

constexpr double mm_per_point = 25.4 / 72.0;
constexpr double smallest_mm = 10;
constexpr double largest_mm = 2000;

/* glibc hands the LC_PAPER sizes out as numbers stored in the place of the string
 * pointer, in a union of its own; reading them back through the same union (as
 * glibc's locale program does) gets the number on either byte order. */
int paper_dimension(nl_item item, locale_t locale)
{
    union {
        char *text;
        unsigned int value;
    } dimension;
    dimension.text = nl_langinfo_l(item, locale);
    return static_cast<int>(dimension.value);
}

/* The locale's paper size in mm, false when the locale cannot be read. */
bool locale_paper(int *width, int *height)
{
    locale_t locale = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0))
        return false;
    *width = paper_dimension(_NL_PAPER_WIDTH, locale);
    *height = paper_dimension(_NL_PAPER_HEIGHT, locale);
    freelocale(locale);
    return *width > 0 && *height > 0;
}

/* libpaper keeps its table between paperinit and paperdone; each question opens it anew. */
struct paper_library {
    paper_library() { paperinit(); }
    ~paper_library() { paperdone(); }
};

bool in_range(double mm) { return mm >= smallest_mm && mm <= largest_mm; }

/* WIDTHxHEIGHTmm: two positive decimals and the unit. */
bool size_from_text(const std::string &text, double *width, double *height)
{
    const char *start = text.c_str();
    char *end = nullptr;
    double across = std::strtod(start, &end);
    if (end == start || (*end != 'x' && *end != 'X'))
        return false;
    const char *second = end + 1;
    double down = std::strtod(second, &end);
    if (end == second || std::strcmp(end, "mm") != 0 || *start == '-' || *start == '+' || *second == '-' ||
        *second == '+' || *start == ' ' || *second == ' ')
        return false;
    *width = across;
    *height = down;
    return true;
}

} // namespace

const paper_size *paper_by_id(short id)
{
    for (const paper_size &paper : papers)
        if (paper.id == id)
            return &paper;
    return nullptr;
}

sheet_size sheet_of_size(double width_mm, double height_mm)
{
    sheet_size sheet;
    sheet.id = DMPAPER_USER;
    sheet.width_mm = width_mm;
    sheet.height_mm = height_mm;
    for (const paper_size &paper : papers) {
        if (std::fabs(paper.width_mm - width_mm) <= 1 && std::fabs(paper.height_mm - height_mm) <= 1) {
            sheet.id = paper.id;
            sheet.width_mm = paper.width_mm;
            sheet.height_mm = paper.height_mm;
        }
    }
    return sheet;
}

bool paper_named(const std::string &name, sheet_size *size)
{
    double width = 0;
    double height = 0;
    if (size_from_text(name, &width, &height)) {
        if (!in_range(width) || !in_range(height))
            return false;
        *size = sheet_of_size(width, height);
        return true;
    }
    paper_library library;
    const struct paper *paper = paperinfo(name.c_str());
    if (!paper)
        return false;
    *size = sheet_of_size(paperpswidth(paper) * mm_per_point, paperpsheight(paper) * mm_per_point);
    return true;
}

std::vector<std::string> paper_names()
{
    paper_library library;
    std::vector<std::string> names;
    for (const struct paper *paper = paperfirst(); paper; paper = papernext(paper))
        names.emplace_back(papername(paper));
    return names;
}

sheet_size system_paper()
{
    char *name = nullptr;
    {
        paper_library library;
        name = systempapername();
    }
    sheet_size size;
    bool known = name && paper_named(name, &size);
    std::free(name);
    if (known)
        return size;
    int width = 0;
    int height = 0;
    if (locale_paper(&width, &height))
        return sheet_of_size(width, height);
    return sheet_of_size(210, 297);
}

/* The user's LC_PAPER is read into a locale of its own, so the program's locale
 * (the C locale the program runs in) is left as it is. */
short default_paper_size()
{
    int width = 0;
    int height = 0;
    if (!locale_paper(&width, &height))
        return DMPAPER_A4;
    return (width == 216 && height == 279) ? DMPAPER_LETTER : DMPAPER_A4;
}
