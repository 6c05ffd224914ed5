/* The preferences file: one record of 17 slash-terminated fields, the two texts
 * and the fifteen numbers of the options, in the configuration directory. A
 * slash inside a text is stored as U+2215 DIVISION SLASH, which still reads as a
 * slash but does not end the field, and turns back into "/" when read. */
#include "options/preferences.h"

#include "options/options.h"

#define WINDOWS_DIRECTORY_SIZE 256
/* The directory, "/", "qsheet.prf" and a new file's unique ending always fit: a path opened is never cut. */
#define PREFERENCES_PATH_SIZE (WINDOWS_DIRECTORY_SIZE + 24)
#define RECORD_FIELDS 17
#define RECORD_FIELDS_REQUIRED 15   /* fewer complete fields make the file corrupted */
#define RECORD_NUMBER_WIDTH 7       /* "-32768" and its slash */
/* What the record leaves for the two texts once the numbers and the texts'
 * own slashes are counted, so that a record never outgrows what is read back. */
#define RECORD_TEXT_BUDGET (PREFERENCES_RECORD_SIZE - 1 - 2 - (RECORD_FIELDS - 2) * RECORD_NUMBER_WIDTH)
#define SLASH_STAND_IN "\xE2\x88\x95"
#define SLASH_STAND_IN_LENGTH 3
#define ENCODED_TEXT_SIZE ((OPTION_TEXT_SIZE - 1) * SLASH_STAND_IN_LENGTH + 1)

static const char message_caption[] = "Quiltsheet";

/* The numeric fields in the order the record stores them, after the two texts. */
static short *const record_numbers[RECORD_FIELDS - 2] = {
    &options.top_margin,
    &options.left_margin,
    &options.vpadding,
    &options.hpadding,
    &options.tabstop,
    &options.lines_per_vpage,
    &options.columns_per_vpage,
    &options.vpages,
    &options.borders,
    &options.line_numbering,
    &options.wrap_down,
    &options.econo_mode,
    &options.skip_confirm,
    &options.force_landscape,
    &options.captions,
};

/* Fills path with the file's name; returns FALSE when the directory cannot be had. */
static BOOL build_preferences_path(char (&path)[PREFERENCES_PATH_SIZE])
{
    char directory[WINDOWS_DIRECTORY_SIZE];
    UINT length = GetWindowsDirectory(directory, WINDOWS_DIRECTORY_SIZE);
    if (length == 0 || length >= WINDOWS_DIRECTORY_SIZE)
        return FALSE;
    wsprintf(path, "%s/%s", directory, "qsheet.prf");
    return TRUE;
}

static bool is_slash_stand_in(const char *text, int available)
{
    return available >= SLASH_STAND_IN_LENGTH && text[0] == SLASH_STAND_IN[0] && text[1] == SLASH_STAND_IN[1] &&
           text[2] == SLASH_STAND_IN[2];
}

/* Copies text into dest with each "/" as its stand-in, in at most budget bytes
 * and never ending inside a character; returns the bytes stored. */
static int encode_text_field(char (&dest)[ENCODED_TEXT_SIZE], const char *text, int budget)
{
    if (budget > ENCODED_TEXT_SIZE - 1)
        budget = ENCODED_TEXT_SIZE - 1;
    int length = lstrlen(text);
    if (length > OPTION_TEXT_SIZE - 1)
        length = OPTION_TEXT_SIZE - 1;
    int stored = 0;
    int at = 0;
    while (at < length) {
        int size = char_length(text + at, length - at, FALSE);
        bool slash = text[at] == '/';
        int needed = slash ? SLASH_STAND_IN_LENGTH : size;
        if (stored + needed > budget)
            break;
        for (int index = 0; index < needed; index++)
            dest[stored + index] = slash ? SLASH_STAND_IN[index] : text[at + index];
        stored += needed;
        at += size;
    }
    dest[stored] = '\0';
    return stored;
}

/* Stores a text field of the file into a text option, each stand-in back as
 * "/", cut to what the option holds without splitting a character. */
static void store_text_field(char (&option)[OPTION_TEXT_SIZE], const char *field, int length)
{
    int stored = 0;
    int at = 0;
    while (at < length && field[at] != '\0') {
        if (is_slash_stand_in(field + at, length - at)) {
            if (stored + 1 > OPTION_TEXT_SIZE - 1)
                break;
            option[stored++] = '/';
            at += SLASH_STAND_IN_LENGTH;
            continue;
        }
        int size = char_length(field + at, length - at, FALSE);
        if (stored + size > OPTION_TEXT_SIZE - 1)
            break;
        for (int index = 0; index < size; index++)
            option[stored + index] = field[at + index];
        stored += size;
        at += size;
    }
    option[stored] = '\0';
}

