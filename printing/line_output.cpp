/* Line output: a file read in blocks, expanded, broken into lines that fit the
 * current virtual page, and printed line by line. */
#include "printing/line_output.h"

#include <algorithm>
#include <cstring>

#include "options/options.h"
#include "printing/job_text.h"
#include "printing/print_fonts.h"
#include "printing/print_job.h"
#include "printing/sheet_layout.h"
#include "resources/status_texts.h"
#include "shell/shell_state.h"
#include "sources/file_list.h"
#include "sources/measure.h"

#define MESSAGE_TEXT_SIZE 120
#define STATUS_TEXT_SIZE 120
#define UTF8_CARRY_LIMIT 3  /* bytes of an unfinished character kept for the next read */
#define NUMBER_PREFIX_SIZE 24  /* bytes of a line number and the ": " after it, terminated */

struct line_state_record line_state = {
    .pending_line = "",
    .pending_length = 0,
    .pending_bytes = 0,
    .pending_width = 0,
    .skipping_rest = 0,
    .after_cr = 0,
    .after_form_feed = 0,
    .tab_column = 0,
    .tab_blanks_owed = 0,
};

char expanded_block[EXPANDED_BLOCK_SIZE] = "";

/* Where expand_block ended the lines of expanded_block (the offsets of their line
 * feeds and form feeds), in order: a line's end is then known without searching
 * its text. No two lines end at one offset, so they fit. */
static int line_ends[EXPANDED_BLOCK_SIZE];
static int line_end_count = 0;     /* offsets held in line_ends */
static int next_line_end = 0;      /* the first of them end_of_line still looks at: laying out
                                      goes forward through expanded_block */

/* The end of the line that an expansion left uncounted when it held bytes beyond
 * ASCII, copied out of expanded_block, which the next expansion writes over. Its
 * columns matter only if a tab follows on its line, and nearly every line ends
 * first: they are counted then, else the line end drops it. */
static char uncounted_tail[EXPANDED_BLOCK_SIZE];
static int uncounted_tail_length = 0; /* bytes held in uncounted_tail; 0 when none */

/* True for plain printable ASCII (0x20..0x7E): a byte that is a character of one
 * column on its own and that neither expansion nor the line breaking treats apart. */
static bool is_plain_byte(char byte)
{
    return byte >= 0x20 && byte <= 0x7E;
}

static int32_t blanks_for_tab(void)
{
    /* A tab stop of 0 (or below, from a hand-edited file) has no next stop: the
     * tab is one blank, as measuring counts it. */
    if (options.tabstop < 1)
        return 1;
    return static_cast<int32_t>(options.tabstop - line_state.tab_column % options.tabstop);
}

void clear_line_state(void)
{
    line_state.pending_line[0] = '\0';
    line_state.pending_length = 0;
    line_state.pending_bytes = 0;
    line_state.pending_width = 0;
    line_state.skipping_rest = 0;
    line_state.after_cr = 0;
    line_state.after_form_feed = 0;
    line_state.tab_column = 0;
    line_state.tab_blanks_owed = 0;
    uncounted_tail_length = 0;
}

/* Text written to expanded_block whose columns are not yet in tab_column. Only a
 * tab needs the column, so a run is counted when a tab follows it on its line, or
 * when the piece ends before the line does; plain ASCII is a column a byte. */
struct uncounted_text {
    int from;          /* where it starts in expanded_block; it runs up to where writing is */
    bool beyond_ascii; /* it holds bytes of 0x80 and above, whose columns must be counted */
};

/* Adds the columns of the uncounted tail, if any, to tab_column and drops it. */
static void count_uncounted_tail(void)
{
    if (uncounted_tail_length == 0)
        return;
    line_state.tab_column += text_columns(uncounted_tail, uncounted_tail_length, FALSE, nullptr);
    uncounted_tail_length = 0;
}

static void count_columns(struct uncounted_text *text, int out)
{
    count_uncounted_tail();
    int length = out - text->from;
    if (text->beyond_ascii)
        line_state.tab_column += text_columns(expanded_block + text->from, length, FALSE, nullptr);
    else
        line_state.tab_column += length;
    text->from = out;
    text->beyond_ascii = false;
}

/* Ends the line in expanded_block with end (a line feed or a form feed). */
static int write_line_end(struct uncounted_text *text, int out, char end)
{
    line_ends[line_end_count++] = out;
    expanded_block[out++] = end;
    line_state.tab_column = 0;
    uncounted_tail_length = 0;
    text->from = out;
    text->beyond_ascii = false;
    return out;
}

