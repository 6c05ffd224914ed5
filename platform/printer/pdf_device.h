/* pdf_device.h: the printer's PDF device (pdf_device.cpp): draws PDF itself with the platform's
 * own PDF writer and writes it through the printer port.
 */
#ifndef QS_PLATFORM_PDF_DEVICE_H
#define QS_PLATFORM_PDF_DEVICE_H

#include "platform/printer/printer_port.h"

#include <memory>

class gdi_device;

/* The device of a printer context, drawing a document written to output; never null. */
std::unique_ptr<gdi_device> pdf_device_create(std::unique_ptr<printer_port> output);

#endif
