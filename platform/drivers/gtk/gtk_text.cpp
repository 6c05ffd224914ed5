/* gtk_text.cpp: the core's text as GTK shows it. */
#include "platform/drivers/gtk/gtk_state.h"
#include "platform/gdi/device.h"
#include "platform/gdi/gdi_cairo.h"

std::string gui_display_text(const std::string &text)
{
    // GTK takes UTF-8 only; the core's bytes are UTF-8 where valid and Windows-1252 elsewhere.
    std::string shown;
    shown.reserve(text.size());
    const char *at = text.data();
    int left = static_cast<int>(text.size());
    while (left > 0) {
        uint32_t code_point = 0;
        int used = decode_char(at, left, &code_point);
        append_utf8(shown, code_point);
        at += used;
        left -= used;
    }
    return shown;
}
