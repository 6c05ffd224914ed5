/* The sheet layout: print area, virtual-page slots, line pitch, borders, and the
 * advance of the text position from line to virtual page to sheet. */
#include "printing/sheet_layout.h"

#include "options/options.h"
#include "printing/captions.h"
#include "printing/print_fonts.h"

const short down_next[VPAGE_SLOTS] = {0, 2, 1, 5, 6, 4, 3, 11, 12, 13, 14, 8, 9, 10, 7};

/* Derived distances of the layout, in dots. */
static int hpad_x(void) { return print_job.dots_per_cm_x * options.hpadding / 10; }
static int vpad_y(void) { return print_job.dots_per_cm_y * options.vpadding / 10; }
static int gap_x(void) { return 3 * print_job.dots_per_cm_x / 10; }
static int gap_y(void) { return 3 * print_job.dots_per_cm_y / 10; }
/* The first line sits the horizontal padding below a slot's top, converted with
 * the down resolution, and the lines end as far above its bottom. */
static int padding_inset(void) { return print_job.dots_per_cm_y * options.hpadding / 10; }

static int first_slot(void) { return print_job.vpages - 1; }
static int last_slot(void) { return 2 * print_job.vpages - 2; }

/* Lines below 1 come only from a hand-edited preferences file; they count as 1. */
static int vpage_line_count(void) { return options.lines_per_vpage < 1 ? 1 : options.lines_per_vpage; }

static int lowest_slot_height(void)
{
    int lowest = print_job.vpage_rects[first_slot()].bottom - print_job.vpage_rects[first_slot()].top;
    for (int slot = first_slot() + 1; slot <= last_slot(); slot++) {
        int height = print_job.vpage_rects[slot].bottom - print_job.vpage_rects[slot].top;
        if (height < lowest)
            lowest = height;
    }
    return lowest;
}

void compute_print_area(void)
{
    print_job.area_left = options.left_margin * print_job.dots_per_cm_x / 10;
    print_job.area_right = print_job.page_width - print_job.area_left;
    /* The top margin is converted with the across resolution, as is the band. */
    print_job.area_top = options.top_margin * print_job.dots_per_cm_x / 10;
    print_job.area_bottom = print_job.page_height - print_job.area_top;
    if (options.captions && options.top_margin < 7)
        print_job.area_bottom = print_job.page_height - 13 * print_job.dots_per_cm_x / 10;
}

static void set_slot(int slot, int left, int right, int top, int bottom)
{
    print_job.vpage_rects[slot] = {left, right, top, bottom};
}

void layout_vpages(void)
{
    int left = print_job.area_left;
    int right = print_job.area_right;
    int top = print_job.area_top;
    int bottom = print_job.area_bottom;
    int xm = (left + right) / 2;
    int ym = (top + bottom) / 2;
    int width = right - left;
    int q1 = left + width / 4;
    int q3 = left + (3 * width) / 4;
    /* Every split point is shifted right (or down) by the padding, so a column
     * that ends at a split stops the gap before the next one begins. */
    int split_1 = q1 + hpad_x();
    int split_2 = xm + hpad_x();
    int split_3 = q3 + hpad_x();
    int row_split = ym + vpad_y();
    int top_row_bottom = row_split - gap_y();
    set_slot(0, left, right, top, bottom);
    set_slot(1, left, split_2 - gap_x(), top, bottom);
    set_slot(2, split_2, right, top, bottom);
    set_slot(3, left, split_2 - gap_x(), top, top_row_bottom);
    set_slot(4, split_2, right, top, top_row_bottom);
    set_slot(5, left, split_2 - gap_x(), row_split, bottom);
    set_slot(6, split_2, right, row_split, bottom);
    int column_left[4] = {left, split_1, split_2, split_3};
    int column_right[4] = {split_1 - gap_x(), split_2 - gap_x(), split_3 - gap_x(), right};
    for (int column = 0; column < 4; column++) {
        set_slot(7 + column, column_left[column], column_right[column], top, top_row_bottom);
        set_slot(11 + column, column_left[column], column_right[column], row_split, bottom);
    }
    print_job.vpages = layout_vpages_per_sheet();
    /* The rows of a layout differ in height by the shifted split, so the lines are
     * spread over the lowest slot: then every slot holds all its lines. */
    int height = lowest_slot_height();
    /* Insets of more than a quarter of the slot, or that leave less than a dot a
     * line (paddings near their largest on a small slot), give way to the lines. */
    int inset = padding_inset();
    int most = height / 4 < (height - vpage_line_count()) / 2 ? height / 4 : (height - vpage_line_count()) / 2;
    if (inset > most)
        inset = most;
    if (inset < 0)
        inset = 0;
    print_job.text_inset = inset;
    int room = height - 2 * inset;
    print_job.line_pitch = room > 0 ? static_cast<float>(static_cast<double>(room) / vpage_line_count()) : 0.0f;
}

