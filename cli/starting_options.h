/* starting_options.h: the options a run of qsheet starts from, and its changes to them.
 *
 * qsheet shares the desktop program's preferences file but never creates or
 * rewrites it unasked: it reads the file only when there is one it can read, and
 * takes the defaults otherwise. The options given on the command line are then
 * laid over the record.
 */
#ifndef QS_CLI_STARTING_OPTIONS_H
#define QS_CLI_STARTING_OPTIONS_H

#include <string>

#include "cli/command_line.h"
#include "platform/api/win16.h"

/* The path of the preferences file (the configuration directory's rule, without
 * creating the directory); empty when no home directory can be found. */
std::string preferences_path(void);
/* Fills options from the preferences file when one can be read, else with the
 * defaults (saying why on standard error when a file exists but cannot be read);
 * never writes the file. Messages of the reader go to boxes owned by owner. */
void load_starting_options(HWND owner, bool use_defaults);
/* Lays the command line's option values over options. */
void apply_option_changes(const cli_option_changes &changes);

#endif
