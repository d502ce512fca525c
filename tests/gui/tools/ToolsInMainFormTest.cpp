/*
 * Runs the tools inside the real main window and checks what the window does around them:
 * registration, start action, busy flag, choosing by result, help and undo. openReplacerOver()
 * brings the window into Replacer mode and chooses the files, after which a test fills in the
 * search texts and starts the run. Result windows go through the runModal hook of MainToolHost,
 * where a lambda waits for the run to end, so the files can be checked as soon as the triggering
 * call returns. Each test builds its own folder, settings file and window.
 */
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

#include <fstream>
#include <sstream>

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace vrx;
using namespace vrx::gui;

namespace {

// The main window in Replacer mode with every file of folder chosen in the panel beside it.
TBrowserForm* openReplacerOver(TMainForm& main, const std::string& folder)
{
    main.show();
    main.SwitchMode(gui::kModeReplacer);
    // The tools cover one side, so the files come from the opposite panel: tools on the right
    // means the left panel, and the other way round.
    TBrowserForm* panel = main.toolsInRightSide() ? main.leftPanel() : main.rightPanel();
    main.setActivePanel(panel);
    panel->NavigateTo(folder);
    panels::TstateOfBrowser& state = panel->state();
    for (int i = 0; i < state.EntryCount; ++i)
        if (!state.entry(i).IsFolder()) state.entry(i).StateFlags |= state.ChoiceBit();
    // The flags were written straight into the entries, so the counts, ChosenCount among them,
    // must be brought up to date.
    panels::CountTotals(state);
    return panel;
}

}  // namespace

class ToolsInMainFormTest : public QObject {
    Q_OBJECT
private slots:
    void theFourToolsAreRegisteredWithTheirBases();
    void statusMarksOfARunChooseFilesAfterwards();
    void previewedRunIsTakenBackFromTheMenuExceptAFileChangedSince();
};

void ToolsInMainFormTest::theFourToolsAreRegisteredWithTheirBases()
{
    vrx::test::TempDir dir;
    // An empty settings file in the temporary folder keeps the test apart from the user's own
    // settings.
    auto context = ProgramContext::forTest(dir.write("vrx.ini", ""));
    TMainForm main(*context);
    const auto& tools = main.tools().tools();
    // QCOMPARE leaves the test on a mismatch, so the loop below cannot index past the end of a
    // shorter list.
    QCOMPARE(tools.size(), std::size_t(4));
    const int bases[] = {800, 1800, 500, 300};
    const char* names[] = {"FinderForm", "RenamerForm", "ReplacerForm", "BatchReplacerForm"};
    for (std::size_t i = 0; i < 4; ++i) {
        QCOMPARE(tools[i].textBase, bases[i]);
        // Modes follow the order of registration and start at 2: FinderForm is 2, RenamerForm 3,
        // ReplacerForm 4 and BatchReplacerForm 5.
        QCOMPARE(tools[i].modeNumber, static_cast<int>(i) + 2);
        QCOMPARE(tools[i].form->objectName(), QString(names[i]));
    }
    QCOMPARE(tools[2].form->findChild<QPushButton*>("btnStartOperation")->text(), QString("&Start Replace"));
    // One matching action among the menu's entries is enough, so the results are joined with "or".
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
    TBrowserForm* panel = openReplacerOver(main, dir / "files");

    auto* host = main.findChild<MainToolHost*>();
    QVERIFY(host != nullptr);
    std::vector<QString> topics;
    // The hook is reached through the class and not through this host, so it outlives the test. It
    // is emptied at the end because it refers to the local topics.
    MainToolHost::helpHook() = [&](const QString& topic) { topics.push_back(topic); };
    bool busyDuringRun = false;
    host->ui.runModal = [&](QDialog& d) {
        // The flag is read here because the window is open in the middle of the launch. After
        // trigger() returns it must be false again.
        busyDuringRun = TMainForm::BusyFlag;
        auto& view = static_cast<TViewRenReplacer&>(d);
        vrx::test::waitFor([&] { return view.runFinished(); });
        return 0;
    };
    auto* form = static_cast<TReplacerForm*>(main.tools().pageOf(gui::kModeReplacer));
    static_cast<QWidget*>(main.tools().windowOf(gui::kModeReplacer))->findChild<QPlainTextEdit*>("memFind")->setPlainText("old");
    static_cast<QWidget*>(main.tools().windowOf(gui::kModeReplacer))->findChild<QPlainTextEdit*>("mmReplace")->setPlainText("new");
    // Works out the start action again from the new texts and the chosen files. The test needs it
    // enabled, since triggering a disabled action does nothing.
    main.UpdateStartAction();
    QVERIFY(main.launchAction()->isEnabled());
    main.launchAction()->trigger();
    QVERIFY(busyDuringRun);
    QVERIFY(!TMainForm::BusyFlag);

    // Both files were chosen for the run, but only changed.txt holds "old". Choosing by success
    // must therefore bring the count from two down to one.
    main.SelectByResult(kStatusSuccessful);
    panels::TstateOfBrowser& after = panel->state();
    QCOMPARE(after.ChosenCount, 1);
    for (int i = 0; i < after.EntryCount; ++i)
        if (after.entry(i).StateFlags & after.ChoiceBit()) QCOMPARE(std::string(after.NameOf(after.entry(i))), std::string("changed.txt"));
    form->ShowHelp();
    QCOMPARE(topics.back(), QString("::/REPLACER.htm"));
    MainToolHost::helpHook() = {};
}

