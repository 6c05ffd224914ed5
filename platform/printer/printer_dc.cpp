/* printer_dc.cpp: making a printer device context, and the printer's last error. */
#include "platform/printer/printer.h"

#include "platform/gdi/device.h"
#include "platform/printer/cups_queues.h"
#include "platform/printer/pdf_device.h"
#include "platform/printer/postscript_device.h"

namespace {

// Holds the printer's last error, failure callback and last job in function-local statics, each
// built on first use and shared by its getter and setter. Making a device context settles the
// paper, then checks the name, and only then builds a port and hands it to a device.
std::string &last_error()
{
    static std::string text;
    return text;
}

printer_failure_report &failure_report()
{
    static printer_failure_report report = nullptr;
    return report;
}

printer_job &last_job()
{
    static printer_job job;
    return job;
}

} // namespace

// The pointer reaches into the stored string, so it holds only until the next printer_set_error;
// copy the text to keep it.
const char *printer_last_error() { return last_error().c_str(); }

void printer_set_error(const std::string &text)
{
    // Stored before the report runs, so a report that calls printer_last_error gets this text.
    last_error() = text;
    /* An empty text only clears the last error: nothing failed. */
    if (failure_report() != nullptr && !text.empty())
        failure_report()(text.c_str());
}

void printer_set_failure_report(printer_failure_report report) { failure_report() = report; }

printer_job printer_last_job() { return last_job(); }

void printer_set_last_job(const printer_job &job) { last_job() = job; }

HDC printer_dc_create(const printer_settings &settings)
{
    // A4 stands unless a later branch replaces it: DMPAPER_USER of 100 by 0 mm fails the size test
    // and stays A4.
    paper_size paper = *paper_by_id(DMPAPER_A4);
    if (const paper_size *numbered = paper_by_id(settings.paper))
        paper = *numbered;
    else if (settings.paper == DMPAPER_USER && settings.paper_width_mm > 0 && settings.paper_height_mm > 0)
        paper = {DMPAPER_USER, "Custom", settings.paper_width_mm, settings.paper_height_mm};
    if (settings.name.empty()) {
        printer_set_error("no file or queue was named for the printer");
        return nullptr;
    }
    if (settings.output == printer_output::cups_queue && !cups_queue_exists(settings.name)) {
        printer_set_error("there is no print queue named " + settings.name);
        return nullptr;
    }
    auto output = std::make_unique<printer_port>(settings, paper);
    if (settings.output == printer_output::ps_file)
        return dc_create(postscript_device_create(std::move(output)));
    // Queues come here as well as PDF files; the device takes over the port.
    return dc_create(pdf_device_create(std::move(output)));
}
