#pragma once
// A tool page that only says what its tool will do; it never starts a run.

#include "gui/base/ToolPage.h"

#include <QLabel>
#include <QWidget>

namespace vrx::gui {

class PlaceholderTool : public QWidget, public IToolPage {
    Q_OBJECT
public:
    PlaceholderTool(QString name, QString purpose, QWidget* parent = nullptr);

    void Initialize() override {}
    void RegisterDefaultTexts(int) override {}
    void Translate(int) override {}
    void LoadSettings() override {}
    void SaveSettings() override {}
    bool CanStart(const TstateOfBrowser*) override { return false; }
    void Launch() override {}
    void ShowHelp() override {}
    void SetAlignPanelVisible(bool visible) override { spacer_->setVisible(visible); }

private:
    QWidget* spacer_ = nullptr;
};

}  // namespace vrx::gui
