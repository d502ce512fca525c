/*
 * Tests the replace form, its preview and its results window on real files, and the table model
 * that colours the results. Tests that run the form read a temporary folder into the host's panel,
 * type the texts and call Launch, or press Preview. The host's modal callback then holds the
 * TViewRenReplacer window, waits for the run to finish and copies rows, captions and comments for
 * checks made after Launch. A preview goes through the same callback, and starting the replacement
 * from it brings a second window.
 */
#include "jobs/Replacer.h"
#include "undo/TakeBack.h"
#include "gui/results/ResultsTableModel.h"
#include "gui/results/ViewRenReplacer.h"
#include "gui/tools/replacer/ReplacerForm.h"

#include "gui/tools/ToolTestHost.h"
#include "support/GuiTestMain.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace vrx;
using namespace vrx::gui;
using vrx::test::ToolTestHost;

namespace {

// Reads in binary mode, so that CR LF and LF stay distinct in the comparisons. A file that cannot
// be opened gives an empty string, not an error.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Holds no folder of its own. Tests that need files declare their TempDir before the Fixture, so
// the folder is removed only after the form and host are gone.
struct Fixture {
    ToolTestHost host;
    IniFile ini;
    TReplacerForm form{host, ini};
    Fixture()
    {
        form.RegisterDefaultTexts(TReplacerForm::kTextBase);
        form.Initialize();
        form.LoadSettings();
    }
    template <typename T>
    T* child(const char* name) { return form.findChild<T*>(name); }
    void type(const char* memo, const QString& text) { child<QPlainTextEdit>(memo)->setPlainText(text); }
};

}  // namespace

class ReplacerFormTest : public QObject {
    Q_OBJECT
private slots:
    void modeRadiosSetTheBoxesAndPanels_data();
    void modeRadiosSetTheBoxesAndPanels();
    void headModeClearsTheCaseBoxAndInsertsAsTyped();
    void runShowsEachFileWithItsSizesAndTotalsAndSavesTheReport();
    void justFindChangesNothingAndSaysSoInTheCaption();
    void typedLineBreaksFollowEachFilesLineEnding();
    void refusesWithoutTextOrChosenFiles();
    void regularExpressionBoxReplacesByTheExpression();
    void abortAsksThenStopsAndKeepsTheRows();
    void statusCellsAreColouredByTheirMarker();
    void previewChangesNothingShowsTheLinesAndStartRunsExactlyIt();
    void aClosedPreviewLeavesNoMarkNoUndoAndNoRun();
};

// Qt Test calls this first and then runs the slot of the same name without _data once for each
// row. The mode numbers are single bits from 1 to 128. Insertion at the head or foot has no text
// to match, so its match boxes are disabled; a plain search writes nothing, so it offers no backup
// copy.
void ReplacerFormTest::modeRadiosSetTheBoxesAndPanels_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("checksEnabled");
    QTest::addColumn<bool>("backupShown");
    QTest::addColumn<bool>("replaceShown");
    QTest::addColumn<bool>("endingShown");
    QTest::newRow("replace") << "rbReplace" << 1 << true << true << true << false;
    QTest::newRow("before") << "rbInsBefore" << 16 << true << true << true << false;
    QTest::newRow("after") << "rbInsAfter" << 8 << true << true << true << false;
    QTest::newRow("between") << "rbInsBeetween" << 32 << true << true << true << true;
    QTest::newRow("delete") << "rbDelete" << 2 << true << true << false << false;
    QTest::newRow("head") << "rbInsToHead" << 4 << false << true << false << false;
    QTest::newRow("foot") << "rbInsToFoot" << 64 << false << true << false << false;
    QTest::newRow("just find") << "rbJustFind" << 128 << true << false << false << false;
}

