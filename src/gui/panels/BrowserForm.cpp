/*
 * Runs one file panel: it reads a folder or takes the Basket's list, shows it in a grid, and
 * handles moving, sorting, choosing and refreshing. own_ holds the folder and basketView_ the
 * Basket, and mode_ decides which of them is on display. Navigation changes own_ first, then
 * rebuilds the grid, places the cursor and brings the address, status and size texts up to date.
 * The icon reader works on own_ as well, so navigation stops it before touching that state and
 * starts it again afterwards. cursor_ is a row of the model, valid only for the current rows,
 * which is why a rebuild limits it and a sort finds its entry again by name.
 */
#include "gui/panels/BrowserForm.h"

#include "core/DisplayTexts.h"
#include "drives/DriveList.h"
#include "gui/controls/MoxHeader.h"
#include "gui/drives/DriveWidgets.h"
#include "gui/panels/FileIcons.h"
#include "gui/panels/FolderWatch.h"
#include "panels/Choosing.h"
#include "panels/DriveSource.h"
#include "panels/FolderListing.h"
#include "panels/MultiFolder.h"
#include "panels/PanelOptions.h"
#include "panels/Sorting.h"
#include "platform/Files.h"
#include "platform/SystemCalls.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vrx::gui {

namespace {

// Takes UTF-8 and passes the length explicitly, so the view needs no terminating zero.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// The panel's interface texts (ids in the language files).
constexpr int kTextEmptyBasket = 1;
constexpr int kTextFilesInBasket = 25;
constexpr int kTextChosenSizes = 26;
constexpr int kTextFreeSpace = 27;
constexpr int kTextBasketDrive = 31;
constexpr int kTextParentRow = 34;
constexpr int kTextFolderMark = 35;
// The five column titles are addressed as this id plus the column index, so 84 to 88 must stay
// consecutive.
constexpr int kTextFirstColumn = 84;   // Name, then Ext, Size, Date, Attr
constexpr int kTextSendToBasket = 702;

// Fallback wording for when no lookup is set or the lookup has no text; an id without a default
// gives an empty string.
const char* defaultPanelText(int id)
{
    switch (id) {
    case kTextEmptyBasket: return "There are no items in the Basket.";
    case kTextFilesInBasket: return " Files in Basket";
    case kTextChosenSizes: return "%s of %s k in %d of %d files selected";
    case kTextFreeSpace: return "%s of %s k free";
    case kTextBasketDrive: return "BASKET";
    case kTextParentRow: return "[..]";
    case kTextFolderMark: return "<DIR>";
    case kTextFirstColumn: return "Name";
    case kTextFirstColumn + 1: return "Ext";
    case kTextFirstColumn + 2: return "Size";
    case kTextFirstColumn + 3: return "Date";
    case kTextFirstColumn + 4: return "Attr";
    case kTextSendToBasket: return "Send to Basket";
    default: return "";
    }
}

// The texts use C format directives; fill them in order.
QString formatText(QString format, const QStringList& values)
{
    // Every round searches from the start and replaces the first directive left, so a value must
    // not itself contain "%s" or "%d". With "%s of %s k free" and the values 12 and 100 the result
    // is "12 of 100 k free". Surplus values are dropped and surplus directives stay visible.
    for (const QString& v : values) {
        const int at = format.indexOf(QRegularExpression("%[sd]"));
        if (at < 0) break;
        format.replace(at, 2, v);
    }
    return format;
}

}  // namespace

// text_ gets its default in the initialiser list because buildWidgets already asks for captions.
// The icon connection comes last, since it needs the grid that buildWidgets creates.
TBrowserForm::TBrowserForm(const QString& name, QWidget* parent)
    : QWidget(parent), text_([](int id) { return QString::fromUtf8(defaultPanelText(id)); })
{
    setObjectName(name);
    // An empty list of the panel's own stands in as the Basket, so basketView_ points at something
    // from the start.
    emptyBasket_ = std::make_unique<panels::TstateOfBrowser>();
    panels::InitState(*emptyBasket_, 1, 1, "*.*", 100);
    // The object name decides the side: "LeftBrowser" is the left panel and any other name is the
    // right one.
    emptyBasket_->ViewFlags = panels::kViewBasket | (name == "LeftBrowser" ? panels::kViewLeft : panels::kViewRight);
    basketView_ = emptyBasket_.get();
    icons_ = std::make_unique<IconReader>();
    timerForCM_.setInterval(400);
    timerForCM_.setSingleShot(true);
    connect(&timerForCM_, &QTimer::timeout, this, &TBrowserForm::longPress);
    openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    showContextMenu = [this](const QPoint& pos) { defaultContextMenu(pos); };
    buildWidgets();
    watch_ = new FolderWatch(this);
    watch_->changed = [this] { folderChangedOutside(); };
    connect(icons_.get(), &IconReader::iconsRead, grid_->viewport(), [this] { grid_->viewport()->update(); });
}

void TBrowserForm::stopIcons() { icons_->stop(); }

// Does nothing in the Basket or before own_ is set up, so callers need not check the mode
// themselves.
void TBrowserForm::startIcons()
{
    if (mode_ != kModeBasket && own_.IsInitialised()) icons_->start(own_);
}

TBrowserForm::~TBrowserForm()
{
    // Stopped first, while own_ still exists, because the reader was started on that state.
    icons_->stop();
    // QWidget's destructor takes the focus away, which would call back into this half-destroyed
    // form; the grid's callbacks end with the form.
    grid_->onFocus = nullptr;
}

QString TBrowserForm::text(int id) const { return text_(id); }

