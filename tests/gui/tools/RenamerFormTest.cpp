/*
 * Checks the multi-rename form from its masks to the renamed files on disk and back again through
 * undo. A Fixture joins the form to a test host whose panel supplies the chosen files; CanStart
 * takes in that panel before Launch is called. Launch first shows a preview in a TSrchRes window
 * and, if the rename is started there, a second window that follows the run. The host's modal
 * callback receives both in turn and tells them apart by type.
 */
#include "renamer/RenameMask.h"
#include "gui/results/SrchRes.h"
#include "gui/results/ViewRenReplacer.h"
#include "gui/tools/renamer/RenamerForm.h"

#include "core/Settings.h"
#include "gui/controls/MoxComboBox.h"
#include "gui/tools/ToolTestHost.h"
#include "support/GuiTestMain.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include <filesystem>

using namespace vrx;
using namespace vrx::gui;
using vrx::test::ToolTestHost;

namespace {

struct Fixture {
    vrx::test::TempDir dir;
    ToolTestHost host;
    IniFile ini;
    TRenamerForm form{host, ini};
    Fixture()
    {
        form.RegisterDefaultTexts(TRenamerForm::kTextBase);
        form.Initialize();
        // The journal goes into the test's own temporary folder, so undo finds only renames made
        // by this Fixture.
        form.setJournalPath(dir / "journal");
    }
    template <typename T>
    T* child(const char* name) { return form.findChild<T*>(name); }
    void masks(const QString& name, const QString& ext)
    {
        child<TMoxComboBox>("cmbFileName")->setEditText(name);
        child<TMoxComboBox>("cmbFileExt")->setEditText(ext);
    }
    // The digits list starts at one digit, so its index is one less than the number: 2 digits is
    // index 1, and the counter then writes 1 as 01.
    void counter(int start, int step, int digits)
    {
        child<QSpinBox>("spStart")->setValue(start);
        child<QSpinBox>("spStep")->setValue(step);
        child<QComboBox>("cmbDigits")->setCurrentIndex(digits - 1);
    }
};

}  // namespace

class RenamerFormTest : public QObject {
    Q_OBJECT
private slots:
    void tokenButtonsAppendToTheirMask();
    void previewShowsTheNewNamesThenTheRunRenames();
    void previewMarksAndCountsConflicts();
    void cancelledPreviewRenamesNothing();
    void undoGivesTheOldNamesBack();
    void counterSettingsFollowTheRestoreOption();
};

// Both masks are emptied first because the form starts with a name mask of its own, [N]. After
// that the text must show the tokens in the order of the clicks, each appended to the mask its
// button belongs to.
void RenamerFormTest::tokenButtonsAppendToTheirMask()
{
    Fixture f;
    f.masks("", "");
    for (const char* b : {"btnName", "btnRange", "btnCounter", "btnDate", "btnTima", "VRXBitBtn1"}) f.child<QPushButton>(b)->click();
    for (const char* b : {"btnExt", "btnExtRange", "btnExtCounter"}) f.child<QPushButton>(b)->click();
    QCOMPARE(f.child<TMoxComboBox>("cmbFileName")->currentText(), QString("[N][N1-12][C][YMD][hms][F]"));
    QCOMPARE(f.child<TMoxComboBox>("cmbFileExt")->currentText(), QString("[E][E1-3][C]"));
    QCOMPARE(f.child<QPushButton>("btnStartOperation")->text(), QString("&Preview Rename"));
}

