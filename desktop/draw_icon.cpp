/* draw_icon.cpp: draws the Quiltsheet icon, a sheet holding four small pages of
 * text, as desktop/quiltsheet.svg and desktop/quiltsheet-SIZE.png.
 *
 * Not part of the build: run it after changing the drawing, from the top of the tree:
 *   c++ -std=c++20 desktop/draw_icon.cpp $(pkg-config --cflags --libs cairo cairo-svg) -o /tmp/draw_icon && /tmp/draw_icon desktop
 */
#include <cairo-svg.h>
#include <cairo.h>

#include <string>

namespace {

/* Draws the icon on a 256-unit square. */
void draw(cairo_t *cr)
{
    // The sheet, with a soft shadow and a folded corner.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    cairo_rectangle(cr, 40, 20, 190, 228);
    cairo_fill(cr);
    cairo_move_to(cr, 32, 12);
    cairo_line_to(cr, 190, 12);
    cairo_line_to(cr, 222, 44);
    cairo_line_to(cr, 222, 240);
    cairo_line_to(cr, 32, 240);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 6);
    cairo_set_source_rgb(cr, 0.16, 0.18, 0.22);
    cairo_stroke(cr);
    cairo_move_to(cr, 190, 12);
    cairo_line_to(cr, 190, 44);
    cairo_line_to(cr, 222, 44);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);

    // The four virtual pages: a blue cross between them.
    cairo_set_source_rgb(cr, 0.13, 0.45, 0.85);
    cairo_set_line_width(cr, 6);
    cairo_move_to(cr, 127, 52);
    cairo_line_to(cr, 127, 228);
    cairo_move_to(cr, 44, 128);
    cairo_line_to(cr, 210, 128);
    cairo_stroke(cr);

    // Lines of text on each page, of uneven lengths as text has.
    const double lengths[4][4] = {{62, 48, 66, 40}, {58, 66, 44, 60}, {66, 52, 60, 36}, {46, 64, 56, 62}};
    const double left[2] = {50, 137};
    const double top[2] = {58, 138};
    cairo_set_source_rgb(cr, 0.35, 0.38, 0.42);
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int page = 0; page < 4; ++page) {
        double x = left[page % 2] + 4, y = top[page / 2] + 10;
        for (int line = 0; line < 4; ++line) {
            double length = page == 1 && line == 0 ? lengths[page][line] - 22 : lengths[page][line];
            cairo_move_to(cr, x, y + line * 18);
            cairo_line_to(cr, x + length, y + line * 18);
        }
    }
    cairo_stroke(cr);
}

void write_png(const std::string &folder, int size)
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t *cr = cairo_create(surface);
    cairo_scale(cr, size / 256.0, size / 256.0);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, (folder + "/quiltsheet-" + std::to_string(size) + ".png").c_str());
    cairo_surface_destroy(surface);
}

} // namespace

int main(int argc, char **argv)
{
    std::string folder = argc > 1 ? argv[1] : ".";
    cairo_surface_t *svg = cairo_svg_surface_create((folder + "/quiltsheet.svg").c_str(), 256, 256);
    cairo_t *cr = cairo_create(svg);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(svg);
    for (int size : {16, 32, 48, 64, 128, 256})
        write_png(folder, size);
    return 0;
}
