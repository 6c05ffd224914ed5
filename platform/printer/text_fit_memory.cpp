/* text_fit_memory.cpp: keeping GetTextFit's answers in order and giving them again. */
#include "platform/printer/text_fit_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

text_fit_memory_counts text_fit_memory_totals;
size_t text_fit_memory_bound = size_t{32} << 20;

namespace {

/* One kept answer as the log holds it: the answer, and a digest of all it depended
 * on (the question and the bytes its measuring read) in place of those, so that an
 * answer takes 16 bytes however long its text. */
struct kept_fit {
    uint64_t digest;                     /* question_digest of the question and the bytes read */
    int32_t width;                       /* the characters' width, dots */
    uint16_t fitted;                     /* characters that fit */
    uint16_t used;                       /* their bytes; never_given: an answer never given again */
};

constexpr uint16_t never_given = 0xFFFF;

/* How far ahead of the answer given the log is fetched, bytes: two cache lines. */
constexpr size_t prefetched_ahead = 8 * sizeof(kept_fit);

/* The first bytes of count that measuring up to used reads: each character is
 * decoded from at most four bytes, the one refused for want of room included. */
int bytes_read(int count, int used) { return std::min(count, used + 4); }

__extension__ typedef unsigned __int128 uint128; /* GCC's and Clang's, which ISO C++ lacks */

/* The high and low halves of a 128-bit product folded together: every bit of
 * either factor moves about half the bits of the result. */
uint64_t fold(uint64_t a, uint64_t b)
{
    const uint128 product = static_cast<uint128>(a) * b;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

uint64_t load_8(const unsigned char *bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

uint64_t load_4(const unsigned char *bytes)
{
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

/* Odd constants of mixed bits that keep a zero word from zeroing a product. */
constexpr uint64_t mix_a = 0xA0761D6478BD642Full;
constexpr uint64_t mix_b = 0xE7037ED1A0B428DBull;
constexpr uint64_t mix_c = 0x8EBC6AF09C88C6E3ull;
constexpr uint64_t mix_d = 0x589965CC75374CC3ull;

/* A 64-bit digest of a question and the n >= 1 bytes of its text that measuring it
 * reads (n follows from the question and the answer's used, so bytes of one
 * length are only ever told from bytes of the same length). Two questions or
 * texts that differ give the same digest with a chance of about 2^-64. Two lanes
 * take 16 bytes each in turn, so that neither waits for the other's products; the
 * last 32 bytes, or 16, are taken whole, those before them a second time where
 * they overlap, so that how many bytes are left costs no branch. */
uint64_t question_digest(const text_fit_question &question, const unsigned char *bytes, size_t n)
{
    const uint64_t sizes = static_cast<uint32_t>(question.count) | uint64_t{static_cast<uint32_t>(question.max)} << 32;
    const uint64_t spacing = uint64_t{static_cast<uint32_t>(question.extra)} << 1 | (question.take_first ? 1 : 0);
    uint64_t lane = fold(reinterpret_cast<uintptr_t>(question.font) ^ mix_a, static_cast<uint64_t>(question.room) ^ mix_b);
    uint64_t other_lane = fold(sizes ^ mix_c, spacing ^ mix_d);
    uint64_t first = 0;
    uint64_t last = 0;
    if (n > 16) {
        const unsigned char *end = bytes + n;
        if (n > 32) {
            for (; end - bytes > 32; bytes += 32) {
                lane = fold(load_8(bytes) ^ mix_a, load_8(bytes + 8) ^ lane);
                other_lane = fold(load_8(bytes + 16) ^ mix_c, load_8(bytes + 24) ^ other_lane);
            }
            bytes = end - 32;
        }
        other_lane = fold(load_8(bytes) ^ mix_c, load_8(bytes + 8) ^ other_lane);
        first = load_8(end - 16);
        last = load_8(end - 8);
    } else if (n >= 8) {
        /* 8 to 16 bytes as two words that may overlap, 4 to 7 as two halves, fewer byte by byte. */
        first = load_8(bytes);
        last = load_8(bytes + n - 8);
    } else if (n >= 4) {
        first = load_4(bytes);
        last = load_4(bytes + n - 4);
    } else {
        first = uint64_t{bytes[0]} << 16 | uint64_t{bytes[n / 2]} << 8 | bytes[n - 1];
    }
    return fold(first ^ other_lane ^ n, last ^ lane ^ mix_b);
}

bool fits_32_bits(long value) { return value >= INT32_MIN && value <= INT32_MAX; }

/* The log is filled from its start once and read once, so it is mapped in the
 * system's large pages where it gives them: a job's few megabytes then cost a few
 * page faults instead of thousands. */
constexpr size_t large_page = size_t{2} << 20;

/* An area of bytes (a whole number of pages) of address space at a large page's
 * start, or null when none can be mapped; sets mapped to what must be unmapped. */
unsigned char *map_log(size_t bytes, size_t &mapped)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    bytes = (bytes + page - 1) / page * page;
    void *area = mmap(nullptr, bytes + large_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                      -1, 0);
    if (area == MAP_FAILED)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(area);
    const uintptr_t aligned = (start + large_page - 1) & ~(large_page - 1);
    if (aligned > start)
        munmap(area, aligned - start);
    const uintptr_t end = start + bytes + large_page;
    if (end > aligned + bytes)
        munmap(reinterpret_cast<void *>(aligned + bytes), end - (aligned + bytes));
    /* Only advice: without large pages the log takes small ones. */
    madvise(reinterpret_cast<void *>(aligned), bytes, MADV_HUGEPAGE);
    mapped = bytes;
    return reinterpret_cast<unsigned char *>(aligned);
}

} // namespace

void text_fit_memory::start_keeping()
{
    forget();
    mode_ = mode::keeping;
}

void text_fit_memory::start_reusing()
{
    mode_ = mode::reusing;
    next_ = 0;
}

void text_fit_memory::forget()
{
    mode_ = mode::off;
    full_ = false;
    if (log_ != nullptr)
        munmap(log_, mapped_);
    log_ = nullptr;
    mapped_ = 0;
    size_ = 0;
    next_ = 0;
    fonts_.clear();
    last_font_ = -1;
}

bool text_fit_memory::recall_next(const text_fit_question &question, const char *text, text_fit_answer &answer)
{
    if (next_ >= size_)
        return false;
    kept_fit kept;
    std::memcpy(&kept, log_ + next_, sizeof kept);
    next_ += sizeof kept;
    /* The answers are given far apart, with a line's drawing between them, which
     * takes the log out of the cache: the ones a few lines on are fetched now, so
     * that none waits for memory. */
    if (next_ + prefetched_ahead < mapped_)
        __builtin_prefetch(log_ + next_ + prefetched_ahead);
    /* The answer's own bounds are checked as well, so that even a digest met by
     * chance never gives more bytes or characters than were asked for. */
    const bool same = kept.used != never_given && kept.used <= question.count && kept.fitted <= question.max &&
                      kept.digest == question_digest(question, reinterpret_cast<const unsigned char *>(text),
                                                     static_cast<size_t>(bytes_read(question.count, kept.used)));
    /* The last one given, nothing is left to give: the memory goes back at once. */
    if (next_ >= size_)
        forget();
    if (!same) {
        text_fit_memory_totals.refused++;
        return false;
    }
    answer = {kept.fitted, kept.used, kept.width};
    text_fit_memory_totals.reused++;
    return true;
}

void text_fit_memory::hold_font(const std::shared_ptr<realized_font> &font)
{
    if (last_font_ >= 0 && fonts_[static_cast<size_t>(last_font_)] == font)
        return;
    auto found = std::find(fonts_.begin(), fonts_.end(), font);
    if (found == fonts_.end()) {
        fonts_.push_back(font);
        found = fonts_.end() - 1;
    }
    last_font_ = static_cast<int>(found - fonts_.begin());
}

void text_fit_memory::keep_next(const text_fit_question &question, const std::shared_ptr<realized_font> &font,
                                const char *text, const text_fit_answer &answer)
{
    if (full_)
        return;
    if (size_ + sizeof(kept_fit) > bound_) {
        full_ = true;
        return;
    }
    if (log_ == nullptr && (log_ = map_log(bound_, mapped_)) == nullptr) {
        full_ = true;
        return;
    }
    /* One that cannot be told again is still kept, so that the ones after it stay in step. */
    const bool held = font.get() == question.font;
    if (held)
        hold_font(font);
    const bool fits = held && answer.used >= 0 && answer.used < never_given && answer.fitted >= 0 &&
                      answer.fitted <= UINT16_MAX && fits_32_bits(answer.width);
    kept_fit kept = {0, 0, 0, never_given};
    if (fits)
        kept = {question_digest(question, reinterpret_cast<const unsigned char *>(text),
                                static_cast<size_t>(bytes_read(question.count, answer.used))),
                static_cast<int32_t>(answer.width), static_cast<uint16_t>(answer.fitted),
                static_cast<uint16_t>(answer.used)};
    std::memcpy(log_ + size_, &kept, sizeof kept);
    size_ += sizeof kept;
    text_fit_memory_totals.kept++;
}
