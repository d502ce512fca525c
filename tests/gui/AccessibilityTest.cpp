// Every control a keyboard or a screen reader reaches has a name to announce, in each mode of
// the main window and in the Options dialog.

#include "gui/options/Options.h"
#include "gui/shell/MainForm.h"
#include "support/GuiTestMain.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QStringList>
#include <QTabWidget>

#include <filesystem>

namespace {

// The focusable, shown controls of a window that give assistive tools no name.
void collectUnnamed(QWidget& window, QStringList& unnamed)
{
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->focusPolicy() == Qt::NoFocus || !w->isEnabled()) continue;
        if (w->focusProxy() != nullptr) continue;   // the proxy is the one announced
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        if (face == nullptr || !face->text(QAccessible::Name).trimmed().isEmpty()) continue;
        const QString entry = QString("%1 (%2)").arg(w->objectName().isEmpty() ? "<no object name>" : w->objectName(),
                                                      w->metaObject()->className());
        if (!unnamed.contains(entry)) unnamed << entry;
    }
}

// The same on every page of every tab set.
QStringList unnamedControls(QWidget& window)
{
    QStringList unnamed;
    collectUnnamed(window, unnamed);
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(&window)) continue;
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            collectUnnamed(window, unnamed);
        }
        tabs->setCurrentIndex(current);
    }
    unnamed.sort();
    return unnamed;
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void everyModeNamesItsControls()
    {
        vrx::test::TempDir dir;
        std::filesystem::create_directories(dir / "a");
        std::filesystem::create_directories(dir / "b");
        auto context = vrx::gui::ProgramContext::forTest(dir.write(
            "vrx.ini", "[BROWSER_LEFT]\nDirectory=" + dir / "a" + "\n[BROWSER_RIGHT]\nDirectory=" + dir / "b" + "\n"));
        vrx::gui::TMainForm form(*context);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList report;
        for (const int mode : {vrx::gui::kModeBrowser, vrx::gui::kModeFinder, vrx::gui::kModeRenamer,
                               vrx::gui::kModeReplacer, vrx::gui::kModeBatchReplacer}) {
            form.modeAction(mode)->trigger();
            QCoreApplication::processEvents();
            if (const QStringList unnamed = unnamedControls(form); !unnamed.isEmpty())
                report << QString("mode %1: %2").arg(mode).arg(unnamed.join(", "));
        }
        vrx::gui::TOptions options(*context, &form);
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        if (const QStringList unnamed = unnamedControls(options); !unnamed.isEmpty())
            report << "options: " + unnamed.join(", ");
        QVERIFY2(report.isEmpty(), qPrintable(report.join("\n")));
    }
};

VRX_GUI_TEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
