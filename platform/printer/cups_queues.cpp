/* cups_queues.cpp: queues, media and job submission through the CUPS library. */
#include "platform/printer/cups_queues.h"

#include <cups/cups.h>

#include <cmath>
#include <cstdio>

namespace {

// Answers questions about print queues and submits files, keeping no state of its own between
// calls. Media questions go through ask_media, which finds the destination and its info, runs the
// caller's question and converts the answer with area_of. Submission gathers options, creates a
// job, streams the file into it and cancels the job if that fails. What CUPS allocates for a call
// is freed before that call returns, so callers get plain copies.
cups_media_area area_of(const cups_size_t &size)
{
    /* CUPS gives lengths in hundredths of a millimetre. */
    cups_media_area area;
    // Dividing by 100.0 keeps the fraction: 21590 becomes 215.9, where an integer division would
    // give 215.
    area.width = size.width / 100.0;
    area.length = size.length / 100.0;
    area.left = size.left / 100.0;
    area.right = size.right / 100.0;
    area.top = size.top / 100.0;
    area.bottom = size.bottom / 100.0;
    return area;
}

/* Asks one media question of a named queue; none when the queue or its answer is missing. */
template <typename Ask> std::optional<cups_media_area> ask_media(const std::string &queue, Ask ask)
{
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (!dest)
        return std::nullopt;
    std::optional<cups_media_area> area;
    cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (info) {
        cups_size_t size{};
        // An answer with a zero width or length counts as none, even when CUPS reports success.
        if (ask(dest, info, &size) && size.width > 0 && size.length > 0)
            area = area_of(size);
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return area;
}

} // namespace

std::vector<std::string> cups_queue_names()
{
    cups_dest_t *dests = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<std::string> names;
    // An entry with an instance is a saved set of options for a queue, so listing it would repeat
    // that queue's name.
    for (int i = 0; i < count; i++)
        if (!dests[i].instance)
            names.emplace_back(dests[i].name);
    cupsFreeDests(count, dests);
    return names;
}

std::optional<std::string> cups_default_queue()
{
    // A null name asks CUPS for the default destination.
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        return std::nullopt;
    std::string name = dest->name;
    cupsFreeDests(1, dest);
    return name;
}

bool cups_queue_exists(const std::string &queue)
{
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    if (!dest)
        return false;
    cupsFreeDests(1, dest);
    return true;
}

std::optional<cups_media_area> cups_default_media(const std::string &queue)
{
    return ask_media(queue, [](cups_dest_t *dest, cups_dinfo_t *info, cups_size_t *size) {
        return cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, size) != 0;
    });
}

std::optional<cups_media_area> cups_media_of_size(const std::string &queue, double width, double length)
{
    // Adding a half before the cast rounds to the nearest hundredth; a product landing just under
    // 21590 would otherwise be cut to 21589.
    int hundredths_wide = static_cast<int>(width * 100 + 0.5);
    int hundredths_long = static_cast<int>(length * 100 + 0.5);
    return ask_media(queue, [=](cups_dest_t *dest, cups_dinfo_t *info, cups_size_t *size) {
        return cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest, info, hundredths_wide, hundredths_long,
                                      CUPS_MEDIA_FLAGS_DEFAULT, size) != 0;
    });
}

namespace {

/* The PWG media name of a sheet size (CUPS's own table, or a custom size). */
std::string media_name(double width_mm, double length_mm)
{
    // The name is copied into a string because the entry belongs to CUPS. No match gives an empty
    // name, and job_options then leaves media out.
    pwg_media_t *media = pwgMediaForSize(static_cast<int>(std::lround(width_mm * 100)),
                                         static_cast<int>(std::lround(length_mm * 100)));
    return media && media->pwg ? media->pwg : std::string();
}

/* The options of the job: the request's, then the destination's for names still open. */
int job_options(const cups_dest_t *dest, const cups_job_request &job, cups_option_t **options)
{
    int count = 0;
    for (const std::string &option : job.options)
        count = cupsParseOptions(option.c_str(), count, options);
    // The first value given for a name stays: with "copies=2" among the request's options,
    // job.copies of 3 is ignored. Empty values are skipped, so the order of the calls below sets
    // the precedence.
    auto add_unless_given = [&](const char *name, const std::string &value) {
        if (!value.empty() && !cupsGetOption(name, count, *options))
            count = cupsAddOption(name, value.c_str(), count, options);
    };
    add_unless_given("copies", job.copies > 0 ? std::to_string(job.copies) : std::string());
    add_unless_given("sides", job.sides);
    if (job.media_width_mm > 0 && job.media_length_mm > 0)
        add_unless_given("media", media_name(job.media_width_mm, job.media_length_mm));
    for (int i = 0; dest && i < dest->num_options; i++)
        add_unless_given(dest->options[i].name, dest->options[i].value ? dest->options[i].value : "");
    return count;
}

/* Sends the file as the job's one document; false when CUPS refused it. */
bool send_document(const std::string &queue, int job_id, const std::string &path, const std::string &name)
{
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // The final 1 marks this as the job's last document.
    bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job_id, name.c_str(), CUPS_FORMAT_PDF, 1) ==
                HTTP_STATUS_CONTINUE;
    char block[65536];
    size_t got = 0;
    while (sent && (got = std::fread(block, 1, sizeof block, file)) > 0)
        sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, block, got) == HTTP_STATUS_CONTINUE;
    // fread returns 0 both at the end of the file and on a read error; without this test a partly
    // read file would count as sent.
    sent = sent && !std::ferror(file);
    std::fclose(file);
    // The document is finished even after a failure, so the connection is left clean.
    ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.c_str());
    // The IPP success codes run from 0 up to this one, so a job with substituted or conflicting
    // attributes still counts as accepted.
    return sent && finished <= IPP_STATUS_OK_CONFLICTING;
}

} // namespace

int cups_submit_file(const std::string &queue, const std::string &path, const cups_job_request &job,
                     std::string *error)
{
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.c_str(), nullptr);
    cups_option_t *options = nullptr;
    // A missing destination only means no defaults are added. CUPS copies each option's text, so
    // the destination can be freed before the job is created.
    int option_count = job_options(dest, job, &options);
    if (dest)
        cupsFreeDests(1, dest);
    int job_id = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.c_str(), job.title.c_str(), option_count, options);
    cupsFreeOptions(option_count, options);
    if (job_id > 0 && !send_document(queue, job_id, path, job.title)) {
        // The error text is taken before cancelling, since that request replaces CUPS's last
        // error.
        std::string words = cupsLastErrorString() ? cupsLastErrorString() : "";
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.c_str(), job_id, 0);
        if (error)
            *error = words.empty() ? "the print server refused the document" : words;
        return 0;
    }
    if (job_id <= 0 && error)
        *error = cupsLastErrorString() ? cupsLastErrorString() : "the print server refused the job";
    return job_id > 0 ? job_id : 0;
}

bool cups_scheduler_answers()
{
    // Opens a connection of its own, blocking for at most 5000 ms, and closes it once it has
    // served as the answer.
    http_t *connection = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (!connection)
        return false;
    httpClose(connection);
    return true;
}
