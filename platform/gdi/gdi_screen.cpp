/* gdi_screen.cpp: the screen device, drawing on a cairo context a driver hands over. */
#include "platform/gdi/gdi_cairo.h"

#include <cmath>

namespace {

constexpr int screen_dpi = 96;

class screen_device final : public cairo_device {
public:
    // Takes its own reference to the context, which the destructor gives back, so the caller may
    // drop its own while the device lives.
    screen_device(cairo_t *cr, int width, int height)
        : cairo_device(screen_dpi), cr_(cairo_reference(cr)), width_(width), height_(height)
    {
    }
    ~screen_device() override { cairo_destroy(cr_); }

    int caps(int index) const override
    {
        switch (index) {
        case DRIVERVERSION: return 0x300;
        case TECHNOLOGY: return DT_RASDISPLAY;
        // Dots to millimetres at 25.4 to the inch: 1920 dots at 96 to the inch give 508.
        case HORZSIZE: return static_cast<int>(std::lround(width_ * 25.4 / screen_dpi));
        case VERTSIZE: return static_cast<int>(std::lround(height_ * 25.4 / screen_dpi));
        case HORZRES:
        case PHYSICALWIDTH: return width_;
        case VERTRES:
        case PHYSICALHEIGHT: return height_;
        case BITSPIXEL: return 24;
        case LOGPIXELSX:
        case LOGPIXELSY: return screen_dpi;
        default: return 0;
        }
    }

    /* A display makes no documents: the document calls fail as on Windows. */
    int start_doc(dc_record &, const char *, const char *) override { return -1; }
    // StartDoc enters a document only on a positive result, so a screen context stays at
    // doc_state::none and the later document calls are refused before they reach these overrides.
    int start_page(dc_record &) override { return -1; }
    int end_page(dc_record &) override { return -1; }
    int end_doc(dc_record &, bool) override { return -1; }
    int abort_doc(dc_record &) override { return -1; }

protected:
    // Drawing needs no open page here, and screen_dc_create has already turned away a null
    // context.
    cairo_t *canvas(dc_record &) override { return cr_; }

private:
    cairo_t *cr_;
    int width_;
    int height_;
};

} // namespace

HDC screen_dc_create(cairo_t *cr, int width, int height)
{
    // A cairo context in an error state ignores drawing, so it is refused here, before any
    // reference is taken.
    if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return dc_create(std::make_unique<screen_device>(cr, width, height));
}
