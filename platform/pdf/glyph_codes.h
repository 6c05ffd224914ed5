/* glyph_codes.h: one-byte codes for the glyphs of a face, in pages of 256.
 *
 * Text is shown with one byte a glyph: each face's glyphs get codes as they are
 * first drawn, gathered in code pages of at most 256 glyphs, and a document's font
 * for one code page maps its bytes to the glyphs (a PDF CMap, a PostScript
 * encoding). A glyph first drawn for a character below 256 gets that character's
 * code where it is free, so that the content of ordinary text reads as the text
 * itself; the others take the free codes in turn. Most documents need one page a face.
 */
#ifndef QS_PLATFORM_GLYPH_CODES_H
#define QS_PLATFORM_GLYPH_CODES_H

#include <array>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <vector>

/* The allocator of a face's tables of an entry a glyph, zero until set: they are
 * allocated zeroed (calloc, which takes fresh memory as it comes, zero) and a
 * table grown with resize() into fresh memory leaves its new elements so (grown
 * back after shrinking it would keep the old values), so the pages of a CJK
 * face's 65,000 entries are touched only where glyphs are drawn. For plain
 * records whose zero bytes are their value zero. */
template <typename T>
struct zeroed_allocator {
    static_assert(std::is_trivial_v<T>, "elements are left as the zeroed memory is");
    using value_type = T;
    zeroed_allocator() = default;
    template <typename U>
    zeroed_allocator(const zeroed_allocator<U> &) noexcept
    {
    }
    /* Room for count elements, all bytes zero; throws std::bad_alloc when there is none. */
    T *allocate(size_t count)
    {
        void *room = std::calloc(count, sizeof(T));
        if (!room)
            throw std::bad_alloc();
        return static_cast<T *>(room);
    }
    void deallocate(T *room, size_t) noexcept { std::free(room); }
    /* Leaves a new element as the memory is: zero. */
    template <typename U>
    void construct(U *) noexcept
    {
    }
    /* Makes the element from the arguments, as std::allocator does. */
    template <typename U, typename... Args>
    void construct(U *at, Args &&...args)
    {
        ::new (static_cast<void *>(at)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    bool operator==(const zeroed_allocator<U> &) const noexcept
    {
        return true;
    }
};

/* A table of an entry a glyph, zero until set (zeroed_allocator). */
template <typename T>
using glyph_table = std::vector<T, zeroed_allocator<T>>;

/* The glyphs behind the 256 codes of one page. */
struct glyph_code_page {
    std::array<uint32_t, 256> glyphs{};  /* [code]: the glyph it shows, when used */
    std::bitset<256> used;               /* codes given out */
    int next_free = 0;                   /* codes in turn before this position are all used */
};

/* The codes of one face. */
struct glyph_codes {
    glyph_table<uint32_t> code_of;       /* [glyph]: 1 + page * 256 + code; 0 none yet */
    std::vector<glyph_code_page> pages;
};

/* Makes the codes of a face of glyph_count glyphs (none given yet). */
void glyph_codes_start(glyph_codes &codes, uint32_t glyph_count);

/* The code of glyph as page * 256 + byte, given on first use; preferred is the
 * character it is drawn for (its code is taken when below 256 and free in the
 * first page). A glyph beyond the face's count gets code 0 of page 0 (.notdef's). */
inline uint32_t glyph_code(glyph_codes &codes, uint32_t glyph, uint32_t preferred);

/* Gives glyph a code (the slow path of glyph_code); returns it as glyph_code does. */
uint32_t glyph_code_give(glyph_codes &codes, uint32_t glyph, uint32_t preferred);

/* A further code for a glyph that has one already (the glyph drawn for other
 * text); returns it as glyph_code does. */
uint32_t glyph_code_another(glyph_codes &codes, uint32_t glyph);

inline uint32_t glyph_code(glyph_codes &codes, uint32_t glyph, uint32_t preferred)
{
    if (glyph < codes.code_of.size() && codes.code_of[glyph] != 0)
        return codes.code_of[glyph] - 1;
    return glyph_code_give(codes, glyph, preferred);
}

#endif
