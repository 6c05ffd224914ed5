/* text_shaping.cpp: text that needs shaping laid out with HarfBuzz, in the order bidi_levels.h gives. */
#include "platform/gdi/text_shaping.h"
#include "platform/gdi/bidi_levels.h"

#include <fribidi.h>
#include <hb-ot.h>
#include <hb.h>
#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <memory>

namespace {

/* A control character has no glyph of its own to be extracted as: it reads back
 * as the replacement character, as its drawn box shows. */
uint32_t extracted_code_point(uint32_t code_point)
{
    if (code_point < 0x20 || code_point == 0x7F || (code_point >= 0x80 && code_point < 0xA0))
        return 0xFFFD;
    return code_point;
}

/* Features a grid turns off; every other one HarfBuzz applies by default
 * (composition, localized forms, mark positioning, required ligatures and the
 * joining forms) stays. */
const hb_feature_t *grid_features(unsigned int *count)
{
    static const std::vector<hb_feature_t> features = [] {
        std::vector<hb_feature_t> made;
        for (const char *name : {"-liga", "-clig", "-dlig", "-hlig", "-calt", "-kern"}) {
            hb_feature_t feature;
            if (hb_feature_from_string(name, -1, &feature))
                made.push_back(feature);
        }
        return made;
    }();
    *count = static_cast<unsigned int>(features.size());
    return features.data();
}

/* The HarfBuzz font of a face, made on first use and kept with the face. Its
 * scale is the face's units per em, so positions come back in font units. */
hb_font_t *shaping_font(loaded_face &face)
{
    if (!face.hb_font) {
        hb_blob_t *file = hb_blob_create_from_file_or_fail(face.file.c_str());
        if (!file)
            return nullptr;
        hb_face_t *shaped = hb_face_create(file, static_cast<unsigned int>(face.index));
        hb_blob_destroy(file);
        face.hb_font = hb_font_create(shaped);
        hb_face_destroy(shaped);
    }
    return static_cast<hb_font_t *>(face.hb_font);
}

/* A HarfBuzz shaping plan kept for a font and a buffer's segment properties. */
struct kept_plan {
    hb_font_t *font = nullptr;          /* the HarfBuzz font it shapes in (shaping_font's, kept with its face) */
    hb_segment_properties_t properties{}; /* the direction, script and language it shapes */
    hb_shape_plan_t *plan = nullptr;    /* HarfBuzz's, kept for the run */
};

/* The plan hb_shape would shape the buffer with in the font (the face's cached
 * plan for its segment properties, the grid's features and the font's
 * variations), kept in plans after its first use: hb_shape looks it up among the
 * face's plans on every call, which was a good part of what shaping a short
 * word cost. */
hb_shape_plan_t *shaping_plan(hb_font_t *font, hb_buffer_t *buffer, std::vector<kept_plan> &plans)
{
    hb_segment_properties_t properties;
    hb_buffer_get_segment_properties(buffer, &properties);
    for (const kept_plan &kept : plans)
        if (kept.font == font && hb_segment_properties_equal(&kept.properties, &properties))
            return kept.plan;
    unsigned int feature_count = 0;
    const hb_feature_t *features = grid_features(&feature_count);
    unsigned int coord_count = 0;
    const int *coords = hb_font_get_var_coords_normalized(font, &coord_count);
    hb_shape_plan_t *plan = hb_shape_plan_create_cached2(hb_font_get_face(font), &properties, features, feature_count,
                                                         coords, coord_count, nullptr);
    plans.push_back({font, properties, plan});
    return plan;
}

/* Scripts whose letters join their neighbours: a cluster of them is stretched to
 * fill its cells, so the joins still meet. */
bool joins_letters(hb_script_t script)
{
    switch (script) {
    case HB_SCRIPT_ARABIC:
    case HB_SCRIPT_SYRIAC:
    case HB_SCRIPT_NKO:
    case HB_SCRIPT_MONGOLIAN:
    case HB_SCRIPT_MANDAIC:
    case HB_SCRIPT_PHAGS_PA:
    case HB_SCRIPT_ADLAM:
    case HB_SCRIPT_HANIFI_ROHINGYA:
        return true;
    default:
        return false;
    }
}

/* One character of the text being laid out (no initialisers: the working
 * storage is resized for every line). */
struct source_char {
    const font_glyph *glyph;            /* its entry of the advance table */
    uint32_t code_point;
    uint32_t bidi_type;                 /* its bidirectional type (FriBidi's) */
    int cell;                           /* dots: its advance and extra spacing */
    uint32_t text;                      /* offset of its UTF-8 in text_layout::text */
    uint32_t text_length;
    hb_script_t script;                 /* its Unicode script */
    uint16_t face;                      /* the face it is shaped in */
    uint16_t glyph_face;                /* the face of its glyph (glyph->face), whatever face it is shaped in */
    bool own_script;                    /* its script is one of its own (char_kind) */
    bool plain;                         /* its glyph is plain (glyph->plain, kept here to be read with the rest) */
    bool bracket;                       /* a bracket of the bidirectional pairing rule, of type ON */
    uint8_t alike_after;                /* characters after it, of its word, alike (uniform_word): 0 but
                                           for a word's first */
};
static_assert(sizeof(source_char) <= 40, "a line's characters are copied by the word: kept small");

bool any_script(hb_script_t script)
{
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

/* What the layout asks of a code point besides its glyph. */
struct char_kind {
    uint32_t code_point;                /* the code point it tells of (UINT32_MAX: none yet) */
    hb_script_t script;                 /* its Unicode script */
    uint32_t bidi_type;                 /* its bidirectional type (FriBidi's) */
    bool own_script;                    /* a script of its own: not common, inherited or unknown */
    bool bracket;                       /* a bracket of the bidirectional pairing rule, of type ON */
};

/* The kind of a code point; those of the last ones met are kept, as a line holds
 * few scripts and a text repeats its characters. */
const char_kind &kind_of(uint32_t code_point)
{
    constexpr size_t kept = 1024;
    static std::array<char_kind, kept> kinds = [] {
        std::array<char_kind, kept> none;
        none.fill({UINT32_MAX, HB_SCRIPT_UNKNOWN, 0, false, false});
        return none;
    }();
    char_kind &kind = kinds[code_point % kept];
    if (kind.code_point != code_point) {
        kind.script = hb_unicode_script(hb_unicode_funcs_get_default(), code_point);
        kind.bidi_type = fribidi_get_bidi_type(code_point);
        kind.own_script = !any_script(kind.script);
        kind.bracket = kind.bidi_type == FRIBIDI_TYPE_ON && bidi_paired_bracket(code_point);
        kind.code_point = code_point;
    }
    return kind;
}

/* A run in logical order: one face, one embedding level and one script. */
struct logical_run {
    size_t start = 0;                   /* first character */
    size_t end = 0;                     /* past the last */
    uint8_t level = 0;                  /* even: left to right */
    uint16_t face = 0;
    bool plain = false;                 /* every character's glyph is plain and of the run's face */
};

/* One glyph as HarfBuzz placed it, in font units. */
struct shaped_glyph {
    uint32_t glyph = 0;
    uint32_t cluster = 0;               /* the character it starts from (in a word: from the word's start) */
    int32_t x_advance = 0;
    int32_t x_offset = 0;
    int32_t y_offset = 0;
};

/* A stretch of a run (a word, or the whole run) fitted to its cells: every
 * position but the pen's, so that a word met again is placed by adding the pen. */
struct fitted_glyph {
    uint32_t glyph = 0;
    int32_t y_offset = 0;               /* dots, as placed_glyph */
    int32_t advance = 0;                /* dots, as placed_glyph */
    uint32_t text_at = 0;               /* bytes from the stretch's first character's text, or into
                                           fitted_stretch::own_text when text_own */
    uint32_t text_length = 0;           /* 0: the glyph says no text */
    bool text_own = false;
    double x_offset = 0;                /* HarfBuzz's offset, in dots at its cluster's scale */
    double x_advance = 0;               /* HarfBuzz's advance, in dots at its cluster's scale */
};

struct fitted_cluster {
    uint32_t first = 0;                 /* its glyphs in fitted_stretch::glyphs, in drawing order */
    uint32_t count = 0;
    long pen = 0;                       /* dots from the stretch's start to its cells */
    double scale = 1.0;                 /* its run's x_scale */
    double width = 0;                   /* its glyphs' advances at that scale, dots (set tight) */
    bool reversed = false;              /* HarfBuzz gave its glyphs last first */
};

struct fitted_stretch {
    std::vector<fitted_cluster> clusters;
    std::vector<fitted_glyph> glyphs;
    std::string own_text;               /* the texts of right-to-left clusters of several characters */
    long cells = 0;                     /* dots: the cells of its characters */
    bool whole = false;                 /* its clusters start at its first character: placed next to
                                           each other, stretches give what their run would */
    bool whole_dots = false;            /* each of its clusters is one glyph at its cells' start, not set
                                           tight: drawn at whole dots from its pen */
    /* When besides its glyphs' texts are the line's (nothing to reverse), it is
     * drawn by copying: */
    bool copied = false;
    std::vector<placed_glyph> placed;   /* its glyphs as drawn from pen 0 with texts from the stretch's
                                           first character's (when copied) */
    std::vector<std::pair<uint32_t, double>> scales; /* the glyphs of one scale in turn: how many, the scale */
};

/* Words shaped before, by face, script, direction, the characters on either side
 * and the word's characters: text repeats its words, and shaping is most of what a
 * shaped line costs. Words are shaped apart at blanks, which join nothing, so a
 * word shapes alike wherever it is (as browsers cache their words). With a word
 * its last few fittings are kept, each with what it was fitted for: the font's
 * size, the extra spacing, how joined letters were set and the cells of the
 * word's characters. The store is emptied when a line starts with it full. */
constexpr size_t most_words_kept = 8192;
constexpr size_t most_fittings_kept = 4;
constexpr size_t shaping_key_fields = 5; /* face (two), script and direction, the characters on either side */

struct word_fitting {
    double x_size = 0;                  /* the font's em sizes, dots */
    double y_size = 0;
    int extra = 0;                      /* dots after every character that takes a column */
    bool packed = false;                /* joined letters set tight, at packed_scale */
    double packed_scale = 1.0;
    std::vector<int> cells;             /* dots: the cells of the word's characters */
    fitted_stretch stretch;
};

struct shaped_word {
    std::vector<shaped_glyph> glyphs;   /* in display order, clusters from the word's start */
    std::vector<word_fitting> fittings; /* the first fitting_count, the oldest first; those after are
                                           storage kept for the next (their memory reused) */
    size_t fitting_count = 0;
    bool cells_fixed = false;           /* a read word's own shaping: its characters' cells are those
                                           of every fitting, which need not be compared */
};

constexpr size_t most_glyphs_reused = 64;   /* a word of more glyphs or bytes gives its memory back */
constexpr size_t most_fittings_reused = 2;  /* fittings whose memory a word keeps for the next */

/* Makes word as a new one is, keeping the memory of its glyphs and fittings for
 * the next word laid out in it: a text of words rarely met twice would otherwise
 * make and give back that memory for nearly every word. */
void reuse_shaped_word(shaped_word &word)
{
    /* What is kept is bounded: storage reused word after word does not grow to
     * the most any word it held ever had. */
    bool small = word.glyphs.capacity() <= most_glyphs_reused;
    for (const word_fitting &fitted : word.fittings)
        small = small && fitted.cells.capacity() <= most_glyphs_reused &&
                fitted.stretch.glyphs.capacity() <= most_glyphs_reused &&
                fitted.stretch.own_text.capacity() <= 4 * most_glyphs_reused;
    if (!small)
        word = shaped_word{};
    if (word.fittings.size() > most_fittings_reused)
        word.fittings.resize(most_fittings_reused);
    word.glyphs.clear();
    word.fitting_count = 0;
    word.cells_fixed = false;
}

/* The key of a word looked up in the store: the face, script and direction, the
 * characters on either side and the word's characters, with its hash. */
struct word_key {
    std::u32string fields;
    size_t hash = 0;
};

/* A place of the store's table: empty, or a word, its key's hash and where its
 * key is. */
struct word_place {
    size_t hash = 0;
    uint32_t key_at = 0;                /* its key: word_store::keys from key_at on */
    uint32_t key_length = 0;
    shaped_word *word = nullptr;
};

/* Words are stored on their second sighting: a text whose words are rarely met
 * twice would otherwise store, and drop, nearly every word it holds. A word met
 * first is laid out from storage of the line's own. Sightings are marked in a
 * table of this many places by the words' hashes, another word's mark at times
 * standing for a word's (it is then stored at once, which changes nothing drawn). */
constexpr size_t sighting_places = size_t{1} << 15;
static_assert((sighting_places & (sighting_places - 1)) == 0, "places are a power of two");
constexpr size_t most_line_words_reused = 1024; /* a line's own words kept for the next line's */

/* Whether a word of this hash was met before, as the table of sightings tells;
 * marks it met. */
bool met_before(std::vector<uint32_t> &sightings, size_t hash)
{
    if (sightings.empty())
        sightings.assign(sighting_places, 0);
    uint32_t &place = sightings[hash & (sighting_places - 1)];
    const uint32_t mark = static_cast<uint32_t>(static_cast<uint64_t>(hash) >> 32) | 1u;
    if (place == mark)
        return true;
    place = mark;
    return false;
}

/* The store: its words, their keys one after the other, and a table of places
 * open addressed by the keys' hashes, at least twice as many as words, so that
 * most look-ups meet their word or an empty place at the first place they read.
 * A hash map's look-up goes through a bucket and a node to the key, each in
 * memory of its own, and those misses of the cache were much of what a shaped
 * line cost. */
struct word_store {
    std::vector<std::unique_ptr<shaped_word>> words; /* where they stay until the store is emptied */
    std::vector<std::unique_ptr<shaped_word>> line_words; /* the first line_used: words of the line being
                                                             laid out met first; the others kept for reuse */
    size_t line_used = 0;
    std::vector<uint32_t> sightings;    /* met_before's table; none until first used */
    std::vector<char32_t> keys;
    std::vector<word_place> places;     /* a power of two of them; none until first used */
};

constexpr size_t first_word_places = 2 * most_words_kept;
static_assert((first_word_places & (first_word_places - 1)) == 0, "places are a power of two");

/* The open-addressed places of a store made again, twice as many (the words stay
 * where they are): each place with a word goes to the first free one from its hash. */
template <typename place_type> void widen_places(std::vector<place_type> &places)
{
    std::vector<place_type> wider(places.size() * 2);
    const size_t mask = wider.size() - 1;
    for (const place_type &place : places) {
        if (!place.word)
            continue;
        size_t i = place.hash & mask;
        while (wider[i].word)
            i = (i + 1) & mask;
        wider[i] = place;
    }
    places.swap(wider);
}

void widen(word_store &store) { widen_places(store.places); }

/* Empties the store, keeping its first places. */
void empty_store(word_store &store)
{
    store.words.clear();
    store.keys.clear();
    store.places.assign(first_word_places, word_place{});
}

/* What a word's shaping depends on besides its characters (shape_word). */
struct word_context {
    const void *shaper = nullptr;       /* the HarfBuzz font */
    uint32_t script = 0;                /* its hb_script_t, the top bit set right to left */
    uint32_t before = 0;                /* the characters on either side, 0 at the line's edges */
    uint32_t after = 0;
    bool operator==(const word_context &) const = default;
};

/* A read word keeps its shapings in this many contexts at most (most words are
 * met between blanks only); in others it is looked up in the store of words. */
constexpr size_t most_word_contexts = 6;

/* A word (the bytes between two blanks, not all of them ASCII) as read_chars
 * reads it in one font with one spacing. What is read of a character depends on
 * nothing around it, and text repeats its words: each is read once, then copied. */
struct read_word {
    size_t hash = 0;                    /* of its bytes, the font and the spacing */
    uint64_t font = 0;                  /* the realized_font::serial of the font it was read in */
    int extra = 0;                      /* dots after every character that takes a column */
    std::string bytes;                  /* the word as the line holds it */
    std::string text;                   /* its characters' texts, one after the other */
    std::vector<source_char> chars;     /* its characters, their text offsets from the start of text */
    std::vector<uint32_t> code_points;  /* and their code points, as one block, copied so into the line's */
    std::vector<bidi_stretch> stretches; /* their bidirectional types, a stretch of each type in turn */
    bool brackets = false;              /* one of them is a bracket of the pairing rule (source_char::bracket) */
    long cells = 0;                     /* dots: the sum of their cells */
    std::vector<std::pair<word_context, std::unique_ptr<shaped_word>>> shapings; /* the word shaped whole,
                                           in each context it was met in (the first shaping_count; those
                                           after are kept for reuse): read and shaped, it is found without
                                           a look-up of its characters */
    size_t shaping_count = 0;
};

/* Where a read word starts in the line: words_at[i] tells of the word starting at
 * character i when its line is the one being laid out. */
struct word_start {
    uint64_t line = 0;                  /* layout_scratch::line of the line it tells of */
    read_word *word = nullptr;
};

/* Blanks shaped before, by context (a shaped line has as many blanks as words,
 * each shaped alone): open addressed in twice as many places as blanks; when
 * it is full blanks go to the store of words, and a line finding it full
 * empties it first. */
constexpr size_t most_blanks_kept = 512;
constexpr size_t blank_places = 2 * most_blanks_kept;
static_assert((blank_places & (blank_places - 1)) == 0, "places are a power of two");

struct blank_place {
    word_context context;
    shaped_word *word = nullptr;        /* null: the place is empty */
};

struct blank_store {
    std::vector<std::unique_ptr<shaped_word>> words;
    std::vector<blank_place> places;    /* blank_places of them; none until first used */
};

/* Shaped runs placed before, as they were drawn: a run's glyphs follow from its
 * font and spacing, face, level, characters and the characters on either side
 * (the context its words are shaped in) and nothing else, and text repeats its
 * runs (a phrase of another script, a word between blanks). A run is kept only
 * when its glyphs are placed at whole dots from its pen (every cluster a lone
 * glyph at its cells' start, not set tight), so that drawn from another pen it
 * is drawn exactly as it would be laid out anew; others are laid out anew every
 * time. Runs are kept on their second sighting, at most most_runs_kept of them
 * holding at most about most_run_characters_kept characters (a run can be a whole
 * long line), open addressed in twice as many places; a line finding the store
 * full empties it first. */
constexpr size_t most_runs_kept = 4096;
constexpr size_t most_run_characters_kept = size_t(256) << 10;
constexpr size_t run_places = 2 * most_runs_kept;
static_assert((run_places & (run_places - 1)) == 0, "places are a power of two");
constexpr uint32_t no_neighbour = UINT32_MAX; /* a run at the line's edge has no character on that side */
constexpr uint32_t own_text_mark = 0x80000000u; /* a kept glyph's text_at counts into kept_run::own_text */

/* What a run's glyphs depend on besides its characters. */
struct run_key {
    uint64_t font = 0;                  /* realized_font::serial */
    int extra = 0;                      /* dots after every character that takes a column */
    uint32_t before = no_neighbour;     /* the characters on either side */
    uint32_t after = no_neighbour;
    uint16_t face = 0;                  /* its face in the font */
    uint8_t level = 0;                  /* its embedding level */
    bool operator==(const run_key &) const = default;
};

struct kept_run {
    run_key key;
    std::vector<uint32_t> points;       /* its characters */
    std::vector<placed_glyph> glyphs;   /* x from the run's pen; text_at from its first character's text,
                                           or with own_text_mark from the start of own_text */
    std::vector<glyph_run> segments;    /* its glyphs' runs in turn (first unused): the first goes on with
                                           the layout's last run when that is of its face and scale */
    std::string own_text;               /* the texts it appends to the layout's (right-to-left clusters of
                                           several characters, in display order) */
    long cells = 0;                     /* dots: the cells of its characters */
};

struct kept_run_place {
    size_t hash = 0;
    kept_run *run = nullptr;            /* null: the place is empty */
};

struct run_store {
    std::vector<std::unique_ptr<kept_run>> runs; /* where they stay until the store is emptied */
    std::vector<kept_run_place> places;          /* run_places of them; none until first used */
    std::vector<uint32_t> sightings;             /* met_before's table; none until first used */
    size_t characters = 0;                       /* the characters of the runs kept */
};

/* Adds length characters of a bidirectional type after the n stretches at
 * stretches (room made), to the last when it is of that type; returns how many
 * stretches there are then. The last stretch, once another follows it, is
 * finished and goes into sum (the caller adds the line's last). */
inline size_t add_stretch(bidi_stretch *stretches, size_t n, uint32_t type, uint32_t length, bidi_stretch_sum &sum)
{
    if (n > 0 && stretches[n - 1].type == type) {
        stretches[n - 1].length += length;
        return n;
    }
    if (n > 0)
        bidi_sum_stretch(sum, stretches[n - 1]);
    stretches[n] = {type, length};
    return n + 1;
}

/* A place of the table of read words: empty (word null), or a word and its hash. */
struct read_word_place {
    size_t hash = 0;
    read_word *word = nullptr;
};

/* The words read before, open addressed by hash in at least twice as many places
 * (widened when a line holds more); emptied when a line starts with it full, like
 * the store of shaped words. */
constexpr size_t most_read_words_kept = 4096;
constexpr size_t read_word_places = 2 * most_read_words_kept;
static_assert((read_word_places & (read_word_places - 1)) == 0, "places are a power of two");

struct read_word_store {
    std::vector<std::unique_ptr<read_word>> words; /* where they stay until the store is emptied */
    std::vector<std::unique_ptr<read_word>> line_words; /* the first line_used: words of the line being
                                                           laid out met first; the others kept for reuse */
    size_t line_used = 0;
    std::vector<uint32_t> sightings;               /* met_before's table; none until first used */
    std::vector<read_word_place> places;           /* read_word_places of them; none until first used */
};

/* Starts a line: the line's own words of the line before are free for reuse. */
template <typename Word> void start_line_words(std::vector<std::unique_ptr<Word>> &line_words, size_t &line_used)
{
    line_used = 0;
    if (line_words.size() > most_line_words_reused)
        line_words.resize(most_line_words_reused);
}

/* A word of the line's own storage for the line being laid out. */
template <typename Word> Word &line_word(std::vector<std::unique_ptr<Word>> &line_words, size_t &line_used)
{
    if (line_used == line_words.size())
        line_words.push_back(std::make_unique<Word>());
    return *line_words[line_used++];
}

/* Empties the store of read words, keeping its places and its sightings. */
void empty_read_words(read_word_store &store)
{
    store.words.clear();
    store.places.assign(read_word_places, read_word_place{});
}

/* The printing ASCII characters (U+0020 to U+007E) as read_char reads them in
 * one font with one spacing, each kept when first read (text offsets aside). */
struct ascii_reading {
    uint64_t font = 0;                  /* the realized_font::serial of the font they were read in */
    int extra = 0;                      /* the spacing they were read with, dots */
    std::array<source_char, 128> chars; /* [code point] */
    std::array<bool, 128> known{};      /* [code point]: chars holds it */
};

/* The working storage, kept from call to call. */
struct layout_scratch {
    std::vector<source_char> chars;     /* the line's characters, the first length of them */
    std::vector<uint32_t> code_points;  /* and their code points */
    size_t length = 0;
    std::vector<bidi_stretch> stretches; /* those types, a stretch of each in turn, the first stretch_count */
    size_t stretch_count = 0;
    bidi_stretch_sum stretch_sum;       /* of those stretches */
    std::vector<word_start> words_at;   /* [character]: the read word starting there */
    uint64_t line = 0;                  /* the lines laid out so far */
    std::vector<uint8_t> levels;
    std::vector<logical_run> runs;
    std::vector<size_t> order;          /* runs in display order */
    std::vector<shaped_glyph> shaped;   /* the run being placed, in display order */
    std::vector<std::pair<size_t, size_t>> word_spans; /* its words, [start, end) in characters */
    std::vector<shaped_word *> shaped_words; /* its words shaped, in display order (the first as many as it has) */
    std::vector<const fitted_stretch *> fitted_words; /* and fitted (the first as many as it has words) */
    fitted_stretch fitted_run;          /* a run fitted whole */
    word_store words;
    read_word_store read_words;
    blank_store blanks;
    run_store kept_runs;
    ascii_reading ascii;
    word_key key;
    hb_buffer_t *buffer = nullptr;
    std::vector<kept_plan> plans;       /* shaping_plan's */
};

layout_scratch &scratch()
{
    static layout_scratch kept;
    if (!kept.buffer)
        kept.buffer = hb_buffer_create();
    return kept;
}

/* Reads the character of the n >= 1 bytes at text into c, writing its text at
 * text_out, text_at bytes from the layout text's start; returns the bytes read. */
inline int read_char(realized_font &font, const char *text, int n, int extra, char *text_out, uint32_t text_at,
                     source_char &c)
{
    uint32_t code_point = 0;
    const int length = next_char(text, n, code_point);
    const char_kind &kind = kind_of(code_point);
    const font_glyph &glyph = glyph_of(font, code_point);
    c.code_point = code_point;
    c.bidi_type = kind.bidi_type;
    c.glyph = &glyph;
    c.cell = glyph.advance + (glyph.columns > 0 ? extra : 0);
    c.face = glyph.face;
    c.glyph_face = glyph.face;
    c.plain = glyph.plain;
    c.script = kind.script;
    c.own_script = kind.own_script;
    c.bracket = kind.bracket;
    c.alike_after = 0;
    c.text = text_at;
    /* A valid sequence of a printing character is its own UTF-8. */
    if (code_point >= 0x20 && code_point < 0x7F) {
        *text_out = static_cast<char>(code_point);
        c.text_length = 1;
    } else if (length > 1 && code_point >= 0xA0) {
        std::memcpy(text_out, text, static_cast<size_t>(length));
        c.text_length = static_cast<uint32_t>(length);
    } else {
        c.text_length = static_cast<uint32_t>(utf8_of(text_out, extracted_code_point(code_point)) - text_out);
    }
    return length;
}

/* The n < 8 bytes at bytes as one number, the first lowest. */
inline uint64_t tail_bytes(const char *bytes, size_t n)
{
    const auto *from = reinterpret_cast<const unsigned char *>(bytes);
    uint64_t word = 0;
    if (n >= 4) {
        uint32_t low = 0;
        uint32_t high = 0;
        std::memcpy(&low, from, 4);
        std::memcpy(&high, from + n - 4, 4);
        return low | static_cast<uint64_t>(high) << ((n - 4) * 8);
    }
    for (size_t k = 0; k < n; k++)
        word |= static_cast<uint64_t>(from[k]) << (k * 8);
    return word;
}

/* A word of a line as scan_word finds it. */
struct word_scan {
    int end = 0;                        /* where it ends: the next blank, or the line's end */
    bool ascii = false;                 /* every byte of it is ASCII */
    size_t hash = 0;                    /* of its bytes, seeded (word_read's) */
};

/* The word starting at text[i] (not a blank) of the count bytes at text: where
 * the next blank ends it, whether it is all ASCII and its hash, in one pass of
 * eight bytes a step (a blank is found among eight as a zero byte of their
 * difference from eight blanks). */
inline word_scan scan_word(const char *text, int i, int count, uint64_t seed)
{
    constexpr uint64_t ones = 0x0101010101010101u;
    constexpr uint64_t highs = 0x8080808080808080u;
    uint64_t hash = seed;
    uint64_t any = 0;
    int at = i;
    for (;;) {
        const int left = count - at;
        uint64_t chunk = 0;
        int taken = 8;
        if (left >= 8) {
            std::memcpy(&chunk, text + at, 8);
        } else {
            chunk = tail_bytes(text + at, static_cast<size_t>(left));
            taken = left;
        }
        /* The lowest zero byte is exact (borrows only reach the bytes above it);
         * the zero bytes tail_bytes fills in are not blanks. */
        const uint64_t apart = chunk ^ (ones * ' ');
        const uint64_t blanks = (apart - ones) & ~apart & highs;
        if (blanks != 0)
            taken = std::min(taken, static_cast<int>(std::countr_zero(blanks) / 8));
        const uint64_t part = taken == 8 ? chunk : chunk & ((uint64_t{1} << (8 * taken)) - 1);
        any |= part;
        hash = (hash ^ part) * 0xFF51AFD7ED558CCDu;
        hash ^= hash >> 32;
        at += taken;
        if (taken < 8)
            break;
    }
    hash ^= static_cast<uint64_t>(at - i) * 0x9E3779B97F4A7C15u;
    hash *= 0xC4CEB9FE1A85EC53u;
    return {at, (any & highs) == 0, static_cast<size_t>(hash ^ (hash >> 29))};
}

/* The seed of a word's hash in a font with a spacing (scan_word's). */
inline uint64_t word_seed(const realized_font &font, int extra)
{
    return font.serial * 0x9E3779B97F4A7C15u + static_cast<uint32_t>(extra);
}

/* Whether the n bytes at a and at b are the same: eight bytes a step. */
inline bool same_bytes(const char *a, const char *b, size_t n)
{
    for (; n >= 8; a += 8, b += 8, n -= 8) {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y)
            return false;
    }
    return tail_bytes(a, n) == tail_bytes(b, n);
}

/* Marks the first of a word's characters with how many after it are alike:
 * letters of its script, bidirectional type, face and plainness, which no face
 * choice changes (a letter keeps its face) and which take one embedding level,
 * so that a run that takes the first takes them all. */
void mark_alike(std::vector<source_char> &chars)
{
    source_char &first = chars[0];
    const uint32_t type = first.bidi_type;
    bool alike = chars.size() > 1 && chars.size() <= 256 && first.own_script && first.plain &&
                 first.face == first.glyph_face &&
                 (type == FRIBIDI_TYPE_LTR || type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL);
    for (size_t k = 1; alike && k < chars.size(); k++) {
        const source_char &c = chars[k];
        alike = c.own_script && c.script == first.script && c.plain && c.bidi_type == type &&
                c.face == first.face && c.glyph_face == first.face;
    }
    first.alike_after = alike ? static_cast<uint8_t>(chars.size() - 1) : 0;
}

/* The n bytes at text (a word: no blank among them, hash its scan_word hash) as
 * read in font with extra spacing, read now unless they were before. */
read_word &word_read(realized_font &font, const char *text, int n, int extra, size_t hash, read_word_store &store)
{
    const auto length = static_cast<size_t>(n);
    if (store.places.empty())
        store.places.assign(read_word_places, read_word_place{});
    const size_t mask = store.places.size() - 1;
    size_t i = hash & mask;
    for (; store.places[i].word; i = (i + 1) & mask) {
        read_word &word = *store.places[i].word;
        if (store.places[i].hash == hash && word.bytes.size() == length && word.font == font.serial &&
            word.extra == extra && same_bytes(word.bytes.data(), text, length))
            return word;
    }
    /* A word met first is read into the line's own storage, whose memory is reused. */
    const bool stored = met_before(store.sightings, hash);
    if (stored)
        store.words.push_back(std::make_unique<read_word>());
    read_word *const word = stored ? store.words.back().get() : &line_word(store.line_words, store.line_used);
    if (word->bytes.capacity() > most_glyphs_reused)
        *word = read_word{};
    word->hash = hash;
    word->font = font.serial;
    word->extra = extra;
    word->bytes.assign(text, length);
    word->chars.clear();
    word->code_points.clear();
    word->stretches.clear();
    word->brackets = false;
    word->cells = 0;
    word->shaping_count = 0;
    /* Room for three bytes of text a byte, as read_chars gives a line. */
    word->text.resize(3 * length);
    int at = 0;
    uint32_t text_at = 0;
    while (at < n) {
        source_char &c = word->chars.emplace_back();
        at += read_char(font, text + at, n - at, extra, word->text.data() + text_at, text_at, c);
        text_at += c.text_length;
        word->code_points.push_back(c.code_point);
        word->cells += c.cell;
        word->brackets = word->brackets || c.bracket;
        if (word->stretches.empty() || word->stretches.back().type != c.bidi_type)
            word->stretches.push_back({c.bidi_type, 1});
        else
            word->stretches.back().length++;
    }
    word->text.resize(text_at);
    mark_alike(word->chars);
    if (!stored)
        return *word;
    store.places[i] = {hash, word};
    /* A line of more words than the store keeps widens it: the line's words stay. */
    if (store.words.size() * 2 > store.places.size())
        widen_places(store.places);
    return *word;
}

/* Decodes the text into work.chars, work.code_points and work.stretches with
 * their cells, scripts and text; returns how many characters there are (the
 * storage may hold more from longer lines before). A word that is not all ASCII
 * is copied from the store of words read. */
size_t read_chars(realized_font &font, const char *text, int count, int extra, text_layout &layout,
                  layout_scratch &work)
{
    /* Room for the most there can be, cut to what was made at the end: a
     * character a byte, three bytes of UTF-8 a byte (a Windows-1252 byte can
     * become U+20AC, a control character U+FFFD). */
    const auto most = static_cast<size_t>(count);
    if (work.chars.size() < most) {
        work.chars.resize(most);
        work.code_points.resize(most);
        work.stretches.resize(most);
        work.words_at.resize(most);
    }
    bidi_stretch *const stretches = work.stretches.data();
    size_t stretch_count = 0;
    bidi_stretch_sum sum;
    source_char *const chars = work.chars.data();
    uint32_t *const code_points = work.code_points.data();
    ascii_reading &ascii = work.ascii;
    if (ascii.font != font.serial || ascii.extra != extra) {
        ascii.font = font.serial;
        ascii.extra = extra;
        ascii.known.fill(false);
    }
    layout.text.resize(3 * most);
    char *const text_start = layout.text.data();
    char *text_out = text_start;
    size_t n = 0;
    long width = 0;
    bool blank_read = false;
    source_char blank{};
    const uint64_t seed = word_seed(font, extra);
    int i = 0;
    while (i < count) {
        const auto text_at = static_cast<uint32_t>(text_out - text_start);
        if (text[i] == ' ') {
            if (!blank_read) {
                read_char(font, text + i, 1, extra, text_out, text_at, blank);
                blank_read = true;
            }
            source_char &c = chars[n];
            c = blank;
            c.text = text_at;
            *text_out++ = ' ';
            code_points[n] = ' ';
            n++;
            stretch_count = add_stretch(stretches, stretch_count, blank.bidi_type, 1, sum);
            width += blank.cell;
            i++;
            continue;
        }
        const word_scan scan = scan_word(text, i, count, seed);
        const int end = scan.end;
        if (scan.ascii) {
            /* ASCII is read as quickly as it is copied, printing characters from a
             * table of the font's. */
            while (i < end) {
                source_char &c = chars[n];
                const auto code_point = static_cast<unsigned char>(text[i]);
                if (code_point - 0x20u < 0x5Fu && ascii.known[code_point]) {
                    c = ascii.chars[code_point];
                    c.text = static_cast<uint32_t>(text_out - text_start);
                    *text_out = static_cast<char>(code_point);
                    i++;
                } else {
                    i += read_char(font, text + i, end - i, extra, text_out,
                                   static_cast<uint32_t>(text_out - text_start), c);
                    if (code_point - 0x20u < 0x5Fu) {
                        ascii.chars[code_point] = c;
                        ascii.known[code_point] = true;
                    }
                }
                text_out += c.text_length;
                code_points[n] = c.code_point;
                n++;
                stretch_count = add_stretch(stretches, stretch_count, c.bidi_type, 1, sum);
                sum.brackets = sum.brackets || c.bracket;
                width += c.cell;
            }
            continue;
        }
        read_word &word = word_read(font, text + i, end - i, extra, scan.hash, work.read_words);
        work.words_at[n] = {work.line, &word};
        /* Copied as blocks, the texts' offsets then moved to the word's place. */
        const size_t word_length = word.chars.size();
        std::memcpy(chars + n, word.chars.data(), word_length * sizeof(source_char));
        std::memcpy(code_points + n, word.code_points.data(), word_length * sizeof(uint32_t));
        for (source_char *c = chars + n; c < chars + n + word_length; c++)
            c->text += text_at;
        n += word_length;
        for (const bidi_stretch &stretch : word.stretches)
            stretch_count = add_stretch(stretches, stretch_count, stretch.type, stretch.length, sum);
        sum.brackets = sum.brackets || word.brackets;
        std::memcpy(text_out, word.text.data(), word.text.size());
        text_out += word.text.size();
        width += word.cells;
        i = end;
    }
    layout.text.resize(static_cast<size_t>(text_out - text_start));
    layout.width = width;
    if (stretch_count > 0)
        bidi_sum_stretch(sum, stretches[stretch_count - 1]);
    work.stretch_count = stretch_count;
    work.stretch_sum = sum;
    return n;
}

/* Embedding levels by the bidirectional algorithm (bidi_levels.h). */
void embedding_levels(layout_scratch &work)
{
    work.levels.resize(work.length);
    line_bidi_levels_of_summed_stretches(work.code_points.data(), nullptr, work.length,
                                         work.stretches.data(), work.stretch_count, work.stretch_sum,
                                         work.levels.data());
}

/* Marks are shaped with the character before them when its face has them, and
 * joiners and variation selectors always (they draw nothing: shaping drops
 * them), so a cluster stays in one face. Blanks, digits and punctuation between
 * letters of a fallback face are taken from it too, so that the words of one
 * script are one run. */
void choose_faces(realized_font &font, layout_scratch &work)
{
    source_char *const chars = work.chars.data();
    const size_t length = work.length;
    for (size_t i = 1; i < length; i++) {
        source_char &c = chars[i];
        uint16_t before = chars[i - 1].face;
        if (c.face == before || before >= font.faces.size())
            continue;
        bool between = false;
        if (c.glyph->columns != 0 && c.script == HB_SCRIPT_COMMON) {
            size_t next = i + 1;
            while (next < length && chars[next].script == HB_SCRIPT_COMMON)
                next++;
            between = next < length && chars[next].face == before;
        }
        if (c.glyph->columns != 0 && !between)
            continue;
        /* Blanks are most of what is met here; their glyphs are kept with the font. */
        if (c.code_point == ' ') {
            if (blank_glyph(font, before) != 0)
                c.face = before;
            continue;
        }
        bool ignorable = utf8proc_get_property(static_cast<utf8proc_int32_t>(c.code_point))->ignorable;
        if (ignorable || face_glyph_index(*font.faces[before], c.code_point) != 0)
            c.face = before;
    }
}

void itemize(layout_scratch &work)
{
    work.runs.clear();
    const source_char *const chars = work.chars.data();
    const uint8_t *const levels = work.levels.data();
    const size_t length = work.length;
    size_t i = 0;
    while (i < length) {
        logical_run run;
        run.start = i;
        run.level = levels[i];
        run.face = chars[i].face;
        bool has_script = chars[i].own_script;
        hb_script_t script = chars[i].script;
        bool plain = chars[i].plain && chars[i].face == chars[i].glyph_face;
        /* The characters alike after a word's first go where it goes. */
        i += chars[i].alike_after;
        for (i++; i < length; i++) {
            const source_char &c = chars[i];
            if (levels[i] != run.level || c.face != run.face)
                break;
            if (c.own_script) {
                if (has_script && c.script != script)
                    break;
                script = c.script;
                has_script = true;
            }
            plain = plain && c.plain && c.face == c.glyph_face;
            i += c.alike_after;
        }
        run.end = i;
        run.plain = plain;
        work.runs.push_back(run);
    }
}

/* The runs in display order: from the highest level down to the lowest odd one,
 * every stretch of runs at that level or above is reversed. */
void display_order(layout_scratch &work)
{
    size_t n = work.runs.size();
    work.order.resize(n);
    uint8_t highest = 0;
    uint8_t lowest_odd = UINT8_MAX;
    for (size_t i = 0; i < n; i++) {
        work.order[i] = i;
        highest = std::max(highest, work.runs[i].level);
        if (work.runs[i].level % 2)
            lowest_odd = std::min(lowest_odd, work.runs[i].level);
    }
    for (int level = highest; level >= lowest_odd && level > 0; level--) {
        size_t i = 0;
        while (i < n) {
            if (work.runs[work.order[i]].level < level) {
                i++;
                continue;
            }
            size_t j = i;
            while (j < n && work.runs[work.order[j]].level >= level)
                j++;
            std::reverse(work.order.begin() + static_cast<long>(i), work.order.begin() + static_cast<long>(j));
            i = j;
        }
    }
}

/* The script of a run: that of its first character of a script of its own. */
hb_script_t run_script(const layout_scratch &work, const logical_run &run)
{
    for (size_t i = run.start; i < run.end; i++)
        if (work.chars[i].own_script)
            return work.chars[i].script;
    return HB_SCRIPT_COMMON;
}

/* Shapes characters [start, end) of the line with the character on either side as
 * context; appends the glyphs in display order, clusters from start. */
void shape_word(hb_font_t *shaper, layout_scratch &work, size_t start, size_t end, hb_script_t script,
                bool right_to_left, std::vector<shaped_glyph> &out)
{
    const size_t before = start > 0 ? 1 : 0;
    const size_t after = end < work.length ? 1 : 0;
    hb_buffer_t *buffer = work.buffer;
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_codepoints(buffer, work.code_points.data() + start - before,
                             static_cast<int>(end - start + before + after), static_cast<unsigned int>(before),
                             static_cast<int>(end - start));
    hb_buffer_set_direction(buffer, right_to_left ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, script);
    hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
    hb_buffer_guess_segment_properties(buffer);
    unsigned int feature_count = 0;
    const hb_feature_t *features = grid_features(&feature_count);
    hb_shape_plan_execute(shaping_plan(shaper, buffer, work.plans), shaper, buffer, features, feature_count);
    unsigned int count = 0;
    const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned int k = 0; k < count; k++)
        out.push_back({infos[k].codepoint, static_cast<uint32_t>(infos[k].cluster - before), positions[k].x_advance,
                       positions[k].x_offset, positions[k].y_offset});
}

