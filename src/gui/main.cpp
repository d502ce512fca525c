// vornix: the desktop program.

#include "gui/shell/MainForm.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("vornix");
    vrx::gui::TMainForm window;
    window.show();
    // For smoke tests: VRX_QUIT_AFTER_MS ends the program after the first paint.
    if (const char* ms = std::getenv("VRX_QUIT_AFTER_MS")) QTimer::singleShot(std::atoi(ms), &app, &QApplication::quit);
    return app.exec();
}
