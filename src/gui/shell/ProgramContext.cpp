/*
 * Builds the context the program runs on: paths, language, settings and drive list. The order
 * matters: the default texts are loaded before a language goes over them, and the ini file before
 * the settings are read from it. The test variant skips the language and the folder lookup.
 */
#include "gui/shell/ProgramContext.h"

#include "core/LanguageFiles.h"
#include "core/SettingsLocation.h"
#include "core/Translator.h"
#include "platform/FileInfo.h"
#include "platform/ProgramFolders.h"

#include <QGuiApplication>
#include <QScreen>

namespace vrx::gui {

namespace {

ScreenSize screenSize()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return {screen->availableSize().width(), screen->availableSize().height()};
    // Without a screen the default size is handed to the settings.
    return {};
}

void prepareDrives(ProgramContext& context)
{
    context.drives.build(drives::kWithNetwork | drives::kWithBasket);
    context.driveSource = std::make_unique<panels::DriveListSource>(context.drives);
    // Only a raw pointer is handed over; the context keeps owning the source, so it must outlive
    // every use of the program's drives.
    panels::SetProgramDrives(context.driveSource.get());
}

}  // namespace

std::unique_ptr<ProgramContext> ProgramContext::start(const std::string& programFolder, const std::string& startFolder)
{
    auto context = std::make_unique<ProgramContext>();
    context->programFolder = programFolder;
    context->startFolder = startFolder;
    context->settingsPath = LocateSettingsFile(programFolder);
    context->registryPath = RegistryFilePath();
    TClassTranslator& translator = Translator();
    translator.LoadDefaultTexts();
    const std::string language = ReadLanguageId(context->registryPath);
    // An empty id leaves the default texts in place.
    if (!language.empty()) LoadLanguage(translator, language, os::dataFolders());
    context->qtTexts.apply(translator.LanguageFileName());
    context->ini.load(context->settingsPath);
    context->settings = LoadMainSettings(context->ini, screenSize());
    prepareDrives(*context);
    return context;
}

std::unique_ptr<ProgramContext> ProgramContext::forTest(const std::string& settingsPath)
{
    auto context = std::make_unique<ProgramContext>();
    context->settingsPath = settingsPath;
    Translator().LoadDefaultTexts();
    context->ini.load(settingsPath);
    context->settings = LoadMainSettings(context->ini, screenSize());
    prepareDrives(*context);
    return context;
}

}  // namespace vrx::gui