void font_slot(struct vpage_rect *slot)
{
    *slot = print_job.vpage_rects[first_slot()];
    slot->bottom = slot->top + lowest_slot_height();
}

/* Holds a coordinate to the page: a padding wider than its margin (or values a
 * hand-edited file holds) would put the border off the printable area, where the
 * printer drops it; at the page's edge it is still drawn. */
static int on_page(int value, int size)
{
    return value < 0 ? 0 : value > size ? size : value;
}

void draw_borders(void)
{
    HDC dc = print_job.printer_dc;
    const int page_width = print_job.page_width;
    const int page_height = print_job.page_height;
    int left = print_job.area_left;
    int right = print_job.area_right;
    int top = on_page(print_job.area_top - vpad_y(), page_height);
    int bottom = on_page(print_job.area_bottom + vpad_y(), page_height);
    int outer_left = on_page(left - hpad_x(), page_width);
    int outer_right = on_page(right + hpad_x(), page_width);
    int xm = on_page((left + right) / 2, page_width);
    int ym = on_page((print_job.area_top + print_job.area_bottom) / 2, page_height);
    int width = right - left;
    Rectangle(dc, outer_left, top, outer_right, bottom);
    if (print_job.vpages > 1) {
        MoveTo(dc, xm, top);
        LineTo(dc, xm, bottom);
    }
    if (print_job.vpages > 2) {
        MoveTo(dc, outer_left, ym);
        LineTo(dc, outer_right, ym);
    }
    if (print_job.vpages > 4) {
        int q1 = on_page(left + width / 4, page_width);
        int q3 = on_page(left + (3 * width) / 4, page_width);
        MoveTo(dc, q1, top);
        LineTo(dc, q1, bottom);
        MoveTo(dc, q3, top);
        LineTo(dc, q3, bottom);
    }
}

BOOL in_page_range(void)
{
    return print_job.first_page <= print_job.sheet_number && print_job.sheet_number <= print_job.last_page;
}

void next_sheet(void)
{
    print_job.sheet_number++;
    print_job.vpage_slot = first_slot();
    if (!in_page_range())
        return;
    /* While the sheets are counted the fonts still change as they will when
     * printing, so that lines are measured alike in both passes. */
    if (print_job.layout_only) {
        select_body_font(print_job.printer_dc);
        return;
    }
    if (print_job.sheet_open)
        EndPage(print_job.printer_dc);
    StartPage(print_job.printer_dc);
    print_job.sheet_open = 1;
    if (options.borders)
        draw_borders();
    if (options.captions)
        print_caption();
    else
        select_body_font(print_job.printer_dc);
}

static int slot_after(int slot)
{
    if (slot >= last_slot())
        return first_slot();
    return options.wrap_down ? down_next[slot] : slot + 1;
}

void enter_next_vpage(void)
{
    if (print_job.vpage_slot < first_slot() || print_job.vpage_slot >= last_slot())
        next_sheet();
    else
        print_job.vpage_slot = slot_after(print_job.vpage_slot);
    place_first_line();
}

void place_first_line(void)
{
    const struct vpage_rect *slot = &print_job.vpage_rects[print_job.vpage_slot];
    print_job.line_x = slot->left;
    print_job.line_y = slot->top + print_job.text_inset;
    print_job.line_y_exact = static_cast<float>(print_job.line_y);
    print_job.vpage_lines = 0;
    print_job.vpage_due = 0;
}

void next_vpage(void)
{
    if (print_job.vpage_lines > 0)
        print_job.vpage_due = 1;
}

void enter_due_vpage(void)
{
    if (print_job.vpage_due)
        enter_next_vpage();
}

/* Rounds to a whole dot, an exact half rounding down. A position far off any page
 * (the pitch of paddings or line counts a hand-edited file holds) is held where
 * an int still holds it, since converting it would be undefined. */
static int whole_dot(float exact)
{
    if (!(exact > -1.0e9f && exact < 1.0e9f))
        return exact > 0 ? 1000000000 : -1000000000;
    int whole = static_cast<int>(exact);
    if (exact - static_cast<float>(whole) > 0.5f)
        whole++;
    return whole;
}

void next_line(void)
{
    print_job.vpage_lines++;
    print_job.line_y_exact = print_job.line_y_exact + print_job.line_pitch;
    print_job.line_y = whole_dot(print_job.line_y_exact);
    /* A virtual page is full when it holds its lines: the pitch is made so that
     * they all fit the lowest slot. */
    if (print_job.vpage_lines >= vpage_line_count())
        print_job.vpage_due = 1;
}

int text_slot(void)
{
    if (!print_job.vpage_due)
        return print_job.vpage_slot;
    return slot_after(print_job.vpage_slot);
}
