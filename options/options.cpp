/* The print options record and its defaults. Before the first read of the
 * preferences every field is 0 and both texts are empty. */
#include "options/options.h"

#include "platform/api/win16.h"

struct options_record options = {};

void set_default_options(void)
{
    lstrcpy(options.typeface, "MS Serif");
    lstrcpy(options.caption_comments, "");
    options.top_margin = 2;
    options.left_margin = 2;
    options.vpadding = 1;
    options.hpadding = 1;
    options.tabstop = 5;
    options.lines_per_vpage = 66;
    options.columns_per_vpage = 80;
    options.vpages = 4;
    options.borders = 1;
    options.line_numbering = 0;
    options.wrap_down = 1;
    options.econo_mode = 0;
    options.skip_confirm = 0;
    options.force_landscape = 0;
    options.captions = 0;
    options.truncate_long_lines = 0;
    options.form_feeds_end_vpages = 0;
}

int layout_vpages_per_sheet(void)
{
    if (options.vpages >= 8)
        return 8;
    if (options.vpages >= 4)
        return 4;
    if (options.vpages >= 2)
        return 2;
    return 1;
}
