/* The layout preview: the main window's schematic picture of one sheet. */
#include "shell/layout_preview.h"

#include "options/options.h"
#include "printing/print_job.h"

// Draws a small model of the printed sheet from the current options, scaled to the window.
// draw_layout_preview measures the client area, has place_sheet work out one rectangle, and passes
// that to the routines that draw the sheet, caption bar and line numbers, so they all stay
// aligned. Each routine makes its own pen or font, puts the previous one back and deletes its own.
// When one cannot be made, the drawing goes on with what the device context already holds.
#define INVITATION_LENGTH 36
#define CAPTION_BAR_GAP 7       /* pixels between the sheet and the caption bar */
#define CAPTION_BAR_WIDTH 3
#define SAMPLE_NUMBER_INDENT 5  /* pixels from the sheet's left edge */
#define SAMPLE_LINE_COUNT 5

/* The sheet's place in the client area, in pixels. */
struct sheet_place {
    int left;
    int top;
    int right;
    int bottom;
};

static struct sheet_place place_sheet(int client_width, int client_height)
{
    struct sheet_place sheet;
    // The option forces landscape by itself; otherwise landscape_wanted has to return exactly 1.
    BOOL landscape = options.force_landscape != 0 || landscape_wanted() == 1;
    if (landscape) {
        // The width is half the window and the height three quarters of that width. A client area
        // of 400 by 300 gives left 100, right 300, top 75 and bottom 75 + 3 * 200 / 4 = 225.
        sheet.left = 25 * client_width / 100;
        sheet.right = 75 * client_width / 100;
        sheet.top = client_height / 4;
        sheet.bottom = sheet.top + 3 * (sheet.right - sheet.left) / 4;
    } else {
        // Upright, the same 400 by 300 gives left 144, right 256, top 75 and bottom 75 + 4 * 112 /
        // 3 = 224. The client height sets only the top edge.
        sheet.left = 36 * client_width / 100;
        sheet.right = 64 * client_width / 100;
        sheet.top = client_height / 4;
        sheet.bottom = sheet.top + 4 * (sheet.right - sheet.left) / 3;
    }
    return sheet;
}

/* Makes a bold Arial font of the given cell height and average width; null when it cannot be made. */
static HFONT create_preview_font(int height, int width, BYTE italic)
{
    // A positive height is the cell height, and a width of 0 leaves the choice of width to the
    // font mapper.
    return CreateFont(height, width, 0, 0, FW_BOLD, italic, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, PREVIEW_FACE);
}

static void draw_invitation(HDC dc, int client_width, int client_height)
{
    SetTextColor(dc, INVITATION_COLOUR);
    RECT text_rect;
    text_rect.left = client_width / 10;
    text_rect.top = client_height / 10;
    text_rect.right = 9 * client_width / 10;
    // Ends at 22 percent of the height, above the sheet, which starts at 25 percent.
    text_rect.bottom = 22 * client_height / 100;
    /* The width makes the 36 characters just fill the rectangle; a rectangle narrower
     * than the spacing alone gets no width rather than a huge one. */
    int room = text_rect.right - text_rect.left - GetTextCharacterExtra(dc);
    // With 320 pixels of room this gives 320 / 36 = 8 pixels a character.
    int width = room > 0 ? static_cast<int>(static_cast<unsigned>(room) / INVITATION_LENGTH) : 0;
    HFONT font = create_preview_font(text_rect.bottom - text_rect.top, width, TRUE);
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    DrawText(dc, INVITATION_TEXT, -1, &text_rect, DT_CENTER);
    if (font) {
        // The font must be out of the device context before it is deleted.
        SelectObject(dc, previous);
        DeleteObject(font);
    }
}

