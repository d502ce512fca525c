// vornix: the desktop program. "vornix [FOLDER]" opens the active panel on FOLDER.

#include "gui/options/ShellExtras.h"
#include "gui/shell/MainForm.h"
#include "gui/shell/ProgramContext.h"
#include "gui/shell/SessionKeeper.h"
#include "lobridge/SuiteTableSource.h"
#include "platform/ProgramFolders.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace {

// Answered before any window or display is needed, so they work on a text console too.
bool answerOnTheConsole(int argc, char** argv)
{
    if (argc != 2) return false;
    const std::string_view option = argv[1];
    if (option == "--version") {
        std::cout << "vornix " VRX_VERSION "\n";
        return true;
    }
    if (option == "--help" || option == "-h") {
        std::cout << "Usage: vornix [FOLDER]\n"
                     "The Vornix file browser; the active panel opens FOLDER when one is given.\n\n"
                     "  -h, --help   this text\n"
                     "  --version    the version\n\n"
                     "Qt's own options (-platform, -style, ...) are accepted too. vrx runs the same tools\n"
                     "from the shell (vrx --help).\n";
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (answerOnTheConsole(argc, argv)) return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName("vornix");
    QGuiApplication::setDesktopFileName("vornix");   // the desktop entry gives the window its icon
    std::string startFolder;
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) startFolder = QDir(arguments.at(1)).absolutePath().toStdString();
    vrx::lobridge::RegisterSuiteTableReader();   // .xls tables through the office suite
    auto context = vrx::gui::ProgramContext::start(vrx::os::programFolder(), startFolder);
    vrx::gui::TMainForm window(*context);
    window.show();
    // A crash or a kill loses at most a minute of settings and Basket changes.
    vrx::gui::SessionKeeper keeper(window, std::chrono::seconds(60));
    QTimer::singleShot(0, &window, [&window] { vrx::gui::OfferTipOfTheDay(window); });
    // For documentation: VRX_SCREENSHOT=FILE.png saves the window once it has painted.
    if (const char* shot = std::getenv("VRX_SCREENSHOT"))
        QTimer::singleShot(400, &window, [&window, path = QString::fromLocal8Bit(shot)] { window.grab().save(path); });
    // For smoke tests: VRX_QUIT_AFTER_MS closes the window after the first paint.
    if (const char* ms = std::getenv("VRX_QUIT_AFTER_MS")) QTimer::singleShot(std::atoi(ms), &window, &QWidget::close);
    return app.exec();
}