void ReplacerFormTest::modeRadiosSetTheBoxesAndPanels()
{
    QFETCH(QString, radio);
    QFETCH(int, mode);
    QFETCH(bool, checksEnabled);
    QFETCH(bool, backupShown);
    QFETCH(bool, replaceShown);
    QFETCH(bool, endingShown);
    Fixture f;
    // isVisible is false for every child of a hidden window, so without this the checks for shown
    // panels would fail and those for hidden ones would prove nothing.
    f.form.show();
    // Start from the most different state, so every rule has something to change.
    f.child<QRadioButton>(radio == "rbInsBeetween" ? "rbJustFind" : "rbInsBeetween")->click();
    // The temporary byte array lives until the end of the whole statement, so the pointer stays
    // valid through the lookup and the click.
    f.child<QRadioButton>(radio.toLatin1().constData())->click();
    QCOMPARE(f.form.SelectedMode(), mode);
    QCOMPARE(f.child<QCheckBox>("chkWholeWord")->isEnabled(), checksEnabled);
    QCOMPARE(f.child<QCheckBox>("chkCaseSensitive")->isEnabled(), checksEnabled);
    QCOMPARE(f.child<QCheckBox>("chkBkCopy")->isVisible(), backupShown);
    QCOMPARE(f.child<QWidget>("pnlTextToReplace")->isVisible(), replaceShown);
    QCOMPARE(f.child<QWidget>("pnlEnding")->isVisible(), endingShown);
    QCOMPARE(f.child<QRadioButton>("rbReplace")->text(), QString("Re&place with"));
    QCOMPARE(f.child<QPushButton>("btnStartOperation")->text(), QString("&Start Replace"));
}

void ReplacerFormTest::headModeClearsTheCaseBoxAndInsertsAsTyped()
{
    Fixture f;
    // Both boxes are checked while the mode still allows it, so that choosing the head mode has
    // something to clear.
    f.child<QCheckBox>("chkCaseSensitive")->setChecked(true);
    f.child<QCheckBox>("chkWholeWord")->setChecked(true);
    f.child<QRadioButton>("rbInsToHead")->click();
    QVERIFY(!f.child<QCheckBox>("chkCaseSensitive")->isChecked());
    QVERIFY(!f.child<QCheckBox>("chkWholeWord")->isChecked());
    f.type("memFind", "Head Line\n");
    const jobs::TReplaceInput input = f.form.ReplaceInput();
    QCOMPARE(input.Mode, 4);
    // The typed line break comes out of ReplaceInput as CR LF, and the capital letters stay as
    // typed.
    QCOMPARE(input.Find, std::string("Head Line\r\n"));
    QVERIFY(input.CaseSensitive);   // no small-letter folding of the text to insert
}

void ReplacerFormTest::runShowsEachFileWithItsSizesAndTotalsAndSavesTheReport()
{
    vrx::test::TempDir dir;
    // The text is 1000 bytes with three hits written over the dots, so its length stays 1000. Each
    // abc grows from 3 to 7 letters, which adds 3 * 4 = 12 bytes and gives 1012. The second file
    // has no hit and must be reported as unchanged.
    std::string changed(1000, '.');
    for (int at : {10, 500, 900}) changed.replace(static_cast<std::size_t>(at), 3, "abc");
    dir.write("a.txt", changed);
    dir.write("b.txt", std::string(20, 'x'));
    Fixture f;
    f.host.readFolder(dir.path());
    f.type("memFind", "abc");
    f.type("mmReplace", "abcdefg");
    QVERIFY(f.form.CanStart(&f.host.panel));

    std::vector<results::TRow> rows, totals;
    QString comment;
    bool filtered = false;
    const std::string report = dir / "report.html";
    f.host.modal = [&](QDialog& d) {
        auto& view = static_cast<TViewRenReplacer&>(d);
        vrx::test::waitFor([&] { return view.runFinished(); });
        // Rows and totals are copied here because the window and its model belong to the dialog
        // and need not exist after Launch.
        rows = view.model().Rows();
        totals = view.model().Totals();
        comment = view.comment();
        view.findChild<QRadioButton*>("rbFailed")->click();
        // The filter is read before the next click shows all rows again. With no failed file the
        // grid still has one row, and its status cell is empty.
        filtered = view.rowsModel()->rowCount() == 1 && view.rowsModel()->cell(0, 5).empty();
        view.findChild<QRadioButton*>("rbAll")->click();
        view.saveResults(QString::fromStdString(report));
        return 0;
    };
    f.form.Launch();

    // Row 0 is the heading, so the files are rows 1 and 2. The columns are path, old size, new
    // size, difference, number of replacements and status; sizes are written with a space between
    // thousands.
    QCOMPARE(rows.size(), std::size_t(3));
    QCOMPARE(rows[1][0], dir / "a.txt");
    QCOMPARE(rows[1][1], std::string("1 000"));
    QCOMPARE(rows[1][2], std::string("1 012"));
    QCOMPARE(rows[1][3], std::string("12"));
    QCOMPARE(rows[1][4], std::string("3"));
    QCOMPARE(rows[1][5], std::string("successful\x02"));
    QCOMPARE(rows[2][5], std::string("unchanged"));
    QCOMPARE(totals[1][1], std::string("2"));      // all files
    QCOMPARE(totals[2][1], std::string("1"));      // unchanged
    QCOMPARE(totals[3][1], std::string("1"));      // successful
    QCOMPARE(totals[3][4], std::string("12"));
    QCOMPARE(totals[4][1], std::string("0"));      // failed
    QCOMPARE(comment, QString("Operation completed!"));
    QVERIFY(filtered);   // no failed file: one empty row
    QCOMPARE(std::filesystem::file_size(dir / "a.txt"), std::uintmax_t(1012));
    const std::string html = readFile(report);
    // In the report, the marker at the end of the status text has become a font colour. #00C800 is
    // the same green as QColor(0, 200, 0) in the grid.
    QVERIFY(html.find("<font color=#00C800>successful</font>") != std::string::npos);
    // The panel got the marks, the busy flag went on and off, the panels were refreshed.
    QCOMPARE(f.host.busyChanges, (std::vector<bool>{true, false}));
    QCOMPARE(f.host.refreshes, 1);
    QVERIFY(!f.host.panel.Busy);
}

