/* print_dialog.cpp: PrintDlg, the Print and Print Setup dialogs of COMMDLG.
 *
 * The core reads the PRINTDLG record, lets the driver answer, then writes the
 * answer back as Windows does: the page range and PD_PAGENUMS, a DEVMODE with
 * orientation, paper, copies and duplex, a DEVNAMES naming driver, device and output (both blocks
 * made with GlobalAlloc when the program passed none), and with PD_RETURNDC the
 * device context of the chosen printer.
 */
#include "platform/commdlg/print_driver.h"
#include "platform/printer/cups_queues.h"
#include "platform/printer/printer.h"
#include "platform/api/win16.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr DWORD size_16bit = 52;
constexpr const char *file_device = "Print to file";
constexpr const char *recording_device_name = "Recording device";
/* The file the embedded default printer writes when no dialog ever named one. */
constexpr const char *default_pdf_path = "quiltsheet.pdf";

print_dialog_driver &installed_driver()
{
    static print_dialog_driver driver = nullptr;
    return driver;
}

const char *driver_name(print_target_kind kind)
{
    switch (kind) {
    case print_target_kind::recording: return "recording";
    case print_target_kind::pdf_file: return "cairo-pdf";
    case print_target_kind::ps_file: return "cairo-ps";
    case print_target_kind::cups_queue: return "cups";
    }
    return "";
}

/* The recording device's capabilities travel in the output text of DEVNAMES, as a
 * Windows printer's port does, so a second dialog opened on them finds them again. */
std::string caps_text(const recording_caps &caps)
{
    char text[160];
    std::snprintf(text, sizeof text, "%dx%d dots %dx%d mm %dx%d dpi extra %d technology %d", caps.horzres,
                  caps.vertres, caps.horzsize, caps.vertsize, caps.logpixelsx, caps.logpixelsy, caps.char_extra,
                  caps.technology);
    return text;
}

bool caps_from_text(const char *text, recording_caps *caps)
{
    return std::sscanf(text, "%dx%d dots %dx%d mm %dx%d dpi extra %d technology %d", &caps->horzres,
                       &caps->vertres, &caps->horzsize, &caps->vertsize, &caps->logpixelsx, &caps->logpixelsy,
                       &caps->char_extra, &caps->technology) == 8;
}

std::optional<print_target> target_from_devnames(HGLOBAL block)
{
    DWORD size = GlobalSize(block);
    const auto *names = static_cast<const DEVNAMES *>(GlobalLock(block));
    if (!names)
        return std::nullopt;
    const char *base = reinterpret_cast<const char *>(names);
    if (size <= sizeof(DEVNAMES) || names->wDriverOffset >= size || names->wDeviceOffset >= size ||
        names->wOutputOffset >= size || base[size - 1] != '\0') {
        GlobalUnlock(block);
        return std::nullopt;
    }
    std::string driver = base + names->wDriverOffset;
    std::string device = base + names->wDeviceOffset;
    std::string output = base + names->wOutputOffset;
    GlobalUnlock(block);
    print_target target;
    if (driver == "recording") {
        target.kind = print_target_kind::recording;
        if (!caps_from_text(output.c_str(), &target.caps))
            return std::nullopt;
    } else if (driver == "cairo-pdf" || driver == "cairo-ps") {
        target.kind = driver == "cairo-pdf" ? print_target_kind::pdf_file : print_target_kind::ps_file;
        target.name = output;
    } else if (driver == "cups") {
        target.kind = print_target_kind::cups_queue;
        target.name = device;
    } else {
        return std::nullopt;
    }
    return target;
}

print_request read_request(const PRINTDLG &pd)
{
    print_request request;
    request.setup = (pd.Flags & PD_PRINTSETUP) != 0;
    request.flags = pd.Flags;
    request.from_page = pd.nFromPage;
    request.to_page = pd.nToPage;
    request.min_page = pd.nMinPage;
    request.max_page = pd.nMaxPage;
    if (pd.hDevMode && GlobalSize(pd.hDevMode) >= sizeof(DEVMODE)) {
        const auto *mode = static_cast<const DEVMODE *>(GlobalLock(pd.hDevMode));
        if (mode) {
            if (mode->dmFields & DM_ORIENTATION)
                request.orientation = mode->dmOrientation;
            if (mode->dmFields & DM_PAPERSIZE)
                request.paper = mode->dmPaperSize;
            if ((mode->dmFields & DM_PAPERWIDTH) && (mode->dmFields & DM_PAPERLENGTH)) {
                request.paper_width = mode->dmPaperWidth;
                request.paper_length = mode->dmPaperLength;
            }
            if (mode->dmFields & DM_COPIES)
                request.copies = mode->dmCopies;
            if (mode->dmFields & DM_DUPLEX)
                request.duplex = mode->dmDuplex;
            GlobalUnlock(pd.hDevMode);
        }
    }
    if (pd.hDevNames)
        request.printer = target_from_devnames(pd.hDevNames);
    return request;
}