/* The length of the start of text[0..limit) that ends on a character boundary, the
 * text going on to n > limit bytes, all of them whole characters. Only a character
 * begun in the three bytes before the limit can cross it, and it begins at the
 * first byte back that is no continuation byte (such a byte is no part of another
 * character). */
static int whole_characters(const char *text, int n, int limit)
{
    for (int back = 1; back <= UTF8_CARRY_LIMIT && back <= limit; back++) {
        int start = limit - back;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            continue;
        return start + char_length(text + start, n - start, FALSE) > limit ? start : limit;
    }
    return limit;
}

int expand_block(const char *bytes, int count, int start, int *used)
{
    struct uncounted_text uncounted = {start, false};
    int out = start;
    /* The lines ended before start stay; those after it are written again. */
    while (line_end_count > 0 && line_ends[line_end_count - 1] >= start)
        line_end_count--;
    next_line_end = 0;
    int in = 0;
    for (;;) {
        if (line_state.tab_blanks_owed > 0) {
            int blanks = std::min(line_state.tab_blanks_owed, EXPANDED_BLOCK_SIZE - out);
            std::memset(expanded_block + out, ' ', static_cast<size_t>(blanks));
            out += blanks;
            line_state.tab_blanks_owed -= blanks;
        }
        if (line_state.tab_blanks_owed > 0 || in >= count || out >= EXPANDED_BLOCK_SIZE)
            break;
        if (line_state.after_cr) {
            /* A carriage return ends its line; a line feed right after it is
             * part of the same line end. */
            out = write_line_end(&uncounted, out, '\n');
            line_state.after_cr = 0;
            if (bytes[in] == '\n')
                in++;
            continue;
        }
        /* Everything but the controls is left as it is: a run of it is copied at
         * once, never cutting a character at the end of the buffer. */
        bool beyond_ascii = false;
        int room = EXPANDED_BLOCK_SIZE - out;
        int run = control_free_length(bytes + in, std::min(count - in, room), &beyond_ascii);
        if (run > 0) {
            if (beyond_ascii && run == room && in + run < count)
                run = whole_characters(bytes + in, count - in, run);
            if (run == 0)
                break;
            line_state.after_form_feed = 0;
            std::memcpy(expanded_block + out, bytes + in, static_cast<size_t>(run));
            uncounted.beyond_ascii = uncounted.beyond_ascii || beyond_ascii;
            out += run;
            in += run;
            /* The control that ended the run is taken at once, as the loop would take
             * it next with nothing else to do (a run resets the form feed's state). */
            if (in >= count || out >= EXPANDED_BLOCK_SIZE || static_cast<unsigned char>(bytes[in]) >= 0x20)
                continue;
        }
        char byte = bytes[in];
        if (line_state.after_form_feed) {
            /* The line end right after a form feed is the form feed's own: the
             * text after it starts at the top of the next virtual page. */
            BOOL taken = byte == '\n' || (byte == '\r' && line_state.after_form_feed == 1);
            line_state.after_form_feed = byte == '\r' && taken ? 2 : 0;
            if (taken) {
                in++;
                continue;
            }
        }
        if (byte == '\f' && options.form_feeds_end_vpages) {
            out = write_line_end(&uncounted, out, '\f');
            line_state.after_form_feed = 1;
        } else if (byte == '\t') {
            count_columns(&uncounted, out);
            line_state.tab_blanks_owed = blanks_for_tab();
        } else if (byte == '\r') {
            line_state.after_cr = 1;
        } else if (byte == '\n') {
            out = write_line_end(&uncounted, out, '\n');
        } else {
            /* Another control, a column of its own. A NUL would end the line's text
             * early; it prints as a blank. */
            expanded_block[out++] = byte == '\0' ? ' ' : byte;
        }
        in++;
    }
    if (uncounted.beyond_ascii) {
        /* Kept for a tab that may follow in the next piece; one kept before it is
         * on the same line and counted first. */
        count_uncounted_tail();
        uncounted_tail_length = out - uncounted.from;
        std::memcpy(uncounted_tail, expanded_block + uncounted.from, static_cast<size_t>(uncounted_tail_length));
    } else {
        count_columns(&uncounted, out);
    }
    *used = in;
    return out;
}

