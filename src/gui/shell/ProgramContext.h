#pragma once
// What the start-up routine prepares before the main window exists: the settings file and
// its values, the language, and the program-wide drive list.

#include "core/IniFile.h"
#include "core/Settings.h"
#include "drives/DriveList.h"
#include "gui/base/UiText.h"
#include "gui/shell/QtTranslations.h"
#include "panels/Basket.h"
#include "panels/DriveSource.h"

#include <map>
#include <memory>
#include <string>

namespace vrx::gui {

struct ProgramContext {
    std::string programFolder;
    std::string settingsPath;
    std::string registryPath;
    IniFile ini;
    MainSettings settings;
    drives::DriveList drives;
    std::unique_ptr<panels::DriveListSource> driveSource;
    panels::TBasket basket;
    // The last folder shown on each drive (mount point -> folder), shared by both panels.
    std::map<std::string, std::string> lastFolders;    // program-wide: both panels show their own view of it
    std::string startFolder;   // from the command line: the active panel opens it
    QtTranslations qtTexts;    // Qt's own texts in the chosen language

    // Settings location, texts and language, drive list; in the start-up order.
    static std::unique_ptr<ProgramContext> start(const std::string& programFolder, const std::string& startFolder);
    // For tests: an empty settings file at path (nothing is read from the user's folders).
    static std::unique_ptr<ProgramContext> forTest(const std::string& settingsPath);
    bool save() const { return ini.save(settingsPath); }
};

}  // namespace vrx::gui
