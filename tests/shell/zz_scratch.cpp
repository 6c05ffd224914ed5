/*
 * Gives process_files an empty body and answers landscape_wanted from the options alone.
 */
#include "platform/win16.h"
#include "sources/file_list.h"
#include "options/options.h"
void process_files(HWND, const struct file_list_record *, BOOL) {}
int landscape_wanted(void) { return (options.vpages == 2 || options.vpages == 8) && options.lines_per_vpage < 100; }
