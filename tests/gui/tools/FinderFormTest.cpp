/*
 * Plays the part of a user at the finder form and its results window, with ToolTestHost standing
 * in for the main program. Each test builds its own Fixture, fills a temporary folder where a
 * search needs files, sets the form's controls and calls Launch. The host's modal callback
 * receives the dialog that Launch opens, waits there for the search and copies what the window
 * shows into locals. The checks on those copies run after Launch has returned, so modal has to be
 * set before Launch is called.
 */
#include "finder/FinderCriteria.h"
#include "core/Settings.h"
#include "gui/results/SrchRes.h"
#include "gui/tools/finder/FinderForm.h"

#include "gui/controls/MoxComboBox.h"
#include "gui/tools/ToolTestHost.h"
#include "support/GuiTestMain.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QMouseEvent>
#include <QToolButton>

using namespace vrx;
using namespace vrx::gui;
using vrx::test::ToolTestHost;

namespace {

// The order of the members matters: form is built from host and ini, so both are declared before
// it and are destroyed after it.
struct Fixture {
    vrx::test::TempDir dir;
    ToolTestHost host;
    IniFile ini;
    TFinderForm form{host, ini};
    Fixture()
    {
        form.RegisterDefaultTexts(TFinderForm::kTextBase);
        form.Initialize();
        form.show();
    }
    // Looks a control up by its object name and type. findChild gives null when either does not
    // match, so renaming a control in the form, or changing its class, breaks the tests that ask
    // for it here.
    template <typename T>
    T* child(const char* name) { return form.findChild<T*>(name); }
    // The Add button asks for its path through the host, so the answer has to be in place before
    // the click, which runs the button's handler at once.
    void addPath(const std::string& path)
    {
        host.askAnswer = QString::fromStdString(path);
        child<QPushButton>("btnAdd")->click();
    }
    void mask(const QString& m) { child<TMoxComboBox>("cmbSearchFor")->setEditText(m); }
};

}  // namespace

class FinderFormTest : public QObject {
    Q_OBJECT
private slots:
    void controlRules();
    void searchPathsDecideTheStartButton();
    void nothingFoundIsSaidOnlyOnceTheSearchHasEnded();
    void resultsShowFolderRowsSortAndGoToTheBasket();
    void stoppingALongSearchKeepsItsResults();
    void duplicatesShowLocationAndNeverSort();
    void briefViewListsEveryFileWithItsFolder();
    void choosingKeysAndRightDrag();
    void datePickersWriteTheLocalesDatesWithTheWholeYear();
    void regularExpressionBoxSearchesByTheExpression();
};

// The format must follow the locale in order and separators but keep four digits for the year, as
// in M/d/yyyy for en_US. The default locale is changed only while the Fixture is built and is put
// back before the comparison, because a failing QCOMPARE leaves the function at once and would
// otherwise leave the foreign locale to the tests after it.
void FinderFormTest::datePickersWriteTheLocalesDatesWithTheWholeYear()
{
    const QLocale before;
    // Only the first entry spells out std::pair: it fixes the element type, and the braces after
    // it are converted to that type.
    for (const auto& [locale, format] : {std::pair{"de_DE", "dd.MM.yyyy"}, {"en_US", "M/d/yyyy"}, {"en_GB", "dd/MM/yyyy"}}) {
        QLocale::setDefault(QLocale(locale));
        Fixture f;
        QLocale::setDefault(before);
        for (const char* picker : {"dtpDateFirst", "dtpDateEnd"})
            QCOMPARE(f.child<QDateTimeEdit>(picker)->displayFormat(), QString(format));
    }
}

