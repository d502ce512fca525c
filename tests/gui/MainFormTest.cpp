/*
 * Tests the main window as a whole: start mode, the two panels and the tool area, bars,
 * translation, the drive list and the saved settings. Each test builds a window on a settings file
 * of its own, whose text it may pass in, because the stored values are taken up as the window is
 * made. Most of the checks on visibility need the window to be shown first, since a child of a
 * hidden window never counts as visible.
 */
#include "gui/panels/BrowserForm.h"
#include "gui/shell/MainForm.h"
#include "support/GuiTestMain.h"
#include "support/TempDir.h"

#include "core/Translator.h"

#include <QAction>

#include <fstream>
#include <set>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFrame>
#include <QMenu>

using vrx::gui::TMainForm;

namespace {

// A main window on a settings file of its own in a temporary folder.
struct Window {
    vrx::test::TempDir dir;
    // Declared before the window and therefore destroyed after it, as the window keeps a reference
    // to it.
    std::unique_ptr<vrx::gui::ProgramContext> context;
    std::unique_ptr<TMainForm> form;
    explicit Window(const std::string& ini = {})
    {
        context = vrx::gui::ProgramContext::forTest(dir.write("vrx.ini", ini));
        form = std::make_unique<TMainForm>(*context);
    }
    // Lets a test write form->show() for the window itself, while the dot reaches the members of
    // this holder, as in form.context.
    TMainForm* operator->() { return form.get(); }
    TMainForm& operator*() { return *form; }
};

}  // namespace

