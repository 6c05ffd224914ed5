/* pdf_boxes.h: where a PDF's words stand, and where qsheet's layout puts its slots.
 *
 * The words of a PDF come back from poppler's pdftotext -bbox, each with its page
 * and box in points. The slots come from a model of the sheet layout worked out
 * from the printer's geometry (600 dots per inch, 5 mm left unprinted at every
 * edge) and the layout's options alone, so a test can tell where every line of a
 * virtual page must lie without asking the program.
 */
#ifndef QS_TESTS_CLI_PDF_BOXES_H
#define QS_TESTS_CLI_PDF_BOXES_H

#include <string>
#include <vector>

/* One word as pdftotext places it, in points from the page's top left. */
struct pdf_word {
    int page;          /* from 1 */
    double x_min;
    double y_min;
    double x_max;      /* where the last glyph's advance ends */
    double y_max;
    std::string text;
};

/* The words of every page of path; empty when pdftotext could not read it. */
std::vector<pdf_word> pdf_words(const std::string &path);

/* A layout as qsheet is given it. */
struct layout_options {
    double paper_width_mm;     /* the portrait sheet */
    double paper_height_mm;
    int vpages;                /* 1, 2, 4 or 8 */
    int lines;                 /* lines per virtual page */
    int top_margin;            /* mm */
    int left_margin;
    int vpadding;
    int hpadding;
    bool captions;
};

/* One virtual page, in points on the sheet. */
struct slot_box {
    double left;
    double right;
    double top;
    double bottom;
    double text_limit;         /* where a line's text must end: the slot less its padding */
    double first_line_top;     /* the top of its first line's cell */
};

/* The slots of the layout in the order they fill (down the columns first). */
std::vector<slot_box> model_slots(const layout_options &layout);
/* True when the layout turns the sheet: 2 or 8 virtual pages of fewer than 100 lines. */
bool model_landscape(const layout_options &layout);

#endif
