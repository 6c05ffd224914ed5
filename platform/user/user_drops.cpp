/* user_drops.cpp: files dropped on a window: drop handles and the SHELL calls. */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/user_core.h"

struct drop_record {
    std::vector<std::string> paths;   /* full paths in the order the file manager gave them */
    bool finished;                    /* DragFinish was called; the handle is dead */
};

namespace {

std::vector<std::unique_ptr<drop_record>> &drops()
{
    static std::vector<std::unique_ptr<drop_record>> list;
    return list;
}

drop_record *live_drop(HDROP drop)
{
    for (const auto &d : drops())
        if (d.get() == drop && !d->finished)
            return d.get();
    return nullptr;
}

void drag_accept_files(HWND window, BOOL accept)
{
    if (window_record *record = user_core::live(window))
        record->accepts_drops = accept != 0;
}

UINT drag_query_file(HDROP drop, UINT index, LPSTR buffer, UINT size)
{
    drop_record *record = live_drop(drop);
    if (!record)
        return 0;
    if (index == 0xFFFF)
        return static_cast<UINT>(record->paths.size());
    if (index >= record->paths.size())
        return 0;
    const std::string &path = record->paths[index];
    if (!buffer)
        return static_cast<UINT>(path.size());
    return static_cast<UINT>(user_core::copy_text(path, buffer, static_cast<int>(std::min<UINT>(size, 0x7FFFFFFF))));
}

void drag_finish(HDROP drop)
{
    if (drop_record *record = live_drop(drop))
        record->finished = true;   // kept until reset, so a stale handle is never another drop
}

} // namespace

namespace user_core {

HDROP make_drop(HWND window, const std::vector<std::string> &paths)
{
    window_record *record = live(window);
    if (!record || !record->accepts_drops)
        return nullptr;
    drops().push_back(std::make_unique<drop_record>(drop_record{paths, false}));
    return drops().back().get();
}

int live_drop_count()
{
    return static_cast<int>(std::count_if(drops().begin(), drops().end(), [](const auto &d) { return !d->finished; }));
}

void reset_drops()
{
    drops().clear();
}

} // namespace user_core

void DragAcceptFiles(HWND window, BOOL accept) { drag_accept_files(window, accept); }
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) { return drag_query_file(drop, index, buffer, size); }
void DragFinish(HDROP drop) { drag_finish(drop); }
