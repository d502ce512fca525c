/*
 * Turns the sub-codes a plug-in sends through its host table into operations on the chosen-file
 * walk. The table carries this object as its context, which is how the static callback finds the
 * instance to answer for. Files and counts go out as pointers into members, while results coming
 * in are converted to the program's own record before the walk sees them.
 */
#include "plugins/FileService.h"

#include "panels/Choosing.h"

namespace vrx::plugins {

vrx::TFileResult FromPluginResult(const ::TFileResult& in)
{
    vrx::TFileResult out;
    out.flags = in.flags;
    if ((in.flags & VRX_RESULT_NEW_NAME) != 0) {
        if (in.newName != nullptr && *in.newName != '\0')
            out.newName = in.newName;
        else
            out.flags &= ~vrx::kResultNewName;
    }
    out.newAttributes = in.newAttributes;
    // The high half is widened before the shift so that its bits are not lost: high 1 and low 5
    // give 4294967301.
    out.newSize = static_cast<std::int64_t>((static_cast<std::uint64_t>(in.newSizeHigh) << 32) | in.newSizeLow);
    out.newWriteTime = (static_cast<std::uint64_t>(in.newTimeHigh) << 32) | in.newTimeLow;
    return out;
}

FileService::FileService(panels::TChosenWalk& walk, std::string settingsPath)
    : walk_(walk), settingsPath_(std::move(settingsPath))
{
    host_.size = sizeof(VrxPluginHost);
    host_.level = VRX_PLUGIN_INTERFACE_LEVEL;
    // The table holds this object's own address, so a copied service would still answer for the
    // first one; hence the deleted copy operations.
    host_.context = this;
    host_.FileService = &FileService::dispatch;
}

const void* FileService::dispatch(void* context, std::int32_t subCode, const void* argument)
{
    return context != nullptr ? static_cast<FileService*>(context)->call(subCode, argument) : nullptr;
}

const void* FileService::call(std::int32_t subCode, const void* argument)
{
    switch (subCode) {
    case VRX_SERVICE_NEXT_FILE:
        if (!walk_.NextChosenFile(panels::kNextCopy, current_)) return nullptr;
        // record_ borrows the characters of current_, so both have to be members: with locals the
        // plug-in would be left holding dangling pointers.
        record_.name = current_.name.c_str();
        record_.folder = current_.folder.c_str();
        record_.attributes = current_.attributes;
        record_.containedFiles = current_.containedFiles;
        return &record_;
    case VRX_SERVICE_REPORT_RESULT:
        if (argument != nullptr) walk_.ReportFileResult(FromPluginResult(*static_cast<const ::TFileResult*>(argument)));
        return nullptr;
    case VRX_SERVICE_COUNTS:
        // Cleared first, so the plug-in reads zeros when the walk has no source; the last two
        // slots stay zero either way.
        counts_ = {};
        if (panels::TstateOfBrowser* source = walk_.Source()) {
            panels::CountTotals(*source);
            counts_[0] = source->ChosenCount;
            counts_[1] = source->ChosenFileCount;
        }
        return counts_.data();
    case VRX_SERVICE_RESTART:
        walk_.RewindChosenFiles();
        return nullptr;
    case VRX_SERVICE_SETTINGS_PATH:
        return settingsPath_.c_str();
    default:
        return nullptr;
    }
}

}  // namespace vrx::plugins
