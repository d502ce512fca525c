// The desktop program on a real X server with a window manager, driven by real key presses
// (xdotool through the XTEST extension): the paths that synthetic events in the offscreen
// platform never take, such as a key that a menu shortcut also claims, focus handed back by
// the window manager after a dialog, and the text a key carries with Ctrl and Alt held.
// Run by run-under-x.sh.

#include "gui/panels/BrowserForm.h"
#include "gui/shell/MainForm.h"
#include "gui/shell/QuickSearch.h"
#include "panels/ProgramStarter.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include <filesystem>

using vrx::gui::TBrowserForm;
using vrx::gui::TMainForm;

namespace {

// Real key presses, sent to whatever window has the X input focus.
void press(const QString& keys)
{
    // Steps are separated by blanks and go as separate arguments: "Home Delete" is two presses,
    // "ctrl+a" is one. A failed QCOMPARE in here marks the test as failed but returns just from
    // this helper, so the test goes on.
    QStringList args{"key", "--delay", "40"};
    args << keys.split(' ');
    QCOMPARE(QProcess::execute("xdotool", args), 0);
    // execute() blocks without running the event loop. The keys wait in the X queue until this
    // call lets Qt handle them, so their effect, even a modal dialog, takes place in here.
    QTest::qWait(120);
}

// Sends literal characters, where press() sends key names: "Return" would be typed as six letters.
void type(const QString& text)
{
    QCOMPARE(QProcess::execute("xdotool", {"type", "--delay", "40", text}), 0);
    QTest::qWait(120);
}

// Stands in for the program starter: notes the command line and reports success, so no viewer or
// editor is launched.
struct Recorder : vrx::panels::ProgramStarter {
    std::vector<std::vector<std::string>> started;
    bool Start(const std::vector<std::string>& argv, const std::string&) override
    {
        started.push_back(argv);
        return true;
    }
};

// The program's main window: the left panel on folder "a" (three files), the right on "b".
struct Desktop {
    // The order matters at the end: the form is destroyed first, then the context it refers to,
    // then the folder.
    vrx::test::TempDir dir;
    std::unique_ptr<vrx::gui::ProgramContext> context;
    std::unique_ptr<TMainForm> form;

    explicit Desktop(std::uint32_t options = 32381, int mode = 1)
    {
        std::filesystem::create_directories(dir / "a");
        std::filesystem::create_directories(dir / "b");
        for (const char* name : {"alpha.txt", "report.txt", "zeta.txt"}) dir.write(std::string("a/") + name, name);
        // Bit 0x0800, which keeps the settings, is taken out of whatever options a test passes:
        // 32381 becomes 30333. The mode is a number from the same range that SwitchMode() takes.
        const std::string ini = "[BROWSER_LEFT]\nDirectory=" + dir / "a" + "\nBrowserMode=2\n[BROWSER_RIGHT]\nDirectory=" +
                                dir / "b" + "\n[MainForm]\nGeneralCheckContainer=" + std::to_string(options & ~0x0800u) +
                                "\nCurrentMode=" + std::to_string(mode) + "\nViewer=myviewer\nEditor=myeditor\nShowTips=0\n";
        context = vrx::gui::ProgramContext::forTest(dir.write("vrx.ini", ini));
        form = std::make_unique<TMainForm>(*context);
        form->setGeometry(40, 40, 1000, 700);
        form->show();
        form->activateWindow();
        // xdotool's keys go to the window that has the X focus, so nothing below works before the
        // window manager has activated this one. A timeout just warns; the test then fails at its
        // own checks.
        if (!QTest::qWaitForWindowActive(form.get())) qWarning("the main window did not become active");
        // Gives the tests one common starting point: the keys are in the left panel, also when the
        // program opens in a tool mode.
        left()->grid()->setFocus();
        QTest::qWait(100);
    }
    TBrowserForm* left() const { return form->leftPanel(); }
    TBrowserForm* right() const { return form->rightPanel(); }
    QWidget* focus() const { return QApplication::focusWidget(); }
    QString cursorName() const
    {
        // Empty when the panel has no current entry or the position within the node is 0, so a
        // comparison with a file name fails cleanly instead of reading a wrong entry.
        int node = 0, position = 0;
        if (!left()->CurrentEntry(node, position) || position == 0) return {};
        const auto& s = left()->state();
        return QString::fromStdString(std::string(s.NameOf(s.entry(s.EntryAt(node, position)))));
    }
    void cursorOn(const QString& name)
    {
        // Checked at once, because a test that began on another file would act on the wrong one.
        left()->FocusEntry(name.toStdString());
        QCOMPARE(cursorName(), name);
    }
    QWidget* tool() const { return form->tools().windowOf(form->toolMode()); }
    // The modal dialog a command opened, once the window manager has shown it.
    QWidget* dialog() const
    {
        // Polls 50 times for 50 ms, about 2.5 seconds, and returns null if no dialog has come by
        // then; callers have to test for it.
        for (int i = 0; i < 50 && QApplication::activeModalWidget() == nullptr; ++i) QTest::qWait(50);
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr) (void)QTest::qWaitForWindowActive(modal);
        return modal;
    }
};

}  // namespace