void TBrowserForm::setTextLookup(TextLookup lookup)
{
    // Wraps the given lookup so that an id missing from a language file falls back to the English
    // default instead of leaving a blank. It has to be in place before the captions below are
    // fetched, as text() goes through it.
    text_ = [lookup = std::move(lookup)](int id) {
        const QString t = lookup(id);
        return t.isEmpty() ? QString::fromUtf8(defaultPanelText(id)) : t;
    };
    grid_->setEmptyText(text(kTextEmptyBasket));
    btnSendTobasket_->setText(text(kTextSendToBasket));
    std::vector<TMoxHeaderItem>& items = sgTitle_->items();
    for (size_t i = 0; i < items.size(); ++i) items[i].Text = text(kTextFirstColumn + static_cast<int>(i));
    sgTitle_->update();
    // The parent row and folder mark are drawn by the model, so they are changed in its cell
    // context; the other fields keep their values because the context is read first and then
    // written back.
    panels::CellContext context = model_->cellContext();
    context.parentRowText = text(kTextParentRow).toStdString();
    context.folderSizeText = text(kTextFolderMark).toStdString();
    model_->setCellContext(context);
    updateAddress();   // the Basket line carries text 25
    UpdateSizeInfo();
    UpdateStatus();
}

void TBrowserForm::buildWidgets()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);

    pnlBrowserToolbar_ = new QWidget(this);
    pnlBrowserToolbar_->setObjectName("pnlBrowserToolbar");
    auto* toolbar = new QHBoxLayout(pnlBrowserToolbar_);
    toolbar->setContentsMargins(1, 1, 1, 1);
    cmbDrives_ = new DriveComboBox(pnlBrowserToolbar_);
    cmbDrives_->setObjectName("cmbDrives");
    // The signal activated comes only from the user's choice, so setting the index or refilling
    // the box from code does not change the drive again.
    connect(cmbDrives_, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { ChangeDrive(index); });
    toolbar->addWidget(cmbDrives_);
    pnlSizeInfo_ = new QLabel(pnlBrowserToolbar_);
    pnlSizeInfo_->setObjectName("pnlSizeInfo");
    toolbar->addWidget(pnlSizeInfo_, 1);
    for (auto [caption, slot] : {std::pair{"/", &TBrowserForm::GoToDriveRoot}, {"..", &TBrowserForm::GoUpOneLevel}}) {
        auto* b = new QToolButton(pnlBrowserToolbar_);
        b->setText(caption);
        // Without focus of their own, the buttons leave the keyboard with the list.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, slot);
        toolbar->addWidget(b);
    }
    column->addWidget(pnlBrowserToolbar_);

    pnlAddressLine_ = new QLabel(this);
    pnlAddressLine_->setObjectName("pnlAddressLine");
    pnlAddressLine_->setAutoFillBackground(true);
    pnlAddressLine_->setTextInteractionFlags(Qt::NoTextInteraction);
    column->addWidget(pnlAddressLine_);

    sgTitle_ = new TMoxHeader(this);
    sgTitle_->setObjectName("sgTitle");
    std::vector<TMoxHeaderItem> items(5);
    for (size_t i = 0; i < items.size(); ++i) items[i].Text = text(kTextFirstColumn + static_cast<int>(i));
    items[2].Alignment = Qt::AlignRight | Qt::AlignVCenter;
    items[4].AllowDownState = false;
    sgTitle_->setItems(items);
    connect(sgTitle_, &TMoxHeader::changeKindOfSort, this, [this](int kind) {
        // Only the low three bits, the column, are used. The direction comes from HeaderSortKind,
        // which works from the panel's current sort kind.
        const int column = kind & 7;
        // The header says which column; the panel's rule decides the kind.
        SortByColumn(column == 2 ? 2 : column == 3 ? 3 : column);
    });
    connect(sgTitle_, &TMoxHeader::resizeHeaders, this, [this] {
        // In Brief mode the grid's columns are repeated name columns with a common width, so the
        // header's widths do not apply to them. Otherwise the loop stops at the smaller of the two
        // column counts.
        if (mode_ == kModeBrief) return;
        const std::vector<int> widths = sgTitle_->widths();
        for (int c = 0; c < model_->columnCount() && c < static_cast<int>(widths.size()); ++c)
            grid_->setColumnWidth(c, widths[static_cast<size_t>(c)]);
    });
    column->addWidget(sgTitle_);

    model_ = new PanelGridModel(this);
    grid_ = new PanelGridView(this);
    grid_->setObjectName("sgBrowser");
    // A screen reader announces the list by the folder it shows.
    connect(this, &TBrowserForm::folderChanged, grid_, [this] { grid_->setAccessibleName(currentFolder()); });
    grid_->setModel(model_);
    grid_->setEmptyText(text(kTextEmptyBasket));
    sgTitle_->setMainTable(grid_);
    grid_->onKey = [this](QKeyEvent* e) { keyPressed(e); };
    grid_->onMousePress = [this](QMouseEvent* e) { mousePressed(e); };
    grid_->onMouseMove = [this](QMouseEvent* e) { mouseMoved(e); };
    grid_->onMouseRelease = [this](QMouseEvent* e) { mouseReleased(e); };
    grid_->onDoubleClick = [this](QMouseEvent* e) {
        if (e->button() == Qt::LeftButton) EnterCursorEntry();
    };
    // The wheel moves the cursor rather than the view: three notches up from row 10 lead to row 7.
    // setCursorRow stops it at either end.
    grid_->onWheel = [this](int notches) { setCursorRow(cursor_ - notches); };
    // Lets eventFilter see the viewport's resizes, which Brief mode needs for its rows per column.
    grid_->viewport()->installEventFilter(this);
    // The address line shows which panel has the focus. Colours are taken from the form's palette,
    // not the label's, because the label's own palette may still hold the highlight. Only gaining
    // the focus announces the panel as active.
    grid_->onFocus = [this](bool in) {
        QPalette p = pnlAddressLine_->palette();
        p.setColor(QPalette::Window, in ? palette().color(QPalette::Highlight) : palette().color(QPalette::Window));
        p.setColor(QPalette::WindowText,
                   in ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::WindowText));
        pnlAddressLine_->setPalette(p);
        if (in) emit activated(this);
    };
    column->addWidget(grid_, 1);
    // Focus given to the form as a whole lands on the grid.
    setFocusProxy(grid_);

    sbFilesComment_ = new QStatusBar(this);
    sbFilesComment_->setObjectName("sbFilesComment");
    sbFilesComment_->setSizeGripEnabled(false);
    // Two layouts share the status bar: five labels for the fields of the current entry, or one
    // wide label for the totals. UpdateStatus shows one and hides the other; the stretch of 5
    // matches five labels of 1 each.
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(sbFilesComment_);
        sbFilesComment_->addWidget(label, 1);
        statusPanels_.push_back(label);
    }
    statusText_ = new QLabel(sbFilesComment_);
    sbFilesComment_->addWidget(statusText_, 5);
    column->addWidget(sbFilesComment_);

    bottomRow_ = new QWidget(this);
    auto* bottom = new QHBoxLayout(bottomRow_);
    bottom->setContentsMargins(1, 0, 1, 1);
    btnSendTobasket_ = new QPushButton(text(kTextSendToBasket), bottomRow_);
    btnSendTobasket_->setObjectName("btnSendTobasket");
    btnSendTobasket_->setFocusPolicy(Qt::NoFocus);
    connect(btnSendTobasket_, &QPushButton::clicked, this, [this] {
        // The list takes the keyboard before the request goes out. An empty list sends nothing.
        grid_->setFocus();
        if (state().EntryCount > 0) emit sendToBasketRequested(this);
    });
    bottom->addWidget(btnSendTobasket_);
    lblBasketInfo_ = new QLabel(bottomRow_);
    lblBasketInfo_->setObjectName("lblBasketInfo");
    bottom->addWidget(lblBasketInfo_, 1);
    column->addWidget(bottomRow_);
}

