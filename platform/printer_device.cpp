/* printer_device.cpp: the printer's sheet, caps and output, and the cairo PostScript device. */
#include "platform/printer_device.h"

#include "platform/cups_queues.h"
#include "platform/gdi_cairo.h"
#include "platform/replacing_file.h"

#include <cairo-ps.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// Prints a document by pairing a drawing device with a printer_port, which works out the sheet,
// answers capability queries and owns the output. printer_dc_create builds the port, then hands it
// to the cairo device for PostScript or to the PDF device otherwise. In the cairo device start_doc
// opens the port and a surface whose bytes stream through write_out into the port, pages are drawn
// between start_page and end_page, and end_doc flushes the surface before the port's finish
// commits the file or submits the job. Failures leave their text in one shared string.
constexpr int printer_dpi = 600;
constexpr double mm_per_inch = 25.4;
constexpr double points_per_inch = 72.0;
/* What a typical office printer cannot reach at each edge of the sheet. */
constexpr double file_margin_mm = 5.0;

// The text is built on first use and shared by the whole process. printer_last_error hands out a
// pointer into it, which holds only until the next printer_set_error.
std::string &last_error()
{
    static std::string text;
    return text;
}

/* A queue's margins for the paper: those of its media of that size, or of its
 * default media when that is the same size; none when it tells neither. */
std::optional<cups_media_area> queue_margins(const std::string &queue, const paper_size &paper)
{
    // The paper's own size is asked for first; the default media counts only when both sides are
    // within 1 mm. For A4, 210 x 297, a default of 210.5 x 297 passes, while one of 215.9 x 279.4
    // is dropped.
    std::optional<cups_media_area> media = cups_media_of_size(queue, paper.width_mm, paper.height_mm);
    if (!media) {
        media = cups_default_media(queue);
        if (media && (std::fabs(media->width - paper.width_mm) > 1 || std::fabs(media->length - paper.height_mm) > 1))
            media.reset();
    }
    return media;
}

sheet_geometry geometry_for(const printer_settings &settings, const paper_size &paper)
{
    sheet_geometry sheet;
    sheet.left = sheet.right = sheet.top = sheet.bottom = file_margin_mm;
    sheet.width = paper.width_mm;
    sheet.height = paper.height_mm;
    if (settings.output == printer_output::cups_queue) {
        std::optional<cups_media_area> media = queue_margins(settings.name, paper);
        // Margins that would leave 10 mm or less in either direction are ignored and the file
        // margins stand. On A4, left and right together must stay under 200 mm, top and bottom
        // under 287.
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
        // Both maxima are taken from the portrait margins before any is overwritten. With left 3,
        // right 3, top 4 and bottom 12, a turned A4 sheet is 297 x 210 with 12 at left and right
        // and 3 at top and bottom.
        double across = std::max(sheet.top, sheet.bottom);
        double down = std::max(sheet.left, sheet.right);
        std::swap(sheet.width, sheet.height);
        sheet.left = sheet.right = across;
        sheet.top = sheet.bottom = down;
    }
    return sheet;
}

// Rounds down so the reported area does not run a dot past the real one; the small addend saves a
// product that falls just short of a whole number. 200 mm gives 4724.4, so 4724 dots; 25.4 mm
// gives 600.
int dots(double mm) { return static_cast<int>(std::floor(mm * printer_dpi / mm_per_inch + 1e-6)); }
double points(double mm) { return mm * points_per_inch / mm_per_inch; }

std::string utf8_of(const char *text)
{
    std::string converted;
    int count = static_cast<int>(std::strlen(text));
    int i = 0;
    while (i < count) {
        uint32_t code_point = 0;
        i += decode_char(text + i, count - i, &code_point);
        append_utf8(converted, code_point);
    }
    return converted;
}

/* The cairo printer, for PostScript; PDF has a device of its own (device_pdf.cpp). */
class printer_device final : public cairo_device {
public:
    explicit printer_device(std::unique_ptr<printer_port> output)
        : cairo_device(printer_dpi), output_(std::move(output))
    {
    }

    // Finishing the surface can still call write_out, which needs output_; the destructor's body
    // runs before the members are destroyed, so the port is still there.
    ~printer_device() override { close_output(); }