/* What the answer means once every "keep" is resolved. */
struct resolved_choice {
    print_target target;
    sheet_size paper;                     /* the sheet, numbered or of its own size */
    short orientation;
    short copies;                         /* 0: the queue's own */
    short duplex;                         /* DMDUP_...; 0: the queue's own */
    std::vector<std::string> job_options;
};

/* A sheet given as a DEVMODE gives it; false when it names none the printer knows. */
bool sheet_given(short paper, short width_tenths, short length_tenths, sheet_size *sheet)
{
    if (const paper_size *numbered = paper_by_id(paper)) {
        *sheet = {numbered->id, numbered->width_mm, numbered->height_mm};
        return true;
    }
    if (paper != DMPAPER_USER || width_tenths <= 0 || length_tenths <= 0)
        return false;
    *sheet = {DMPAPER_USER, width_tenths / 10.0, length_tenths / 10.0};
    return true;
}

/* The printer's own paper: a queue's default media (the user's lpoptions, else the
 * queue's default), the system's paper for a file or a queue that tells none. */
sheet_size own_paper(const print_target &target)
{
    if (target.kind == print_target_kind::cups_queue) {
        if (std::optional<cups_media_area> media = cups_default_media(target.name))
            return sheet_of_size(media->width, media->length);
    }
    return system_paper();
}

resolved_choice resolve(const print_request &request, const print_answer &answer)
{
    resolved_choice choice;
    if (answer.target)
        choice.target = *answer.target;
    else if (request.printer)
        choice.target = *request.printer;
    else
        choice.target.name = default_pdf_path;
    if (!sheet_given(answer.paper, answer.paper_width, answer.paper_length, &choice.paper) &&
        !sheet_given(request.paper, request.paper_width, request.paper_length, &choice.paper))
        choice.paper = own_paper(choice.target);
    choice.copies = answer.copies > 0 ? answer.copies : (request.copies > 0 ? request.copies : 0);
    choice.duplex = answer.duplex > 0 ? answer.duplex : request.duplex;
    if (choice.duplex < DMDUP_SIMPLEX || choice.duplex > DMDUP_HORIZONTAL)
        choice.duplex = 0;
    choice.job_options = answer.job_options;
    choice.orientation = answer.orientation ? answer.orientation : request.orientation;
    if (choice.orientation != DMORIENT_LANDSCAPE)
        choice.orientation = DMORIENT_PORTRAIT;
    return choice;
}

HDC make_dc(const resolved_choice &choice)
{
    if (choice.target.kind == print_target_kind::recording) {
        recording_caps caps = choice.target.caps;
        if (choice.orientation == DMORIENT_LANDSCAPE) {
            std::swap(caps.horzres, caps.vertres);
            std::swap(caps.horzsize, caps.vertsize);
            std::swap(caps.logpixelsx, caps.logpixelsy);
        }
        return recording_dc_create(caps);
    }
    printer_settings settings;
    settings.output = choice.target.kind == print_target_kind::pdf_file ? printer_output::pdf_file
                      : choice.target.kind == print_target_kind::ps_file ? printer_output::ps_file
                                                                         : printer_output::cups_queue;
    settings.name = choice.target.name;
    settings.paper = choice.paper.id;
    settings.paper_width_mm = choice.paper.width_mm;
    settings.paper_height_mm = choice.paper.height_mm;
    settings.orientation = choice.orientation;
    settings.copies = choice.copies;
    settings.duplex = choice.duplex;
    settings.job_options = choice.job_options;
    return printer_dc_create(settings);
}

std::string device_name(const print_target &target)
{
    switch (target.kind) {
    case print_target_kind::recording: return recording_device_name;
    case print_target_kind::cups_queue: return target.name;
    default: return file_device;
    }
}

/* Fills the DEVMODE block, made here when the program passed none; returns the
 * block, or null when memory is short. */
HGLOBAL write_devmode(HGLOBAL block, const resolved_choice &choice)
{
    if (!block || GlobalSize(block) < sizeof(DEVMODE))
        block = GlobalAlloc(GHND, sizeof(DEVMODE));
    auto *mode = static_cast<DEVMODE *>(GlobalLock(block));
    if (!mode)
        return nullptr;
    std::memset(mode, 0, sizeof(DEVMODE));
    std::string name = device_name(choice.target);
    std::snprintf(mode->dmDeviceName, sizeof mode->dmDeviceName, "%s", name.c_str());
    mode->dmSpecVersion = 0x30A;
    mode->dmSize = sizeof(DEVMODE);
    mode->dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    mode->dmOrientation = choice.orientation;
    mode->dmPaperSize = choice.paper.id;
    if (choice.paper.id == DMPAPER_USER) {
        mode->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
        mode->dmPaperWidth = static_cast<short>(std::lround(choice.paper.width_mm * 10));
        mode->dmPaperLength = static_cast<short>(std::lround(choice.paper.height_mm * 10));
    }
    mode->dmScale = 100;
    mode->dmCopies = choice.copies > 0 ? choice.copies : 1;
    if (choice.copies > 0)
        mode->dmFields |= DM_COPIES;
    if (choice.duplex > 0) {
        mode->dmFields |= DM_DUPLEX;
        mode->dmDuplex = choice.duplex;
    }
    GlobalUnlock(block);
    return block;
}