void TBrowserForm::setLook(const PanelLook& look)
{
    grid_->setLook(look);
    // Row height and the Brief column width are measured from the font, so a new look needs a full
    // rebuild.
    RebuildGrid();
}

// Restores a panel from its saved settings. The state is set up with its mask and sort kind before
// any folder is read, because reading and sorting depend on them. Unknown values fall back: a
// Basket mode other than 1 becomes 2, and an unknown display mode becomes Full.
void TBrowserForm::LoadPanelSettings(const PanelSettings& settings)
{
    const bool left = objectName() == "LeftBrowser";
    panels::InitState(own_, 1, 300, settings.MaskFiles, 10000);
    own_.KindOfSort = static_cast<std::uint32_t>(settings.KindOfSort);
    if (basketView_ != nullptr) basketView_->KindOfSort = own_.KindOfSort;
    basketMode_ = settings.BasketMode == 1 ? 1 : 2;
    oldMode_ = settings.OldBrowserMode == kModeBrief ? kModeBrief : kModeFull;
    int mode = settings.BrowserMode;
    if (mode == 3) mode = kModeFull;   // the tree display shows as the Full list
    if (mode != kModeBrief && mode != kModeBasket) mode = kModeFull;
    // No stored widths: Name takes the most, the date needs room for its time.
    constexpr std::uint64_t kDefaultWidths = 125 | (40 << 9) | (85 << 18) | (std::uint64_t(160) << 27);
    // Widths are packed nine bits to a column, starting with Name in the lowest bits, so the
    // default means 125, 40, 85 and 160. The fourth value is shifted by 27 and no longer fits in
    // 32 bits, hence the 64-bit type. A stored 0 counts as no widths.
    sgTitle_->setColumnWidth(settings.ColumnsWidth != 0 ? static_cast<std::uint64_t>(settings.ColumnsWidth)
                                                        : kDefaultWidths);
    (void)left;
    if (mode == kModeBasket) {
        // No folder is read on this path; the Basket is displayed directly.
        mode_ = kModeBasket;
        driveIndex_ = driveList_ != nullptr ? static_cast<int>(driveList_->driveIndexOf("*")) : 0;
    } else {
        // Set before NavigateTo, which rebuilds the grid in this mode and would replace a Basket
        // mode by oldMode_.
        mode_ = mode;
        NavigateTo(settings.Directory);
    }
    sgTitle_->setKindOfSort(static_cast<int>(own_.KindOfSort & 7));
    cursor_ = 0;
    RebuildGrid();
    UpdateSizeInfo();
}

PanelSettings TBrowserForm::SavePanelSettings() const
{
    PanelSettings s;
    s.KindOfSort = static_cast<int>(own_.KindOfSort);
    // The Basket has no folder, so an empty one is saved; LoadPanelSettings does not use the
    // directory when it restores the Basket.
    s.Directory = mode_ == kModeBasket ? std::string() : currentFolder().toStdString();
    s.BrowserMode = mode_;
    s.OldBrowserMode = oldMode_;
    s.BasketMode = basketMode_;
    s.ColumnsWidth = static_cast<std::int64_t>(sgTitle_->columnWidth());
    s.MaskFiles = own_.MaskFiles;
    return s;
}