class RealKeysTest : public QObject {
    Q_OBJECT
private slots:
    // A menu item that re-sent its own key to the panel came back to itself until the stack ran out.
    void viewAndEditStartTheirProgramOnce_data()
    {
        // The prefix of "how" picks the route in the test: "mnu" triggers a menu action, "btn"
        // clicks a button, and anything else is pressed as a key.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("program");
        QTest::newRow("F3 key") << "F3" << "myviewer";
        QTest::newRow("F4 key") << "F4" << "myeditor";
        QTest::newRow("View menu item") << "mnuView" << "myviewer";
        QTest::newRow("Edit menu item") << "mnuEdit" << "myeditor";
        QTest::newRow("F3 button") << "btnViewF3" << "myviewer";
        QTest::newRow("F4 button") << "btnEdit" << "myeditor";
    }
    void viewAndEditStartTheirProgramOnce()
    {
        QFETCH(QString, how);
        QFETCH(QString, program);
        // The recorder is installed before the window exists and outlives it, since locals are
        // destroyed in reverse order: window, scope, recorder.
        Recorder recorder;
        vrx::panels::ScopedProgramStarter scoped(recorder);
        Desktop d;
        d.cursorOn("report.txt");
        if (how.startsWith("mnu"))
            d.form->findChild<QAction*>(how)->trigger();
        else if (how.startsWith("btn"))
            QTest::mouseClick(d.form->findChild<QWidget*>("pnlOperations")->findChild<QPushButton*>(how), Qt::LeftButton);
        else
            press(how);
        // Leaves time for a second start to show up, so that the count of exactly one means
        // something.
        QTest::qWait(100);
        QCOMPARE(recorder.started.size(), size_t(1));
        QCOMPARE(QString::fromStdString(recorder.started[0][0]), program);
        // The program is the first argument and the full path of the file under the cursor is the
        // last; what stands between them is left open.
        QCOMPARE(QString::fromStdString(recorder.started[0].back()), QString::fromStdString(d.dir / "a/report.txt"));
    }