static void empty_pending_line(void)
{
    line_state.pending_line[0] = '\0';
    line_state.pending_length = 0;
    line_state.pending_bytes = 0;
    line_state.pending_width = 0;
}

static void print_line_of(const char *text, int length);

/* The pending line's length is known: it is not counted again. */
static void print_pending_line(void)
{
    print_line_of(line_state.pending_line, line_state.pending_bytes);
    empty_pending_line();
}

/* Appends expanded_block[start..end), characters of width dots together, to the
 * pending line. */
static void append_run(int start, int end, int characters, long width)
{
    if (end > start)
        std::memcpy(line_state.pending_line + line_state.pending_bytes, expanded_block + start,
                    static_cast<size_t>(end - start));
    line_state.pending_bytes += end - start;
    line_state.pending_line[line_state.pending_bytes] = '\0';
    line_state.pending_length += characters;
    line_state.pending_width += width;
}

/* The width a line may take in the slot it goes into: the slot less the horizontal
 * padding, converted as the borders draw it, so no character ends past it. */
static long line_limit(void)
{
    const struct vpage_rect *slot = &print_job.vpage_rects[text_slot()];
    long padding = static_cast<long>(print_job.dots_per_cm_x) * options.hpadding / 10;
    return static_cast<long>(slot->right - slot->left) - padding;
}

/* Writes the number printed in front of a line numbered number into prefix;
 * returns its length. */
static int numbered_prefix(char (&prefix)[NUMBER_PREFIX_SIZE], int32_t number)
{
    return wsprintf(prefix, "%4d: ", number);
}

/* The width of the number printed in front of a line numbered number, in the font
 * selected: the prefix measured is the one that will be drawn (and where the text
 * after it starts), so a numbered line never outgrows its virtual page. It is
 * measured as the line is, a character at a time from the font's table, so every
 * line costs no call. */
static long numbered_prefix_width(int32_t number)
{
    char prefix[NUMBER_PREFIX_SIZE];
    int length = numbered_prefix(prefix, number);
    long width = 0;
    for (int at = 0; at < length; at++)
        width += print_char_width(print_job.printer_dc, prefix + at, 1);
    return width;
}

/* Appends to the pending line the plain ASCII characters from expanded_block[at]
 * (up to length) that fit within limit, with prefix_width in front of the line;
 * returns where it stopped: at the first other byte or before the first character
 * the fit test refuses. Nearly every character of a text file is one of these:
 * widths come from the font's byte table, without a call. */
static int append_plain_run(int at, int length, long prefix_width, long limit)
{
    const int *known_widths = print_byte_widths();
    int start = at;
    /* The fit test with what stays fixed during the run taken out: the dots left
     * before the limit, and the characters left before the most a line holds. */
    long room = limit - prefix_width - line_state.pending_width;
    int end = std::min(length, at + PENDING_LINE_CHARS - line_state.pending_length);
    long run_width = 0;
    while (at < end && is_plain_byte(expanded_block[at])) {
        int known = known_widths[static_cast<unsigned char>(expanded_block[at])];
        long char_width = known >= 0 ? known : print_char_width(print_job.printer_dc, expanded_block + at, 1);
        /* An empty line takes its first character whatever its width. */
        if (run_width + char_width > room && (at > start || line_state.pending_length > 0))
            break;
        run_width += char_width;
        at++;
    }
    append_run(start, at, at - start, run_width);
    return at;
}

/* Where the line that expanded_block[at] is on ends: its line feed, its form feed
 * when form feeds end virtual pages (as expand_block noted them), or length. */
static int end_of_line(int at, int length)
{
    if (next_line_end > 0 && line_ends[next_line_end - 1] >= at)
        next_line_end = 0;
    while (next_line_end < line_end_count && line_ends[next_line_end] < at)
        next_line_end++;
    return next_line_end < line_end_count && line_ends[next_line_end] < length ? line_ends[next_line_end] : length;
}

/* Appends to the pending line what fits within limit of the rest of the line from
 * expanded_block[at] (text of other scripts, which the byte table does not hold, and
 * what follows it on its line), with prefix_width in front of the line: the same
 * fit test as append_plain_run's, measured on the printer in one call. Returns where
 * it stopped. */