void ReplacerFormTest::typedLineBreaksFollowEachFilesLineEnding()
{
    vrx::test::TempDir dir;
    dir.write("lf.txt", "one\ntwo\n");
    dir.write("crlf.txt", "one\r\ntwo\r\n");
    Fixture f;
    f.host.readFolder(dir.path());
    // Sends real key presses, so the line break is made by the Return key in the box itself, as
    // for a user, and not by text that the test has set.
    auto typeLines = [&](const char* memo, const char* first, const char* second) {
        auto* box = f.child<QPlainTextEdit>(memo);
        box->setFocus();
        QTest::keyClicks(box, first);
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, second);
    };
    typeLines("memFind", "one", "two");
    typeLines("mmReplace", "1", "2");
    QVERIFY(f.form.CanStart(&f.host.panel));
    f.host.modal = [&](QDialog& d) {
        auto& view = static_cast<TViewRenReplacer&>(d);
        vrx::test::waitFor([&] { return view.runFinished(); });
        return 0;
    };
    f.form.Launch();
    // One typed pair of texts must match both files, although one breaks its lines with LF and the
    // other with CR LF. Each file then keeps its own kind: 1\n2\n here and 1\r\n2\r\n in the
    // other.
    QCOMPARE(readFile(dir / "lf.txt"), std::string("1\n2\n"));
    QCOMPARE(readFile(dir / "crlf.txt"), std::string("1\r\n2\r\n"));
}

void ReplacerFormTest::justFindChangesNothingAndSaysSoInTheCaption()
{
    vrx::test::TempDir dir;
    dir.write("a.txt", "one abc two abc");
    Fixture f;
    f.host.readFolder(dir.path());
    f.child<QRadioButton>("rbJustFind")->click();
    f.type("memFind", "abc");
    // A replacement text is filled in on purpose: in this mode it must have no effect on the file.
    f.type("mmReplace", "zzz");
    QString caption;
    std::string status;
    f.host.modal = [&](QDialog& d) {
        auto& view = static_cast<TViewRenReplacer&>(d);
        vrx::test::waitFor([&] { return view.runFinished(); });
        caption = view.windowTitle();
        status = view.model().Rows().back()[4];
        return 0;
    };
    f.form.Launch();
    QVERIFY(caption.endsWith(". (JUST FIND. Will not make any changes!)"));
    // The last row is the only file's, and column 4 counts its hits: abc occurs twice.
    QCOMPARE(status, std::string("2"));
    QCOMPARE(readFile(dir / "a.txt"), std::string("one abc two abc"));
}

void ReplacerFormTest::refusesWithoutTextOrChosenFiles()
{
    vrx::test::TempDir dir;
    dir.write("a.txt", "abc");
    Fixture f;
    // No file is called "none", so no entry is chosen although the folder has one.
    f.host.readFolder(dir.path(), {"none"});
    f.type("memFind", "abc");
    QVERIFY(!f.form.CanStart(&f.host.panel));
    QVERIFY(!f.child<QPushButton>("btnStartOperation")->isEnabled());
    // Launch is called directly, past the disabled button, because it has to make its own check
    // and give the reason in a message.
    f.form.Launch();
    QCOMPARE(f.host.messages.size(), std::size_t(1));
    QCOMPARE(f.host.messages[0].text, QString("No files selected!"));
    QCOMPARE(f.host.messages[0].title, QString("VRX Version 3.8"));

    f.host.readFolder(dir.path());
    f.type("memFind", "");
    QVERIFY(!f.form.CanStart(&f.host.panel));
    bool shown = false;
    // The callback only records that a dialog was opened; a refusal must come before any window
    // appears and must leave the panel free.
    f.host.modal = [&](QDialog&) { shown = true; return 0; };
    f.form.Launch();
    QVERIFY(!shown);
    QCOMPARE(f.host.messages.back().text, QString("No Text in window"));
    QVERIFY(!f.host.panel.Busy);
}

