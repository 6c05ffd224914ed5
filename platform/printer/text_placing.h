/* text_placing.h: a TextOut's laid out glyphs written as compact page text, in PDF's or PostScript's syntax.
 *
 * Both printer devices write text the same way and differ only in the operators:
 * each line starts by a move relative to the line before (a step of one leading
 * has an operator of its own), leading blanks are a move rather than glyphs, and
 * the glyphs are one-byte codes (pdf_fonts.h keeps the faces, resources, code
 * pages and shown fonts of both) in strings, a new string for each run of one
 * face, where the code page changes, and where the layout puts a glyph elsewhere
 * than the advances before it reach. The syntax is a type with these members:
 *   begin_line(x, baseline, sheared, placed)  a line placed whole: the first, or one whose slant
 *                                      changes (placed: a line was placed before it)
 *   move_line(dx, dy)                  the line start moved, dots (dy down)
 *   set_leading(dy)                    the step the next_line strings take
 *   select_run(face, resource)         a run of a face begins (scale, render mode ...)
 *   select_font(shown, resource)       the shown font changes
 *   begin_string(most, next_line)      the pointer to write at most `most` code bytes at
 *   put_code(out, code)                one code written, escaped; returns the end
 *   code_cost(code), add_cost(n)       (optional) what a code costs the syntax, summed as the codes
 *                                      are put and handed over (add_cost) before the string ends
 *   end_string(out, next_line)         the string ended; next_line: it starts the next line
 *   strings_go_on                      (static constexpr bool) a string begun after the one before
 *                                      is shown from where that one ended
 */
#ifndef QS_PLATFORM_TEXT_PLACING_H
#define QS_PLATFORM_TEXT_PLACING_H

#include "platform/gdi/text_layout.h"
#include "platform/pdf/pdf_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

/* Where the page's text stands, so that nothing is set twice. */
struct text_place_state {
    long font = -1;           /* the shown font selected; -1 none */
    long leading = 0;         /* the step of one leading, dots; 0 not set */
    bool line_set = false;    /* a line start has been placed (in this text object) */
    bool sheared = false;     /* the text slants by the oblique shear */
    long line_x = 0;          /* the line start, dots from the left */
    long line_y = 0;          /* and its baseline, dots from the top */
    bool pen_set = false;     /* the last string left the pen at (pen_x, line_y) */
    long pen_x = 0;           /* there, dots from the left */
};

/* The resources of one realized font, one per face it draws with. */
struct font_resources {
    std::shared_ptr<realized_font> pinned;   /* keeps the font, and so its address, alive */
    std::vector<long> by_face;               /* [face index]: resource index; -1 not made yet */
    std::map<std::pair<uint16_t, double>, size_t> by_scale; /* (face index, x_scale other than 1):
                                                               resource index */
};

/* The resource of the font's face at x_scale on top of its stretch, made now (the
 * slow path of resource_of); returns its index. */
inline size_t make_resource(pdf_font_set &fonts, font_resources &known, realized_font &font, uint16_t face,
                            double x_scale)
{
    if (x_scale != 1.0) {
        /* A cluster fitted to its cells is its face at another stretch: a resource of
         * its own, so that its advances are still the ones drawn. */
        auto known_scale = known.by_scale.find({face, x_scale});
        if (known_scale != known.by_scale.end())
            return known_scale->second;
        double size = std::round(font.y_size * 10000) / 10000;
        double stretch = std::round(100.0 * font.x_size / font.y_size * x_scale * 10000) / 10000;
        const size_t made = pdf_font_resource_for(fonts, font.faces[face], size, stretch);
        known.by_scale.emplace(std::make_pair(face, x_scale), made);
        return made;
    }
    if (face >= known.by_face.size())
        known.by_face.resize(face + 1, -1);
    long &resource = known.by_face[face];
    if (resource < 0) {
        /* Sizes are taken as written, to four decimals, so that the advances
         * computed from them give exactly the whole-dot advances. */
        double size = std::round(font.y_size * 10000) / 10000;
        double stretch = std::round(100.0 * font.x_size / font.y_size * 10000) / 10000;
        resource = static_cast<long>(pdf_font_resource_for(fonts, font.faces[face], size, stretch));
    }
    return static_cast<size_t>(resource);
}

/* The resource of the font's face, at x_scale on top of its stretch, made on first
 * use; returns its index. */
inline size_t resource_of(pdf_font_set &fonts, font_resources &known, realized_font &font, uint16_t face,
                          double x_scale)
{
    if (x_scale == 1.0 && face < known.by_face.size() && known.by_face[face] >= 0)
        return static_cast<size_t>(known.by_face[face]);
    return make_resource(fonts, known, font, face, x_scale);
}

/* The first glyph that is not a leading blank: the line starts there. */
inline size_t first_drawn_glyph(const text_layout &layout)
{
    size_t first = 0;
    while (first < layout.glyphs.size() && layout.glyphs[first].text_length == 1 &&
           layout.text[layout.glyphs[first].text_at] == ' ')
        first++;
    return first;
}