static int append_measured_run(int at, int length, long prefix_width, long limit)
{
    int room_chars = PENDING_LINE_CHARS - line_state.pending_length;
    if (room_chars <= 0)
        return at;
    int used = 0;
    long width = 0;
    int fitted = GetTextFit(print_job.printer_dc, expanded_block + at, end_of_line(at, length) - at,
                            limit - prefix_width - line_state.pending_width, room_chars, line_state.pending_length == 0,
                            &used, &width);
    if (fitted == 0 && line_state.pending_length == 0) {
        /* Without a device to measure on, one character of no width. */
        used = char_length(expanded_block + at, length - at, FALSE);
        fitted = 1;
    }
    append_run(at, at + used, fitted, width);
    return at + used;
}

/* Where the rest of a cut line ends in expanded_block[at..length): its line feed,
 * its form feed when form feeds end virtual pages, or length. No character spans
 * either byte, so the bytes between are dropped without being told apart. */
static int end_of_skipped_rest(int at, int length)
{
    while (at < length && expanded_block[at] != '\n' && !(expanded_block[at] == '\f' && options.form_feeds_end_vpages))
        at++;
    return at;
}

/* Lays out expanded_block[0..length). Returns where laying out stopped (length),
 * or -1 once the job passed its last page. */
static int lay_out_piece(int length)
{
    int32_t prefix_number = 0;
    long prefix_width = 0;
    BOOL prefix_known = FALSE;
    /* The limit changes only with the virtual page, which only printing a line or
     * a form feed moves on. */
    long limit = line_limit();
    int at = 0;
    while (at < length) {
        if (print_job.sheet_number > print_job.last_page)
            return -1;
        if (expanded_block[at] == '\n') {
            if (line_state.skipping_rest)
                line_state.skipping_rest = 0;
            else
                print_pending_line();
            limit = line_limit();
            at++;
            continue;
        }
        if (expanded_block[at] == '\f' && options.form_feeds_end_vpages) {
            /* A form feed ends its line (an empty one prints nothing) and the
             * virtual page: the next line starts the next one. */
            if (line_state.skipping_rest)
                line_state.skipping_rest = 0;
            else if (line_state.pending_length > 0)
                print_pending_line();
            next_vpage();
            limit = line_limit();
            at++;
            continue;
        }
        if (line_state.skipping_rest) {
            at = end_of_skipped_rest(at, length);
            continue;
        }
        if (options.line_numbering && (!prefix_known || prefix_number != print_job.line_number)) {
            prefix_number = print_job.line_number;
            prefix_width = numbered_prefix_width(prefix_number);
            prefix_known = TRUE;
        }
        /* Plain ASCII from the byte table; anything else, and what follows it on
         * its line, measured on the printer. */
        int run_end = is_plain_byte(expanded_block[at]) ? append_plain_run(at, length, prefix_width, limit)
                                                         : append_measured_run(at, length, prefix_width, limit);
        if (run_end > at) {
            at = run_end;
            continue;
        }
        /* The character at `at` does not fit (an empty line takes its first
         * character whatever the width, so a slot too narrow for one character
         * still makes progress): the line is printed without it. */
        print_pending_line();
        limit = line_limit();
        if (!options.truncate_long_lines) {
            /* The continuation carries the number of the line it continues. */
            print_job.line_number--;
            continue;
        }
        line_state.skipping_rest = 1;
        at += is_plain_byte(expanded_block[at]) ? 1 : char_length(expanded_block + at, length - at, FALSE);
    }
    return length;
}

int format_block(const char *bytes, int count, BOOL last)
{
    if (!job_active && !print_job.layout_only)
        return 0;
    if (last) {
        /* A carriage return that ends the file ends its line as a line feed would:
         * a file whose lines end in lone carriage returns prints like one whose
         * lines end in line feeds, its last empty line included. */
        BOOL line_ended = line_state.after_cr && !line_state.skipping_rest;
        if ((line_state.pending_length != 0 || line_ended) && print_job.sheet_number <= print_job.last_page)
            print_pending_line();
        clear_line_state();
        return 1;
    }
    if (print_job.sheet_number > print_job.last_page)
        return 1;
    int consumed = 0;
    for (;;) {
        int used = 0;
        int length = expand_block(bytes + consumed, count - consumed, 0, &used);
        consumed += used;
        BOOL more = consumed < count || line_state.tab_blanks_owed > 0;
        if (lay_out_piece(length) < 0 || !more)
            return 1;
    }
}

/* Draws one line at the current position, its number in front when line_numbering
 * is on. The number is a text of its own, so that it stays in its column at the
 * left and the text after it keeps its own direction: a line whose first letter is
 * right to left runs right to left, and drawn in one with its number it would
 * carry the number to its right end. */
