/* gdi_objects.cpp: fonts, pens and brushes, stock objects, SelectObject and DeleteObject. */
#include "platform/gdi/gdi_objects.h"

#include "platform/gdi/device.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace {

// Every record made by make_object stays here until DeleteObject erases it. Handles are plain
// pointers, so membership is what tells a live handle from a deleted or foreign one.
std::unordered_set<gdi_object_record *> &live_objects()
{
    static std::unordered_set<gdi_object_record *> objects;
    return objects;
}

gdi_object_record *make_object(gdi_kind kind)
{
    auto *object = new gdi_object_record;
    object->kind = kind;
    live_objects().insert(object);
    return object;
}

// Built on make_object directly, not on CreateSolidBrush, so brushes_created does not move. The
// stock flag is what later makes DeleteObject leave the record alone.
gdi_object_record *make_stock_brush(bool hollow, COLORREF colour)
{
    gdi_object_record *object = make_object(gdi_kind::brush);
    object->stock = true;
    object->brush.hollow = hollow;
    object->brush.colour = colour;
    return object;
}

gdi_object_record *make_stock_pen(int style, COLORREF colour)
{
    gdi_object_record *object = make_object(gdi_kind::pen);
    object->stock = true;
    object->pen.style = style;
    object->pen.width = 1;
    object->pen.colour = colour;
    return object;
}

/* The system font is the 8 x 16 dot font the headless dialogs are measured with. */
gdi_object_record *make_stock_font(const char *face, int height, int width, int weight)
{
    gdi_object_record *object = make_object(gdi_kind::font);
    object->stock = true;
    object->font.height = height;
    object->font.width = width;
    object->font.weight = weight;
    object->font.face = face;
    return object;
}

/* Stock objects live for the whole run; they are made together on first use. */
gdi_object_record *stock_object(int index)
{
    // The braces start every slot as null, so an index inside the table with no object assigned to
    // it yields null, just like one out of range. The lambda runs once, and later calls read the
    // finished table.
    static const auto table = [] {
        std::array<gdi_object_record *, DEFAULT_GUI_FONT + 1> made{};
        made[WHITE_BRUSH] = make_stock_brush(false, RGB(255, 255, 255));
        made[LTGRAY_BRUSH] = make_stock_brush(false, RGB(192, 192, 192));
        made[GRAY_BRUSH] = make_stock_brush(false, RGB(128, 128, 128));
        made[DKGRAY_BRUSH] = make_stock_brush(false, RGB(64, 64, 64));
        made[BLACK_BRUSH] = make_stock_brush(false, RGB(0, 0, 0));
        made[NULL_BRUSH] = make_stock_brush(true, RGB(255, 255, 255));
        made[WHITE_PEN] = make_stock_pen(PS_SOLID, RGB(255, 255, 255));
        made[BLACK_PEN] = make_stock_pen(PS_SOLID, RGB(0, 0, 0));
        made[NULL_PEN] = make_stock_pen(PS_NULL, RGB(0, 0, 0));
        made[SYSTEM_FONT] = make_stock_font("System", 16, 8, FW_BOLD);
        made[DEFAULT_GUI_FONT] = make_stock_font("Sans", 16, 8, FW_NORMAL);
        return made;
    }();
    if (index < 0 || index >= static_cast<int>(table.size()))
        return nullptr;
    return table[static_cast<size_t>(index)];
}

// Fills in what the caller left open before the font is counted: a weight of 0 or less becomes
// FW_NORMAL.
HFONT make_font(const logical_font &wanted)
{
    gdi_object_record *object = make_object(gdi_kind::font);
    object->font = wanted;
    if (object->font.weight <= 0)
        object->font.weight = FW_NORMAL;
    // LF_FACESIZE includes the terminating NUL. With Windows' value of 32, a face name of 40 bytes
    // keeps its first 31.
    if (object->font.face.size() > LF_FACESIZE - 1)
        object->font.face.resize(LF_FACESIZE - 1);
    gdi_counts().fonts_created++;
    return object;
}

} // namespace

