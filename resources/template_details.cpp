/* template_details.cpp: the dialog template DETAILS_DIALOG, "Advanced print settings".
 *
 * The controls are in tab order. Every edit box has a border, starts a group, is
 * a tab stop and does not scroll, so what can be typed is what its width shows.
 */
#include <iterator>

#include "resources/resources.h"

namespace {

// Describes a dialog box as constant data: a few style combinations, a list of controls that uses
// them, and a template that adds the frame, title and number of controls. Controls the program
// reads or fills have an identifier of their own, while labels and group boxes share
// ID_UNUSED_LABEL and cannot be told apart by it. Moving a row in the list changes the keyboard
// order but not the place on the screen, which comes from the coordinates alone.
constexpr DWORD check_box = BS_AUTOCHECKBOX | WS_TABSTOP;
// WS_TABSTOP has to be given by name, since the button style does not bring it; without it Tab
// would pass the button by.
constexpr DWORD push_button = BS_PUSHBUTTON | WS_TABSTOP;
// Enter presses this button when the focus is not on another push button, so just one control, OK,
// has the style.
constexpr DWORD default_button = BS_DEFPUSHBUTTON | WS_TABSTOP;
// Draws a frame and title only. It does not group controls for the keyboard; WS_GROUP does that.
constexpr DWORD group_box = BS_GROUPBOX;
// SS_LEFT wraps text at the control's width, which is why "Virtual pages", 24 units wide, is given
// a height of 19 for two lines.
constexpr DWORD static_text = SS_LEFT;
// For figures the user can see but not type over; their text is empty here because it is only
// known at run time.
constexpr DWORD sunken_text = SS_LEFT | SS_SUNKEN;
// A group lasts until the next control with WS_GROUP, so Cancel and "Truncate long lines" fall in
// the one opened by the columns box. Four horizontal units make one average character: a box 16
// wide has room for about four, less its borders.
constexpr DWORD edit_box = ES_LEFT | WS_BORDER | WS_GROUP | WS_TABSTOP;

/* class, style, id, text, x, y, width, height (dialog units) */
const dialog_item_template items[] = {
    {"BUTTON", default_button, ID_OK_BUTTON, "OK", 83, 158, 23, 12},
    {"EDIT", edit_box, DETAILS_LINES, "", 96, 16, 16, 12},
    {"EDIT", edit_box, DETAILS_COLUMNS, "", 96, 32, 16, 12},
    {"STATIC", static_text, ID_UNUSED_LABEL, "Lines per virtual page", 12, 20, 80, 8},
    {"STATIC", static_text, ID_UNUSED_LABEL, "Columns per virtual page", 12, 32, 82, 12},
    {"BUTTON", push_button, ID_CANCEL_BUTTON, "Cancel", 142, 158, 32, 12},
    {"BUTTON", group_box, ID_UNUSED_LABEL, "Lines and columns", 9, 8, 175, 42},
    {"BUTTON", check_box, DETAILS_TRUNCATE, "Truncate long lines", 164, 71, 84, 12},
    {"STATIC", static_text, ID_UNUSED_LABEL, "Virtual pages", 13, 65, 24, 19},
    {"STATIC", static_text, ID_UNUSED_LABEL, "Physical pages", 84, 64, 32, 18},
    {"BUTTON", group_box, ID_UNUSED_LABEL, "Pages", 10, 55, 143, 30},
    {"EDIT", edit_box, DETAILS_TABSTOP, "", 64, 141, 16, 12},
    {"STATIC", static_text, ID_UNUSED_LABEL, "Tabstop every", 12, 142, 48, 12},
    {"STATIC", static_text, ID_UNUSED_LABEL, "columns", 84, 142, 34, 12},
    {"STATIC", static_text, ID_UNUSED_LABEL, "Longest line:", 137, 140, 47, 8},
    {"STATIC", static_text, ID_UNUSED_LABEL, "Top margin", 13, 96, 37, 8},
    {"EDIT", edit_box, DETAILS_TOP_MARGIN, "", 51, 95, 22, 11},
    {"STATIC", static_text, ID_UNUSED_LABEL, "Left margin", 81, 96, 38, 9},
    {"STATIC", static_text, ID_UNUSED_LABEL, "Right margin", 142, 96, 44, 9},
    {"EDIT", edit_box, DETAILS_LEFT_MARGIN, "", 120, 95, 19, 13},
    {"EDIT", edit_box, DETAILS_RIGHT_MARGIN, "", 187, 96, 20, 12},
    {"BUTTON", group_box, ID_UNUSED_LABEL, "Margins and padding (mm)", 10, 85, 206, 52},
    {"STATIC", static_text, ID_UNUSED_LABEL, "Horizontal padding", 81, 116, 38, 17},
    {"STATIC", static_text, ID_UNUSED_LABEL, "Vertical padding", 15, 115, 31, 18},
    {"EDIT", edit_box, DETAILS_VPADDING, "", 51, 116, 22, 12},
    {"EDIT", edit_box, DETAILS_HPADDING, "", 120, 116, 19, 12},
    {"BUTTON", push_button, DETAILS_RECALCULATE, "Recalculate values", 186, 13, 70, 11},
    {"STATIC", sunken_text, DETAILS_VIRTUAL_PAGES, "", 39, 64, 29, 12},
    {"BUTTON", check_box, DETAILS_WRAP_ACROSS, "Wrap across, not down", 164, 59, 84, 12},
    {"BUTTON", push_button, DETAILS_LINES_FEWER, "Lines--", 116, 17, 31, 10},
    {"BUTTON", push_button, DETAILS_LINES_MORE, "Lines++", 116, 33, 30, 10},
    {"STATIC", static_text, ID_UNUSED_LABEL, "[Preserve aspect ratio]", 149, 18, 32, 28},
    {"STATIC", sunken_text, DETAILS_PHYSICAL_PAGES, "", 120, 64, 28, 13},
    {"STATIC", sunken_text, DETAILS_LONGEST_LINE, "", 185, 140, 22, 11},
    {"STATIC", static_text, ID_UNUSED_LABEL, "characters", 209, 140, 34, 8},
};

} // namespace

/* A pop-up with modal frame, caption and system menu, in the system font. */
const dialog_template details_dialog_template = {
    "DETAILS_DIALOG", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 40, 19, 262, 179,
    "Advanced print settings", nullptr, 0, items, static_cast<int>(std::size(items)),
};
