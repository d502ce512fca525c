/*
 * Drives the main window's commands by keys, buttons and menu actions and checks the files, the
 * Basket and the panel state afterwards. Each test fills a temporary folder, starts a window on it
 * and works in the left panel. Query dialogs do not open: the window's query hook records what
 * would have been asked and returns the answer the test has set. Files and settings are put in
 * place before the window starts, and answers before the key that needs them.
 */
#include "gui/fileops/StandardQuery.h"
#include "gui/panels/Favorites.h"
#include "gui/panels/BrowserForm.h"
#include "gui/shell/MainForm.h"
#include "panels/Choosing.h"
#include "panels/MultiFolder.h"
#include "support/GuiTestMain.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>

#include <QAction>

#include <filesystem>

using vrx::gui::TBrowserForm;
using vrx::gui::TMainForm;
using vrx::gui::TStandardQuery;

namespace {

// A main window whose left panel shows folder "a" and whose right panel shows folder "b".
struct Commands {
    // Members are destroyed in reverse order: the window goes first, then the context it holds a
    // reference to, and last the folder with the settings file and the data.
    vrx::test::TempDir dir;
    std::unique_ptr<vrx::gui::ProgramContext> context;
    std::unique_ptr<TMainForm> form;
    // What the latest query showed. Both stay empty until a query comes up, which lets a test
    // prove that none did.
    QString question, proposed;
    bool sendBoxShown = false;
    // 1 confirms a query and 2 cancels it. Cancelling is the default, so a test that just reads
    // the question changes no files.
    std::function<int(TStandardQuery&)> answer = [](TStandardQuery&) { return 2; };

    Commands()
    {
        std::filesystem::create_directories(dir / "a");
        std::filesystem::create_directories(dir / "b");
        // The division binds tighter than the plus, so each path is joined before the text around
        // it. 31357 is 0x7A7D; without 0x0800 it becomes 0x727D, which still has 0x0004, the trash
        // option, switched on.
        const std::string ini = "[BROWSER_LEFT]\nDirectory=" + dir / "a" + "\n[BROWSER_RIGHT]\nDirectory=" + dir / "b" +
                                "\n[MainForm]\nGeneralCheckContainer=" + std::to_string(31357 & ~0x0800) + "\n";
        context = vrx::gui::ProgramContext::forTest(dir.write("vrx.ini", ini));
    }
    // Kept apart from the constructor so that a test can write files and change settings in
    // between, before the window reads them.
    void start()
    {
        form = std::make_unique<TMainForm>(*context);
        // The query is built in full and then read instead of run, so the proposals are the ones
        // the user would see. They are recorded before the answer function may change the target.
        form->runQuery = [this](TStandardQuery& q) {
            question = q.question();
            proposed = q.target();
            sendBoxShown = !q.sendBox()->isHidden();
            return answer(q);
        };
        form->show();
        (void)QTest::qWaitForWindowExposed(form.get());
        // The left panel gets both the keyboard focus and the role of active panel, because the
        // tests send keys to its grid and commands work on the active panel.
        left()->grid()->setFocus();
        form->setActivePanel(left());
    }
    TBrowserForm* left() { return form->leftPanel(); }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(left()->grid(), static_cast<Qt::Key>(k), m); }
    void refresh() { left()->RefreshPanel(); }
    QString cursorName()
    {
        int node = 0, position = 0;
        // Position 0 is the folder's own row, not a file, so it yields an empty name just as a
        // missing entry does.
        if (!left()->CurrentEntry(node, position) || position == 0) return {};
        auto& s = left()->state();
        return QString::fromStdString(std::string(s.NameOf(s.entry(s.EntryAt(node, position)))));
    }
};

}  // namespace

class MainCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void copyProposesTheOtherFolderAndTheName()
    {
        Commands c;
        c.dir.write("a/report.txt", "r");
        c.dir.write("a/x.txt", "x");
        c.dir.write("a/y.txt", "y");
        c.start();
        c.key(Qt::Key_Down);                       // report.txt under the cursor, nothing chosen
        c.key(Qt::Key_F5);
        QCOMPARE(c.proposed, QString::fromStdString(c.dir / "b/report.txt"));
        QCOMPARE(c.question, QString("Copy file \"report.txt\" to"));
        QVERIFY(c.sendBoxShown);
        QCOMPARE(c.left()->state().ChosenCount, 0);  // the cancelled query unchose the cursor entry
        vrx::panels::ChooseInNode(c.left()->ownState(), 1, true, vrx::panels::kChooseSet);
        // The entries were chosen directly in the state and not by the panel's keys, so the totals
        // have to be counted again before F5 relies on them. With three files chosen the proposal
        // changes from the file's name to *.* and the question from a name to a count.
        vrx::panels::CountTotals(c.left()->ownState());
        c.key(Qt::Key_F5);
        QCOMPARE(c.proposed, QString::fromStdString(c.dir / "b/*.*"));
        QCOMPARE(c.question, QString("Copy 3 files to"));
    }

    void copyConfirmedCopiesTheFile()
    {
        Commands c;
        c.dir.write("a/report.txt", "content");
        c.start();
        c.answer = [](TStandardQuery&) { return 1; };
        c.key(Qt::Key_Down);
        c.key(Qt::Key_F5);
        QCOMPARE(vrx::test::readFile(c.dir / "b/report.txt"), std::string("content"));
        QCOMPARE(vrx::test::readFile(c.dir / "a/report.txt"), std::string("content"));
    }

    void shiftF6RenamesInPlaceAndTheCursorFollows()
    {
        Commands c;
        c.dir.write("a/alpha.txt", "1");
        c.dir.write("a/beta.txt", "2");
        c.start();
        // The hook has already recorded the proposed name when this runs, so the new target does
        // not disturb the check on alpha.txt below.
        c.answer = [](TStandardQuery& q) {
            q.setTarget("zeta.txt");
            return 1;
        };
        c.key(Qt::Key_Down);
        c.key(Qt::Key_F6, Qt::ShiftModifier);
        QCOMPARE(c.proposed, QString("alpha.txt"));
        QVERIFY(std::filesystem::exists(c.dir / "a/zeta.txt"));
        QVERIFY(!std::filesystem::exists(c.dir / "a/alpha.txt"));
        // The new name sorts behind beta.txt. A cursor that had merely kept its row would now
        // stand on beta.txt, so this shows that it went with the file.
        QCOMPARE(c.cursorName(), QString("zeta.txt"));
    }

    void moveAndDeleteToTheTrashAreTakenBackFromTheFileMenu()
    {
        // Both cases start from a/f.txt and must end there. The move passes through b/f.txt, and
        // undo has to empty that place again; for the trash there is no place to check, so the
        // path is empty.
        const struct {
            const char* name;
            std::function<void(Commands&)> act;
            const char* goneTo;   // where the file is after the run; empty: only in the trash
        } cases[] = {
            {"move with F6", [](Commands& c) { c.key(Qt::Key_F6); }, "b/f.txt"},
            {"delete to the trash", [](Commands& c) { c.form->DeleteChosen(false); }, ""},   // the trash option is on
        };
        for (const auto& t : cases) {
            // A new window and folder for each case keep the undo record of the first from
            // reaching the second.
            Commands c;
            // The trash and the undo journals live in the data folder: this test's own.
            const QByteArray oldData = qgetenv("XDG_DATA_HOME");
            // Set before the window starts and the operation runs, so that both the operation and
            // its undo look in the same folder.
            qputenv("XDG_DATA_HOME", QByteArray::fromStdString(c.dir / "data"));
            c.dir.write("a/f.txt", "mine");
            c.start();
            c.answer = [](TStandardQuery&) { return 1; };
            c.key(Qt::Key_Down);
            t.act(c);
            QVERIFY2(!std::filesystem::exists(c.dir / "a/f.txt"), t.name);
            if (*t.goneTo != 0) QVERIFY2(std::filesystem::exists(c.dir / t.goneTo), t.name);
            QString report;
            // Takes the place of the report window, which would otherwise wait for a user; the
            // text is kept for the check below.
            c.form->showUndoReport = [&](const QString& text) { report = text; };
            c.form->findChild<QAction*>("mnuUndoLastOperation")->trigger();
            QCOMPARE(vrx::test::readFile(c.dir / "a/f.txt"), std::string("mine"));
            if (*t.goneTo != 0) QVERIFY2(!std::filesystem::exists(c.dir / t.goneTo), t.name);
            QVERIFY2(report.startsWith("Files put back:\n"), qPrintable(report));
            qputenv("XDG_DATA_HOME", oldData);
        }
    }

    void deleteOnAFolderAsksAboutTheDirectory()
    {
        Commands c;
        std::filesystem::create_directories(c.dir / "a/old");
        c.start();
        c.key(Qt::Key_Down);
        c.key(Qt::Key_Delete);
        // The brackets and the word directory set a folder apart from a file in the question. The
        // ending comes from the trash option, which the test settings leave on.
        QCOMPARE(c.question, QString("Do you wish to delete directory [old] (to the trash)?"));
        QVERIFY(std::filesystem::exists(c.dir / "a/old"));   // cancelled
    }

    void basketDeleteRemovesOrDeletesAsTheBoxSays()
    {
        Commands c;
        const std::string file = c.dir.write("a/keep.txt", "k");
        const std::string gone = c.dir.write("a/gone.txt", "g");
        c.start();
        auto& basket = c.context->basket;
        for (const char* name : {"keep.txt", "gone.txt"}) {
            // Both files lie in the same folder, so the second round finds the node that the first
            // one added. That is why the view later has one header row and not two.
            const int node = vrx::panels::FindOrAddNode(c.dir / "a", basket.Master);
            vrx::panels::AddFileByPath(c.dir / "a", name, node, basket.Master, 0);
        }
        // The files were added straight to the Basket's state, so it is refreshed before a panel
        // shows it.
        basket.Refresh();
        c.left()->SetDisplayMode(vrx::gui::kModeBasket);
        QCOMPARE(c.left()->rowCount(), 3);           // the folder's header row and two files
        c.key(Qt::Key_Down);                          // gone.txt (names in order)
        c.answer = [](TStandardQuery& q) {
            q.sendBox()->setChecked(true);           // "&Delete from disk"
            return 1;
        };
        c.key(Qt::Key_Delete);
        QVERIFY(c.question.startsWith("Do you wish to remove "));
        // The progress window has gone; the keys are the panel's again.
        QTRY_COMPARE(QApplication::focusWidget(), c.left()->grid());
        QVERIFY(!std::filesystem::exists(gone));
        c.left()->SetDisplayMode(vrx::gui::kModeBasket);
        c.key(Qt::Key_Down);
        c.answer = [](TStandardQuery&) { return 1; };  // box unticked: only out of the Basket
        c.key(Qt::Key_Delete);
        QVERIFY(std::filesystem::exists(file));
        // Both ways empty the Basket: gone.txt left it together with its file on disk, keep.txt
        // left it while its file stayed.
        QCOMPARE(basket.Master.EntryCount, 0);
    }

    // The question says where the files go; Shift deletes past the trash as the help says.
    void deleteSaysWhereTheFilesGo_data()
    {
        QTest::addColumn<bool>("trashOption");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("inTrash");
        // Of the four combinations just this one ends in the trash: the option has to be on and
        // Shift not held.
        QTest::newRow("F8 with the trash option") << true << false << " (to the trash)?" << true;
        QTest::newRow("Shift+F8 with the trash option") << true << true << " permanently?" << false;
        QTest::newRow("F8 without it") << false << false << " permanently?" << false;
        QTest::newRow("Shift+F8 without it") << false << true << " permanently?" << false;
    }
    void deleteSaysWhereTheFilesGo()
    {
        QFETCH(bool, trashOption);
        QFETCH(bool, shift);
        QFETCH(QString, ending);
        QFETCH(bool, inTrash);
        Commands c;
        const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(c.dir / "data"));
        const std::string file = c.dir.write("a/report.txt", "r");
        // Bit 0x0004 is the trash option. Both states are set explicitly, so the rows do not
        // depend on the value in the settings file.
        c.context->settings.mainForm.GeneralCheckContainer =
            trashOption ? (c.context->settings.mainForm.GeneralCheckContainer | 0x0004u)
                        : (c.context->settings.mainForm.GeneralCheckContainer & ~0x0004u);
        c.start();
        c.key(Qt::Key_Down);
        c.answer = [](TStandardQuery&) { return 1; };
        c.key(Qt::Key_F8, shift ? Qt::ShiftModifier : Qt::NoModifier);
        // Restored ahead of the checks, because a failing check returns from the function at once
        // and would leave the variable changed for the tests that follow.
        qputenv("XDG_DATA_HOME", oldDataHome);
        QCOMPARE(c.question, "Do you wish to delete file \"report.txt\"" + ending);
        QVERIFY(!std::filesystem::exists(file));
        // Files in a freedesktop trash lie under Trash/files in the data folder, and the variable
        // set above points that folder into the test's own.
        QCOMPARE(std::filesystem::exists(c.dir / "data/Trash/files/report.txt"), inTrash);
    }

    // Choosing every entry may leave folders out (an option); unchoosing every entry never does.
    void unchooseAllTakesTheFoldersToo()
    {
        Commands c;
        std::filesystem::create_directories(c.dir / "a/sub");
        c.dir.write("a/file.txt", "f");
        c.context->settings.mainForm.GeneralCheckContainer |= 0x0008u;   // "Selected files only"
        c.start();
        c.key(Qt::Key_Down);                                            // sub
        c.key(Qt::Key_Space);
        c.key(Qt::Key_Down);
        c.key(Qt::Key_Space);
        QCOMPARE(c.left()->state().ChosenCount + 0, 2);
        // With the option applied here too, sub would stay chosen and the count would be 1 instead
        // of 0.
        c.form->findChild<QAction*>("mnuUnselAll")->trigger();
        // Counts again from the entries, so the check sees their real flags and not a total left
        // from before.
        vrx::panels::CountTotals(c.left()->state());
        QCOMPARE(c.left()->state().ChosenCount, 0);
    }

    void allFilesWithTheMaskAlreadySetDoesNothing()
    {
        Commands c;
        c.dir.write("a/one.txt", "1");
        c.start();
        c.key(Qt::Key_Down);
        c.key(Qt::Key_Space);
        c.dir.write("a/two.txt", "2");                // a re-read would show it
        c.key(Qt::Key_F10, Qt::ControlModifier);
        // One entry although the folder now holds two files, and the choice is still there: the
        // key did not make the panel read the folder again.
        QCOMPARE(c.left()->state().node(1).EntryCount, 1);
        QCOMPARE(c.left()->state().ChosenCount, 1);
    }

    void sendToBasketFillsBothViews()
    {
        Commands c;
        c.dir.write("a/one.txt", "1");
        c.dir.write("a/two.txt", "2");
        c.dir.write("a/three.txt", "3");
        c.start();
        c.key(Qt::Key_Down);
        // Insert chooses the entry and moves the cursor on, so two presses choose two different
        // files.
        c.key(Qt::Key_Insert);
        c.key(Qt::Key_Insert);
        QTest::mouseClick(c.left()->findChild<QPushButton*>("btnSendTobasket"), Qt::LeftButton);
        QCOMPARE(c.context->basket.Master.EntryCount, 2);
        // The other panel is used on purpose: it has to show what was sent from the left one,
        // since both draw on the one Basket of the context.
        TBrowserForm* right = c.form->rightPanel();
        right->SetDisplayMode(vrx::gui::kModeBasket);
        QCOMPARE(right->rowCount(), 3);            // the folder's header row and the two files
        right->setBasketMode(1);
        QCOMPARE(right->rowCount(), 2);            // one list of files
        QVERIFY(right->findChild<QLabel*>("lblBasketInfo")->text().startsWith("2"));
    }

    void favoritesMenuAddsTheFolderAndSurvivesARestart()
    {
        Commands c;
        std::filesystem::create_directories(c.dir / "a/Projects");
        c.start();
        QMenu* menu = c.form->favoritesMenu();
        QCOMPARE(menu->actions().size(), 5);          // Desktop, Documents, home, separator, Add
        c.left()->NavigateTo(c.dir / "a/Projects");
        QString proposed;
        c.form->runFavoritesDialog = [&](vrx::gui::TfrmFavorites& d) {
            proposed = d.name();
            return int(QDialog::Accepted);
        };
        c.form->AddToFavorites();
        c.form->AddToFavorites();                      // the same name twice: allowed
        QCOMPARE(proposed, QString("Projects"));
        // The five actions of before, one separator and two favourites make eight. The favourites
        // stand in front of Add, so the first of them has index 4.
        QCOMPARE(menu->actions().size(), 8);           // a second separator and two favourites
        // Leaves the folder first; otherwise the panel would already be where the favourite leads
        // and the check would prove nothing.
        c.left()->NavigateTo(c.dir / "b");
        menu->actions()[4]->trigger();                 // the first "Projects"
        QCOMPARE(c.left()->currentFolder(), QString::fromStdString(c.dir / "a/Projects"));
        c.form->SaveMainSettings();
        c.form.reset();
        // A second context reads the same settings file from disk, as a new start of the program
        // would, so the two favourites must have been written by the save above.
        auto again = vrx::gui::ProgramContext::forTest(c.context->settingsPath);
        QCOMPARE(again->settings.favorites.F_NAMES.size(), size_t(2));
        // The root has no last folder name to propose, so the path itself is used.
        QCOMPARE(vrx::gui::ProposedFavoriteName("/"), QString("/"));
    }

    void basketListSavesAndLoadsThroughTheMenu()
    {
        Commands c;
        c.dir.write("a/odd #name.txt", "1");
        c.start();
        c.key(Qt::Key_Down);
        c.form->CopyOrMove(8, false);
        QCOMPARE(c.context->basket.Master.EntryCount, 1);
        const QString list = QString::fromStdString(c.dir / "basket.lst");
        // Saving and loading both ask through this hook. It gives the same path each time, so the
        // load reads what the save wrote.
        c.form->askBasketListFile = [&](bool) { return list; };
        c.form->menuNamed("mnuFile")->findChild<QAction*>("mnuSaveBasketList")->trigger();
        // Emptied between saving and loading, so that the one entry counted at the end can have
        // come just from the list file.
        c.form->findChild<QAction*>("mnuClearBasket")->trigger();
        QCOMPARE(c.context->basket.Master.EntryCount, 0);
        c.form->menuNamed("mnuFile")->findChild<QAction*>("mnuLoadBasketList")->trigger();
        QCOMPARE(c.context->basket.Master.EntryCount, 1);
    }

    void selectFailedAddsToTheChoice()
    {
        Commands c;
        for (const char* n : {"a/f1", "a/f2", "a/f3"}) c.dir.write(n, "x");
        c.start();
        auto& s = c.left()->ownState();
        // The first file carries a failed result, the second is already chosen and the third is
        // neither. Adding the failed one gives 2; replacing the choice would give 1.
        s.entry(s.EntryAt(1, 1)).ResultStatus = 0x80;
        s.entry(s.EntryAt(1, 2)).StateFlags |= vrx::panels::kEntryChosen;
        c.form->menuNamed("mnuMark")->findChild<QAction*>("SelectFailed")->trigger();
        QCOMPARE(c.left()->state().ChosenCount, 2);
    }

    void changingToADriveReturnsToItsLastFolderOrItsRoot()
    {
        Commands c;
        std::filesystem::create_directories(c.dir / "a/deep");
        c.start();
        TBrowserForm* panel = c.left();
        // The temporary folder may lie on a different drive from one machine to the next, so the
        // index is looked up from its path.
        const int root = static_cast<int>(c.context->drives.driveIndexOf(c.dir.path()));
        c.left()->NavigateTo(c.dir / "a/deep");
        panel->ChangeDrive(root);                  // the drive's last folder is where we are
        QCOMPARE(panel->currentFolder(), QString::fromStdString(c.dir / "a/deep"));
        std::filesystem::remove(c.dir / "a/deep");
        panel->ChangeDrive(root);                  // gone: the drive's root
        QCOMPARE(panel->currentFolder(), QString::fromStdString(c.context->drives[static_cast<size_t>(root)].letter));
    }

    void shortcutsAreSwallowedWhileBusy()
    {
        Commands c;
        c.dir.write("a/report.txt", "r");
        c.start();
        c.key(Qt::Key_Down);
        // The flag is static and so shared by all main windows. It has to be cleared again, or the
        // keys of the tests after this one would be swallowed as well.
        TMainForm::BusyFlag = true;
        c.key(Qt::Key_F5);
        c.key(Qt::Key_F7);
        TMainForm::BusyFlag = false;
        QVERIFY(c.question.isEmpty());
        // The counter-check: the same key asks its question once the flag is clear, so the silence
        // before was due to the flag and not to keys that missed the grid.
        c.key(Qt::Key_F7);
        QCOMPARE(c.question, QString("New directory"));
    }
};

VRX_GUI_TEST_MAIN(MainCommandsTest)
#include "MainCommandsTest.moc"