QString TBrowserForm::currentFolder() const
{
    // Node 1 is the folder on display. Before anything has been read there is no such node, and
    // the result is an empty string.
    if (!own_.IsInitialised() || own_.NodeCount < 1) return {};
    return qs(panels::NodePath(own_, 1));
}

void TBrowserForm::readOwnState()
{
    panels::RereadNode1(own_, options_);
    // The totals feed the status line, so they are counted again after each read.
    panels::CountTotals(own_);
}

// Shows a folder and leaves the Basket if that was on display. When the folder is empty, missing,
// not a directory or cannot be set, the default drive's root is tried, and then "/". A focusName
// that matches no entry leaves the cursor on the first row.
void TBrowserForm::NavigateTo(const std::string& folder, const std::string& focusName)
{
    stopIcons();
    if (!own_.IsInitialised()) panels::InitState(own_, 1, 300, "*.*", 10000);
    struct stat st {};
    const bool exists = !folder.empty() && os::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    bool ok = exists && panels::SetPath(own_, folder);
    if (!ok) {
        const int drive = driveList_ != nullptr ? static_cast<int>(driveList_->defaultDrive()) : 0;
        ok = panels::SetDriveRoot(own_, drive) || panels::SetPath(own_, "/");
    }
    readOwnState();
    if (mode_ == kModeBasket) mode_ = oldMode_;
    // Worked out from the path actually reached, which may be a fallback on another drive.
    // rememberFolder below files the folder under this index, so the order matters.
    driveIndex_ = panels::ProgramDrives().DriveOfPath(panels::NodePath(own_, 1));
    afterNavigation(focusName);
    rememberFolder();
    emit folderChanged(this);
}

void TBrowserForm::setAutoRefreshLimit(int entries)
{
    autoRefreshLimit_ = entries;
    watchFolder();
}

void TBrowserForm::watchFolder()
{
    // A limit of 0 or less turns watching off, and a folder above the limit is not watched: with a
    // limit of 1000, one of 1001 entries is left to manual refreshing. An empty path is passed
    // when there is nothing to watch.
    const bool watched = mode_ != kModeBasket && own_.IsInitialised() && autoRefreshLimit_ > 0 &&
                         own_.EntryCount <= autoRefreshLimit_;
    watch_->watch(watched ? currentFolder() : QString());
}

void TBrowserForm::folderChangedOutside()
{
    if (mode_ == kModeBasket) return;
    // Never under a walk or an operation: their end re-reads the panel anyway.
    if (own_.Busy || (mayRefresh && !mayRefresh())) {
        watch_->later();
        return;
    }
    RefreshPanel();
}

// The common end of a navigation. The grid is rebuilt first because FocusEntry searches the
// model's rows, and the cursor starts at 0 so that a name not found leaves it on the first row.
void TBrowserForm::afterNavigation(const std::string& focusName)
{
    RebuildGrid();
    cursor_ = 0;
    if (!focusName.empty()) FocusEntry(focusName);
    setCursorRow(cursor_);
    updateAddress();
    startIcons();
    watchFolder();
    btnSendTobasket_->setVisible(mode_ != kModeBasket);
    // A drive index of -1 is turned into 0 here, since the cast to an unsigned type would make it
    // a huge number.
    if (cmbDrives_ != nullptr && driveList_ != nullptr) cmbDrives_->fill(*driveList_, static_cast<size_t>(std::max(0, driveIndex_)));
    UpdateSizeInfo();
    UpdateStatus();
}

void TBrowserForm::updateAddress()
{
    pnlAddressLine_->setText(addressText());
    lblBasketInfo_->setText(QString::number(basketView_ != nullptr ? basketView_->EntryCount : 0) +
                            text(kTextFilesInBasket));
}

QString TBrowserForm::addressText() const
{
    if (mode_ == kModeBasket) return text(kTextBasketDrive);
    const QString folder = currentFolder();
    return (folder == "/" ? folder : folder + "/") + qs(own_.MaskFiles);
}

void TBrowserForm::RefreshBasketView()
{
    // Done even when a folder is on display, because the Basket's file count is visible in that
    // mode too.
    updateAddress();
    if (mode_ != kModeBasket) return;
    RebuildGrid();
    setCursorRow(cursor_);
    UpdateStatus();
}

// Reads the folder again into a separate state and swaps it in only after a successful read, so
// own_ stays complete until then. The cursor returns to the pending FocusName, else to the entry
// it was on, else to the same row number.
void TBrowserForm::RefreshPanel()
{
    if (mode_ == kModeBasket) {
        RefreshBasketView();
        return;
    }
    if (!own_.IsInitialised()) return;
    stopIcons();
    std::string focus = own_.FocusName;
    int node = 0, position = 0;
    // Position 0 is the parent row, which has no name to look for later.
    if (focus.empty() && CurrentEntry(node, position) && position > 0)
        focus = panels::CellText(panels::kCellStoredName, node, position, own_, model_->cellContext());
    const int oldRow = cursor_;
    panels::TstateOfBrowser fresh;
    panels::InitState(fresh, own_.NodeCount + 1, own_.EntryCount + 1, own_.MaskFiles,
                      static_cast<int>(own_.Texts->Used()));
    fresh.KindOfSort = own_.KindOfSort;
    fresh.DriveIndex = own_.DriveIndex;
    std::string folder = panels::NodePath(own_, 1);
    std::string cameFrom;
    // Each failed round goes one folder up and keeps the name it came from. If /a/b/c and /a/b are
    // both gone, the loop ends in /a with cameFrom "b". The root is the last try; if that fails
    // too, the new state is released and GoToDriveRoot takes over.
    for (;;) {
        if (panels::SetPath(fresh, folder) && panels::ReadNode(fresh, 1, panels::kListAllFolders, options_)) break;
        // The folder vanished: climb to the nearest parent that can be read.
        if (folder == "/" || folder.empty()) {
            FreeState(fresh);
            GoToDriveRoot();
            return;
        }
        cameFrom = std::string(os::baseName(folder));
        folder = os::parentFolder(folder);
        // Discards entries a failed attempt may have left, so they do not mix with the parent's.
        fresh.EntryCount = 0;
    }
    if (cameFrom.empty()) {
        // Only a second reading of the same folder is merged with the old state. After a climb the
        // old entries belong to another folder, so the new list is just sorted.
        panels::MergeState(own_, fresh, 1, 1);
    } else {
        panels::SortNode(fresh, 1, fresh.KindOfSort);
        focus = cameFrom;
    }
    own_ = std::move(fresh);
    panels::CountTotals(own_);
    own_.FocusName.clear();
    RebuildGrid();
    // The old row is limited to the new list: row 9 of a list that shrank to 5 rows becomes row 4.
    // It remains in force if FocusEntry finds no match.
    cursor_ = std::min(oldRow, std::max(0, rowCount() - 1));
    if (!focus.empty()) FocusEntry(focus);
    setCursorRow(cursor_);
    updateAddress();
    UpdateSizeInfo();
    UpdateStatus();
    startIcons();
    watchFolder();
}

