/* sheet_layout.h: where text goes on a sheet.
 *
 * From the device metrics and the options it computes the print area, the slots
 * of the virtual pages of all four layouts and the line pitch; it draws the
 * borders and moves the text position line by line, virtual page by virtual page
 * (down the columns or across the rows) and sheet by sheet, beginning only the
 * sheets of the page range. A move to the next virtual page or sheet is made only
 * when a line is about to be printed there, so no virtual page or sheet is left
 * empty by the end of a file or of the job.
 */
#ifndef QS_PRINTING_SHEET_LAYOUT_H
#define QS_PRINTING_SHEET_LAYOUT_H

#include "platform/api/win16.h"
#include "printing/print_job.h"

/* The slot that follows each slot when filling down the columns. */
extern const short down_next[VPAGE_SLOTS];

/* Sets area_left, area_right, area_top and area_bottom from the metrics and options. */
void compute_print_area(void);
/* Sets vpages, fills vpage_rects, text_inset and line_pitch; needs the print area.
 * lines_per_vpage lines at that pitch fit every slot of the layout. */
void layout_vpages(void);
/* Stores in *slot the rectangle the body fonts are sized from: the layout's first slot,
 * cut to the height of its lowest one. */
void font_slot(struct vpage_rect *slot);
/* Draws the borders of the current sheet on printer_dc with its pen and brush. */
void draw_borders(void);
/* Makes the next sheet current at its first slot and begins it (borders, caption)
 * when it is in the page range; does not move the line position. */
void next_sheet(void);
/* Asks for a fresh virtual page for what follows: when a line has been laid out on
 * the current one, the next line goes to the next one. */
void next_vpage(void);
/* Moves now to the next slot, or to the first slot of the next sheet, and places the
 * line position at its top. */
void enter_next_vpage(void);
/* Places the line position at the first line of the current slot, the page empty. */
void place_first_line(void);
/* Makes a move that is due (see next_line and next_vpage); nothing when none is. */
void enter_due_vpage(void);
/* Moves the line position one line down; when the virtual page holds lines_per_vpage
 * lines, the move to the next virtual page becomes due. */
void next_line(void);
/* Returns the slot the next line goes into: the current one, or when a move is due
 * the one it moves to. */
int text_slot(void);
/* Returns TRUE when first_page <= sheet_number <= last_page. */
BOOL in_page_range(void);

#endif