/* A blank shaped in this context (the blank at start of the line), from the
 * store of blanks; null when that is full. */
shaped_word *blank_glyphs(hb_font_t *shaper, layout_scratch &work, size_t start, hb_script_t script,
                          bool right_to_left, const word_context &context)
{
    blank_store &store = work.blanks;
    if (store.places.empty())
        store.places.assign(blank_places, blank_place{});
    uint64_t hash = reinterpret_cast<uintptr_t>(context.shaper) * 0x9E3779B97F4A7C15u;
    hash = (hash ^ context.script) * 0xFF51AFD7ED558CCDu;
    hash = (hash ^ (static_cast<uint64_t>(context.before) << 32 | context.after)) * 0xC4CEB9FE1A85EC53u;
    hash ^= hash >> 29;
    const size_t mask = store.places.size() - 1;
    size_t i = static_cast<size_t>(hash) & mask;
    for (; store.places[i].word; i = (i + 1) & mask)
        if (store.places[i].context == context)
            return store.places[i].word;
    if (store.words.size() >= most_blanks_kept)
        return nullptr;
    auto word = std::make_unique<shaped_word>();
    shape_word(shaper, work, start, start + 1, script, right_to_left, word->glyphs);
    store.places[i] = {context, word.get()};
    store.words.push_back(std::move(word));
    return store.words.back().get();
}

