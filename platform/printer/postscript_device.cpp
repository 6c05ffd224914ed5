/* postscript_device.cpp: the printer's PostScript device, writing PostScript itself.
 *
 * The device model is the PDF device's: 600 dots per inch from the printable
 * area's top left, the realized fonts and whole-dot advances of font_face.h, text
 * placed as text_placing.h places it (lines moved relative to the line before, a
 * step of one leading by the n procedure, leading blanks as a move, one-byte
 * strings), no background box where the paper is white anyway. The file is 7-bit
 * text: a string whose codes a literal string would escape (glyphs of other
 * scripts than Latin-1's, with codes from 0x80 up) is recoded where that saves
 * bytes, in fonts of its code page's further encodings (ps_fonts.h) that show them
 * at printable bytes, cut where the font that shows them cheapest changes. A page is
 * composed in memory and, when it ends, kept in memory while the pages so far fit a
 * bound, past it added to a spool file, so memory stays bounded and a usual job's
 * pages are not written out and read back; at the end the document is written
 * whole: the DSC comments (its pages counted,
 * its paper upright as bounding box and medium, landscape sheets turned on it), the
 * paper asked of the page device, the prolog's procedures, the font subsets of every
 * glyph used (ps_fonts.h: Type 42, or Type 3 outlines), then the pages, each one saving and restoring the state, so
 * that psnup and CUPS's filters can rearrange them.
 */
#include "platform/printer/postscript_device.h"

#include "platform/gdi/device.h"
#include "platform/gdi/font_face.h"
#include "platform/gdi/text_layout.h"
#include "platform/pdf/pdf_fonts.h"
#include "platform/pdf/pdf_text.h"
#include "platform/printer/printer_drawing.h"
#include "platform/printer/ps_fonts.h"
#include "platform/printer/text_placing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace {

/* The finished pages a document keeps in memory, in bytes, before the rest spill to
 * the spool file: a large job's pages, not a huge one's. */
size_t memory_bound = size_t(32) << 20;
/* The size of one block of pages kept in memory, in bytes: pages are copied into
 * blocks so none is moved again as the document grows. It is the size of a huge
 * page (below). */
constexpr size_t held_block_size = size_t(2) << 20;

/* A block of held pages, given back to free(). */
struct held_block_free {
    void operator()(char *block) const { std::free(block); }
};
using held_block = std::unique_ptr<char[], held_block_free>;

/* A new block for held pages; throws std::bad_alloc, as new does, when there is no memory.
 * Pages are copied into a block once and written out once, so what a block costs is
 * mostly the kernel's giving it fresh memory, one fault a 4 KiB page (a third of a
 * job's time in faults went to them): aligned to a huge page and marked for one, a
 * block takes one fault where the kernel has huge pages to give, and is ordinary
 * memory where it has none. */
held_block new_held_block()
{
    void *block = std::aligned_alloc(held_block_size, held_block_size);
    if (!block)
        throw std::bad_alloc();
    (void)madvise(block, held_block_size, MADV_HUGEPAGE); /* a hint: refused, the block is as good */
    return held_block(static_cast<char *>(block));
}

/* A sheet wider than tall is drawn turned on an upright medium. */
bool sheet_is_landscape(const sheet_geometry &sheet) { return sheet.width > sheet.height; }

/* The bounding box's whole points: a size a hair over whole points from millimetres
 * (Letter's 215.9 mm is 612.0000000001 pt) is that whole number, not the next. */
long whole_points_around(double points) { return static_cast<long>(std::ceil(points - 1e-6)); }

/* The procedures the pages use, in the document's own dictionary. Lines: x y m
 * places one, dx dy d moves it, n steps one leading (set by l) down; s shows, and
 * font string S sets the font and shows. */
constexpr char prolog[] =
    "%%BeginProlog\n"
    "/QSDict 40 dict def QSDict begin\n"
    "/qx 0 def/qy 0 def/ql 0 def\n"
    "/m{/qy exch def/qx exch def qx qy moveto}bind def\n"
    "/d{qy add/qy exch def qx add/qx exch def qx qy moveto}bind def\n"
    "/n{/qy qy ql add def qx qy moveto}bind def\n"
    "/l{/ql exch def}bind def\n"
    "/s/show load def/c/setrgbcolor load def/w/setlinewidth load def/j/setlinecap load def\n"
    "/D/setdash load def/F/rectfill load def/R/rectstroke load def\n"
    "/L{moveto lineto stroke}bind def/f/setfont load def/S{exch setfont show}bind def\n"
    "/sl{[1 0 -0.2 1 0 0]makefont setfont}bind def\n"
    "end\n%%EndProlog\n";

