/* bidi_levels.cpp: a line's embedding levels, by quick passes where the line allows them, else by FriBidi. */
#include "platform/gdi/bidi_levels.h"

#include <fribidi.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

/* A line's stretch levels kept (levels_memo): an empty place has count 0. */
struct levels_memo_place {
    uint64_t hash = 0;                  /* of the keys of its stretches (memo_key) */
    uint32_t at = 0;                    /* its keys and levels: levels_memo::keys and ::levels from at on */
    uint32_t count = 0;                 /* its stretches */
};

/* Lines of at most most_memo_stretches stretches, by their stretches' keys,
 * open addressed in twice as many places as lines; emptied when full. */
constexpr size_t most_memo_stretches = 256;
constexpr size_t most_memo_entries = 2048;
constexpr size_t memo_places = 2 * most_memo_entries;
static_assert((memo_places & (memo_places - 1)) == 0, "places are a power of two");

struct levels_memo {
    std::vector<uint32_t> keys;         /* the lines' keys, one line after the other */
    std::vector<uint8_t> levels;        /* their stretches' levels, at the same places */
    std::vector<levels_memo_place> places; /* memo_places of them; none until first used */
    size_t entries = 0;                 /* lines kept */
};

/* The working storage, kept from call to call. */
struct bidi_scratch {
    std::vector<FriBidiCharType> types;          /* for the reference */
    std::vector<FriBidiCharType> line_types;     /* for a caller without types */
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
    std::vector<bidi_stretch> stretches;         /* a line's stretches of characters of one type */
    std::vector<FriBidiCharType> stretch_types;  /* their types */
    std::vector<size_t> stretch_lengths;         /* their characters */
    std::vector<FriBidiCharType> resolved;       /* their types as the weak rules leave them */
    std::vector<uint8_t> stretch_levels;
    levels_memo memo;                            /* the stretch levels of lines met before */
};

bidi_scratch &scratch()
{
    static bidi_scratch kept;
    return kept;
}

/* The bidirectional type of a code point, those below U+0080 from a table. */
FriBidiCharType type_of(uint32_t code_point)
{
    static const std::array<FriBidiCharType, 0x80> ascii = [] {
        std::array<FriBidiCharType, 0x80> types{};
        for (uint32_t point = 0; point < types.size(); point++)
            types[point] = fribidi_get_bidi_type(point);
        return types;
    }();
    return code_point < ascii.size() ? ascii[code_point] : fribidi_get_bidi_type(code_point);
}

/* The direction a resolved type counts as between neutrals: numbers count as right to left. */
FriBidiCharType strong_side(FriBidiCharType type)
{
    return type == FRIBIDI_TYPE_LTR ? FRIBIDI_TYPE_LTR : FRIBIDI_TYPE_RTL;
}

/* Whether a code point is a bracket of the pairing rule, those below U+0080 from a table. */
bool is_bracket(uint32_t code_point)
{
    static const std::array<bool, 0x80> ascii = [] {
        std::array<bool, 0x80> brackets{};
        for (uint32_t point = 0; point < brackets.size(); point++)
            brackets[point] = fribidi_get_bracket(point) != FRIBIDI_NO_BRACKET;
        return brackets;
    }();
    return code_point < ascii.size() ? ascii[code_point] : fribidi_get_bracket(code_point) != FRIBIDI_NO_BRACKET;
}

bool neutral(FriBidiCharType type)
{
    return type == FRIBIDI_TYPE_ON || type == FRIBIDI_TYPE_WS || type == FRIBIDI_TYPE_SS;
}

/* The stretches of characters of one type of the line, into work.stretches;
 * returns how many there are. */
size_t stretches_of(const FriBidiCharType *types, size_t count, bidi_scratch &work)
{
    if (work.stretches.size() < count)
        work.stretches.resize(count);
    bidi_stretch *const stretches = work.stretches.data();
    size_t n = 0;
    for (size_t i = 0; i < count; i++) {
        if (n > 0 && stretches[n - 1].type == types[i])
            stretches[n - 1].length++;
        else
            stretches[n++] = {types[i], 1};
    }
    return n;
}

/* The levels of the n stretches of kinds (lengths[k] characters each) of a line
 * the quick passes take, its paragraph's level and whether it holds a tab given,
 * into work.stretch_levels (see quick_levels). */