/* Characters [start, end) as shape_word gives them, from a store when they
 * were shaped before: a read word's own shapings, the blanks' or the words'. */
shaped_word &word_glyphs(hb_font_t *shaper, layout_scratch &work, size_t start, size_t end, hb_script_t script,
                         bool right_to_left)
{
    const word_context context{shaper, static_cast<uint32_t>(script) ^ (right_to_left ? 0x80000000u : 0),
                               start > 0 ? work.code_points[start - 1] : 0,
                               end < work.length ? work.code_points[end] : 0};
    if (end - start == 1 && work.code_points[start] == ' ') {
        if (shaped_word *blank = blank_glyphs(shaper, work, start, script, right_to_left, context))
            return *blank;
    }
    const word_start &at = work.words_at[start];
    if (at.line == work.line && at.word->chars.size() == end - start) {
        read_word &word = *at.word;
        auto &shapings = word.shapings;
        for (size_t s = 0; s < word.shaping_count; s++)
            if (shapings[s].first == context)
                return *shapings[s].second;
        if (word.shaping_count < most_word_contexts) {
            if (word.shaping_count == shapings.size())
                shapings.emplace_back(context, std::make_unique<shaped_word>());
            auto &[met, shaped] = shapings[word.shaping_count++];
            met = context;
            reuse_shaped_word(*shaped);
            shape_word(shaper, work, start, end, script, right_to_left, shaped->glyphs);
            shaped->cells_fixed = true;
            return *shaped;
        }
    }
    word_key &key = work.key;
    key.fields.resize(shaping_key_fields + end - start);
    char32_t *field = key.fields.data();
    auto font_bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(shaper));
    *field++ = static_cast<char32_t>(font_bits);
    *field++ = static_cast<char32_t>(font_bits >> 32);
    *field++ = static_cast<char32_t>(script) ^ (right_to_left ? 0x80000000u : 0);
    *field++ = start > 0 ? work.code_points[start - 1] : 0;
    *field++ = end < work.length ? work.code_points[end] : 0;
    uint64_t hash = 0x9E3779B97F4A7C15u;
    for (const char32_t *part = key.fields.data(); part < field; part++)
        hash = (hash ^ *part) * 0x100000001B3u;
    const uint32_t *points = work.code_points.data();
    for (size_t i = start; i < end; i++) {
        *field++ = points[i];
        hash = (hash ^ points[i]) * 0x100000001B3u;
    }
    key.hash = static_cast<size_t>(hash ^ (hash >> 29));
    word_store &store = work.words;
    if (store.places.empty())
        empty_store(store);
    const size_t mask = store.places.size() - 1;
    size_t i = key.hash & mask;
    const size_t key_length = key.fields.size();
    for (; store.places[i].word; i = (i + 1) & mask) {
        const word_place &place = store.places[i];
        if (place.hash == key.hash && place.key_length == key_length &&
            std::memcmp(store.keys.data() + place.key_at, key.fields.data(), key_length * sizeof(char32_t)) == 0)
            return *place.word;
    }
    if (!met_before(store.sightings, key.hash)) {
        shaped_word &first = line_word(store.line_words, store.line_used);
        reuse_shaped_word(first);
        shape_word(shaper, work, start, end, script, right_to_left, first.glyphs);
        return first;
    }
    store.words.push_back(std::make_unique<shaped_word>());
    shaped_word *const word = store.words.back().get();
    shape_word(shaper, work, start, end, script, right_to_left, word->glyphs);
    store.places[i] = {key.hash, static_cast<uint32_t>(store.keys.size()), static_cast<uint32_t>(key_length), word};
    store.keys.insert(store.keys.end(), key.fields.begin(), key.fields.end());
    if (store.words.size() * 2 > store.places.size())
        widen(store);
    return *word;
}