/* The bytes a code takes in a literal string beyond its own: the delimiters and
 * the backslash escaped, and the rest outside printable ASCII written in octal, as
 * the file's readers (DSC parsers, spoolers, mail) expect of text. */
constexpr std::array<unsigned char, 256> literal_escape_extra = [] {
    std::array<unsigned char, 256> extra{};
    for (int code = 0; code < 256; code++)
        extra[code] = code == '(' || code == ')' || code == '\\' ? 1 : code < 0x20 || code >= 0x7F ? 3 : 0;
    return extra;
}();

/* The two hex digits of each code. */
constexpr std::array<std::array<char, 2>, 256> hex_digits = [] {
    constexpr char digits[] = "0123456789abcdef";
    std::array<std::array<char, 2>, 256> pairs{};
    for (int code = 0; code < 256; code++)
        pairs[code] = {digits[code >> 4], digits[code & 15]};
    return pairs;
}();

/* Writes the count codes at at + 1 as the shorter of a literal and a hex string
 * from at on (a literal one where both are as long, so that text reads as text),
 * extra the bytes its literal form adds to them; returns the end. Each code's
 * form starts no earlier than the code itself, so they are written from the last
 * one back over the bare codes. */
[[gnu::always_inline]] inline char *write_string(char *at, size_t count, size_t extra)
{
    const unsigned char *codes = reinterpret_cast<const unsigned char *>(at + 1);
    if (extra > count) {
        char *end = at + 2 + 2 * count;
        end[-1] = '>';
        for (size_t k = count; k-- > 0;)
            std::memcpy(at + 1 + 2 * k, hex_digits[codes[k]].data(), 2);
        at[0] = '<';
        return end;
    }
    char *end = at + 2 + count + extra;
    end[-1] = ')';
    char *to = end - 1;
    for (size_t k = count; extra > 0 && k-- > 0;) {
        const unsigned char code = codes[k];
        switch (literal_escape_extra[code]) {
        case 0:
            *--to = static_cast<char>(code);
            break;
        case 1:
            *--to = static_cast<char>(code);
            *--to = '\\';
            extra -= 1;
            break;
        default:
            *--to = static_cast<char>('0' + (code & 7));
            *--to = static_cast<char>('0' + ((code >> 3) & 7));
            *--to = static_cast<char>('0' + (code >> 6));
            *--to = '\\';
            extra -= 3;
            break;
        }
    }
    at[0] = '(';
    return end;
}

/* The room kept past every string's text beyond the most it takes, for the four
 * codes copy_four moves of a shorter string. */
constexpr size_t room_past = 8;

/* Copies four bytes from `from` to `to` (which may overlap): the codes of a string
 * of up to four, those past it as good as their room. One byte at a time, each read
 * before any is written: the codes were just written a byte at a time, and a wider
 * read of them would wait for those writes. */
inline void copy_four(char *to, const char *from)
{
    const char b0 = from[0], b1 = from[1], b2 = from[2], b3 = from[3];
    to[0] = b0;
    to[1] = b1;
    to[2] = b2;
    to[3] = b3;
}

/* Writes the decimal digits of n at to; returns the end. */
inline char *write_number(char *to, unsigned long n)
{
    if (n < 10) {
        *to++ = static_cast<char>('0' + n);
        return to;
    }
    char digits[20];
    size_t many = 0;
    for (; n > 0; n /= 10)
        digits[many++] = static_cast<char>('0' + n % 10);
    while (many > 0)
        *to++ = digits[--many];
    return to;
}

/* Cuts the text back to its first `size` bytes. */
void cut_back(pdf_text &text, size_t size)
{
    char *end = text.raw_begin(0);
    text.raw_end(end - (text.size() - size));
}

/* What a string costs beyond its codes, in bytes of the file: its delimiters, its
 * operator and line end, and a font's name where it sets one. */
constexpr size_t string_cost = 4;
constexpr size_t font_name_cost = 4;
constexpr size_t encoded_name_cost = 2;  /* most fonts of further encodings have names of one letter */

