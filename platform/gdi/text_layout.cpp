/* text_layout.cpp: one glyph per character at the running sum of the advances;
 * text that needs shaping goes to text_shaping.cpp. */
#include "platform/gdi/text_layout.h"
#include "platform/gdi/text_shaping.h"

#include <cstring>

namespace {

/* A control character has no glyph of its own to be extracted as: it reads back
 * as the replacement character, as its drawn box shows. */
uint32_t extracted_code_point(uint32_t code_point)
{
    if (code_point < 0x20 || code_point == 0x7F || (code_point >= 0x80 && code_point < 0xA0))
        return 0xFFFD;
    return code_point;
}

} // namespace

uint32_t blank_glyph(realized_font &font, uint16_t face)
{
    if (face >= font.blank_glyphs.size())
        font.blank_glyphs.resize(face + 1u, no_glyph_yet);
    uint32_t &blank = font.blank_glyphs[face];
    if (blank == no_glyph_yet)
        blank = face_glyph_index(*font.faces[face], ' ');
    return blank;
}

char *utf8_of(char *out, uint32_t code_point)
{
    if (code_point < 0x80) {
        *out++ = static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code_point >> 6));
        *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code_point >> 12));
        *out++ = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code_point >> 18));
        *out++ = static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
    }
    return out;
}

void append_utf8(std::string &text, uint32_t code_point)
{
    char bytes[4];
    text.append(bytes, static_cast<size_t>(utf8_of(bytes, code_point) - bytes));
}

