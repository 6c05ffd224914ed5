/* cups_queues.h: the CUPS print queues, through the CUPS library.
 *
 * Lists the queues the CUPS server offers, names its default destination, reads
 * a queue's default paper and its imageable area, and submits a finished file.
 * With no server every query answers "none" rather than failing. Used by the
 * printer device, by qsheet and by the GTK Print dialog.
 */
#ifndef QS_PLATFORM_CUPS_QUEUES_H
#define QS_PLATFORM_CUPS_QUEUES_H

#include <optional>
#include <string>
#include <vector>

/* A sheet of a queue's media and the part of it the printer can reach, in millimetres. */
struct cups_media_area {
    double width = 0;    /* the sheet, portrait */
    double length = 0;
    double left = 0;     /* the margins the printer cannot print on */
    double right = 0;
    double top = 0;
    double bottom = 0;
};

/* The names of the queues, in the server's order; empty when there is no server. */
std::vector<std::string> cups_queue_names();
/* The default destination (lpoptions or the server's), or none. */
std::optional<std::string> cups_default_queue();
/* Whether the server has a queue of this name. */
bool cups_queue_exists(const std::string &queue);
/* The queue's default media with its imageable area; none when the queue does not tell. */
std::optional<cups_media_area> cups_default_media(const std::string &queue);
/* The queue's media of this sheet size (mm, portrait) with its imageable area; none when it has none. */
std::optional<cups_media_area> cups_media_of_size(const std::string &queue, double width, double length);
/* What a job asks of its queue besides its document. */
struct cups_job_request {
    std::string title;                /* the job's and the document's name (UTF-8) */
    double media_width_mm = 0;        /* the sheet, portrait; 0: the queue's own */
    double media_length_mm = 0;
    int copies = 0;                   /* 0: the queue's own (lpoptions, its defaults) */
    std::string sides;                /* "one-sided", "two-sided-long-edge", ...; empty: the queue's own */
    std::vector<std::string> options; /* NAME=VALUE, as lp -o takes them; they win over the rest */
};

/* Submits a PDF file to the queue as lp does: the request's options first, then
 * the destination's own (the user's lpoptions and the queue's defaults) for every
 * name the request leaves open; the job and its document are named after the
 * title. Returns the job id, or 0 with error set to CUPS's words. */
int cups_submit_file(const std::string &queue, const std::string &path, const cups_job_request &job,
                     std::string *error);
/* Whether the CUPS scheduler the library talks to (CUPS_SERVER, client.conf or the
 * local socket) takes a connection. */
bool cups_scheduler_answers();

#endif
