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
    codes.code_of.assign(glyph_count, 0);
    codes.pages.clear();
}

uint32_t glyph_code_give(glyph_codes &codes, uint32_t glyph, uint32_t preferred)
{
    if (glyph >= codes.code_of.size())
        glyph = 0;
    if (codes.code_of[glyph] != 0)
        return codes.code_of[glyph] - 1;
    if (codes.pages.empty())
        codes.pages.emplace_back();
    size_t page = 0;
    int code = -1;
    if (preferred < 256 && !codes.pages[0].used[preferred]) {
        code = static_cast<int>(preferred);
    } else {
        /* The free codes of the last page in turn, then a new page. */
        page = codes.pages.size() - 1;
        glyph_code_page *last = &codes.pages[page];
        while (last->next_free < 256 && last->used[static_cast<size_t>(code_in_turn(page, last->next_free))])
            last->next_free++;
        if (last->next_free == 256) {
            codes.pages.emplace_back();
            page++;
            last = &codes.pages[page];
        }
        code = code_in_turn(page, last->next_free);
    }
    glyph_code_page &chosen = codes.pages[page];
    chosen.used.set(static_cast<size_t>(code));
    chosen.glyphs[static_cast<size_t>(code)] = glyph;
    const uint32_t given = static_cast<uint32_t>(page * 256 + static_cast<size_t>(code));
    codes.code_of[glyph] = given + 1;
    return given;
}
