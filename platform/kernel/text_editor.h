/* text_editor.h: the desktop's text editor, as WinExec starts it for "notepad NAME".
 *
 * A desktop driver that can ask the desktop for its text editor (the GTK driver
 * asks GIO for the handlers of plain text) installs a starter. Without one, or
 * when it starts nothing, WinExec looks for itself: the default handler xdg-mime
 * names, opened with xdg-open, unless that handler is Quiltsheet (whose desktop
 * entry claims plain text too); else $VISUAL or $EDITOR in a terminal emulator.
 */
#ifndef QS_PLATFORM_KERNEL_TEXT_EDITOR_H
#define QS_PLATFORM_KERNEL_TEXT_EDITOR_H

#include <string>
#include <vector>

/* Starts the desktop's text editor on an absolute path; returns false when it started nothing. */
using text_editor_starter = bool (*)(const std::string &path);

/* Installs the starter WinExec tries first (null: none). */
void set_text_editor_starter(text_editor_starter starter);

/* True for the desktop entry of Quiltsheet itself ("quiltsheet.desktop"), which must never edit. */
bool is_own_desktop_entry(const std::string &desktop_id);

/* The argument list that starts a text editor on the absolute path without the
 * starter: xdg-open when xdg-mime's default handler of plain text is another
 * program's, else the editor of $VISUAL or $EDITOR (split at blanks) behind a
 * terminal's -e; empty when there is nothing to start. */
std::vector<std::string> text_editor_arguments(const std::string &path);

/* The installed starter; null when none. */
text_editor_starter installed_text_editor_starter();

/* The file a program name stands for: itself when it holds a slash, else the
 * first executable of that name along PATH; empty when there is none. */
std::string program_on_path(const std::string &program);
/* The argument vector of an exec: pointers into arguments (which must outlive it), ending with null. */
std::vector<char *> exec_argv(const std::vector<std::string> &arguments);

#endif
