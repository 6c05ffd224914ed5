/* preferences.h: the preferences file "qsheet.prf" in the configuration directory.
 *
 * One record of 17 slash-terminated fields holds every option but
 * truncate_long_lines. Reading falls back to the defaults whenever the file
 * cannot be used; failures are reported in message boxes owned by `owner`.
 */
#ifndef QS_OPTIONS_PREFERENCES_H
#define QS_OPTIONS_PREFERENCES_H

#include "platform/api/win16.h"

#define PREFERENCES_RECORD_SIZE 512

/* Fills options from the file, or with the defaults (writing a new file when none opens). */
void read_preferences(HWND owner);
/* Saves options to the file; reports a failure to the user, never to the caller. */
void write_preferences(HWND owner);

#endif
