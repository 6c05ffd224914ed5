/* pdf_fonts.cpp: subsetting faces with harfbuzz and writing them as Type0 CID fonts. */
#include "platform/pdf/pdf_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CID_H
#include FT_TRUETYPE_TABLES_H
#include <hb-subset.h>
#include <hb.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

FT_Face ft(const loaded_face &face) { return static_cast<FT_Face>(face.ft_face); }

/* A subset face as harfbuzz made it; empty when the face could not be subset. */
struct subset_font {
    hb_blob_t *blob = nullptr;
    bool cff = false;                    /* CFF outlines (FontFile3), else glyf (FontFile2) */
    bool cff_alone = false;              /* the CFF table alone (CIDFontType0C), not an OpenType file */
    std::vector<uint32_t> glyph_ids;     /* [glyph of the face]: its id in the subset; empty: ids kept, or
                                            the CFF table alone, whose charset gives each glyph's CID */

    ~subset_font()
    {
        if (blob)
            hb_blob_destroy(blob);
    }
    const char *data() const { return blob ? hb_blob_get_data(blob, nullptr) : nullptr; }
    size_t size() const { return blob ? hb_blob_get_length(blob) : 0; }
};

bool has_table(hb_face_t *face, hb_tag_t tag)
{
    hb_blob_t *table = hb_face_reference_table(face, tag);
    bool present = hb_blob_get_length(table) > 0;
    hb_blob_destroy(table);
    return present;
}

bool cff_outlines(hb_face_t *face)
{
    return has_table(face, HB_TAG('C', 'F', 'F', ' ')) || has_table(face, HB_TAG('C', 'F', 'F', '2'));
}

/* How a face's subset is cut. */
enum class subset_kind {
    ids_kept,    /* every glyph keeps its id */
    renumbered,  /* the glyphs numbered anew, an OpenType file */
    cff_alone,   /* the glyphs numbered anew, the CFF table alone */
};

/* The glyphs drawn from the face (those with a character noted), in order. They
 * are read from its code pages, which hold every glyph drawn, rather than from its
 * entries of every glyph: a CJK face has 65,000. */
std::vector<uint32_t> drawn_glyphs(const pdf_face &used)
{
    std::vector<uint32_t> drawn;
    if (!used.characters.empty() && used.characters[0] != 0)
        drawn.push_back(0);
    for (const glyph_code_page &page : used.codes.pages)
        for (size_t code = 0; code < page.glyphs.size(); code++) {
            const uint32_t glyph = page.glyphs[code];
            if (page.used[code] && glyph != 0 && glyph < used.characters.size() && used.characters[glyph] != 0)
                drawn.push_back(glyph);
        }
    std::sort(drawn.begin(), drawn.end());
    drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
    return drawn;
}

/* Whether the glyphs drawn (in order) from a CFF font keep their ids as CIDs: the
 * font is CID-keyed and its charset gives each of them its glyph id as its CID. */
bool cids_are_glyph_ids(const pdf_face &used, const std::vector<uint32_t> &drawn)
{
    FT_Face face = ft(*used.face);
    FT_Bool cid_keyed = 0;
    if (FT_Get_CID_Is_Internally_CID_Keyed(face, &cid_keyed) != 0 || !cid_keyed)
        return false;
    for (uint32_t glyph : drawn) {
        FT_UInt cid = 0;
        if (glyph != 0 && (FT_Get_CID_From_Glyph_Index(face, glyph, &cid) != 0 || cid != glyph))
            return false;
    }
    return true;
}

/* How the subset is cut. Keeping every id makes harfbuzz write an entry per glyph
 * up to the last one drawn (advances, locations, CFF charstrings), which for a CJK
 * face of 65,000 glyphs costs more than the rest of a long job's fonts. So a
 * TrueType subset is numbered anew, its CIDs (the face's glyph ids) mapped to the
 * new ids by a CIDToGIDMap or the Type 42 CharStrings. Readers take the CIDs of a
 * CFF font in an OpenType file for glyph ids, whatever its charset says, but look
 * them up in the charset of a CFF font embedded alone; so a CID-keyed font whose
 * CIDs are its glyph ids is numbered anew and embedded alone when cff_alone allows
 * (its charset keeps each glyph's CID), and other CFF fonts keep their ids. */
subset_kind kind_of_subset(const pdf_face &used, const std::vector<uint32_t> &drawn, hb_face_t *face, bool cff_alone)
{
    if (!cff_outlines(face))
        return subset_kind::renumbered;
    if (cff_alone && has_table(face, HB_TAG('C', 'F', 'F', ' ')) && cids_are_glyph_ids(used, drawn))
        return subset_kind::cff_alone;
    return subset_kind::ids_kept;
}