/* Room for recoding strings (ps_syntax::recode). */
struct recoding {
    std::vector<unsigned char> codes;      /* the string's codes in its shown font's own encoding */
    std::vector<std::pair<size_t, uint32_t>> runs; /* its runs of codes one font shows cheapest: where
                                                      each ends, and those fonts (ps_cheapest_fonts) */
};

/* PostScript's text procedures for place_text. */
struct ps_syntax {
    /* Ghostscript draws a string shown from where the one before ended off the whole
     * dots now and then: each TextOut is placed. */
    static constexpr bool strings_go_on = false;
    pdf_text &page;
    long &selected;          /* the shown font place_text has selected, -1 none */
    long &font_set;          /* the font the page has set: a shown font's index, -2 - n for the font of
                                encoded font number n (ps_encoded_font); -1 none */
    bool &slanted;           /* and whether it was set slanted */
    bool sheared;            /* this TextOut's font slants */
    pdf_font_set &fonts;
    ps_font_encodings &encodings;
    recoding &scratch;

    void begin_line(long x, long baseline, bool slant, bool placed)
    {
        (void)placed;
        page << x << ' ' << baseline << " m\n";
        if (slant != slanted && selected >= 0) {
            font_set = -1; /* the font set is the other slant's */
            select_font(selected, pdf_font_resource{});
        }
    }
    void move_line(long dx, long dy) { page << dx << ' ' << dy << " d\n"; }
    void set_leading(long dy) { page << dy << " l\n"; }
    void select_run(const loaded_face &face, const pdf_font_resource &resource)
    {
        (void)face;
        (void)resource;
    }
    void select_font(long shown, const pdf_font_resource &resource)
    {
        (void)resource;
        /* An upright font is set by the string shown next (S), as text of several
         * scripts changes fonts at nearly every word. */
        if (sheared) {
            page << "qf" << shown << " sl\n";
            font_set = shown;
        }
        selected = shown;
        slanted = sheared;
    }
    char *begin_string(size_t most, bool next_line)
    {
        /* The codes are put bare after a byte kept for the opening delimiter and
         * written out as a string when it ends: a literal string at most four bytes
         * a code, or a hex string of two. */
        string_start = page.size();
        setting_font = font_set != selected;
        /* A font set by the string is named when it ends, in room kept before it: a
         * recoded string names another. And room for a longer name than none. */
        char *out = page.raw_begin((setting_font ? name_room : 0) + 4 + 4 * most + 8 + room_past);
        if (setting_font)
            out += name_room;
        if (next_line)
            *out++ = 'n';
        string_at = out;
        literal_extra = 0;
        return out + 1;
    }
    static char *put_code(char *out, unsigned char code)
    {
        *out++ = static_cast<char>(code);
        return out;
    }
    /* The escapes' bytes, summed by place_text's glyph loop as it puts the codes. */
    static size_t code_cost(unsigned char code) { return literal_escape_extra[code]; }
    void add_cost(size_t extra) { literal_extra += extra; }
    void end_string(char *out, bool next_line)
    {
        const size_t count = static_cast<size_t>(out - string_at - 1);
        /* Codes a literal string escapes may have printable bytes in a further
         * encoding, and one set already may show the string too. */
        if (!sheared && (literal_extra > 0 || font_set < -1) && recode(count, next_line))
            return;
        if (setting_font && literal_extra == 0 && count <= 4) {
            /* Most strings of shaped text are a cluster or two naming their font:
             * written after the name, in place, the codes copied a byte at a time. */
            char *to = page.raw_begin(0) - page.size() + string_start;
            const char *codes = string_at + 1;
            *to++ = 'q';
            *to++ = 'f';
            to = write_number(to, static_cast<unsigned long>(selected));
            if (next_line) {
                *to++ = ' ';
                *to++ = 'n';
            }
            *to++ = '(';
            copy_four(to, codes);
            to += count;
            *to++ = ')';
            *to++ = 'S';
            *to++ = '\n';
            page.raw_end(to);
            font_set = selected;
            return;
        }
        char *end = write_string(string_at, count, literal_extra);
        if (setting_font) {
            char name[name_room];
            size_t length = 0;
            name[length++] = 'q';
            name[length++] = 'f';
            length = static_cast<size_t>(write_number(name + length, static_cast<unsigned long>(selected)) - name);
            if (next_line)
                name[length++] = ' ';
            char *start = page.raw_begin(0) - page.size() + string_start;
            char *from = next_line ? string_at - 1 : string_at;
            std::memmove(start + length, from, static_cast<size_t>(end - from));
            std::memcpy(start, name, length);
            end = start + length + (end - from);
        }
        end[0] = setting_font ? 'S' : 's';
        end[1] = '\n';
        page.raw_end(end + 2);
        font_set = selected;
    }

