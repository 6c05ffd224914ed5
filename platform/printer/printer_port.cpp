/* printer_port.cpp: the printer's sheet, caps and output. */
#include "platform/printer/printer_port.h"

#include "platform/printer/cups_queues.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

constexpr double mm_per_inch = 25.4;
/* What a typical office printer cannot reach at each edge of the sheet. */
constexpr double file_margin_mm = 5.0;

/* A queue's margins for the paper: those of its media of that size, or of its
 * default media when that is the same size; none when it tells neither. */
std::optional<cups_media_area> queue_margins(const std::string &queue, const paper_size &paper)
{
    // The search by size comes first; the default media is only a fallback and must agree within 1
    // mm both ways. With A4 asked for and a Letter default, the widths differ by 5.9 mm, so the
    // result is empty and the caller keeps its own margins.
    std::optional<cups_media_area> media = cups_media_of_size(queue, paper.width_mm, paper.height_mm);
    if (!media) {
        media = cups_default_media(queue);
        if (media && (std::fabs(media->width - paper.width_mm) > 1 || std::fabs(media->length - paper.height_mm) > 1))
            media.reset();
    }
    return media;
}

// The sheet is built upright with the fixed margins, a queue's own margins then replace them, and
// the turn to landscape comes last because paper and media are both measured in portrait.
sheet_geometry geometry_for(const printer_settings &settings, const paper_size &paper)
{
    sheet_geometry sheet;
    sheet.left = sheet.right = sheet.top = sheet.bottom = file_margin_mm;
    sheet.width = paper.width_mm;
    sheet.height = paper.height_mm;
    if (settings.output == printer_output::cups_queue) {
        std::optional<cups_media_area> media = queue_margins(settings.name, paper);
        // Margins count only if they leave more than 10 mm to print on in each direction; for A4,
        // left and right together must stay below 200 mm. Otherwise the fixed margins remain.
        bool usable = media && media->left + media->right < sheet.width - 10 &&
                      media->top + media->bottom < sheet.height - 10;
        if (usable) {
            sheet.left = std::max(0.0, media->left);
            sheet.right = std::max(0.0, media->right);
            sheet.top = std::max(0.0, media->top);
            sheet.bottom = std::max(0.0, media->bottom);
        }
    }
    /* Which way a queue turns a landscape page is its own affair, so each edge keeps
     * the wider of the two margins it could get. */
    if (settings.orientation == DMORIENT_LANDSCAPE) {
        // Both maxima are taken before any edge is overwritten. A4 with left and right 3, top 4
        // and bottom 12 becomes 297 x 210 with 12 at left and right and 3 at top and bottom.
        double across = std::max(sheet.top, sheet.bottom);
        double down = std::max(sheet.left, sheet.right);
        std::swap(sheet.width, sheet.height);
        sheet.left = sheet.right = across;
        sheet.top = sheet.bottom = down;
    }
    return sheet;
}

// Rounds down to whole dots: 210 mm gives 4960.6, so 4960. The small addend keeps a length that is
// exactly a whole number of dots from losing one to floating-point error.
int dots(double mm) { return static_cast<int>(std::floor(mm * printer_dpi / mm_per_inch + 1e-6)); }


} // namespace

printer_port::printer_port(const printer_settings &settings, const paper_size &paper)
    : settings_(settings), paper_(paper), sheet_(geometry_for(settings, paper))
{
}

printer_port::~printer_port() { discard(); }

int printer_port::caps(int index) const
{
    // The printable area is the sheet less its margins. Dots are computed from the unrounded
    // millimetres, not from HORZSIZE or VERTSIZE: A4 upright with 5 mm margins gives HORZRES 4724,
    // PHYSICALOFFSETX 118 and PHYSICALWIDTH 4960.
    double wide = sheet_.width - sheet_.left - sheet_.right;
    double high = sheet_.height - sheet_.top - sheet_.bottom;
    switch (index) {
    case DRIVERVERSION: return 0x300;
    case TECHNOLOGY: return DT_RASPRINTER;
    case HORZSIZE: return static_cast<int>(std::lround(wide));
    case VERTSIZE: return static_cast<int>(std::lround(high));
    case HORZRES: return dots(wide);
    case VERTRES: return dots(high);
    case BITSPIXEL: return 24;
    case LOGPIXELSX:
    case LOGPIXELSY: return printer_dpi;
    case PHYSICALWIDTH: return dots(sheet_.width);
    case PHYSICALHEIGHT: return dots(sheet_.height);
    case PHYSICALOFFSETX: return dots(sheet_.left);
    case PHYSICALOFFSETY: return dots(sheet_.top);
    default: return 0;
    }
}

