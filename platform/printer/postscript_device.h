/* postscript_device.h: the printer's PostScript device (postscript_device.cpp): cairo drawing on a PostScript
 * surface that writes through the printer port.
 */
#ifndef QS_PLATFORM_POSTSCRIPT_DEVICE_H
#define QS_PLATFORM_POSTSCRIPT_DEVICE_H

#include "platform/printer/printer_port.h"

#include <cstddef>
#include <memory>

class gdi_device;

/* The device of a printer context, drawing a document written to output; never null. */
std::unique_ptr<gdi_device> postscript_device_create(std::unique_ptr<printer_port> output);

/* Sets how many bytes of finished pages a document holds in memory before the rest
 * go to a spool file (the default, 32 MiB, bounds a huge job's memory), for tests;
 * returns the bound it replaces. */
size_t postscript_device_set_memory_bound(size_t bytes);

#endif