void ReplacerFormTest::abortAsksThenStopsAndKeepsTheRows()
{
    vrx::test::TempDir dir;
    // There are enough files for the run to be still going when the test interrupts it. Counting
    // from 1000 gives names of equal length, f1000 to f1399.
    for (int i = 0; i < 400; ++i) dir.write("many/f" + std::to_string(1000 + i) + ".txt", "abc abc");
    Fixture f;
    f.host.readFolder(dir / "many");
    f.type("memFind", "abc");
    f.type("mmReplace", "x");
    bool keptAfterNo = false, openAfterYes = false, finished = false, aborted = false;
    std::size_t rows = 0;
    QString comment, question;
    f.host.modal = [&](QDialog& d) {
        auto& view = static_cast<TViewRenReplacer&>(d);
        // The window has to be visible for the isVisible checks below to tell a window that stayed
        // open from one that was closed.
        view.show();
        vrx::test::waitFor([&] { return view.model().DataRowCount() >= 2; });
        // The answer is set before each reject, since the question is asked and answered inside
        // that call. After No the window must stay open and the run must go on.
        f.host.answer = [](const QString&) { return QMessageBox::No; };
        view.reject();
        keptAfterNo = view.isVisible() && !view.runFinished();
        question = f.host.messages.back().text;
        f.host.answer = [](const QString&) { return QMessageBox::Yes; };
        // After Yes the run must be over by the time reject returns, yet the window stays open so
        // that the rows done so far can still be read.
        view.reject();
        openAfterYes = view.isVisible();
        finished = view.runFinished();
        aborted = view.aborted();
        rows = view.model().DataRowCount();
        comment = view.comment();
        return 0;
    };
    f.form.Launch();
    QCOMPARE(question, QString("Abort operation?"));
    QVERIFY(keptAfterNo);
    QVERIFY(openAfterYes);
    QVERIFY(finished);
    QVERIFY(aborted);
    QCOMPARE(comment, QString("Operation aborted!"));
    QVERIFY(rows >= 2);
    // With 400 files, a full list would mean that the run had ended by itself and the abort had
    // not been tested.
    QVERIFY2(rows < 400, "the run ended before the stop");
}

// Works on the model and its grid alone, without form or host, so each status can be fed in
// directly. A stage other than 0 is added to the text: status 1 with stage 5 reads failed_5. An
// empty QColor() in the table means that the cell has no colour of its own.
void ReplacerFormTest::statusCellsAreColouredByTheirMarker()
{
    results::TResultsModel model;
    model.SetResultsMode(results::kReplaceRun);
    const struct {
        int status, stage;
        const char* text;
        QColor colour;
    } cases[] = {{1, 0, "failed", QColor(255, 0, 0)},       {1, 5, "failed_5", QColor(255, 0, 0)},
                 {2, 0, "successful", QColor(0, 200, 0)},   {4, 0, "not found", QColor()},
                 {8, 0, "unchanged", QColor()},             {16, 0, "not supported", QColor(255, 0, 0)},
                 {64, 0, "protected from changes", QColor(255, 0, 0)}};
    for (const auto& c : cases) {
        model.AddFileRow("/f");
        // Fills the row that AddFileRow has just added, so the two calls belong together and in
        // this order. The last two numbers are the sizes, both 10.
        model.ShowFileResult(c.status, c.stage, 1, 10, 10);
    }
    ResultsTableModel grid(model, ResultsTableModel::Grid::Rows);
    // The grid leaves out the model's heading row, so grid row r is the case with the same index.
    for (int r = 0; r < grid.rowCount(); ++r) {
        const auto& c = cases[r];
        QCOMPARE(grid.index(r, 5).data(Qt::DisplayRole).toString(), QString(c.text));
        QCOMPARE(grid.index(r, 5).data(Qt::ForegroundRole).value<QColor>(), c.colour);
        // For failed and not found files the size column must show a question mark instead of the
        // 10 that was passed in.
        const bool failed = c.status == 1 || c.status == 4;
        QCOMPARE(grid.index(r, 1).data(Qt::DisplayRole).toString(), failed ? QString("?") : QString("10"));
    }
    QCOMPARE(grid.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);

    // A failed row's reason is in every cell's tip; a row without one tips its text only.
    model.AddFileRow("/g");
    model.ShowFileResult(1, 0, 0, 1, 1, "opening the file: Permission denied");
    // The row was added to the model behind the grid's back, so the grid has to be told before its
    // row count is read again.
    grid.rowsChanged();
    const int last = grid.rowCount() - 1;
    QCOMPARE(grid.index(last, 5).data(Qt::ToolTipRole).toString(), QString("failed\nopening the file: Permission denied"));
    QCOMPARE(grid.index(last, 0).data(Qt::ToolTipRole).toString(), QString("/g\nopening the file: Permission denied"));
    QCOMPARE(grid.index(0, 5).data(Qt::ToolTipRole).toString(), QString("failed"));
}

