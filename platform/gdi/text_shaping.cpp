/* text_shaping.cpp: text that needs shaping laid out with HarfBuzz, in the order bidi_levels.h gives. */
#include "platform/gdi/text_shaping.h"
#include "platform/gdi/bidi_levels.h"

#include <hb-ot.h>
#include <hb.h>
#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>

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
    uint32_t code_point;
    const font_glyph *glyph;            /* its entry of the advance table */
    int cell;                           /* dots: its advance and extra spacing */
    uint32_t text;                      /* offset of its UTF-8 in text_layout::text */
    uint32_t text_length;
    uint16_t face;                      /* the face it is shaped in */
    hb_script_t script;                 /* its Unicode script */
};

/* The script of a code point; the scripts of the last ones met are kept, as a
 * line holds few scripts and asks for each character's several times. */
hb_script_t script_of(uint32_t code_point)
{
    constexpr size_t kept = 1024;
    static std::array<uint32_t, kept> points = [] {
        std::array<uint32_t, kept> none;
        none.fill(UINT32_MAX);
        return none;
    }();
    static std::array<hb_script_t, kept> scripts{};
    size_t slot = code_point % kept;
    if (points[slot] != code_point) {
        scripts[slot] = hb_unicode_script(hb_unicode_funcs_get_default(), code_point);
        points[slot] = code_point;
    }
    return scripts[slot];
}

/* A run in logical order: one face, one embedding level and one script. */
struct logical_run {
    size_t start = 0;                   /* first character */
    size_t end = 0;                     /* past the last */
    uint8_t level = 0;                  /* even: left to right */
    uint16_t face = 0;
};

/* One glyph as HarfBuzz placed it, in font units. */
struct shaped_glyph {
    uint32_t glyph = 0;
    uint32_t cluster = 0;               /* the character it starts from (in a word: from the word's start) */
    int32_t x_advance = 0;
    int32_t x_offset = 0;
    int32_t y_offset = 0;
};

/* Words shaped before, by face, script, direction, the characters on either side
 * and the word's characters: text repeats its words, and shaping is most of what a
 * shaped line costs. Words are shaped apart at blanks, which join nothing, so a
 * word shapes alike wherever it is (as browsers cache their words). */
using word_key = std::u32string;
constexpr size_t most_words_kept = 16384;

/* The working storage, kept from call to call. */
struct layout_scratch {
    std::vector<source_char> chars;
    std::vector<uint32_t> code_points;
    std::vector<uint8_t> levels;
    std::vector<logical_run> runs;
    std::vector<size_t> order;          /* runs in display order */
    std::vector<shaped_glyph> shaped;   /* the run being placed, in display order */
    std::vector<std::pair<size_t, size_t>> word_spans; /* its words, [start, end) in characters */
    std::unordered_map<word_key, std::vector<shaped_glyph>> words;
    word_key key;
    hb_buffer_t *buffer = nullptr;
};

layout_scratch &scratch()
{
    static layout_scratch kept;
    if (!kept.buffer)
        kept.buffer = hb_buffer_create();
    return kept;
}

/* The next character of text[i..count) and its length, as decode_char reads
 * it; the one- to three-byte forms most text is made of are read here. */
int next_char(const char *text, int i, int count, uint32_t &code_point)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text + i);
    const int left = count - i;
    code_point = bytes[0];
    if (code_point - 1 < 0x7F)
        return 1;
    if (code_point >= 0xC2 && code_point <= 0xDF && left >= 2 && (bytes[1] & 0xC0) == 0x80) {
        code_point = ((code_point & 0x1F) << 6) | (bytes[1] & 0x3F);
        return 2;
    }
    /* Three bytes, but for the leads whose second byte has a narrower range. */
    if (code_point >= 0xE1 && code_point <= 0xEF && code_point != 0xED && left >= 3 && (bytes[1] & 0xC0) == 0x80 &&
        (bytes[2] & 0xC0) == 0x80) {
        code_point = ((code_point & 0x0F) << 12) | ((bytes[1] & 0x3Fu) << 6) | (bytes[2] & 0x3F);
        return 3;
    }
    return decode_char(text + i, left, &code_point);
}

