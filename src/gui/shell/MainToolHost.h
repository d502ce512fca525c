#pragma once
// The tools' host in the program: the main window's active panel, its Basket and its commands.
// Created by the main window as its child when it registers the tools.

#include "gui/base/ToolHost.h"

#include <QObject>

#include <functional>

namespace vrx::gui {

class TMainForm;
class TBrowserForm;

class MainToolHost : public QObject, public ToolHost {
    Q_OBJECT
public:
    explicit MainToolHost(TMainForm& main);

    // Replaces the help window (which shows a topic such as "::/REPLACER.htm"), for tests.
    static std::function<void(const QString& topic)>& helpHook();

    panels::ChosenWalkHost& walkHost() override;
    panels::TstateOfBrowser* sourceState() override;
    QWidget* mainWindow() override;
    QString mainCaption() override;
    std::uint32_t generalOptions() override;
    CodePageSettings codePages() override;
    void setBusy(bool busy) override;
    void refreshPanels() override;
    void updateStartAction() override;
    void repaintSource() override;
    void showHelp(const QString& topic) override;
    bool sidePanelVisible() override;
    void goToFile(const std::string& folder, const std::string& name) override;
    panels::TBasket& basket() override;
    void basketChanged(bool showInSidePanel) override;
    std::vector<std::string> maskHistory() override { return masks_; }
    void addMaskHistory(const std::string& mask) override;

private:
    TBrowserForm* activePanel() const;
    TMainForm& main_;
    std::vector<std::string> masks_;
};

}  // namespace vrx::gui