void ReplacerFormTest::previewChangesNothingShowsTheLinesAndStartRunsExactlyIt()
{
    vrx::test::TempDir dir;
    const std::string a = "keep\none abc\nkeep\n";
    // One file has a hit on its second line, one has none, and one has a document's extension, so
    // the changes pane has three different things to say.
    dir.write("a.txt", a);
    dir.write("b.txt", "nothing here\n");
    dir.write("c.docx", "not really a document, abc");
    Fixture f;
    f.host.readFolder(dir.path());
    f.type("memFind", "abc");
    f.type("mmReplace", "xyz");
    QVERIFY(f.form.CanStart(&f.host.panel));

    int windows = 0;
    bool unchangedOnDisk = false;
    QString caption, paneA, htmlA, paneB, paneDoc;
    std::vector<results::TRow> realRows;
    bool modes[2] = {};
    f.host.modal = [&](QDialog& d) {
        auto& view = static_cast<TViewRenReplacer&>(d);
        vrx::test::waitFor([&] { return view.runFinished(); });
        // The first window is the preview, the second the real run. std::min keeps the index
        // inside the array should more windows ever come, and the final count of 2 would then fail
        // the test.
        modes[std::min(windows, 1)] = view.previewing();
        if (++windows == 2) {
            realRows = view.model().Rows();
            return 0;
        }
        caption = view.windowTitle();
        // Read while the preview is still open and before Start Replace is pressed; later the file
        // is changed for good.
        unchangedOnDisk = readFile(dir / "a.txt") == a;
        // Makes the named file the current row and returns what the changes pane shows for it. The
        // model's row 0 is the heading, so model row r is grid row r - 1.
        auto select = [&](const std::string& name) {
            const auto& rows = view.model().Rows();
            for (std::size_t r = 1; r < rows.size(); ++r)
                if (rows[r][0] == dir / name) view.infoGrid()->setCurrentIndex(view.rowsModel()->index(int(r) - 1, 0));
            return view.changesText();
        };
        paneA = select("a.txt");
        htmlA = view.changesHtml();
        paneB = select("b.txt");
        paneDoc = select("c.docx");
        // What the form says now is not what was previewed: the real run must not take it.
        f.type("memFind", "keep");
        view.startReplaceButton()->click();
        return 0;
    };
    f.form.findChild<QPushButton*>("btnPreview")->click();

    QCOMPARE(windows, 2);
    QVERIFY(modes[0] && !modes[1]);
    QVERIFY(caption.endsWith(" - Preview: no file is changed"));
    QVERIFY(unchangedOnDisk);
    // Only the changed line appears, once as removed and once as added; the two unchanged keep
    // lines must not be listed around it.
    QVERIFY2(paneA.contains("- one abc") && paneA.contains("+ one xyz") && !paneA.contains("keep"), qPrintable(paneA));
    QVERIFY(paneA.indexOf("2") < paneA.indexOf("- one abc"));   // the line's number
    QVERIFY(htmlA.contains("#ffd7d5") && htmlA.contains("#ccffd8"));
    QCOMPARE(paneB, QString("No line of this file changes."));
    QCOMPARE(paneDoc, QString("(document)"));
    // Only the previewed replacement of abc was made. Had the run taken the text typed afterwards,
    // both keep lines would now be xyz and abc would still be there.
    QCOMPARE(readFile(dir / "a.txt"), std::string("keep\none xyz\nkeep\n"));
    QCOMPARE(readFile(dir / "b.txt"), std::string("nothing here\n"));
    // Four rows are the heading and the three files.
    QCOMPARE(realRows.size(), std::size_t(4));   // the same three files
    // The busy state is set for the preview and again for the run, with no release in between, and
    // is released once at the end.
    QCOMPARE(f.host.busyChanges, (std::vector<bool>{true, true, false}));
}

