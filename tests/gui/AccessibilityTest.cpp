// Every control a keyboard or a screen reader reaches has a name to announce, in each mode of
// the main window, in the Options dialog and in the smaller dialogs (queries, questions, the
// drive choice, properties, tips, help); in the dialogs, Tab reaches every control.

#include "gui/drives/DriveWidgets.h"
#include "gui/fileops/OperationDialogs.h"
#include "gui/fileops/StandardQuery.h"
#include "gui/help/HelpWindow.h"
#include "gui/options/Options.h"
#include "gui/panels/PropertiesDialog.h"
#include "gui/tips/DidYouKnow.h"
#include "gui/shell/MainForm.h"
#include "support/GuiTestMain.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QAction>
#include <QStringList>
#include <QTabWidget>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

// A control the user works with (not a label, frame or scroll bar).
bool interactive(const QWidget* w)
{
    // A cast gives null unless the widget is of that class or derives from it, so push buttons and
    // check boxes count through QAbstractButton, and lists, trees and tables through
    // QAbstractItemView.
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

// The focusable, shown controls of a window that give assistive tools no name.
void collectUnnamed(QWidget& window, QStringList& unnamed)
{
    // findChildren without a name walks the whole tree below the window, not just its direct
    // children; the window itself is not in the result.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // isVisibleTo asks whether the widget would show if the window did. Controls on a page
        // that is not turned up fail it, which is why onEveryPage has to turn the pages.
        if (!w->isVisibleTo(&window) || w->focusPolicy() == Qt::NoFocus || !w->isEnabled()) continue;
        if (w->focusProxy() != nullptr) continue;   // the proxy is the one announced
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        // A widget without an accessibility interface is passed over, not reported. A name made
        // only of blanks counts as none.
        if (face == nullptr || !face->text(QAccessible::Name).trimmed().isEmpty()) continue;
        // Both places are filled in one arg call, so a percent sign inside an object name is not
        // taken for a place to fill.
        const QString entry = QString("%1 (%2)").arg(w->objectName().isEmpty() ? "<no object name>" : w->objectName(),
                                                      w->metaObject()->className());
        // Controls of one class without an object name give the same text and fold into a single
        // entry.
        if (!unnamed.contains(entry)) unnamed << entry;
    }
}

// What collect finds on every page of every tab set of the window.
QStringList onEveryPage(QWidget& window, void (*collect)(QWidget&, QStringList&))
{
    // The first collect covers the controls outside the tab sets and the pages now in front; the
    // loop then adds the other pages.
    QStringList found;
    collect(window, found);
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(&window)) continue;
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            collect(window, found);
        }
        // The page that was in front comes back, so the next tab set, and a second walk with
        // another collector, start from the same window.
        tabs->setCurrentIndex(current);
    }
    // Controls outside the tabs are met again on each page turned. collectUntabbable does not look
    // for repeats itself and relies on this step.
    found.removeDuplicates();
    found.sort();
    return found;
}

QStringList unnamedControls(QWidget& window) { return onEveryPage(window, collectUnnamed); }

// The controls of a dialog that Tab never reaches (the main window's bars are left out: their
// buttons have keys of their own, as in other file managers).
void collectUntabbable(QWidget& dialog, QStringList& found)
{
    // Unlike collectUnnamed, this does not pass over Qt::NoFocus: a control that takes no focus at
    // all is just what it looks for. The interactive test keeps labels and frames out.
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&dialog) || !w->isEnabled() || !interactive(w) || w->focusProxy() != nullptr) continue;
        // TabFocus is one bit of the policy. StrongFocus and WheelFocus contain it; ClickFocus and
        // NoFocus do not, so those two are reported.
        if ((w->focusPolicy() & Qt::TabFocus) == 0)
            found << QString("%1 (%2)").arg(w->objectName(), w->metaObject()->className());
    }
}

QStringList untabbable(QWidget& dialog) { return onEveryPage(dialog, collectUntabbable); }

}  // namespace

