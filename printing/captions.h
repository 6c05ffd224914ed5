/* captions.h: the caption line of each printed sheet.
 *
 * When captions are on, every sheet of the page range carries, in the band below
 * the print area, the name of the file being printed, the sheet's number out of
 * the job's sheets, the job's line count and start time, and on a second line the
 * caption comments when there are any.
 */
#ifndef QS_PRINTING_CAPTIONS_H
#define QS_PRINTING_CAPTIONS_H

#define CAPTION_TEXT_SIZE 480 /* bytes of the caption line, terminator included: 120 characters of UTF-8 */

/* Draws the caption of the current sheet on printer_dc in the caption font, then
 * selects the body font of the mode. Both lines keep to the print area's width: a
 * title too wide loses its front to an ellipsis (the file's name stays), the
 * comments lose their end. */
void print_caption(void);

#endif
