/* postscript_device.cpp: the printer's PostScript device, cairo drawing on a PostScript surface. */
#include "platform/printer/postscript_device.h"

#include "platform/gdi/gdi_cairo.h"

#include <cairo-ps.h>

#include <cstring>

namespace {

constexpr double points_per_inch = 72.0;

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

/* The cairo printer, for PostScript; PDF has a device of its own (pdf_device.cpp). */
class postscript_device final : public cairo_device {
public:
    explicit postscript_device(std::unique_ptr<printer_port> output)
        : cairo_device(printer_dpi), output_(std::move(output))
    {
    }

    ~postscript_device() override { close_output(); }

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
        double width = points_of_mm(sheet.width);
        double height = points_of_mm(sheet.height);
        surface_ = cairo_ps_surface_create_for_stream(write_out, this, width, height);
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
            fail_and_close("cannot make the document");
            broken_ = false; /* the document never began */
            return -1;
        }
        title_ = utf8_of(name);
        cr_ = cairo_create(surface_);
        cairo_translate(cr_, points_of_mm(sheet.left), points_of_mm(sheet.top));
        cairo_scale(cr_, points_per_inch / printer_dpi, points_per_inch / printer_dpi);
        return 1;
    }

    int start_page(dc_record &dc) override
    {
        (void)dc;
        if (broken_)
            return -1;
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
        if (broken_ || (page_open && end_page(dc) <= 0)) {
            broken_ = false;
            return -1;
        }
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
        auto *self = static_cast<postscript_device *>(closure);
        return self->output_->write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
    }

    bool healthy() const
    {
        return output_->write_error() == 0 && (!cr_ || cairo_status(cr_) == CAIRO_STATUS_SUCCESS) &&
               cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
    }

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

std::unique_ptr<gdi_device> postscript_device_create(std::unique_ptr<printer_port> output)
{
    return std::make_unique<postscript_device>(std::move(output));
}
