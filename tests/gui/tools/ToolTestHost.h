/*
 * Lets the tool forms run in tests without a main window or a user. The constructor puts lambdas
 * into the ui hooks, which record what a tool asks and answer from fields the test sets
 * beforehand, such as answer, modal and askAnswer. A test normally calls readFolder() first, so
 * that the panel state has entries and choices, then drives a form and reads the recorded fields.
 * Calls for busy state, refreshes and help are likewise just noted. waitFor() keeps events running
 * until a background job reports its end.
 */
#pragma once
// A tool host over one panel state read from a temporary folder: every modal step is answered
// by the test (messages are recorded, result windows run through a lambda).

#include "core/Translator.h"
#include "gui/base/ToolHost.h"
#include "panels/Basket.h"
#include "panels/Choosing.h"
#include "panels/FolderListing.h"
#include "panels/PanelState.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace vrx::test {

struct Message {
    QMessageBox::Icon icon;
    QString title;
    QString text;
};

// Plays both roles a tool needs, its host and the walk over chosen entries, so walkHost() can
// return the object itself. Both basket getters lead to the same basketState.
class ToolTestHost : public gui::ToolHost, public panels::ChosenWalkHost {
public:
    ToolTestHost()
    {
        // A static local is initialised once per process, so the texts are loaded by the first
        // host and further hosts reuse them.
        static const bool texts = [] { Translator().LoadDefaultTexts(); return true; }();
        (void)texts;
        main.setWindowTitle("VRX Version 3.8");
        ui.message = [this](QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
                            QMessageBox::StandardButtons buttons) {
            // Recorded before answering, so the message is kept whatever the test replies. Without
            // an answer function a question offering Yes gets Yes, and anything else gets Ok.
            messages.push_back({icon, title, text});
            if (answer) return answer(text);
            return (buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        };
        ui.runModal = [this](QDialog& dialog) {
            // Without a modal function the dialog is merely shown and 0 returned at once, so the
            // caller does not block in an event loop.
            if (modal) return modal(dialog);
            dialog.show();
            return 0;
        };
        ui.fileName = [this](QWidget*, bool save, const QString&, const QString& proposed, const QString&,
                             const QString&) {
            proposedNames.push_back(proposed);
            return save ? saveName : openName;
        };
        ui.askText = [this](QWidget*, const QString& prompt, const QString& initial, const std::vector<std::string>*) {
            // Prompt and initial text are joined with a bar: "Folder" with "/tmp" is kept as
            // "Folder|/tmp".
            prompts.push_back(prompt + "|" + initial);
            return askAnswer;
        };
    }

    // Node 1 shows folder; files named in chosen are chosen (all files when it is empty).
    void readFolder(const std::string& folder, const std::vector<std::string>& chosen = {})
    {
        // The old state is released before it is set up again, so readFolder() can be called
        // repeatedly on one host and choices from an earlier folder do not remain.
        panels::FreeState(panel);
        panels::InitState(panel, 10, 300, "*.*", 10000);
        // On failure QVERIFY returns from readFolder() itself, leaving nothing chosen. The calling
        // test carries on after it.
        QVERIFY(panels::SetPath(panel, folder));
        QVERIFY(panels::RereadNode1(panel, 0));
        for (int i = 0; i < panel.EntryCount; ++i) {
            auto& e = panel.entry(i);
            const std::string name(panel.NameOf(e));
            // With an empty list folders are left out. With names given the match is by name
            // alone, so a listed folder is chosen too.
            const bool pick = chosen.empty() ? !e.IsFolder()
                                             : std::find(chosen.begin(), chosen.end(), name) != chosen.end();
            if (pick) e.StateFlags |= panel.ChoiceBit();
        }
        // The loop sets flags directly in the entries, so the totals have to be counted again
        // afterwards.
        panels::CountTotals(panel);
    }

    panels::ChosenWalkHost& walkHost() override { return *this; }
    panels::TstateOfBrowser* sourceState() override { return &panel; }
    QWidget* mainWindow() override { return &main; }
    QString mainCaption() override { return main.windowTitle(); }
    std::uint32_t generalOptions() override { return options; }
    void setBusy(bool b) override { busy = b; busyChanges.push_back(b); }
    void refreshPanels() override { ++refreshes; }
    void updateStartAction() override { ++startUpdates; }
    void repaintSource() override {}
    void showHelp(const QString& topic) override { helpTopics.push_back(topic); }
    bool sidePanelVisible() override { return true; }
    void goToFile(const std::string& folder, const std::string& name) override { wentTo = folder + "|" + name; }
    panels::TBasket& basket() override { return basketState; }
    void basketChanged(bool) override { basketState.Refresh(); }

    panels::TstateOfBrowser* ActivePanelState() override { return &panel; }
    bool ActivePanelShowsBasket() override { return false; }
    std::uint32_t ActivePanelSide() override { return panels::kViewRight; }
    bool ActivePanelInListMode() override { return true; }
    // -1 is no entry's index, so a tool finds no entry under the cursor and has to work from the
    // chosen ones.
    int CursorEntryIndex() override { return -1; }
    panels::TBasket& Basket() override { return basketState; }

    QWidget main;
    panels::TstateOfBrowser panel;
    panels::TBasket basketState;
    std::uint32_t options = 31357;
    bool busy = false;
    std::vector<bool> busyChanges;
    int refreshes = 0;
    int startUpdates = 0;
    std::vector<QString> helpTopics;
    std::vector<Message> messages;
    std::function<QMessageBox::StandardButton(const QString& text)> answer;
    std::function<int(QDialog&)> modal;
    std::vector<QString> proposedNames;
    QString saveName, openName;
    std::vector<QString> prompts;
    QString askAnswer;
    std::string wentTo;

    // Runs launch and says whether it refused with a message holding `says`, opening no window.
    bool refusesSaying(const std::function<void()>& launch, const QString& says)
    {
        // The lambda only notes that a window was requested. It replaces whatever modal function
        // the test had set.
        bool shown = false;
        modal = [&](QDialog&) { shown = true; return 0; };
        launch();
        // Cleared because the lambda refers to the local variable shown, which ends with this
        // call.
        modal = {};
        return !shown && !messages.empty() && messages.back().text.contains(says);
    }
};

// Serves events until done() holds or the time is up.
inline bool waitFor(const std::function<bool()>& done, int ms = 10000)
{
    // Returns false when the time runs out before done() holds, so a caller that depends on the
    // result has to check it.
    return QTest::qWaitFor(done, ms);
}

}  // namespace vrx::test