/* Formats the record of the current options into record; returns its length. */
static int format_record(char (&record)[PREFERENCES_RECORD_SIZE])
{
    char typeface[ENCODED_TEXT_SIZE];
    char comments[ENCODED_TEXT_SIZE];
    int used = encode_text_field(typeface, options.typeface, RECORD_TEXT_BUDGET);
    encode_text_field(comments, options.caption_comments, RECORD_TEXT_BUDGET - used);
    return wsprintf(record, "%s/%s/%d/%d/%d/%d/%d/%d/%d/%d/%d/%d/%d/%d/%d/%d/%d/", typeface, comments,
                    options.top_margin, options.left_margin, options.vpadding, options.hpadding, options.tabstop,
                    options.lines_per_vpage, options.columns_per_vpage, options.vpages, options.borders,
                    options.line_numbering, options.wrap_down, options.econo_mode, options.skip_confirm,
                    options.force_landscape, options.captions);
}

static void delete_file(const char *path)
{
    OFSTRUCT result;
    OpenFile(path, &result, OF_DELETE);
}

/* The record goes to a new file of its own name beside the old one, which it
 * replaces in one step only once it is whole: a full disk or a failed write leaves
 * the saved options as they were, a reader always finds a whole record, and saves
 * running at once never write into each other's file (the last one renamed wins). */
void write_preferences(HWND owner)
{
    char path[PREFERENCES_PATH_SIZE];
    char new_path[PREFERENCES_PATH_SIZE];
    HFILE file = build_preferences_path(path) ? create_unique_file(path, new_path, PREFERENCES_PATH_SIZE)
                                              : HFILE_ERROR;
    if (file == HFILE_ERROR) {
        MessageBox(owner, "Error: cannot write to disk. Check that the disk is not full", message_caption,
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    char record[PREFERENCES_RECORD_SIZE];
    UINT length = static_cast<UINT>(format_record(record));
    BOOL written = _lwrite(file, record, length) == length;
    BOOL closed = _lclose(file) == 0;
    if (!written || !closed || !rename_file(new_path, path)) {
        MessageBox(owner, "Error writing to disk.", message_caption, MB_OK | MB_ICONEXCLAMATION);
        delete_file(new_path);
    }
}

/* Returns the index of the first slash in record[from, end), or -1. */
static int find_slash(const char *record, int from, int end)
{
    for (int at = from; at < end; at++)
        if (record[at] == '/')
            return at;
    return -1;
}

/* Takes the fields of the record one by one into options, each as soon as it is
 * complete; returns how many were complete. */
static int take_fields(char *record, int length)
{
    int position = 0;
    int field = 0;
    while (field < RECORD_FIELDS) {
        int slash = find_slash(record, position, length);
        if (slash < 0)
            break;
        record[slash] = '\0';
        if (field == 0)
            store_text_field(options.typeface, record + position, slash - position);
        else if (field == 1)
            store_text_field(options.caption_comments, record + position, slash - position);
        else
            *record_numbers[field - 2] = decimal_to_short(record + position);
        field++;
        position = slash + 1;
    }
    return field;
}

void read_preferences(HWND owner)
{
    char path[PREFERENCES_PATH_SIZE];
    HFILE file = build_preferences_path(path) ? _lopen(path, OF_READ) : HFILE_ERROR;
    if (file == HFILE_ERROR) {
        MessageBox(owner, "Cannot open preferences file: returning to default settings", message_caption,
                   MB_OK | MB_ICONINFORMATION);
        set_default_options();
        write_preferences(owner);
        return;
    }
    char record[PREFERENCES_RECORD_SIZE];
    UINT length = _lread(file, record, PREFERENCES_RECORD_SIZE);
    if (length == static_cast<UINT>(HFILE_ERROR)) {
        MessageBox(owner, "Error reading preferences file: returning to default settings", message_caption,
                   MB_OK | MB_ICONEXCLAMATION);
        _lclose(file);
        set_default_options();
        return;
    }
    if (take_fields(record, static_cast<int>(length)) < RECORD_FIELDS_REQUIRED) {
        MessageBox(owner, "Error: preferences file qsheet.prf is corrupted.\nLoading default preferences",
                   message_caption, MB_OK | MB_ICONSTOP);
        set_default_options();
    }
    _lclose(file);
    options.truncate_long_lines = 0;
}