/* One table of a face being put together. */
struct face_table {
    hb_tag_t tag;
    hb_blob_t *bytes;                    /* referenced */
};

/* A face's file mapped copy-on-write with room after its bytes, for a face made of
 * some of its tables: their bytes stay where the file has them. */
struct composed_file {
    char *bytes = nullptr;               /* the mapping: the file's bytes, then the room */
    size_t mapped = 0;                   /* its length, bytes */
};

void unmap_composed(void *user_data)
{
    composed_file *composed = static_cast<composed_file *>(user_data);
    munmap(composed->bytes, composed->mapped);
    delete composed;
}

/* The file's first `length` bytes (the length harfbuzz read) mapped, or read when
 * it cannot be mapped, followed by zeroed room up to `size` bytes; null when the
 * file cannot be read or is no longer that long. */
composed_file *map_with_room(const std::string &path, size_t length, size_t size)
{
    const long page = sysconf(_SC_PAGESIZE);
    const size_t page_size = page > 0 ? static_cast<size_t>(page) : 4096;
    const size_t mapped = (size + page_size - 1) / page_size * page_size;
    void *area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        return nullptr;
    auto *composed = new composed_file{static_cast<char *>(area), mapped};
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status;
    bool read_all = fd >= 0 && fstat(fd, &status) == 0 && status.st_size >= 0 &&
                    static_cast<size_t>(status.st_size) == length;
    /* Mapped over the room's start: only the pages written to are copied. The
     * file's last page ends in zeros, which the room after it may take. */
    if (read_all && mmap(area, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
        /* A failed mapping may have taken the room's pages with it. */
        read_all = mmap(area, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == area;
        size_t done = 0;
        while (read_all && done < length) {
            const ssize_t got = pread(fd, composed->bytes + done, length - done, static_cast<off_t>(done));
            read_all = got > 0;
            done += got > 0 ? static_cast<size_t>(got) : 0;
        }
    }
    if (fd >= 0)
        close(fd);
    if (!read_all) {
        unmap_composed(composed);
        return nullptr;
    }
    return composed;
}

/* A face of the tables given (which are released), on the bytes of its file: the
 * tables that are the file's own stay where they are, others go after the file's
 * bytes with a table directory of them all, which a collection header written
 * over the file's own header names as its one face. Nothing the subsetter reads
 * is copied, though a CJK face's CFF table is some 15 MB, and the subsetter reads
 * nothing else: a CJK or symbol face's character map alone costs it more than
 * cutting the glyphs, for it collects every mapping of the face. Null when there
 * are no tables or the file cannot be read again. */
hb_face_t *face_of_tables(const std::string &path, hb_blob_t *file, std::vector<face_table> tables, bool cff)
{
    std::sort(tables.begin(), tables.end(), [](const face_table &a, const face_table &b) { return a.tag < b.tag; });
    unsigned int file_length = 0;
    const char *file_bytes = hb_blob_get_data(file, &file_length);
    constexpr size_t header = 16; /* the collection header of one face */
    const size_t count = tables.size();
    const size_t directory = (static_cast<size_t>(file_length) + 3) & ~size_t{3};
    std::vector<size_t> offsets(count);
    size_t size = directory + 12 + 16 * count;
    for (size_t i = 0; i < count; i++) {
        unsigned int length = 0;
        const char *data = hb_blob_get_data(tables[i].bytes, &length);
        /* A table within the file's header (a broken file) is placed after it as well. */
        if (data && file_bytes && data >= file_bytes + header && data + length <= file_bytes + file_length) {
            offsets[i] = static_cast<size_t>(data - file_bytes);
        } else {
            offsets[i] = size;
            size += (length + 3) & ~3u;
        }
    }
    composed_file *composed =
        count > 0 && file_length >= header && size <= UINT32_MAX ? map_with_room(path, file_length, size) : nullptr;
    auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int k = 0; k < bytes; k++)
            composed->bytes[at + static_cast<size_t>(k)] = static_cast<char>(value >> (8 * (bytes - 1 - k)));
    };
    if (composed) {
        put(0, HB_TAG('t', 't', 'c', 'f'), 4);
        put(4, 0x00010000u, 4);
        put(8, 1, 4);
        put(12, static_cast<uint32_t>(directory), 4);
        uint32_t power = 1;
        uint32_t log = 0;
        while (power * 2 <= count) {
            power *= 2;
            log++;
        }
        put(directory, cff ? HB_TAG('O', 'T', 'T', 'O') : 0x00010000u, 4);
        put(directory + 4, static_cast<uint32_t>(count), 2);
        put(directory + 6, 16 * power, 2);
        put(directory + 8, log, 2);
        put(directory + 10, static_cast<uint32_t>(16 * count - 16 * power), 2);
        for (size_t i = 0; i < count; i++) {
            unsigned int length = 0;
            const char *data = hb_blob_get_data(tables[i].bytes, &length);
            const size_t record = directory + 12 + 16 * i;
            put(record, tables[i].tag, 4);
            put(record + 4, 0, 4);
            put(record + 8, static_cast<uint32_t>(offsets[i]), 4);
            put(record + 12, length, 4);
            if (offsets[i] > directory && length > 0)
                std::memcpy(composed->bytes + offsets[i], data, length);
        }
    }
    for (const face_table &table : tables)
        hb_blob_destroy(table.bytes);
    if (!composed)
        return nullptr;
    hb_blob_t *blob = hb_blob_create(composed->bytes, static_cast<unsigned int>(size), HB_MEMORY_MODE_READONLY,
                                     composed, unmap_composed);
    hb_face_t *made = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    return made;
}