// A single system call may take only part of the data, so this loops until all is written. On
// failure, some of the bytes may already be in the output.
bool printer_port::write(const void *data, size_t length)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    while (length > 0) {
        ssize_t written = ::write(output_fd_, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A return of zero sets no errno, so EIO stands in and write_error() still reports a
            // failure.
            write_errno_ = written < 0 ? errno : EIO;
            return false;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

bool printer_port::open()
{
    // Drops whatever an earlier document left open, so the port can be used again.
    discard();
    write_errno_ = 0;
    if (settings_.output == printer_output::cups_queue) {
        const char *directory = getenv("TMPDIR");
        path_ = std::string(directory && *directory ? directory : "/tmp") + "/quiltsheet-XXXXXX.pdf";
        // The 4 is the length of ".pdf", which mkstemps must leave alone; it fills in the X
        // characters inside path_, which then holds the real name.
        output_fd_ = mkstemps(path_.data(), 4);
        if (output_fd_ < 0) {
            printer_set_error("cannot make a temporary file for queue " + settings_.name + ": " +
                              std::strerror(errno));
            // No file was created, so discard() must find no name to unlink.
            path_.clear();
            return false;
        }
        spool_removal_ = removed_on_signal_add(path_.c_str());
        return true;
    }
    if (settings_.name == "-") {
        output_fd_ = STDOUT_FILENO;
        return true;
    }
    /* The file chosen is replaced only by a whole document: until then it keeps
     * what it held, whatever stops the job. */
    if (!replacing_file_open(settings_.name, &file_)) {
        printer_set_error("cannot write " + settings_.name + ": " + std::strerror(errno));
        return false;
    }
    // Only borrowed from file_, so that write() works alike for every output; finish() and
    // discard() forget this copy instead of closing it.
    output_fd_ = file_.fd;
    return true;
}

std::string printer_port::target_name() const
{
    return settings_.output == printer_output::cups_queue ? "queue " + settings_.name
                                                          : (settings_.name == "-" ? "standard output"
                                                                                   : settings_.name);
}

void printer_port::discard()
{
    if (file_.fd >= 0 || !file_.temporary.empty()) {
        replacing_file_abandon(&file_);
        output_fd_ = -1;
    }
    if (output_fd_ >= 0 && output_fd_ != STDOUT_FILENO)
        close(output_fd_);
    output_fd_ = -1;
    if (!path_.empty())
        unlink(path_.c_str());
    path_.clear();
    // The entry is dropped only after the unlink, so a signal arriving in between still finds the
    // file listed for removal.
    removed_on_signal_drop(spool_removal_);
    spool_removal_ = -1;
}

/* A document without pages is not sent: the printer would only feed a blank sheet. */
int printer_port::finish(const std::string &title, int pages)
{
    // A chosen file is committed whatever the page count; only queues skip an empty document.
    if (file_.fd >= 0) {
        output_fd_ = -1;
        write_errno_ = replacing_file_commit(&file_);
        if (write_errno_ != 0) {
            printer_set_error("cannot finish the document for " + target_name() + ": " + std::strerror(write_errno_));
            return -1;
        }
        return 1;
    }
    if (output_fd_ != STDOUT_FILENO && close(output_fd_) != 0) {
        write_errno_ = errno;
        // Cleared even though close failed, so that discard() does not close the same number
        // again.
        output_fd_ = -1;
        printer_set_error("cannot finish the document for " + target_name() + ": " + std::strerror(write_errno_));
        discard();
        return -1;
    }
    output_fd_ = -1;
    if (settings_.output != printer_output::cups_queue)
        return 1;
    if (pages == 0) {
        discard();
        return 1;
    }
    cups_job_request job;
    job.title = title;
    // Taken from paper_, which stays portrait, and not from sheet_, whose sides are swapped for
    // landscape.
    job.media_width_mm = paper_.width_mm;
    job.media_length_mm = paper_.height_mm;
    job.copies = settings_.copies;
    job.sides = settings_.duplex == DMDUP_SIMPLEX      ? "one-sided"
                : settings_.duplex == DMDUP_VERTICAL   ? "two-sided-long-edge"
                : settings_.duplex == DMDUP_HORIZONTAL ? "two-sided-short-edge"
                                                       : "";
    job.options = settings_.job_options;
    std::string error;
    int id = cups_submit_file(settings_.name, path_, job, &error);
    // The temporary file has to exist until the submission returns; after that it is removed
    // whether or not the job was accepted.
    discard();
    if (id <= 0) {
        printer_set_error("the print server refused the job for queue " + settings_.name + ": " + error);
        return -1;
    }
    printer_set_last_job({settings_.name, id});
    return 1;
}