    /* Writes the open string's count codes anew from its start, cut where the font
     * that shows them in the fewest bytes changes, each piece in that font (the
     * shown font or one of its page's further encodings); returns false (nothing
     * written) when the string as it is costs no more. */
    bool recode(size_t count, bool next_line)
    {
        ps_shown_recoding &recoding = ps_recoding_of(encodings, fonts, static_cast<size_t>(selected));
        ps_page_encodings &page_encodings = *recoding.page;
        uint32_t set_bit = font_set == selected ? 1 : 0; /* the font set now, among this string's */
        if (font_set < -1) {
            const auto [font_shown, encoding] = encodings.fonts[static_cast<size_t>(-2 - font_set)];
            if (font_shown == static_cast<size_t>(selected) && encoding < 27)
                set_bit = 2u << encoding;
        }
        if (literal_extra == 0 && set_bit <= 1)
            return false;
        unsigned char *bare = reinterpret_cast<unsigned char *>(string_at + 1);
        /* The fonts showing every code cheapest, and how often none does. The codes are
         * also turned, after themselves, into the bytes of the encoding the shown font
         * was last written in, which is most often the one chosen. */
        const size_t guess = set_bit > 1 ? static_cast<size_t>(std::countr_zero(set_bit)) - 1 : recoding.last_encoding;
        bool guessed = guess < page_encodings.encodings.size();
        unsigned char *guessed_bytes = bare + count;
        size_t guessed_extra = 0;
        uint32_t run = 0x0FFFFFFF;
        size_t codes_cost = 0; /* the bytes of the codes in a font that shows them cheapest */
        /* Most often every code is known and one font shows them all: one pass, no branch a
         * code. A code not worked out yet has no fonts (0), which leaves none for the run. */
        if (guessed) {
            const uint8_t *byte_of = page_encodings.encodings[guess].byte_of.data();
            for (size_t k = 0; k < count; k++) {
                const unsigned char code = bare[k];
                const uint32_t cheapest = page_encodings.cheapest[code];
                run &= cheapest;
                codes_cost += cheapest >> 28;
                const uint8_t byte = byte_of[code];
                guessed_bytes[k] = byte;
                guessed_extra += literal_escape_extra[byte];
            }
        } else {
            for (size_t k = 0; k < count; k++) {
                const uint32_t cheapest = page_encodings.cheapest[bare[k]];
                run &= cheapest;
                codes_cost += cheapest >> 28;
            }
        }
        size_t cuts = 0;
        if (run == 0) {
            /* Codes worked out now (which may make an encoding, and then again: the codes
             * before it may be shown there too), or pieces in several fonts. Pieces do not
             * take the guessed bytes, and codes worked out now may have given the guessed
             * encoding bytes it did not have. */
            guessed = false;
            for (size_t encodings_before = SIZE_MAX; encodings_before != page_encodings.encodings.size();) {
                encodings_before = page_encodings.encodings.size();
                run = 0x0FFFFFFF;
                cuts = 0;
                codes_cost = 0;
                for (size_t k = 0; k < count; k++) {
                    const uint32_t cheapest =
                        ps_cheapest_fonts(page_encodings, *recoding.face, recoding.page_index, bare[k]);
                    codes_cost += cheapest >> 28;
                    if ((run & cheapest) == 0) {
                        cuts++;
                        run = 0x0FFFFFFF;
                    }
                    run &= cheapest;
                }
            }
        }
        /* Each run in the font set if it can, else the shown font, else its first encoding. */
        auto chosen = [&](uint32_t among, uint32_t set) {
            return among & set ? set : among & 1 ? 1u : among & (~among + 1);
        };
        const size_t as_it_is = string_cost + (setting_font ? font_name_cost : 0) +
                                std::min(count + literal_extra, 2 * count);
        if (cuts == 0) {
            const uint32_t bit = chosen(run, set_bit);
            /* Leaving the shown font set for an encoding costs its name, and the shown
             * font's again when the text goes back to it, as text mostly in one script does. */
            if (bit == 1 || (bit != set_bit && as_it_is <= string_cost + codes_cost + encoded_name_cost +
                                                               (set_bit == 1 ? font_name_cost : 0)))
                return false;
            const size_t encoding = static_cast<size_t>(std::countr_zero(bit)) - 1;
            recoding.last_encoding = encoding;
            const bool turned = guessed && encoding == guess;
            recode_in_place(count, next_line, recoding, encoding, turned ? guessed_bytes : nullptr, guessed_extra);
            return true;
        }
        /* Pieces in several fonts: written so only when that costs fewer bytes. */
        scratch.runs.clear();
        run = 0x0FFFFFFF;
        size_t recoded_cost = 0;
        for (size_t k = 0; k < count; k++) {
            const uint32_t cheapest = page_encodings.cheapest[bare[k]];
            recoded_cost += cheapest >> 28;
            if ((run & cheapest) == 0) {
                scratch.runs.emplace_back(k, run);
                run = 0x0FFFFFFF;
            }
            run &= cheapest;
        }
        scratch.runs.emplace_back(count, run);
        uint32_t font = set_bit;
        for (const auto &[end, among] : scratch.runs) {
            const uint32_t next = chosen(among, font);
            recoded_cost += string_cost + (next == font ? 0 : font_name_cost);
            font = next;
        }
        if (as_it_is <= recoded_cost)
            return false;
        scratch.codes.assign(bare, bare + count);
        cut_back(page, string_start);
        size_t first = 0;
        for (const auto &[end, among] : scratch.runs) {
            const uint32_t bit = chosen(among, set_bit);
            const size_t encoding = static_cast<size_t>(std::countr_zero(bit)) - 1;
            const long font_now =
                bit == 1 ? selected : -2 - ps_encoded_font(encodings, static_cast<size_t>(selected), encoding);
            const bool set = font_now != font_set;
            const bool step = first == 0 && next_line;
            if (set) {
                if (bit == 1)
                    page << "qf" << selected;
                else
                    ps_encoded_font_name(page, -2 - font_now);
                if (step)
                    page << ' ';
            }
            char *at = page.raw_begin(4 + 4 * (end - first));
            if (step)
                *at++ = 'n';
            size_t extra = 0;
            if (bit == 1) {
                std::memcpy(at + 1, scratch.codes.data() + first, end - first);
                for (size_t k = first; k < end; k++)
                    extra += literal_escape_extra[scratch.codes[k]];
            } else {
                const std::array<uint8_t, 256> &byte_of = page_encodings.encodings[encoding].byte_of;
                for (size_t k = first; k < end; k++) {
                    const unsigned char byte = byte_of[scratch.codes[k]];
                    at[1 + k - first] = static_cast<char>(byte);
                    extra += literal_escape_extra[byte];
                }
            }
            page.raw_end(write_string(at, end - first, extra));
            page << (set ? "S\n" : "s\n");
            font_set = font_now;
            set_bit = bit;
            first = end;
        }
        return true;
    }