    int caps(int index) const override { return output_->caps(index); }

    int start_doc(dc_record &dc, const char *name, const char *output) override
    {
        (void)dc;
        (void)output; /* the file was chosen in the Print dialog */
        broken_ = false;
        pages_ = 0;
        if (!output_->open())
            return -1;
        const sheet_geometry &sheet = output_->sheet();
        double width = points(sheet.width);
        double height = points(sheet.height);
        surface_ = cairo_ps_surface_create_for_stream(write_out, this, width, height);
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
            fail_and_close("cannot make the document");
            broken_ = false; /* the document never began */
            return -1;
        }
        title_ = utf8_of(name);
        cr_ = cairo_create(surface_);
        // The shift is made while units are still points; the scale then makes one unit 72 / 600 =
        // 0.12 points, so 600 units span an inch. In the other order the margins would shrink by
        // that factor.
        cairo_translate(cr_, points(sheet.left), points(sheet.top));
        cairo_scale(cr_, points_per_inch / printer_dpi, points_per_inch / printer_dpi);
        return 1;
    }

    int start_page(dc_record &dc) override
    {
        (void)dc;
        if (broken_)
            return -1;
        // end_page restores this state, so a clip, colour or transform set on one page does not
        // reach the next, while the origin and scale from start_doc stay.
        cairo_save(cr_);
        return healthy() ? 1 : fail_and_close("cannot begin a page");
    }

    int end_page(dc_record &dc) override
    {
        (void)dc;
        if (broken_)
            return -1;
        cairo_restore(cr_);
        cairo_show_page(cr_);
        pages_++;
        return healthy() ? 1 : fail_and_close("cannot finish a page");
    }

    int end_doc(dc_record &dc, bool page_open) override
    {
        // A page still open is ended first so that its drawing is kept. After a failure the output
        // is already closed and the error text set, so clearing broken_ is all that is left to do.
        if (broken_ || (page_open && end_page(dc) <= 0)) {
            broken_ = false;
            return -1;
        }
        // The context goes first, and its null pointer makes healthy look at the port and the
        // surface alone. Finishing before destroying pushes out the last bytes while the surface
        // can still report a failure.
        cairo_destroy(cr_);
        cr_ = nullptr;
        cairo_surface_finish(surface_);
        if (!healthy())
            return fail_and_close("cannot finish the document");
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        return output_->finish(title_, pages_);
    }

    int abort_doc(dc_record &dc) override
    {
        (void)dc;
        close_output();
        broken_ = false;
        return 1;
    }

protected:
    cairo_t *canvas(dc_record &dc) override { return dc.doc == doc_state::in_page ? cr_ : nullptr; }

private:
    std::unique_ptr<printer_port> output_;
    std::string title_;
    int pages_ = 0;             /* pages ended in this document */
    bool broken_ = false;       /* the document failed and was closed; its calls fail until it ends */
    cairo_surface_t *surface_ = nullptr;
    cairo_t *cr_ = nullptr;

    static cairo_status_t write_out(void *closure, const unsigned char *data, unsigned int length)
    {
        auto *self = static_cast<printer_device *>(closure);
        return self->output_->write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
    }

    // Cairo keeps the first error of a context or surface, so a check at a page's end also catches
    // what went wrong while the page was drawn.
    bool healthy() const
    {
        return output_->write_error() == 0 && (!cr_ || cairo_status(cr_) == CAIRO_STATUS_SUCCESS) &&
               cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
    }

    // The reason is put together before close_output destroys the objects it is read from. The
    // port's errno comes first, since cairo would tell only that a write failed. The constant -1
    // lets callers return the result directly.
    int fail_and_close(const char *what)
    {
        std::string reason = output_->write_error() ? std::strerror(output_->write_error())
                                                    : cairo_status_to_string(cr_ ? cairo_status(cr_)
                                                                                 : cairo_surface_status(surface_));
        printer_set_error(std::string(what) + " for " + output_->target_name() + ": " + reason);
        close_output();
        broken_ = true;
        return -1;
    }

    /* Releases the surface and the output, removing an unfinished file. */
    void close_output()
    {
        // Finishing the surface may still write, so the port is discarded last. Null pointers make
        // a second call harmless, as when abort_doc follows a failure.
        if (cr_)
            cairo_destroy(cr_);
        cr_ = nullptr;
        if (surface_) {
            cairo_surface_finish(surface_);
            cairo_surface_destroy(surface_);
        }
        surface_ = nullptr;
        output_->discard();
    }
};

} // namespace

