#pragma once
// Qt's own texts (standard dialog buttons, the file dialog, context menus of text fields) in
// the language the user chose for the program, from Qt's translations (qtbase_*.qm).

#include <QTranslator>

#include <memory>
#include <string>

namespace vrx::gui {

class QtTranslations {
public:
    // Follows the language file (a bare name, "" = built-in English): the matching Qt
    // translation is installed in place of the last one; English, an unknown language or a
    // missing translation leaves Qt's English texts. True when a translation is installed.
    bool apply(const std::string& languageFile);
    ~QtTranslations();

private:
    std::unique_ptr<QTranslator> installed_;
};

}  // namespace vrx::gui