void RenamerFormTest::previewShowsTheNewNamesThenTheRunRenames()
{
    Fixture f;
    f.dir.write("work/readme.TXT", "r");
    f.host.readFolder(f.dir / "work");
    f.masks("[N]_[C]", "[E]");
    f.counter(1, 1, 2);
    QVERIFY(f.form.CanStart(&f.host.panel));

    QStringList row;
    QString caption;
    f.host.modal = [&](QDialog& d) {
        // The preview comes first and is recognised by its type; any other dialog is taken to be
        // the window of the run. The returned 1 and 0 equal QDialog::Accepted and
        // QDialog::Rejected.
        if (auto* preview = qobject_cast<TSrchRes*>(&d)) {
            caption = preview->windowTitle();
            // The one file fills row 0: columns 1 and 2 hold the old name and extension, columns 3
            // and 4 the new ones. With start 1, step 1 and two digits, [N]_[C] turns readme into
            // readme_01.
            for (int c = 0; c < preview->columnCount(); ++c) row << preview->cellText(0, c);
            preview->findChild<QPushButton*>("btnStartRename")->click();
            return 1;
        }
        auto& view = static_cast<TViewRenReplacer&>(d);
        vrx::test::waitFor([&] { return view.runFinished(); });
        return 0;
    };
    std::vector<results::TRow> rows;
    TViewRenReplacer* seen = nullptr;
    f.form.onResultsWindow = [&](TViewRenReplacer& view) { seen = &view; };
    // The first callback is copied out before host.modal gets the wrapper. If the wrapper called
    // host.modal instead of the copy, it would call itself without end.
    auto modal = f.host.modal;
    f.host.modal = [&](QDialog& d) {
        const int r = modal(d);
        // For the preview, seen is still null, so nothing is read. For the run's window the rows
        // are copied while the dialog is still there, because its model need not outlive Launch.
        if (seen == &d) rows = seen->model().Rows();
        return r;
    };
    f.form.Launch();

    QCOMPARE(caption, QString("Preview Multi-Rename Tool"));
    QCOMPARE(row.value(1), QString("readme"));
    QCOMPARE(row.value(2), QString("TXT"));
    QCOMPARE(row.value(3), QString("readme_01"));
    QCOMPARE(row.value(4), QString("TXT"));
    QVERIFY(std::filesystem::exists(f.dir / "work/readme_01.TXT"));
    // Row 0 is the heading and row 1 the file. The model keeps the status text with a marker byte
    // at its end.
    QCOMPARE(rows.size(), std::size_t(2));
    QCOMPARE(rows[1][1], std::string("successful\x02"));
    // The panel entry took the new name and lost its choice.
    QCOMPARE(f.host.panel.ChosenCount, 0);
    bool renamed = false;
    for (int i = 0; i < f.host.panel.EntryCount; ++i) renamed |= f.host.panel.NameOf(f.host.panel.entry(i)) == "readme_01.TXT";
    QVERIFY(renamed);
    QCOMPARE(f.host.busyChanges, (std::vector<bool>{true, false}));
}

void RenamerFormTest::previewMarksAndCountsConflicts()
{
    Fixture f;
    f.dir.write("work/a.txt", "a");
    f.dir.write("work/b.txt", "b");
    f.dir.write("work/c.txt", "c");
    f.host.readFolder(f.dir / "work", {"a.txt", "b.txt"});
    f.masks("c", "[E]");   // a.txt and b.txt both want c.txt, which is taken
    QVERIFY(f.form.CanStart(&f.host.panel));
    std::vector<bool> conflicts;
    QString status;
    f.host.modal = [&](QDialog& d) {
        auto& preview = static_cast<TSrchRes&>(d);
        for (int r = 0; r < preview.RowTotal(); ++r) conflicts.push_back(preview.rowConflicts(r));
        status = preview.statusText();
        // Start Rename is never pressed here, so the conflicts are read from the preview alone and
        // no file is renamed.
        return 0;
    };
    f.form.Launch();
    // The ternary guards messages[0], as the text argument may be evaluated even when the check
    // passes and the list is empty.
    QVERIFY2(f.host.messages.empty(), f.host.messages.empty() ? "" : qPrintable(f.host.messages[0].text));
    QCOMPARE(conflicts, (std::vector<bool>{true, true}));
    QVERIFY2(status.contains("2 cannot be renamed"), qPrintable(status));
}

