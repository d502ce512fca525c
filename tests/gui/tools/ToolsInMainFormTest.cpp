#include "jobs/Replacer.h"
#include "gui/results/ViewRenReplacer.h"
#include "gui/tools/replacer/ReplacerForm.h"

#include "gui/panels/BrowserForm.h"
#include "gui/shell/MainForm.h"
#include "gui/shell/MainToolHost.h"
#include "gui/tools/ToolTestHost.h"
#include "panels/Choosing.h"
#include "support/GuiTestMain.h"
#include "support/TempDir.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace vrx;
using namespace vrx::gui;

class ToolsInMainFormTest : public QObject {
    Q_OBJECT
private slots:
    void theFourToolsAreRegisteredWithTheirBases();
    void statusMarksOfARunChooseFilesAfterwards();
};

void ToolsInMainFormTest::theFourToolsAreRegisteredWithTheirBases()
{
    vrx::test::TempDir dir;
    auto context = ProgramContext::forTest(dir.write("vrx.ini", ""));
    TMainForm main(*context);
    const auto& tools = main.tools().tools();
    QCOMPARE(tools.size(), std::size_t(4));
    const int bases[] = {800, 1800, 500, 300};
    const char* names[] = {"FinderForm", "RenamerForm", "ReplacerForm", "BatchReplacerForm"};
    for (std::size_t i = 0; i < 4; ++i) {
        QCOMPARE(tools[i].textBase, bases[i]);
        QCOMPARE(tools[i].modeNumber, static_cast<int>(i) + 2);
        QCOMPARE(tools[i].form->objectName(), QString(names[i]));
    }
    QCOMPARE(tools[2].form->findChild<QPushButton*>("btnStartOperation")->text(), QString("&Start Replace"));
    bool undo = false;
    for (QAction* a : main.menuNamed("mnuFile")->actions()) undo |= a->objectName() == "actUndoRename";
    QVERIFY(undo);
}

void ToolsInMainFormTest::statusMarksOfARunChooseFilesAfterwards()
{
    vrx::test::TempDir dir;
    dir.write("files/changed.txt", "an old line");
    dir.write("files/kept.txt", "nothing here");
    auto context = ProgramContext::forTest(dir.write("vrx.ini", ""));
    TMainForm main(*context);
    main.show();
    main.SwitchMode(gui::kModeReplacer);
    TBrowserForm* panel = main.toolsInRightSide() ? main.leftPanel() : main.rightPanel();
    main.setActivePanel(panel);
    panel->NavigateTo(dir / "files");
    panels::TstateOfBrowser& state = panel->state();
    for (int i = 0; i < state.EntryCount; ++i)
        if (!state.entry(i).IsFolder()) state.entry(i).StateFlags |= state.ChoiceBit();
    panels::CountTotals(state);

    auto* host = main.findChild<MainToolHost*>();
    QVERIFY(host != nullptr);
    std::vector<QString> topics;
    MainToolHost::helpHook() = [&](const QString& topic) { topics.push_back(topic); };
    bool busyDuringRun = false;
    host->ui.runModal = [&](QDialog& d) {
        busyDuringRun = TMainForm::BusyFlag;
        auto& view = static_cast<TViewRenReplacer&>(d);
        vrx::test::waitFor([&] { return view.runFinished(); });
        return 0;
    };
    auto* form = static_cast<TReplacerForm*>(main.tools().pageOf(gui::kModeReplacer));
    static_cast<QWidget*>(main.tools().windowOf(gui::kModeReplacer))->findChild<QPlainTextEdit*>("memFind")->setPlainText("old");
    static_cast<QWidget*>(main.tools().windowOf(gui::kModeReplacer))->findChild<QPlainTextEdit*>("mmReplace")->setPlainText("new");
    main.UpdateStartAction();
    QVERIFY(main.launchAction()->isEnabled());
    main.launchAction()->trigger();
    QVERIFY(busyDuringRun);
    QVERIFY(!TMainForm::BusyFlag);

    main.SelectByResult(kStatusSuccessful);
    panels::TstateOfBrowser& after = panel->state();
    QCOMPARE(after.ChosenCount, 1);
    for (int i = 0; i < after.EntryCount; ++i)
        if (after.entry(i).StateFlags & after.ChoiceBit()) QCOMPARE(std::string(after.NameOf(after.entry(i))), std::string("changed.txt"));
    form->ShowHelp();
    QCOMPARE(topics.back(), QString("::/REPLACER.htm"));
    MainToolHost::helpHook() = {};
}

VRX_GUI_TEST_MAIN(ToolsInMainFormTest)
#include "ToolsInMainFormTest.moc"
