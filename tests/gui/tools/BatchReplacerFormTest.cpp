/*
 * Drives the batch replacement form through its own widgets, with a test host in place of the main
 * program. The host records messages, proposed names and busy changes, supplies the file names
 * that Load and Save would ask for, and passes result windows to a callback. Rows enter the table
 * by the Add button or from a file, CanStart() is asked about the host's panel, and Launch() or
 * the preview then works on files in a temporary directory. The tests compare the grid, the
 * messages and the file contents afterwards.
 */
#include "jobs/BatchReplacer.h"
#include "tables/TextTable.h"
#include "gui/results/ResultsTableModel.h"
#include "gui/results/ViewRenReplacer.h"
#include "gui/tools/batch/BatchReplacerForm.h"

#include "gui/controls/MoxComboBox.h"
#include "gui/tools/ToolTestHost.h"
#include "support/GuiTestMain.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <fstream>
#include <sstream>

using namespace vrx;
using namespace vrx::gui;
using vrx::test::ToolTestHost;

namespace {

// Binary mode keeps line ends as they are on disk, so the comparisons are exact. A file that
// cannot be opened reads as an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The form is built on host and ini, so both must be declared before it; they are then also
// destroyed after it.
struct Fixture {
    ToolTestHost host;
    IniFile ini;
    TBatchReplacerForm form{host, ini};
    Fixture()
    {
        form.RegisterDefaultTexts(TBatchReplacerForm::kTextBase);
        form.Initialize();
        form.LoadSettings();
        form.show();
    }
    template <typename T>
    T* child(const char* name) { return form.findChild<T*>(name); }
    TMoxComboBox* find() { return child<TMoxComboBox>("cmbFindString"); }
    TMoxComboBox* replace() { return child<TMoxComboBox>("cmbReplaceString"); }
    // The check box is set on each call, so the state left by an earlier row cannot leak into the
    // next. The form may refuse the row; callers see that in RowsCount() and the messages.
    void add(const QString& f, const QString& r, bool sensitive = false)
    {
        find()->setEditText(f);
        replace()->setEditText(r);
        child<QCheckBox>("chkCaseSensitive")->setChecked(sensitive);
        child<QPushButton>("btnAdd")->click();
    }
    // Column 0 holds the case setting, 1 the find text and 2 the replacement. A cell without an
    // item reads as empty text, so the two cannot be told apart here.
    QString cell(int row, int column)
    {
        auto* item = child<QTableWidget>("sgBatch")->item(row, column);
        return item ? item->text() : QString();
    }
};

}  // namespace

class BatchReplacerFormTest : public QObject {
    Q_OBJECT
private slots:
    void refusedFindTextSelectsFromOneBeforeTheError();
    void addModifyAndDeleteRows();
    void loadErrorKeepsTheGridAndSaveProposesTheTableName();
    void startChecksTheTableThenRunsOverTheChosenFiles();
    void startSelectsTheFirstInvalidRow();
    void previewShowsTheChangedLinesAndStartRunsTheTableItShowed();
};

void BatchReplacerFormTest::refusedFindTextSelectsFromOneBeforeTheError()
{
    Fixture f;
    f.add("", "anything");
    QCOMPARE(f.host.messages.size(), std::size_t(1));
    QCOMPARE(f.host.messages[0].text, QString("Please specify text in the \"Find this string\" field"));

    f.add("#300#", "x");
    QCOMPARE(f.host.messages.size(), std::size_t(2));
    QCOMPARE(f.host.messages[1].text,
             QString("The Find string contains a Pattern Match expression which is not valid."));
    // In #300# the selection starts at index 3, the last 0, and runs to the end of the text.
    QCOMPARE(f.find()->lineEdit()->selectedText(), QString("0#"));
    QCOMPARE(f.form.RowsCount(), 0);
    QVERIFY(f.cell(0, 1).isEmpty());

    f.add("ok", "#300#");
    QCOMPARE(f.host.messages.back().text,
             QString("The Replace With string contains a Pattern Match expression which is not valid."));
    QCOMPARE(f.form.RowsCount(), 0);
}