/* The glyphs of the run's shaped words (work.shaped_words) into work.shaped in
 * display order, clusters as characters of the line. */
void join_words(layout_scratch &work)
{
    work.shaped.clear();
    for (size_t w = 0; w < work.word_spans.size(); w++) {
        const std::vector<shaped_glyph> &glyphs = work.shaped_words[w]->glyphs;
        size_t first = work.shaped.size();
        work.shaped.insert(work.shaped.end(), glyphs.begin(), glyphs.end());
        for (size_t k = first; k < work.shaped.size(); k++)
            work.shaped[k].cluster += static_cast<uint32_t>(work.word_spans[w].first);
    }
}

/* Starts a run of the face at this scale unless the last run is one already. */
inline void open_run(text_layout &layout, uint16_t face, double scale)
{
    if (!layout.runs.empty() && layout.runs.back().face == face && layout.runs.back().x_scale == scale)
        return;
    layout.runs.push_back({face, static_cast<uint32_t>(layout.glyphs.size()), 0, scale});
}

/* std::lround, halves away from zero, for the dots of a layout: the part
 * after the point of a double below 2^52 is exact. */
inline int32_t rounded(double value)
{
    auto whole = static_cast<long>(value);
    double part = value - static_cast<double>(whole);
    if (part >= 0.5)
        whole++;
    else if (part <= -0.5)
        whole--;
    return static_cast<int32_t>(whole);
}