void ToolsInMainFormTest::previewedRunIsTakenBackFromTheMenuExceptAFileChangedSince()
{
    vrx::test::TempDir dir;
    // The undo journals go to the data folder: this test's own.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // Set before the context and the window exist, so that whatever they look up in the data
    // folder is already redirected.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir / "data"));
    dir.write("files/a.txt", "an old line\n");
    dir.write("files/b.txt", "old again\n");
    dir.write("files/c.txt", "nothing here\n");
    // Reads the bytes unconverted, so that the comparisons below also cover line ends.
    auto read = [&](const char* name) {
        std::ifstream in(dir / ("files/" + std::string(name)), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    auto context = ProgramContext::forTest(dir.write("vrx.ini", ""));
    TMainForm main(*context);
    openReplacerOver(main, dir / "files");
    QWidget* window = static_cast<QWidget*>(main.tools().windowOf(gui::kModeReplacer));
    window->findChild<QPlainTextEdit*>("memFind")->setPlainText("old");
    window->findChild<QPlainTextEdit*>("mmReplace")->setPlainText("new");
    main.UpdateStartAction();

    auto* host = main.findChild<MainToolHost*>();
    // Counts the result windows. The first is the preview, and its start button leads to the
    // second, the real run. Without the count that second window would press the button again.
    int windows = 0;
    std::string duringPreview;
    host->ui.runModal = [&](QDialog& d) {
        auto& view = static_cast<TViewRenReplacer&>(d);
        vrx::test::waitFor([&] { return view.runFinished(); });
        if (++windows == 1) {
            // Read while the preview is open and before the button is pressed, which shows that
            // previewing wrote nothing to either file.
            duringPreview = read("a.txt") + read("b.txt");
            view.startReplaceButton()->click();
        }
        return 0;
    };
    window->findChild<QPushButton*>("btnPreview")->click();
    QCOMPARE(windows, 2);
    QCOMPARE(duringPreview, std::string("an old line\nold again\n"));
    QCOMPARE(read("a.txt"), std::string("an new line\n"));
    QCOMPARE(read("b.txt"), std::string("new again\n"));

    // b.txt now differs from what the run wrote. Undo must notice this and keep the newer text,
    // while a.txt, untouched since, can go back.
    dir.write("files/b.txt", "someone wrote this since\n");
    QString report;
    // Catches the report as text, so that the test can compare it instead of having a window to
    // answer.
    main.showUndoReport = [&](const QString& text) { report = text; };
    QAction* undo = main.findChild<QAction*>("mnuUndoLastOperation");
    QVERIFY(undo != nullptr && main.menuNamed("mnuFile")->actions().contains(undo));
    QCOMPARE(undo->text(), QString("Undo last operation"));
    undo->trigger();
    QCOMPARE(read("a.txt"), std::string("an old line\n"));
    QCOMPARE(read("b.txt"), std::string("someone wrote this since\n"));
    // c.txt was chosen as well but held no match, so neither the run nor the undo may alter it,
    // and the report does not list it among the files put back.
    QCOMPARE(read("c.txt"), std::string("nothing here\n"));
    const QString a = QString::fromStdString(dir / "files/a.txt"), b = QString::fromStdString(dir / "files/b.txt");
    // Only the start is compared: after b.txt and the colon comes a reason whose wording is left
    // open.
    QVERIFY2(report.startsWith("Files put back:\n" + a + "\n\nFiles left as they are:\n" + b + ": "), qPrintable(report));

    // The run is gone: a second undo has nothing left to take back.
    undo->trigger();
    QCOMPARE(report, QString("There is no operation to undo."));
    QCOMPARE(read("b.txt"), std::string("someone wrote this since\n"));
    // The environment belongs to the whole process, so the former value is put back for whatever
    // runs next.
    qputenv("XDG_DATA_HOME", oldData);
}

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// after it, as the next line does.
VRX_GUI_TEST_MAIN(ToolsInMainFormTest)
#include "ToolsInMainFormTest.moc"
