/* status_texts.h: the texts the program puts in its title bar and message boxes
 * while a job runs, which qsheet reads back to draw its progress bar.
 *
 * Measuring shows STATUS_CALCULATING, the file's name and STATUS_ELLIPSIS;
 * printing shows STATUS_PRINTING, the job's title and STATUS_ELLIPSIS; a file
 * that cannot be opened for printing is reported as CANT_OPEN_FILE_TEXT and its
 * name in brackets. One definition serves the program that shows them and
 * qsheet, which matches them.
 */
#ifndef QS_RESOURCES_STATUS_TEXTS_H
#define QS_RESOURCES_STATUS_TEXTS_H

#define STATUS_CALCULATING "Calculating "
#define STATUS_PRINTING "Printing "
#define STATUS_ELLIPSIS "..."
#define CANT_OPEN_FILE_TEXT "Error: can't open file"

#endif
