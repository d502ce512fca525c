#include "gui/shell/MainForm.h"
#include "support/GuiTestMain.h"

#include <QAction>
#include <QFrame>
#include <QMenu>

using vrx::gui::TMainForm;

class MainFormTest : public QObject {
    Q_OBJECT
private slots:
    void showsTitleAndTwoPanels()
    {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QString("VRX Version 3.8"));
        QVERIFY(form.findChild<QFrame*>("LeftBrowser"));
        QVERIFY(form.findChild<QFrame*>("RightBrowser"));
    }

    void startModeOutsideTheModesIsBrowser_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("-3") << -3 << 1;
        QTest::newRow("9") << 9 << 1;
        QTest::newRow("4") << 4 << 4;
    }
    void startModeOutsideTheModesIsBrowser()
    {
        QFETCH(int, stored);
        QFETCH(int, expected);
        TMainForm form;
        form.setStartMode(stored);
        form.show();
        QCOMPARE(form.toolMode(), expected);
        QVERIFY(form.modeAction(expected)->isChecked());
    }

    void leavingBrowserKeepsThePanelTheUserWorkedIn()
    {
        TMainForm form;
        form.show();
        QWidget* right = form.findChild<QFrame*>("RightBrowser");
        form.setActivePanel(right);
        form.SwitchMode(vrx::gui::kModeRenamer);
        QVERIFY(!form.toolsInRightSide());
        QVERIFY(!form.leftHost()->isVisible());
        QVERIFY(form.rightHost()->isVisible());
        QVERIFY(form.toolHost()->isVisible());
        form.SwitchMode(vrx::gui::kModeBrowser);
        QCOMPARE(form.GetActivePanel(), right);
        QVERIFY(form.leftHost()->isVisible());
        QVERIFY(!form.toolHost()->isVisible());
    }

    void startOperationIsDisabledInBrowserMode()
    {
        TMainForm form;
        form.show();
        QVERIFY(!form.launchAction()->isEnabled());
    }

    void layoutBitsShowAndHideBars()
    {
        TMainForm form;
        form.show();
        form.ApplyLayout(0x02);
        QVERIFY(form.findChild<QWidget*>("pnlOperations")->isVisible());
        QVERIFY(!form.findChild<QWidget*>("pnlTop")->isVisible());
        form.ApplyLayout(0x80);
        QVERIFY(!form.findChild<QWidget*>("pnlOperations")->isVisible());
        QVERIFY(form.findChild<QWidget*>("pnlTop")->isVisible());
    }

    void translationReachesMenusAndFunctionKeys()
    {
        TMainForm form;
        form.setTextLookup([](int id) { return id == 416 ? QString("F5 Kopieren") : QString(); });
        form.show();
        QMenu* operations = form.menuNamed("mnuOperations");
        QVERIFY(operations);
        QAction* copy = operations->findChild<QAction*>("mnuCopy");
        QVERIFY(copy);
        QCOMPARE(copy->text(), QString("Kopieren"));
        QCOMPARE(copy->shortcut(), QKeySequence("F5"));
    }
};

VRX_GUI_TEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