void ReplacerFormTest::regularExpressionBoxReplacesByTheExpression()
{
    vrx::test::TempDir dir;
    dir.write("a.txt", "on 2024-12-21 and 1999-01-02");
    Fixture f;
    QCheckBox* box = f.child<QCheckBox>("chkRegex");
    QCOMPARE(box->text(), QString("Regular expression"));
    // Between two texts and at the file's ends there is no expression to match.
    for (const char* mode : {"rbInsBeetween", "rbInsToHead", "rbInsToFoot"}) {
        f.child<QRadioButton>(mode)->click();
        QVERIFY2(!box->isEnabled(), mode);
    }
    f.child<QRadioButton>("rbReplace")->click();
    QVERIFY(box->isEnabled());
    box->click();
    f.host.readFolder(dir.path());
    f.type("memFind", "(\\d{4})-(\\d\\d)-(\\d\\d)");
    // The groups are numbered from the left, so $3.$2.$1 turns 2024-12-21 into 21.12.2024. Both
    // dates in the file must be changed.
    f.type("mmReplace", "$3.$2.$1");
    f.host.modal = [&](QDialog& d) {
        vrx::test::waitFor([&] { return static_cast<TViewRenReplacer&>(d).runFinished(); });
        return 0;
    };
    f.form.Launch();
    QCOMPARE(readFile(dir / "a.txt"), std::string("on 21.12.2024 and 02.01.1999"));

    // A pattern that does not compile says where, and nothing runs.
    f.host.readFolder(dir.path());   // the run took the file's choice away
    f.type("memFind", "(\\d");
    // The three characters of the pattern leave a bracket open, which shows at offset 3, its end.
    // The file must still hold the result of the first run.
    QVERIFY(f.host.refusesSaying([&] { f.form.Launch(); }, "does not compile at offset 3"));
    QCOMPARE(readFile(dir / "a.txt"), std::string("on 21.12.2024 and 02.01.1999"));
}

void ReplacerFormTest::aClosedPreviewLeavesNoMarkNoUndoAndNoRun()
{
    vrx::test::TempDir dir;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // Undo records go below the test's own folder, so the list of undo runs starts empty and holds
    // only what this test adds. The variable is set before the form is built and gets its old
    // value back at the end.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir / "data"));
    dir.write("files/a.txt", "abc\n");
    Fixture f;
    // The files are in a folder of their own, next to the data folder, so the undo records never
    // appear among the panel's entries.
    f.host.readFolder(dir / "files");
    f.type("memFind", "abc");
    f.type("mmReplace", "x");
    QVERIFY(f.form.CanStart(&f.host.panel));
    int windows = 0;
    bool startEnabled = true;
    f.host.modal = [&](QDialog& d) {
        auto& view = static_cast<TViewRenReplacer&>(d);
        vrx::test::waitFor([&] { return view.runFinished(); });
        ++windows;
        view.reject();   // closed without Start Replace
        startEnabled = view.startReplaceButton()->isEnabled();
        return 0;
    };
    f.form.findChild<QPushButton*>("btnPreview")->click();
    QCOMPARE(windows, 1);
    QVERIFY(startEnabled);   // it was there to press
    QCOMPARE(readFile(dir / "files/a.txt"), std::string("abc\n"));
    // A run leaves its result mark on the panel's entries; after a mere preview every entry must
    // still have 0.
    for (int i = 0; i < f.host.panel.EntryCount; ++i) QCOMPARE(f.host.panel.entry(i).ResultStatus, std::uint32_t(0));
    QVERIFY(undo::ListUndoRuns().empty());

    // A real run is recorded for undo.
    f.form.Launch();
    QCOMPARE(readFile(dir / "files/a.txt"), std::string("x\n"));
    // Exactly one record, which belongs to the real run; the preview before it must not have added
    // one.
    QCOMPARE(undo::ListUndoRuns().size(), std::size_t(1));
    qputenv("XDG_DATA_HOME", oldData);
}

VRX_GUI_TEST_MAIN(ReplacerFormTest)
#include "ReplacerFormTest.moc"
