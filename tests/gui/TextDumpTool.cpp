// Prints every interface text the program registers, one "id=text" line each (CR LF as \n),
// so a language file can be checked for texts it lacks. Usage: vornix-texts > english.lng

#include "core/Translator.h"
#include "gui/shell/MainForm.h"
#include "support/GuiTestMain.h"

#include <QDir>

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string ini = (QDir::tempPath() + "/vornix-texts.ini").toStdString();
    std::ofstream(ini) << "";
    auto context = vrx::gui::ProgramContext::forTest(ini);
    vrx::gui::TMainForm form(*context);
    for (int id = 1; id < vrx::TClassTranslator::kBaseCount; ++id) {
        std::string text(vrx::Translator().GetText(id));
        if (text.empty()) continue;
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.replace(at, 2, "\\n");
        std::printf("%d=%s\n", id, text.c_str());
    }
    return 0;
}
