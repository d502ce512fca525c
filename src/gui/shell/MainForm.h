#pragma once
// The main window: the two file panels and the tool panel.

#include <QMainWindow>

class QSplitter;

namespace vrx::gui {

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);

private:
    QSplitter* panels_ = nullptr;
};

}  // namespace vrx::gui