static void draw_sheet(HDC dc, const struct sheet_place *sheet)
{
    int w = sheet->right - sheet->left;
    // Dashes stand for borders switched off; with borders on, the context's own pen is used.
    // PS_DASH needs a pen one pixel wide.
    HPEN dashed = options.borders == 0 ? CreatePen(PS_DASH, 1, RGB(0, 0, 0)) : nullptr;
    HGDIOBJ previous = dashed ? SelectObject(dc, dashed) : nullptr;
    Rectangle(dc, sheet->left, sheet->top, sheet->right, sheet->bottom);
    // The tests below add up: 2 pages get the vertical line, 4 also the horizontal one, and 8 two
    // more verticals, making four columns in two rows.
    int vpages = layout_vpages_per_sheet();
    if (vpages > 1) {
        int middle = (sheet->left + sheet->right) / 2;
        MoveTo(dc, middle, sheet->top);
        LineTo(dc, middle, sheet->bottom);
    }
    if (vpages > 2) {
        int middle = (sheet->top + sheet->bottom) / 2;
        MoveTo(dc, sheet->left, middle);
        LineTo(dc, sheet->right, middle);
    }
    if (vpages > 4) {
        // On a sheet from 100 to 300 these are 150 and 250, either side of the middle line at 200.
        int quarter = sheet->left + w / 4;
        int three_quarters = sheet->left + 3 * w / 4;
        MoveTo(dc, quarter, sheet->top);
        LineTo(dc, quarter, sheet->bottom);
        MoveTo(dc, three_quarters, sheet->top);
        LineTo(dc, three_quarters, sheet->bottom);
    }
    if (dashed) {
        SelectObject(dc, previous);
        DeleteObject(dashed);
    }
}

static void draw_caption_bar(HDC dc, const struct sheet_place *sheet)
{
    int w = sheet->right - sheet->left;
    HPEN thick = CreatePen(PS_SOLID, CAPTION_BAR_WIDTH, RGB(0, 0, 0));
    HGDIOBJ previous = thick ? SelectObject(dc, thick) : nullptr;
    MoveTo(dc, sheet->left, sheet->bottom + CAPTION_BAR_GAP);
    // The bar covers two thirds of the sheet's width: from 100 to 233 when the sheet is 200 wide.
    LineTo(dc, sheet->left + 2 * w / 3, sheet->bottom + CAPTION_BAR_GAP);
    if (thick) {
        SelectObject(dc, previous);
        DeleteObject(thick);
    }
}

static void draw_sample_numbers(HDC dc, const struct sheet_place *sheet)
{
    int w = sheet->right - sheet->left;
    int h = sheet->bottom - sheet->top;
    char last_number[8];
    wsprintf(last_number, "%d", options.lines_per_vpage);
    const char *labels[SAMPLE_LINE_COUNT] = {"1", "2", "...", "...", last_number};
    SetTextColor(dc, RGB(0, 0, 0));
    // A label is one twelfth of the sheet high, the same as the step between labels, so they do
    // not overlap. For a height of 150 the steps fall at 12, 25, 37, 50 and 62, which keeps all
    // five in the upper half.
    HFONT font = create_preview_font(h / 12, w / 20, FALSE);
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    for (int k = 1; k <= SAMPLE_LINE_COUNT; ++k)
        TextOut(dc, sheet->left + SAMPLE_NUMBER_INDENT, sheet->top + k * h / 12, labels[k - 1],
                lstrlen(labels[k - 1]));
    if (font) {
        SelectObject(dc, previous);
        DeleteObject(font);
    }
}

void draw_layout_preview(HWND window, HDC dc)
{
    RECT client;
    GetClientRect(window, &client);
    int client_width = client.right - client.left;
    int client_height = client.bottom - client.top;
    struct sheet_place sheet = place_sheet(client_width, client_height);
    draw_invitation(dc, client_width, client_height);
    // Has to come before the sample numbers: Rectangle fills the sheet's inside and would paint
    // over them.
    draw_sheet(dc, &sheet);
    if (options.captions != 0)
        draw_caption_bar(dc, &sheet);
    if (options.line_numbering != 0)
        draw_sample_numbers(dc, &sheet);
}
