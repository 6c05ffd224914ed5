/* Fuzz target: reading any preferences file leaves a complete option record.
 * Checked: both texts are terminated within their 120 bytes, truncate_long_lines
 * is 0, a record of fewer than 15 fields gives exactly the defaults, each field
 * taken holds what a model of the record says; and saving what was read, then
 * reading it again, gives the same record from a file of 17 fields that fits
 * what the reader reads. Input: the file's bytes. */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "options/options.h"
#include "options/preferences.h"
#include "platform/drivers/headless/headless.h"
#include "platform/api/win16.h"

namespace {

#define RECORD_READ 512
#define FIELDS 17
#define FIELDS_REQUIRED 15
#define STAND_IN "\xE2\x88\x95"

short *number_field(struct options_record &record, int index)
{
    short *numbers[FIELDS - 2] = {&record.top_margin,     &record.left_margin,     &record.vpadding,
                                  &record.hpadding,       &record.tabstop,         &record.lines_per_vpage,
                                  &record.columns_per_vpage, &record.vpages,       &record.borders,
                                  &record.line_numbering, &record.wrap_down,       &record.econo_mode,
                                  &record.skip_confirm,   &record.force_landscape, &record.captions};
    return numbers[index];
}

/* The text of a field as the option holds it in full: up to a NUL, each stand-in as "/". */
std::string decoded_text(const std::string &field)
{
    std::string text = field.substr(0, field.find('\0'));
    std::string decoded;
    for (size_t at = 0; at < text.size();) {
        if (text.compare(at, 3, STAND_IN) == 0) {
            decoded += '/';
            at += 3;
        } else {
            decoded += text[at++];
        }
    }
    return decoded;
}

bool terminated(const char (&text)[OPTION_TEXT_SIZE]) { return std::memchr(text, '\0', OPTION_TEXT_SIZE) != nullptr; }

/* An option text is the field in full, or its start cut on a character boundary
 * no more than one character short of the 119 bytes it holds. */
void check_text(const char (&option)[OPTION_TEXT_SIZE], const std::string &field, const char *which)
{
    FUZZ_CHECK(terminated(option), std::string(which) + " is not terminated");
    std::string held = option;
    std::string full = decoded_text(field);
    if (full.size() <= OPTION_TEXT_SIZE - 1) {
        FUZZ_CHECK(held == full, std::string(which) + " differs from its field");
        return;
    }
    FUZZ_CHECK(full.compare(0, held.size(), held) == 0, std::string(which) + " is not the start of its field");
    FUZZ_CHECK(held.size() + 4 > OPTION_TEXT_SIZE - 1, std::string(which) + " was cut more than a character short");
}

void check_complete(const char *when)
{
    FUZZ_CHECK(terminated(options.typeface) && terminated(options.caption_comments),
               std::string("a text is not terminated ") + when);
    FUZZ_CHECK(options.truncate_long_lines == 0, std::string("truncate_long_lines is set ") + when);
}

/* Fills every field with a value no record can give, so a field left unset shows. */
void fill_with_markers(void)
{
    std::memset(options.typeface, 'T', sizeof options.typeface);
    std::memset(options.caption_comments, 'C', sizeof options.caption_comments);
    for (int index = 0; index < FIELDS - 2; index++)
        *number_field(options, index) = static_cast<short>(-12345 - index);
    options.truncate_long_lines = 1;
}

bool same_record(const struct options_record &a, const struct options_record &b)
{
    if (std::strcmp(a.typeface, b.typeface) != 0 || std::strcmp(a.caption_comments, b.caption_comments) != 0)
        return false;
    struct options_record x = a;
    struct options_record y = b;
    for (int index = 0; index < FIELDS - 2; index++)
        if (*number_field(x, index) != *number_field(y, index))
            return false;
    return x.truncate_long_lines == y.truncate_long_lines;
}

size_t count_of(const std::string &text, char c)
{
    size_t count = 0;
    for (char each : text)
        count += each == c;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string directory = fuzz_directory() + "/quiltsheet";
    const std::string path = directory + "/qsheet.prf";
    std::string bytes(reinterpret_cast<const char *>(data), size);
    /* The directory is made by the first read, which finds no file. */
    static bool prepared = false;
    if (!prepared) {
        read_preferences(nullptr);
        prepared = true;
    }
    fuzz_write_file(path, bytes);
    headless_clear_events();

    fill_with_markers();
    read_preferences(nullptr);
    check_complete("after reading");

    std::vector<std::string> fields;
    std::string seen = bytes.substr(0, RECORD_READ);
    for (size_t start = 0; fields.size() < FIELDS;) {
        size_t slash = seen.find('/', start);
        if (slash == std::string::npos)
            break;
        fields.push_back(seen.substr(start, slash - start));
        start = slash + 1;
    }
    struct options_record read = options;
    if (fields.size() < FIELDS_REQUIRED) {
        set_default_options();
        FUZZ_CHECK(same_record(read, options), "a corrupted record did not give the defaults");
        FUZZ_CHECK(headless_events_of(headless_event::MESSAGE_BOX).size() == 1, "corruption was not reported once");
        return 0;
    }
    FUZZ_CHECK(headless_events_of(headless_event::MESSAGE_BOX).empty(), "a usable record was reported");
    check_text(read.typeface, fields[0], "typeface");
    check_text(read.caption_comments, fields[1], "caption_comments");
    for (size_t index = 2; index < FIELDS; index++) {
        short expected = index < fields.size() ? decimal_to_short(fields[index].c_str()) : static_cast<short>(-12345 - (index - 2));
        FUZZ_CHECK(*number_field(read, static_cast<int>(index - 2)) == expected,
                   "field " + std::to_string(index) + " holds " + std::to_string(*number_field(read, static_cast<int>(index - 2))) +
                       ", expected " + std::to_string(expected));
    }
    if (fields.size() < FIELDS)
        return 0;

    /* Saving what was read and reading it back changes nothing. */
    write_preferences(nullptr);
    FUZZ_CHECK(headless_events_of(headless_event::MESSAGE_BOX).empty(), "saving was reported as failing");
    bool ok = false;
    std::string saved = fuzz_read_file(path, ok);
    FUZZ_CHECK(ok, "the saved file cannot be read");
    FUZZ_CHECK(saved.size() <= RECORD_READ, "the saved record is longer than what is read back");
    FUZZ_CHECK(count_of(saved, '/') == FIELDS, "the saved record does not have 17 fields");
    FUZZ_CHECK(saved.find('\0') == std::string::npos, "the saved record holds a NUL");
    fill_with_markers();
    read_preferences(nullptr);
    check_complete("after reading the saved file");
    struct options_record again = options;
    /* The numbers always survive; the texts whole when their stored forms (a slash
     * takes three bytes) fit beside 17 slashes and 15 numbers of up to six
     * characters in a record of 511 bytes and a terminator, else cut. */
    for (int index = 0; index < FIELDS - 2; index++)
        FUZZ_CHECK(*number_field(read, index) == *number_field(again, index),
                   "number " + std::to_string(index) + " reads back differently");
    size_t stored_texts = std::strlen(read.typeface) + 2 * count_of(read.typeface, '/') +
                          std::strlen(read.caption_comments) + 2 * count_of(read.caption_comments, '/');
    if (stored_texts <= RECORD_READ - 1 - FIELDS - (FIELDS - 2) * 6) {
        FUZZ_CHECK(same_record(read, again), "the saved record reads back differently");
    } else {
        FUZZ_CHECK(std::string(read.typeface).rfind(again.typeface, 0) == 0, "the saved typeface is not a start of it");
        FUZZ_CHECK(std::string(read.caption_comments).rfind(again.caption_comments, 0) == 0,
                   "the saved comments are not a start of them");
    }
    return 0;
}
