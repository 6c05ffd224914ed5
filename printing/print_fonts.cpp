/* The print fonts: created for one job from the first slot of the layout,
 * selected by mode, measured through per-font tables, deleted at the job's end. */
#include "printing/print_fonts.h"

#include "options/options.h"

struct print_fonts_record print_fonts = {
    .body_font = nullptr,
    .light_body_font = nullptr,
    .caption_font = nullptr,
    .char_height = 0,
    .char_width = 0,
    .caption_height = 0,
    .caption_width = 0,
    .selected = BODY_FONT,
    .byte_widths = {},
    .sequence_widths = {},
};

/* A size of 0 would ask the platform for its default font size, and a grid of
 * lines no longer fills the page; one dot is the smallest honest request. */
static int at_least_one_dot(int size)
{
    return size < 1 ? 1 : size;
}

/* Lines and columns outside their range only come from a hand-edited preferences
 * file; below 1 they count as 1 so nothing divides by zero. */
static int at_least_one(int count)
{
    return count < 1 ? 1 : count;
}

static HFONT make_font(int height, int width, int weight)
{
    return CreateFont(height, width, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, options.typeface);
}

static void forget_widths(void)
{
    for (int font = 0; font < PRINT_FONT_COUNT; font++)
        for (int byte = 0; byte < 256; byte++) {
            print_fonts.byte_widths[font][byte] = -1;
            print_fonts.sequence_widths[font][byte].bytes = 0;
        }
}

static void select_print_font(HDC dc, int which)
{
    HFONT fonts[PRINT_FONT_COUNT] = {print_fonts.body_font, print_fonts.light_body_font, print_fonts.caption_font};
    SelectObject(dc, fonts[which]);
    print_fonts.selected = which;
}

void create_print_fonts(HDC dc, const struct vpage_rect *slot, int caption_band, int page_width)
{
    print_fonts.char_height = at_least_one_dot((slot->bottom - slot->top) / (at_least_one(options.lines_per_vpage) + 1));
    print_fonts.char_width = at_least_one_dot((slot->right - slot->left) / (at_least_one(options.columns_per_vpage) + 1));
    /* Two caption lines share the band when there are comments, one otherwise. */
    int caption_lines = options.caption_comments[0] != '\0' ? 4 : 3;
    print_fonts.caption_height = at_least_one_dot(caption_band / caption_lines);
    print_fonts.caption_width = at_least_one_dot(page_width / 120);
    print_fonts.body_font = make_font(print_fonts.char_height, print_fonts.char_width, FW_NORMAL);
    print_fonts.light_body_font = make_font(print_fonts.char_height, print_fonts.char_width, FW_LIGHT);
    print_fonts.caption_font = make_font(print_fonts.caption_height, print_fonts.caption_width, FW_SEMIBOLD);
    forget_widths();
    select_print_font(dc, BODY_FONT);
}

void delete_print_fonts(void)
{
    if (print_fonts.body_font != nullptr)
        DeleteObject(print_fonts.body_font);
    if (print_fonts.light_body_font != nullptr)
        DeleteObject(print_fonts.light_body_font);
    if (print_fonts.caption_font != nullptr)
        DeleteObject(print_fonts.caption_font);
    print_fonts.body_font = nullptr;
    print_fonts.light_body_font = nullptr;
    print_fonts.caption_font = nullptr;
}

void select_body_font(HDC dc)
{
    select_print_font(dc, options.econo_mode ? LIGHT_BODY_FONT : BODY_FONT);
}

void select_caption_font(HDC dc)
{
    select_print_font(dc, CAPTION_FONT);
}

void select_first_font(HDC dc)
{
    select_print_font(dc, BODY_FONT);
}

long print_char_width(HDC dc, const char *character, int length)
{
    if (length > 4)
        return GetTextWidth(dc, character, length);
    if (length != 1) {
        /* Text of another script repeats its characters: their widths are kept too. */
        uint32_t bytes = 0;
        for (int at = 0; at < length; at++)
            bytes = (bytes << 8) | static_cast<unsigned char>(character[at]);
        struct print_fonts_record::sequence_width *known =
            &print_fonts.sequence_widths[print_fonts.selected][(bytes * 2654435761u) >> 24];
        if (known->bytes != bytes) {
            known->bytes = bytes;
            known->width = static_cast<int>(GetTextWidth(dc, character, length));
        }
        return known->width;
    }
    int *known = &print_fonts.byte_widths[print_fonts.selected][static_cast<unsigned char>(character[0])];
    if (*known < 0)
        *known = static_cast<int>(GetTextWidth(dc, character, 1));
    return *known;
}

const int *print_byte_widths(void)
{
    return print_fonts.byte_widths[print_fonts.selected];
}
