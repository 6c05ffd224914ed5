/* Measuring the files of a job: one pass over each file in 2048-byte pieces,
 * counting its lines as line output ends them, the print lines they take after
 * wrapping and the longest line, then adding the file to the job totals. */
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "options/options.h"
#include "resources/status_texts.h"
#include "shell/shell_state.h"
#include "sources/measure.h"

#define STATUS_TEXT_SIZE 120
#define SAVED_CAPTION_SIZE 256
#define UTF8_CARRY_LIMIT 3   /* bytes of an unfinished character kept for the next read */
#define CHARS_AT_ONCE 256    /* characters stepped over in one call */

char read_buffer[READ_BUFFER_SIZE] = {};

/* The counts of the file being measured. Columns can exceed 16 bits on one
 * long line, so they run in 64 bits and reach the totals held at 32. */
struct file_counts {
    int64_t column;       /* columns of the current line so far */
    int64_t skipped;      /* cells left empty at the ends of its print lines: a wide character
                             that would straddle the wrap begins the next one */
    int64_t lines;        /* lines ended so far */
    int64_t print_lines;  /* lines on virtual pages after wrapping */
    bool after_cr;        /* the last byte was a carriage return: a line feed now is part of its line end */
    int after_form_feed;  /* 1: a form feed ended the page and its line end may follow; 2: its carriage
                             return was taken and a line feed may follow; 0: neither */
    bool page_break_owed; /* a form feed ended the virtual page: the next line starts the next one */
    bool long_line_ended; /* the line ended last was wider than the width or the longest line before
                             it: the next one is likely to be too, and is counted without first
                             adding up what its bytes allow */
};

/* The caption and cursor shown while a file is measured, and what to put back. */
struct status_shown {
    HWND window;                          /* the window whose caption shows the status; may be null */
    char saved_caption[SAVED_CAPTION_SIZE]; /* its caption before the status text */
};

