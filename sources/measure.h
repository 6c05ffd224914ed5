/* measure.h: measuring the files of a job, and the page estimates drawn from it.
 *
 * Each file is read once in 2048-byte blocks and its lines, print lines after
 * wrapping and longest line are counted; the job totals and the estimates of
 * virtual pages and sheets follow. Counts are kept in 32 bits so that files of
 * millions of lines do not overflow; for small files they are the 16-bit figures.
 */
#ifndef QS_SOURCES_MEASURE_H
#define QS_SOURCES_MEASURE_H

#include <cstdint>

#include "platform/api/win16.h"
#include "sources/file_list.h"

#define READ_BUFFER_SIZE 2048

extern int32_t file_count;        /* files in the job (the list's count when it began) */
extern int32_t total_lines;       /* lines of all measured files, as line output ends them */
extern int32_t longest_line;      /* columns of the longest line met since the job began */
extern int32_t virtual_pages;     /* sum over files of (print lines / lines_per_vpage) + 1 */
extern int32_t physical_pages;    /* estimated sheets, at least 1 after an estimate */
extern int32_t vpage_hundredths;  /* running estimate of virtual pages, in hundredths */
extern int32_t file_print_lines[FILE_LIST_SLOTS]; /* print lines of each measured file, in order */
extern int32_t measured_files;    /* files measured since the totals were zeroed */
extern char read_buffer[READ_BUFFER_SIZE]; /* the one buffer files are read into */

/* Measures one file and adds it to the totals; failures are reported in a message box owned by window. */
void measure_file(HWND window, const char *name);
/* Zeroes the running totals, measures every name of list in order, then estimates the sheets. */
void measure_files(HWND window, const struct file_list_record *list);
/* Re-measures file_list when remeasure is set, else estimates quickly from file_print_lines. */
void estimate_pages(HWND window, BOOL remeasure);
/* Sets file_count, total_lines, virtual_pages and measured_files to 0. */
void reset_job_totals(void);

/* Returns the bytes at the start of text[0..n) before its first control (a byte
 * below 0x20), n when it has none, and stores in *beyond_ascii whether a byte of
 * 0x80 or above is among them: the runs that measuring and line output take at once. */
int control_free_length(const char *text, int n, bool *beyond_ascii);

/* The arithmetic of the estimates, shared by measuring and the quick estimate. */

/* Returns the smallest multiple of 100 not below value (0 stays 0). */
int32_t round_up_to_hundreds(int32_t value);
/* Returns a file's share of virtual pages in hundredths: print_lines * 100 / lines_per_vpage,
 * rounded toward zero; a lines_per_vpage below 1 counts as 1, a result beyond 32 bits is held at the top. */
int32_t file_share_hundredths(int32_t print_lines);
/* Returns the virtual pages a file of print_lines takes: print_lines / lines_per_vpage + 1. */
int32_t file_virtual_pages(int32_t print_lines);
/* Sets physical_pages from vpage_hundredths and the layout's virtual pages per sheet; at least 1. */
void estimate_physical_pages(void);

#endif
