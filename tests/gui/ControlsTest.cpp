/*
 * Checks small parts of the interface apart from the main window: the history list and its combo
 * box, the packing of column widths, the sortable header, the splitter position, the tool registry
 * and the drive bar. Each test builds its own objects, calls them directly and compares results,
 * so no state passes from one test to another. The registry is tested with FakeTool pages, whose
 * call log shows which calls arrived and in what order.
 */
#include "gui/controls/ColumnWidths.h"
#include "gui/controls/MoxComboBox.h"
#include "gui/controls/MoxHeader.h"
#include "gui/controls/RingList.h"
#include "gui/controls/SplitterMouse.h"
#include "gui/drives/DriveWidgets.h"
#include "gui/shell/ToolRegistry.h"
#include "support/GuiTestMain.h"

#include <QAction>
#include <QSignalSpy>

using namespace vrx::gui;

namespace {

// Writes each call with its argument into one list, so a test can compare order and values
// together. CanStart is not logged; it just answers with the startable flag.
struct FakeTool : IToolPage {
    QStringList calls;
    bool startable = true;
    void Initialize() override { calls << "Initialize"; }
    void RegisterDefaultTexts(int base) override { calls << QString("Register %1").arg(base); }
    void Translate(int base) override { calls << QString("Translate %1").arg(base); }
    void LoadSettings() override { calls << "Load"; }
    void SaveSettings() override { calls << "Save"; }
    bool CanStart(const vrx::TstateOfBrowser*) override { return startable; }
    void Launch() override { calls << "Launch"; }
    void ShowHelp() override { calls << "Help"; }
    void SetAlignPanelVisible(bool v) override { calls << QString("Align %1").arg(v); }
};

}  // namespace

