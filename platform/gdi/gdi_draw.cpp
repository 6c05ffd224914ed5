/* gdi_draw.cpp: MoveTo, LineTo and Rectangle. */
#include "platform/gdi/device.h"

/* The previous position comes back packed in one DWORD, as the 16-bit call gave it. */
DWORD MoveTo(HDC handle, int x, int y)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc)
        return 0;
    POINT previous = dc->position;
    dc->position = {x, y};
    dc->device->moved_to(*dc, x, y);
    return MAKELONG(static_cast<WORD>(previous.x), static_cast<WORD>(previous.y));
}

BOOL LineTo(HDC handle, int x, int y)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc)
        return FALSE;
    BOOL drawn = dc->device->line_to(*dc, x, y);
    dc->position = {x, y};
    return drawn;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc)
        return FALSE;
    return dc->device->rectangle(*dc, left, top, right, bottom);
}
