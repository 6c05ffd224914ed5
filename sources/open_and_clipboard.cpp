/* Printing from the Open dialog and from the clipboard. */
#include "sources/open_and_clipboard.h"

#include "printing/print_job.h"
#include "sources/file_list.h"

#define MESSAGE_CAPTION "Quiltsheet"
#define OPEN_STRUCT_SIZE 72   /* the record's size in the 16-bit interface */

/* Description and pattern pairs, each NUL-terminated, one more NUL after the last. */
static const char open_filter[] =
    "All files (*.*)\0" "*.*\0"
    "Text files (*.txt)\0" "*.txt\0"
    "ini files (*.ini)\0" "*.ini\0"
    "C/C++ source files (*.c; *.cpp; *.h)\0" "*.c;*.cpp;*.h\0"
    "Java source (*.java)\0" "*.java\0"
    "Batch files (*.bat)\0" "*.bat\0";

static void complain(HWND window, LPCSTR text)
{
    MessageBox(window, text, MESSAGE_CAPTION, MB_OK | MB_ICONEXCLAMATION);
}

/* Puts the dialog's selection into file_list. The selection comes in the form that
 * keeps blanks in names: one file is its full path; several are the directory, then
 * each bare name, every piece NUL-terminated, with one more NUL after the last. The
 * bare names open because the dialog made their directory current. */
static void list_chosen_files(const char *result, size_t result_size)
{
    file_list_reset(&file_list);
    size_t first_length = static_cast<size_t>(lstrlen(result));
    if (first_length + 1 >= result_size || result[first_length + 1] == '\0') {
        file_list_add(&file_list, result);
        return;
    }
    for (size_t at = first_length + 1; at < result_size && result[at] != '\0';) {
        const char *name = result + at;
        file_list_add(&file_list, name);
        at += static_cast<size_t>(lstrlen(name)) + 1;
    }
}

void print_from_disk(HWND window)
{
    /* Zero-filled, so the end of a single path reads as the end of the selection. */
    char result[OPEN_RESULT_SIZE] = {};
    OPENFILENAME open = {};
    open.lStructSize = OPEN_STRUCT_SIZE;
    open.hwndOwner = window;
    open.hInstance = nullptr;
    open.lpstrFilter = open_filter;
    open.lpstrCustomFilter = nullptr;
    open.nMaxCustFilter = 0;
    open.nFilterIndex = 0;
    open.lpstrFile = result;
    open.nMaxFile = OPEN_RESULT_SIZE;
    open.lpstrFileTitle = nullptr;
    open.lpstrInitialDir = nullptr;
    open.lpstrTitle = nullptr;
    open.Flags = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    open.lpstrDefExt = nullptr;
    open.lpfnHook = nullptr;
    open.lpTemplateName = nullptr;
    if (!GetOpenFileName(&open))
        return;
    /* The last byte stays NUL whatever the dialog wrote, so every walk ends inside the buffer. */
    result[OPEN_RESULT_SIZE - 1] = '\0';
    list_chosen_files(result, OPEN_RESULT_SIZE);
    process_files(window, &file_list, 0);
    file_list_clear(&file_list);
}

/* Length of the clipboard text: up to its NUL, and never past the block that holds it. */
static UINT clipboard_text_length(const char *text, DWORD block_size)
{
    UINT length = 0;
    while ((block_size == 0 || length < block_size) && text[length] != '\0')
        ++length;
    return length;
}

/* Tells that something already has the temporary file's name, and in which folder. */
static void complain_file_exists(HWND window, const char *full_path)
{
    char folder[sizeof(OFSTRUCT{}.szPathName)];
    lstrcpy(folder, full_path);
    int cut = lstrlen(folder);
    while (cut > 0 && folder[cut - 1] != '/')
        --cut;
    folder[cut > 1 ? cut - 1 : cut] = '\0';
    char text[sizeof folder + 64];
    wsprintf(text, "Error: %s already exists in %s", CLIPBOARD_FILE_NAME, folder);
    complain(window, text);
}

/* Writes the text to a new temporary file; returns 1, or 0 after telling the user.
 * Whatever already has the file's name (a file, a link, a directory) is left alone
 * and never written into; a file this job made and could not fill is removed. */
static int write_clipboard_file(HWND window, const char *text, UINT length)
{
    OFSTRUCT created;
    HFILE file = create_new_file(CLIPBOARD_FILE_NAME, &created);
    if (file == HFILE_ERROR) {
        if (created.nErrCode == ERROR_FILE_EXISTS)
            complain_file_exists(window, created.szPathName);
        else
            complain(window, "Error: cannot write to disk. Check that the disk is not full");
        return 0;
    }
    if (_lwrite(file, text, length) == static_cast<UINT>(HFILE_ERROR)) {
        complain(window, "Error writing to disk.");
        _lclose(file);
        OFSTRUCT deleted;
        OpenFile(CLIPBOARD_FILE_NAME, &deleted, OF_DELETE);
        return 0;
    }
    _lclose(file);
    return 1;
}

void print_from_clipboard(HWND window)
{
    if (!OpenClipboard(window)) {
        complain(window, "Error: can't open clipboard");
        return;
    }
    HANDLE clipboard_text = GetClipboardData(CF_TEXT);
    const char *text = clipboard_text ? static_cast<const char *>(GlobalLock(clipboard_text)) : nullptr;
    if (!text) {
        complain(window, "There's no text in the clipboard");
        CloseClipboard();
        return;
    }
    /* The clipboard stays open and its text locked through the whole job. */
    if (write_clipboard_file(window, text, clipboard_text_length(text, GlobalSize(clipboard_text)))) {
        file_list_reset(&file_list);
        file_list_add(&file_list, CLIPBOARD_FILE_NAME);
        process_files(window, &file_list, 1);
        file_list_clear(&file_list);
        OFSTRUCT deleted;
        OpenFile(CLIPBOARD_FILE_NAME, &deleted, OF_DELETE);
    }
    GlobalUnlock(clipboard_text);
    CloseClipboard();
}