/* Decodes the text into characters with their cells, scripts and text. */
void read_chars(realized_font &font, const char *text, int count, int extra, text_layout &layout,
                std::vector<source_char> &chars)
{
    /* Room for the most there can be, cut to what was made at the end: a
     * character a byte, three bytes of UTF-8 a byte (a Windows-1252 byte can
     * become U+20AC, a control character U+FFFD). */
    const auto most = static_cast<size_t>(count);
    chars.resize(most);
    layout.text.resize(3 * most);
    char *const text_start = layout.text.data();
    char *text_out = text_start;
    size_t n = 0;
    long width = 0;
    int i = 0;
    while (i < count) {
        uint32_t code_point = 0;
        i += next_char(text, i, count, code_point);
        source_char &c = chars[n++];
        c.code_point = code_point;
        c.glyph = code_point < font.latin1.size() && font.latin1[code_point].known ? &font.latin1[code_point]
                                                                                   : &glyph_of(font, code_point);
        c.cell = c.glyph->advance + (c.glyph->columns > 0 ? extra : 0);
        c.face = c.glyph->face;
        c.script = script_of(code_point);
        c.text = static_cast<uint32_t>(text_out - text_start);
        if (code_point >= 0x20 && code_point < 0x7F)
            *text_out++ = static_cast<char>(code_point);
        else
            text_out = utf8_of(text_out, extracted_code_point(code_point));
        c.text_length = static_cast<uint32_t>(text_out - text_start) - c.text;
        width += c.cell;
    }
    chars.resize(n);
    layout.text.resize(static_cast<size_t>(text_out - text_start));
    layout.width = width;
}

/* Embedding levels by the bidirectional algorithm (bidi_levels.h). */
void embedding_levels(layout_scratch &work)
{
    size_t n = work.chars.size();
    work.code_points.resize(n);
    for (size_t i = 0; i < n; i++)
        work.code_points[i] = work.chars[i].code_point;
    work.levels.resize(n);
    line_bidi_levels(work.code_points.data(), n, work.levels.data());
}

/* Marks are shaped with the character before them when its face has them, and
 * joiners and variation selectors always (they draw nothing: shaping drops
 * them), so a cluster stays in one face. Blanks, digits and punctuation between
 * letters of a fallback face are taken from it too, so that the words of one
 * script are one run. */
void choose_faces(realized_font &font, std::vector<source_char> &chars)
{
    for (size_t i = 1; i < chars.size(); i++) {
        source_char &c = chars[i];
        uint16_t before = chars[i - 1].face;
        if (c.face == before || before >= font.faces.size())
            continue;
        bool between = false;
        if (c.glyph->columns != 0 && c.script == HB_SCRIPT_COMMON) {
            size_t next = i + 1;
            while (next < chars.size() && chars[next].script == HB_SCRIPT_COMMON)
                next++;
            between = next < chars.size() && chars[next].face == before;
        }
        if (c.glyph->columns != 0 && !between)
            continue;
        bool ignorable = utf8proc_get_property(static_cast<utf8proc_int32_t>(c.code_point))->ignorable;
        if (ignorable || face_glyph_index(*font.faces[before], c.code_point) != 0)
            c.face = before;
    }
}