/* How a stretch is fitted to its cells. */
struct fitting {
    bool right_to_left = false;
    bool joining = false;               /* its script joins its letters: clusters are stretched to their cells */
    bool packed = false;                /* joined letters set tight (no grid): every cluster at packed_scale */
    double packed_scale = 1.0;
    double x_units = 1;                 /* dots a font unit across */
    double y_units = 1;                 /* dots a font unit down */
    int extra = 0;
};

/* Fits HarfBuzz's glyphs of the characters [start, end) (their clusters counted
 * from cluster_base) to the characters' cells, into out; line_text holds the
 * characters' texts. */
void fit_stretch(const layout_scratch &work, const std::string &line_text, const shaped_glyph *infos,
                 unsigned int glyph_count, size_t cluster_base, size_t start, size_t end, const fitting &how,
                 fitted_stretch &out)
{
    out.clusters.clear();
    out.glyphs.clear();
    out.own_text.clear();
    const shaped_glyph *positions = infos;
    const bool right_to_left = how.right_to_left;
    const uint32_t text_base = work.chars[start].text;
    long pen = 0;
    unsigned int g = 0;
    while (g < glyph_count) {
        /* One cluster: the glyphs sharing a cluster value, standing for the
         * characters from it to the next cluster value in logical order (cluster
         * values grow along the glyphs, or fall right to left). */
        uint32_t first_char = static_cast<uint32_t>(infos[g].cluster + cluster_base);
        unsigned int end_glyph = g;
        while (end_glyph < glyph_count && infos[end_glyph].cluster == infos[g].cluster)
            end_glyph++;
        size_t last_char = end;
        if (!right_to_left && end_glyph < glyph_count)
            last_char = infos[end_glyph].cluster + cluster_base;
        else if (right_to_left && g > 0)
            last_char = infos[g - 1].cluster + cluster_base;
        long cell = 0;
        for (size_t i = first_char; i < last_char; i++)
            cell += work.chars[i].cell;
        double natural = 0;
        for (unsigned int k = g; k < end_glyph; k++)
            natural += positions[k].x_advance * how.x_units;
        /* Scales in hundredths: each one is a font resource of its own in a PDF. */
        double scale = 1.0;
        if (how.packed)
            scale = how.packed_scale;
        else if (natural > 0 && cell > 0 && how.joining)
            scale = std::round(cell / natural * 100.0) / 100.0;
        else if (natural > 0 && cell > 0 && natural > cell * 1.01)
            scale = std::floor(cell / natural * 100.0) / 100.0;
        fitted_cluster cluster;
        cluster.first = static_cast<uint32_t>(out.glyphs.size());
        cluster.count = end_glyph - g;
        cluster.pen = pen;
        cluster.scale = scale;
        cluster.width = natural * scale;
        cluster.reversed = right_to_left;
        for (unsigned int k = g; k < end_glyph; k++) {
            fitted_glyph glyph;
            glyph.glyph = infos[k].glyph;
            glyph.x_offset = positions[k].x_offset * how.x_units * scale;
            glyph.x_advance = positions[k].x_advance * how.x_units * scale;
            glyph.y_offset = rounded(-positions[k].y_offset * how.y_units);
            out.glyphs.push_back(glyph);
        }
        /* Right to left HarfBuzz gives the marks before their base; the glyphs
         * are stored base first. */
        auto stored = out.glyphs.begin() + cluster.first;
        if (right_to_left)
            std::reverse(stored, out.glyphs.end());
        fitted_glyph &base = *stored;
        base.advance = how.packed ? rounded(natural * scale) : static_cast<int32_t>(cell) - (cell > 0 ? how.extra : 0);
        /* Left to right, a glyph for each character (a base and its marks) says its
         * own, so that a glyph keeps one text wherever it is drawn. Right to left
         * the base says them all: readers that rebuild such lines from positions
         * lose marks placed off their base. For right-to-left clusters of several
         * characters that text is in display order (see the header). */
        size_t chars = last_char - first_char;
        bool own = chars == cluster.count && chars > 1 && !right_to_left;
        for (size_t k = 0; own && k < chars; k++)
            own = stored[static_cast<long>(k)].glyph != 0;
        if (own) {
            for (size_t k = 0; k < chars; k++) {
                stored[static_cast<long>(k)].text_at = work.chars[first_char + k].text - text_base;
                stored[static_cast<long>(k)].text_length = work.chars[first_char + k].text_length;
            }
        } else if (!right_to_left || chars == 1) {
            const source_char &last = work.chars[last_char - 1];
            base.text_at = work.chars[first_char].text - text_base;
            base.text_length = last.text + last.text_length - work.chars[first_char].text;
        } else {
            base.text_own = true;
            base.text_at = static_cast<uint32_t>(out.own_text.size());
            for (size_t i = last_char; i-- > first_char;)
                out.own_text.append(line_text, work.chars[i].text, work.chars[i].text_length);
            base.text_length = static_cast<uint32_t>(out.own_text.size()) - base.text_at;
        }
        out.clusters.push_back(cluster);
        pen += cell;
        g = end_glyph;
    }
    out.cells = 0;
    for (size_t i = start; i < end; i++)
        out.cells += work.chars[i].cell;
    const size_t edge = right_to_left ? glyph_count - 1 : 0;
    out.whole = glyph_count > 0 && infos[edge].cluster + cluster_base == start;
    out.whole_dots = !how.packed;
    out.copied = !how.packed;
    for (const fitted_cluster &cluster : out.clusters) {
        const fitted_glyph &glyph = out.glyphs[cluster.first];
        out.whole_dots = out.whole_dots && cluster.count == 1 && glyph.x_offset == 0;
        out.copied = out.copied && cluster.count == 1 && glyph.x_offset == 0 && !glyph.text_own;
    }
    out.placed.clear();
    out.scales.clear();
    if (!out.copied)
        return;
    for (const fitted_cluster &cluster : out.clusters) {
        const fitted_glyph &glyph = out.glyphs[cluster.first];
        out.placed.push_back({glyph.glyph, static_cast<int32_t>(cluster.pen), glyph.y_offset, glyph.advance,
                              glyph.text_length != 0 ? glyph.text_at : 0, glyph.text_length});
        if (out.scales.empty() || out.scales.back().second != cluster.scale)
            out.scales.push_back({0, cluster.scale});
        out.scales.back().first++;
    }
}
/* Draws a fitted stretch with its cells from pen on (a stretch set tight from
 * packed_at on, which it moves past it) into layout.glyphs from first on (made
 * already): its texts are those of the characters from text_base on. */