gdi_object_counts &gdi_counts()
{
    static gdi_object_counts counts;
    return counts;
}

// The pointer is looked up by its address and not read, so a handle already deleted can be passed
// in and gives null.
gdi_object_record *object_from_handle(HGDIOBJ object)
{
    if (!object)
        return nullptr;
    stock_object(0); /* the stock objects exist before any handle is looked up */
    return live_objects().count(object) ? object : nullptr;
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strike_out, BYTE charset, BYTE out_precision, BYTE clip_precision, BYTE quality,
                 BYTE pitch_and_family, LPCSTR face)
{
    /* Escapement, orientation, precisions and quality do not change how text is drawn here. */
    (void)escapement, (void)orientation, (void)out_precision, (void)clip_precision, (void)quality;
    logical_font wanted;
    wanted.height = height;
    // Only the size of the width counts: -8 and 8 ask for the same font.
    wanted.width = width < 0 ? -width : width;
    wanted.weight = weight;
    wanted.italic = italic != 0;
    wanted.underline = underline != 0;
    wanted.strike_out = strike_out != 0;
    wanted.charset = charset;
    wanted.pitch_and_family = pitch_and_family;
    // A std::string cannot be made from a null pointer, so a missing face becomes the empty name.
    wanted.face = face ? face : "";
    return make_font(wanted);
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    // Any other style is turned down before a record is made, so a failed call leaves no object
    // behind and no count changed.
    if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL)
        return nullptr;
    gdi_object_record *object = make_object(gdi_kind::pen);
    object->pen.style = style;
    // A width of 0 or less gives a pen one dot wide.
    object->pen.width = std::max(width, 1);
    // Only the three colour bytes are kept: 0x02FF0000 is stored as 0x00FF0000.
    object->pen.colour = colour & 0xFFFFFFu;
    gdi_counts().pens_created++;
    return object;
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    gdi_object_record *object = make_object(gdi_kind::brush);
    object->brush.colour = colour & 0xFFFFFFu;
    gdi_counts().brushes_created++;
    return object;
}

HGDIOBJ GetStockObject(int object) { return stock_object(object); }

// Returns the object that held the slot before, which the caller selects again when done. On a bad
// context or object nothing changes and the result is null.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ new_handle)
{
    dc_record *dc = dc_from_handle(handle);
    gdi_object_record *object = object_from_handle(new_handle);
    if (!dc || !object)
        return nullptr;
    HGDIOBJ *slot = object->kind == gdi_kind::font ? &dc->font : object->kind == gdi_kind::pen ? &dc->pen : &dc->brush;
    HGDIOBJ previous = *slot;
    // selected_count is the number of context slots holding the object: a font selected into two
    // contexts counts 2. Selecting the object already held must leave it alone, as DeleteObject
    // relies on it reaching 0.
    if (previous != new_handle) {
        previous->selected_count--;
        object->selected_count++;
        *slot = new_handle;
    }
    // The device is told even when the same object is selected again.
    dc->device->object_selected(*dc, *object);
    return previous;
}

/* Windows refuses to delete an object still selected into a device context (the
 * context would draw with freed memory) and quietly keeps stock objects, which
 * every context shares: deleting one succeeds and changes nothing. */
BOOL DeleteObject(HGDIOBJ handle)
{
    gdi_object_record *object = object_from_handle(handle);
    if (!object)
        return FALSE;
    // This test comes before the selection count: a stock object is often selected, as dc_create
    // puts three into each new context, and deleting it must still succeed.
    if (object->stock)
        return TRUE;
    if (object->selected_count > 0)
        return FALSE;
    switch (object->kind) {
    case gdi_kind::font: gdi_counts().fonts_deleted++; break;
    case gdi_kind::pen: gdi_counts().pens_deleted++; break;
    case gdi_kind::brush: gdi_counts().brushes_deleted++; break;
    }
    // Erased before it is freed, so a second DeleteObject on the same handle finds nothing and
    // returns FALSE.
    live_objects().erase(object);
    delete object;
    return TRUE;
}