    /* Writes the open string's count codes, in the shown font's page's further
     * encoding `encoding`, from its start, its font named before it when not set;
     * turned: the codes as that encoding's bytes already (turned_extra their
     * escapes), or null to turn them here. */
    void recode_in_place(size_t count, bool next_line, const ps_shown_recoding &recoding, size_t encoding,
                         const unsigned char *turned, size_t turned_extra)
    {
        const long number = encoding < recoding.fonts.size() && recoding.fonts[encoding] >= 0
                                ? recoding.fonts[encoding]
                                : ps_encoded_font(encodings, static_cast<size_t>(selected), encoding);
        size_t extra = turned_extra;
        if (!turned) {
            unsigned char *codes = reinterpret_cast<unsigned char *>(string_at + 1);
            const std::array<uint8_t, 256> &byte_of = recoding.page->encodings[encoding].byte_of;
            extra = 0;
            for (size_t k = 0; k < count; k++) {
                const uint8_t byte = byte_of[codes[k]];
                codes[k] = byte;
                extra += literal_escape_extra[byte];
            }
            turned = codes;
        }
        /* What goes before the string: the font's name where it changes, and the step to the next line. */
        char before[24];
        size_t length = 0;
        const bool set = -2 - number != font_set;
        if (set) {
            length = ps_encoded_font_name(before, number);
            if (next_line)
                before[length++] = ' ';
        }
        if (next_line)
            before[length++] = 'n';
        char *start = page.raw_begin(0) - page.size() + string_start;
        if (extra == 0 && count <= 4) {
            /* A cluster or two of printable bytes, as shaped text mostly is: the
             * bytes copied a byte at a time, read before they are written over. */
            copy_four(start + length + 1, reinterpret_cast<const char *>(turned));
            for (size_t k = 0; k < length; k++)
                start[k] = before[k];
            char *to = start + length;
            to[0] = '(';
            to += 1 + count;
            to[0] = ')';
            to[1] = set ? 'S' : 's';
            to[2] = '\n';
            page.raw_end(to + 3);
            font_set = -2 - number;
            return;
        }
        /* The bytes moved once, to where the string now starts (room was kept for a longer name). */
        char *at = start + length;
        std::memmove(at + 1, turned, count);
        char *end = write_string(at, count, extra);
        for (size_t k = 0; k < length; k++)
            start[k] = before[k];
        end[0] = set ? 'S' : 's';
        end[1] = '\n';
        page.raw_end(end + 2);
        font_set = -2 - number;
    }

