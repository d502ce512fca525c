/*
 * Takes one plug-in from loading to unloading, with the result starting as NotLoaded and changed
 * only when a later stage is reached. The walk is begun before the plug-in is given the file
 * service and ended after StartPlugin returns. The library is declared before the service, so it
 * is unloaded last.
 */
#include "plugins/PluginRun.h"

#include "plugins/FileService.h"
#include "plugins/PluginLibrary.h"

#include "vornix/plugin.h"

namespace vrx::plugins {

RunResult RunPlugin(const TPluginRecord& plugin, panels::TChosenWalk& walk, const RunSettings& settings)
{
    RunResult result;
    const PluginLibrary library(plugin.path);
    if (!library.loaded()) return result;
    auto start = reinterpret_cast<VrxStartPlugin>(library.symbol("StartPlugin"));
    auto level = reinterpret_cast<VrxGetMagicNumber>(library.symbol("getMagicNumber"));
    auto info = reinterpret_cast<VrxGetPluginInfo>(library.symbol("getPluginInfo"));
    auto parameters = reinterpret_cast<VrxPluginParameters>(library.symbol("PluginParameters"));
    if (start == nullptr || level == nullptr || info == nullptr || parameters == nullptr) return result;
    // A level equal to the program's passes; only a higher one is turned away.
    if (level() > settings.programLevel) {
        result.outcome = RunOutcome::OldVersion;
        return result;
    }
    // Only the known requirement bits of the low byte reach the walk; whatever else the plug-in
    // sets is dropped.
    const std::uint32_t flags = static_cast<std::uint32_t>(info()) & 0xFF &
                                (VRX_PLUGIN_NEEDS_NOTHING | VRX_PLUGIN_NEEDS_FILES | VRX_PLUGIN_NEEDS_FOLDERS);
    const panels::BeginResult begun = walk.BeginChosenFiles(flags);
    if (!begun.ok) {
        result.outcome = RunOutcome::Refused;
        // A refusal without a text of its own gets text 39, so the caller has a message to show.
        result.refusalTextId = begun.refusalTextId != 0 ? begun.refusalTextId : 39;
        return result;
    }
    parameters(1, settings.languageFileName.c_str());
    parameters(2, settings.settingsPath.c_str());
    FileService service(walk, settings.settingsPath);
    if (settings.running) settings.running(true);
    // Only the low byte of the answer counts: 1 is success, 0x100 is failure.
    result.ok = (start(service.host()) & 0xFF) != 0;
    if (settings.running) settings.running(false);
    // The implicit choice is undone only after a failed run, and before the walk is ended.
    if (!result.ok && walk.ChoseCursorEntry()) walk.UndoImplicitChoice();
    walk.EndChosenFiles();
    result.outcome = RunOutcome::Ran;
    return result;
}

}  // namespace vrx::plugins