void TBrowserForm::GoToDriveRoot()
{
    if (driveList_ == nullptr) {
        NavigateTo("/");
        return;
    }
    // The drive box is asked before driveIndex_, because ChangeDrive selects the new drive there
    // and then calls this method.
    const int index = cmbDrives_->currentIndex() >= 0 ? cmbDrives_->currentIndex() : driveIndex_;
    if (index < 0 || static_cast<size_t>(index) >= driveList_->size()) return;
    const drives::TDriveItem& item = (*driveList_)[static_cast<size_t>(index)];
    // An item that is not a real drive stands for the Basket. driveIndex_ is set only after the
    // switch of mode.
    if (!item.realDrive) {
        SetDisplayMode(kModeBasket);
        driveIndex_ = index;
        return;
    }
    if (!drives::isDriveReady(item)) {
        TChoiceDrive dialog(*driveList_, static_cast<size_t>(index), {}, this);
        if (dialog.exec() == 1) {
            cmbDrives_->setCurrentIndex(static_cast<int>(dialog.chosenIndex()));
            // Starting over checks the newly chosen drive for readiness as well. A cancelled
            // dialog puts the box back to the drive still on display.
            GoToDriveRoot();
        } else {
            cmbDrives_->setCurrentIndex(driveIndex_);
        }
        return;
    }
    driveIndex_ = index;
    NavigateTo(item.letter);
    grid_->setFocus();
}

// Keeps the last folder per drive letter for ChangeDrive. The Basket and an index outside the
// drive list are ignored.
void TBrowserForm::rememberFolder()
{
    if (lastFolders_ == nullptr || driveList_ == nullptr || mode_ == kModeBasket || driveIndex_ < 0 ||
        static_cast<size_t>(driveIndex_) >= driveList_->size())
        return;
    (*lastFolders_)[(*driveList_)[static_cast<size_t>(driveIndex_)].letter] = currentFolder().toStdString();
}

