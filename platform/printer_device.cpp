/* printer_device.cpp: the cairo PDF and PostScript printer device. */
#include "platform/printer_device.h"

#include "platform/device.h"

namespace {

std::string &last_error()
{
    static std::string text;
    return text;
}

} // namespace

const char *printer_last_error() { return last_error().c_str(); }

void printer_set_error(const std::string &text) { last_error() = text; }

/* The cairo surfaces come with the font unit; until then a printer cannot be made. */
HDC printer_dc_create(const printer_settings &settings)
{
    (void)settings;
    printer_set_error("the PDF and PostScript printer is not available yet");
    return nullptr;
}