void resolve_stretches(const FriBidiCharType *kinds, const size_t *lengths, size_t n, int paragraph, bool tabs,
                       bidi_scratch &work)
{
    const FriBidiCharType edge = paragraph ? FRIBIDI_TYPE_RTL : FRIBIDI_TYPE_LTR;
    std::vector<FriBidiCharType> &t = work.resolved;
    t.resize(n);
    /* W1: a mark takes the type before it. W2: a European digit after Arabic
     * letters is an Arabic one. W3: Arabic letters are right to left. */
    FriBidiCharType before_mark = edge;
    FriBidiCharType last_letter = edge;
    auto first_rules = [&](size_t i) {
        FriBidiCharType type = kinds[i];
        if (type == FRIBIDI_TYPE_NSM)
            type = before_mark;
        before_mark = type;
        if (type == FRIBIDI_TYPE_LTR || type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL)
            last_letter = type;
        else if (type == FRIBIDI_TYPE_EN && last_letter == FRIBIDI_TYPE_AL)
            type = FRIBIDI_TYPE_AN;
        return type == FRIBIDI_TYPE_AL ? FRIBIDI_TYPE_RTL : type;
    };
    /* W4: one separator between two numbers of a kind joins them. W5:
     * terminators next to a European number are part of it. W6: other
     * separators and terminators are neutral. W7: a European number after
     * left-to-right text is left to right. Terminators wait for what follows. */
    FriBidiCharType last_strong = edge;
    FriBidiCharType before = FRIBIDI_TYPE_ON;   /* the type before, as W4 left it */
    size_t terminators = n;                     /* where the waiting terminators start */
    bool after_number = false;                  /* they follow a European number */
    auto settle_terminators = [&](size_t end, bool number) {
        FriBidiCharType type = !number ? FRIBIDI_TYPE_ON
                               : last_strong == FRIBIDI_TYPE_LTR ? FRIBIDI_TYPE_LTR
                                                                 : FRIBIDI_TYPE_EN;
        std::fill(t.begin() + static_cast<long>(terminators), t.begin() + static_cast<long>(end), type);
        terminators = n;
    };
    FriBidiCharType next = n > 0 ? first_rules(0) : FRIBIDI_TYPE_ON;
    for (size_t i = 0; i < n; i++) {
        FriBidiCharType type = next;
        next = i + 1 < n ? first_rules(i + 1) : FRIBIDI_TYPE_ON;
        if (type == FRIBIDI_TYPE_ES || type == FRIBIDI_TYPE_CS) {
            if (lengths[i] == 1 && i > 0 && i + 1 < n && before == next &&
                (next == FRIBIDI_TYPE_EN || (next == FRIBIDI_TYPE_AN && type == FRIBIDI_TYPE_CS)))
                type = next;
            else
                type = FRIBIDI_TYPE_ON;
        }
        if (type == FRIBIDI_TYPE_ET) {
            if (terminators == n) {
                terminators = i;
                after_number = before == FRIBIDI_TYPE_EN;
            }
            before = type;
            continue;
        }
        if (terminators < n)
            settle_terminators(i, after_number || type == FRIBIDI_TYPE_EN);
        before = type;
        if (type == FRIBIDI_TYPE_LTR || type == FRIBIDI_TYPE_RTL)
            last_strong = type;
        else if (type == FRIBIDI_TYPE_EN && last_strong == FRIBIDI_TYPE_LTR)
            type = FRIBIDI_TYPE_LTR;
        t[i] = type;
    }
    if (terminators < n)
        settle_terminators(n, after_number);
    /* N1: neutrals between text of one direction take it; N2: others take the
     * paragraph's. I1, I2: levels from the resolved directions. */
    const int even = paragraph == 0;
    auto level_of = [&](FriBidiCharType type) {
        if (type == FRIBIDI_TYPE_RTL)
            return paragraph + even;
        if (type == FRIBIDI_TYPE_LTR)
            return paragraph + 1 - even;
        return paragraph + 1 + even;   /* a number */
    };
    std::vector<uint8_t> &stretch_levels = work.stretch_levels;
    for (size_t i = 0; i < n;) {
        if (!neutral(t[i])) {
            stretch_levels[i] = static_cast<uint8_t>(level_of(t[i]));
            i++;
            continue;
        }
        size_t end = i + 1;
        while (end < n && neutral(t[end]))
            end++;
        FriBidiCharType left = i > 0 ? strong_side(t[i - 1]) : edge;
        FriBidiCharType right = end < n ? strong_side(t[end]) : edge;
        auto level = static_cast<uint8_t>(level_of(left == right ? left : edge));
        std::fill(stretch_levels.begin() + static_cast<long>(i), stretch_levels.begin() + static_cast<long>(end),
                  level);
        i = end;
    }
    /* L1: tabs, the blanks before them and the blanks ending the line take the
     * paragraph's level. */
    size_t at = n;
    while (at > 0 && kinds[at - 1] == FRIBIDI_TYPE_WS)
        stretch_levels[--at] = static_cast<uint8_t>(paragraph);
    for (size_t i = at; tabs && i-- > 0;) {
        if (kinds[i] != FRIBIDI_TYPE_SS)
            continue;
        stretch_levels[i] = static_cast<uint8_t>(paragraph);
        if (i > 0 && kinds[i - 1] == FRIBIDI_TYPE_WS)
            stretch_levels[--i] = static_cast<uint8_t>(paragraph);
    }
}

