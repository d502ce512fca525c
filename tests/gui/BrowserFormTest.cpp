/*
 * Drives a real file panel over temporary folders with key presses, mouse events and direct calls,
 * then compares its state, its text or its drawn pixels with what is expected. Most tests build a
 * PanelFixture, fill its folder, open it and only then send input, because open loads the listing
 * and gives the grid the focus. Changes that arrive on their own are polled with the QTRY macros,
 * while changes that must not come are given a fixed wait. The properties tests use a dialog on a
 * single file instead of a panel.
 */
#include "gui/panels/BrowserForm.h"
#include "gui/panels/PropertiesDialog.h"
#include "support/GuiTestMain.h"
#include "support/TempDir.h"

#include "panels/Choosing.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QPushButton>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

using vrx::gui::TBrowserForm;

namespace {

// A panel on a folder with files of the given sizes (name -> size) and folders.
struct PanelFixture {
    // Members are destroyed in reverse order, so the panel goes before the folder it shows; keep
    // dir declared first.
    vrx::test::TempDir dir;
    TBrowserForm panel{"LeftBrowser"};

    PanelFixture()
    {
        panel.resize(500, 400);
        panel.show();
        (void)QTest::qWaitForWindowExposed(&panel);
    }
    void file(const std::string& name, size_t size = 1) { dir.write(name, std::string(size, 'x')); }
    void folder(const std::string& name) { std::filesystem::create_directories(dir / name); }
    // An empty sub opens the temporary folder itself. Call this after the files are made, unless
    // the test is about noticing later changes.
    void open(const std::string& sub = {}, int mode = vrx::gui::kModeFull)
    {
        vrx::PanelSettings settings;
        settings.Directory = sub.empty() ? dir.path() : dir / sub;
        settings.BrowserMode = mode;
        panel.LoadPanelSettings(settings);
        panel.grid()->setFocus();
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(panel.grid(), static_cast<Qt::Key>(k), m); }
    // Gives an empty string when CurrentEntry finds nothing or gives position 0, so a comparison
    // with a file name fails instead of reading a wrong entry. Otherwise node and position lead to
    // an entry, and the entry to its name.
    QString cursorName()
    {
        int node = 0, position = 0;
        if (!panel.CurrentEntry(node, position) || position == 0) return {};
        auto& s = panel.state();
        return QString::fromStdString(std::string(s.NameOf(s.entry(s.EntryAt(node, position)))));
    }
    // Has the totals recounted before reading ChosenCount, so the number fits the choice at the
    // moment of the call.
    int chosen()
    {
        vrx::panels::CountTotals(panel.state());
        return panel.state().ChosenCount;
    }
    // The point is in viewport coordinates, as visualRect gives them, so mouse events that use it
    // must be sent to the viewport and not to the grid.
    QPoint rowCenter(int row)
    {
        return panel.grid()->visualRect(panel.gridModel()->indexOfStateRow(row)).center();
    }
};

}  // namespace