void FinderFormTest::controlRules()
{
    Fixture f;
    auto* dup = f.child<QCheckBox>("chkDuplicates");
    auto* name = f.child<QCheckBox>("chkSameName");
    auto* size = f.child<QCheckBox>("chkSameSize");
    // While the duplicate search is off, its two boxes are grey and disabled. Turning it on checks
    // both, and turning it off makes them grey again whatever they held.
    QCOMPARE(name->checkState(), Qt::PartiallyChecked);
    QVERIFY(!name->isEnabled());
    dup->click();
    QCOMPARE(name->checkState(), Qt::Checked);
    QCOMPARE(size->checkState(), Qt::Checked);
    name->click();
    QCOMPARE(name->checkState(), Qt::Unchecked);
    size->click();   // unchecking the last one checks the other
    QCOMPARE(size->checkState(), Qt::Unchecked);
    QCOMPARE(name->checkState(), Qt::Checked);
    dup->click();
    QCOMPARE(name->checkState(), Qt::PartiallyChecked);
    QVERIFY(!size->isEnabled());

    auto* between = f.child<QCheckBox>("chkDateBetween");
    auto* notOlder = f.child<QCheckBox>("chkNotOlderThen");
    // The two date limits exclude each other, and the test clicks them in both orders. The last
    // click is on the "between" box, which is why Criteria must report dateBetween set and
    // notOlderThan clear further down.
    between->click();
    notOlder->click();
    QVERIFY(!between->isChecked());
    between->click();
    QVERIFY(!notOlder->isChecked());

    for (const char* box : {"chkArchive", "chkReadOnly", "chkHidden", "chkDirectory", "chkSystem"})
        QCOMPARE(f.child<QCheckBox>(box)->checkState(), Qt::PartiallyChecked);
    // One box is unchecked, one is checked and chkHidden is left alone, so the three values of
    // AttributeBox are each read back once from Criteria. setCheckState goes straight to the
    // wanted state, where a click would step a three-state box to its next one.
    f.child<QCheckBox>("chkReadOnly")->setCheckState(Qt::Unchecked);
    f.child<QCheckBox>("chkArchive")->setCheckState(Qt::Checked);
    const finder::FinderCriteria c = f.form.Criteria();
    QCOMPARE(c.readOnly, finder::AttributeBox::Unchecked);
    QCOMPARE(c.archive, finder::AttributeBox::Checked);
    QCOMPARE(c.hidden, finder::AttributeBox::Grey);
    QVERIFY(c.dateBetween && !c.notOlderThan);
}

void FinderFormTest::searchPathsDecideTheStartButton()
{
    Fixture f;
    // The list names the entries to choose. Nothing in this folder is called "nothing", so the
    // panel has no chosen entry and only a search path can allow the start.
    f.host.readFolder(f.dir.path(), {"nothing"});
    QVERIFY(!f.form.CanStart(&f.host.panel));
    QVERIFY(!f.child<QCheckBox>("chkFindInSelDirs")->isEnabled());
    f.addPath("/tmp/one");
    // The proposal is the folder of the panel beside the tool.
    QCOMPARE(f.host.prompts.back(), "Add directory or drive for search in|" + QString::fromStdString(f.dir.path()));
    QVERIFY(f.form.CanStart(&f.host.panel));
    // Edit must replace the path in place: one path remains, /tmp/two, not two of them. The test
    // selects no row itself, so Edit and Delete have to act on the path that was just added.
    f.host.askAnswer = "/tmp/two";
    f.child<QPushButton>("btnEdit")->click();
    QCOMPARE(f.form.SearchPaths(), QStringList{"/tmp/two"});
    f.child<QPushButton>("btnDelete")->click();
    QVERIFY(!f.form.CanStart(&f.host.panel));
    // With chosen entries the "only chosen" box is offered and checked for an empty list.
    f.dir.write("a.txt", "a");
    // Read again without a list of names, the panel has a.txt as a chosen entry. The path list is
    // empty since the Delete click, so the chosen entry alone must allow the start.
    f.host.readFolder(f.dir.path());
    QVERIFY(f.form.CanStart(&f.host.panel));
    QVERIFY(f.child<QCheckBox>("chkFindInSelDirs")->isChecked());
    // A path added then is meant to be searched: the search leaves the chosen entries.
    f.addPath("/tmp/three");
    QVERIFY(!f.child<QCheckBox>("chkFindInSelDirs")->isChecked());
    QVERIFY(!f.form.Criteria().onlyChosen);
    QCOMPARE(f.form.Criteria().searchPaths, std::vector<std::string>{"/tmp/three"});
}

void FinderFormTest::nothingFoundIsSaidOnlyOnceTheSearchHasEnded()
{
    Fixture f;
    // The fifty folders give the search some length, so that the loop below can look at the window
    // while the search is still running. Each file is an x.txt, which the mask *.none cannot
    // match.
    for (int i = 0; i < 50; ++i) f.dir.write("tree/d" + std::to_string(i) + "/x.txt", "x");
    f.addPath(f.dir / "tree");
    f.mask("*.none");
    // Results are carried out of the callback in locals because QVERIFY and QCOMPARE fail by
    // returning from the enclosing function without a value. A lambda that returns int cannot do
    // that, and leaving the lambda would not end the test.
    bool saidWhileRunning = false, saidAtEnd = false;
    QString status;
    f.host.modal = [&](QDialog& d) {
        auto& view = static_cast<TSrchRes&>(d);
        while (!view.searchFinished()) {
            // The |= keeps a single early sighting, even if the message has gone again by the next
            // pass.
            saidWhileRunning |= view.showsNotFound();
            // The test pumps the events by hand between two looks, so that whatever reaches the
            // window as a posted event or a timer is handled while the loop waits.
            QCoreApplication::processEvents();
        }
        saidAtEnd = view.showsNotFound();
        status = view.statusText();
        return 0;
    };
    f.form.Launch();
    QVERIFY(!saidWhileRunning);
    QVERIFY(saidAtEnd);
    QCOMPARE(status, QString("0 files in finder"));
    // The busy state must go on once and off once, in this order; a search that finds nothing also
    // has to release it.
    QCOMPARE(f.host.busyChanges, (std::vector<bool>{true, false}));
}