void lay_out_text(realized_font &font, const char *text, int count, int extra, text_layout &layout)
{
    /* Text that needed shaping is mostly followed by more (a file in a script
     * that is shaped): it is looked through for a character to shape first,
     * which costs less than laying out what comes before that character. */
    if (font.last_shaped) {
        int at = 0;
        while (at < count) {
            uint32_t code_point = static_cast<unsigned char>(text[at]);
            const int length = code_point - 1 < 0x7F ? 1 : next_char(text + at, count - at, code_point);
            if (!glyph_of(font, code_point).plain) {
                shape_text(font, text, count, extra, layout);
                return;
            }
            at += length;
        }
        font.last_shaped = false;
    }
    layout.runs.clear();
    layout.shaped = false;
    const bool drawn = !font.faces.empty();
    /* Room for the most glyphs there can be, one a byte; cut to what was made at the
     * end. The text of nearly every TextOut is its bytes as they stand (printable
     * ASCII and valid UTF-8 beyond the controls): it is taken whole and written anew
     * only from the first character whose text differs (a control, a byte that is
     * not UTF-8), in room for three bytes of UTF-8 a byte (a Windows-1252 byte can
     * become U+20AC). */
    const size_t most = count > 0 ? static_cast<size_t>(count) : 0;
    layout.glyphs.resize(drawn ? most : 0);
    if (drawn)
        layout.text.assign(text, most);
    else
        layout.text.clear();
    placed_glyph *const glyphs = layout.glyphs.data();
    placed_glyph *glyph_out = glyphs;
    bool rewritten = false;   /* the text differs from the bytes before text_out */
    char *text_start = layout.text.data();
    char *text_out = text_start;
    glyph_run *run = nullptr;
    uint32_t run_face = UINT32_MAX;     /* the face of run; UINT32_MAX: no run yet */
    long pen = 0;
    int i = 0;
    while (i < count) {
        /* Most text is plain ASCII, and most of its glyphs are known already. */
        uint32_t code_point = static_cast<unsigned char>(text[i]);
        int length = 1;
        if (code_point - 1 >= 0x7F) {
            /* Most text of other scripts is two- and three-byte sequences of plain
             * characters known already, in the face of the run open, their text
             * their own bytes, with blanks and ASCII punctuation between their
             * words: those are laid out here, one after the other, as the general
             * path below would. */
            length = 0;
            if (code_point >= 0xC2 && run && !rewritten) {
                /* Nothing is looked up here, so the pages stay where they are; not yet
                 * rewritten, the text is the bytes, so a glyph's text is where its bytes
                 * are and text_out stays i bytes on from text_start. */
                const auto *const bytes = reinterpret_cast<const unsigned char *>(text);
                const std::unique_ptr<std::array<font_glyph, 256>> *const pages = font.pages.data();
                const size_t page_count = font.pages.size();
                const uint32_t in_run = plain_in_face(static_cast<uint16_t>(run_face));
                const int stretch_at = i;
                uint32_t run_blank = no_glyph_yet;   /* blank_glyph of the run's face, once asked */
                while (i < count) {
                    const uint32_t lead = bytes[i];
                    const font_glyph *entry;
                    if (lead - 0x20 < 0x5F) {
                        /* Printable ASCII between the words, as the general path lays it out. */
                        entry = &font.latin1[lead];
                        const uint32_t kind = glyph_kind(*entry);
                        if (kind != in_run) {
                            /* A blank after letters of a fallback face is drawn from that face. */
                            if (lead != ' ' || !entry->known || !entry->plain)
                                break;
                            if (run_blank == no_glyph_yet)
                                run_blank = blank_glyph(font, static_cast<uint16_t>(run_face));
                            if (run_blank == 0)
                                break;
                            *glyph_out++ = {run_blank, static_cast<int32_t>(pen), 0, entry->advance,
                                            static_cast<uint32_t>(i), 1};
                            i++;
                            pen += entry->advance + extra;
                            continue;
                        }
                        length = 1;
                        code_point = lead;
                    } else if (lead - 0xC2 < 0xE0 - 0xC2) {
                        if (count - i < 2 || (bytes[i + 1] & 0xC0) != 0x80)
                            break;
                        const uint32_t point = (lead & 0x1F) << 6 | (bytes[i + 1] & 0x3Fu);
                        if (point < 0xA0)
                            break;
                        code_point = point;
                        length = 2;
                        entry = point < 256 ? &font.latin1[point]
                                : (point >> 8) < page_count && pages[point >> 8] ? &(*pages[point >> 8])[point & 0xFF]
                                                                               : nullptr;
                    } else if (lead - 0xE0 < 0x10) {
                        if (count - i < 3 || (bytes[i + 1] & 0xC0) != 0x80 || (bytes[i + 2] & 0xC0) != 0x80)
                            break;
                        const uint32_t point = (lead & 0x0F) << 12 | (bytes[i + 1] & 0x3Fu) << 6 | (bytes[i + 2] & 0x3Fu);
                        /* The shortest form of a scalar value: no overlong form, no surrogate. */
                        if (point < 0x800 || point - 0xD800 < 0x800)
                            break;
                        code_point = point;
                        length = 3;
                        entry = (point >> 8) < page_count && pages[point >> 8] ? &(*pages[point >> 8])[point & 0xFF]
                                                                             : nullptr;
                    } else {
                        break;
                    }
                    if (!entry || glyph_kind(*entry) != in_run)
                        break;
                    *glyph_out++ = {entry->glyph, static_cast<int32_t>(pen), 0, entry->advance,
                                    static_cast<uint32_t>(i), static_cast<uint32_t>(length)};
                    i += length;
                    pen += entry->advance + extra;
                    length = 0;
                }
                text_out += i - stretch_at;
                if (i >= count)
                    break;
                /* The character that ended the stretch, decoded already when length is set. */
                if (length == 0)
                    code_point = bytes[i];
            }
            if (length == 0)
                length = next_char(text + i, count - i, code_point);
        }
        const font_glyph &glyph = glyph_of(font, code_point);
        /* Marks, joiners and shaped or right-to-left scripts are laid out anew, shaped. */
        if (!glyph.plain) {
            font.last_shaped = true;
            shape_text(font, text, count, extra, layout);
            return;
        }
        if (drawn) {
            uint32_t id = glyph.glyph;
            if (glyph.face != run_face) {
                /* A blank after letters of a fallback face is drawn from that face, in its
                 * cell: text of another script then changes faces at its words' ends only. */
                const uint32_t blank = run && code_point == ' ' ? blank_glyph(font, run->face) : 0;
                const uint32_t first = static_cast<uint32_t>(glyph_out - glyphs);
                if (blank != 0) {
                    id = blank;
                } else {
                    /* A run's glyphs are all those from its first on; it is counted when it ends. */
                    if (run)
                        run->count = first - run->first;
                    run = &layout.runs.emplace_back(glyph_run{glyph.face, first, 0});
                    run_face = glyph.face;
                }
            }
            const uint32_t text_at = static_cast<uint32_t>(text_out - text_start);
            uint32_t text_length = 1;
            if (code_point - 0x20 < 0x5F) {
                /* Not yet rewritten, the text holds the byte already. */
                if (rewritten)
                    *text_out = static_cast<char>(code_point);
                text_out++;
            } else if (length > 1 && code_point >= 0xA0) {
                /* A valid sequence is the character's own UTF-8. */
                if (rewritten)
                    std::memcpy(text_out, text + i, static_cast<size_t>(length));
                text_out += length;
                text_length = static_cast<uint32_t>(length);
            } else {
                if (!rewritten) {
                    layout.text.resize(3 * most);
                    text_start = layout.text.data();
                    text_out = text_start + text_at;
                    rewritten = true;
                }
                text_out = utf8_of(text_out, extracted_code_point(code_point));
                text_length = static_cast<uint32_t>(text_out - text_start) - text_at;
            }
            *glyph_out++ = {id, static_cast<int32_t>(pen), 0, glyph.advance, text_at, text_length};
        }
        i += length;
        pen += glyph.advance + extra;
    }
    if (run)
        run->count = static_cast<uint32_t>(glyph_out - glyphs) - run->first;
    layout.glyphs.resize(static_cast<size_t>(glyph_out - glyphs));
    if (rewritten)
        layout.text.resize(static_cast<size_t>(text_out - text_start));
    layout.width = pen;
}