/* The tables a CFF font embedded alone is cut from, face being the face of file;
 * null when one is missing. */
hb_face_t *cff_tables_alone(const pdf_face &used, hb_blob_t *file, hb_face_t *face)
{
    std::vector<face_table> tables;
    for (hb_tag_t tag : {HB_TAG('C', 'F', 'F', ' '), HB_TAG('h', 'e', 'a', 'd'), HB_TAG('m', 'a', 'x', 'p')}) {
        tables.push_back({tag, hb_face_reference_table(face, tag)});
        if (hb_blob_get_length(tables.back().bytes) == 0) {
            for (const face_table &table : tables)
                hb_blob_destroy(table.bytes);
            return nullptr;
        }
    }
    return face_of_tables(used.face->file, file, std::move(tables), true);
}

/* The face's character map cut to the glyphs drawn (format 12, Windows Unicode):
 * what the subset's map keeps of it, which renderers that hint the glyphs themselves
 * read to learn the face's scripts. */
hb_blob_t *drawn_character_map(const pdf_face &used)
{
    FT_Face face = ft(*used.face);
    std::vector<std::pair<uint32_t, uint32_t>> mapped; /* character, glyph, in order */
    FT_UInt glyph = 0;
    for (FT_ULong character = FT_Get_First_Char(face, &glyph); glyph != 0;
         character = FT_Get_Next_Char(face, character, &glyph))
        if (glyph < used.characters.size() && used.characters[glyph] != 0)
            mapped.push_back({static_cast<uint32_t>(character), glyph});
    const size_t length = 16 + 12 * mapped.size();
    std::string table(12 + length, '\0');
    auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int k = 0; k < bytes; k++)
            table[at + static_cast<size_t>(k)] = static_cast<char>(value >> (8 * (bytes - 1 - k)));
    };
    put(2, 1, 2);   /* one subtable */
    put(4, 3, 2);   /* Windows */
    put(6, 10, 2);  /* Unicode, full repertoire */
    put(8, 12, 4);
    put(12, 12, 2); /* format 12 */
    put(16, static_cast<uint32_t>(length), 4);
    put(24, static_cast<uint32_t>(mapped.size()), 4);
    for (size_t i = 0; i < mapped.size(); i++) {
        put(28 + 12 * i, mapped[i].first, 4);
        put(28 + 12 * i + 4, mapped[i].first, 4);
        put(28 + 12 * i + 8, mapped[i].second, 4);
    }
    return hb_blob_create(table.data(), static_cast<unsigned int>(table.size()), HB_MEMORY_MODE_DUPLICATE, nullptr,
                          nullptr);
}

/* The tables of face (the face of file) with its character map cut to the characters drawn. */
hb_face_t *drawn_characters_alone(const pdf_face &used, hb_blob_t *file, hb_face_t *face)
{
    std::vector<face_table> tables;
    hb_tag_t tags[64];
    unsigned int offset = 0;
    for (;;) {
        unsigned int count = 64;
        hb_face_get_table_tags(face, offset, &count, tags);
        if (count == 0)
            break;
        for (unsigned int i = 0; i < count; i++)
            if (tags[i] != HB_TAG('c', 'm', 'a', 'p'))
                tables.push_back({tags[i], hb_face_reference_table(face, tags[i])});
        offset += count;
    }
    if (tables.empty())
        return nullptr;
    tables.push_back({HB_TAG('c', 'm', 'a', 'p'), drawn_character_map(used)});
    return face_of_tables(used.face->file, file, std::move(tables), cff_outlines(face));
}

