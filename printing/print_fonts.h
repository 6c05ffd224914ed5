/* print_fonts.h: the three fonts of a print job.
 *
 * Two body fonts, sized so that lines_per_vpage lines of columns_per_vpage average
 * characters fill a virtual page (regular, and light for econo mode), and a
 * semibold caption font sized to the caption band; made on the printer once per
 * job, in the options' typeface, and deleted at its end. Line output measures
 * characters through a per-font table kept here, so a character costs a look-up.
 */
#ifndef QS_PRINTING_PRINT_FONTS_H
#define QS_PRINTING_PRINT_FONTS_H

#include "platform/api/win16.h"
#include "printing/print_job.h"

#define PRINT_FONT_COUNT 3
#define BODY_FONT 0        /* index of body_font in the width tables */
#define LIGHT_BODY_FONT 1
#define CAPTION_FONT 2

struct print_fonts_record {
    HFONT body_font;        /* body text, weight 400 */
    HFONT light_body_font;  /* body text in econo mode, weight 300 */
    HFONT caption_font;     /* captions, weight 600 */
    int char_height;        /* cell height of both body fonts, dots */
    int char_width;         /* average width of both body fonts, dots */
    int caption_height;     /* cell height of the caption font, dots */
    int caption_width;      /* average width of the caption font, dots */
    int selected;           /* which font these procedures selected last (BODY_FONT...) */
    int byte_widths[PRINT_FONT_COUNT][256]; /* width of each one-byte character per font, -1 unknown */
    struct sequence_width {
        uint32_t bytes;     /* the bytes of a character of 2 to 4 bytes, packed; 0 none */
        int width;          /* its width, dots */
    } sequence_widths[PRINT_FONT_COUNT][256]; /* recent multi-byte characters per font, by a hash of their bytes */
};

extern struct print_fonts_record print_fonts;

/* Creates the three fonts for the first slot of the layout, a caption band of
 * caption_band dots and a page width of page_width dots, and selects body_font into dc.
 * Every size is at least one dot. The results of CreateFont are not examined. */
void create_print_fonts(HDC dc, const struct vpage_rect *slot, int caption_band, int page_width);
/* Deletes the three fonts (call after the device context is gone). */
void delete_print_fonts(void);
/* Selects light_body_font when econo_mode is on, else body_font. */
void select_body_font(HDC dc);
/* Selects caption_font. */
void select_caption_font(HDC dc);
/* Selects body_font whatever the mode, as create_print_fonts leaves the context. */
void select_first_font(HDC dc);
/* Returns the width in dots of the one character of length bytes at character, in the
 * font selected last through these procedures; one-byte characters come from a table. */
long print_char_width(HDC dc, const char *character, int length);
/* Returns the table print_char_width keeps for the one-byte characters of the font
 * selected last (indexed by the byte, -1 where not yet measured), so a loop over
 * many bytes reads it without a call per character. */
const int *print_byte_widths(void);

#endif
