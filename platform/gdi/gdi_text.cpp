/* gdi_text.cpp: text decoding, TextOut, GetTextExtent, GetTextWidth and DrawText. */
#include "platform/gdi/device.h"
#include "platform/kernel/text_columns.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

/* Windows-1252 at 0x80..0x9F; 0 marks the five bytes it leaves undefined. */
constexpr uint16_t cp1252_high[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

uint32_t single_byte_char(unsigned char byte)
{
    if (byte == 0)
        return ' ';
    if (byte >= 0x80 && byte <= 0x9F) {
        uint16_t mapped = cp1252_high[byte - 0x80];
        return mapped ? mapped : 0xFFFD;
    }
    return byte;
}

/* Without DT_NOPREFIX an ampersand marks the next character as the mnemonic and is
 * not drawn; "&&" draws one ampersand. No underline is drawn for the mnemonic. */
std::string visible_text(const char *text, int count, UINT format)
{
    std::string shown(text, static_cast<size_t>(count));
    if (format & DT_NOPREFIX)
        return shown;
    std::string out;
    for (size_t i = 0; i < shown.size(); i++) {
        if (shown[i] == '&' && i + 1 < shown.size())
            i++;
        else if (shown[i] == '&')
            continue;
        out += shown[i];
    }
    return out;
}

} // namespace

int decode_char(const char *text, int n, uint32_t *code_point)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    /* Most text is ASCII, which decodes to itself (but NUL, a blank). */
    if (bytes[0] >= 0x01 && bytes[0] < 0x80) {
        *code_point = bytes[0];
        return 1;
    }
    const int length = n > 0 ? char_code_point(text, n, code_point) : 1;
    if (length <= 1) {
        *code_point = single_byte_char(bytes[0]);
        return 1;
    }
    return length;
}

int gdi_device::text_fit(dc_record &dc, const char *text, int count, long room, int max, bool take_first, int *used,
                         long *width)
{
    return fit_characters(count, room, max, take_first, used, width, [&](int at, int &char_width) {
        const int size = char_length(text + at, count - at, FALSE);
        char_width = static_cast<int>(text_width(dc, text + at, size));
        return size;
    });
}

BOOL TextOut(HDC handle, int x, int y, LPCSTR text, int count)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc || count < 0 || (count > 0 && !text))
        return FALSE;
    return dc->device->text_out(*dc, x, y, text, count);
}

/* The 16-bit interface packs the extent into two words; a width too wide for
 * its word is held at 0xFFFF rather than wrapped to a small number. */
DWORD GetTextExtent(HDC handle, LPCSTR text, int count)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc)
        return 0;
    long width = (count > 0 && text) ? dc->device->text_width(*dc, text, count) : 0;
    int height = dc->device->cell_height(*dc);
    WORD low = static_cast<WORD>(std::clamp<long>(width, 0, 0xFFFF));
    WORD high = static_cast<WORD>(std::clamp(height, 0, 0xFFFF));
    return MAKELONG(low, high);
}

std::string gdi_device::face_name(dc_record &dc) { return dc.font->font.face; }

/* Windows names the face the font was realized with, which is the substitute's
 * name when the face asked for is not installed. */
int GetTextFace(HDC handle, int count, LPSTR face)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc || count <= 0 || !face)
        return 0;
    std::string name = dc->device->face_name(*dc);
    int copied = std::min<int>(count - 1, static_cast<int>(name.size()));
    std::memcpy(face, name.data(), static_cast<size_t>(copied));
    face[copied] = '\0';
    return copied;
}

long GetTextWidth(HDC handle, LPCSTR text, int count)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc || count <= 0 || !text)
        return 0;
    return dc->device->text_width(*dc, text, count);
}

int GetTextFit(HDC handle, LPCSTR text, int count, long room, int max, BOOL take_first, int *used, long *width)
{
    if (used != nullptr)
        *used = 0;
    if (width != nullptr)
        *width = 0;
    dc_record *dc = dc_from_handle(handle);
    if (!dc || !text || count <= 0 || max <= 0 || !used || !width)
        return 0;
    return dc->device->text_fit(*dc, text, count, room, max, take_first != 0, used, width);
}

BOOL SetTextFitMemory(HDC handle, int mode)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc || mode < TFM_FORGET || mode > TFM_REUSE)
        return FALSE;
    return dc->device->set_text_fit_memory(*dc, mode) ? TRUE : FALSE;
}

/* One line at the top of the rectangle (or centred down it with DT_VCENTER and
 * DT_SINGLELINE), placed across as the format asks; text wider than the
 * rectangle spills out on both sides when centred, as on Windows. */
int DrawText(HDC handle, LPCSTR text, int count, RECT *rect, UINT format)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc || !rect || !text)
        return 0;
    if (count < 0)
        count = static_cast<int>(std::strlen(text));
    std::string shown = visible_text(text, count, format);
    int shown_count = static_cast<int>(shown.size());
    long width = shown_count > 0 ? dc->device->text_width(*dc, shown.data(), shown_count) : 0;
    int height = dc->device->cell_height(*dc);
    long x = rect->left;
    if (format & DT_CENTER)
        x = rect->left + (rect->right - rect->left - width) / 2;
    else if (format & DT_RIGHT)
        x = rect->right - width;
    int y = rect->top;
    if ((format & DT_VCENTER) && (format & DT_SINGLELINE))
        y = rect->top + (rect->bottom - rect->top - height) / 2;
    dc->device->draw_text(*dc, *rect, format, static_cast<int>(x), y, shown.data(), shown_count);
    return height;
}
