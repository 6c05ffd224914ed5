/* file_list.h: the list of file names of a print job, and two text helpers.
 *
 * Every way of starting a job fills the one process-wide `file_list` (at most 100
 * names, in job order), hands it to the print job and clears it when the job
 * returns. Each name is a private copy in a block of exactly its size; clearing
 * releases every block handed out since the last clear.
 */
#ifndef QS_SOURCES_FILE_LIST_H
#define QS_SOURCES_FILE_LIST_H

#include "platform/api/win16.h"

#define FILE_LIST_SLOTS 100

struct file_list_record {
    char *slots[FILE_LIST_SLOTS];    /* the names in job order; null from the first empty slot on */
    HLOCAL blocks[FILE_LIST_SLOTS];  /* every block handed out since the last clear */
    int block_count;                 /* number of entries of blocks in use */
};

extern struct file_list_record file_list;

/* Returns the number of names, counted up to the first empty slot (0 to 100). */
int file_list_count(const struct file_list_record *list);
/* Returns the name at position (0 = first), or null when position is negative or not below the count. */
const char *file_list_get(const struct file_list_record *list, int position);
/* Copies name into a new block in the first empty slot; returns 1, or 0 (list unchanged) when full or out of memory. */
int file_list_add(struct file_list_record *list, const char *name);
/* Empties the slots and releases every block handed out since the last clear. */
void file_list_clear(struct file_list_record *list);
/* Empties the slots, releasing nothing: the next clear releases the blocks. */
void file_list_reset(struct file_list_record *list);
/* Clears the list, then adds each piece of the first 1000 characters of text between
 * separators; stores the number of pieces found (which may exceed 100) in *count. */
void split_names(struct file_list_record *list, const char *text, char separator, int *count);
/* Returns the part of path after its last directory separator ("/"), or path itself. */
const char *base_name(const char *path);

#endif
