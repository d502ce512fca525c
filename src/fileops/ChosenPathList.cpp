/*
 * Turns plain paths into chosen entries once, in the constructor, then hands them out in order
 * through a cursor. A result is stored for the entry handed out last, so report belongs between
 * two calls of next.
 */
#include "fileops/ChosenPathList.h"

#include "platform/FileInfo.h"

namespace vrx::fileops {

ChosenPathList::ChosenPathList(const std::vector<std::string>& paths)
{
    // The size check in the loop keeps "/" from being trimmed to nothing.
    for (std::string path : paths) {
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        TChosenFile entry;
        entry.name = std::string(os::baseName(path));
        entry.folder = os::parentFolder(path);
        if (const auto info = os::fileInfo(path)) entry.attributes = info->attributes;
        entries_.push_back(std::move(entry));
    }
    results_.resize(entries_.size());
}

bool ChosenPathList::next(TChosenFile& out)
{
    if (position_ >= entries_.size()) return false;
    out = entries_[position_++];
    return true;
}

void ChosenPathList::report(const TFileResult& result)
{
    // Before the first next there is no entry to report on, and position_ - 1 would wrap.
    if (position_ > 0) results_[position_ - 1] = result;
}

std::string ChosenPathList::commonFolder() const
{
    if (entries_.empty()) return {};
    for (const TChosenFile& entry : entries_)
        if (entry.folder != entries_.front().folder) return {};
    return entries_.front().folder;
}

}  // namespace vrx::fileops