/* Cuts the subset of face (the face of file) to the glyphs drawn (in order) as kind
 * says into made; false when harfbuzz could not. */
bool cut_subset(const pdf_face &used, const std::vector<uint32_t> &drawn, hb_blob_t *file, hb_face_t *face,
                subset_kind kind, subset_font &made)
{
    hb_subset_input_t *input = hb_subset_input_create_or_fail();
    if (!input)
        return false;
    hb_set_t *glyphs = hb_subset_input_glyph_set(input);
    for (uint32_t glyph : drawn)
        hb_set_add(glyphs, glyph);
    const bool renumber = kind != subset_kind::ids_kept;
    const unsigned ids = renumber ? 0u : static_cast<unsigned>(HB_SUBSET_FLAGS_RETAIN_GIDS);
    hb_subset_input_set_flags(input, ids | HB_SUBSET_FLAGS_NO_HINTING | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
    hb_set_t *dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (hb_tag_t tag : {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
                         HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('M', 'A', 'T', 'H'),
                         HB_TAG('k', 'e', 'r', 'n'), HB_TAG('V', 'O', 'R', 'G'), HB_TAG('D', 'S', 'I', 'G'),
                         HB_TAG('v', 'h', 'e', 'a'), HB_TAG('v', 'm', 't', 'x')})
        hb_set_add(dropped, tag);
    hb_face_t *alone = kind == subset_kind::cff_alone    ? cff_tables_alone(used, file, face)
                       : kind == subset_kind::renumbered ? drawn_characters_alone(used, file, face)
                                                         : nullptr;
    hb_subset_plan_t *plan = hb_subset_plan_create_or_fail(alone ? alone : face, input);
    hb_subset_input_destroy(input);
    if (alone)
        hb_face_destroy(alone);
    if (!plan)
        return false;
    std::vector<uint32_t> glyph_ids;
    if (kind == subset_kind::renumbered) {
        const hb_map_t *new_ids = hb_subset_plan_old_to_new_glyph_mapping(plan);
        glyph_ids.assign(used.characters.size(), 0);
        for (uint32_t glyph : drawn) {
            const hb_codepoint_t id = hb_map_get(new_ids, glyph);
            glyph_ids[glyph] = id != HB_MAP_VALUE_INVALID ? id : 0;
        }
    }
    hb_face_t *subset = hb_subset_plan_execute_or_fail(plan);
    hb_subset_plan_destroy(plan);
    if (!subset)
        return false;
    hb_blob_t *blob = kind == subset_kind::cff_alone ? hb_face_reference_table(subset, HB_TAG('C', 'F', 'F', ' '))
                                                     : hb_face_reference_blob(subset);
    const bool cff = cff_outlines(subset);
    hb_face_destroy(subset);
    if (hb_blob_get_length(blob) == 0) {
        hb_blob_destroy(blob);
        return false;
    }
    made.blob = blob;
    made.cff = cff;
    made.cff_alone = kind == subset_kind::cff_alone;
    made.glyph_ids = std::move(glyph_ids);
    return true;
}

/* The face cut down to the glyphs used (its CFF table alone where cff_alone allows
 * and kind_of_subset chooses it, else, and when that cannot be made, with every
 * glyph's id kept). Hinting and layout tables go: the advances come from the W
 * array, nothing is shaped, and text runs across only. */
void make_subset(const pdf_face &used, const std::vector<uint32_t> &drawn, bool cff_alone, subset_font &made)
{
    hb_blob_t *file = hb_blob_create_from_file_or_fail(used.face->file.c_str());
    if (!file)
        return;
    hb_face_t *face = hb_face_create(file, static_cast<unsigned int>(used.face->index));
    if (hb_face_get_glyph_count(face) > 0) {
        const subset_kind kind = kind_of_subset(used, drawn, face, cff_alone);
        if (!cut_subset(used, drawn, file, face, kind, made) && kind != subset_kind::ids_kept)
            cut_subset(used, drawn, file, face, subset_kind::ids_kept, made);
    }
    hb_face_destroy(face);
    hb_blob_destroy(file);
}

/* The face's PostScript name with the characters a PDF name cannot hold replaced. */
std::string postscript_name(const loaded_face &face)
{
    const char *name = FT_Get_Postscript_Name(ft(face));
    std::string cleaned = name && *name ? name : "Font";
    for (char &c : cleaned) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || std::string_view("()<>[]{}/%#").find(c) != std::string_view::npos)
            c = '-';
    }
    return cleaned;
}