void RenamerFormTest::cancelledPreviewRenamesNothing()
{
    Fixture f;
    f.dir.write("work/x.txt", "x");
    f.host.readFolder(f.dir / "work");
    f.masks("y", "[E]");
    QVERIFY(f.form.CanStart(&f.host.panel));
    bool sawResults = false;
    f.host.modal = [&](QDialog& d) {
        if (auto* preview = qobject_cast<TSrchRes*>(&d)) {
            preview->findChild<QPushButton*>("btnExit")->click();
            return 0;
        }
        // Reached only by a dialog that is not the preview, which would mean that a run was
        // started after the cancel.
        sawResults = true;
        return 0;
    };
    f.form.Launch();
    QVERIFY(!sawResults);
    QVERIFY(std::filesystem::exists(f.dir / "work/x.txt"));
    QVERIFY(!f.host.panel.Busy);

    f.host.readFolder(f.dir / "work", {"nothing"});
    QVERIFY(!f.form.CanStart(&f.host.panel));
    // CanStart does more than answer: it also brings the Start button in line with the panel it
    // was given.
    QVERIFY(!f.child<QPushButton>("btnStartOperation")->isEnabled());
}

void RenamerFormTest::undoGivesTheOldNamesBack()
{
    Fixture f;
    f.dir.write("work/old.txt", "o");
    f.host.readFolder(f.dir / "work");
    f.masks("new", "[E]");
    QVERIFY(f.form.CanStart(&f.host.panel));
    f.host.modal = [&](QDialog& d) {
        if (auto* preview = qobject_cast<TSrchRes*>(&d)) {
            preview->findChild<QPushButton*>("btnStartRename")->click();
            return 1;
        }
        auto& view = static_cast<TViewRenReplacer&>(d);
        vrx::test::waitFor([&] { return view.runFinished(); });
        return 0;
    };
    f.form.Launch();
    QVERIFY(std::filesystem::exists(f.dir / "work/new.txt"));
    // Undo is asked of the same form after the run is over. It must move the file back and not
    // copy it, so new.txt has to be gone as well. Once undone, the rename is used up, and a second
    // try only says that there is nothing to undo.
    f.form.undoAction()->trigger();
    QVERIFY(std::filesystem::exists(f.dir / "work/old.txt"));
    QVERIFY(!std::filesystem::exists(f.dir / "work/new.txt"));
    QCOMPARE(f.host.messages.back().text, QString("1 of 1 files got their old names back."));
    f.form.undoAction()->trigger();
    QCOMPARE(f.host.messages.back().text, QString("There is no rename to undo."));
}

void RenamerFormTest::counterSettingsFollowTheRestoreOption()
{
    for (const bool restore : {false, true}) {
        Fixture f;
        // Saving on exit is on in both passes; only the restore option differs, so every
        // difference below comes from it.
        f.host.options = restore ? (kGeneralSaveOnExit | kGeneralRestoreRenamer) : kGeneralSaveOnExit;
        f.ini.writeInteger(kSectionRenamer, "RnStartAt", 7);
        // Two list positions share one number: 2 + 16 * 3 = 50, where 50 % 16 = 2 is the index in
        // the digits list and 50 / 16 = 3 the index in the case list.
        f.ini.writeInteger(kSectionRenamer, "RnStatus", 2 + 16 * 3);
        f.form.LoadSettings();
        QCOMPARE(f.child<QSpinBox>("spStart")->value(), restore ? 7 : 0);
        QCOMPARE(f.child<QComboBox>("cmbDigits")->currentIndex(), restore ? 2 : 0);
        QCOMPARE(f.child<QComboBox>("cmbCaseSensitive")->currentIndex(), restore ? 3 : 0);
        QCOMPARE(f.child<TMoxComboBox>("cmbFileName")->currentText(), QString("[N]"));   // absent value keeps the form's
        f.child<QSpinBox>("spStart")->setValue(42);
        f.form.SaveSettings();
        // Without the restore option the stored 7 must survive although the form shows 42, and no
        // RnStepBy entry may appear. The name mask is saved in both passes.
        QCOMPARE(f.ini.readInteger(kSectionRenamer, "RnStartAt", -1), restore ? 42 : 7);
        QCOMPARE(f.ini.value(kSectionRenamer, "RnStepBy").has_value(), restore);
        QCOMPARE(f.ini.readString(kSectionRenamer, "MASK_NAME_VALUE"), std::string("[N]"));
    }
}

VRX_GUI_TEST_MAIN(RenamerFormTest)
#include "RenamerFormTest.moc"