void FinderFormTest::resultsShowFolderRowsSortAndGoToTheBasket()
{
    Fixture f;
    // The sizes are 300, 1 and 20 bytes, spread over two folders so that sorting within a folder
    // and sorting over the whole list give different orders. The .dat file is there to be left out
    // by the mask.
    f.dir.write("r/a/big.txt", std::string(300, 'b'));
    f.dir.write("r/a/small.txt", "s");
    f.dir.write("r/b/mid.txt", std::string(20, 'm'));
    f.dir.write("r/b/other.dat", "o");
    f.addPath(f.dir / "r");
    f.mask("*.txt");
    f.host.options &= ~kGeneralChooseFoundFiles;   // nothing chosen when the search ends
    int rows = 0;
    bool greenHeader = false, sendBefore = true, sendAfter = false;
    QStringList sizeOrder;
    std::size_t basketEntries = 0;
    f.host.modal = [&](QDialog& d) {
        auto& view = static_cast<TSrchRes&>(d);
        vrx::test::waitFor([&] { return view.searchFinished(); });
        rows = view.RowTotal();
        greenHeader = view.rowIsHeader(0) && view.list()->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>() == QColor(0, 128, 0);
        auto* send = view.findChild<QPushButton*>("btnSendToBasket");
        sendBefore = send->isEnabled();
        view.sortByColumn(2);   // size ascending; clicking Attr does nothing
        view.sortByColumn(4);
        // Header rows are skipped, and column 0 holds the name without its extension, so the list
        // reads "small" and not "small.txt".
        for (int r = 0; r < view.RowTotal(); ++r)
            if (!view.rowIsHeader(r)) sizeOrder << view.cellText(r, 0);
        view.list()->setFocus();
        // The key goes to the list after it has been given the focus. Ctrl+A chooses the found
        // files, and that is what must enable the basket button.
        QTest::keyClick(view.list(), Qt::Key_A, Qt::ControlModifier);
        sendAfter = send->isEnabled();
        send->click();
        basketEntries = static_cast<std::size_t>(f.host.basketState.Master.EntryCount);
        // Row 0 is the header of r/a. After the sort by size, row 1 is that folder's smallest
        // file, so GoToFile has to report small.txt and not big.txt.
        view.list()->setCurrentIndex(view.list()->model()->index(1, 0));
        view.GoToFile();
        return 0;
    };
    f.form.Launch();
    QCOMPARE(rows, 5);   // 3 files in 2 folders, one header row per folder
    QVERIFY(greenHeader);
    QVERIFY(!sendBefore);
    QVERIFY(sendAfter);
    // Folder r/a gives small (1 byte) and big (300), then r/b gives mid (20). A sort across
    // folders would have put mid before big.
    QCOMPARE(sizeOrder, (QStringList{"small", "big", "mid"}));   // sorted inside each folder
    // The basket counts the three files only; the two folder headers, though rows of the list,
    // must not be sent.
    QCOMPARE(basketEntries, std::size_t(3));
    QCOMPARE(f.host.wentTo, (f.dir / "r/a") + "|small.txt");
}

// Each of the 400 folders holds one hit, so a search that runs to its end shows 400 files and 400
// headers, 800 rows. Fewer than 800 rows at the end shows that the stop came in time.
void FinderFormTest::stoppingALongSearchKeepsItsResults()
{
    Fixture f;
    for (int i = 0; i < 400; ++i) f.dir.write("deep/d" + std::to_string(i) + "/hit.txt", "h");
    f.addPath(f.dir / "deep");
    int rowsAtStop = 0, rowsAfter = 0;
    bool finished = false;
    QString stopText;
    f.host.modal = [&](QDialog& d) {
        auto& view = static_cast<TSrchRes&>(d);
        // Waits for the first row, so that there is a result which the stop could lose.
        vrx::test::waitFor([&] { return view.RowTotal() > 0; });
        rowsAtStop = view.RowTotal();
        view.findChild<QPushButton*>("btnStopSearch")->click();
        // No events are pumped by the test between the click and this line: the stop must be
        // complete when the click returns, with no further results needed to finish it.
        finished = view.searchFinished();
        rowsAfter = view.RowTotal();
        stopText = view.findChild<QPushButton*>("btnStopSearch")->text();
        return 0;
    };
    f.form.Launch();
    QVERIFY(finished);
    QVERIFY(rowsAtStop > 0);
    // More rows may still arrive between the first count and the stop, so the count may grow but
    // must not shrink.
    QVERIFY(rowsAfter >= rowsAtStop);
    QVERIFY2(rowsAfter < 800, "the search ran to its end before the stop");
    QCOMPARE(stopText, QString("&Cancel"));
}