/* Puts the line start at (x, baseline); returns true when the first string's
 * next_line form is to make the last step of one leading down. */
template <typename Syntax>
bool start_line(Syntax &syntax, text_place_state &state, long x, long baseline, bool sheared)
{
    /* A slanted text matrix would slant relative moves as well: it is set whole. */
    if (!state.line_set || sheared || state.sheared) {
        syntax.begin_line(x, baseline, sheared, state.line_set);
        state.line_set = true;
        state.sheared = sheared;
    } else {
        const long dx = x - state.line_x;
        const long dy = baseline - state.line_y;
        /* The smallest step down is the line pitch in whole dots (a
         * pitch of 49.2 dots steps 49 and now and then 50; blank lines step
         * more): it is the leading, and a longer step down is a move of the
         * rest before the next line's step, so that nearly every line is the
         * next_line form and the text compresses as the text itself. */
        if (dy > 0 && (state.leading == 0 || dy < state.leading)) {
            syntax.set_leading(dy);
            state.leading = dy;
        }
        if (state.leading > 0 && dy >= state.leading) {
            if (dx != 0 || dy != state.leading)
                syntax.move_line(dx, dy - state.leading);
            state.line_x = x;
            state.line_y = baseline;
            return true;
        }
        syntax.move_line(dx, dy);
    }
    state.line_x = x;
    state.line_y = baseline;
    return false;
}

/* The code of a placed glyph of the run's resource, which face_codes looks up, and
 * where the resource's advances take the pen; the tables grow as glyphs are first drawn. */
struct run_codes {
    const uint32_t *code_of = nullptr;       /* the face's codes by glyph (glyph_codes::code_of) */
    size_t glyph_count = 0;                  /* and their count */
    const int32_t *advances = nullptr;       /* the resource's advances by code less 1, dots; -1 not drawn */
    size_t advance_count = 0;                /* and their count */
    const uint64_t *single_texts = nullptr;  /* the face's texts of one short cluster by code less 1 (pdf_face) */
    size_t single_text_count = 0;            /* and their count */
};

/* The run_codes of a resource, read now. */
inline run_codes run_codes_of(const pdf_face &face, const pdf_font_resource &resource)
{
    return run_codes{face.codes.code_of.data(), face.codes.code_of.size(), resource.advances.data(),
                     resource.advances.size(), face.single_texts.data(), face.single_texts.size()};
}

/* The code less 1 of a glyph drawn in the resource before, its advance set in advance;
 * UINT32_MAX when it must be noted first (never drawn there, or, shaped, drawn for
 * another text than this one: pdf_font_use_shaped). */
[[gnu::always_inline]] inline uint32_t known_code(const run_codes &codes, const placed_glyph &glyph, bool shaped,
                                                  std::string_view text, int32_t &advance)
{
    const uint32_t code = glyph.glyph < codes.glyph_count ? codes.code_of[glyph.glyph] - 1 : UINT32_MAX;
    advance = code < codes.advance_count ? codes.advances[code] : -1;
    if (advance < 0)
        return UINT32_MAX;
    if (shaped && (code >= codes.single_text_count ||
                   codes.single_texts[code] != pdf_text_key(text, glyph.text_at, glyph.text_length)))
        return UINT32_MAX;
    return code;
}

/* Puts the code of glyph (advancing by step) in the open string at out, then those of
 * the glyphs after it up to run_end while each is known (known_code) on the code page
 * `page` and placed at y_offset where the advances before it take the pen; pen is set
 * to where the last one put takes it, from the TextOut's x; extra is the spacing after
 * each glyph. Returns the first glyph not put. Its own loop, with every value it keeps
 * a local, for registers. */
template <bool Shaped, typename Syntax>
[[gnu::always_inline]] inline const placed_glyph *
put_known_glyphs(Syntax &syntax, const placed_glyph *glyph, const placed_glyph *run_end, const run_codes &codes,
                 std::string_view text, uint32_t page, long y_offset, int extra, uint32_t code, int32_t step,
                 long &pen, char *&out)
{
    constexpr bool costs = requires(unsigned char byte) { Syntax::code_cost(byte); };
    const run_codes held = codes;
    char *at = out;
    long pen_at = 0;
    size_t cost = 0;
    for (;;) {
        if constexpr (costs)
            cost += Syntax::code_cost(static_cast<unsigned char>(code & 0xFF));
        at = syntax.put_code(at, static_cast<unsigned char>(code & 0xFF));
        pen_at = static_cast<long>(glyph->x) + step + extra;
        if (++glyph == run_end)
            break;
        code = known_code(held, *glyph, Shaped, text, step);
        /* An unknown glyph's UINT32_MAX is on no code page. */
        if (code >> 8 != page || glyph->x != pen_at || glyph->y_offset != y_offset)
            break;
    }
    if constexpr (costs)
        syntax.add_cost(cost);
    out = at;
    pen = pen_at;
    return glyph;
}

