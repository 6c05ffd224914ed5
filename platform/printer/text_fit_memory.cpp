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

/* One kept answer as the log holds it, its text's bytes after it. Its numbers fit
 * in 32 bits (an answer whose do not is kept as one never given again). */
struct kept_fit {
    int32_t count;                       /* bytes of text given */
    int32_t room;                        /* dots the characters could fill */
    int32_t max;                         /* the most characters to take */
    int32_t fitted;                      /* characters that fit */
    int32_t used;                        /* their bytes */
    int32_t width;                       /* their width, dots */
    uint16_t font;                       /* the font and spacing's index in fonts_; no_font: never given again */
    uint8_t take_first;                  /* 1: the first character was taken whatever its width */
};

constexpr uint16_t no_font = 0xFFFF;

/* The first bytes of count that measuring up to used reads: each character is
 * decoded from at most four bytes, the one refused for want of room included. */
int bytes_read(int count, int used) { return std::min(count, used + 4); }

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
    const unsigned char *kept_text = log_ + next_ + sizeof kept;
    const int text_bytes = bytes_read(kept.count, kept.used);
    next_ += sizeof kept + static_cast<size_t>(text_bytes);
    /* The count first: it bounds the bytes compared to the text given. */
    const bool same = kept.count == question.count && kept.room == question.room && kept.max == question.max &&
                      (kept.take_first != 0) == question.take_first && kept.font != no_font &&
                      fonts_[kept.font].font.get() == question.font && fonts_[kept.font].extra == question.extra &&
                      std::memcmp(kept_text, text, static_cast<size_t>(text_bytes)) == 0;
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

int text_fit_memory::font_index(const std::shared_ptr<realized_font> &font, int extra)
{
    const auto same = [&](const fit_font &known) { return known.font == font && known.extra == extra; };
    if (last_font_ >= 0 && same(fonts_[static_cast<size_t>(last_font_)]))
        return last_font_;
    auto found = std::find_if(fonts_.begin(), fonts_.end(), same);
    if (found == fonts_.end()) {
        if (fonts_.size() >= no_font)
            return -1;
        fonts_.push_back({font, extra});
        found = fonts_.end() - 1;
    }
    last_font_ = static_cast<int>(found - fonts_.begin());
    return last_font_;
}

void text_fit_memory::keep_next(const text_fit_question &question, const std::shared_ptr<realized_font> &font,
                                const char *text, const text_fit_answer &answer)
{
    if (full_)
        return;
    const int text_bytes = bytes_read(question.count, answer.used);
    const size_t size = sizeof(kept_fit) + static_cast<size_t>(text_bytes);
    if (size_ + size > bound_) {
        full_ = true;
        return;
    }
    if (log_ == nullptr && (log_ = map_log(bound_, mapped_)) == nullptr) {
        full_ = true;
        return;
    }
    /* One that cannot be told again is still kept, so that the ones after it stay in step. */
    const int index = font.get() == question.font ? font_index(font, question.extra) : -1;
    const bool fits = index >= 0 && fits_32_bits(question.room) && fits_32_bits(answer.width);
    const kept_fit kept = {question.count,
                           static_cast<int32_t>(fits ? question.room : 0),
                           question.max,
                           answer.fitted,
                           answer.used,
                           static_cast<int32_t>(fits ? answer.width : 0),
                           fits ? static_cast<uint16_t>(index) : no_font,
                           question.take_first};
    std::memcpy(log_ + size_, &kept, sizeof kept);
    std::memcpy(log_ + size_ + sizeof kept, text, static_cast<size_t>(text_bytes));
    size_ += size;
    text_fit_memory_totals.kept++;
}