class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    void ringListKeepsNineNewestFirst()
    {
        TMox_RingList ring;
        // Ten texts go into nine places, so the oldest, t1, gives way.
        for (int i = 1; i <= 10; ++i) ring.add("t" + std::to_string(i));
        const auto shown = ring.newestFirst();
        QCOMPARE(static_cast<int>(shown.size()), 9);
        QCOMPARE(QString::fromStdString(shown.front()), QString("t10"));
        QCOMPARE(QString::fromStdString(shown.back()), QString("t2"));   // t1 dropped

        TMox_RingList small;
        for (const char* t : {"a", "b", "c"}) small.add(t);
        // A text already held moves to the front and takes no second slot, and an empty one is not
        // stored, so three entries remain.
        small.add("a");
        small.add("");
        QCOMPARE(static_cast<int>(small.slotEntries().size()), 3);
        QCOMPARE(QString::fromStdString(small.newestFirst().front()), QString("a"));
    }

    void ringListRoundTripsThroughSlotsAndPosition()
    {
        TMox_RingList ring;
        // Twelve texts run past the ninth slot, so slot order is no longer order of age. The
        // position has to be saved along with the slots to find the newest again.
        for (int i = 1; i <= 12; ++i) ring.add("t" + std::to_string(i));
        TMox_RingList loaded;
        loaded.assign(ring.slotEntries(), ring.position());
        QCOMPARE(loaded.newestFirst(), ring.newestFirst());
    }

    void comboBoxAddsTypedTextOnFocusChange()
    {
        TMoxComboBox combo;
        combo.setEditText("*.txt");
        // Typing alone does not fill the list; this call does. The newest text goes to index 0 and
        // stays in the edit field.
        combo.addCurrentToHistory();
        combo.setEditText("*.doc");
        combo.addCurrentToHistory();
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.itemText(0), QString("*.doc"));
        QCOMPARE(combo.currentText(), QString("*.doc"));
    }

    void columnWidthsPackAndUnpack()
    {
        const std::uint64_t packed = packColumnWidths({240, 120, 120}, 480);
        // The first two widths take nine bits each; the third is not stored, being what is left:
        // 480 - 240 - 120 = 120.
        QCOMPARE(packed, std::uint64_t(240 | (120 << 9)));
        const auto widths = unpackColumnWidths(packed, 960, 3);
        // The total is twice as large, so 240 and 120 come back as 480 and 240, and the last
        // column gets the remaining 240.
        QCOMPARE(widths, (std::vector<int>{480, 240, 240}));
        // A packed value of 0 yields no widths at all, so a caller has to handle an empty result.
        QVERIFY(unpackColumnWidths(0, 960, 3).empty());
    }

    void headerClicksFlipAndMoveTheSortedColumn()
    {
        TMoxHeader header;
        header.resize(400, 20);
        std::vector<TMoxHeaderItem> items(5);
        items[4].AllowDownState = false;
        header.setItems(items);
        QSignalSpy spy(&header, &TMoxHeader::changeKindOfSort);
        header.clickColumn(0);                 // the sorted column: descending
        QCOMPARE(header.kindOfSort(), kSortDescendingBit);
        header.clickColumn(0);                 // twice: ascending again
        QCOMPARE(header.kindOfSort(), 0);
        header.clickColumn(2);
        QCOMPARE(header.sortedColumn(), 2);
        header.clickColumn(4);                 // not allowed to be down: nothing changes
        QCOMPARE(header.sortedColumn(), 2);
        // The two clicks on column 0 and the one on column 2 each sent the signal; the refused
        // click on column 4 sent none.
        QCOMPARE(spy.count(), 3);
        header.setColumnWidth(0);              // 0 leaves the columns as they are
        QCOMPARE(header.columnWidth(), std::uint64_t(0));
    }

    void splitterStoresTenThousandths()
    {
        // The position is the share of the total times 10000: 500 of 1000 gives 5000.
        QCOMPARE(TVRXSplitterMouse::positionFor(500, 1000), 5000);
        QCOMPARE(TVRXSplitterMouse::positionFor(250, 1000), 2500);
    }

    void registryNumbersModesAndRoutesCalls()
    {
        QWidget host;
        ToolRegistry registry;
        FakeTool finder, renamer;
        QAction finderAction, renamerAction;
        auto* finderForm = new QWidget;
        auto* renamerForm = new QWidget;
        registry.add(&host, finderForm, &finder, 800, &finderAction);
        registry.add(&host, renamerForm, &renamer, 1800, &renamerAction);
        // Modes are numbered in the order of adding, starting at 2, because 1 is Browser mode.
        QCOMPARE(registry.tools()[0].modeNumber, 2);
        QCOMPARE(registry.tools()[1].modeNumber, 3);
        // The default texts must be registered before Initialize runs, and the base number given
        // to add reaches the tool unchanged.
        QCOMPARE(finder.calls, (QStringList{"Register 800", "Initialize"}));
        // The lookup returns the number itself as text, so the results show which ids were asked
        // for: the base for the action's text and base + 1 for its tooltip.
        registry.translateAll([](int id) { return QString::number(id); });
        QCOMPARE(renamerAction.text(), QString("1800"));
        QCOMPARE(renamerAction.toolTip(), QString("1801"));
        renamer.startable = false;
        QVERIFY(registry.canStart(2, nullptr));
        QVERIFY(!registry.canStart(3, nullptr));
        QVERIFY(!registry.canStart(1, nullptr));   // Browser mode has no tool
        QVERIFY(!registry.help(1));
        QVERIFY(registry.help(3));
        // isVisible is true only when the parents are shown as well, so the host has to be shown
        // before the forms are checked.
        host.show();
        registry.showOnly(3);
        QVERIFY(!finderForm->isVisible());
        QVERIFY(renamerForm->isVisible());
    }

    void driveBarHasOneButtonPerDrive()
    {
        vrx::drives::DriveList list;
        list.build(vrx::drives::kWithBasket);
        DriveBar bar;
        bar.build(list, 0, nullptr);
        QCOMPARE(bar.buttonCount(), static_cast<int>(list.size()));
        QVERIFY(list.size() >= 2);   // at least "/" and the Basket
        // The Basket comes last in the list, after the real drives.
        QCOMPARE(driveComboText(list[list.size() - 1]), QString("[-*-]  BASKET"));
    }
};

VRX_GUI_TEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
