/*
 * Checks the tip dialog with its text helpers, and the help pages with their window. The dialog is
 * given a language file name and folders before show(), and it hands the tip for the next start
 * back through the caller's integer. The layout helpers are tested without a window, using a fixed
 * character width so that every position can be worked out by hand. Page lookup is tried on the
 * program's own data and on small temporary folders, while the window tests open real topics.
 */
#include "gui/help/HelpWindow.h"
#include "gui/shell/MainForm.h"
#include "gui/tips/DidYouKnow.h"
#include "gui/tips/TipText.h"
#include "platform/ProgramFolders.h"
#include "support/GuiTestMain.h"
#include "support/TempDir.h"

#include <QAction>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>

#include <filesystem>

using vrx::gui::PlacedWord;
using vrx::gui::TDidYouKnow;

namespace {

// Every character 10 pixels wide, a blank 5.
int fakeWidth(const QString& w) { return w == " " ? 5 : 10 * static_cast<int>(w.size()); }

// Each name must resolve to a page of its own in the program's data folders; a topic added here
// without a page fails the lookup test.
const std::vector<std::string> kTopics = {"CONTENTS", "BROWSER", "FINDER", "RENAMER", "REPLACER", "BATCHREPLACER",
                                          "SEARCH_RESULTS", "RENAME_PREVIEW", "SEARCH_REPLACE_RESULTS",
                                          "RENAME_WINDOW", "PLUGINS"};

}  // namespace

class TipsHelpTest : public QObject {
    Q_OBJECT
private slots:
    void showTipsPastTheEndWrapsToTheFirstTipAndClosingStoresTheNext()
    {
        vrx::test::TempDir dir;
        // Four lines give three tips, as the empty one is dropped. The last tip needs no line
        // break after it.
        dir.write("test.lng.tip", "first tip\r\nsecond tip\r\n\r\nthird tip");
        int showTips = 5;
        {
            // The dialog keeps a link to showTips, so the variable must outlive it. The inner
            // block ends the dialog before the stored value is read. Closing at tip 0 stores 1,
            // and the next dialog opens at index 1, the second tip.
            TDidYouKnow tips(showTips);
            tips.languageFileName = "test.lng";
            tips.folders = {dir.path()};
            tips.show();
            QCOMPARE(tips.tips().size(), 3);
            QCOMPARE(tips.currentTip(), 0);
            QCOMPARE(tips.currentText(), QString("first tip"));
            QVERIFY(tips.showTipBox()->isChecked());
            tips.findChild<QPushButton*>("Button1")->click();
        }
        QCOMPARE(showTips, 1);
        {
            TDidYouKnow tips(showTips);
            tips.languageFileName = "test.lng";
            tips.folders = {dir.path()};
            tips.show();
            QCOMPARE(tips.currentTip(), 1);
            tips.findChild<QPushButton*>("btnPrevious")->click();
            // Starting at index 1, the first click leads to 0 and the second wraps round to 2. The
            // Next button then wraps from 2 back to 0.
            tips.findChild<QPushButton*>("btnPrevious")->click();   // before the first: the last
            QCOMPARE(tips.currentText(), QString("third tip"));
            tips.findChild<QPushButton*>("btnNext")->click();
            QCOMPARE(tips.currentTip(), 0);
            // The current tip is 0, which stored 1 in the first block. With the box cleared,
            // closing stores 0 instead.
            tips.showTipBox()->setChecked(false);
            QTest::keyClick(&tips, Qt::Key_Escape);
            QVERIFY(!tips.isVisible());
        }
        QCOMPARE(showTips, 0);   // no longer shown at start
    }

    void withoutATipsFileTheBuiltInTipsAreShown()
    {
        vrx::test::TempDir dir;
        int showTips = 0;
        TDidYouKnow tips(showTips);
        tips.languageFileName = "";
        tips.folders = {dir.path()};
        tips.show();
        QCOMPARE(tips.tips(), vrx::gui::BuiltInTips());
        QCOMPARE(tips.tips().size(), 10);
        QVERIFY(!tips.showTipBox()->isChecked());
        // The five leading blanks belong to the tip and must survive, since the layout turns them
        // into an indent.
        QCOMPARE(tips.currentText(), QString("     You can switch to Replacer mode by pressing Ctrl+4"));
        QCOMPARE(tips.findChild<QCheckBox*>("chkShowTip")->text(), QString("Show this dialog box next time"));
    }