void put_stretch(const fitted_stretch &stretch, uint16_t face, long pen, bool packed, double &packed_at,
                 uint32_t text_base, text_layout &layout, size_t first)
{
    placed_glyph *const out = layout.glyphs.data() + first;
    const fitted_glyph *const in = stretch.glyphs.data();
    glyph_run *run = layout.runs.empty() ? nullptr : &layout.runs.back();
    if (stretch.copied && !packed) {
        /* As below, for clusters of a lone glyph each: runs by scale, each glyph at
         * its cells' start. */
        uint32_t at = 0;
        for (const auto &[count, scale] : stretch.scales) {
            if (!run || run->face != face || run->x_scale != scale) {
                layout.runs.push_back({face, static_cast<uint32_t>(first + at), 0, scale});
                run = &layout.runs.back();
            }
            run->count += count;
            at += count;
        }
        const placed_glyph *const from = stretch.placed.data();
        const size_t glyph_count = stretch.placed.size();
        for (size_t j = 0; j < glyph_count; j++) {
            placed_glyph glyph = from[j];
            glyph.x += static_cast<int32_t>(pen);
            if (glyph.text_length != 0)
                glyph.text_at += text_base;
            out[j] = glyph;
        }
        return;
    }
    for (const fitted_cluster &cluster : stretch.clusters) {
        if (!run || run->face != face || run->x_scale != cluster.scale) {
            layout.runs.push_back({face, static_cast<uint32_t>(first + cluster.first), 0, cluster.scale});
            run = &layout.runs.back();
        }
        run->count += cluster.count;
        /* Positions follow HarfBuzz's order. A lone glyph at its cells' start
         * is there exactly (what rounded gives for a whole number). */
        if (!packed && cluster.count == 1 && in[cluster.first].x_offset == 0) {
            out[cluster.first].x = static_cast<int32_t>(pen + cluster.pen);
            continue;
        }
        double at = packed ? packed_at : static_cast<double>(pen + cluster.pen);
        for (uint32_t k = 0; k < cluster.count; k++) {
            uint32_t j = cluster.first + (cluster.reversed ? cluster.count - 1 - k : k);
            out[j].x = rounded(at + in[j].x_offset);
            at += in[j].x_advance;
        }
        if (packed)
            packed_at += cluster.width;
    }
    const size_t glyph_count = stretch.glyphs.size();
    for (size_t j = 0; j < glyph_count; j++) {
        const fitted_glyph &glyph = in[j];
        placed_glyph &placed = out[j];
        placed.glyph = glyph.glyph;
        placed.y_offset = glyph.y_offset;
        placed.advance = glyph.advance;
        placed.text_length = glyph.text_length;
        placed.text_at = 0;
        if (glyph.text_length == 0)
            continue;
        if (!glyph.text_own) {
            placed.text_at = text_base + glyph.text_at;
            continue;
        }
        placed.text_at = static_cast<uint32_t>(layout.text.size());
        layout.text.append(stretch.own_text, glyph.text_at, glyph.text_length);
    }
}