// Both tests gather their findings in a report and check it once at the end. A failing QVERIFY
// leaves the function at once, so checking inside the loops would show only the first mode or
// dialog at fault.
class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void everyModeNamesItsControls()
    {
        vrx::test::TempDir dir;
        std::filesystem::create_directories(dir / "a");
        std::filesystem::create_directories(dir / "b");
        // The slash binds tighter than the plus, so each folder path is complete before it is
        // joined to the settings text. Both panels thus start in folders made by this test.
        auto context = vrx::gui::ProgramContext::forTest(dir.write(
            "vrx.ini", "[BROWSER_LEFT]\nDirectory=" + dir / "a" + "\n[BROWSER_RIGHT]\nDirectory=" + dir / "b" + "\n"));
        vrx::gui::TMainForm form(*context);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList report;
        for (const int mode : {vrx::gui::kModeBrowser, vrx::gui::kModeFinder, vrx::gui::kModeRenamer,
                               vrx::gui::kModeReplacer, vrx::gui::kModeBatchReplacer}) {
            form.modeAction(mode)->trigger();
            // Events queued by the mode change are handled first, so the controls are examined as
            // the new mode leaves them.
            QCoreApplication::processEvents();
            if (const QStringList unnamed = unnamedControls(form); !unnamed.isEmpty())
                report << QString("mode %1: %2").arg(mode).arg(unnamed.join(", "));
        }
        // Only the dialog is also checked for Tab; the form above is checked for names alone.
        vrx::gui::TOptions options(*context, &form);
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        if (const QStringList unnamed = unnamedControls(options); !unnamed.isEmpty())
            report << "options: " + unnamed.join(", ");
        if (const QStringList untabbed = untabbable(options); !untabbed.isEmpty())
            report << "options, not reached by Tab: " + untabbed.join(", ");
        QVERIFY2(report.isEmpty(), qPrintable(report.join("\n")));
    }

    void dialogsNameTheirControls()
    {
        vrx::test::TempDir dir;
        const std::string file = dir.write("notes.txt", "hello");
        vrx::drives::DriveList drives;
        drives.build(vrx::drives::kWithBasket);
        // The question is only put on show and never answered, so one file can serve as both of
        // its paths.
        vrx::fileops::Question overwrite;
        overwrite.type = vrx::fileops::QuestionType::Overwrite;
        overwrite.firstPath = file;
        overwrite.secondPath = file;
        int showTips = 1;
        using Make = std::function<std::unique_ptr<QWidget>()>;
        // Each entry is a factory, so a dialog is built only when its turn comes. Some capture the
        // locals above by reference, so these must stay declared before the table and outlive the
        // loop.
        const std::pair<const char*, Make> kDialogs[] = {
            {"copy query", [] { return std::make_unique<vrx::gui::TStandardQuery>(vrx::gui::TStandardQuery::Form::CopyMove); }},
            {"delete query", [] { return std::make_unique<vrx::gui::TStandardQuery>(vrx::gui::TStandardQuery::Form::Delete); }},
            {"mask query", [] { return std::make_unique<vrx::gui::TStandardQuery>(vrx::gui::TStandardQuery::Form::Mask); }},
            {"overwrite question", [&] { return std::make_unique<vrx::gui::TCopyConfirmationForm>(overwrite); }},
            {"drive choice", [&] { return std::make_unique<vrx::gui::TChoiceDrive>(drives, 0, vrx::gui::TChoiceDrive::Texts{}); }},
            {"properties", [&] { return std::make_unique<vrx::gui::TPropertiesDialog>(QString::fromStdString(file)); }},
            {"tips", [&] { return std::make_unique<vrx::gui::TDidYouKnow>(showTips); }},
            {"help", [] { return std::make_unique<vrx::gui::THelpWindow>(); }},
        };
        QStringList report;
        for (const auto& [name, make] : kDialogs) {
            // The pointer lives for one round, so each dialog is destroyed before the next is
            // made.
            const std::unique_ptr<QWidget> dialog = make();
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            if (const QStringList unnamed = unnamedControls(*dialog); !unnamed.isEmpty())
                report << QString(name) + ": " + unnamed.join(", ");
            if (const QStringList untabbed = untabbable(*dialog); !untabbed.isEmpty())
                report << QString(name) + ", not reached by Tab: " + untabbed.join(", ");
        }
        QVERIFY2(report.isEmpty(), qPrintable(report.join("\n")));
    }
};

// Q_OBJECT on a class in a .cpp file needs the moc output included in that same file, after the
// class.
VRX_GUI_TEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