class BrowserFormTest : public QObject {
    Q_OBJECT
private slots:
    // Files made and removed by other programs show up by themselves; cursor and choice stay.
    void outsideChangesAreShownKeepingCursorAndChoice()
    {
        PanelFixture f;
        f.file("a.txt");
        f.file("b.txt");
        f.open();
        bool busy = false;
        // The panel asks this before a re-read of its own; the flag is captured by reference, so
        // the test can switch it later.
        f.panel.mayRefresh = [&busy] { return !busy; };
        // The cursor starts on the parent row, so one step down reaches a.txt. Space chooses
        // without moving on, which is why another step is needed for b.txt.
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Space);                          // a.txt chosen
        f.key(Qt::Key_Down);                           // the cursor on b.txt
        f.file("c.txt");
        // The watcher reports at some later time, so the count is polled. The three are a, b and
        // c; the parent row is not counted.
        QTRY_COMPARE(f.panel.state().node(1).EntryCount, 3);
        QCOMPARE(f.cursorName(), QString("b.txt"));
        QCOMPARE(f.chosen(), 1);
        // While the program is busy the re-read waits; it comes once the program is free.
        busy = true;
        std::filesystem::remove(f.dir / "c.txt");
        // That nothing happens cannot be polled for, so the test waits a fixed time and then
        // expects the removed file to be listed still.
        QTest::qWait(700);
        QCOMPARE(f.panel.state().node(1).EntryCount, 3);
        busy = false;
        QTRY_COMPARE(f.panel.state().node(1).EntryCount, 2);
        QCOMPARE(f.cursorName(), QString("b.txt"));
    }

    // Leaving the Basket by any way (here as the Finder's "Go to file" does) brings the button back.
    void theSendToBasketButtonReturnsWithTheFolder()
    {
        PanelFixture f;
        f.file("a.txt");
        f.open();
        auto* button = f.panel.findChild<QPushButton*>("btnSendTobasket");
        // Checked in the folder first, so that the hidden state below is known to come from the
        // Basket.
        QVERIFY(button != nullptr && button->isVisibleTo(&f.panel));
        f.panel.SetDisplayMode(vrx::gui::kModeBasket);
        QVERIFY(!button->isVisibleTo(&f.panel));
        // The second argument names the entry that gets the cursor.
        f.panel.NavigateTo(f.dir.path(), "a.txt");
        QVERIFY(button->isVisibleTo(&f.panel));
        QCOMPARE(f.cursorName(), QString("a.txt"));
    }

    void foldersOverTheLimitAreNotWatched()
    {
        PanelFixture f;
        for (const char* name : {"a", "b", "c"}) f.file(name);
        // Set before open, so that it holds when the folder is loaded: three files are over a
        // limit of two. The fourth file then has to stay unseen, and the count remains 3.
        f.panel.setAutoRefreshLimit(2);
        f.open();
        f.file("d");
        QTest::qWait(700);
        QCOMPARE(f.panel.state().node(1).EntryCount, 3);
    }

    // Too narrow a column shrinks a number or a date; it never cuts digits off.
    void wholeTextsShrinkToFitTheirColumn_data()
    {
        // Qt Test runs the function of the same name without _data once for each row; QFETCH finds
        // a column by its name and type, so both must match.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("big size") << "314 572 800" << 45;
        QTest::newRow("size that fits") << "800" << 60;
        QTest::newRow("date and time") << "21.12.2026 03:08" << 70;
        QTest::newRow("long date, room for two thirds") << "2026-12-21 03:08:38" << 90;
    }
    void wholeTextsShrinkToFitTheirColumn()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        const QFont font = QApplication::font();
        const QFont fitted = vrx::gui::FontToFit(font, text, width);
        QVERIFY(QFontMetrics(fitted).horizontalAdvance(text) <= width);
        // A text that already fits must get its font back unchanged; only a wider one may be given
        // another.
        if (QFontMetrics(font).horizontalAdvance(text) <= width) QCOMPARE(fitted, font);

        // The image is exactly as wide as the column, so right-aligned text that is too long would
        // run over its left edge.
        QImage image(width, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        vrx::gui::DrawCellText(painter, image.rect(), Qt::AlignRight | Qt::AlignVCenter, text, true);
        painter.end();
        // Drawn whole: the first column of pixels, where a cut number would begin, stays blank.
        for (int y = 0; y < image.height(); ++y) QCOMPARE(QColor(image.pixel(0, y)), QColor(Qt::white));
    }

    // The cursor bar hides the chosen colour of the text; a frame shows the choice.
    void aChosenEntryUnderTheCursorShowsAFrame_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("Full") << int(vrx::gui::kModeFull);
        QTest::newRow("Brief") << int(vrx::gui::kModeBrief);
    }
    void aChosenEntryUnderTheCursorShowsAFrame()
    {
        QFETCH(int, mode);
        PanelFixture f;
        f.file("one.txt");
        f.file("two.txt");
        f.open({}, mode);
        f.key(Qt::Key_Down);
        // Grabs the viewport anew at each call and reads the pixel just inside the left edge of
        // the cursor's cell, at half height. The frame passes there, and without a frame the
        // cursor bar fills it.
        auto frameColour = [&f] {
            const QRect cell = f.panel.grid()->visualRect(f.panel.gridModel()->indexOfStateRow(f.panel.cursorRow()));
            const QImage image = f.panel.grid()->viewport()->grab().toImage();
            return QColor(image.pixel(cell.left() + 1, cell.center().y()));
        };
        const vrx::gui::PanelLook& look = f.panel.grid()->look();
        // Shows that the sampled pixel lies in the cursor bar before anything is chosen; without
        // this, the later match would say less.
        QCOMPARE(frameColour(), look.cursor);
        f.key(Qt::Key_Space);
        QCOMPARE(f.chosen(), 1);
        QCOMPARE(frameColour(), look.mark);
    }

    void briefModeIsColumnMajorAndEndGoesToTheLastEntry()
    {
        PanelFixture f;
        // Numbers are padded to two digits, f01 to f25, so the order by name is the order by
        // number.
        for (int i = 1; i <= 25; ++i) f.file(QString("f%1.txt").arg(i, 2, 10, QChar('0')).toStdString());
        f.open({}, vrx::gui::kModeBrief);
        // Make the grid exactly ten rows tall.
        const int rowHeight = f.panel.grid()->verticalHeader()->defaultSectionSize();
        // The spare half row makes the viewport ten and a half rows tall, so a pixel more or less
        // does not change the count of whole rows. The panel is grown by what the viewport lacks.
        const int grow = 10 * rowHeight + rowHeight / 2 - f.panel.grid()->viewport()->height();
        f.panel.resize(f.panel.width(), f.panel.height() + grow);
        QApplication::processEvents();
        QCOMPARE(f.panel.gridModel()->rowsPerColumn(), 10);
        // The parent row and 25 files make 26 cells; at ten to a column, that takes three columns.
        QCOMPARE(f.panel.gridModel()->columnCount(), 3);
        // Row 0 is the parent row (a temporary folder is never a drive root).
        QVERIFY(f.panel.gridModel()->parentRowShown());
        f.key(Qt::Key_End);
        QCOMPARE(f.panel.cursorRow(), 25);
        QCOMPARE(f.cursorName(), QString("f25.txt"));
        // From row 0, Right adds the ten rows of a column and lands on row 10, which is f10. The
        // next goes to row 20, and the third would reach 30, past the last row, 25.
        f.key(Qt::Key_Home);
        f.key(Qt::Key_Right);          // next column, same row
        QCOMPARE(f.cursorName(), QString("f10.txt"));
        f.key(Qt::Key_Right);
        f.key(Qt::Key_Right);          // beyond the last column: the last entry
        QCOMPARE(f.cursorName(), QString("f25.txt"));
    }

    void goingUpPutsTheCursorOnTheFolderLeft()
    {
        PanelFixture f;
        for (const char* name : {"alpha", "beta", "gamma"}) f.folder(name);
        f.file("zeta.txt");
        f.open("beta");
        QCOMPARE(f.panel.cursorRow(), 0);   // the parent row
        // Return on the parent row goes up one level.
        f.key(Qt::Key_Return);
        QCOMPARE(f.panel.currentFolder(), QString::fromStdString(f.dir.path()));
        QCOMPARE(f.cursorName(), QString("beta"));
        f.key(Qt::Key_Down);                 // gamma
        f.key(Qt::Key_Return);
        QCOMPARE(f.panel.currentFolder(), QString::fromStdString(f.dir / "gamma"));
        // Backspace goes up without the cursor having to be on the parent row.
        f.key(Qt::Key_Backspace);
        QCOMPARE(f.cursorName(), QString("gamma"));
    }

    void refreshKeepsChoicesAndTheCursor()
    {
        PanelFixture f;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) f.file(name);
        f.open();
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Space);               // a.txt chosen
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Down);
        // This name sorts ahead of the others and pushes c.txt from row 3 to row 4, so a cursor
        // kept by row number would end on b.txt.
        f.file("0-new.txt");
        f.panel.RefreshPanel();
        QCOMPARE(f.chosen(), 1);
        QCOMPARE(f.cursorName(), QString("c.txt"));
        QVERIFY(f.panel.state().node(1).EntryCount == 4);
    }

    void sortingBySizeKeepsTheCursorOnItsFile()
    {
        PanelFixture f;
        f.file("a.txt", 300);
        f.file("b.txt", 100);
        f.file("c.txt", 200);
        f.open();
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Down);                 // b.txt
        QCOMPARE(f.cursorName(), QString("b.txt"));
        f.panel.SortByColumn(2);
        QCOMPARE(f.cursorName(), QString("b.txt"));
        // By name b.txt is in row 2. By size it is the smallest, so it moves to row 1 in ascending
        // or row 3 in descending order; row 2 would mean that nothing was sorted.
        QVERIFY(f.panel.cursorRow() != 2);
    }

    void rightDragChoosesEveryRowItCrosses()
    {
        PanelFixture f;
        for (int i = 1; i <= 6; ++i) f.file("f" + std::to_string(i));
        f.open();
        QWidget* viewport = f.panel.grid()->viewport();
        QTest::mousePress(viewport, Qt::RightButton, {}, f.rowCenter(1));
        for (int row = 2; row <= 5; ++row) {
            // Built by hand to carry the state of a drag: no button caused the event, but the
            // right one is held down.
            QMouseEvent move(QEvent::MouseMove, f.rowCenter(row), viewport->mapToGlobal(f.rowCenter(row)),
                             Qt::NoButton, Qt::RightButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::RightButton, {}, f.rowCenter(5));
        // Rows 1 to 5 are f1 to f5, and the row of the press counts as well; f6 was not crossed.
        QCOMPARE(f.chosen(), 5);
    }

    void longRightPressOpensTheMenuAndKeepsTheChoice()
    {
        PanelFixture f;
        f.file("a");
        f.file("b");
        f.open();
        int menus = 0;
        f.panel.showContextMenu = [&](const QPoint&) { ++menus; };
        QWidget* viewport = f.panel.grid()->viewport();
        QTest::mousePress(viewport, Qt::RightButton, {}, f.rowCenter(1));
        // The hold has to outlast the panel's limit for a long press, so shortening it may turn
        // the press into a click.
        QTest::qWait(600);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, f.rowCenter(1));
        QCOMPARE(menus, 1);
        // The press must leave no trace in the choice, even though a short right click on the same
        // row would invert it.
        QCOMPARE(f.chosen(), 0);
        // A short click inverts.
        QTest::mouseClick(viewport, Qt::RightButton, {}, f.rowCenter(2));
        QCOMPARE(f.chosen(), 1);
        QCOMPARE(menus, 1);
    }

    void emptyBasketShowsItsMessage()
    {
        PanelFixture f;
        f.open();
        f.panel.SetDisplayMode(vrx::gui::kModeBasket);
        QCOMPARE(f.panel.addressText(), QString("BASKET"));
        // The Basket has no parent row either, so an empty one has no rows at all.
        QCOMPARE(f.panel.rowCount(), 0);
        QImage image(f.panel.grid()->viewport()->size(), QImage::Format_RGB32);
        f.panel.grid()->viewport()->render(&image);
        // Something (the message) is drawn on the white background.
        bool drawn = false;
        // Looks at the top 40 pixel lines only and stops at the first pixel that is not white.
        for (int y = 0; y < 40 && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x) drawn = image.pixelColor(x, y) != QColor(Qt::white);
        QVERIFY(drawn);
    }

    void iconsByContentArriveInTheBackground()
    {
        PanelFixture f;
        // The name has no extension, so only the PNG signature at the start of the file can give
        // away its type.
        f.dir.write("picture", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0'));
        f.file("notes.txt");
        f.open();
        auto& s = f.panel.state();
        const int picture = s.EntryAt(1, vrx::panels::FindByName(s, 1, "picture", true));
        // The icon number is negative until the background reader has delivered it.
        QTRY_VERIFY_WITH_TIMEOUT(s.entry(picture).Icon >= 0, 5000);
        f.panel.NavigateTo(f.dir.path());   // a re-read stops the reader first and starts a new one
        // The entry is looked up again at each poll, since a re-read may give it another index
        // than the one found above.
        QTRY_VERIFY_WITH_TIMEOUT(s.entry(s.EntryAt(1, vrx::panels::FindByName(s, 1, "picture", true))).Icon >= 0, 5000);
    }

    void propertiesShowSizePermissionsAndType()
    {
        vrx::test::TempDir dir;
        // The mode is set outright, so the umask has no say. In 0640 the 6 is rw- for the owner,
        // the 4 is r-- for the group and the 0 is --- for others.
        const std::string path = dir.write("notes.txt", "hello");
        ::chmod(path.c_str(), 0640);
        vrx::gui::TPropertiesDialog dialog(QString::fromStdString(path));
        QCOMPARE(dialog.value("Name"), QString("notes.txt"));
        QCOMPARE(dialog.value("Size"), QString("5 bytes"));
        QCOMPARE(dialog.value("Permissions"), QString("rw-r----- (0640)"));
        QVERIFY(!dialog.value("Type").isEmpty());
    }

    void propertiesWriteSizesAndTimesInTheUsersLocale()
    {
        vrx::test::TempDir dir;
        // 1234567 divided by 1048576 is 1.177, shown as 1.18 MiB.
        const std::string path = dir.write("big.bin", std::string(1234567, 'x'));
        // Local time, as the dialog is expected to show it, so the result does not depend on the
        // time zone of the machine.
        const QDateTime written(QDate(2026, 3, 4), QTime(5, 6, 7));
        const struct timespec times[2] = {{written.toSecsSinceEpoch(), 0}, {written.toSecsSinceEpoch(), 0}};
        QCOMPARE(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        const struct {
            const char* locale;
            QString size;
            QString modified;   // its start: the date, then the time with seconds
        } kCases[] = {
            {"de_DE", "1,18 MiB (1.234.567 bytes)", "04.03.26 05:06:07"},
            {"en_US", "1.18 MiB (1,234,567 bytes)", "3/4/26 5:06:07"},
        };
        const QLocale before;
        for (const auto& c : kCases) {
            QLocale::setDefault(QLocale(c.locale));
            vrx::gui::TPropertiesDialog dialog(QString::fromStdString(path));
            // The old default returns before the checks, because a failing QCOMPARE leaves the
            // function and would hand the foreign locale to the tests that follow. The dialog must
            // therefore take its locale while it is being built.
            QLocale::setDefault(before);
            QCOMPARE(dialog.value("Size"), c.size);
            QVERIFY2(dialog.value("Modified").startsWith(c.modified), qPrintable(dialog.value("Modified")));
        }
    }

    void statusLineCountsTheChosenFiles()
    {
        PanelFixture f;
        f.file("a", 2048);
        f.file("b", 1024);
        f.open();
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Insert);
        // The chosen file a has 2048 bytes, which is 2 k; both files together have 3072, which is
        // 3 k.
        QCOMPARE(f.panel.statusText(), QString("2 of 3 k in 1 of 2 files selected"));
    }
};

VRX_GUI_TEST_MAIN(BrowserFormTest)
#include "BrowserFormTest.moc"
