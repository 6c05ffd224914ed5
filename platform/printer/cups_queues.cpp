/* cups_queues.cpp: queues, media and job submission through the CUPS library. */
#include "platform/printer/cups_queues.h"

#include <cups/cups.h>

namespace {

cups_media_area area_of(const cups_size_t &size)
{
    /* CUPS gives lengths in hundredths of a millimetre. */
    cups_media_area area;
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
    for (int i = 0; i < count; i++)
        if (!dests[i].instance)
            names.emplace_back(dests[i].name);
    cupsFreeDests(count, dests);
    return names;
}

std::optional<std::string> cups_default_queue()
{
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
    int hundredths_wide = static_cast<int>(width * 100 + 0.5);
    int hundredths_long = static_cast<int>(length * 100 + 0.5);
    return ask_media(queue, [=](cups_dest_t *dest, cups_dinfo_t *info, cups_size_t *size) {
        return cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest, info, hundredths_wide, hundredths_long,
                                      CUPS_MEDIA_FLAGS_DEFAULT, size) != 0;
    });
}

int cups_submit_file(const std::string &queue, const std::string &path, const std::string &title,
                     const std::string &media, std::string *error)
{
    cups_option_t *options = nullptr;
    int option_count = 0;
    if (!media.empty())
        option_count = cupsAddOption("media", media.c_str(), option_count, &options);
    int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), path.c_str(), title.c_str(), option_count, options);
    cupsFreeOptions(option_count, options);
    if (job <= 0 && error)
        *error = cupsLastErrorString() ? cupsLastErrorString() : "the print server refused the job";
    return job > 0 ? job : 0;
}