    void germanTipsExistForTheGermanLanguage()
    {
        const QStringList german = vrx::gui::LoadTips("deutsch.lng", vrx::os::dataFolders());
        QVERIFY(german.size() >= 10);
    }

    void aSingleLongWordIsDrawnUnjustified()
    {
        // The word is 600 wide and the line offers only 319 - 28 = 291. It is neither split nor
        // moved to a second line, and with no gap to stretch it stays at the left margin of 12.
        const auto placed = vrx::gui::JustifyTip(QString(60, 'w'), 319, 20, fakeWidth);
        QCOMPARE(placed.size(), size_t(1));
        QCOMPARE(placed[0].x, 12);
        QCOMPARE(placed[0].y, 0);
    }

    void fullLinesAreStretchedToTheUsableWidthAndTheLastKeepsSingleBlanks()
    {
        // Usable width 100 - 28 = 72: "aaa bb" takes 55, one more word would need 80.
        const auto placed = vrx::gui::JustifyTip("aaa bb cc d", 100, 20, fakeWidth);
        QCOMPARE(placed.size(), size_t(4));
        // Line 1: aaa and bb spread over 72: gap = 72 - 50 = 22.
        QCOMPARE(placed[0].x, 12);
        QCOMPARE(placed[1].x, 12 + 30 + 22);
        // bb starts at 12 + 30 + 22 = 64 and is 20 wide, so it ends at 84, the right edge of the
        // usable width.
        QCOMPARE(placed[1].x + 20, 12 + 72);
        // Line 2, the last: cc and d with single blanks.
        QCOMPARE(placed[2].y, 20);
        QCOMPARE(placed[2].x, 12);
        QCOMPARE(placed[3].x, 12 + 20 + 5);
        // Leading blanks are empty words: they take a gap each but no width.
        const auto indented = vrx::gui::JustifyTip("  x", 319, 20, fakeWidth);
        QCOMPARE(indented.back().x, 12 + 5 + 5);
    }

    // Each result starts with one extra blank, because every word is written with a blank before
    // it. Leading blanks of the tip stay in front, so two become three. A bracket or quote changes
    // to the other end of its word and brackets also turn: "close)" becomes "(close".
    void rightToLeftRewriteReversesWordsAndTurnsBrackets_data()
    {
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("expected");
        QTest::newRow("words") << "one two three" << " three two one";
        QTest::newRow("leading blanks") << "  a b" << "   b a";
        QTest::newRow("brackets") << "(Ctrl+4) (open close)" << " (close open) (Ctrl+4)";
        QTest::newRow("quotes") << "\"Tools Panel\"" << " \"Panel Tools\"";
    }
    void rightToLeftRewriteReversesWordsAndTurnsBrackets()
    {
        QFETCH(QString, tip);
        QFETCH(QString, expected);
        QCOMPARE(vrx::gui::RightToLeftTip(tip), expected);
    }

    void rightToLeftOnlyForUrduOnARightToLeftSystem()
    {
        vrx::test::TempDir dir;
        dir.write("Urdu.lng.tip", "a b\n");
        int showTips = 0;
        TDidYouKnow tips(showTips);
        tips.languageFileName = "Urdu.lng";
        tips.folders = {dir.path()};
        tips.rightToLeftSystem = true;
        tips.show();
        QCOMPARE(tips.currentText(), QString(" b a"));
        // The file and the tip are the same as for the first dialog; only the system direction
        // differs, so the changed word order can come from nothing else.
        TDidYouKnow ltr(showTips);
        ltr.languageFileName = "Urdu.lng";
        ltr.folders = {dir.path()};
        ltr.rightToLeftSystem = false;
        ltr.show();
        QCOMPARE(ltr.currentText(), QString("a b"));
    }