/* Six capitals naming the subset of the glyphs drawn (in order), so two subsets of one face are told apart. */
std::string subset_tag(const pdf_face &used, const std::vector<uint32_t> &drawn)
{
    uint32_t hash = 2166136261u;
    for (char c : used.face->file)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    for (uint32_t glyph : drawn)
        hash = (hash ^ glyph) * 16777619u;
    std::string tag(6, 'A');
    for (char &c : tag) {
        c = static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

long font_units(const loaded_face &face, long value) { return std::lround(value * 1000.0 / face.units_per_em); }

void write_descriptor(pdf_writer &writer, const pdf_face &used, const std::string &name, const subset_font &subset,
                      pdf_deflater &deflater)
{
    const loaded_face &face = *used.face;
    FT_Face handle = ft(face);
    long file = 0;
    if (subset.blob) {
        file = writer.reserve();
        pdf_text entries;
        if (subset.cff)
            entries << (subset.cff_alone ? "/Subtype/CIDFontType0C" : "/Subtype/OpenType");
        else
            entries << "/Length1 " << static_cast<long>(subset.size());
        writer.stream(file, std::string_view(entries.data(), entries.size()), subset.data(), subset.size(),
                      &deflater);
    }
    bool italic = (handle->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    bool fixed = FT_IS_FIXED_WIDTH(handle);
    /* Symbolic (4): the glyphs are named by id, not by a standard encoding. */
    long flags = 4 | (fixed ? 1 : 0) | (italic ? 64 : 0);
    pdf_text body;
    body << "<</Type/FontDescriptor/FontName/" << name << "/Flags " << flags << "/FontBBox["
         << font_units(face, handle->bbox.xMin) << ' ' << font_units(face, handle->bbox.yMin) << ' '
         << font_units(face, handle->bbox.xMax) << ' ' << font_units(face, handle->bbox.yMax) << "]/ItalicAngle "
         << (italic ? -12 : 0) << "/Ascent " << font_units(face, face.win_ascent) << "/Descent "
         << -font_units(face, face.win_descent) << "/CapHeight " << font_units(face, face.win_ascent)
         << "/StemV " << (face.fc_weight >= 200 ? 140L : 80L);
    if (file)
        body << (subset.cff ? "/FontFile3 " : "/FontFile2 ") << file << " 0 R";
    body << ">>";
    writer.object(used.descriptor, body);
}

/* The CIDs (the face's glyph ids) of a renumbered TrueType subset to its glyph ids:
 * two bytes a CID, up to the last one drawn. */
void write_glyph_map(pdf_writer &writer, pdf_face &used, const subset_font &subset, pdf_deflater &deflater)
{
    size_t end = subset.glyph_ids.size();
    while (end > 1 && subset.glyph_ids[end - 1] == 0)
        end--;
    std::string map(2 * end, '\0');
    for (size_t cid = 0; cid < end; cid++) {
        map[2 * cid] = static_cast<char>(subset.glyph_ids[cid] >> 8);
        map[2 * cid + 1] = static_cast<char>(subset.glyph_ids[cid] & 0xFF);
    }
    used.glyph_map = writer.reserve();
    writer.stream(used.glyph_map, "", map.data(), map.size(), &deflater);
}

/* A code point as UTF-16BE hexadecimal digits. */
void utf16(pdf_text &out, uint32_t code_point)
{
    if (code_point >= 0x10000) {
        out.hex4(0xD800 | ((code_point - 0x10000) >> 10));
        out.hex4(0xDC00 | ((code_point - 0x10000) & 0x3FF));
    } else {
        out.hex4(code_point);
    }
}

/* The CMap header both kinds of CMap share, with one code space of one byte. */
void begin_cmap(pdf_text &cmap, std::string_view system_info, std::string_view name, int type)
{
    cmap << "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo" << system_info
         << "def\n/CMapName/" << name << " def\n/CMapType " << type
         << " def\n1 begincodespacerange\n<00><FF>\nendcodespacerange\n";
}

void end_cmap(pdf_text &cmap)
{
    cmap << "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
}

constexpr std::string_view identity_info = "<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>";

/* The name of a code page's CMap, the same in its stream and its dictionary. */
std::string encoding_name(size_t face, size_t page)
{
    return "QS-F" + std::to_string(face) + "-P" + std::to_string(page);
}

/* Writes the entries of codes as CMap blocks of kind ("cidchar", "bfchar"), at most
 * 100 a block as CMaps allow; entry writes what one code maps to. */
template <typename Entry>
void cmap_blocks(pdf_text &cmap, const std::vector<int> &codes, std::string_view kind, Entry entry)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    for (size_t start = 0; start < codes.size(); start += 100) {
        size_t end = std::min(codes.size(), start + 100);
        cmap << static_cast<long>(end - start) << " begin" << kind << '\n';
        for (size_t i = start; i < end; i++) {
            cmap << '<' << digits[codes[i] >> 4] << digits[codes[i] & 15] << '>';
            entry(codes[i]);
            cmap << '\n';
        }
        cmap << "end" << kind << '\n';
    }
}

/* The codes of a page in use, in order. */
std::vector<int> used_codes(const glyph_code_page &page)
{
    std::vector<int> codes;
    for (int code = 0; code < 256; code++)
        if (page.used[static_cast<size_t>(code)])
            codes.push_back(code);
    return codes;
}

/* A code page's bytes to its glyph ids (which are the CIDs). */
void write_encoding(pdf_writer &writer, const pdf_face &used, size_t face, size_t page, pdf_deflater &deflater)
{
    const glyph_code_page &codes = used.codes.pages[page];
    const std::string name = encoding_name(face, page);
    pdf_text cmap;
    begin_cmap(cmap, identity_info, name, 1);
    cmap_blocks(cmap, used_codes(codes), "cidchar",
                [&](int code) { cmap << ' ' << static_cast<long>(codes.glyphs[static_cast<size_t>(code)]); });
    end_cmap(cmap);
    pdf_text entries;
    entries << "/Type/CMap/CMapName/" << name << "/CIDSystemInfo" << identity_info;
    writer.stream(used.encodings[page], std::string_view(entries.data(), entries.size()), cmap.data(), cmap.size(),
                  &deflater);
}

/* A code page's bytes to the text each glyph was first drawn for. */
void write_to_unicode(pdf_writer &writer, const pdf_face &used, size_t page, pdf_deflater &deflater)
{
    const glyph_code_page &codes = used.codes.pages[page];
    pdf_text cmap;
    begin_cmap(cmap, "<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>", "Adobe-Identity-UCS", 2);
    std::vector<int> present;
    const uint32_t page_start = static_cast<uint32_t>(page * 256);
    for (int code : used_codes(codes)) {
        const uint32_t glyph = codes.glyphs[static_cast<size_t>(code)];
        auto other = used.code_texts.find(page_start + static_cast<uint32_t>(code));
        if (other != used.code_texts.end() ? !other->second.empty()
                                           : glyph == 0 || (used.characters[glyph] != 0 &&
                                                            used.characters[glyph] != pdf_no_text))
            present.push_back(code);
    }
    cmap_blocks(cmap, present, "bfchar", [&](int code) {
        const uint32_t glyph = codes.glyphs[static_cast<size_t>(code)];
        cmap << '<';
        auto other = used.code_texts.find(page_start + static_cast<uint32_t>(code));
        auto longer = used.cluster_texts.find(glyph);
        if (other != used.code_texts.end()) {
            for (size_t at = 0; at < other->second.size();)
                utf16(cmap, pdf_next_code_point(other->second, at));
        } else if (longer != used.cluster_texts.end()) {
            for (size_t at = 0; at < longer->second.size();)
                utf16(cmap, pdf_next_code_point(longer->second, at));
        } else {
            utf16(cmap, glyph == 0 ? 0xFFFD : used.characters[glyph]);
        }
        cmap << '>';
    });
    end_cmap(cmap);
    writer.stream(used.to_unicode[page], "", cmap.data(), cmap.size(), &deflater);
}

void write_cid_font(pdf_writer &writer, const pdf_font_resource &resource, const pdf_face &used,
                    const std::string &name, bool cff)
{
    /* W entries are in thousandths of the size: an advance of n dots at stretch s
     * is n * 1000 / (size * s / 100). */
    double scale = 1000.0 * 100.0 / (resource.size * resource.stretch);
    /* The glyphs drawn, in order, with their advances; consecutive ones share an entry. */
    std::vector<std::pair<uint32_t, int32_t>> drawn;
    for (size_t slot = 0; slot < resource.advances.size(); slot++)
        if (resource.advances[slot] >= 0)
            drawn.emplace_back(used.codes.pages[slot / 256].glyphs[slot % 256], resource.advances[slot]);
    std::sort(drawn.begin(), drawn.end());
    pdf_text widths;
    widths << '[';
    for (size_t i = 0; i < drawn.size(); i++) {
        const bool starts = i == 0 || drawn[i].first != drawn[i - 1].first + 1;
        if (starts)
            widths << (i == 0 ? "" : "]") << static_cast<long>(drawn[i].first) << '[';
        else
            widths << ' ';
        widths.fixed(drawn[i].second * scale, 3);
    }
    widths << (drawn.empty() ? "]" : "]]");
    pdf_text cid;
    cid << "<</Type/Font/Subtype/" << (cff ? "CIDFontType0" : "CIDFontType2") << "/BaseFont/" << name
        << "/CIDSystemInfo" << identity_info << "/FontDescriptor " << used.descriptor
        << " 0 R/DW 0/W" << std::string_view(widths.data(), widths.size());
    if (!cff && used.glyph_map)
        cid << "/CIDToGIDMap " << used.glyph_map << " 0 R";
    else if (!cff)
        cid << "/CIDToGIDMap/Identity";
    cid << ">>";
    writer.object(resource.cid_font, cid);
}

} // namespace

/* Notes the text a glyph of the face was first drawn for (UTF-8, empty when it has none of its own). */
static void note_text(pdf_face &face, uint32_t glyph, std::string_view text)
{
    if (text.empty()) {
        face.characters[glyph] = pdf_no_text;
        return;
    }
    size_t at = 0;
    face.characters[glyph] = pdf_next_code_point(text, at);
    if (at < text.size()) {
        face.cluster_texts.emplace(glyph, std::string(text));
        face.in_cluster_texts[glyph] = true;
    }
}

uint32_t pdf_font_first_use(pdf_font_set &fonts, pdf_font_resource &resource, const placed_glyph &placed,
                            std::string_view text)
{
    pdf_face &face = *fonts.faces[resource.face];
    /* A glyph id past the face's glyphs shows as the missing glyph. */
    const uint32_t glyph = placed.glyph < face.glyph_count ? placed.glyph : 0;
    const bool first_drawn = face.characters[glyph] == 0;
    if (first_drawn)
        note_text(face, glyph, text.substr(placed.text_at, placed.text_length));
    const uint32_t character = face.characters[glyph];
    const uint32_t code = glyph_code(face.codes, glyph, character == pdf_no_text ? 256 : character);
    /* Its first code, which a glyph drawn for other texts as well keeps in code_of. */
    const uint32_t slot = face.codes.code_of[glyph] - 1;
    /* A cluster of a few bytes (a letter and its mark) is known by its key as a
     * character is: drawn again for it, the glyph keeps its code without a look at
     * the cluster texts. */
    const uint64_t key = pdf_text_key(text, placed.text_at, placed.text_length);
    if (first_drawn && glyph != 0 && character != pdf_no_text && key != UINT64_MAX) {
        if (slot >= face.single_texts.size())
            face.single_texts.resize(slot + 1, 0);
        face.single_texts[slot] = key;
    }
    if (slot >= resource.advances.size())
        resource.advances.resize(slot + 1, -1);
    if (resource.advances[slot] < 0)
        resource.advances[slot] = placed.advance;
    return code;
}

uint32_t pdf_font_use_other_text(pdf_font_set &fonts, pdf_font_resource &resource, const placed_glyph &placed,
                                 std::string_view text)
{
    const uint32_t code = pdf_font_use(fonts, resource, placed, text);
    pdf_face &face = *fonts.faces[resource.face];
    const uint32_t glyph = placed.glyph < face.glyph_count ? placed.glyph : 0;
    const std::string_view wanted = text.substr(placed.text_at, placed.text_length);
    bool noted = false;
    if (wanted.empty()) {
        noted = face.characters[glyph] == pdf_no_text;
    } else if (face.in_cluster_texts[glyph]) {
        noted = face.cluster_texts.find(glyph)->second == wanted;
    } else {
        size_t at = 0;
        const uint32_t first = pdf_next_code_point(wanted, at);
        noted = at == wanted.size() && face.characters[glyph] == first;
    }
    /* The missing glyph's own entry is the replacement character: a character no
     * face has always takes a code of its own. */
    if (noted && glyph != 0)
        return code;
    auto key = std::make_pair(glyph, std::string(wanted));
    auto found = face.other_codes.find(key);
    if (found != face.other_codes.end())
        return found->second;
    const uint32_t other = glyph_code_another(face.codes, glyph);
    face.other_codes.emplace(std::move(key), other);
    face.code_texts.emplace(other, std::string(wanted));
    return other;
}

pdf_subset pdf_face_subset(const pdf_face &used)
{
    subset_font made;
    make_subset(used, drawn_glyphs(used), false, made);
    pdf_subset subset;
    if (!made.blob)
        return subset;
    subset.file.assign(made.data(), made.size());
    subset.cff = made.cff;
    subset.glyph_ids = std::move(made.glyph_ids);
    return subset;
}

bool pdf_face_is_cff(const pdf_face &used)
{
    FT_ULong length = 0;
    FT_Face face = ft(*used.face);
    return FT_Load_Sfnt_Table(face, FT_MAKE_TAG('C', 'F', 'F', ' '), 0, nullptr, &length) == 0 ||
           FT_Load_Sfnt_Table(face, FT_MAKE_TAG('C', 'F', 'F', '2'), 0, nullptr, &length) == 0;
}

size_t pdf_font_resource_for(pdf_font_set &fonts, const loaded_face *face, double size, double stretch)
{
    auto key = std::make_tuple(face, std::lround(size * 10000), std::lround(stretch * 10000));
    auto found = fonts.resource_index.find(key);
    if (found != fonts.resource_index.end())
        return found->second;
    auto known = fonts.face_index.find(std::make_pair(face->file, face->index));
    size_t face_at = 0;
    if (known != fonts.face_index.end()) {
        face_at = known->second;
    } else {
        auto used = std::make_unique<pdf_face>();
        used->face = face;
        FT_Face handle = ft(*face);
        used->glyph_count = handle && handle->num_glyphs > 0 ? static_cast<uint32_t>(handle->num_glyphs) : 1;
        used->characters.resize(used->glyph_count);
        used->in_cluster_texts.assign(used->glyph_count, false);
        glyph_codes_start(used->codes, used->glyph_count);
        face_at = fonts.faces.size();
        fonts.faces.push_back(std::move(used));
        fonts.face_index.emplace(std::make_pair(face->file, face->index), face_at);
    }
    auto resource = std::make_unique<pdf_font_resource>();
    resource->face = face_at;
    resource->size = size;
    resource->stretch = stretch;
    size_t index = fonts.resources.size();
    fonts.resources.push_back(std::move(resource));
    fonts.resource_index.emplace(key, index);
    return index;
}

size_t pdf_make_shown_font(pdf_font_set &fonts, size_t resource, size_t page)
{
    std::vector<long> &shown = fonts.resources[resource]->shown;
    if (page >= shown.size())
        shown.resize(page + 1, -1);
    if (shown[page] < 0) {
        shown[page] = static_cast<long>(fonts.shown.size());
        fonts.shown.push_back({resource, page, 0});
    }
    return static_cast<size_t>(shown[page]);
}

void pdf_fonts_write(pdf_font_set &fonts, pdf_writer &writer, long resources)
{
    pdf_deflater deflater;
    std::vector<std::string> names(fonts.faces.size());
    std::vector<bool> cff(fonts.faces.size(), false);
    for (size_t i = 0; i < fonts.faces.size(); i++) {
        pdf_face &used = *fonts.faces[i];
        if (used.characters[0] == 0)
            used.characters[0] = 0xFFFD; /* the missing-glyph box, always kept */
        used.descriptor = writer.reserve();
        const std::vector<uint32_t> drawn = drawn_glyphs(used);
        subset_font subset;
        make_subset(used, drawn, true, subset);
        names[i] = postscript_name(*used.face);
        if (subset.blob)
            names[i] = subset_tag(used, drawn) + "+" + names[i];
        cff[i] = subset.cff;
        write_descriptor(writer, used, names[i], subset, deflater);
        if (subset.blob && !subset.cff && !subset.glyph_ids.empty())
            write_glyph_map(writer, used, subset, deflater);
        for (size_t page = 0; page < used.codes.pages.size(); page++) {
            used.encodings.push_back(writer.reserve());
            used.to_unicode.push_back(writer.reserve());
            write_encoding(writer, used, i, page, deflater);
            write_to_unicode(writer, used, page, deflater);
        }
    }
    for (const auto &resource : fonts.resources) {
        if (resource->shown.empty())
            continue;
        resource->cid_font = writer.reserve();
        write_cid_font(writer, *resource, *fonts.faces[resource->face], names[resource->face], cff[resource->face]);
    }
    pdf_text dictionary;
    dictionary << "<</Font<<";
    for (size_t i = 0; i < fonts.shown.size(); i++) {
        pdf_shown_font &shown = fonts.shown[i];
        shown.object = writer.reserve();
        const pdf_font_resource &resource = *fonts.resources[shown.resource];
        const pdf_face &used = *fonts.faces[resource.face];
        pdf_text type0;
        type0 << "<</Type/Font/Subtype/Type0/BaseFont/" << names[resource.face] << "/Encoding "
              << used.encodings[shown.page] << " 0 R/DescendantFonts[" << resource.cid_font << " 0 R]/ToUnicode "
              << used.to_unicode[shown.page] << " 0 R>>";
        writer.object(shown.object, type0);
        dictionary << "/F" << static_cast<long>(i) << ' ' << shown.object << " 0 R";
    }
    dictionary << ">>>>";
    writer.object(resources, dictionary);
}