// The geometry is fixed here, so a queue is asked for its margins once and caps and sheet agree
// for the port's whole life.
printer_port::printer_port(const printer_settings &settings, const paper_size &paper)
    : settings_(settings), paper_(paper), sheet_(geometry_for(settings, paper))
{
}

printer_port::~printer_port() { discard(); }

int printer_port::caps(int index) const
{
    // The area left inside the margins. An A4 file has 200 x 287 mm, so HORZSIZE is 200, HORZRES
    // 4724 and PHYSICALOFFSETX, from 5 mm, 118.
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

bool printer_port::write(const void *data, size_t length)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    while (length > 0) {
        // One call may take only part of the bytes, so the loop moves on by what was taken; a call
        // interrupted by a signal is simply repeated.
        ssize_t written = ::write(output_fd_, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        // Taking nothing without an error would loop forever, so it counts as EIO. The errno stays
        // set until the next open, where healthy and fail_and_close find it.
        if (written <= 0) {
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
    discard();
    write_errno_ = 0;
    if (settings_.output == printer_output::cups_queue) {
        const char *directory = getenv("TMPDIR");
        path_ = std::string(directory && *directory ? directory : "/tmp") + "/quiltsheet-XXXXXX.pdf";
        // mkstemps replaces the six X in place, so path_ then holds the real name; 4 is the length
        // of the ".pdf" ending it must leave alone.
        output_fd_ = mkstemps(path_.data(), 4);
        if (output_fd_ < 0) {
            printer_set_error("cannot make a temporary file for queue " + settings_.name + ": " +
                              std::strerror(errno));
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
    // Only borrowed from file_, for write to use: finish and discard give the file back through
    // the replacing_file calls and do not close this descriptor themselves.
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
    removed_on_signal_drop(spool_removal_);
    spool_removal_ = -1;
}

/* A document without pages is not sent: the printer would only feed a blank sheet. */
int printer_port::finish(const std::string &title, int pages)
{
    if (file_.fd >= 0) {
        output_fd_ = -1;
        write_errno_ = replacing_file_commit(&file_);
        if (write_errno_ != 0) {
            printer_set_error("cannot finish the document for " + target_name() + ": " + std::strerror(write_errno_));
            return -1;
        }
        return 1;
    }
    // Closing can report a write error that came late, so it is checked before the file is sent.
    // Standard output is not this port's to close.
    if (output_fd_ != STDOUT_FILENO && close(output_fd_) != 0) {
        write_errno_ = errno;
        // Forgotten even though the close failed, so that discard does not close the same number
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
    std::string error;
    // The temporary file must exist until this call returns; discard then removes it whether or
    // not the job was taken. The error text is in a local string, and a job number of 0 or less
    // means refusal.
    int job = cups_submit_file(settings_.name, path_, title, paper_.pwg, &error);
    discard();
    if (job <= 0) {
        printer_set_error("the print server refused the job for queue " + settings_.name + ": " + error);
        return -1;
    }
    return 1;
}

const char *printer_last_error() { return last_error().c_str(); }

void printer_set_error(const std::string &text) { last_error() = text; }

HDC printer_dc_create(const printer_settings &settings)
{
    const paper_size *paper = paper_by_id(settings.paper);
    if (!paper)
        paper = paper_by_id(DMPAPER_A4);
    if (settings.name.empty()) {
        printer_set_error("no file or queue was named for the printer");
        return nullptr;
    }
    if (settings.output == printer_output::cups_queue && !cups_queue_exists(settings.name)) {
        printer_set_error("there is no print queue named " + settings.name);
        return nullptr;
    }
    // The port keeps copies of the settings and the paper, so the caller's settings need not
    // outlive this call. PDF files and queues share the PDF device.
    auto output = std::make_unique<printer_port>(settings, *paper);
    if (settings.output == printer_output::ps_file)
        return dc_create(std::make_unique<printer_device>(std::move(output)));
    return dc_create(pdf_device_create(std::move(output)));
}