void BatchReplacerFormTest::addModifyAndDeleteRows()
{
    Fixture f;
    f.add("one", "1", true);
    f.add("two", "2");
    QCOMPARE(f.form.RowsCount(), 2);
    QCOMPARE(f.cell(0, 0), QString("Sensitive"));
    QCOMPARE(f.cell(1, 0), QString("Insensitive"));
    QCOMPARE(f.find()->currentText(), QString("two"));   // the boxes keep their texts

    auto* grid = f.child<QTableWidget>("sgBatch");
    // Moving to a row copies it into the boxes and enables Modify, which then writes the edited
    // boxes back to that same row.
    grid->setCurrentCell(0, 1);
    QVERIFY(f.child<QPushButton>("btnModify")->isEnabled());
    QCOMPARE(f.find()->currentText(), QString("one"));
    QVERIFY(f.child<QCheckBox>("chkCaseSensitive")->isChecked());
    f.find()->setEditText("uno");
    f.child<QPushButton>("btnModify")->click();
    QCOMPARE(f.cell(0, 1), QString("uno"));
    // Unlike Add, Modify empties the boxes and switches itself off, and the number of rows stays
    // the same.
    QVERIFY(f.find()->currentText().isEmpty());
    QVERIFY(!f.child<QPushButton>("btnModify")->isEnabled());
    QCOMPARE(f.form.RowsCount(), 2);

    grid->setCurrentCell(0, 0);
    f.child<QPushButton>("btnDelete")->click();
    QCOMPARE(f.form.RowsCount(), 1);
    QCOMPARE(f.cell(0, 1), QString("two"));
    // No row is picked between the two clicks: after the first one the remaining row can be
    // deleted straight away.
    f.child<QPushButton>("btnDelete")->click();
    QCOMPARE(f.form.RowsCount(), 0);
    QCOMPARE(grid->rowCount(), 1);   // one empty row stays
    QVERIFY(f.cell(0, 1).isEmpty());
    f.host.readFolder(QDir::tempPath().toStdString());
    QVERIFY(!f.form.CanStart(&f.host.panel));
    QVERIFY(!f.child<QPushButton>("btnDelete")->isEnabled());
    QVERIFY(!f.child<QPushButton>("btnSave")->isEnabled());
    QVERIFY(!f.child<QPushButton>("btnStartOperation")->isEnabled());
}

void BatchReplacerFormTest::loadErrorKeepsTheGridAndSaveProposesTheTableName()
{
    vrx::test::TempDir dir;
    Fixture f;
    f.add("keep", "me");
    std::string bad;
    for (int line = 1; line <= 6; ++line) bad += "\"a\";\"b\"\r\n";
    // Six good lines come before the bad one, which has a tab where the semicolon belongs. A
    // loader that filled the grid while reading would therefore be caught by the row count below.
    bad += "\"a\"\t\"b\"\r\n";
    f.host.openName = QString::fromStdString(dir.write("broken.rtbl", bad));
    f.child<QPushButton>("btnLoad")->click();
    QVERIFY(!f.host.messages.empty());
    QVERIFY2(f.host.messages.back().text.startsWith("Error load table! "), qPrintable(f.host.messages.back().text));
    QCOMPARE(f.form.RowsCount(), 1);
    QCOMPARE(f.cell(0, 1), QString("keep"));

    // A plain file without quotes loads too. Its two rows replace the row kept so far, and its
    // name becomes the base of the next proposal.
    f.host.openName = QString::fromStdString(dir.write("mytable.csv", "alpha;beta\r\ngamma;delta\r\n"));
    const auto before = f.host.messages.size();
    f.child<QPushButton>("btnLoad")->click();
    QVERIFY2(f.host.messages.size() == before, qPrintable(f.host.messages.back().text));
    QCOMPARE(f.form.RowsCount(), 2);
    QCOMPARE(f.cell(1, 2), QString("delta"));

    f.host.saveName = QString::fromStdString(dir / "saved.rtbl");
    f.host.readFolder(dir.path());
    // The result is not needed, but the call comes before the click because a disabled button
    // ignores click().
    f.form.CanStart(&f.host.panel);
    f.child<QPushButton>("btnSave")->click();
    // The proposal takes the loaded name with the table extension, so mytable.csv gives
    // mytable.rtbl. After saving, the form goes by the name that was really chosen.
    QCOMPARE(f.host.proposedNames.back(), QString("mytable.rtbl"));
    QCOMPARE(f.host.messages.size(), before);
    QCOMPARE(f.form.TableFileName(), dir / "saved.rtbl");
}

