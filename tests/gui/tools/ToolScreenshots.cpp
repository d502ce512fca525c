// Renders the four tool pages, the results window, the search results and the rename preview
// over a small sample folder, as PNG files named after them (with "@2x" at a scale of 2).

#include "jobs/Replacer.h"
#include "gui/results/SrchRes.h"
#include "gui/results/ViewRenReplacer.h"
#include "gui/tools/batch/BatchReplacerForm.h"
#include "gui/tools/finder/FinderForm.h"
#include "gui/tools/renamer/RenamerForm.h"
#include "gui/tools/replacer/ReplacerForm.h"

#include "gui/controls/MoxComboBox.h"
#include "gui/tools/ToolTestHost.h"
#include "support/GuiTestMain.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace vrx;
using namespace vrx::gui;

namespace {

// main sets this before the first save(). QPixmap::save creates no folders, so the folder has to
// exist already.
QString outFolder;

void save(QWidget& w, const QString& name)
{
    // grab() renders the widget as it stands. Handling pending events and then waiting 50 ms lets
    // layout and queued updates finish first, otherwise the picture could show a half-built page.
    w.show();
    QCoreApplication::processEvents();
    QTest::qWait(50);
    const QString suffix = w.devicePixelRatioF() > 1.5 ? "@2x" : "";
    w.grab().save(outFolder + "/" + name + suffix + ".png");
}

// A template, so that the calls go to the concrete form class. base is that class's own kTextBase,
// and each page gets the same 300 by 600 size.
template <typename Form>
void prepare(Form& form, int base)
{
    form.RegisterDefaultTexts(base);
    form.Initialize();
    form.resize(300, 600);
}

}  // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform plugin while it is constructed, so this has to come first.
    // With "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vrx::test::useKnownFont();
    outFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(".");
    vrx::test::TempDir dir;
    // "old" occurs twice here and once in notes.md and letter-1.txt, but not in letter-2.txt, so
    // the replace run over Documents meets both matching and non-matching files.
    dir.write("Documents/report.txt", "Quarterly report for the old team. The old plan stays.");
    dir.write("Documents/notes.md", "# Notes\nNothing old here.\n");
    dir.write("Documents/letter-1.txt", "Dear old friend,");
    dir.write("Documents/letter-2.txt", "Dear reader,");
    dir.write("Documents/Archive/minutes.txt", "old minutes");
    dir.write("Documents/Archive/readme.TXT", "read me");

    vrx::test::ToolTestHost host;
    IniFile ini;
    host.main.resize(1000, 640);

    {
        TReplacerForm form(host, ini);
        prepare(form, TReplacerForm::kTextBase);
        form.findChild<QPlainTextEdit*>("memFind")->setPlainText("old");
        form.findChild<QPlainTextEdit*>("mmReplace")->setPlainText("new");
        host.readFolder(dir / "Documents");
        form.CanStart(&host.panel);
        save(form, "tool-replacer");
        // Launch() opens its window through this lambda, so it has to be set first. The picture of
        // the results is therefore taken while Launch() is still running.
        host.modal = [&](QDialog& d) {
            auto& view = static_cast<TViewRenReplacer&>(d);
            view.resize(900, 460);
            // The run goes on while events are served, so the picture waits up to 10 seconds for
            // its end.
            vrx::test::waitFor([&] { return view.runFinished(); });
            save(view, "results-replace");
            return 0;
        };
        form.Launch();
    }
    {
        // This page is filled and pictured but not launched, so the modal lambda left over from
        // the block above is not called.
        TBatchReplacerForm form(host, ini);
        prepare(form, TBatchReplacerForm::kTextBase);
        auto* find = form.findChild<TMoxComboBox*>("cmbFindString");
        auto* replace = form.findChild<TMoxComboBox*>("cmbReplaceString");
        const char* pairs[][2] = {{"colour", "color"}, {"Draft", "#FN#"}, {"teh", "the"}};
        for (auto& p : pairs) {
            find->setEditText(p[0]);
            replace->setEditText(p[1]);
            form.findChild<QPushButton*>("btnAdd")->click();
        }
        host.readFolder(dir / "Documents");
        form.CanStart(&host.panel);
        save(form, "tool-batch-replacer");
    }
    {
        TRenamerForm form(host, ini);
        prepare(form, TRenamerForm::kTextBase);
        // Keeps the form's journal inside the temporary folder instead of wherever it would go
        // otherwise.
        form.setJournalPath(dir / "journal");
        form.findChild<TMoxComboBox*>("cmbFileName")->setEditText("[N]_[C]");
        form.findChild<QSpinBox*>("spStart")->setValue(1);
        form.findChild<QSpinBox*>("spStep")->setValue(1);
        form.findChild<QComboBox*>("cmbDigits")->setCurrentIndex(1);
        host.readFolder(dir / "Documents/Archive");
        form.CanStart(&host.panel);
        save(form, "tool-renamer");
        host.modal = [&](QDialog& d) {
            // A dialog of another type is passed over without a picture. The checked cast makes
            // that possible, where the other two lambdas expect one fixed type.
            if (auto* preview = qobject_cast<TSrchRes*>(&d)) {
                preview->resize(900, 360);
                save(*preview, "rename-preview");
            }
            return 0;
        };
        form.Launch();
    }
    {
        TFinderForm form(host, ini);
        prepare(form, TFinderForm::kTextBase);
        // Set before the click, because a text prompt raised by the button is answered with this
        // value at once.
        host.askAnswer = QString::fromStdString(dir / "Documents");
        form.findChild<QPushButton*>("btnAdd")->click();
        form.findChild<TMoxComboBox*>("cmbSearchFor")->setEditText("*.txt;*.md");
        // No entry is called "nothing", so no file ends up chosen. An empty list would do the
        // opposite and choose every file.
        host.readFolder(dir / "Documents", {"nothing"});
        form.CanStart(&host.panel);
        save(form, "tool-finder");
        form.findChild<QTabWidget*>("pcFinder")->setCurrentIndex(1);
        save(form, "tool-finder-advanced");
        form.findChild<QTabWidget*>("pcFinder")->setCurrentIndex(0);
        // The default options value 31357 is 0x7A7D and has this bit set. Clearing it leaves
        // 0x5A7D, which generalOptions() then reports during the launch below.
        host.options &= ~0x2000u;
        host.modal = [&](QDialog& d) {
            auto& view = static_cast<TSrchRes&>(d);
            view.resize(900, 420);
            vrx::test::waitFor([&] { return view.searchFinished(); });
            view.list()->setFocus();
            // Rows count from 0, so this is the third one. It can be selected only after the
            // search has filled the list, hence the wait above.
            view.list()->setCurrentIndex(view.list()->model()->index(2, 0));
            view.ChooseCurrentRow();
            save(view, "search-results");
            return 0;
        };
        form.Launch();
    }
    return 0;
}
