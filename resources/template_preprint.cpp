/* template_preprint.cpp: the dialog template PREPRINT_DIALOG, "Confirm print settings".
 *
 * The controls are in tab order. Check box 187 lets the user switch off
 * "Print without this dialog" again from the Print settings command; it sits in
 * the free space between the page-count group and the buttons on the right.
 */
#include <iterator>

#include "resources/resources.h"

namespace {

constexpr DWORD radio = BS_AUTORADIOBUTTON;
constexpr DWORD check_box = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD push_button = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD default_button = BS_DEFPUSHBUTTON | WS_TABSTOP;
constexpr DWORD group_box = BS_GROUPBOX;
constexpr DWORD static_text = SS_LEFT;
/* No ES_AUTOHSCROLL: the box takes no more than its width shows. */
constexpr DWORD edit_box = ES_LEFT | WS_BORDER | WS_GROUP | WS_TABSTOP;

/* class, style, id, text, x, y, width, height (dialog units) */
const dialog_item_template items[] = {
    {"BUTTON", radio, PREPRINT_VPAGES_1, "1", 118, 4, 18, 12},
    {"BUTTON", radio, PREPRINT_VPAGES_2, "2", 135, 4, 20, 12},
    {"BUTTON", radio, PREPRINT_VPAGES_4, "4", 154, 5, 17, 11},
    {"BUTTON", push_button, PREPRINT_SELECT_FONT, "Select font...", 165, 23, 51, 10},
    {"BUTTON", check_box, PREPRINT_BORDERS, "Borders", 14, 28, 40, 12},
    {"BUTTON", check_box, PREPRINT_LINE_NUMBERING, "Line numbering", 54, 28, 63, 12},
    {"STATIC", static_text, ID_UNUSED_LABEL, "Virtual pages per physical page", 11, 6, 105, 9},
    {"BUTTON", default_button, ID_OK_BUTTON, "OK", 98, 155, 24, 11},
    {"BUTTON", push_button, ID_CANCEL_BUTTON, "Cancel", 128, 155, 32, 11},
    {"BUTTON", push_button, PREPRINT_ADVANCED, "Advanced...", 164, 68, 51, 13},
    {"STATIC", static_text, PREPRINT_TYPEFACE, "", 218, 20, 34, 17},
    {"BUTTON", group_box, ID_UNUSED_LABEL, "Appearance", 11, 21, 147, 22},
    {"STATIC", static_text, ID_UNUSED_LABEL, "Caption comments", 13, 80, 35, 17},
    {"EDIT", edit_box, PREPRINT_CAPTION_COMMENTS, "", 49, 83, 196, 10},
    {"BUTTON", check_box, PREPRINT_ECONO_MODE, "Econo mode", 167, 43, 54, 10},
    {"STATIC", SS_LEFT, PREPRINT_FILE_LIST, "", 16, 105, 224, 39},
    {"BUTTON", group_box, ID_UNUSED_LABEL, "Files selected", 9, 96, 236, 53},
    {"BUTTON", check_box, PREPRINT_FORCE_LANDSCAPE, "Force landscape", 167, 34, 68, 10},
    {"BUTTON", group_box, ID_UNUSED_LABEL, "Virtual pages / Physical pages", 10, 45, 106, 26},
    {"STATIC", static_text, PREPRINT_VIRTUAL_PAGES, "", 17, 57, 41, 10},
    {"STATIC", static_text, PREPRINT_PHYSICAL_PAGES, "", 74, 56, 36, 10},
    {"STATIC", SS_RIGHT, PREPRINT_TOTAL_LINES, "", 170, 152, 75, 9},
    {"STATIC", SS_LEFT, PREPRINT_FILE_COUNT, "", 9, 153, 77, 9},
    {"BUTTON", radio, PREPRINT_VPAGES_8, "8", 172, 4, 18, 12},
    {"BUTTON", push_button, PREPRINT_EDIT_NEXT_FILE, "Edit next file", 164, 53, 45, 12},
    {"BUTTON", push_button, PREPRINT_LONG_LINES, "Long (133 lines)", 191, 5, 58, 11},
    {"BUTTON", check_box, PREPRINT_CAPTIONS, "Captions", 117, 29, 39, 10},
    {"BUTTON", check_box, PREPRINT_SKIP_CONFIRM, "Print without this dialog", 118, 47, 45, 32},
};

} // namespace

/* A pop-up with modal frame, caption and system menu, in the system font. */
const dialog_template preprint_dialog_template = {
    "PREPRINT_DIALOG", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 29, 17, 251, 172,
    "Confirm print settings", nullptr, 0, items, static_cast<int>(std::size(items)),
};
