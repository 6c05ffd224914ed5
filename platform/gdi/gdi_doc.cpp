/* gdi_doc.cpp: the document calls StartDoc, StartPage, EndPage, EndDoc and AbortDoc.
 *
 * GDI keeps the order of a document here, so every device sees a well-formed
 * sequence: a page only inside a document, no document inside another. A call out
 * of order fails with SP_ERROR (-1), as the Windows spooler reports it; the device
 * hears of it all the same, so a recording shows what the program did.
 */
#include "platform/gdi/device.h"

namespace {

constexpr int sp_error = -1;

int refuse(dc_record &dc, doc_call call)
{
    dc.device->out_of_order(dc, call);
    return sp_error;
}

} // namespace

int StartDoc(HDC handle, const DOCINFO *doc)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc)
        return sp_error;
    if (!doc || dc->doc != doc_state::none)
        return refuse(*dc, doc_call::start_doc);
    const char *name = doc->lpszDocName ? doc->lpszDocName : "";
    int result = dc->device->start_doc(*dc, name, doc->lpszOutput);
    if (result > 0)
        dc->doc = doc_state::in_document;
    return result;
}

int StartPage(HDC handle)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc)
        return sp_error;
    if (dc->doc != doc_state::in_document)
        return refuse(*dc, doc_call::start_page);
    int result = dc->device->start_page(*dc);
    if (result > 0)
        dc->doc = doc_state::in_page;
    return result;
}

int EndPage(HDC handle)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc)
        return sp_error;
    if (dc->doc != doc_state::in_page)
        return refuse(*dc, doc_call::end_page);
    dc->doc = doc_state::in_document;
    int result = dc->device->end_page(*dc);
    if (dc->abort_procedure)
        dc->abort_procedure(handle, 0);
    return result;
}

/* A page still open when the document ends is ended with it, as printer drivers
 * do, so its text is not lost. */
int EndDoc(HDC handle)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc)
        return sp_error;
    if (dc->doc == doc_state::none)
        return refuse(*dc, doc_call::end_doc);
    bool page_open = dc->doc == doc_state::in_page;
    dc->doc = doc_state::none;
    return dc->device->end_doc(*dc, page_open);
}

int AbortDoc(HDC handle)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc)
        return sp_error;
    if (dc->doc == doc_state::none)
        return refuse(*dc, doc_call::abort_doc);
    dc->doc = doc_state::none;
    return dc->device->abort_doc(*dc);
}

int SetAbortProc(HDC handle, ABORTPROC procedure)
{
    dc_record *dc = dc_from_handle(handle);
    if (!dc)
        return sp_error;
    dc->abort_procedure = procedure;
    return 1;
}
