/* command_line.h: what qsheet was asked to do, read from its arguments.
 *
 * The arguments are read in one pass into a request: the changes to make to the
 * options on top of the saved preferences, where the job goes, and the files in
 * job order. Every value is checked here, before anything is read or printed;
 * numeric options are held to the limits of the Advanced print settings dialog
 * and refused with its words.
 */
#ifndef QS_CLI_COMMAND_LINE_H
#define QS_CLI_COMMAND_LINE_H

#include <optional>
#include <string>
#include <vector>

#include "platform/printer/printer.h"

/* What the run does. */
enum class cli_action {
    print,          /* print the files as one job */
    estimate,       /* measure the files and report the totals only */
    list_printers,  /* list the print queues */
    help,           /* show the usage text */
    version,        /* show the version */
};

/* Where the job goes. */
enum class cli_output {
    automatic,      /* the default print queue when there is one, else TITLE.pdf here */
    file,           /* output_path: PDF, or PostScript when the name ends in ".ps" */
    standard_output,/* PDF written to standard output ("-o -") */
    queue,          /* the print queue named by queue_name */
};

/* Option values given on the command line; an empty optional leaves the option as
 * the preferences (or the defaults) have it. Each value has passed its check. */
struct cli_option_changes {
    std::optional<std::string> typeface;          /* face name, at most 119 bytes */
    std::optional<std::string> caption_comments;  /* caption text, at most 119 bytes */
    std::optional<short> top_margin;              /* mm, 0 to 99 */
    std::optional<short> left_margin;             /* mm, 0 to 99 */
    std::optional<short> vpadding;                /* mm, 0 to 99 */
    std::optional<short> hpadding;                /* mm, 0 to 99 */
    std::optional<short> tabstop;                 /* columns, 0 to 20 */
    std::optional<short> lines_per_vpage;         /* 1 to 999 */
    std::optional<short> columns_per_vpage;       /* 1 to 999 */
    std::optional<short> vpages;                  /* 1, 2, 4 or 8 */
    std::optional<short> borders;                 /* 0 or 1 */
    std::optional<short> line_numbering;          /* 0 or 1 */
    std::optional<short> wrap_down;               /* 0 or 1 */
    std::optional<short> econo_mode;              /* 0 or 1 */
    std::optional<short> skip_confirm;            /* 0 or 1: kept for the desktop program by --save */
    std::optional<short> force_landscape;         /* 0 or 1 */
    std::optional<short> captions;                /* 0 or 1 */
    std::optional<short> truncate_long_lines;     /* 0 or 1 */
};

/* Everything a run of qsheet was asked for. */
struct cli_request {
    cli_action action = cli_action::print;
    bool quiet = false;          /* no progress bar and no notice of the chosen output */
    bool save = false;           /* write the resulting options to the preferences file */
    bool use_defaults = false;   /* start from the default options, not the preferences file */
    bool portrait = false;       /* answer the printer's set-up with portrait sheets */
    cli_option_changes changes;  /* options given on the command line */
    cli_output output = cli_output::automatic;
    std::string output_path;     /* with cli_output::file */
    std::string queue_name;      /* with cli_output::queue */
    int first_page = 0;          /* first sheet to print, 0: from the first */
    int last_page = 0;           /* last sheet to print, 0: to the last */
    sheet_size paper;            /* id DMPAPER_..., or DMPAPER_USER with its size; id 0: the printer's own */
    int copies = 0;              /* copies of the document, 1 to 999; 0: the queue's own */
    short duplex = 0;            /* DMDUP_... asked by --sides; 0: the queue's own */
    bool duplex_by_orientation = false; /* --duplex: long edge for portrait sheets, short for landscape */
    std::vector<std::string> job_options; /* --option NAME=VALUE, in order */
    bool form_feeds_end_vpages = true; /* a form feed ends the virtual page (--no-form-feeds: printed) */
    bool print_binary = false;   /* print files that look binary too (--print-binary) */
    std::vector<std::string> files; /* in job order; "-" is standard input */
};

/* The words of one refused argument, and whether it was a refused value (as opposed
 * to an argument qsheet does not understand). */
struct cli_complaint {
    std::string text;       /* the message, without the "qsheet: " prefix */
    bool out_of_range;      /* a value outside its limits (no hint about --help follows) */
};

/* Reads argv into request; returns true when every argument was understood and
 * every value accepted, else false with each refusal in complaints, in argument order. */
bool parse_command_line(int argc, char **argv, cli_request *request, std::vector<cli_complaint> *complaints);


#endif
