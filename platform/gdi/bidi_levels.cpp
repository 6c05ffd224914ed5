/* bidi_levels.cpp: a line's embedding levels, by quick passes where the line allows them, else by FriBidi. */
#include "platform/gdi/bidi_levels.h"

#include <fribidi.h>

#include <algorithm>
#include <vector>

namespace {

/* The working storage, kept from call to call. */
struct bidi_scratch {
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
    std::vector<FriBidiCharType> resolved;  /* the types as the weak and neutral rules leave them */
};

bidi_scratch &scratch()
{
    static bidi_scratch kept;
    return kept;
}

/* The direction a resolved type counts as between neutrals: numbers count as right to left. */
FriBidiCharType strong_side(FriBidiCharType type)
{
    return type == FRIBIDI_TYPE_LTR ? FRIBIDI_TYPE_LTR : FRIBIDI_TYPE_RTL;
}

bool neutral(FriBidiCharType type)
{
    return type == FRIBIDI_TYPE_ON || type == FRIBIDI_TYPE_WS || type == FRIBIDI_TYPE_SS;
}

/* The single run at the paragraph's level that a line without explicit
 * embeddings, isolates, boundary neutrals, paragraph separators and brackets is,
 * resolved by the weak rules (W1-W7), the neutral rules (N1, N2), the implicit
 * rules (I1, I2) and the first line rule (L1); false for any other line. */
bool quick_levels(const uint32_t *code_points, size_t n, const FriBidiCharType *types, uint8_t *levels,
                  int &paragraph, std::vector<FriBidiCharType> &t)
{
    paragraph = -1;
    for (size_t i = 0; i < n; i++) {
        FriBidiCharType type = types[i];
        if (FRIBIDI_IS_EXPLICIT(type) || FRIBIDI_IS_ISOLATE(type) || type == FRIBIDI_TYPE_BN ||
            type == FRIBIDI_TYPE_BS)
            return false;
        if (type == FRIBIDI_TYPE_ON && fribidi_get_bracket(code_points[i]) != FRIBIDI_NO_BRACKET)
            return false;
        if (paragraph < 0 && FRIBIDI_IS_LETTER(type))
            paragraph = FRIBIDI_IS_RTL(type) ? 1 : 0;
    }
    if (paragraph < 0)
        paragraph = 0;
    const FriBidiCharType edge = paragraph ? FRIBIDI_TYPE_RTL : FRIBIDI_TYPE_LTR;
    t.assign(types, types + n);
    /* W1: a mark takes the type before it. W2: a European digit after Arabic
     * letters is an Arabic one. W3: Arabic letters are right to left. */
    FriBidiCharType before = edge;
    FriBidiCharType last_strong = edge;
    for (size_t i = 0; i < n; i++) {
        if (t[i] == FRIBIDI_TYPE_NSM)
            t[i] = before;
        before = t[i];
        if (t[i] == FRIBIDI_TYPE_LTR || t[i] == FRIBIDI_TYPE_RTL || t[i] == FRIBIDI_TYPE_AL)
            last_strong = t[i];
        else if (t[i] == FRIBIDI_TYPE_EN && last_strong == FRIBIDI_TYPE_AL)
            t[i] = FRIBIDI_TYPE_AN;
    }
    for (size_t i = 0; i < n; i++)
        if (t[i] == FRIBIDI_TYPE_AL)
            t[i] = FRIBIDI_TYPE_RTL;
    /* W4: one separator between two numbers of a kind joins them. */
    for (size_t i = 1; i + 1 < n; i++) {
        if (t[i - 1] != t[i + 1])
            continue;
        if (t[i - 1] == FRIBIDI_TYPE_EN && (t[i] == FRIBIDI_TYPE_ES || t[i] == FRIBIDI_TYPE_CS))
            t[i] = FRIBIDI_TYPE_EN;
        else if (t[i - 1] == FRIBIDI_TYPE_AN && t[i] == FRIBIDI_TYPE_CS)
            t[i] = FRIBIDI_TYPE_AN;
    }
    /* W5: terminators next to a European number are part of it. W6: other
     * separators and terminators are neutral. */
    for (size_t i = 0; i < n;) {
        if (t[i] != FRIBIDI_TYPE_ET) {
            i++;
            continue;
        }
        size_t end = i;
        while (end < n && t[end] == FRIBIDI_TYPE_ET)
            end++;
        bool number = (i > 0 && t[i - 1] == FRIBIDI_TYPE_EN) || (end < n && t[end] == FRIBIDI_TYPE_EN);
        std::fill(t.begin() + static_cast<long>(i), t.begin() + static_cast<long>(end),
                  number ? FRIBIDI_TYPE_EN : FRIBIDI_TYPE_ON);
        i = end;
    }
    /* W7: a European number after left-to-right text is left to right. */
    last_strong = edge;
    for (size_t i = 0; i < n; i++) {
        if (t[i] == FRIBIDI_TYPE_ES || t[i] == FRIBIDI_TYPE_CS)
            t[i] = FRIBIDI_TYPE_ON;
        else if (t[i] == FRIBIDI_TYPE_LTR || t[i] == FRIBIDI_TYPE_RTL)
            last_strong = t[i];
        else if (t[i] == FRIBIDI_TYPE_EN && last_strong == FRIBIDI_TYPE_LTR)
            t[i] = FRIBIDI_TYPE_LTR;
    }
    /* N1: neutrals between text of one direction take it; N2: others take the
     * paragraph's. */
    for (size_t i = 0; i < n;) {
        if (!neutral(t[i])) {
            i++;
            continue;
        }
        size_t end = i;
        while (end < n && neutral(t[end]))
            end++;
        FriBidiCharType left = i > 0 ? strong_side(t[i - 1]) : edge;
        FriBidiCharType right = end < n ? strong_side(t[end]) : edge;
        std::fill(t.begin() + static_cast<long>(i), t.begin() + static_cast<long>(end), left == right ? left : edge);
        i = end;
    }
    /* I1, I2: levels from the resolved types. */
    for (size_t i = 0; i < n; i++) {
        int level = paragraph;
        if (paragraph == 0)
            level += t[i] == FRIBIDI_TYPE_RTL ? 1 : t[i] == FRIBIDI_TYPE_LTR ? 0 : 2;
        else
            level += t[i] == FRIBIDI_TYPE_RTL ? 0 : 1;
        levels[i] = static_cast<uint8_t>(level);
    }
    /* L1: tabs, the blanks before them and the blanks ending the line take the
     * paragraph's level. */
    bool resetting = true;
    for (size_t i = n; i-- > 0;) {
        if (types[i] == FRIBIDI_TYPE_SS)
            resetting = true;
        else if (types[i] != FRIBIDI_TYPE_WS)
            resetting = false;
        if (resetting)
            levels[i] = static_cast<uint8_t>(paragraph);
    }
    return true;
}

/* Whether the line holds a right-to-left letter, an Arabic digit or an explicit
 * or isolate character: without them every level is 0. */
bool needs_levels(const uint32_t *code_points, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        /* Below U+0590 no character is right to left or an embedding. */
        if (code_points[i] < 0x590)
            continue;
        FriBidiCharType type = fribidi_get_bidi_type(code_points[i]);
        if (FRIBIDI_IS_RTL(type) || type == FRIBIDI_TYPE_AN || FRIBIDI_IS_EXPLICIT(type) || FRIBIDI_IS_ISOLATE(type))
            return true;
    }
    return false;
}