/* The memo key of a stretch (bidi_sum_stretch's). */
inline uint32_t memo_key(const bidi_stretch &stretch)
{
    return stretch.type | (stretch.length == 1 ? 0x80000000u : 0);
}

/* The stretches summed as bidi_sum_stretch sums them, for a caller that did not. */
bidi_stretch_sum sum_of(const uint32_t *code_points, const bidi_stretch *stretches, size_t n)
{
    bidi_stretch_sum sum;
    size_t at = 0;
    for (size_t k = 0; k < n; k++) {
        bidi_sum_stretch(sum, stretches[k]);
        if (stretches[k].type == FRIBIDI_TYPE_ON)
            for (size_t i = at; !sum.brackets && i < at + stretches[k].length; i++)
                sum.brackets = is_bracket(code_points[i]);
        at += stretches[k].length;
    }
    return sum;
}

/* The single run at the paragraph's level that a line without explicit
 * embeddings, isolates, boundary neutrals, paragraph separators and brackets is,
 * resolved by the weak rules (W1-W7), the neutral rules (N1, N2), the implicit
 * rules (I1, I2) and the first line rule (L1); false for any other line (its
 * levels are then not set), and for a line without right-to-left letters, Arabic
 * digits, explicit or isolate characters, whose levels are all 0 (quiet is set
 * then). Every rule but W4 (one separator between two numbers) treats a stretch
 * of characters of one type as it treats one, so the rules run over the line's
 * stretches (each of a type other than the one before it), each rule in one pass
 * where the algorithm's order of them allows. What the line holds is told by the
 * sum of its stretches' types (each type its own masks), so only a line met
 * first is looked through, to be resolved. */
bool quick_levels(const bidi_stretch *stretches, size_t n, size_t count, const bidi_stretch_sum &sum,
                  uint8_t *levels, int &paragraph, bool &quiet, bidi_scratch &work)
{
    const uint32_t types = sum.types;
    /* Right to left: R, AL, RLE, RLO, RLI; Arabic: AL, AN. */
    quiet = (types & (FRIBIDI_MASK_RTL | FRIBIDI_MASK_ARABIC | FRIBIDI_MASK_EXPLICIT | FRIBIDI_MASK_ISOLATE)) == 0;
    if (quiet)
        return false;
    /* Explicit, isolate, boundary neutral, paragraph separator, bracket (a
     * neutral of its own pairing rule, N0): FriBidi's. */
    if (sum.brackets ||
        (types & (FRIBIDI_MASK_EXPLICIT | FRIBIDI_MASK_ISOLATE | FRIBIDI_MASK_BN | FRIBIDI_MASK_BS)) != 0)
        return false;
    paragraph = 0;
    for (size_t k = 0; k < n; k++) {
        if (FRIBIDI_IS_LETTER(stretches[k].type)) {
            paragraph = FRIBIDI_IS_RTL(stretches[k].type) ? 1 : 0;
            break;
        }
    }
    const bool tabs = (types & FRIBIDI_MASK_SS) != 0;
    uint64_t hash = sum.hash ^ n;
    hash ^= hash >> 29;
    std::vector<uint8_t> &stretch_levels = work.stretch_levels;
    if (stretch_levels.size() < n)
        stretch_levels.resize(n);
    /* The rules read the stretches' types and lengths, which resolve_stretches
     * takes apart. */
    auto resolve = [&] {
        if (work.stretch_types.size() < n) {
            work.stretch_types.resize(n);
            work.stretch_lengths.resize(n);
        }
        for (size_t k = 0; k < n; k++) {
            work.stretch_types[k] = stretches[k].type;
            work.stretch_lengths[k] = stretches[k].length;
        }
        resolve_stretches(work.stretch_types.data(), work.stretch_lengths.data(), n, paragraph, tabs, work);
    };
    /* A line's stretch levels follow from its stretches' types (and which
     * separators stand alone) and nothing else, and lines repeat those: they are
     * kept, by them. */
    levels_memo &memo = work.memo;
    if (n > most_memo_stretches) {
        resolve();
    } else {
        if (memo.places.empty() || memo.entries >= most_memo_entries) {
            memo.places.assign(memo_places, levels_memo_place{});
            memo.keys.clear();
            memo.levels.clear();
            memo.entries = 0;
        }
        const size_t mask = memo.places.size() - 1;
        size_t i = static_cast<size_t>(hash) & mask;
        bool found = false;
        for (; memo.places[i].count != 0; i = (i + 1) & mask) {
            const levels_memo_place &place = memo.places[i];
            if (place.hash != hash || place.count != n)
                continue;
            const uint32_t *const keys = memo.keys.data() + place.at;
            size_t k = 0;
            while (k < n && keys[k] == memo_key(stretches[k]))
                k++;
            if (k < n)
                continue;
            std::copy_n(memo.levels.data() + place.at, n, stretch_levels.data());
            found = true;
            break;
        }
        if (!found) {
            resolve();
            memo.places[i] = {hash, static_cast<uint32_t>(memo.keys.size()), static_cast<uint32_t>(n)};
            for (size_t k = 0; k < n; k++)
                memo.keys.push_back(memo_key(stretches[k]));
            memo.levels.insert(memo.levels.end(), stretch_levels.begin(),
                               stretch_levels.begin() + static_cast<long>(n));
            memo.entries++;
        }
    }
    /* Most stretches are a few characters: each is set eight at a time while
     * that stays inside the line, the next stretch setting its own after it. */
    uint8_t *out = levels;
    uint8_t *const end = levels + count;
    for (size_t i = 0; i < n; i++) {
        const size_t length = stretches[i].length;
        if (length <= 8 && end - out >= 8) {
            const uint64_t eight = stretch_levels[i] * 0x0101010101010101u;
            std::memcpy(out, &eight, 8);
        } else {
            std::fill(out, out + length, stretch_levels[i]);
        }
        out += length;
    }
    return true;
}