/* Writes the glyphs of layout from the first drawn one on, at (x, baseline) of the
 * TextOut; applied_extra is the spacing the syntax adds after each glyph itself.
 * Does nothing when every glyph is a blank. */
template <typename Syntax>
void place_text(Syntax &syntax, text_place_state &state, pdf_font_set &fonts, font_resources &known,
                realized_font &font, const text_layout &layout, long x, long baseline, int applied_extra)
{
    const size_t first = first_drawn_glyph(layout);
    if (first == layout.glyphs.size())
        return;
    /* Held here: the strings' bytes could alias whatever the loop reads through pointers. */
    const placed_glyph *const glyphs = layout.glyphs.data();
    const size_t total = layout.glyphs.size();
    const bool shaped = layout.shaped;
    const std::string_view text = layout.text;
    const long first_x = x + glyphs[first].x;
    const long first_y = baseline + glyphs[first].y_offset;
    /* A TextOut going on where the one before left the pen (a line's number, then
     * its text) goes on from there: its line starts nowhere new. */
    const bool going_on = Syntax::strings_go_on && state.line_set && state.pen_set && !font.oblique && !state.sheared &&
                          first_x == state.pen_x && first_y == state.line_y;
    bool next_line = !going_on && start_line(syntax, state, first_x, first_y, font.oblique);
    long pen_x = going_on ? state.pen_x : state.line_x;
    long line_y = state.line_y;
    long font_shown = state.font;
    /* The open string's next code goes at out (null: none open). A plain local, not
     * captured, so that the glyph loop keeps it in a register. */
    char *out = nullptr;
    for (const glyph_run &run : layout.runs) {
        if (run.first + run.count <= first)
            continue;
        if (out) {
            syntax.end_string(out, next_line);
            next_line = false;
            out = nullptr;
        }
        const size_t resource_index = resource_of(fonts, known, font, run.face, run.x_scale);
        pdf_font_resource &resource = *fonts.resources[resource_index];
        syntax.select_run(*font.faces[run.face], resource);
        const pdf_face &face = *fonts.faces[resource.face];
        run_codes codes = run_codes_of(face, resource);
        uint32_t page = UINT32_MAX; /* the code page of the glyph before */
        long shown = -1;            /* its shown font */
        const placed_glyph *glyph = glyphs + std::max<size_t>(run.first, first);
        const placed_glyph *const run_end = glyphs + run.first + run.count;
        while (glyph < run_end) {
            /* A glyph that starts a string, or that the string's glyphs before could not take. */
            int32_t advance = -1;
            uint32_t code = known_code(codes, *glyph, shaped, text, advance);
            if (code == UINT32_MAX) {
                code = shaped ? pdf_font_use_shaped(fonts, resource, *glyph, layout.text)
                              : pdf_font_first_use(fonts, resource, *glyph, layout.text);
                codes = run_codes_of(face, resource);
                /* Where the font's advances take the pen: a shaped glyph can be placed
                 * with another advance than the one it was first drawn with. */
                advance = codes.advances[codes.code_of[glyph->glyph < codes.glyph_count ? glyph->glyph : 0] - 1];
            }
            if (code >> 8 != page) {
                page = code >> 8;
                shown = static_cast<long>(pdf_shown_font_for(fonts, resource_index, page));
            }
            const long glyph_x = x + glyph->x;
            const long glyph_y = baseline + glyph->y_offset;
            if (!out || shown != font_shown || glyph_x != pen_x || glyph_y != line_y) {
                if (out) {
                    syntax.end_string(out, next_line);
                    next_line = false;
                }
                /* A glyph the layout puts elsewhere than the advances reach is moved there. */
                if (glyph_x != pen_x || glyph_y != line_y) {
                    syntax.move_line(glyph_x - state.line_x, glyph_y - line_y);
                    state.line_x = glyph_x;
                    line_y = glyph_y;
                }
                if (shown != font_shown) {
                    syntax.select_font(shown, resource);
                    font_shown = shown;
                }
                out = syntax.begin_string(static_cast<size_t>(total - (glyph - glyphs)), next_line);
            }
            /* Then the glyphs after it, while each is known at this code page, where the
             * advances before it reach: the string's own codes. */
            long pen = 0;
            const int32_t step = advance >= 0 ? advance : glyph->advance;
            glyph = shaped ? put_known_glyphs<true>(syntax, glyph, run_end, codes, text, page, line_y - baseline,
                                                    applied_extra, code, step, pen, out)
                           : put_known_glyphs<false>(syntax, glyph, run_end, codes, text, page, line_y - baseline,
                                                     applied_extra, code, step, pen, out);
            pen_x = x + pen;
        }
    }
    if (out)
        syntax.end_string(out, next_line);
    state.line_y = line_y;
    state.font = font_shown;
    state.pen_set = true;
    state.pen_x = pen_x;
}

#endif