/* A new DEVNAMES block for the choice; null when memory is short. */
HGLOBAL make_devnames(const resolved_choice &choice)
{
    std::string driver = driver_name(choice.target.kind);
    std::string device = device_name(choice.target);
    std::string output;
    if (choice.target.kind == print_target_kind::recording)
        output = caps_text(choice.target.caps);
    else if (choice.target.kind != print_target_kind::cups_queue)
        output = choice.target.name;
    size_t size = sizeof(DEVNAMES) + driver.size() + device.size() + output.size() + 3;
    if (size > 0xFFFF)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GHND, static_cast<DWORD>(size));
    auto *names = static_cast<DEVNAMES *>(GlobalLock(block));
    if (!names) {
        if (block)
            GlobalFree(block);
        return nullptr;
    }
    char *base = reinterpret_cast<char *>(names);
    size_t at = sizeof(DEVNAMES);
    names->wDriverOffset = static_cast<WORD>(at);
    std::memcpy(base + at, driver.c_str(), driver.size() + 1);
    at += driver.size() + 1;
    names->wDeviceOffset = static_cast<WORD>(at);
    std::memcpy(base + at, device.c_str(), device.size() + 1);
    at += device.size() + 1;
    names->wOutputOffset = static_cast<WORD>(at);
    std::memcpy(base + at, output.c_str(), output.size() + 1);
    /* "Print to file" as PDF is the printer every machine has, so it is the default. */
    names->wDefault = choice.target.kind == print_target_kind::pdf_file ? 1 : 0;
    GlobalUnlock(block);
    return block;
}

/* The Windows dialog only lets a range inside Min..Max through; an answer outside
 * it is brought inside rather than refused, so a scripted "2 to 100" of a
 * five-sheet job prints sheets 2 to 5. An answer that names no range keeps the
 * choice the dialog opened with: All (PD_ALLPAGES) or its range (PD_PAGENUMS). */
void write_page_range(PRINTDLG &pd, const print_answer &answer)
{
    bool keeps_all = !answer.from_page && !answer.to_page && !(pd.Flags & PD_PAGENUMS);
    if (answer.all_pages || keeps_all) {
        pd.Flags &= ~static_cast<DWORD>(PD_PAGENUMS);
        pd.nFromPage = pd.nMinPage;
        pd.nToPage = pd.nMaxPage;
        return;
    }
    WORD low = std::min(pd.nMinPage, pd.nMaxPage);
    WORD high = std::max(pd.nMinPage, pd.nMaxPage);
    WORD from = answer.from_page ? answer.from_page : pd.nFromPage;
    WORD to = answer.to_page ? answer.to_page : pd.nToPage;
    from = std::clamp(from, low, high);
    to = std::clamp(to, from, high);
    pd.nFromPage = from;
    pd.nToPage = to;
    pd.Flags |= PD_PAGENUMS;
}

} // namespace

void set_print_dialog_driver(print_dialog_driver driver) { installed_driver() = driver; }

BOOL PrintDlg(PRINTDLG *pd)
{
    if (!pd || (pd->lStructSize != size_16bit && pd->lStructSize != sizeof(PRINTDLG)))
        return FALSE;
    print_request request = read_request(*pd);
    if (!installed_driver()) {
        std::fputs("platform: no Print dialog driver was installed\n", stderr);
        std::abort();
    }
    print_dialog_driver driver = installed_driver();
    /* PD_RETURNDEFAULT asks for the printer without showing any dialog. */
    print_answer answer = (pd->Flags & PD_RETURNDEFAULT) ? print_answer{} : driver(request);
    if (answer.cancel)
        return FALSE;
    resolved_choice choice = resolve(request, answer);

    HDC dc = nullptr;
    if (pd->Flags & PD_RETURNDC) {
        dc = make_dc(choice);
        if (!dc)
            return FALSE;
    }
    HGLOBAL old_mode = pd->hDevMode;
    HGLOBAL mode = write_devmode(old_mode, choice);
    if (!mode) {
        if (dc)
            DeleteDC(dc);
        return FALSE;
    }
    HGLOBAL names = make_devnames(choice);
    if (!names) {
        if (mode != old_mode)
            GlobalFree(mode);
        if (dc)
            DeleteDC(dc);
        return FALSE;
    }
    if (old_mode && mode != old_mode)
        GlobalFree(old_mode);
    if (pd->hDevNames)
        GlobalFree(pd->hDevNames);
    pd->hDevMode = mode;
    pd->hDevNames = names;
    if (!request.setup)
        write_page_range(*pd, answer);
    pd->nCopies = choice.copies > 0 ? static_cast<WORD>(choice.copies) : 1;
    if (dc)
        pd->hDC = dc;
    return TRUE;
}
