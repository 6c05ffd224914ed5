/* win16_shell.h: SHELL, files dropped on a window from a file manager.
 *
 * A drop arrives as WM_DROPFILES with a drop handle in wParam; the handle lists
 * the dropped paths in the order the file manager gave them. Included by
 * win16.h; not meant to be included on its own.
 */
#ifndef QS_PLATFORM_WIN16_SHELL_H
#define QS_PLATFORM_WIN16_SHELL_H

/* Lets the window receive WM_DROPFILES (accept nonzero) or stops it. */
void DragAcceptFiles(HWND window, BOOL accept);
/* With index 0xFFFF returns the number of files; otherwise copies the path of
 * that file, cut to size-1 bytes and a terminator, and returns the length copied
 * (with a null buffer: the length of the whole path). Returns 0 for a bad index. */
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
/* Releases the drop handle. */
void DragFinish(HDROP drop);

#endif
