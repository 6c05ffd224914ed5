/* layout_preview.h: the main window's picture of one sheet as the options would print it.
 *
 * On every paint it shows the invitation to drop files and, below it, the sheet
 * in its orientation, divided into its virtual pages, outlined solid (borders on)
 * or dashed, with a bar for the caption and a column of sample line numbers when
 * those are on. Every tool is made and deleted within the paint.
 */
#ifndef QS_SHELL_LAYOUT_PREVIEW_H
#define QS_SHELL_LAYOUT_PREVIEW_H

#include "platform/api/win16.h"

#define INVITATION_TEXT "Drag and drop files into this window"
#define INVITATION_COLOUR RGB(0, 187, 0)
#define PREVIEW_FACE "Arial"

/* Draws the picture for window's client area on dc; a tool that cannot be made is left out. */
void draw_layout_preview(HWND window, HDC dc);

#endif