void FinderFormTest::duplicatesShowLocationAndNeverSort()
{
    Fixture f;
    // The two files called "same" differ in letter case and in size, 1 and 2 bytes. They count as
    // duplicates only when names are compared without regard to case and sizes are ignored.
    f.dir.write("d/one/same.txt", "1");
    f.dir.write("d/two/SAME.txt", "22");
    f.dir.write("d/two/unique.txt", "3");
    f.addPath(f.dir / "d");
    f.child<QCheckBox>("chkDuplicates")->click();
    // Turning the duplicate search on has checked both boxes, so this click takes the size out of
    // the comparison.
    f.child<QCheckBox>("chkSameSize")->click();   // same name only
    QStringList names, captions;
    QString sortedFirst;
    bool viewModeShown = true;
    f.host.modal = [&](QDialog& d) {
        auto& view = static_cast<TSrchRes&>(d);
        vrx::test::waitFor([&] { return view.searchFinished(); });
        for (int c = 0; c < view.columnCount(); ++c) captions << view.columnCaption(c);
        for (int r = 0; r < view.RowTotal(); ++r) names << view.cellText(r, 0);
        view.sortByColumn(2);
        // The two names differ in case, so the text of the first cell tells which of them is on
        // top. It must be the same after the attempt to sort.
        sortedFirst = view.cellText(0, 0);
        viewModeShown = view.findChild<QWidget*>("gbViewMode")->isVisible();
        return 0;
    };
    f.form.Launch();
    QCOMPARE(captions.last(), QString("Location"));
    QCOMPARE(names.size(), 2);   // the unique name is not listed
    QVERIFY(!names.contains("unique"));
    QCOMPARE(sortedFirst, names.first());
    QVERIFY(!viewModeShown);
}

void FinderFormTest::briefViewListsEveryFileWithItsFolder()
{
    Fixture f;
    f.dir.write("b/x/one.txt", "1");
    f.dir.write("b/y/two.txt", "2");
    f.addPath(f.dir / "b");
    f.mask("*.txt");
    f.host.options &= ~kGeneralChooseFoundFiles;
    int fullRows = 0, briefRows = 0, backRows = 0;
    QStringList brief;
    f.host.modal = [&](QDialog& d) {
        auto& view = static_cast<TSrchRes&>(d);
        vrx::test::waitFor([&] { return view.searchFinished(); });
        fullRows = view.RowTotal();
        view.findChild<QToolButton*>("btnSetModeBrief")->click();
        briefRows = view.RowTotal();
        for (int r = 0; r < briefRows; ++r) brief << view.cellText(r, 0);
        view.findChild<QToolButton*>("btnSetModeFull")->click();
        backRows = view.RowTotal();
        return 0;
    };
    f.form.Launch();
    // In full view the two folders and their two files make 4 rows. Brief view drops the headers,
    // which leaves 2 rows that carry the whole path instead, and going back must restore all 4.
    QCOMPARE(fullRows, 4);
    QCOMPARE(briefRows, 2);
    QCOMPARE(backRows, 4);
    QCOMPARE(brief, (QStringList{QString::fromStdString(f.dir / "b/x/one.txt"), QString::fromStdString(f.dir / "b/y/two.txt")}));
}