    static constexpr size_t name_room = 24; /* bytes kept for a font's name and a blank */
    bool setting_font = false;  /* the open string sets its shown font (shown by S) */
    size_t string_start = 0;    /* where the open string's text begins, its font's name first (room
                                   kept for it when the string sets a font) */
    char *string_at = nullptr;  /* where the open string's delimiter goes, its codes after it */
    size_t literal_extra = 0;   /* the bytes its codes' escapes add in a literal string (add_cost) */
};

/* What the page's graphics state holds now, so that nothing is set twice. */
struct ps_state {
    long colour = -1;         /* 0xRRGGBB plus the grey flag; -1 unknown */
    double line_width = -1;   /* dots */
    int dash = -1;            /* the pen style whose dashes are set */
    int cap = -1;             /* 0 butt, 1 round */
    long font_set = -1;       /* the font set: a shown font's index, -2 - n for encoded font n; -1 none */
    bool slanted = false;     /* the font was set slanted */
    text_place_state text;
};

class postscript_device final : public printer_device_base {
public:
    explicit postscript_device(std::unique_ptr<printer_port> port) : printer_device_base(std::move(port)) {}
    ~postscript_device() override { close_output(); }


    int start_doc(dc_record &dc, const char *name, const char *output) override;
    int start_page(dc_record &dc) override;
    int end_page(dc_record &dc) override;
    int end_doc(dc_record &dc, bool page_open) override;

private:
    std::FILE *spool_ = nullptr;                /* the pages past the memory bound; null outside a document */
    std::vector<held_block> held_;              /* the first pages, in blocks of held_block_size bytes */
    size_t held_bytes_ = 0;                     /* bytes of pages in held_ */
    bool spilled_ = false;                      /* a page went to the spool: the rest follow it there */
    pdf_text page_;                             /* the open page */
    ps_state state_;
    ps_font_encodings encodings_;               /* the code pages' further encodings so far */
    recoding recoding_;                         /* room for recoding strings */
    std::string title_;
    int pages_ = 0;

    bool drawing(const dc_record &dc) const override { return spool_ && dc.doc == doc_state::in_page; }
    void fill_box(COLORREF colour, bool grey, double left, double top, double width, double height) override;
    void stroke_box(const logical_pen &pen, double left, double top, double width, double height) override;
    void stroke_line(const logical_pen &pen, const line_ends &ends) override;
    void show_text(dc_record &dc, realized_font &font, font_resources &known, long x, long baseline) override;
    void set_colour(COLORREF colour, bool grey);
    void set_pen(const logical_pen &pen);
    void hold(std::string_view page);
    bool write_head();
    void close_output() override;
};

void postscript_device::set_colour(COLORREF value, bool grey)
{
    const long key = static_cast<long>(value & 0xFFFFFF) | (grey ? 0x1000000L : 0);
    if (state_.colour == key)
        return;
    for (double channel : colour_channels(value, grey))
        page_.fixed(channel, 3) << ' ';
    page_ << "c\n";
    state_.colour = key;
}

void postscript_device::set_pen(const logical_pen &pen)
{
    set_colour(pen.colour, false);
    const double width = std::max(pen.width, 1);
    if (state_.line_width != width) {
        page_.fixed(width, 3) << " w\n";
        state_.line_width = width;
    }
    write_pen_pattern(page_, pen_pattern_of(pen), state_.cap, state_.dash, "j", "D");
}

