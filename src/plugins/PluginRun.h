#pragma once
// One run of a plug-in (PlugClick without its windows): load the library, check its exports
// and level, begin the chosen-file walk with its requirement flags, hand it the language and
// settings names, call StartPlugin with the file service, end the walk, unload.

#include "panels/ChosenWalk.h"
#include "plugins/PluginList.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vrx::plugins {

enum class RunOutcome {
    Ran,          // StartPlugin was called (ok tells what it answered)
    NotLoaded,    // the library did not load or lacks an export: text 151 + "."
    OldVersion,   // its level is above the program's: text 151 + text 150
    Refused,      // the choice does not suit it: refusalTextId (39, 24, 23), already the whole message
};

struct RunResult {
    RunOutcome outcome = RunOutcome::NotLoaded;
    bool ok = false;
    int refusalTextId = 0;
};

// Text ids of the messages.
inline constexpr int kTextOldVersion = 150;
inline constexpr int kTextPluginNotLoaded = 151;
inline constexpr int kTextErrorTitle = 36;

struct RunSettings {
    std::string languageFileName;   // "" = English
    std::string settingsPath;
    std::int32_t programLevel = 0;  // the interface level the program accepts (tests lower it)
    // Called just before and after StartPlugin (the GUI hides and shows its windows there).
    std::function<void(bool running)> running;
};

RunResult RunPlugin(const TPluginRecord& plugin, panels::TChosenWalk& walk, const RunSettings& settings);

}  // namespace vrx::plugins