/* Draws a fitted stretch as put_stretch does, in line for the stretches not set
 * tight that are drawn by copying at one scale (most words). */
inline void put_fitted(const fitted_stretch &stretch, uint16_t face, long pen, bool packed, double &packed_at,
                       uint32_t text_base, text_layout &layout, size_t first)
{
    if (packed || !stretch.copied || stretch.scales.size() != 1) {
        put_stretch(stretch, face, pen, packed, packed_at, text_base, layout, first);
        return;
    }
    const double scale = stretch.scales[0].second;
    const size_t count = stretch.placed.size();
    if (layout.runs.empty() || layout.runs.back().face != face || layout.runs.back().x_scale != scale)
        layout.runs.push_back({face, static_cast<uint32_t>(first), 0, scale});
    layout.runs.back().count += static_cast<uint32_t>(count);
    placed_glyph *const out = layout.glyphs.data() + first;
    const placed_glyph *const from = stretch.placed.data();
    for (size_t j = 0; j < count; j++) {
        placed_glyph glyph = from[j];
        glyph.x += static_cast<int32_t>(pen);
        glyph.text_at += glyph.text_length != 0 ? text_base : 0;
        out[j] = glyph;
    }
}

/* The fitting of characters [start, end), shaped as word, that the word keeps
 * for the run fitted as how says; null when it keeps none (word_fitted's look-up,
 * in line). */
inline const fitted_stretch *kept_fitting(const shaped_word &word, const realized_font &font,
                                          const layout_scratch &work, size_t start, size_t end, const fitting &how)
{
    for (size_t f = 0; f < word.fitting_count; f++) {
        const word_fitting &fitted = word.fittings[f];
        if (fitted.x_size != font.x_size || fitted.y_size != font.y_size || fitted.extra != how.extra ||
            fitted.packed != how.packed || fitted.packed_scale != how.packed_scale)
            continue;
        if (word.cells_fixed)
            return &fitted.stretch;
        bool same = true;
        for (size_t i = start; same && i < end; i++)
            same = fitted.cells[i - start] == work.chars[i].cell;
        if (same)
            return &fitted.stretch;
    }
    return nullptr;
}

/* The fitting of characters [start, end), shaped as word, for the run fitted as
 * how says: the word's own when it was fitted so before. */
const fitted_stretch &word_fitted(shaped_word &word, const realized_font &font, const layout_scratch &work,
                                  const std::string &line_text, size_t start, size_t end, const fitting &how)
{
    auto same_cells = [&](const word_fitting &fitted) {
        if (word.cells_fixed)
            return true;
        for (size_t i = start; i < end; i++)
            if (fitted.cells[i - start] != work.chars[i].cell)
                return false;
        return true;
    };
    for (size_t f = 0; f < word.fitting_count; f++) {
        const word_fitting &fitted = word.fittings[f];
        if (fitted.x_size == font.x_size && fitted.y_size == font.y_size && fitted.extra == how.extra &&
            fitted.packed == how.packed && fitted.packed_scale == how.packed_scale && same_cells(fitted))
            return fitted.stretch;
    }
    /* The oldest fitting makes room by going last, where its memory is reused. */
    if (word.fitting_count >= most_fittings_kept) {
        std::rotate(word.fittings.begin(), word.fittings.begin() + 1,
                    word.fittings.begin() + static_cast<long>(word.fitting_count));
        word.fitting_count--;
    }
    if (word.fitting_count == word.fittings.size())
        word.fittings.emplace_back();
    word_fitting &fitted = word.fittings[word.fitting_count++];
    fitted.cells.clear();
    fitted.x_size = font.x_size;
    fitted.y_size = font.y_size;
    fitted.extra = how.extra;
    fitted.packed = how.packed;
    fitted.packed_scale = how.packed_scale;
    for (size_t i = start; i < end; i++)
        fitted.cells.push_back(work.chars[i].cell);
    fit_stretch(work, line_text, word.glyphs.data(), static_cast<unsigned int>(word.glyphs.size()), start, start, end,
                how, fitted.stretch);
    return fitted.stretch;
}

/* The run's words (work.shaped_words) fitted into work.fitted_words; false when
 * a word's clusters do not start at its first character (a word of joiners
 * alone has no glyph), as the run must then be fitted whole. */
bool fit_words(const realized_font &font, layout_scratch &work, const std::string &line_text, const fitting &how)
{
    const size_t count = work.word_spans.size();
    if (work.fitted_words.size() < count)
        work.fitted_words.resize(count);
    for (size_t w = 0; w < count; w++) {
        const auto &[start, end] = work.word_spans[w];
        const fitted_stretch *fitted = kept_fitting(*work.shaped_words[w], font, work, start, end, how);
        if (!fitted)
            fitted = &word_fitted(*work.shaped_words[w], font, work, line_text, start, end, how);
        if (!fitted->whole)
            return false;
        work.fitted_words[w] = fitted;
    }
    return true;
}

long shape_run(realized_font &font, layout_scratch &work, const logical_run &run, hb_font_t *shaper, long pen,
               int extra, text_layout &layout, bool &whole_dots);

/* The hash of a run's key and characters. */
inline size_t run_hash(const run_key &key, const uint32_t *points, size_t length)
{
    uint64_t hash = key.font * 0x9E3779B97F4A7C15u;
    hash = (hash ^ (static_cast<uint64_t>(static_cast<uint32_t>(key.extra)) << 32 | key.face << 8 | key.level)) *
           0xFF51AFD7ED558CCDu;
    hash = (hash ^ (static_cast<uint64_t>(key.before) << 32 | key.after)) * 0xC4CEB9FE1A85EC53u;
    size_t k = 0;
    for (; k + 2 <= length; k += 2)
        hash = (hash ^ (static_cast<uint64_t>(points[k]) << 32 | points[k + 1])) * 0x100000001B3u;
    if (k < length)
        hash = (hash ^ points[k]) * 0x100000001B3u;
    hash ^= length;
    return static_cast<size_t>(hash ^ (hash >> 29));
}

/* The run kept for this key and characters, null when none is. */
inline const kept_run *find_kept_run(run_store &store, size_t hash, const run_key &key, const uint32_t *points,
                                     size_t length)
{
    if (store.places.empty())
        return nullptr;
    const size_t mask = store.places.size() - 1;
    for (size_t i = hash & mask; store.places[i].run; i = (i + 1) & mask) {
        const kept_run_place &place = store.places[i];
        if (place.hash == hash && place.run->key == key && place.run->points.size() == length &&
            std::memcmp(place.run->points.data(), points, length * sizeof(uint32_t)) == 0)
            return place.run;
    }
    return nullptr;
}

/* Draws a kept run from pen on, its texts those of the characters from text_base
 * on and its own appended to the layout's. */
void put_kept_run(const kept_run &run, long pen, uint32_t text_base, text_layout &layout)
{
    const size_t first = layout.glyphs.size();
    auto at = static_cast<uint32_t>(first);
    for (const glyph_run &segment : run.segments) {
        if (at == first && !layout.runs.empty() && layout.runs.back().face == segment.face &&
            layout.runs.back().x_scale == segment.x_scale)
            layout.runs.back().count += segment.count;
        else
            layout.runs.push_back({segment.face, at, segment.count, segment.x_scale});
        at += segment.count;
    }
    const size_t count = run.glyphs.size();
    layout.glyphs.resize(first + count);
    placed_glyph *const out = layout.glyphs.data() + first;
    const placed_glyph *const from = run.glyphs.data();
    if (run.own_text.empty()) {
        for (size_t j = 0; j < count; j++) {
            placed_glyph glyph = from[j];
            glyph.x += static_cast<int32_t>(pen);
            glyph.text_at += glyph.text_length != 0 ? text_base : 0;
            out[j] = glyph;
        }
        return;
    }
    const auto own_base = static_cast<uint32_t>(layout.text.size());
    layout.text.append(run.own_text);
    for (size_t j = 0; j < count; j++) {
        placed_glyph glyph = from[j];
        glyph.x += static_cast<int32_t>(pen);
        if (glyph.text_length != 0)
            glyph.text_at = (glyph.text_at & own_text_mark) != 0 ? (glyph.text_at & ~own_text_mark) + own_base
                                                                  : glyph.text_at + text_base;
        out[j] = glyph;
    }
}

/* Keeps the run just laid out from pen on (its glyphs from glyphs_before, its runs
 * from the last of runs_before, which had count_before glyphs, its own texts from
 * text_before on), unless the store is full. */
