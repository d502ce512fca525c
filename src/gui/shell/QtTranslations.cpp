/*
 * Picks the qtbase translation that fits the chosen language file and swaps it in for the previous
 * one.
 */
#include "gui/shell/QtTranslations.h"

#include "core/LanguageLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace vrx::gui {

bool QtTranslations::apply(const std::string& languageFile)
{
    // The old translator goes first, so each early return below leaves Qt's own English texts.
    if (installed_) {
        QCoreApplication::removeTranslator(installed_.get());
        installed_.reset();
    }
    const std::string locale = LocaleOfLanguageFile(languageFile);
    if (locale.empty() || locale == "en") return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QString::fromStdString(locale)), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (!QCoreApplication::installTranslator(translator.get())) return false;
    installed_ = std::move(translator);
    return true;
}

QtTranslations::~QtTranslations()
{
    // The application object may already be gone when this runs, and then there is nothing to
    // remove from.
    if (installed_ && QCoreApplication::instance() != nullptr) QCoreApplication::removeTranslator(installed_.get());
}

}  // namespace vrx::gui
