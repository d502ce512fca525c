#pragma once
// The chosen-file service a running plug-in calls through its host table: the five sub-codes
// over the chosen-file walk that the run has begun. The records and strings it hands out live
// in this object and stay valid until the next call.

#include "panels/ChosenWalk.h"

#include "vornix/plugin.h"

#include <array>
#include <cstdint>
#include <string>

namespace vrx::plugins {

class FileService {
public:
    FileService(panels::TChosenWalk& walk, std::string settingsPath);
    FileService(const FileService&) = delete;
    FileService& operator=(const FileService&) = delete;

    // The table handed to StartPlugin; its context is this object.
    const VrxPluginHost* host() const { return &host_; }
    const void* call(std::int32_t subCode, const void* argument);

private:
    static const void* dispatch(void* context, std::int32_t subCode, const void* argument);

    panels::TChosenWalk& walk_;
    std::string settingsPath_;
    VrxPluginHost host_{};
    vrx::TChosenFile current_;
    ::TChosenFile record_{};
    std::array<std::int32_t, 4> counts_{};
};

// The program's record from the plug-in's one (a null name with the new-name flag drops the flag).
vrx::TFileResult FromPluginResult(const ::TFileResult& result);

}  // namespace vrx::plugins
