/* options.h: the print options record and its defaults.
 *
 * Every setting that shapes a print job lives in the one process-wide record
 * `options`; layout, measuring, the preview and printing read its fields
 * directly, the dialogs, a few commands and the preferences file change them.
 * Numeric fields are 16-bit signed; flags are tested as 0 or not 0.
 */
#ifndef QS_OPTIONS_OPTIONS_H
#define QS_OPTIONS_OPTIONS_H

#define OPTION_TEXT_SIZE 120   /* bytes of each text field, terminator included */

struct options_record {
    char typeface[OPTION_TEXT_SIZE];         /* face name of the print fonts */
    char caption_comments[OPTION_TEXT_SIZE]; /* free text printed in every caption */
    short top_margin;          /* mm; the bottom margin equals it */
    short left_margin;         /* mm; the right margin equals it */
    short vpadding;            /* mm, vertical padding of the virtual pages */
    short hpadding;            /* mm, horizontal padding of the virtual pages */
    short tabstop;             /* columns between tab stops */
    short lines_per_vpage;     /* text lines per virtual page */
    short columns_per_vpage;   /* character columns per virtual page */
    short vpages;              /* virtual pages per sheet: 1, 2, 4 or 8 */
    short borders;             /* flag: borders around and between virtual pages */
    short line_numbering;      /* flag: a number in front of each line */
    short wrap_down;           /* flag: fill down the columns first, else across the rows */
    short econo_mode;          /* flag: body text in the light font */
    short skip_confirm;        /* flag: no Confirm dialog before a job */
    short force_landscape;     /* flag: always ask for landscape paper */
    short captions;            /* flag: a caption line on each sheet */
    short truncate_long_lines; /* flag: cut long lines instead of wrapping; never saved */
    short form_feeds_end_vpages; /* flag: a form feed ends the virtual page instead of printing as a
                                    character; never saved, and only qsheet turns it on */
};

extern struct options_record options;

/* Stores the default of every field, texts included; touches nothing else. */
void set_default_options(void);
/* Returns the virtual pages per sheet the layout has: vpages when it is 1, 2, 4 or 8,
 * else (a hand-edited preferences file) the nearest of them not above it, 1 below 1.
 * The estimate, the preview and printing all take this one value. */
int layout_vpages_per_sheet(void);

#endif