    void everyTopicHasAPageAndALanguageFolderComesFirst()
    {
        for (const std::string& topic : kTopics) {
            const QString path = vrx::gui::HelpPagePath(QString::fromStdString("::/" + topic + ".htm"), "",
                                                        vrx::os::dataFolders());
            QVERIFY2(!path.isEmpty(), topic.c_str());
            QFile page(path);
            QVERIFY(page.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(page.readAll());
            // The size limit makes an empty or stub page fail, not just a missing one.
            QVERIFY2(html.contains("<title>") && html.size() > 800, topic.c_str());
        }
        // The pages a German user opens from the tools are German.
        for (const char* topic : {"CONTENTS", "FINDER", "REPLACER", "RENAMER", "BATCHREPLACER"}) {
            const QString path = vrx::gui::HelpPagePath(QString("::/%1.htm").arg(topic), "deutsch.lng", vrx::os::dataFolders());
            // The folder name is the language file name without its extension: deutsch.lng leads
            // to help/deutsch.
            QVERIFY2(path.endsWith(QString("help/deutsch/%1.htm").arg(topic)), topic);
        }
        vrx::test::TempDir dir;
        dir.write("help/FINDER.htm", "<title>en</title>");
        dir.write("help/deutsch/FINDER.htm", "<title>de</title>");
        QCOMPARE(vrx::gui::HelpPagePath("::/FINDER.htm", "deutsch.lng", {dir.path()}),
                 QString::fromStdString(dir / "help/deutsch/FINDER.htm"));
        // There is no help/urdu folder here, so the lookup falls back to the page directly under
        // help.
        QCOMPARE(vrx::gui::HelpPagePath("::/FINDER.htm", "urdu.lng", {dir.path()}),
                 QString::fromStdString(dir / "help/FINDER.htm"));
        // Only a plain page name with the .htm extension is accepted. help/deutsch/FINDER.htm does
        // exist in this folder, so the second name is refused for its form and not because the
        // page is absent.
        for (const char* bad : {"::/../FINDER.htm", "::/deutsch/FINDER.htm", "::/FINDER.txt", "::/.htm"})
            QVERIFY2(vrx::gui::HelpPagePath(bad, "", {dir.path()}).isEmpty(), bad);
    }

    void helpKeysOpenTheirTopics()
    {
        vrx::test::TempDir dir;
        auto context = vrx::gui::ProgramContext::forTest(dir.write("vrx.ini", ""));
        vrx::gui::TMainForm form(*context);
        form.show();
        (void)QTest::qWaitForWindowExposed(&form);
        struct Case {
            const char* action;
            const char* topic;
        } cases[] = {{"actHelp", "::/BROWSER.htm"}, {"actHelpContents", "::/CONTENTS.htm"},
                     {"mnuWhatisplugin", "::/PLUGINS.htm"}};
        for (const Case& c : cases) {
            form.findChild<QAction*>(c.action)->trigger();
            QVERIFY(vrx::gui::THelpWindow::instance() != nullptr);
            QCOMPARE(vrx::gui::THelpWindow::instance()->topic(), QString(c.topic));
            // The topic alone could be set without a page being loaded; visible text proves that
            // the page arrived.
            QVERIFY(!vrx::gui::THelpWindow::instance()->browser()->toPlainText().isEmpty());
        }
        form.SwitchMode(vrx::gui::kModeReplacer);   // a tool answers F1 with its own topic
        form.findChild<QAction*>("actHelp")->trigger();
        QCOMPARE(vrx::gui::THelpWindow::instance()->topic(), QString("::/REPLACER.htm"));
        vrx::gui::THelpWindow::instance()->close();
    }

    void theHelpWindowOpensOnScreenAndEscClosesIt()
    {
        QVERIFY(vrx::gui::THelpWindow::ShowTopic("::/BROWSER.htm"));
        // A QPointer turns null if the window is deleted on closing, so the last check can accept
        // a deleted window as well as a hidden one.
        QPointer<vrx::gui::THelpWindow> window = vrx::gui::THelpWindow::instance();
        QVERIFY(QTest::qWaitForWindowExposed(window.data()));
        const QRect room = window->screen()->availableGeometry();
        // The frame is included and the area excludes task bars, so the title bar and borders must
        // fit as well.
        QVERIFY2(room.contains(window->frameGeometry()), "the help window reaches off the screen");
        // The key goes to the text browser inside the window, so Esc has to work from there too.
        QTest::keyClick(window->browser(), Qt::Key_Escape);
        QTRY_VERIFY(window.isNull() || !window->isVisible());
    }
};

VRX_GUI_TEST_MAIN(TipsHelpTest)
#include "TipsHelpTest.moc"
