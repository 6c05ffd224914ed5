/* template_about.cpp: the dialog template ABOUT_DIALOG, the About box. */
#include <iterator>

#include "resources/program_version.h"
#include "resources/resources.h"

namespace {

constexpr DWORD static_text = SS_LEFT;
constexpr DWORD black_frame = SS_BLACKFRAME;

/* class, style, id, text, x, y, width, height (dialog units) */
const dialog_item_template items[] = {
    {"STATIC", static_text, ABOUT_FIXED_LINE, "Prints plain text 1, 2, 4 or 8 pages to a sheet of paper", 9, 70, 157, 26},
    {"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, ID_OK_BUTTON, "OK", 104, 103, 24, 12},
    {"STATIC", static_text, ABOUT_TAGLINE, "v", 7, 18, 208, 21},
    {"STATIC", static_text, ABOUT_SYSTEM_REPORT, "w", 7, 42, 199, 24},
    {"STATIC", static_text, ABOUT_NAME_LINE, "Quiltsheet16 v. " PROGRAM_VERSION, 82, 5, 66, 9},
    {"STATIC", black_frame, ABOUT_NAME_LINE, "", 7, 68, 212, 30},
    {"STATIC", black_frame, ABOUT_NAME_LINE, "", 78, 3, 71, 12},
};

} // namespace

/* A pop-up with caption, system menu and modal frame, in the system font. */
const dialog_template about_dialog_template = {
    "ABOUT_DIALOG", 0x80C80084, 10, 27, 225, 119, "About Quiltsheet16", nullptr, 0,
    items, static_cast<int>(std::size(items)),
};
