/* postscript_device.h: the printer's PostScript device (postscript_device.cpp): cairo drawing on a PostScript
 * surface that writes through the printer port.
 */
#ifndef QS_PLATFORM_POSTSCRIPT_DEVICE_H
#define QS_PLATFORM_POSTSCRIPT_DEVICE_H

#include "platform/printer/printer_port.h"

#include <memory>

class gdi_device;

/* The device of a printer context, drawing a document written to output; never null. */
std::unique_ptr<gdi_device> postscript_device_create(std::unique_ptr<printer_port> output);

#endif