    // Keys typed into a tool's text box edit the text and never reach the panel commands.
    void editingKeysStayInTheTextBox_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        // The box holds "abcd" before the keys are sent: Home Delete leaves "bcd", End BackSpace
        // leaves "abc", and F8 must leave it as it was.
        QTest::newRow("Delete in the Replacer's Find box") << 4 << "memFind" << "Home Delete" << "bcd";
        QTest::newRow("BackSpace in the Find box") << 4 << "memFind" << "End BackSpace" << "abc";
        QTest::newRow("Ctrl+A in the Find box, then a letter") << 4 << "memFind" << "ctrl+a x" << "x";
        QTest::newRow("Ctrl+A in the Finder's mask box") << 2 << "cmbSearchFor" << "ctrl+a x" << "x";
        QTest::newRow("Delete in the Finder's mask box") << 2 << "cmbSearchFor" << "Home Delete" << "bcd";
        QTest::newRow("F8 in the Find box") << 4 << "memFind" << "F8" << "abcd";
        QTest::newRow("keypad plus in the Find box") << 4 << "memFind" << "End KP_Add" << "abcd+";
    }
    void editingKeysStayInTheTextBox()
    {
        QFETCH(int, mode);
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        Desktop d(32381, mode);
        int questions = 0;
        // Takes the place of showing a query. A key that leaked to the panel, such as F8, is
        // counted here instead of opening a modal dialog that would hold up the test.
        d.form->runQuery = [&](vrx::gui::TStandardQuery&) {
            ++questions;
            return 2;
        };
        // The panel gets a file under its cursor, so that a leaked Delete or F8 would have
        // something to ask about.
        d.cursorOn("report.txt");
        QWidget* widget = d.tool()->findChild<QWidget*>(box);
        QVERIFY(widget != nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
        // Reads either kind of box. Whatever is not a QPlainTextEdit is cast to QComboBox
        // unchecked, so a new data row has to name one of the two.
        auto text = [widget] {
            if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) return memo->toPlainText();
            return static_cast<QComboBox*>(widget)->currentText();
        };
        // Selecting the content first makes the typed text replace whatever the box held at start.
        press("ctrl+a");
        type("abcd");
        QCOMPARE(text(), QString("abcd"));
        press(keys);
        QCOMPARE(text(), expected);
        QCOMPARE(questions, 0);
        // Catches keys that choose files without asking, as Ctrl+A or the keypad plus could do if
        // they reached the panel.
        QCOMPARE(d.left()->state().ChosenCount, 0);
        QVERIFY(d.tool()->isAncestorOf(d.focus()));
    }

    void altLGoesFromTheToolToThePanel()
    {
        Desktop d(32381, 4);
        // A real click puts the focus inside the tool; the check after it makes sure that Alt+L
        // has a way to go.
        QTest::mouseClick(d.tool()->findChild<QWidget*>("memFind"), Qt::LeftButton);
        QVERIFY(d.tool()->isAncestorOf(d.focus()));
        press("alt+l");
        QCOMPARE(d.focus(), d.left()->grid());
    }

    void tabWalksThePanelsAndTheToolPage()
    {
        Desktop d;
        QCOMPARE(d.focus(), d.left()->grid());
        press("Tab");
        QCOMPARE(d.focus(), d.right()->grid());
        press("Tab");
        QCOMPARE(d.focus(), d.left()->grid());
        // With two stops, forward and backward both lead to the other panel.
        press("shift+Tab");
        QCOMPARE(d.focus(), d.right()->grid());

        press("Tab");   // the left panel stays beside the tool
        d.form->SwitchMode(4);
        QTest::qWait(100);
        // Changing the mode must not move the keys: the focus is still where it was before the
        // tool appeared.
        QCOMPARE(d.focus(), d.left()->grid());
        press("Tab");
        QVERIFY(d.tool()->isAncestorOf(d.focus()));
        QVERIFY(d.focus()->isVisible());
        // Walking on through the page ends in the panel again, never in a hidden widget.
        for (int i = 0; i < 60 && d.focus() != d.left()->grid(); ++i) {
            press("Tab");
            QVERIFY(d.focus() != nullptr && d.focus()->isVisible());
        }
        QCOMPARE(d.focus(), d.left()->grid());
        // Backwards from the panel enters the page too, so the ring is closed in both directions.
        press("shift+Tab");
        QVERIFY(d.tool()->isAncestorOf(d.focus()));
        press("alt+l");
        QCOMPARE(d.focus(), d.left()->grid());
    }

    // Every dialog of a panel command gives the keys back to the panel it came from.
    void theKeysComeBackToThePanelAfterEachDialog_data()
    {
        // The answer is a list of steps separated by blanks; a step "type:fresh" replaces the text
        // of the focused box by "fresh", and other steps are keys.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");
        QTest::newRow("F7 new folder") << "F7" << "type:fresh Return";
        QTest::newRow("F8 delete") << "F8" << "Return";
        QTest::newRow("Delete, cancelled") << "Delete" << "Escape";
        QTest::newRow("F6 move") << "F6" << "Return";
        QTest::newRow("shift+F6 rename") << "shift+F6" << "type:renamed.txt Return";
        QTest::newRow("F5 copy") << "F5" << "Return";
        QTest::newRow("F5 send to Basket") << "F5" << "alt+k Return";
        QTest::newRow("keypad plus, choose by mask") << "KP_Add" << "Return";
        QTest::newRow("ctrl+F12 filter") << "ctrl+F12" << "Escape";
    }
    void theKeysComeBackToThePanelAfterEachDialog()
    {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        // Clearing 0x0004 gives 32377, and Desktop then takes out 0x0800, so the program runs with
        // 30329.
        Desktop d(32381 & ~0x0004u);   // deletes without the trash, which Xvfb's session may lack
        d.cursorOn("report.txt");
        // The dialog runs its own event loop: it is answered from there.
        bool answered = false;
        // Set up before the key is pressed, because press() does not return until the dialog is
        // closed. With the form as context object the timer dies with the window. If no dialog
        // comes, "answered" stays false and the wait below reports it.
        QTimer::singleShot(200, d.form.get(), [&] {
            if (d.dialog() == nullptr) return;
            for (const QString& step : answer.split(' ')) {
                if (step.startsWith("type:")) {
                    press("ctrl+a");
                    // Skips the five characters of "type:".
                    type(step.mid(5));
                } else {
                    press(step);
                }
            }
            answered = true;
        });
        press(command);
        QTRY_VERIFY2(answered, "no dialog opened");
        // The dialog closes and the window manager hands the focus back in its own time, so these
        // checks retry and run from the dialog going away to the window being active again.
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QTRY_COMPARE(d.focus(), d.left()->grid());
        QTRY_VERIFY(d.form->isActiveWindow());
        // The keys really arrive: the cursor moves.
        const int row = d.left()->cursorRow();
        // Moves towards a row that exists: from the top row down, from elsewhere up. The folder
        // still has two files after the delete row, so there is room to move.
        press(row == 0 ? "Down" : "Up");
        QVERIFY(d.left()->cursorRow() != row);
    }

    void quickSearchKeepsTheFirstLetter_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Three option bits choose how a search starts: 0x0200 for Ctrl+Alt, 0x0100 for Alt and
        // 0x0400 for a plain letter.
        QTest::newRow("Ctrl+Alt+letter") << int(0x0200) << "ctrl+alt+r" << "ctrl+alt+e";
        QTest::newRow("Alt+letter") << int(0x0100) << "alt+r" << "alt+e";
        QTest::newRow("letter alone") << int(0x0400) << "r" << "e";
        QTest::newRow("capital letter alone") << int(0x0400) << "shift+r" << "e";
    }
    void quickSearchKeepsTheFirstLetter()
    {
        QFETCH(int, options);
        QFETCH(QString, first);
        QFETCH(QString, second);
        // Clears the three search bits and sets the one under test: 32381 loses 0x0400 and 0x0200,
        // and 0x0200 put back gives 31357.
        Desktop d((32381u & ~0x0700u) | static_cast<std::uint32_t>(options));
        // Starts on another file, so that landing on report.txt can be the work of the search
        // alone.
        d.cursorOn("alpha.txt");
        press(first);
        vrx::gui::QuickSearchBox* search = d.form->quickSearch();
        QVERIFY(search->isOpen());
        // The key that opens the box is also its first letter and must not get lost. Lower case is
        // compared because Shift gives "R".
        QCOMPARE(search->edit()->text().toLower(), QString("r"));
        QCOMPARE(d.cursorName(), QString("report.txt"));
        // The second key goes to the box, not the panel, with the same modifiers held; it must
        // extend the search to "re" and not begin a new one.
        press(second);
        QCOMPARE(search->edit()->text().toLower(), QString("re"));
        // The cursor bar is drawn although the box has the keys.
        const QModelIndex index = d.left()->gridModel()->indexOfStateRow(d.left()->cursorRow());
        // Samples the last column two pixels from its right edge at mid height, a spot meant to
        // show the bar's background and not a glyph.
        const QRect cell = d.left()->grid()->visualRect(index.siblingAtColumn(d.left()->gridModel()->columnCount() - 1));
        const QImage image = d.left()->grid()->viewport()->grab().toImage();
        QCOMPARE(QColor(image.pixel(cell.right() - 2, cell.center().y())), d.left()->grid()->look().cursor);
        press("Escape");
        QVERIFY(!search->isOpen());
        QCOMPARE(d.focus(), d.left()->grid());
    }

    void plainLettersDoNotSearchWhenTheOptionIsOff()
    {
        // 32381 without 0x0400 is 31357; the Ctrl+Alt bit 0x0200 stays set, so a plain letter is
        // refused although searching as such is on.
        Desktop d(32381u & ~0x0400u);
        press("r");
        QVERIFY(!d.form->quickSearch()->isOpen());
        QCOMPARE(d.focus(), d.left()->grid());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The platform is known once QApplication exists, so the check sits between it and the tests.
    // On another platform xdotool's keys would miss these windows, so the program leaves before
    // running a test.
    if (QGuiApplication::platformName() != "xcb") {
        qWarning("needs a real X server (run it through run-under-x.sh)");
        return 77;
    }
    RealKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RealKeysTest.moc"