void postscript_device::fill_box(COLORREF colour, bool grey, double left, double top, double width, double height)
{
    set_colour(colour, grey);
    page_.fixed(left, 2) << ' ';
    page_.fixed(top, 2) << ' ';
    page_.fixed(width, 2) << ' ';
    page_.fixed(height, 2) << " F\n";
}

void postscript_device::stroke_box(const logical_pen &pen, double left, double top, double width, double height)
{
    set_pen(pen);
    page_.fixed(left, 1) << ' ';
    page_.fixed(top, 1) << ' ';
    page_.fixed(width, 1) << ' ';
    page_.fixed(height, 1) << " R\n";
}

void postscript_device::stroke_line(const logical_pen &pen, const line_ends &ends)
{
    set_pen(pen);
    page_.fixed(ends.to_x, 1) << ' ';
    page_.fixed(ends.to_y, 1) << ' ';
    page_.fixed(ends.from_x, 1) << ' ';
    page_.fixed(ends.from_y, 1) << " L\n";
}

void postscript_device::show_text(dc_record &dc, realized_font &font, font_resources &known, long x, long baseline)
{
    set_colour(dc.text_colour, font.grey);
    ps_syntax syntax{page_, state_.text.font, state_.font_set, state_.slanted, font.oblique, *fonts_, encodings_,
                     recoding_};
    /* PostScript's show adds no spacing of its own: extra spacing is a move. */
    place_text(syntax, state_.text, *fonts_, known, font, layout_, x, baseline, 0);
}

int postscript_device::start_doc(dc_record &dc, const char *name, const char *output)
{
    (void)dc;
    (void)output; /* the file was chosen in the Print dialog */
    if (!open_document())
        return -1;
    spool_ = std::tmpfile();
    if (!spool_) {
        const int error = errno;
        port_->discard();
        printer_set_error("cannot make the document for " + port_->target_name() + ": " + std::strerror(error));
        return -1;
    }
    pages_ = 0;
    held_.clear();
    held_bytes_ = 0;
    spilled_ = false;
    encodings_ = ps_font_encodings{};
    title_ = utf8_title(name);
    return 1;
}

int postscript_device::start_page(dc_record &dc)
{
    (void)dc;
    if (broken_ || !spool_)
        return -1;
    page_.clear();
    const sheet_geometry &sheet = port_->sheet();
    const bool landscape = sheet_is_landscape(sheet);
    page_ << "%%Page: " << pages_ + 1 << ' ' << pages_ + 1
          << (landscape ? "\n%%PageOrientation: Landscape" : "\n%%PageOrientation: Portrait")
          << "\n%%BeginPageSetup\nQSDict begin/qs_page save def\n";
    state_ = ps_state{};
    /* A landscape sheet is drawn turned a quarter anticlockwise on the upright
     * medium the header asks for, its top along the medium's left edge, as text
     * printers write landscape: printers, psnup and CUPS's filters expect an
     * upright page of the paper's size. */
    if (landscape) {
        page_ << "90 rotate 0 ";
        page_.fixed(-points_of_mm(sheet.height), 4) << " translate\n";
    }
    /* Dots from the printable area's top left, y down. */
    page_.fixed(points_of_mm(sheet.left), 4) << ' ';
    page_.fixed(points_of_mm(sheet.height - sheet.top), 4) << " translate ";
    page_.fixed(72.0 / printer_dpi, 2) << ' ';
    page_.fixed(-72.0 / printer_dpi, 2) << " scale\n%%EndPageSetup\n";
    return 1;
}

int postscript_device::end_page(dc_record &dc)
{
    (void)dc;
    if (broken_ || !spool_)
        return -1;
    page_ << "qs_page restore end showpage\n%%PageTrailer\n";
    spilled_ = spilled_ || held_bytes_ + page_.size() > memory_bound;
    if (!spilled_)
        hold(std::string_view(page_.data(), page_.size()));
    else if (std::fwrite(page_.data(), 1, page_.size(), spool_) != page_.size())
        return fail_and_close("cannot finish a page", errno);
    pages_++;
    return 1;
}

/* Appends a finished page to the pages held in memory, a new block as each fills. */
void postscript_device::hold(std::string_view page)
{
    while (!page.empty()) {
        const size_t used = held_bytes_ % held_block_size;
        if (used == 0)
            held_.push_back(new_held_block());
        const size_t part = std::min(page.size(), held_block_size - used);
        std::memcpy(held_.back().get() + used, page.data(), part);
        held_bytes_ += part;
        page.remove_prefix(part);
    }
}