static int32_t held_in_32_bits(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

static void show_status(struct status_shown *status, HWND window, const char *name)
{
    status->window = window;
    status->saved_caption[0] = '\0';
    if (window != nullptr) {
        GetWindowText(window, status->saved_caption, SAVED_CAPTION_SIZE);
        char text[STATUS_TEXT_SIZE];
        wsprintf(text, STATUS_CALCULATING "%s" STATUS_ELLIPSIS, base_name(name));
        SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    SetCursor(wait_cursor);
}

/* A dialog that asked for re-measuring gets its own caption back, not the
 * program's title; for the main window the two are the same. */
static void restore_status(const struct status_shown *status)
{
    SetCursor(arrow_cursor);
    if (status->window != nullptr)
        SendMessage(status->window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(status->saved_caption));
}

static void report_file_error(HWND window, const char *format, const char *name)
{
    char text[STATUS_TEXT_SIZE];
    wsprintf(text, format, name);
    MessageBox(window, text, "Quiltsheet", MB_OK | MB_ICONEXCLAMATION);
}

static int64_t usable_width(void)
{
    int64_t width = static_cast<int64_t>(options.columns_per_vpage) - (options.line_numbering ? 5 : 2);
    /* Too few columns leave no room for text; line output still puts one
     * character on each line, so the wrap count divides by 1. */
    return width < 1 ? 1 : width;
}

static void end_line(struct file_counts *counts, int64_t width)
{
    if (counts->page_break_owed) {
        /* The lines left on the page a form feed ended count as used. */
        int64_t page_lines = options.lines_per_vpage < 1 ? 1 : options.lines_per_vpage;
        int64_t on_page = counts->print_lines % page_lines;
        if (on_page > 0)
            counts->print_lines += page_lines - on_page;
        counts->page_break_owed = false;
    }
    counts->lines++;
    counts->print_lines++;
    int64_t cells = counts->column + counts->skipped;
    if (cells > width && !options.truncate_long_lines)
        counts->print_lines += cells / width;
    counts->long_line_ended = cells > width || counts->column > longest_line;
    if (counts->column > longest_line)
        longest_line = held_in_32_bits(counts->column);
    counts->column = 0;
    counts->skipped = 0;
}

static int64_t column_after_tab(int64_t column)
{
    /* A tab stop of 0 (or below, from a hand-edited file) has no next stop:
     * the tab is one blank, as in line output. */
    if (options.tabstop < 1)
        return column + 1;
    return (column / options.tabstop + 1) * options.tabstop;
}

/* Adds a character of 0, 1 or 2 columns to the line. A wide one with a single
 * cell left in its print line (wrapping) starts the next print line instead. */
static void add_columns(struct file_counts *counts, int columns, int64_t width)
{
    if (columns == 2 && width > 1 && !options.truncate_long_lines &&
        (counts->column + counts->skipped) % width == width - 1)
        counts->skipped++;
    counts->column += columns;
}

/* A line's exact columns matter only where they could wrap it or make it the
 * longest: a run of other scripts after which its line ends within the piece,
 * and whose columns are known to be few enough, is counted from what its bytes
 * allow, without stepping over its characters. A byte allows: ASCII 1; a lead byte of 0xC0 to 0xDF 1 (a two-byte
 * character takes at most one column); of 0xE0 to 0xEF 2, of 0xE0 and 0xED 3; of
 * 0xF0 and above 4; a continuation byte 0 where a lead before it could begin its
 * sequence, else 1. Where a lead's sequence is not valid, the lead and the
 * continuation bytes it could have claimed are characters of one column each, and
 * the lead allows as many as its sequence can hold (0xE0 and 0xED refuse some
 * second bytes, 0xF0 and above some second and third). Two threads never share
 * these records. */
typedef unsigned char byte_vector __attribute__((vector_size(16)));
typedef char char_vector __attribute__((vector_size(16))); /* the lanes the machine's mask instruction takes */
#define BOUND_VECTOR_ROUNDS 60 /* vectors summed bytewise before the sums could pass 255 (at most 4 a round) */

static byte_vector load_vector(const unsigned char *bytes)
{
    byte_vector vector;
    std::memcpy(&vector, bytes, sizeof vector);
    return vector;
}

/* What each of the sixteen bytes at bytes allows (see above), the three bytes
 * before them being readable. A comparison gives 0xFF in a lane where it holds, so
 * adding its mask takes 1 away there. Every byte allows 1 but a continuation byte
 * that a lead claims, which allows none, and leads of 0xE0 on, which allow more;
 * a byte is in a range of leads when its distance from the first is small. */
[[gnu::always_inline]] static inline byte_vector bytes_allow(const unsigned char *bytes)
{
    const byte_vector byte = load_vector(bytes);
    const byte_vector back1 = load_vector(bytes - 1);
    const byte_vector back2 = load_vector(bytes - 2);
    const byte_vector back3 = load_vector(bytes - 3);
    const byte_vector continuation1 = (byte_vector)((back1 & 0xC0) == 0x80);
    const byte_vector claims = (byte_vector)((byte_vector)(back1 - 0xC2) <= 0xF7 - 0xC2) |
                               ((byte_vector)((byte_vector)(back2 - 0xE0) <= 0xF7 - 0xE0) & continuation1) |
                               ((byte_vector)((back3 & 0xF8) == 0xF0) & (byte_vector)((back2 & 0xC0) == 0x80) &
                                continuation1);
    const byte_vector four = (byte_vector)(byte >= 0xF0);
    byte_vector allowed = byte_vector{} + 1;
    allowed += (byte_vector)((byte & 0xC0) == 0x80) & claims;
    allowed -= (byte_vector)(byte >= 0xE0);
    allowed -= four + four;
    allowed -= (byte_vector)((byte == 0xE0) | (byte == 0xED));
    return allowed;
}

/* The lanes from first on: 0xFF in each, 0 before. */
static byte_vector lanes_from(int first)
{
    const byte_vector lane = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    return (byte_vector)(lane >= static_cast<unsigned char>(first));
}

/* The sum of the sixteen bytes of sums: byte pairs added into 16-bit lanes, whose
 * four sums (at most 4 * 510) a multiplication gathers in the top lane. */
static int64_t lane_sum(byte_vector sums)
{
    uint64_t halves[2];
    std::memcpy(halves, &sums, sizeof halves);
    const uint64_t low_bytes = 0x00FF00FF00FF00FFu;
    const uint64_t pairs = (halves[0] & low_bytes) + (halves[0] >> 8 & low_bytes) + (halves[1] & low_bytes) +
                           (halves[1] >> 8 & low_bytes);
    return static_cast<int64_t>(pairs * 0x0001000100010001u >> 48);
}

/* The columns text[0..n) can take at most, a run that begins on a character. When
 * after_ascii, the byte before the run is ASCII and the three bytes before it are
 * readable: they claim nothing, so the run's first bytes are read in place. */
static int64_t columns_at_most(const unsigned char *text, int n, bool after_ascii)
{
    /* All vectors go into one bytewise sum, a lane at most 4 a vector: it is
     * added up every BOUND_VECTOR_ROUNDS vectors and once at the end. */
    byte_vector sums;
    int at;
    if (after_ascii && n >= 16) {
        sums = bytes_allow(text);
        at = 16;
    } else {
        /* The first sixteen bytes (or fewer) from a copy after three bytes that
         * claim nothing, the bytes before the run being no part of it. */
        unsigned char start[3 + 16] = {};
        at = n < 16 ? n : 16;
        std::memcpy(start + 3, text, static_cast<size_t>(at));
        sums = bytes_allow(start + 3) & ~lanes_from(at);
    }
    int64_t allowed = 0;
    int rounds = 1;
    for (; n - at >= 16; at += 16, rounds++) {
        if (rounds == BOUND_VECTOR_ROUNDS) {
            allowed += lane_sum(sums);
            sums = byte_vector{};
            rounds = 0;
        }
        sums += bytes_allow(text + at);
    }
    /* The last bytes from the sixteen that end the run, those already counted left
     * out (one vector more than the rounds leaves the sums below 256); a run too
     * short to have three bytes before them is read from a copy. */
    if (at < n && (n >= 16 + 3 || (after_ascii && n >= 16)))
        sums += bytes_allow(text + n - 16) & lanes_from(16 - (n - at));
    else if (at < n) {
        unsigned char end[3 + 16 + 3] = {};
        std::memcpy(end + 3, text, static_cast<size_t>(n));
        sums += bytes_allow(end + 3 + n - 16) & lanes_from(16 - (n - at));
    }
    return allowed + lane_sum(sums);
}

/* Adds to the line what the run text[0..n), after which its line ends, can take
 * at most (known_most when that is 0 or more, found on the way to the run's end),
 * when with that it neither wraps nor is the longest line: the line end then has
 * the effects it would have with the run's exact columns. Returns whether it did
 * (else the run is to be counted). */
static bool counted_at_most(struct file_counts *counts, const unsigned char *text, int n, bool after_ascii,
                            int64_t known_most, int64_t width)
{
    /* The bytes allow at least a column for each four of them: a run longer than
     * that could fit is not worth adding up, nor one after a long line. */
    if (counts->long_line_ended)
        return false;
    const int64_t room = std::min(width - counts->skipped, static_cast<int64_t>(longest_line)) - counts->column;
    if (n / 4 > room)
        return false;
    const int64_t most = known_most >= 0 ? known_most : columns_at_most(text, n, after_ascii);
    if (most > room)
        return false;
    counts->column += most;
    return true;
}

/* Whether a byte of sixteen has its top bit set. */
static bool any_top_bit(byte_vector bytes)
{
    uint64_t halves[2];
    std::memcpy(halves, &bytes, sizeof halves);
    return ((halves[0] | halves[1]) & 0x8080808080808080u) != 0;
}

/* What control_free_length gives for text[0..n), with *most set to what
 * columns_at_most gives for a run beyond ASCII whose bytes from the first eight
 * that are not plain ASCII on fill at least a vector, and to -1 for any other run.
 * Those bytes are read once for both, sixteen at a time; plain ASCII is stepped
 * over as control_free_length does. The three bytes before text are readable and
 * the one right before it is ASCII. */
static int run_and_most(const unsigned char *text, int n, bool *beyond_ascii, int64_t *most)
{
    const uint64_t ones = 0x0101010101010101u;
    const uint64_t high_bits = 0x8080808080808080u;
    *most = -1;
    int at = 0;
    for (; n - at >= 8; at += 8) {
        uint64_t word;
        std::memcpy(&word, text + at, sizeof word);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        /* The top bit of each byte below 0x20 (as in control_free_length) or of 0x80
         * and above: one test a word for both. */
        const uint64_t stops = (~((word | high_bits) - 0x20 * ones) | word) & high_bits;
        if (stops == 0)
            continue;
        const uint64_t flags = stops & ~word;
        if (flags != 0 && (std::countr_zero(flags) < std::countr_zero(stops & word))) {
            *beyond_ascii = false;
            return at + std::countr_zero(flags) / 8;
        }
        break;
    }
    /* text[0..at) is ASCII, a column a byte, and claims nothing after it. */
    if (n - at < 16)
        return at + control_free_length(reinterpret_cast<const char *>(text + at), n - at, beyond_ascii);
    int64_t allowed = at;
    byte_vector sums = {};
    byte_vector tops = {};
    int rounds = 0;
    int end = n;
    for (; n - at >= 16; at += 16) {
        const byte_vector bytes = load_vector(text + at);
        const byte_vector controls = (byte_vector)(bytes < 0x20);
        uint64_t halves[2];
        std::memcpy(halves, &controls, sizeof halves);
        if (rounds == BOUND_VECTOR_ROUNDS) {
            allowed += lane_sum(sums);
            sums = byte_vector{};
            rounds = 0;
        }
        if ((halves[0] | halves[1]) != 0) {
            const int before = halves[0] != 0 ? std::countr_zero(halves[0]) / 8 : 8 + std::countr_zero(halves[1]) / 8;
            const byte_vector kept = ~lanes_from(before);
            tops |= bytes & kept;
            sums += bytes_allow(text + at) & kept;
            end = at + before;
            break;
        }
        tops |= bytes;
        sums += bytes_allow(text + at);
        rounds++;
    }
    if (end == n) {
        /* Fewer than sixteen bytes are left, after a vector at least: the last
         * sixteen of the run, those counted already left out (one vector more
         * than the rounds leaves the sums below 256). */
        end = at;
        while (end < n && text[end] >= 0x20)
            end++;
        if (end > at) {
            const byte_vector kept = lanes_from(16 - (end - at));
            tops |= load_vector(text + end - 16) & kept;
            sums += bytes_allow(text + end - 16) & kept;
        }
    }
    *beyond_ascii = any_top_bit(tops);
    if (*beyond_ascii)
        *most = allowed + lane_sum(sums);
    return end;
}

/* Adds the characters of text[0..n), none of them a control, to the line; returns
 * the bytes taken, which leave out a last sequence that the next piece may finish
 * when more_follows. */
static int count_characters(struct file_counts *counts, const unsigned char *text, int n, bool more_follows,
                            int64_t width)
{
    /* Only a wide character that would begin in the last cell of a print line
     * moves on: where the run cannot reach that cell, its columns are all it adds. */
    int whole = 0;
    const long columns = text_columns(reinterpret_cast<const char *>(text), n, more_follows, &whole);
    if (width <= 1 || options.truncate_long_lines || (counts->column + counts->skipped) % width + columns <= width) {
        counts->column += columns;
        return whole;
    }
    TEXT_CHAR chars[CHARS_AT_ONCE];
    int taken = 0;
    while (taken < n) {
        int used = 0;
        const int count = text_chars(reinterpret_cast<const char *>(text + taken), n - taken, more_follows, chars,
                                     CHARS_AT_ONCE, &used);
        for (int index = 0; index < count; index++)
            add_columns(counts, chars[index].columns, width);
        if (used == 0)
            break;
        taken += used;
    }
    return taken;
}

/* A form feed that ends the virtual page ends its line (an empty one counts for
 * nothing, as line output prints nothing for it); the next line starts the next
 * page, so a form feed at the end of a file adds no page. */
static void end_page_at_form_feed(struct file_counts *counts, int64_t width)
{
    if (counts->column > 0)
        end_line(counts, width);
    counts->page_break_owed = true;
    counts->after_form_feed = 1;
}

/* Whether the byte is the line end of the form feed just met, which it then takes. */
static bool taken_by_form_feed(struct file_counts *counts, unsigned char byte)
{
    bool taken = byte == '\n' || (byte == '\r' && counts->after_form_feed == 1);
    counts->after_form_feed = byte == '\r' && taken ? 2 : 0;
    return taken;
}

/* Counts the bytes of one piece; returns how many bytes at its end start a
 * character that the next piece completes (they are left uncounted). */
static int count_piece(struct file_counts *counts, const char *piece, int length, int64_t width)
{
    const unsigned char *const start = reinterpret_cast<const unsigned char *>(piece);
    const unsigned char *at = start;
    const unsigned char *const end = at + length;
    for (;;) {
        bool beyond_ascii = false;
        int64_t most = -1;
        const int left = static_cast<int>(end - at);
        /* The bytes before a run are read with it where they lie in the piece and
         * claim nothing: a run follows a control, or starts the piece. */
        const bool after_ascii = at - start >= 3 && at[-1] < 0x80;
        const int run = after_ascii ? run_and_most(at, left, &beyond_ascii, &most)
                                    : control_free_length(reinterpret_cast<const char *>(at), left, &beyond_ascii);
        if (run > 0) {
            counts->after_cr = false;
            counts->after_form_feed = 0;
            if (!beyond_ascii) {
                /* Nearly all of a text file: ASCII, a column a byte. */
                counts->column += run;
            } else if (!(at + run < end && (at[run] == '\n' || at[run] == '\r') &&
                         counted_at_most(counts, at, run, after_ascii, most, width))) {
                /* Text of other scripts, its characters stepped over once. */
                const int counted = count_characters(counts, at, run, at + run == end, width);
                if (counted < run)
                    return static_cast<int>(end - at) - counted;
            }
            at += run;
        }
        if (at == end)
            return 0;
        if (counts->after_form_feed && taken_by_form_feed(counts, *at)) {
            at++;
            continue;
        }
        /* Lines end where line output ends them: a line feed, a carriage return
         * alone, or the two together as one line end. */
        const bool line_feed_ends_cr = counts->after_cr && *at == '\n';
        counts->after_cr = false;
        switch (*at) {
        case '\n':
            if (!line_feed_ends_cr)
                end_line(counts, width);
            break;
        case '\r':
            end_line(counts, width);
            counts->after_cr = true;
            break;
        case '\t':
            counts->column = column_after_tab(counts->column);
            break;
        case '\f':
            if (options.form_feeds_end_vpages) {
                end_page_at_form_feed(counts, width);
                break;
            }
            counts->column++;
            break;
        default:
            /* Other controls take a column each, as line output gives them. */
            counts->column++;
            break;
        }
        at++;
    }
}

int control_free_length(const char *text, int n, bool *beyond_ascii)
{
    const uint64_t ones = 0x0101010101010101u;
    const uint64_t high_bits = 0x8080808080808080u;
    uint64_t seen = 0;
    int at = 0;
#if defined(__SSE2__)
    /* Sixteen bytes at a time where a byte's top bit and a comparison's lanes are
     * gathered into a mask in one instruction each. */
    unsigned tops_seen = 0;
    for (; n - at >= 16; at += 16) {
        const byte_vector bytes = load_vector(reinterpret_cast<const unsigned char *>(text) + at);
        const auto controls = static_cast<unsigned>(__builtin_ia32_pmovmskb128((char_vector)(bytes < 0x20)));
        const auto tops = static_cast<unsigned>(__builtin_ia32_pmovmskb128((char_vector)bytes));
        if (controls != 0) {
            const int before = std::countr_zero(controls);
            *beyond_ascii = (tops_seen | (tops & ((1u << before) - 1))) != 0;
            return at + before;
        }
        tops_seen |= tops;
    }
    if (tops_seen != 0)
        seen = high_bits;
#endif
    /* Eight bytes at a time, each with its top bit set first so that no byte
     * borrows from the next: a flag is the top bit of a byte below 0x20. */
    for (; n - at >= 8; at += 8) {
        uint64_t word;
        std::memcpy(&word, text + at, sizeof word);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        const uint64_t flags = ~((word | high_bits) - 0x20 * ones) & ~word & high_bits;
        if (flags != 0) {
            const int before = std::countr_zero(flags) / 8;
            seen |= word & ((uint64_t{1} << (8 * before)) - 1);
            *beyond_ascii = (seen & high_bits) != 0;
            return at + before;
        }
        seen |= word;
    }
    for (; at < n && static_cast<unsigned char>(text[at]) >= 0x20; at++)
        seen |= static_cast<unsigned char>(text[at]);
    *beyond_ascii = (seen & high_bits) != 0;
    return at;
}

static void add_to_totals(const struct file_counts *counts)
{
    int32_t print_lines = held_in_32_bits(counts->print_lines);
    virtual_pages = held_in_32_bits(static_cast<int64_t>(virtual_pages) + file_virtual_pages(print_lines));
    total_lines = held_in_32_bits(static_cast<int64_t>(total_lines) + counts->lines);
    if (measured_files >= 0 && measured_files < FILE_LIST_SLOTS)
        file_print_lines[measured_files] = print_lines;
    measured_files++;
    /* Every file starts on a fresh virtual page: the running estimate first
     * goes up to whole pages. */
    vpage_hundredths = held_in_32_bits(static_cast<int64_t>(round_up_to_hundreds(vpage_hundredths)) +
                                       file_share_hundredths(print_lines));
}

/* Reads and counts the whole file; returns FALSE when a read failed. */
static BOOL count_file(HFILE file, struct file_counts *counts)
{
    int64_t width = usable_width();
    int carried = 0;
    for (;;) {
        UINT got = _lread(file, read_buffer + carried, static_cast<UINT>(READ_BUFFER_SIZE - carried));
        if (got == static_cast<UINT>(HFILE_ERROR))
            return FALSE;
        /* Bytes of a sequence the file never finished are characters of their
         * own, and a last line without a line end is a line, as line output prints them. */
        if (got == 0) {
            counts->column += carried;
            if (counts->column > 0)
                end_line(counts, width);
            return TRUE;
        }
        int length = carried + static_cast<int>(got);
        carried = count_piece(counts, read_buffer, length, width);
        assert(carried <= UTF8_CARRY_LIMIT);
        for (int index = 0; index < carried; index++)
            read_buffer[index] = read_buffer[length - carried + index];
    }
}

void measure_file(HWND window, const char *name)
{
    struct status_shown status;
    show_status(&status, window, name);
    HFILE file = _lopen(name, OF_READ);
    if (file == HFILE_ERROR) {
        report_file_error(window, "Error: can't calculate file [%s]", name);
        restore_status(&status);
        return;
    }
    struct file_counts counts = {};
    if (!count_file(file, &counts)) {
        report_file_error(window, "Error reading file %s", name);
        _lclose(file);
        restore_status(&status);
        return;
    }
    add_to_totals(&counts);
    _lclose(file);
    restore_status(&status);
}

void measure_files(HWND window, const struct file_list_record *list)
{
    measured_files = 0;
    virtual_pages = 0;
    total_lines = 0;
    vpage_hundredths = 0;
    int count = file_list_count(list);
    for (int position = 0; position < count; position++)
        measure_file(window, file_list_get(list, position));
    estimate_physical_pages();
}