int levels_by_fribidi(const uint32_t *code_points, size_t n, bidi_scratch &work, uint8_t *levels)
{
    auto length = static_cast<FriBidiStrIndex>(n);
    work.brackets.resize(n);
    work.levels.resize(n);
    fribidi_get_bracket_types(code_points, length, work.types.data(), work.brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    bool done = fribidi_get_par_embedding_levels_ex(work.types.data(), work.brackets.data(), length, &direction,
                                                    work.levels.data()) != 0;
    /* Without a map to fill this only applies the rule for trailing blanks. */
    done = done && fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, work.types.data(), length, 0, direction,
                                        work.levels.data(), nullptr, nullptr) != 0;
    if (!done) {
        std::fill(levels, levels + n, 0);
        return 0;
    }
    for (size_t i = 0; i < n; i++)
        levels[i] = static_cast<uint8_t>(work.levels[i]);
    return FRIBIDI_DIR_TO_LEVEL(direction);
}

} // namespace

int line_bidi_levels(const uint32_t *code_points, size_t count, uint8_t *levels)
{
    if (!needs_levels(code_points, count)) {
        std::fill(levels, levels + count, 0);
        return 0;
    }
    bidi_scratch &work = scratch();
    work.types.resize(count);
    fribidi_get_bidi_types(code_points, static_cast<FriBidiStrIndex>(count), work.types.data());
    int paragraph = 0;
    if (quick_levels(code_points, count, work.types.data(), levels, paragraph, work.resolved))
        return paragraph;
    return levels_by_fribidi(code_points, count, work, levels);
}

int fribidi_line_levels(const uint32_t *code_points, size_t count, uint8_t *levels)
{
    bidi_scratch &work = scratch();
    work.types.resize(count);
    fribidi_get_bidi_types(code_points, static_cast<FriBidiStrIndex>(count), work.types.data());
    return levels_by_fribidi(code_points, count, work, levels);
}
