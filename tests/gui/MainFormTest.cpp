#include "gui/shell/MainForm.h"
#include "support/GuiTestMain.h"

#include <QFrame>

class MainFormTest : public QObject {
    Q_OBJECT
private slots:
    void showsTitleAndTwoPanels()
    {
        vrx::gui::TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QString("VRX Version 3.8"));
        QVERIFY(form.findChild<QFrame*>("LeftBrowser"));
        QVERIFY(form.findChild<QFrame*>("RightBrowser"));
    }
};

VRX_GUI_TEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
