/* bidi_levels.h: the embedding levels of one line by the Unicode bidirectional algorithm (private to gdi).
 *
 * A line is one paragraph whose direction comes from its first strong character
 * (left to right when it has none); blanks at its end and before a tab take the
 * paragraph's level. FriBidi resolves the levels of any line. The lines most text
 * holds (letters, digits, blanks and punctuation without brackets, explicit
 * embeddings, isolates, boundary neutrals or paragraph separators) form a single
 * run at the paragraph's level, which the weak, neutral and implicit rules resolve
 * in a few passes here, with FriBidi's result at a small part of its cost; a line
 * with no right-to-left letter, Arabic digit or explicit or isolate character is
 * left to right throughout and costs one look at each character.
 */
#ifndef QS_PLATFORM_BIDI_LEVELS_H
#define QS_PLATFORM_BIDI_LEVELS_H

#include <cstddef>
#include <cstdint>

/* Sets levels[0..count) to the embedding levels of the line's characters (even:
 * left to right); returns the paragraph's level, 0 or 1. A line FriBidi fails on
 * is left to right throughout. */
int line_bidi_levels(const uint32_t *code_points, size_t count, uint8_t *levels);

/* The same for a caller that has the characters' bidirectional types already
 * (types[i] is fribidi_get_bidi_type(code_points[i])), which are then not looked
 * up again. */
int line_bidi_levels_of_types(const uint32_t *code_points, const uint32_t *types, size_t count, uint8_t *levels);

/* A stretch of consecutive characters of one bidirectional type. */
struct bidi_stretch {
    uint32_t type;                      /* FriBidi's type of its characters */
    uint32_t length;                    /* its characters, at least one */
};

/* The same for a caller that has the line's stretches too: its characters' types
 * one stretch after the other, each of a type other than the one before it (so
 * that they are the line's own however they were found). */
int line_bidi_levels_of_stretches(const uint32_t *code_points, const uint32_t *types, size_t count,
                                  const bidi_stretch *stretches, size_t stretch_count, uint8_t *levels);

/* What the quick passes ask of a line's stretches, summed by the caller that
 * makes them as it makes them (bidi_sum_stretch), so that they are not looked
 * through again for it. */
struct bidi_stretch_sum {
    uint64_t hash = 0x9E3779B97F4A7C15u; /* of the stretches' memo keys in turn (bidi_sum_stretch) */
    uint32_t types = 0;                 /* every stretch's type, or'ed together (FriBidi's types are masks) */
    bool brackets = false;              /* a character of type ON is a bracket of the pairing rule */
};

/* The bidirectional type of a code point (FriBidi's). */
uint32_t bidi_type_of(uint32_t code_point);

/* Whether a code point is a bracket of the pairing rule of type ON: the
 * brackets a caller summing stretches marks in bidi_stretch_sum. */
bool bidi_paired_bracket(uint32_t code_point);

/* Adds a finished stretch (its length final) to sum; the stretches are added in turn. */
inline void bidi_sum_stretch(bidi_stretch_sum &sum, const bidi_stretch &stretch)
{
    /* The key tells a stretch of one character from longer ones, the one length
     * the rules tell apart; FriBidi's types leave the top bit clear. */
    const uint32_t key = stretch.type | (stretch.length == 1 ? 0x80000000u : 0);
    sum.hash = (sum.hash ^ key) * 0x100000001B3u;
    sum.types |= stretch.type;
}

/* The same for a caller that has summed the line's stretches too (every one of
 * them, brackets marked when any character of type ON is one); types may be
 * null, as the quick passes do not read them: they are then looked up if the
 * line goes to FriBidi. */
int line_bidi_levels_of_summed_stretches(const uint32_t *code_points, const uint32_t *types, size_t count,
                                         const bidi_stretch *stretches, size_t stretch_count,
                                         const bidi_stretch_sum &sum, uint8_t *levels);

/* The same by FriBidi alone, whatever the line holds: the reference the quick
 * passes of line_bidi_levels agree with. */
int fribidi_line_levels(const uint32_t *code_points, size_t count, uint8_t *levels);

#endif