void keep_run(run_store &store, size_t hash, const run_key &key, const uint32_t *points, size_t length, long cells,
              const text_layout &layout, size_t glyphs_before, size_t runs_before, uint32_t count_before, long pen,
              uint32_t text_base, size_t text_before)
{
    if (store.runs.size() >= most_runs_kept || store.characters >= most_run_characters_kept)
        return;
    if (store.places.empty())
        store.places.assign(run_places, kept_run_place{});
    auto kept = std::make_unique<kept_run>();
    kept->key = key;
    kept->points.assign(points, points + length);
    kept->cells = cells;
    if (runs_before > 0 && layout.runs[runs_before - 1].count > count_before) {
        glyph_run segment = layout.runs[runs_before - 1];
        segment.count -= count_before;
        kept->segments.push_back(segment);
    }
    kept->segments.insert(kept->segments.end(), layout.runs.begin() + static_cast<long>(runs_before),
                          layout.runs.end());
    /* The line's text ends before text_before: a text from there on is the run's own. */
    kept->own_text.assign(layout.text, text_before, std::string::npos);
    for (size_t j = glyphs_before; j < layout.glyphs.size(); j++) {
        placed_glyph glyph = layout.glyphs[j];
        glyph.x -= static_cast<int32_t>(pen);
        if (glyph.text_length != 0)
            glyph.text_at = glyph.text_at >= text_before
                                ? (static_cast<uint32_t>(glyph.text_at - text_before) | own_text_mark)
                                : glyph.text_at - text_base;
        kept->glyphs.push_back(glyph);
    }
    const size_t mask = store.places.size() - 1;
    size_t i = hash & mask;
    while (store.places[i].run)
        i = (i + 1) & mask;
    store.places[i] = {hash, kept.get()};
    store.characters += length;
    store.runs.push_back(std::move(kept));
}

/* Shapes one run and places its clusters from pen on; returns the pen after it. */
long place_shaped(realized_font &font, layout_scratch &work, const logical_run &run, long pen, int extra,
                  text_layout &layout)
{
    loaded_face &face = *font.faces[run.face];
    const bool plain = run.level % 2 == 0 && run.plain;
    /* A run of plain characters left to right, or a face HarfBuzz cannot read:
     * each character is its table's glyph. */
    hb_font_t *shaper = plain ? nullptr : shaping_font(face);
    if (!shaper) {
        open_run(layout, run.face, 1.0);
        const size_t first = layout.glyphs.size();
        layout.glyphs.resize(first + (run.end - run.start));
        layout.runs.back().count += static_cast<uint32_t>(run.end - run.start);
        placed_glyph *out = layout.glyphs.data() + first;
        for (size_t i = run.start; i < run.end; i++) {
            const source_char &c = work.chars[i];
            const font_glyph &entry = *c.glyph;
            uint32_t glyph = c.face == c.glyph_face ? entry.glyph : face_glyph_index(face, c.code_point);
            /* The cell less the extra spacing of a character that takes a column. */
            *out++ = {glyph, static_cast<int32_t>(pen), 0, entry.advance, c.text, c.text_length};
            pen += c.cell;
        }
        return pen;
    }
    /* A run drawn before at whole dots is drawn again from its pen. */
    run_key key;
    key.font = font.serial;
    key.extra = extra;
    key.before = run.start > 0 ? work.code_points[run.start - 1] : no_neighbour;
    key.after = run.end < work.length ? work.code_points[run.end] : no_neighbour;
    key.face = run.face;
    key.level = run.level;
    const uint32_t *const points = work.code_points.data() + run.start;
    const size_t length = run.end - run.start;
    const size_t hash = run_hash(key, points, length);
    const uint32_t text_base = work.chars[run.start].text;
    if (const kept_run *known = find_kept_run(work.kept_runs, hash, key, points, length)) {
        put_kept_run(*known, pen, text_base, layout);
        return pen + known->cells;
    }
    const size_t glyphs_before = layout.glyphs.size();
    const size_t runs_before = layout.runs.size();
    const uint32_t count_before = runs_before > 0 ? layout.runs.back().count : 0;
    const size_t text_before = layout.text.size();
    bool whole_dots = false;
    const long end = shape_run(font, work, run, shaper, pen, extra, layout, whole_dots);
    if (whole_dots && met_before(work.kept_runs.sightings, hash))
        keep_run(work.kept_runs, hash, key, points, length, end - pen, layout, glyphs_before, runs_before,
                 count_before, pen, text_base, text_before);
    return end;
}

/* Shapes one run that needs it in shaper and places its clusters from pen on;
 * returns the pen after it. whole_dots is set when every glyph is at whole dots
 * from pen (each cluster a lone glyph at its cells' start, not set tight). */
long shape_run(realized_font &font, layout_scratch &work, const logical_run &run, hb_font_t *shaper, long pen,
               int extra, text_layout &layout, bool &whole_dots)
{
    loaded_face &face = *font.faces[run.face];
    fitting how;
    how.right_to_left = run.level % 2 != 0;
    hb_script_t script = run_script(work, run);
    how.joining = joins_letters(script);
    how.x_units = font.x_size / face.units_per_em;
    how.y_units = font.y_size / face.units_per_em;
    how.extra = extra;
    const long run_start = pen;
    /* One pass over the run for its cells and its words (a blank is a word of
     * its own), into work.word_spans in display order. */
    long run_cells = 0;
    std::vector<std::pair<size_t, size_t>> &words = work.word_spans;
    words.clear();
    size_t word_start = run.start;
    const source_char *const chars = work.chars.data();
    for (size_t i = run.start; i < run.end; i++) {
        const source_char &c = chars[i];
        run_cells += c.cell;
        if (c.code_point == ' ') {
            if (word_start < i)
                words.push_back({word_start, i});
            words.push_back({i, i + 1});
            word_start = i + 1;
        }
    }
    if (word_start < run.end)
        words.push_back({word_start, run.end});
    if (how.right_to_left)
        std::reverse(words.begin(), words.end());
    const size_t count = words.size();
    if (work.shaped_words.size() < count)
        work.shaped_words.resize(count);
    for (size_t w = 0; w < count; w++)
        work.shaped_words[w] = &word_glyphs(shaper, work, words[w].first, words[w].second, script, how.right_to_left);
    /* Without a grid (a proportional face) letters that join are set as shaped,
     * tight, at the run's start in reading order, and the run keeps the cells its
     * characters measure: stretching each letter to the cell of its lone form would
     * distort it. A run wider than its cells is narrowed to them. */
    how.packed = how.joining && !font.fixed_pitch;
    double packed_at = static_cast<double>(pen);
    if (how.packed) {
        double run_natural = 0;
        for (size_t w = 0; w < count; w++)
            for (const shaped_glyph &glyph : work.shaped_words[w]->glyphs)
                run_natural += glyph.x_advance * how.x_units;
        if (run_natural > run_cells && run_natural > 0)
            how.packed_scale = std::floor(run_cells / run_natural * 100.0) / 100.0;
        if (how.right_to_left)
            packed_at += std::max(0.0, run_cells - run_natural * how.packed_scale);
    }
    /* Each word keeps to its own cells, so words fitted before are placed as
     * they were. */
    const std::string &line_text = layout.text;
    if (fit_words(font, work, line_text, how)) {
        const fitted_stretch *const *const fitted = work.fitted_words.data();
        size_t first = layout.glyphs.size();
        size_t glyphs = first;
        for (size_t w = 0; w < count; w++)
            glyphs += fitted[w]->glyphs.size();
        layout.glyphs.resize(glyphs);
        whole_dots = true;
        for (size_t w = 0; w < count; w++) {
            const fitted_stretch &word = *fitted[w];
            put_fitted(word, run.face, pen, how.packed, packed_at, chars[words[w].first].text, layout, first);
            whole_dots = whole_dots && word.whole_dots;
            pen += word.cells;
            first += word.glyphs.size();
        }
        return run_start + run_cells;
    }
    join_words(work);
    fit_stretch(work, line_text, work.shaped.data(), static_cast<unsigned int>(work.shaped.size()), 0, run.start,
                run.end, how, work.fitted_run);
    size_t first = layout.glyphs.size();
    layout.glyphs.resize(first + work.fitted_run.glyphs.size());
    put_stretch(work.fitted_run, run.face, pen, how.packed, packed_at, work.chars[run.start].text, layout, first);
    whole_dots = work.fitted_run.whole_dots;
    return run_start + run_cells;
}

} // namespace

void shape_text(realized_font &font, const char *text, int count, int extra, text_layout &layout)
{
    layout.glyphs.clear();
    layout.runs.clear();
    layout.text.clear();
    layout.width = 0;
    layout.shaped = true;
    layout_scratch &work = scratch();
    /* Words are kept until a line finds the store full: the words a line
     * holds stay where they are while it is laid out. */
    if (work.words.words.size() >= most_words_kept)
        empty_store(work.words);
    if (work.read_words.words.size() >= most_read_words_kept)
        empty_read_words(work.read_words);
    start_line_words(work.words.line_words, work.words.line_used);
    start_line_words(work.read_words.line_words, work.read_words.line_used);
    if (work.blanks.words.size() >= most_blanks_kept)
        work.blanks = blank_store{};
    if (work.kept_runs.runs.size() >= most_runs_kept || work.kept_runs.characters >= most_run_characters_kept) {
        work.kept_runs.runs.clear();
        work.kept_runs.places.assign(run_places, kept_run_place{});
        work.kept_runs.characters = 0;
    }
    work.line++;
    work.length = read_chars(font, text, count, extra, layout, work);
    if (font.faces.empty())
        return;
    choose_faces(font, work);
    embedding_levels(work);
    itemize(work);
    display_order(work);
    long pen = 0;
    for (size_t index : work.order)
        pen = place_shaped(font, work, work.runs[index], pen, extra, layout);
}

void forget_shaped_words()
{
    scratch().words = word_store{};
    scratch().read_words = read_word_store{};
    scratch().blanks = blank_store{};
    scratch().kept_runs = run_store{};
}
