/* glyph_codes.cpp: giving glyphs their one-byte codes. */
#include "platform/pdf/glyph_codes.h"

namespace {

/* The code given in turn at position (0..255) of a page. The first page keeps the
 * printable ASCII codes for their own characters as long as it can: its codes in
 * turn are 0x80..0xFF first, then the controls, then ASCII. */
int code_in_turn(size_t page, int position)
{
    if (page > 0)
        return position;
    if (position < 128)
        return 0x80 + position;
    if (position < 128 + 32)
        return position - 128;
    if (position == 128 + 32)
        return 0x7F;
    return 0x20 + (position - 128 - 33);
}

} // namespace

void glyph_codes_start(glyph_codes &codes, uint32_t glyph_count)
{
    codes.code_of = glyph_table<uint32_t>();
    codes.code_of.resize(glyph_count);
    codes.pages.clear();
}

/* The next free code in turn, on the last page or a new one (made). */
static uint32_t next_code_in_turn(glyph_codes &codes)
{
    if (codes.pages.empty())
        codes.pages.emplace_back();
    size_t page = codes.pages.size() - 1;
    glyph_code_page *last = &codes.pages[page];
    while (last->next_free < 256 && last->used[static_cast<size_t>(code_in_turn(page, last->next_free))])
        last->next_free++;
    if (last->next_free == 256) {
        codes.pages.emplace_back();
        page++;
        last = &codes.pages[page];
    }
    return static_cast<uint32_t>(page * 256 + static_cast<size_t>(code_in_turn(page, last->next_free)));
}

/* Marks the code (page * 256 + byte) used for glyph. */
static void take_code(glyph_codes &codes, uint32_t given, uint32_t glyph)
{
    glyph_code_page &page = codes.pages[given / 256];
    page.used.set(given % 256);
    page.glyphs[given % 256] = glyph;
}

uint32_t glyph_code_another(glyph_codes &codes, uint32_t glyph)
{
    const uint32_t given = next_code_in_turn(codes);
    take_code(codes, given, glyph < codes.code_of.size() ? glyph : 0);
    return given;
}

uint32_t glyph_code_give(glyph_codes &codes, uint32_t glyph, uint32_t preferred)
{
    if (glyph >= codes.code_of.size())
        glyph = 0;
    if (codes.code_of[glyph] != 0)
        return codes.code_of[glyph] - 1;
    if (codes.pages.empty())
        codes.pages.emplace_back();
    /* The character's own code in the first page when free, else the free codes
     * of the last page in turn, then a new page. */
    const uint32_t given = preferred < 256 && !codes.pages[0].used[preferred] ? preferred : next_code_in_turn(codes);
    take_code(codes, given, glyph);
    codes.code_of[glyph] = given + 1;
    return given;
}
