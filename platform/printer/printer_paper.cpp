/* printer_paper.cpp: the paper sizes the printer knows and the locale's paper. */
#include "platform/printer/printer.h"

#include <langinfo.h>
#include <locale.h>


namespace {

constexpr paper_size papers[] = {
    {DMPAPER_A3, "A3", 297.0, 420.0, "iso_a3_297x420mm"},
    {DMPAPER_A4, "A4", 210.0, 297.0, "iso_a4_210x297mm"},
    {DMPAPER_A5, "A5", 148.0, 210.0, "iso_a5_148x210mm"},
    {DMPAPER_LETTER, "Letter", 215.9, 279.4, "na_letter_8.5x11in"},
    {DMPAPER_LEGAL, "Legal", 215.9, 355.6, "na_legal_8.5x14in"},
};

/* glibc hands the LC_PAPER sizes out as integers in the place of a string pointer. */
int paper_dimension(nl_item item, locale_t locale)
{
    union {
        char *text;
        unsigned int value;
    } dimension;
    dimension.text = nl_langinfo_l(item, locale);
    return static_cast<int>(dimension.value);
}

} // namespace

const paper_size *paper_by_id(short id)
{
    for (const paper_size &paper : papers)
        if (paper.id == id)
            return &paper;
    return nullptr;
}

/* The user's LC_PAPER is read into a locale of its own, so the program's locale
 * (the C locale the program runs in) is left as it is. */
short default_paper_size()
{
    locale_t locale = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0))
        return DMPAPER_A4;
    int width = paper_dimension(_NL_PAPER_WIDTH, locale);
    int height = paper_dimension(_NL_PAPER_HEIGHT, locale);
    freelocale(locale);
    return (width == 216 && height == 279) ? DMPAPER_LETTER : DMPAPER_A4;
}
