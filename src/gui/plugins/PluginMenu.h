#pragma once
// The Plug-ins menu: one item per discovered plug-in (after the two fixed items and the
// separator), with Ctrl+Shift+0..9, A..Z, and PlugClick, which runs one of them on the
// active panel's chosen files and says why when it cannot.

#include "plugins/PluginList.h"

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace vrx::gui {

class TMainForm;

class TPluginMenu : public QObject {
    Q_OBJECT
public:
    // The program-wide menu is the last one made (the main window makes one).
    explicit TPluginMenu(TMainForm& form);
    ~TPluginMenu() override;

    // The first call builds the list and the items; later calls do nothing.
    void Discover();
    void PlugClick(int index);
    int count() const { return static_cast<int>(list_.size()); }
    const std::vector<plugins::TPluginRecord>& list() const { return list_; }

    // Where plug-ins are looked for (default: plugins::PluginFolders()) and the accepted level.
    std::vector<std::string> folders;
    std::int32_t programLevel;
    // Tests read the messages instead of a message box.
    std::function<void(const QString& text, const QString& title)> showMessage;

    // Set for the duration of a run.
    static bool PluginRunning;
    static TPluginMenu* instance();

private:
    void message(const QString& text, const QString& title, bool information);

    TMainForm& form_;
    bool discovered_ = false;
    std::vector<plugins::TPluginRecord> list_;
};

// The titles of the program's plug-ins in list order (the options dialog's plug-ins page).
QStringList PluginTitles();

}  // namespace vrx::gui