int levels_by_fribidi(const uint32_t *code_points, const FriBidiCharType *types, size_t n, bidi_scratch &work,
                      uint8_t *levels)
{
    auto length = static_cast<FriBidiStrIndex>(n);
    work.brackets.resize(n);
    work.levels.resize(n);
    fribidi_get_bracket_types(code_points, length, types, work.brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    bool done = fribidi_get_par_embedding_levels_ex(types, work.brackets.data(), length, &direction,
                                                    work.levels.data()) != 0;
    /* Without a map to fill this only applies the rule for trailing blanks. */
    done = done && fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types, length, 0, direction, work.levels.data(),
                                        nullptr, nullptr) != 0;
    if (!done) {
        std::fill(levels, levels + n, 0);
        return 0;
    }
    for (size_t i = 0; i < n; i++)
        levels[i] = static_cast<uint8_t>(work.levels[i]);
    return FRIBIDI_DIR_TO_LEVEL(direction);
}

} // namespace

uint32_t bidi_type_of(uint32_t code_point) { return type_of(code_point); }

bool bidi_paired_bracket(uint32_t code_point)
{
    return type_of(code_point) == FRIBIDI_TYPE_ON && is_bracket(code_point);
}

int line_bidi_levels(const uint32_t *code_points, size_t count, uint8_t *levels)
{
    bidi_scratch &work = scratch();
    work.line_types.resize(count);
    for (size_t i = 0; i < count; i++)
        work.line_types[i] = type_of(code_points[i]);
    return line_bidi_levels_of_types(code_points, work.line_types.data(), count, levels);
}

int line_bidi_levels_of_types(const uint32_t *code_points, const uint32_t *types, size_t count, uint8_t *levels)
{
    bidi_scratch &work = scratch();
    const size_t n = stretches_of(types, count, work);
    return line_bidi_levels_of_stretches(code_points, types, count, work.stretches.data(), n, levels);
}

int line_bidi_levels_of_stretches(const uint32_t *code_points, const uint32_t *types, size_t count,
                                  const bidi_stretch *stretches, size_t stretch_count, uint8_t *levels)
{
    return line_bidi_levels_of_summed_stretches(code_points, types, count, stretches, stretch_count,
                                                sum_of(code_points, stretches, stretch_count), levels);
}

int line_bidi_levels_of_summed_stretches(const uint32_t *code_points, const uint32_t *types, size_t count,
                                         const bidi_stretch *stretches, size_t stretch_count,
                                         const bidi_stretch_sum &sum, uint8_t *levels)
{
    bidi_scratch &work = scratch();
    int paragraph = 0;
    bool quiet = false;
    if (quick_levels(stretches, stretch_count, count, sum, levels, paragraph, quiet, work))
        return paragraph;
    if (quiet) {
        std::fill(levels, levels + count, 0);
        return 0;
    }
    if (!types) {
        work.line_types.resize(count);
        for (size_t i = 0; i < count; i++)
            work.line_types[i] = type_of(code_points[i]);
        types = work.line_types.data();
    }
    return levels_by_fribidi(code_points, types, count, work, levels);
}

int fribidi_line_levels(const uint32_t *code_points, size_t count, uint8_t *levels)
{
    bidi_scratch &work = scratch();
    work.types.resize(count);
    fribidi_get_bidi_types(code_points, static_cast<FriBidiStrIndex>(count), work.types.data());
    return levels_by_fribidi(code_points, work.types.data(), count, work, levels);
}
