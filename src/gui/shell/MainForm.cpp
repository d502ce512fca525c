#include "gui/shell/MainForm.h"

#include <QFrame>
#include <QSplitter>

namespace vrx::gui {

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("MainForm");
    setWindowTitle("VRX Version 3.8");
    panels_ = new QSplitter(Qt::Horizontal, this);
    for (const char* name : {"LeftBrowser", "RightBrowser"}) {
        auto* panel = new QFrame(panels_);
        panel->setObjectName(name);
        panel->setFrameShape(QFrame::StyledPanel);
        panels_->addWidget(panel);
    }
    setCentralWidget(panels_);
    resize(700, 550);
}

}  // namespace vrx::gui