/* The DSC comments, the prolog and the fonts, before the pages. */
bool postscript_device::write_head()
{
    const sheet_geometry &sheet = port_->sheet();
    pdf_text head;
    head << "%!PS-Adobe-3.0\n%%Creator: Quiltsheet\n%%Title: ";
    /* A DSC text line: the title with the bytes that would end or break it left out. */
    for (char c : title_)
        if (static_cast<unsigned char>(c) >= 0x20)
            head << c;
    char date[64];
    if (crt_format_local_time(date, sizeof date, "%a %b %d %H:%M:%S %Y", crt_time()) > 0)
        head << "\n%%CreationDate: " << std::string_view(date);
    /* The medium upright, whichever way the sheet is drawn on it. */
    const bool landscape = sheet_is_landscape(sheet);
    const double medium_width = points_of_mm(landscape ? sheet.height : sheet.width);
    const double medium_height = points_of_mm(landscape ? sheet.width : sheet.height);
    head << "\n%%Pages: " << pages_ << "\n%%PageOrder: Ascend\n%%Orientation: "
         << (landscape ? "Landscape" : "Portrait") << "\n%%BoundingBox: 0 0 "
         << whole_points_around(medium_width) << ' ' << whole_points_around(medium_height)
         << "\n%%HiResBoundingBox: 0 0 ";
    head.fixed(medium_width, 4) << ' ';
    head.fixed(medium_height, 4) << "\n%%DocumentMedia: Plain ";
    head.fixed(medium_width, 4) << ' ';
    head.fixed(medium_height, 4) << " 0 () ()\n%%LanguageLevel: 2\n%%EndComments\n" << prolog;
    /* Asked only where the interpreter can set it (an encapsulating program may
     * not): a printer or ghostscript then feeds or makes this paper, not its own
     * default. Whole points, as paper tables name sizes. */
    head << "%%BeginSetup\n/setpagedevice where{pop<</PageSize[" << std::lround(medium_width) << ' '
         << std::lround(medium_height) << "]>>setpagedevice}if\nQSDict begin\n";
    ps_fonts_write(*fonts_, encodings_, head);
    head << "end\n%%EndSetup\n";
    return port_->write(head.data(), head.size());
}

int postscript_device::end_doc(dc_record &dc, bool page_open)
{
    if (broken_ || !spool_ || (page_open && end_page(dc) <= 0)) {
        broken_ = false;
        return -1;
    }
    if (std::fflush(spool_) != 0 || std::fseek(spool_, 0, SEEK_SET) != 0)
        return fail_and_close("cannot finish the document", errno);
    if (!write_head())
        return fail_and_close("cannot finish the document", port_->write_error());
    for (size_t block = 0; block < held_.size(); block++) {
        const size_t length = std::min(held_block_size, held_bytes_ - block * held_block_size);
        if (!port_->write(held_[block].get(), length))
            return fail_and_close("cannot finish the document", port_->write_error());
    }
    held_.clear();
    held_bytes_ = 0;
    if (spilled_) {
        std::vector<char> block(256 * 1024);
        size_t got = 0;
        while ((got = std::fread(block.data(), 1, block.size(), spool_)) > 0)
            if (!port_->write(block.data(), got))
                return fail_and_close("cannot finish the document", port_->write_error());
        if (std::ferror(spool_))
            return fail_and_close("cannot finish the document", errno);
    }
    static constexpr char trailer[] = "%%Trailer\n%%EOF\n";
    if (!port_->write(trailer, sizeof trailer - 1))
        return fail_and_close("cannot finish the document", port_->write_error());
    std::fclose(spool_);
    spool_ = nullptr;
    fonts_.reset();
    font_cache_.clear();
    return port_->finish(title_, pages_);
}

/* Releases the spool and the output, removing an unfinished file. */
void postscript_device::close_output()
{
    if (spool_)
        std::fclose(spool_);
    spool_ = nullptr;
    held_.clear();
    held_bytes_ = 0;
    fonts_.reset();
    font_cache_.clear();
    page_.clear();
    port_->discard();
}

} // namespace

size_t postscript_device_set_memory_bound(size_t bytes) { return std::exchange(memory_bound, bytes); }

std::unique_ptr<gdi_device> postscript_device_create(std::unique_ptr<printer_port> output)
{
    return std::make_unique<postscript_device>(std::move(output));
}