void TBrowserForm::ChangeDrive(int index)
{
    if (driveList_ == nullptr || index < 0 || static_cast<size_t>(index) >= driveList_->size()) return;
    // Called while driveIndex_ still names the old drive, so the folder being left is filed under
    // the right letter.
    rememberFolder();
    // The drive's last folder when it still exists, else its root.
    if (lastFolders_ != nullptr) {
        const auto found = lastFolders_->find((*driveList_)[static_cast<size_t>(index)].letter);
        struct stat st {};
        if (found != lastFolders_->end() && os::stat(found->second.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            NavigateTo(found->second);
            grid_->setFocus();
            return;
        }
    }
    cmbDrives_->setCurrentIndex(index);
    GoToDriveRoot();
}

void TBrowserForm::SetDisplayMode(int mode)
{
    if (mode == kModeBasket) {
        // Saved only when coming from a folder view. Selecting the Basket twice would otherwise
        // store the Basket itself as the mode to return to.
        if (mode_ != kModeBasket) oldMode_ = mode_;
        mode_ = kModeBasket;
        // The Basket takes over the panel's sort kind and is sorted again only if the two differ.
        if (basketView_ != nullptr && basketView_->KindOfSort != own_.KindOfSort) {
            basketView_->KindOfSort = own_.KindOfSort;
            if (basketView_->NodeCount > 0) panels::SortAll(*basketView_);
        }
    } else {
        mode_ = mode == kModeBrief ? kModeBrief : kModeFull;
    }
    // Rows of one mode mean nothing in another, so the cursor starts at the top.
    cursor_ = 0;
    RebuildGrid();
    setCursorRow(0);
    updateAddress();
    UpdateStatus();
    btnSendTobasket_->setVisible(mode_ != kModeBasket);
    watchFolder();
    // The drive box names what the panel shows: the Basket too.
    if (cmbDrives_ != nullptr && driveList_ != nullptr)
        cmbDrives_->fill(*driveList_, mode_ == kModeBasket ? driveList_->driveIndexOf(drives::kBasketLetter)
                                                           : static_cast<size_t>(std::max(0, driveIndex_)));
    grid_->setFocus();
}

void TBrowserForm::setBasketMode(int mode)
{
    basketMode_ = mode == 1 ? 1 : 2;
    if (mode_ == kModeBasket) {
        RebuildGrid();
        UpdateStatus();
    }
}

std::uint32_t TBrowserForm::sortKindForCode(int code) const
{
    // Codes 0 to 3 pass through; any other, such as 4 for the Attr column, counts as 0.
    return panels::HeaderSortKind(own_.KindOfSort, code >= 0 && code <= 3 ? code : 0);
}

// A negative code keeps the sort column and only reverses the direction. Folder and Basket are
// both sorted, so they agree when the mode changes. Sorting moves rows, so the entry under the
// cursor is remembered by name and found again afterwards; on the parent row the cursor goes to
// row 0.
void TBrowserForm::SortByColumn(int code)
{
    int node = 0, position = 0;
    std::string name;
    const bool parentRow = CurrentEntry(node, position) && position == 0;
    if (CurrentEntry(node, position) && position > 0)
        name = panels::CellText(panels::kCellStoredName, node, position, state(), model_->cellContext());
    const std::uint32_t kind = code < 0 ? (own_.KindOfSort ^ panels::kSortReverse) : sortKindForCode(code);
    own_.KindOfSort = kind;
    if (own_.NodeCount > 0) panels::SortAll(own_);
    if (basketView_ != nullptr) {
        basketView_->KindOfSort = kind;
        if (basketView_->NodeCount > 0) panels::SortAll(*basketView_);
    }
    sgTitle_->setKindOfSort(static_cast<int>(kind & 7) | static_cast<int>(kind & panels::kSortReverse));
    RebuildGrid();
    if (!name.empty()) FocusEntry(name);
    else if (parentRow) cursor_ = 0;
    setCursorRow(cursor_);
    UpdateStatus();
}

// Returns false on an empty list and then leaves both arguments untouched. Position 0 is not an
// entry but the parent row or, in the grouped Basket, a folder's header, so callers test for it
// before using EntryAt.
bool TBrowserForm::CurrentEntry(int& node, int& position) const
{
    if (cursor_ < 0 || cursor_ >= model_->stateRows()) return false;
    const RowRef ref = model_->rowRef(cursor_);
    node = ref.node;
    position = ref.position;
    return true;
}

int TBrowserForm::rowCount() const { return model_->stateRows(); }

int TBrowserForm::stateRowOfPosition(int position) const
{
    if (position <= 0) return -1;
    // Positions count from 1 and rows from 0. With a parent row in row 0 the two agree, so
    // position 3 is row 3; without it, position 3 is row 2.
    return model_->parentRowShown() ? position : position - 1;
}

// Accepts any row and limits it to the list, so callers may pass results such as cursor_ - 3
// unchecked. An empty list gives 0. Scrolling and the status line follow along.
void TBrowserForm::setCursorRow(int row)
{
    const int rows = rowCount();
    cursor_ = rows == 0 ? 0 : std::clamp(row, 0, rows - 1);
    grid_->setCursorRow(cursor_);
    const QModelIndex index = model_->indexOfStateRow(cursor_);
    if (index.isValid()) grid_->scrollTo(index);
    UpdateStatus();
}

void TBrowserForm::ChooseAtCursor(bool computeFolderSize, int action)
{
    int node = 0, position = 0;
    if (!CurrentEntry(node, position) || position == 0) return;
    panels::TstateOfBrowser& s = state();
    const int index = s.EntryAt(node, position);
    panels::TFileEntry& e = s.entry(index);
    // The bit is asked from the state on display, because folder and Basket lists may mark a
    // choice differently.
    const std::uint32_t bit = s.ChoiceBit();
    if (action == panels::kChooseInvert) e.StateFlags ^= bit;
    else if (action == panels::kChooseSet) e.StateFlags |= bit;
    else e.StateFlags &= ~bit;
    // Measured only if the folder ends up chosen, so clearing a choice never starts the walk
    // through its subfolders.
    if (computeFolderSize && e.IsFolder() && (e.StateFlags & bit) != 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        panels::ComputeFolderSize(s, index);
        QApplication::restoreOverrideCursor();
    }
    afterChoiceChange();
}

void TBrowserForm::afterChoiceChange()
{
    // UpdateStatus reads the chosen count and sizes from the state, so they are counted before it
    // runs.
    panels::CountTotals(state());
    grid_->viewport()->update();
    UpdateStatus();
}

// Searches the folder's node 1 and returns the position found, or 0 for none, in which case the
// cursor stays. In the Basket it does nothing, since the search covers own_ only.
int TBrowserForm::SearchFirst(const std::string& textToFind)
{
    if (mode_ == kModeBasket) return 0;
    const int position = panels::FindByName(own_, 1, textToFind, false);
    if (position > 0) setCursorRow(stateRowOfPosition(position));
    return position;
}

int TBrowserForm::SearchNext(const std::string& textToFind, bool backwards)
{
    int node = 0, position = 0;
    if (mode_ == kModeBasket || !CurrentEntry(node, position)) return 0;
    // The search starts from the cursor's position, so repeated calls step from match to match.
    const int found = panels::FindNextByName(own_, 1, position, textToFind, backwards);
    if (found > 0) setCursorRow(stateRowOfPosition(found));
    return found;
}

void TBrowserForm::FocusEntry(const std::string& name)
{
    const panels::TstateOfBrowser& s = state();
    for (int row = 0; row < model_->stateRows(); ++row) {
        const RowRef ref = model_->rowRef(row);
        if (ref.position == 0) continue;
        // Compares the bare name, and the first match wins; in the grouped Basket, files of the
        // same name can stand under different folders. Without a match the cursor is left where it
        // is.
        if (s.NameOf(s.entry(s.EntryAt(ref.node, ref.position))) == name) {
            cursor_ = row;
            setCursorRow(row);
            return;
        }
    }
}

void TBrowserForm::GoUpOneLevel()
{
    if (mode_ == kModeBasket || own_.node(1).Depth <= 0) return;
    stopIcons();
    // Returns the name of the folder being left, which is where the cursor should land in the
    // parent.
    const std::string left = panels::GoUp(own_);
    readOwnState();
    RebuildGrid();
    // Asked after the rebuild, because the row depends on whether the new list shows a parent row.
    // It is used only when the cursor is still on row 0 after FocusEntry.
    const int row = panels::RowOfFolder(own_, 1, left, model_->parentRowShown());
    FocusEntry(left);
    if (cursor_ == 0 && row > 0) setCursorRow(row);
    updateAddress();
    startIcons();
    emit folderChanged(this);
}

// Acts on the row under the cursor: the parent row goes up, a file is opened through openFile, and
// a folder is entered. In the Basket, a folder header does nothing and a folder entry leads out to
// the real folder.
void TBrowserForm::EnterCursorEntry()
{
    int node = 0, position = 0;
    if (!CurrentEntry(node, position)) return;
    panels::TstateOfBrowser& s = state();
    if (position == 0) {
        if (mode_ != kModeBasket) GoUpOneLevel();
        return;
    }
    const panels::TFileEntry& e = s.entry(s.EntryAt(node, position));
    if (!e.IsFolder()) {
        if (openFile) openFile(qs(panels::EntryPath(s, e)));
        return;
    }
    if (mode_ == kModeBasket) {
        NavigateTo(panels::EntryPath(s, e));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    stopIcons();
    panels::TstateOfBrowser fresh;
    // The child is read into a new state, so a folder that cannot be entered leaves the list as it
    // was; only the icon reader has to be started again.
    const bool ok = panels::EnterChild(own_, node, position, fresh, options_);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        startIcons();
        return;
    }
    own_ = std::move(fresh);
    panels::CountTotals(own_);
    afterNavigation({});
    emit folderChanged(this);
}

// Fits model, columns, header and cursor to the current mode, list and font, with painting off
// until all agree. The Basket is rearranged before the model is reset, because the model takes its
// rows from that state.
void TBrowserForm::RebuildGrid()
{
    grid_->setPainting(false);
    const QFontMetrics metrics(grid_->look().font);
    // Two pixels are added to the measured text height, with 17 as the minimum: a height of 13
    // gives 17, and 20 gives 22.
    const int rowHeight = std::max(17, metrics.boundingRect("Tg").height() + 2);
    const bool basket = mode_ == kModeBasket;
    const bool headers = basket && basketMode_ == 2;
    if (basket && basketView_ != nullptr) {
        // Basket mode 1 is one list of every file; mode 2 groups them under their folders.
        panels::TstateOfBrowser& view = *basketView_;
        // Rearranged only when the list is not already in the wanted form. Either change upsets
        // the order, so a sort follows.
        if (basketMode_ == 1 && !view.IsFlattened() && view.NodeCount > 0) {
            panels::Flatten(view, view.EntryCount);
            panels::SortNode(view, 1, view.KindOfSort);
        } else if (basketMode_ == 2 && view.IsFlattened()) {
            panels::Unflatten(view);
            panels::SortAll(view);
        }
    }
    int rowsPerColumn = 1;
    grid_->horizontalHeader()->setStretchLastSection(mode_ != kModeBrief);
    if (mode_ == kModeBrief) {
        grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A viewport 400 high with rows of 17 holds 23 rows per column. Before layout the height
        // can be too small for even one, and the minimum of 1 keeps the count usable.
        rowsPerColumn = std::max(1, grid_->viewport()->height() / rowHeight);
    } else {
        // The columns share the header's width, so there is nothing to scroll sideways.
        grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    model_->reset(&state(), basket ? kModeBasket : mode_, rowsPerColumn, headers);
    // A folder's header row runs across the whole grid.
    grid_->clearSpans();
    if (headers)
        for (int row = 0; row < model_->stateRows(); ++row)
            if (model_->rowRef(row).position == 0) grid_->setSpan(row, 0, 1, model_->columnCount());
    grid_->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid_->verticalHeader()->setMinimumSectionSize(rowHeight);
    if (mode_ == kModeBrief) {
        // The sample name sets a lower limit, so a folder with only short names does not get very
        // narrow columns. If the widest name takes 100 pixels and "[]" takes 8, every column
        // becomes 100 + 8 + 65 = 173 wide.
        int widest = metrics.horizontalAdvance("12345678.123");
        for (int row = 0; row < model_->stateRows(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(model_->cell(row, panels::kCellFullName)));
        // Room for the icon in front and the extension's margin behind.
        const int width = widest + metrics.horizontalAdvance("[]") + 20 + 20 + 25;
        for (int c = 0; c < model_->columnCount(); ++c) grid_->setColumnWidth(c, width);
    } else if (model_->columnCount() == 1) {
        // A single column fills the viewport, which is why resizeEvent rebuilds in this case too.
        grid_->setColumnWidth(0, grid_->viewport()->width());
    } else {
        const std::vector<int> widths = sgTitle_->widths();
        for (int c = 0; c < 5 && c < static_cast<int>(widths.size()); ++c)
            grid_->setColumnWidth(c, widths[static_cast<size_t>(c)]);
    }
    sgTitle_->setHeaderMode((mode_ == kModeFull || headers) ? TMoxHeader::hmFull : TMoxHeader::hmFixed);
    std::vector<TMoxHeaderItem>& items = sgTitle_->items();
    // Id 88 is the Attr title, 84 + 4. The other modes leave the fifth title blank.
    items[4].Text = (mode_ == kModeFull || headers) ? text(88) : QString();
    // The new list may be shorter. The inner max keeps the upper bound at 0 for an empty list, as
    // std::clamp needs bounds in order.
    cursor_ = std::clamp(cursor_, 0, std::max(0, model_->stateRows() - 1));
    grid_->setCursorRow(cursor_);
    grid_->setPainting(true);
}

bool TBrowserForm::eventFilter(QObject* watched, QEvent* event)
{
    // Brief mode's rows per column follow the grid's own height, known only after layout.
    if (watched == grid_->viewport() && event->type() == QEvent::Resize && mode_ == kModeBrief) {
        const int rowHeight = std::max(1, grid_->verticalHeader()->defaultSectionSize());
        // Compared with the count the model was built with, so a resize that leaves it unchanged
        // rebuilds nothing here: with rows of 17, heights 400 and 405 both give 23, and 408 gives
        // 24.
        if (grid_->viewport()->height() / rowHeight != model_->rowsPerColumn()) {
            RebuildGrid();
            setCursorRow(cursor_);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TBrowserForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // These two layouts are measured from the viewport, so they have to be worked out again.
    if (mode_ == kModeBrief || model_->columnCount() == 1) {
        RebuildGrid();
        setCursorRow(cursor_);
    }
}

QString TBrowserForm::statusText() const
{
    // isHidden reports only whether the label itself was hidden, so the right variant is chosen
    // even while the window is not on screen. The five fields are joined with tabs.
    if (statusText_->isVisible() || !statusText_->isHidden()) return statusText_->text();
    QStringList parts;
    for (QLabel* label : statusPanels_) parts << label->text();
    return parts.join('\t');
}

void TBrowserForm::UpdateStatus()
{
    const panels::TstateOfBrowser& s = state();
    // The fields of the current entry appear only while nothing is chosen, in Brief mode or the
    // flat Basket. Everything else shows the totals, so choosing one file switches the line over.
    const bool fivePanels = s.ChosenCount == 0 && (mode_ == kModeBrief || (mode_ == kModeBasket && basketMode_ == 1));
    for (QLabel* label : statusPanels_) label->setVisible(fivePanels);
    statusText_->setVisible(!fivePanels);
    if (fivePanels) {
        int node = 0, position = 0;
        const bool has = CurrentEntry(node, position);
        for (int kind = 0; kind < 5; ++kind)
            statusPanels_[static_cast<size_t>(kind)]->setText(
                has ? qs(panels::CellText(kind, node, position, s, model_->cellContext())) : QString());
        return;
    }
    // Shifting by 10 turns bytes into whole units of 1024, rounded down: 1536 becomes 1 and 1023
    // becomes 0. The values must stand in the order of the directives in the text.
    statusText_->setText(formatText(text(kTextChosenSizes), {qs(FormatFileSize(static_cast<std::int64_t>(s.ChosenSize >> 10))),
                                                qs(FormatFileSize(static_cast<std::int64_t>(s.TotalSize >> 10))),
                                                QString::number(s.ChosenFileCount), QString::number(s.FileCount)}));
}

QString TBrowserForm::sizeInfoText() const { return pnlSizeInfo_->text(); }

// Leaves the label blank in the Basket, without a valid drive, and when the drive's space cannot
// be found, so figures of an earlier drive do not linger.
void TBrowserForm::UpdateSizeInfo()
{
    if (mode_ == kModeBasket || driveList_ == nullptr || driveIndex_ < 0 ||
        static_cast<size_t>(driveIndex_) >= driveList_->size()) {
        pnlSizeInfo_->clear();
        return;
    }
    const drives::TDriveItem& item = (*driveList_)[static_cast<size_t>(driveIndex_)];
    const auto space = drives::driveSpace(item.letter);
    if (!space) {
        pnlSizeInfo_->clear();
        return;
    }
    pnlSizeInfo_->setText("[" + qs(item.label) + "]  " +
                          formatText(text(kTextFreeSpace), {qs(FormatFileSize(static_cast<std::int64_t>(space->free >> 10))),
                                                qs(FormatFileSize(static_cast<std::int64_t>(space->total >> 10)))}));
}

// Each bit shows one part of the panel, except 0x100, which hides the bottom row when set. For
// example, 0x178 shows toolbar, header, address and status line but no bottom row.
void TBrowserForm::ApplyPanelLayout(int bits)
{
    layoutBits_ = bits;
    pnlBrowserToolbar_->setVisible((bits & 0x08) != 0);
    sgTitle_->setVisible((bits & 0x10) != 0);
    pnlAddressLine_->setVisible((bits & 0x20) != 0);
    sbFilesComment_->setVisible((bits & 0x40) != 0);
    bottomRow_->setVisible((bits & 0x100) == 0);
    btnSendTobasket_->setFlat((bits & 0x200) != 0);
}

void TBrowserForm::defaultContextMenu(const QPoint& globalPos)
{
    int node = 0, position = 0;
    if (!CurrentEntry(node, position) || position == 0) return;
    const panels::TstateOfBrowser& s = state();
    // The path is worked out before the menu opens and captured by value, so the actions do not
    // depend on the entry still being in the list when one is picked.
    const QString path = qs(panels::EntryPath(s, s.entry(s.EntryAt(node, position))));
    QMenu menu(this);
    menu.addAction("Open", this, [this, path] { if (openFile) openFile(path); });
    menu.addAction("Copy path", this, [path] { QApplication::clipboard()->setText(path); });
    menu.exec(globalPos);
}

}  // namespace vrx::gui
