/* typeface.h: the choice of the print fonts' face in the common Font dialog.
 *
 * Only the face name of the chosen font is kept, in options.typeface; sizes and
 * weights of the print fonts come from the layout. The two records the Font
 * dialog works on are process-wide and keep what the dialog left in them
 * between calls.
 */
#ifndef QS_OPTIONS_TYPEFACE_H
#define QS_OPTIONS_TYPEFACE_H

#include "platform/api/win16.h"

/* What the Font dialog is given: each call sets its size, owner, font record,
 * flags (screen fonts and effects, not starting from the current face) and black
 * colour; the rest stays as the dialog left it. */
extern CHOOSEFONT font_choice;
/* The font the dialog chose; only its face name (at most 31 characters) is used. */
extern LOGFONT chosen_font;

/* Lets the user pick a face; options.typeface takes it, or is unchanged when the
 * dialog is cancelled or fails, or names no face. */
void choose_typeface(HWND owner);
/* Shows options.typeface in the dialog's control, followed by the face that prints
 * in its place when the system has no face of that name ("MS Serif → Noto Serif"),
 * as a face name from a hand-edited preferences file may be. */
void show_typeface(HWND dialog, int control);

#endif