static void draw_line(const char *text, int length)
{
    HDC dc = print_job.printer_dc;
    int x = print_job.line_x;
    if (options.line_numbering) {
        char prefix[NUMBER_PREFIX_SIZE];
        int prefix_length = numbered_prefix(prefix, print_job.line_number);
        TextOut(dc, x, print_job.line_y, prefix, prefix_length);
        if (length == 0)
            return;
        x += static_cast<int>(numbered_prefix_width(print_job.line_number));
    }
    TextOut(dc, x, print_job.line_y, text, length);
}

/* Prints the length bytes at text as print_line prints a line. */
static void print_line_of(const char *text, int length)
{
    enter_due_vpage();
    if (in_page_range() && !print_job.layout_only)
        draw_line(text, length);
    next_line();
    print_job.line_number++;
}

void print_line(const char *text)
{
    print_line_of(text, lstrlen(text));
}

/* Bytes at the end of buffer that begin a character the next read completes. */
static int unfinished_tail(const char *buffer, int length)
{
    for (int size = 1; size <= UTF8_CARRY_LIMIT && size <= length; size++) {
        unsigned char byte = static_cast<unsigned char>(buffer[length - size]);
        if ((byte & 0xC0) == 0x80)
            continue;
        if (byte < 0x80)
            return 0;
        return char_length(buffer + length - size, size, TRUE) == 0 ? size : 0;
    }
    return 0;
}

/* Reads the whole file into the job; returns FALSE when a read failed (what was
 * read before is laid out all the same). */
static BOOL lay_out_file(HFILE file)
{
    int carried = 0;
    BOOL read_ok = TRUE;
    for (;;) {
        UINT got = _lread(file, read_buffer + carried, static_cast<UINT>(READ_BUFFER_SIZE - carried));
        if (got == static_cast<UINT>(HFILE_ERROR)) {
            read_ok = FALSE;
            break;
        }
        if (got == 0)
            break;
        int length = carried + static_cast<int>(got);
        carried = unfinished_tail(read_buffer, length);
        format_block(read_buffer, length - carried, FALSE);
        for (int at = 0; at < carried; at++)
            read_buffer[at] = read_buffer[length - carried + at];
    }
    /* Bytes of a sequence the file never finished are characters of their own. */
    if (carried > 0)
        format_block(read_buffer, carried, FALSE);
    return read_ok;
}

static void report(HWND window, LPCSTR format, const char *name)
{
    char text[MESSAGE_TEXT_SIZE];
    char shown[MESSAGE_TEXT_SIZE];
    copy_whole_chars(shown, MESSAGE_TEXT_SIZE - lstrlen(format), name);
    wsprintf(text, format, shown);
    MessageBox(window, text, "Quiltsheet", MB_OK | MB_ICONEXCLAMATION);
}

static void set_title(const char *name, BOOL clipboard)
{
    if (clipboard)
        return;
    char suffix[16] = "";
    if (file_count > 1)
        wsprintf(suffix, "+%d", file_count - 1);
    join_cut_front(print_job.job_title, JOB_TEXT_SIZE, name, suffix);
}

static void show_status(HWND window)
{
    SetCursor(wait_cursor);
    if (window == nullptr)
        return;
    char status[STATUS_TEXT_SIZE] = STATUS_PRINTING;
    int head = lstrlen(status);
    join_cut_head(status + head, STATUS_TEXT_SIZE - head, base_name(print_job.job_title), STATUS_ELLIPSIS);
    SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(status));
}

static void restore_status(HWND window)
{
    SetCursor(arrow_cursor);
    if (window == nullptr)
        return;
    SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(window_title));
    InvalidateRect(window, nullptr, TRUE);
}

void print_file(HWND window, BOOL clipboard, const char *name)
{
    BOOL quiet = print_job.layout_only;
    HFILE file = _lopen(name, OF_READ);
    if (file == HFILE_ERROR) {
        if (!quiet)
            report(window, CANT_OPEN_FILE_TEXT " [%s]", name);
        return;
    }
    if (!quiet) {
        set_title(name, clipboard);
        show_status(window);
    }
    print_job.line_number = 1;
    clear_line_state();
    BOOL read_ok = lay_out_file(file);
    if (!read_ok && !quiet)
        report(window, "Error reading file %s", print_job.job_title);
    format_block(nullptr, 0, TRUE);
    _lclose(file);
    if (!quiet)
        restore_status(window);
}
