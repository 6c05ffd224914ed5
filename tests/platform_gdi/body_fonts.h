/* body_fonts.h: the body fonts the printer's text-fitting tests measure in, as a
 * job makes them (a face asked by name at a cell height and an average width),
 * and one with no face name, which takes the system's default; and the printer
 * they measure on, whose document goes nowhere. */
#ifndef QS_TESTS_PLATFORM_GDI_BODY_FONTS_H
#define QS_TESTS_PLATFORM_GDI_BODY_FONTS_H

#include "platform/printer/printer.h"

/* A font asked for as CreateFont takes it. */
struct font_row {
    const char *face;  /* the face name; empty: none named */
    int height;        /* the cell height, dots */
    int width;         /* the average character width, dots; 0: the face's own */
};

inline constexpr font_row fonts[] = {
    {"DejaVu Sans Mono", 50, 25},
    {"DejaVu Serif", 61, 23},
    {"", 40, 0},
};

/* A PostScript printer whose document goes to /dev/null; null when it cannot be
 * made (printer_last_error says why). */
inline HDC discarding_printer()
{
    printer_settings settings;
    settings.output = printer_output::ps_file;
    settings.name = "/dev/null";
    return printer_dc_create(settings);
}

#endif
