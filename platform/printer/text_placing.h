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
    char *out = nullptr;
    auto end_string = [&] {
        if (!out)
            return;
        syntax.end_string(out, next_line);
        next_line = false;
        out = nullptr;
    };
    for (const glyph_run &run : layout.runs) {
        if (run.first + run.count <= first)
            continue;
        end_string();
        const size_t resource_index = resource_of(fonts, known, font, run.face, run.x_scale);
        pdf_font_resource &resource = *fonts.resources[resource_index];
        syntax.select_run(*font.faces[run.face], resource);
        const pdf_face &face = *fonts.faces[resource.face];
        const uint32_t *const code_of = face.codes.code_of.data();
        const size_t glyph_count = face.codes.code_of.size();
        /* The resource's advances and the face's single-character texts, by code (less
         * 1 in code_of); they grow as glyphs are first drawn. */
        const int32_t *advances = resource.advances.data();
        size_t advance_count = resource.advances.size();
        const uint64_t *single_texts = face.single_texts.data();
        size_t single_text_count = face.single_texts.size();
        uint32_t page = UINT32_MAX; /* the code page of the glyph before */
        long shown = -1;            /* its shown font */
        const size_t run_end = run.first + run.count;
        for (size_t k = std::max<size_t>(run.first, first); k < run_end; k++) {
            const placed_glyph &glyph = glyphs[k];
            /* A glyph drawn in the resource before has its advance at its code; shaped
             * glyphs may stand for other text than they were first drawn for, and are
             * known here when drawn again for the one character they were first drawn
             * for (pdf_font_use_shaped). */
            const uint32_t first_code = glyph.glyph < glyph_count ? code_of[glyph.glyph] - 1 : UINT32_MAX;
            uint32_t code = first_code;
            /* Where the font's advances take the pen: a shaped glyph can be placed
             * with another advance than the one it was first drawn with. */
            int32_t advance = first_code < advance_count ? advances[first_code] : -1;
            if (advance < 0 ||
                (shaped &&
                 (first_code >= single_text_count ||
                  single_texts[first_code] != pdf_text_key(layout.text, glyph.text_at, glyph.text_length)))) {
                code = shaped ? pdf_font_use_shaped(fonts, resource, glyph, layout.text)
                              : pdf_font_first_use(fonts, resource, glyph, layout.text);
                advances = resource.advances.data();
                advance_count = resource.advances.size();
                single_texts = face.single_texts.data();
                single_text_count = face.single_texts.size();
                advance = advances[code_of[glyph.glyph < glyph_count ? glyph.glyph : 0] - 1];
            }
            if (code >> 8 != page) {
                page = code >> 8;
                shown = static_cast<long>(pdf_shown_font_for(fonts, resource_index, page));
            }
            const long glyph_x = x + glyph.x;
            const long glyph_y = baseline + glyph.y_offset;
            if (!out || shown != font_shown || glyph_x != pen_x || glyph_y != line_y) {
                end_string();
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
                out = syntax.begin_string(total - k, next_line);
            }
            out = syntax.put_code(out, static_cast<unsigned char>(code & 0xFF));
            pen_x = glyph_x + (advance >= 0 ? advance : glyph.advance) + applied_extra;
        }
    }
    end_string();
    state.line_y = line_y;
    state.font = font_shown;
    state.pen_set = true;
    state.pen_x = pen_x;
}

#endif