bool any_script(hb_script_t script)
{
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

void itemize(layout_scratch &work)
{
    work.runs.clear();
    hb_script_t run_script = HB_SCRIPT_COMMON;
    for (size_t i = 0; i < work.chars.size(); i++) {
        hb_script_t script = work.chars[i].script;
        bool same = !work.runs.empty() && work.runs.back().level == work.levels[i] &&
                    work.runs.back().face == work.chars[i].face &&
                    (any_script(script) || any_script(run_script) || script == run_script);
        if (!same) {
            logical_run run;
            run.start = i;
            run.level = work.levels[i];
            run.face = work.chars[i].face;
            work.runs.push_back(run);
            run_script = HB_SCRIPT_COMMON;
        }
        if (!any_script(script))
            run_script = script;
        work.runs.back().end = i + 1;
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
        if (!any_script(work.chars[i].script))
            return work.chars[i].script;
    return HB_SCRIPT_COMMON;
}

/* Shapes characters [start, end) of the line with the character on either side as
 * context; appends the glyphs in display order, clusters from start. */
void shape_word(hb_font_t *shaper, layout_scratch &work, size_t start, size_t end, hb_script_t script,
                bool right_to_left, std::vector<shaped_glyph> &out)
{
    const size_t before = start > 0 ? 1 : 0;
    const size_t after = end < work.code_points.size() ? 1 : 0;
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
    hb_shape(shaper, buffer, features, feature_count);
    unsigned int count = 0;
    const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned int k = 0; k < count; k++)
        out.push_back({infos[k].codepoint, static_cast<uint32_t>(infos[k].cluster - before), positions[k].x_advance,
                       positions[k].x_offset, positions[k].y_offset});
}

/* Shapes a run word by word (a blank is a word of its own), each word from the
 * cache when it was shaped before, into work.shaped in display order with
 * clusters as characters of the line. */
void shape_run(hb_font_t *shaper, layout_scratch &work, const logical_run &run, hb_script_t script,
               bool right_to_left)
{
    work.shaped.clear();
    auto is_blank = [&](size_t i) { return work.code_points[i] == ' '; };
    /* The words in logical order, as [start, end) pairs. */
    size_t first_shaped = 0;
    size_t at = run.start;
    std::vector<std::pair<size_t, size_t>> &words = work.word_spans;
    words.clear();
    while (at < run.end) {
        size_t end = at + 1;
        if (!is_blank(at))
            while (end < run.end && !is_blank(end))
                end++;
        words.push_back({at, end});
        at = end;
    }
    if (right_to_left)
        std::reverse(words.begin(), words.end());
    for (const auto &[start, end] : words) {
        word_key &key = work.key;
        key.resize(5 + end - start);
        char32_t *field = key.data();
        auto font_bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(shaper));
        *field++ = static_cast<char32_t>(font_bits);
        *field++ = static_cast<char32_t>(font_bits >> 32);
        *field++ = static_cast<char32_t>(script) ^ (right_to_left ? 0x80000000u : 0);
        *field++ = start > 0 ? work.code_points[start - 1] : 0;
        *field++ = end < work.code_points.size() ? work.code_points[end] : 0;
        std::copy(work.code_points.begin() + static_cast<long>(start), work.code_points.begin() + static_cast<long>(end),
                  field);
        auto found = work.words.find(key);
        if (found == work.words.end()) {
            if (work.words.size() >= most_words_kept)
                work.words.clear();
            std::vector<shaped_glyph> glyphs;
            shape_word(shaper, work, start, end, script, right_to_left, glyphs);
            found = work.words.emplace(key, std::move(glyphs)).first;
        }
        first_shaped = work.shaped.size();
        work.shaped.insert(work.shaped.end(), found->second.begin(), found->second.end());
        for (size_t k = first_shaped; k < work.shaped.size(); k++)
            work.shaped[k].cluster += static_cast<uint32_t>(start);
    }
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

/* Starts a run of the face at this scale unless the last run is one already. */
inline void open_run(text_layout &layout, uint16_t face, double scale)
{
    if (!layout.runs.empty() && layout.runs.back().face == face && layout.runs.back().x_scale == scale)
        return;
    layout.runs.push_back({face, static_cast<uint32_t>(layout.glyphs.size()), 0, scale});
}

/* Where the text of characters [start, end) is: in logical order, or for a
 * right-to-left cluster of several characters in display order (see the header). */
void cluster_text(const layout_scratch &work, size_t start, size_t end, bool right_to_left, text_layout &layout,
                  uint32_t &text_at, uint32_t &text_length)
{
    const source_char &first = work.chars[start];
    const source_char &last = work.chars[end - 1];
    if (!right_to_left || end - start == 1) {
        text_at = first.text;
        text_length = last.text + last.text_length - first.text;
        return;
    }
    text_at = static_cast<uint32_t>(layout.text.size());
    for (size_t i = end; i-- > start;)
        layout.text.append(layout.text, work.chars[i].text, work.chars[i].text_length);
    text_length = static_cast<uint32_t>(layout.text.size()) - text_at;
}

/* Shapes one run and places its clusters from pen on; returns the pen after it. */
long place_shaped(realized_font &font, layout_scratch &work, const logical_run &run, long pen, int extra,
                  text_layout &layout)
{
    loaded_face &face = *font.faces[run.face];
    bool plain = run.level % 2 == 0;
    for (size_t i = run.start; plain && i < run.end; i++)
        plain = work.chars[i].glyph->plain && work.chars[i].face == work.chars[i].glyph->face;
    /* A run of plain characters left to right, or a face HarfBuzz cannot read:
     * each character is its table's glyph. */
    hb_font_t *shaper = plain ? nullptr : shaping_font(face);
    if (!shaper) {
        open_run(layout, run.face, 1.0);
        for (size_t i = run.start; i < run.end; i++) {
            const source_char &c = work.chars[i];
            uint32_t glyph = c.face == c.glyph->face ? c.glyph->glyph : face_glyph_index(face, c.code_point);
            int32_t advance = c.cell - (c.glyph->columns > 0 ? extra : 0);
            layout.glyphs.push_back({glyph, static_cast<int32_t>(pen), 0, advance, c.text, c.text_length});
            layout.runs.back().count++;
            pen += c.cell;
        }
        return pen;
    }
    bool right_to_left = run.level % 2 != 0;
    hb_script_t script = run_script(work, run);
    bool joining = joins_letters(script);
    shape_run(shaper, work, run, script, right_to_left);
    const unsigned int glyph_count = static_cast<unsigned int>(work.shaped.size());
    const shaped_glyph *infos = work.shaped.data();
    const shaped_glyph *positions = infos;
    double x_units = font.x_size / face.units_per_em;
    double y_units = font.y_size / face.units_per_em;
    /* Without a grid (a proportional face) letters that join are set as shaped,
     * tight, at the run's start in reading order, and the run keeps the cells its
     * characters measure: stretching each letter to the cell of its lone form would
     * distort it. A run wider than its cells is narrowed to them. */
    const long run_start = pen;
    long run_cells = 0;
    for (size_t i = run.start; i < run.end; i++)
        run_cells += work.chars[i].cell;
    const bool packed = joining && !font.fixed_pitch;
    double packed_scale = 1.0;
    double packed_at = static_cast<double>(pen);
    if (packed) {
        double run_natural = 0;
        for (unsigned int k = 0; k < glyph_count; k++)
            run_natural += positions[k].x_advance * x_units;
        if (run_natural > run_cells && run_natural > 0)
            packed_scale = std::floor(run_cells / run_natural * 100.0) / 100.0;
        if (right_to_left)
            packed_at += std::max(0.0, run_cells - run_natural * packed_scale);
    }
    unsigned int g = 0;
    while (g < glyph_count) {
        /* One cluster: the glyphs sharing a cluster value, standing for the
         * characters from it to the next cluster value in logical order (cluster
         * values grow along the glyphs, or fall right to left). */
        uint32_t first_char = infos[g].cluster;
        unsigned int end_glyph = g;
        while (end_glyph < glyph_count && infos[end_glyph].cluster == first_char)
            end_glyph++;
        size_t last_char = run.end;
        if (!right_to_left && end_glyph < glyph_count)
            last_char = infos[end_glyph].cluster;
        else if (right_to_left && g > 0)
            last_char = infos[g - 1].cluster;
        long cell = 0;
        for (size_t i = first_char; i < last_char; i++)
            cell += work.chars[i].cell;
        double natural = 0;
        for (unsigned int k = g; k < end_glyph; k++)
            natural += positions[k].x_advance * x_units;
        /* Scales in hundredths: each one is a font resource of its own in a PDF. */
        double scale = 1.0;
        if (packed)
            scale = packed_scale;
        else if (natural > 0 && cell > 0 && joining)
            scale = std::round(cell / natural * 100.0) / 100.0;
        else if (natural > 0 && cell > 0 && natural > cell * 1.01)
            scale = std::floor(cell / natural * 100.0) / 100.0;
        open_run(layout, run.face, scale);
        uint32_t text_at = 0;
        uint32_t text_length = 0;
        cluster_text(work, first_char, last_char, right_to_left, layout, text_at, text_length);
        /* Positions follow HarfBuzz's order; the glyphs are stored base first. */
        size_t stored = layout.glyphs.size();
        double at = packed ? packed_at : static_cast<double>(pen);
        for (unsigned int k = g; k < end_glyph; k++) {
            placed_glyph glyph;
            glyph.glyph = infos[k].glyph;
            glyph.x = rounded(at + positions[k].x_offset * x_units * scale);
            glyph.y_offset = rounded(-positions[k].y_offset * y_units);
            at += positions[k].x_advance * x_units * scale;
            layout.glyphs.push_back(glyph);
        }
        /* Right to left HarfBuzz gives the marks before their base. */
        if (right_to_left)
            std::reverse(layout.glyphs.begin() + static_cast<long>(stored), layout.glyphs.end());
        placed_glyph &base = layout.glyphs[stored];
        base.advance = static_cast<int32_t>(cell) - (cell > 0 ? extra : 0);
        if (packed) {
            base.advance = rounded(natural * scale);
            packed_at += natural * scale;
        }
        /* Left to right, a glyph for each character (a base and its marks) says its
         * own, so that a glyph keeps one text wherever it is drawn. Right to left
         * the base says them all: readers that rebuild such lines from positions
         * lose marks placed off their base. */
        size_t chars = last_char - first_char;
        bool own = chars == end_glyph - g && chars > 1 && !right_to_left;
        for (size_t k = 0; own && k < chars; k++)
            own = layout.glyphs[stored + k].glyph != 0;
        if (own) {
            for (size_t k = 0; k < chars; k++) {
                layout.glyphs[stored + k].text_at = work.chars[first_char + k].text;
                layout.glyphs[stored + k].text_length = work.chars[first_char + k].text_length;
            }
        } else {
            base.text_at = text_at;
            base.text_length = text_length;
        }
        layout.runs.back().count += end_glyph - g;
        pen += cell;
        g = end_glyph;
    }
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
    read_chars(font, text, count, extra, layout, work.chars);
    if (font.faces.empty())
        return;
    choose_faces(font, work.chars);
    embedding_levels(work);
    itemize(work);
    display_order(work);
    long pen = 0;
    for (size_t index : work.order)
        pen = place_shaped(font, work, work.runs[index], pen, extra, layout);
}
