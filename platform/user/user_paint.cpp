/* user_paint.cpp: invalid areas, BeginPaint and EndPaint, window device contexts. */
#include "platform/user/user_core.h"

namespace {

// Keeps two repaint marks on a window, invalid and erase, and leaves device contexts to the
// current driver. Invalidating sets the marks and tells the driver; begin_paint takes and clears
// them, asks the driver for a device context and has the background erased if that was asked for.
// UpdateWindow dispatches WM_PAINT at once to a visible window that is marked.
BOOL invalidate_rect(HWND window, const RECT *, BOOL erase)
{
    // The whole client area is repainted whatever part was named: the program
    // always asks for all of it, and painting more than asked is always correct.
    if (!window) {
        for (HWND w : user_core::live_windows())
            if (!w->parent)
                user_core::invalidate(w, erase);
        return TRUE;
    }
    if (!user_core::live(window))
        return FALSE;
    user_core::invalidate(window, erase);
    return TRUE;
}

HDC begin_paint(HWND window, PAINTSTRUCT *paint)
{
    window_record *record = user_core::live(window);
    if (!record || !paint)
        return nullptr;
    *paint = {};
    // Both marks are cleared before WM_ERASEBKGND goes out, so an invalidation made while that
    // message is handled stays for the next paint.
    bool erase = record->erase;
    record->invalid = false;
    record->erase = false;
    HDC dc = platform_current_driver().begin_paint(window);
    paint->hdc = dc;
    GetClientRect(window, &paint->rcPaint);
    paint->fErase = FALSE;
    if (erase && !SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0))
        paint->fErase = TRUE;   // nobody erased it: the painter must
    return dc;
}

void end_paint(HWND window, const PAINTSTRUCT *paint)
{
    if (!user_core::live(window) || !paint)
        return;
    platform_current_driver().end_paint(window, paint->hdc);
}

BOOL update_window(HWND window)
{
    window_record *record = user_core::live(window);
    if (!record)
        return FALSE;
    // The mark is not cleared here but in begin_paint, so a window whose WM_PAINT handling never
    // reaches BeginPaint stays invalid.
    if (record->invalid && (record->style & WS_VISIBLE)) {
        MSG msg = {};
        msg.hwnd = window;
        msg.message = WM_PAINT;
        DispatchMessage(&msg);
    }
    return TRUE;
}

} // namespace

namespace user_core {

void invalidate(HWND window, BOOL erase)
{
    window_record *record = live(window);
    if (!record)
        return;
    record->invalid = true;
    // Erase requests add up: invalidating with TRUE and then with FALSE still erases at the next
    // BeginPaint.
    if (erase)
        record->erase = true;
    platform_current_driver().window_invalidated(window, erase);
}

} // namespace user_core

BOOL InvalidateRect(HWND window, const RECT *rect, BOOL erase) { return invalidate_rect(window, rect, erase); }
HDC BeginPaint(HWND window, PAINTSTRUCT *paint) { return begin_paint(window, paint); }
void EndPaint(HWND window, const PAINTSTRUCT *paint) { end_paint(window, paint); }
BOOL UpdateWindow(HWND window) { return update_window(window); }
HDC GetDC(HWND window)
{
    // A null window goes through to the driver; only a handle that is given but not live is
    // refused.
    if (window && !user_core::live(window))
        return nullptr;
    return platform_current_driver().get_dc(window);
}
int ReleaseDC(HWND window, HDC dc)
{
    if (!dc)
        return 0;
    platform_current_driver().release_dc(window, dc);
    return 1;
}