class MainFormTest : public QObject {
    Q_OBJECT
private slots:
    void showsTitleAndTwoPanels()
    {
        Window form;
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.form.get()));
        QCOMPARE(form->windowTitle(), QString("VRX Version 3.8"));
        QVERIFY(form->findChild<vrx::gui::TBrowserForm*>("LeftBrowser"));
        QVERIFY(form->findChild<vrx::gui::TBrowserForm*>("RightBrowser"));
    }

    void startModeOutsideTheModesIsBrowser_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected");
        // The rows take a value at the lower edge, a negative one and one that is too high; each
        // falls back on mode 1. Mode 4 is valid and must come through unchanged.
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("-3") << -3 << 1;
        QTest::newRow("9") << 9 << 1;
        QTest::newRow("4") << 4 << 4;
    }
    void startModeOutsideTheModesIsBrowser()
    {
        QFETCH(int, stored);
        QFETCH(int, expected);
        Window form("[MainForm]\nCurrentMode=" + std::to_string(stored) + "\n");
        form->show();
        QCOMPARE(form->toolMode(), expected);
        QVERIFY(form->modeAction(expected)->isChecked());
    }

    void leavingBrowserKeepsThePanelTheUserWorkedIn()
    {
        Window form;
        form->show();
        QWidget* right = form->rightPanel();
        form->setActivePanel(right);
        // The tools take the side the user is not working in. With the right panel active they go
        // to the left, so the left panel gives way and the right one stays in view.
        form->SwitchMode(vrx::gui::kModeRenamer);
        QVERIFY(!form->toolsInRightSide());
        QVERIFY(!form->leftHost()->isVisible());
        QVERIFY(form->rightHost()->isVisible());
        QVERIFY(form->toolHost()->isVisible());
        form->SwitchMode(vrx::gui::kModeBrowser);
        // The right panel must still be the active one after the trip through another mode, not
        // the left one as at a fresh start.
        QCOMPARE(form->GetActivePanel(), right);
        QVERIFY(form->leftHost()->isVisible());
        QVERIFY(!form->toolHost()->isVisible());
    }

    void startOperationIsDisabledInBrowserMode()
    {
        Window form;
        form->show();
        QVERIFY(!form->launchAction()->isEnabled());
    }

    void layoutBitsShowAndHideBars()
    {
        Window form;
        form->show();
        form->ApplyLayout(0x02);
        QVERIFY(form->findChild<QWidget*>("pnlOperations")->isVisible());
        QVERIFY(!form->findChild<QWidget*>("pnlTop")->isVisible());
        // The value describes the whole layout and is not added to the one before: 0x80 brings the
        // top bar and at the same time takes away the operations bar that 0x02 had shown.
        form->ApplyLayout(0x80);
        QVERIFY(!form->findChild<QWidget*>("pnlOperations")->isVisible());
        QVERIFY(form->findChild<QWidget*>("pnlTop")->isVisible());
    }

    void translationReachesMenusAndFunctionKeys()
    {
        Window form;
        // One text serves two places. "F5 Kopieren" is split for the menu, where F5 becomes the
        // shortcut and the rest the caption.
        form->setTextLookup([](int id) { return id == 416 ? QString("F5 Kopieren") : QString(); });
        form->show();
        QMenu* operations = form->menuNamed("mnuOperations");
        QVERIFY(operations);
        QAction* copy = operations->findChild<QAction*>("mnuCopy");
        QVERIFY(copy);
        QCOMPARE(copy->text(), QString("Kopieren"));
        QCOMPARE(copy->shortcut(), QKeySequence("F5"));
    }

    void aNewMountJoinsTheDriveList()
    {
        Window form;
        form->show();
        const size_t before = form.context->drives.size();
        // The process number keeps the mount points of test runs at the same time apart.
        const std::string point = "/mnt/vrx-test-" + std::to_string(::getpid());
        ::mkdir(point.c_str(), 0755);
        if (::mount("none", point.c_str(), "tmpfs", 0, nullptr) != 0) {
            ::rmdir(point.c_str());
            // QSKIP returns from the function, so the folder made above is removed before it.
            QSKIP("mounting needs root");
        }
        // Nothing here tells the window about the mount. It has to notice by itself, and the wait
        // keeps the event loop running for up to five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(form.context->drives.size(), before + 1, 5000);
        ::umount(point.c_str());
        ::rmdir(point.c_str());
        QTRY_COMPARE_WITH_TIMEOUT(form.context->drives.size(), before, 5000);
    }

    void theGermanLanguageFileCoversEveryRegisteredText()
    {
        Window form;   // creating the window registers the texts of every window and tool
        std::ifstream file(std::string(VRX_SOURCE_DIR) + "/data/deutsch.lng");
        std::set<int> german;
        for (std::string line; std::getline(file, line);) {
            const auto equals = line.find('=');
            if (equals == std::string::npos) continue;
            int id = 0;
            // Gathers the digits in front of the equals sign, whatever else stands there: 4, 1 and
            // 6 give 4, then 41, then 416. A key without digits gives 0, which the search below
            // does not ask for.
            for (char c : line.substr(0, equals))
                if (c >= '0' && c <= '9') id = id * 10 + (c - '0');
            german.insert(id);
        }
        QStringList missing;
        // Numbers with no registered text are passed over, so gaps in the numbering do not count
        // as missing translations.
        for (int id = 1; id < vrx::TClassTranslator::kBaseCount; ++id)
            if (!vrx::Translator().GetText(id).empty() && german.count(id) == 0) missing << QString::number(id);
        QVERIFY2(missing.isEmpty(), qPrintable("no German text for ids " + missing.join(' ')));
    }

    void settingsRoundTripThroughTheFile()
    {
        Window form("[MainForm]\nCurrentMode=3\nToolsInRightSide=0\nVerticalSplitter=3000\n"
                    "[BROWSER_RIGHT]\nBrowserMode=1\nKindOfSort=66\n");
        form->show();
        QCOMPARE(form->rightPanel()->displayMode(), int(vrx::gui::kModeBrief));
        QVERIFY(!form->toolsInRightSide());
        form->SaveMainSettings();
        // Read back from disk into a fresh object. None of the expected values is 0, so a key that
        // was not written shows up through the default.
        vrx::IniFile saved;
        QVERIFY(saved.load(form.context->settingsPath));
        QCOMPARE(saved.readInteger("MainForm", "CurrentMode", 0), 3);
        QCOMPARE(saved.readInteger("MainForm", "VerticalSplitter", 0), 3000);
        QCOMPARE(saved.readInteger("BROWSER_RIGHT", "KindOfSort", 0), 66);
        QCOMPARE(saved.readInteger("BROWSER_RIGHT", "BrowserMode", 0), 1);
    }
};

VRX_GUI_TEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
