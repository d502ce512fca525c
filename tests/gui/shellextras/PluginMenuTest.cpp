/*
 * Runs the plug-in menu of a real main form against plug-in libraries copied into a temporary
 * directory. Shell prepares two panel folders, a plug-in folder and a settings file; a test adds
 * files and plug-ins, then calls start(), which builds the form and waits for the menu to fill.
 * Menu messages are collected in a list instead of being shown, so refusals can be compared as
 * text. Successful runs are recognised by the file results they leave or by a log beside the
 * settings file.
 */
#include "gui/panels/BrowserForm.h"
#include "gui/plugins/PluginMenu.h"
#include "gui/shell/MainForm.h"
#include "panels/Choosing.h"
#include "support/GuiTestMain.h"
#include "support/TempDir.h"

#include <QAction>
#include <QMenu>

#include <filesystem>

using vrx::gui::TMainForm;
using vrx::gui::TPluginMenu;

namespace fs = std::filesystem;

namespace {

struct Shell {
    vrx::test::TempDir dir;
    std::unique_ptr<vrx::gui::ProgramContext> context;
    std::unique_ptr<TMainForm> form;
    QStringList messages;

    Shell()
    {
        fs::create_directories(dir / "a");
        fs::create_directories(dir / "b");
        fs::create_directories(dir / "plugins");
        // The slash binds tighter than the plus, so each folder path is complete before the text
        // around it is joined on.
        const std::string ini = "[BROWSER_LEFT]\nDirectory=" + dir / "a" + "\n[BROWSER_RIGHT]\nDirectory=" + dir / "b" + "\n";
        context = vrx::gui::ProgramContext::forTest(dir.write("vrx.ini", ini));
    }
    // Call it before start(), which waits for at least one plug-in. The second argument lets one
    // library be installed several times under different names.
    void install(const char* source, const std::string& as)
    {
        fs::copy_file(source, dir / "plugins/" + as, fs::copy_options::overwrite_existing);
    }
    void start()
    {
        form = std::make_unique<TMainForm>(*context);
        menu()->folders = {dir / "plugins"};
        menu()->showMessage = [this](const QString& text, const QString& title) { messages << title + ": " + text; };
        form->show();
        (void)QTest::qWaitForWindowExposed(form.get());
        // The second condition matters: before any plug-in is found, 3 == 3 + 0 would already
        // hold. With eleven plug-ins the menu must reach 14 actions.
        QTRY_VERIFY(form->menuNamed("mnuPlugins")->actions().size() == 3 + menu()->count() && menu()->count() > 0);
        form->setActivePanel(form->leftPanel());
    }
    TPluginMenu* menu() { return TPluginMenu::instance(); }
    QAction* item(int n) { return form->findChild<QAction*>(QString("mnuPlugin%1").arg(n)); }
    vrx::panels::TstateOfBrowser& left() { return form->leftPanel()->ownState(); }
    void chooseAll()
    {
        vrx::panels::ChooseInNode(left(), 1, true, vrx::panels::kChooseSet);
        vrx::panels::CountTotals(left());
    }
};

}  // namespace

class PluginMenuTest : public QObject {
    Q_OBJECT
private slots:
    void examplePluginRunsFromTheMenuAndItsResultsMarkTheFiles()
    {
        Shell shell;
        shell.dir.write("a/one.txt", "1");
        shell.dir.write("a/two.txt", "2");
        shell.install(VRX_EXAMPLE_PLUGIN, "ListChosen.plgn");
        shell.start();
        QAction* item = shell.item(0);
        QVERIFY(item != nullptr);
        QCOMPARE(item->text(), QString("List chosen files..."));
        QCOMPARE(item->shortcut(), QKeySequence("Ctrl+Shift+0"));
        shell.chooseAll();
        item->trigger();
        QVERIFY(shell.messages.isEmpty());
        // Clearing the choice first means that the two files chosen below can only come from the
        // results the plug-in run left behind.
        vrx::panels::ChooseInNode(shell.left(), 1, true, vrx::panels::kChooseClear);
        vrx::panels::CountTotals(shell.left());
        QCOMPARE(shell.left().ChosenCount, 0);
        shell.form->SelectByResult(vrx::kStatusSuccessful);
        QCOMPARE(shell.left().ChosenCount, 2);
        QVERIFY(!TPluginMenu::PluginRunning);
    }

    void pluginWithAHigherLevelIsRefusedWithTheOldVersionText()
    {
        Shell shell;
        shell.dir.write("a/one.txt", "1");
        shell.install(VRX_NEWER_PLUGIN, "newer.plgn");
        shell.start();
        shell.chooseAll();
        shell.item(0)->trigger();
        // Comparing the whole list also proves that exactly one message came. The part before the
        // colon is the title, joined on in start().
        QCOMPARE(shell.messages, QStringList{"error!: Plugin not loaded, because you have old version of the program.\r\n"
                                             "You able to download new version of the program from our site."});
        QVERIFY(!fs::exists(shell.context->settingsPath + ".log"));
        QCOMPARE(shell.left().Busy, false);
    }

    void nothingChosenAndNoCursorEntryIsRefusedWithItsOwnMessage()
    {
        Shell shell;
        shell.install(VRX_PLAIN_PLUGIN, "plain.plgn");
        shell.start();   // empty folder: nothing to choose
        shell.item(0)->trigger();
        QCOMPARE(shell.messages.size(), 1);
        QVERIFY(shell.messages.first().endsWith("No files selected!"));
    }

    void eleventhPluginGetsCtrlShiftAAndTheKeyRunsIt()
    {
        Shell shell;
        shell.dir.write("a/one.txt", "1");
        // Each copy needs its own name, because install() overwrites a file of the same name.
        for (int i = 0; i < 11; ++i) shell.install(VRX_PLAIN_PLUGIN, "p" + std::to_string(i) + ".plgn");
        shell.start();
        QCOMPARE(shell.menu()->count(), 11);
        QCOMPARE(shell.item(9)->shortcut(), QKeySequence("Ctrl+Shift+9"));
        // Items count from 0: indexes 0 to 9 take the digits, so index 10, the eleventh, takes A.
        QCOMPARE(shell.item(10)->shortcut(), QKeySequence("Ctrl+Shift+A"));
        shell.chooseAll();
        shell.form->leftPanel()->grid()->setFocus();
        QTest::keyClick(shell.form->leftPanel()->grid(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(fs::exists(shell.context->settingsPath + ".log"));
        // The log of the first run must go, or the check after the next key would find it and
        // fail.
        fs::remove(shell.context->settingsPath + ".log");
        QTest::keyClick(shell.form->leftPanel()->grid(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!fs::exists(shell.context->settingsPath + ".log"));   // no 12th plug-in
    }
};

VRX_GUI_TEST_MAIN(PluginMenuTest)
#include "PluginMenuTest.moc"
