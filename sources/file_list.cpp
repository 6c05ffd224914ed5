/* The file list of a print job, the splitting of name lists and base_name. */
#include "sources/file_list.h"

struct file_list_record file_list = {};

/* Command lines and Open dialog results longer than this are cut. */
#define SPLIT_TEXT_LIMIT 1000
#define SPLIT_BUFFER_SIZE 1024

int file_list_count(const struct file_list_record *list)
{
    int count = 0;
    while (count < FILE_LIST_SLOTS && list->slots[count] != nullptr)
        count++;
    return count;
}

const char *file_list_get(const struct file_list_record *list, int position)
{
    if (position < 0 || position >= file_list_count(list))
        return nullptr;
    return list->slots[position];
}

int file_list_add(struct file_list_record *list, const char *name)
{
    int count = file_list_count(list);
    if (count >= FILE_LIST_SLOTS)
        return 0;
    /* Every filling starts from a cleared list, so a 101st block means a caller
     * kept resetting without clearing: refuse rather than lose track of it. */
    if (list->block_count >= FILE_LIST_SLOTS)
        return 0;
    int size = lstrlen(name) + 1;
    HLOCAL block = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, static_cast<UINT>(size));
    if (block == nullptr)
        return 0;
    char *copy = static_cast<char *>(LocalLock(block));
    if (copy == nullptr) {
        LocalFree(block);
        return 0;
    }
    lstrcpyn(copy, name, size);
    list->blocks[list->block_count++] = block;
    list->slots[count] = copy;
    return 1;
}

void file_list_reset(struct file_list_record *list)
{
    for (int slot = 0; slot < FILE_LIST_SLOTS; slot++)
        list->slots[slot] = nullptr;
}

void file_list_clear(struct file_list_record *list)
{
    file_list_reset(list);
    for (int index = 0; index < list->block_count; index++) {
        LocalUnlock(list->blocks[index]);
        LocalFree(list->blocks[index]);
        list->blocks[index] = nullptr;
    }
    list->block_count = 0;
}

void split_names(struct file_list_record *list, const char *text, char separator, int *count)
{
    /* Cleared even when it holds no names: blocks left by a reset go too. */
    file_list_clear(list);
    char work[SPLIT_BUFFER_SIZE];
    lstrcpyn(work, text != nullptr ? text : "", SPLIT_TEXT_LIMIT + 1);
    int found = 0;
    int end = lstrlen(work);
    int start = 0;
    while (start < end) {
        int stop = start;
        while (stop < end && work[stop] != separator)
            stop++;
        int next = stop;
        if (stop < end) {
            work[stop] = '\0';
            next = stop + 1;
        }
        file_list_add(list, work + start);
        found++;
        start = next;
    }
    if (count != nullptr)
        *count = found;
}

const char *base_name(const char *path)
{
    const char *after_separator = path;
    for (const char *at = path; *at != '\0'; at++)
        if (*at == '/')
            after_separator = at + 1;
    return after_separator;
}