void BatchReplacerFormTest::startChecksTheTableThenRunsOverTheChosenFiles()
{
    vrx::test::TempDir dir;
    dir.write("notes.txt", "cat and dog");
    Fixture f;
    f.host.readFolder(dir.path());
    // Launch() is called directly on an empty table to show that it makes its own check and does
    // not rely on the button state.
    f.child<QPushButton>("btnStartOperation")->setEnabled(true);
    f.form.Launch();
    QCOMPARE(f.host.messages.back().text, QString("No data in Grid"));
    QCOMPARE(f.host.messages.back().icon, QMessageBox::Critical);

    f.add("cat", "#FN#");
    f.add("dog", "bird");
    QVERIFY(f.form.CanStart(&f.host.panel));
    std::string status;
    // The callback stands in for showing the window. It must wait for the run to finish, or the
    // status and the file would be read too early.
    f.host.modal = [&](QDialog& d) {
        auto& view = static_cast<TViewRenReplacer&>(d);
        vrx::test::waitFor([&] { return view.runFinished(); });
        status = view.model().Rows().back()[5];
        return 0;
    };
    f.form.Launch();
    QCOMPARE(status, std::string("successful\x02"));
    std::ifstream in(dir / "notes.txt");
    std::stringstream s;
    s << in.rdbuf();
    // #FN# gives the file name without its extension, so cat becomes notes.
    QCOMPARE(s.str(), std::string("notes and bird"));
    // Exactly one pair is expected: the launch refused for the empty grid must not have touched
    // the busy state.
    QCOMPARE(f.host.busyChanges, (std::vector<bool>{true, false}));
}

void BatchReplacerFormTest::startSelectsTheFirstInvalidRow()
{
    vrx::test::TempDir dir;
    dir.write("f.txt", "x");
    Fixture f;
    // The table is written directly to a file because the Add button would refuse the bad row.
    tables::TReplacementTable table;
    table.addRow(false, "fine", "ok");
    table.addRow(true, "bad#300#", "x");
    QVERIFY(tables::SaveTable(dir / "t.rtbl", table));
    f.host.openName = QString::fromStdString(dir / "t.rtbl");
    f.child<QPushButton>("btnLoad")->click();
    QCOMPARE(f.form.RowsCount(), 2);
    f.host.readFolder(dir.path());
    QVERIFY(f.form.CanStart(&f.host.panel));
    bool shown = false;
    // The flag shows whether a run window was opened at all; one bad row must stop the launch
    // before that, even though the row above it is valid.
    f.host.modal = [&](QDialog&) { shown = true; return 0; };
    f.form.Launch();
    QVERIFY(!shown);
    QCOMPARE(f.host.messages.back().text,
             QString("The Find string contains a Pattern Match expression which is not valid."));
    // Rows count from 0, so 1 is the second row. Its text is put into the find box, where the same
    // tail 0# is selected as after a refused Add.
    QCOMPARE(f.child<QTableWidget>("sgBatch")->currentRow(), 1);
    QCOMPARE(f.find()->currentText(), QString("bad#300#"));
    QCOMPARE(f.find()->lineEdit()->selectedText(), QString("0#"));
}

void BatchReplacerFormTest::previewShowsTheChangedLinesAndStartRunsTheTableItShowed()
{
    vrx::test::TempDir dir;
    dir.write("notes.txt", "first\ncat and dog\n");
    Fixture f;
    f.host.readFolder(dir.path());
    f.add("cat", "#FN#");   // a file macro: the preview's copy must answer to the file's own name
    f.add("dog", "bird");
    QVERIFY(f.form.CanStart(&f.host.panel));
    std::string duringPreview, afterRun;
    QString pane;
    int windows = 0;
    // This callback serves two windows: the preview first, then the run reached through its
    // replace button. The counter makes the second call return as soon as the run has finished.
    f.host.modal = [&](QDialog& d) {
        auto& view = static_cast<TViewRenReplacer&>(d);
        vrx::test::waitFor([&] { return view.runFinished(); });
        if (++windows == 2) return 0;
        duringPreview = readFile(dir / "notes.txt");
        view.infoGrid()->setCurrentIndex(view.rowsModel()->index(0, 0));
        pane = view.changesText();
        // This row would change the line "first" if the run read the grid again. The final file
        // still has that line, so the run used the table from the time of the preview.
        f.add("first", "changed after the preview");
        view.startReplaceButton()->click();
        return 0;
    };
    f.child<QPushButton>("btnPreview")->click();
    QCOMPARE(windows, 2);
    QCOMPARE(duringPreview, std::string("first\ncat and dog\n"));
    // The pane lists a changed line with its old and new text and leaves out the unchanged first
    // line.
    QVERIFY2(pane.contains("- cat and dog") && pane.contains("+ notes and bird") && !pane.contains("first"),
             qPrintable(pane));
    QCOMPARE(readFile(dir / "notes.txt"), std::string("first\nnotes and bird\n"));
}

VRX_GUI_TEST_MAIN(BatchReplacerFormTest)
#include "BatchReplacerFormTest.moc"
