/* gdi_dc.cpp: device contexts, their state and GetDeviceCaps. */
#include "platform/gdi/device.h"

#include <unordered_set>

namespace {

/* Never destroyed: contexts kept to the end of the run (the headless screen's,
 * which tests read back) stay reachable, so a leak check at exit does not take
 * them for lost ones. */
std::unordered_set<dc_record *> &live_dcs()
{
    static auto &dcs = *new std::unordered_set<dc_record *>;
    return dcs;
}

/* The context dc_from_handle found last, or null: a program makes call after call
 * on one context, which is then known without a look-up. DeleteDC forgets it
 * before the record goes, so it is always a live context or null. */
dc_record *last_found = nullptr;

void select_initial(HGDIOBJ *slot, int stock)
{
    *slot = GetStockObject(stock);
    (*slot)->selected_count++;
}

/* Windows hands back CLR_INVALID (0xFFFFFFFF) when the context is not valid. */
constexpr COLORREF invalid_colour = 0xFFFFFFFFu;

} // namespace

HDC dc_create(std::unique_ptr<gdi_device> device)
{
    if (!device)
        return nullptr;
    auto *dc = new dc_record;
    dc->device = std::move(device);
    select_initial(&dc->font, SYSTEM_FONT);
    select_initial(&dc->pen, BLACK_PEN);
    select_initial(&dc->brush, WHITE_BRUSH);
    live_dcs().insert(dc);
    return dc;
}

dc_record *dc_from_handle(HDC dc)
{
    if (dc != nullptr && dc == last_found)
        return dc;
    if (!dc || !live_dcs().count(dc))
        return nullptr;
    last_found = dc;
    return dc;
}

BOOL DeleteDC(HDC handle)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc)
        return FALSE;
    /* A document left open is abandoned, as a driver does when its context goes away. */
    if (dc->doc != doc_state::none) {
        dc->device->abort_doc(*dc);
        dc->doc = doc_state::none;
    }
    dc->device->deleting(*dc);
    dc->font->selected_count--;
    dc->pen->selected_count--;
    dc->brush->selected_count--;
    live_dcs().erase(dc);
    if (last_found == dc)
        last_found = nullptr;
    delete dc;
    return TRUE;
}

/* Only MM_TEXT exists here: one logical unit is one device dot, y grows downwards. */
int SetMapMode(HDC handle, int mode)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc || mode != MM_TEXT)
        return 0;
    int previous = dc->map_mode;
    dc->map_mode = mode;
    dc->device->setting_changed(*dc, dc_setting::map_mode, mode);
    return previous;
}

int GetDeviceCaps(HDC handle, int index)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc)
        return 0;
    return dc->device->caps(index);
}

/* Sets one of a context's colours, which its device hears of; returns the one before. */
static COLORREF set_dc_colour(HDC handle, COLORREF colour, COLORREF dc_record::*held, dc_setting which)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc)
        return invalid_colour;
    COLORREF previous = dc->*held;
    dc->*held = colour & 0xFFFFFFu;
    dc->device->setting_changed(*dc, which, static_cast<long>(dc->*held));
    return previous;
}

COLORREF SetTextColor(HDC handle, COLORREF colour)
{
    return set_dc_colour(handle, colour, &dc_record::text_colour, dc_setting::text_colour);
}

COLORREF SetBkColor(HDC handle, COLORREF colour)
{
    return set_dc_colour(handle, colour, &dc_record::bk_colour, dc_setting::bk_colour);
}

int SetBkMode(HDC handle, int mode)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int previous = dc->bk_mode;
    dc->bk_mode = mode;
    dc->device->setting_changed(*dc, dc_setting::bk_mode, mode);
    return previous;
}

int GetTextCharacterExtra(HDC handle)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc)
        return 0;
    return dc->device->char_extra();
}