void FinderFormTest::choosingKeysAndRightDrag()
{
    Fixture f;
    for (const char* n : {"a.txt", "b.txt", "c.txt", "d.log"}) f.dir.write(std::string("k/") + n, "x");
    f.addPath(f.dir / "k");
    f.host.options &= ~kGeneralChooseFoundFiles;
    f.host.askAnswer = "*.txt";
    std::vector<bool> afterDrag, afterKeys, afterMask;
    f.host.modal = [&](QDialog& d) {
        auto& view = static_cast<TSrchRes&>(d);
        vrx::test::waitFor([&] { return view.searchFinished(); });
        // visualRect gives usable positions only for rows that are laid out and in view, so the
        // window gets a fixed size, is shown and has a moment to settle before any centre is
        // computed.
        view.resize(600, 300);
        view.show();
        QTest::qWait(20);
        auto* list = view.list();
        auto centre = [&](int row) { return list->visualRect(list->model()->index(row, 0)).center(); };
        // Rows: header, a, b, c, d. Right-press on a chooses it; dragging over b and c chooses them.
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, centre(1));
        // A move has no button as its cause, but the held right button is in its state; this is
        // how Qt reports a drag. The move to row 2 is sent before this one, so the cursor passes
        // the rows in order.
        QMouseEvent move(QEvent::MouseMove, centre(3), list->viewport()->mapToGlobal(centre(3)), Qt::NoButton,
                         Qt::RightButton, Qt::NoModifier);
        QMouseEvent moveB(QEvent::MouseMove, centre(2), list->viewport()->mapToGlobal(centre(2)), Qt::NoButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &moveB);
        QApplication::sendEvent(list->viewport(), &move);
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, centre(3));
        for (int r = 1; r <= 4; ++r) afterDrag.push_back(view.rowIsChosen(r));
        // Space toggles the row at the cursor; Insert toggles and moves down.
        list->setFocus();
        list->setCurrentIndex(list->model()->index(2, 0));
        QTest::keyClick(list, Qt::Key_Space);
        list->setCurrentIndex(list->model()->index(3, 0));
        QTest::keyClick(list, Qt::Key_Insert);
        // The drag had chosen a, b and c. Space takes b away, Insert takes c away and moves the
        // cursor to row 4, so only a stays chosen and the fifth value, for the cursor, is true.
        for (int r = 1; r <= 4; ++r) afterKeys.push_back(view.rowIsChosen(r));
        afterKeys.push_back(list->currentIndex().row() == 4);
        QTest::keyClick(list, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
        QTest::keyClick(list, Qt::Key_Plus, Qt::KeypadModifier);   // asks for a mask: *.txt
        for (int r = 1; r <= 4; ++r) afterMask.push_back(view.rowIsChosen(r));
        return 0;
    };
    f.form.Launch();
    QCOMPARE(afterDrag, (std::vector<bool>{true, true, true, false}));
    QCOMPARE(afterKeys, (std::vector<bool>{true, false, false, false, true}));
    QCOMPARE(afterMask, (std::vector<bool>{true, true, true, false}));
    // The host records a prompt as the question and the proposed text, joined by a bar. The form
    // proposes *.*, and the answer *.txt chooses a, b and c but not d.log.
    QCOMPARE(f.host.prompts.back(), QString("Select files|*.*"));
}

void FinderFormTest::regularExpressionBoxSearchesByTheExpression()
{
    Fixture f;
    f.dir.write("r/dated.txt", "due 2024-12-21");
    f.dir.write("r/plain.txt", "due tomorrow");
    f.addPath(f.dir / "r");
    f.child<QCheckBox>("chkFindText")->click();
    QCheckBox* box = f.child<QCheckBox>("chkRegex");
    QVERIFY(box->isEnabled());
    box->click();
    QVERIFY(!f.form.findChild<QRadioButton*>("rbOr")->isEnabled());   // one expression, no words
    // The expression \d{4}-\d\d finds "2024-12" in dated.txt and nothing in plain.txt, whereas a
    // search for the literal text would find neither.
    f.child<TMoxComboBox>("cmbTextToFind")->setEditText("\\d{4}-\\d\\d");
    QStringList found;
    f.host.modal = [&](QDialog& d) {
        auto& view = static_cast<TSrchRes&>(d);
        vrx::test::waitFor([&] { return view.searchFinished(); });
        for (int r = 0; r < view.RowTotal(); ++r)
            if (!view.rowIsHeader(r)) found << view.cellText(r, 0);
        return 0;
    };
    f.form.Launch();
    QCOMPARE(found, QStringList{"dated"});

    f.child<TMoxComboBox>("cmbTextToFind")->setEditText("(\\d");
    // The pattern has three characters, and the missing bracket is noticed at its end, so the
    // reported offset is 3. The form must refuse with a message.
    QVERIFY(f.host.refusesSaying([&] { f.form.Launch(); }, "does not compile at offset 3"));
}

// The test class is declared in a .cpp file, so the moc output has to be included after it;
// without that, the code behind Q_OBJECT would be missing at link time.
VRX_GUI_TEST_MAIN(FinderFormTest)
#include "FinderFormTest.moc"
