/*
 * Shows files in a modal dialog, either the hits of a search or the preview of a rename.
 * PrepareForSearch or PrepareForRename picks the use; for a search, startSearch then runs the body
 * on a worker, UpdateRowCount adjusts the table, and SearchEnded joins the worker and enables the
 * buttons. The table model and view ask the window for every cell, and the window reads the shared
 * search state under a read guard. Choosing, sorting and changing the view mode alter that state
 * under a write guard, which is released before the view is refreshed.
 */
#include "gui/results/SrchRes.h"

#include "core/Settings.h"
#include "core/Translator.h"
#include "gui/base/UiText.h"
#include "panels/CellText.h"
#include "panels/Choosing.h"
#include "panels/FolderListing.h"
#include "panels/MultiFolder.h"
#include "panels/Sorting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vrx::gui {

namespace {

// English defaults by text id. RegisterDefaultTexts sets only the ids the translator has no text
// for, so a loaded translation wins.
constexpr struct {
    int id;
    const char* text;
} kTexts[] = {{1100, "Search results"}, {1101, "Files operations:"}, {1102, "Send to &Basket"},
              {1105, "Operations:"},    {1106, "Sto&p search"},       {1107, "&Go to file"},
              {1108, "&Help"},          {1110, "&Start Rename"},      {1111, "&Help"},
              {1112, "&Cancel"},        {1113, "View mode:"}};

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
QString text(int id, const char* english)
{
    const std::string_view t = Translator().GetText(id);
    return t.empty() ? QString(english) : qs(t);
}

// Caption text ids of the column kinds.
int captionId(int kind)
{
    // The ids do not run in step with the kinds: 7 gives 91 and 9 gives 90. Kinds 5 and
    // kKindConflict have no id here, because columnCaption deals with them before it calls this.
    switch (kind) {
    case 0: return 84;
    case 1: return 85;
    case 2: return 86;
    case 3: return 87;
    case 4: return 88;
    case 6: return 89;
    case 7: return 91;
    case 8: return 92;
    case 9: return 90;
    default: return 0;
    }
}
// Has to cover the same kinds as captionId: columnCaption calls the two as a pair, and this text
// is used when the translator has none for the id.
const char* captionEnglish(int kind)
{
    switch (kind) {
    case 0: return "Name";
    case 1: return "Ext";
    case 2: return "Size";
    case 3: return "Date";
    case 4: return "Attr";
    case 6: return "New name";
    case 7: return "Location";
    case 8: return "Old name";
    case 9: return "New ext";
    default: return "";
    }
}

constexpr int kKindConflict = 100;   // the preview's own column: why a rename cannot go through

// The column kinds from left to right; captions, cell texts and widths all start from this list.
// In the preview column 0 is kind 7 (location) and column 3 is kind 6 (new name). LayoutColumns
// sets the widths of the stretching columns by position (0, 1, 3 and 5), and sortByColumn takes
// columns 0 to 3 as sort keys, so a new order here has to be carried over to both.
std::vector<int> columnKinds(TSrchRes::Use use, int viewMode, bool duplicates)
{
    if (use == TSrchRes::RenamePreview) return {7, 8, 1, 6, 9, 2, 3, kKindConflict};
    if (viewMode == 1) return {5};
    if (duplicates) return {0, 1, 2, 3, 4, 7};
    return {0, 1, 2, 3, 4};
}

QString fileTimeText(os::FileTime time)
{
    if (time == 0) return {};
    // A FileTime counts steps of 100 ns from 1601: the division gives seconds, and 11644473600
    // seconds lie between 1601 and 1970. So 116444736000000000 becomes 0, the start of 1970 in
    // UTC, which is then shown in local time.
    const qint64 seconds = static_cast<qint64>(time / 10000000ULL) - 11644473600LL;
    return QDateTime::fromSecsSinceEpoch(seconds).toString("dd.MM.yy hh:mm");
}

QString sizeText(std::int64_t size)
{
    QString digits = QString::number(size);
    // Works from the right, so an inserted space does not shift the places still to come: 1234567
    // gets spaces at 4 and then at 1 and reads 1 234 567. With i > 0 a number such as 123 gets no
    // leading space.
    for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, ' ');
    return digits;
}

// Applies a choice action to the entry at a display position; result sets have no parent row.
void chooseEntry(panels::TstateOfBrowser& state, int node, int position, int action)
{
    // Changes the entry's flags, so the caller must hold the write guard. The position must be 1
    // or more, since 0 stands for a header row.
    panels::TFileEntry& e = state.entry(state.EntryAt(node, position));
    const std::uint32_t bit = state.ChoiceBit();
    if (action == panels::kChooseSet)
        e.StateFlags |= bit;
    else if (action == panels::kChooseClear)
        e.StateFlags &= ~bit;
    else
        e.StateFlags ^= bit;
}

}  // namespace

// ---- model --------------------------------------------------------------------------------

int SrchResModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : window_.rowTotal_; }
int SrchResModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : window_.columnCount(); }

QVariant SrchResModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int kind = columnKinds(window_.use_, window_.viewMode_, window_.duplicates_)[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole: return window_.cellText(index.row(), index.column());
    case Qt::ToolTipRole:
        // The conflict text is the last column; as a tip it can be read from any cell of the row,
        // even with that column out of view.
        if (window_.use_ == TSrchRes::RenamePreview && window_.rowConflicts(index.row()))
            return window_.cellText(index.row(), columnCount() - 1);
        return {};
    case Qt::ForegroundRole:
        if (window_.use_ == TSrchRes::RenamePreview)
            return window_.rowConflicts(index.row()) ? QVariant(QColor(255, 0, 0)) : QVariant();
        if (window_.rowIsHeader(index.row())) return QColor(0, 128, 0);
        if (window_.rowIsChosen(index.row())) return QColor(255, 0, 0);
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (kind == 2 ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::FontRole:
        // Search results only: rowIsHeader is false throughout the preview, so its rows keep the
        // normal font.
        if (window_.rowIsHeader(index.row())) {
            QFont f = window_.font();
            f.setBold(true);
            return f;
        }
        return {};
    default: return {};
    }
}

QVariant SrchResModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return window_.columnCaption(section);
    if (role == Qt::FontRole) {
        QFont f = window_.font();
        f.setBold(true);
        return f;
    }
    return {};
}

// ---- view ---------------------------------------------------------------------------------

SrchResView::SrchResView(TSrchRes& window, QWidget* parent) : QTableView(parent), window_(window)
{
    setObjectName("sgFinder");
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt's selection only marks the current row. Which files are chosen is a flag on the entries
    // in the search state, so moving the selection does not change the choice.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);
    setShowGrid(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
}

void SrchResView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (!window_.showsNotFound()) return;
    // In a scroll area the paint event belongs to the viewport, so the painter must open on that
    // and not on the view itself. The table has been painted by now, and the text lands on top of
    // it.
    QPainter painter(viewport());
    QFont f = font();
    f.setBold(true);
    painter.setFont(f);
    const QRect area = viewport()->rect().adjusted(0, 20, 0, 0);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop, text(38, "Files not found"));
}

void SrchResView::keyPressEvent(QKeyEvent* event)
{
    // The keys below act on the search state, so the preview and an empty list keep the table's
    // standard keys.
    if (window_.use_ != TSrchRes::SearchResults || window_.rowTotal_ == 0) {
        QTableView::keyPressEvent(event);
        return;
    }
    const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The key is used up even while the search is running. Passed on, it could reach the
        // dialog and press its default button.
        if (window_.finished_) window_.GoToFile();
        return;
    case Qt::Key_Space:
        window_.ChooseCurrentRow();
        return;
    case Qt::Key_Insert:
        window_.ChooseCurrentRow();
        // Insert also steps down, so holding it chooses one row after another; on the last row the
        // position stays.
        if (currentIndex().row() + 1 < window_.rowTotal_) setCurrentIndex(model()->index(currentIndex().row() + 1, 0));
        return;
    case Qt::Key_A:
        if (ctrl) {
            window_.chooseAll(panels::kChooseSet);
            return;
        }
        break;
    case Qt::Key_Asterisk:
        if (keypad) {
            window_.chooseAll(panels::kChooseInvert);
            return;
        }
        break;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        if (keypad) {
            // With Ctrl, plus and minus act on the whole list at once; without it they ask for a
            // mask first. Outside the keypad both keys are left to the table.
            const bool plus = event->key() == Qt::Key_Plus;
            if (ctrl)
                window_.chooseAll(plus ? panels::kChooseSet : panels::kChooseClear);
            else
                window_.chooseByMask(plus);
            return;
        }
        break;
    default: break;
    }
    QTableView::keyPressEvent(event);
}

void SrchResView::mousePressEvent(QMouseEvent* event)
{
    // The right button chooses files. The press inverts the row under the pointer, and applyDrag
    // keeps the outcome as the action for the rows the drag then enters.
    if (event->button() == Qt::RightButton && window_.use_ == TSrchRes::SearchResults) {
        const int row = rowAt(static_cast<int>(event->position().y()));
        if (row >= 0) {
            setCurrentIndex(model()->index(row, 0));
            window_.applyDrag(row, true);
            lastDragRow_ = row;
        }
        return;
    }
    QTableView::mousePressEvent(event);
}

void SrchResView::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::RightButton) && window_.use_ == TSrchRes::SearchResults) {
        const int row = rowAt(static_cast<int>(event->position().y()));
        // Acts once for each row entered, not for each small move within it. Coming back to a row
        // during the same drag changes nothing more, because the action is then a set or a clear
        // and not an invert.
        if (row >= 0 && row != lastDragRow_) {
            setCurrentIndex(model()->index(row, 0));
            window_.applyDrag(row, false);
            lastDragRow_ = row;
        }
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void SrchResView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The same condition as for Enter: while the search is running a double click is left to the
    // table.
    if (window_.use_ == TSrchRes::SearchResults && window_.finished_ && window_.rowTotal_ > 0) {
        window_.GoToFile();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

// ---- window -------------------------------------------------------------------------------

void TSrchRes::RegisterDefaultTexts()
{
    for (const auto& t : kTexts)
        if (Translator().GetText(t.id).empty()) Translator().SetText(t.id, t.text);
}

// Builds the button panels of both uses at once; PrepareForSearch and PrepareForRename later show
// one and hide the other. Nothing is searched or listed until one of them is called.
TSrchRes::TSrchRes(ToolHost& host, QWidget* parent) : QDialog(parent != nullptr ? parent : host.mainWindow()), host_(host)
{
    RegisterDefaultTexts();
    setObjectName("SrchRes");
    setWindowTitle(text(1100, "Search results"));
    setModal(true);
    model_ = new SrchResModel(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(5);
    sgFinder_ = new SrchResView(*this, this);
    sgFinder_->setModel(model_);
    layout->addWidget(sgFinder_, 1);
    connect(sgFinder_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        sortByColumn(c);
        sgFinder_->setFocus();
    });
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would stay with the old one.
    connect(sgFinder_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { refreshStatusPanels(); });

    sbFilesComment_ = new QStatusBar(this);
    sbFilesComment_->setObjectName("sbFilesComment");
    sbFilesComment_->setSizeGripEnabled(false);
    statusSimple_ = new QLabel(sbFilesComment_);
    sbFilesComment_->addWidget(statusSimple_, 1);
    // These panels describe the current file in Brief mode. They start hidden because the window
    // opens in Full mode, where statusSimple_ is used instead.
    for (auto*& p : statusPanels_) {
        p = new QLabel(sbFilesComment_);
        p->setFrameShape(QFrame::StyledPanel);
        p->hide();
        sbFilesComment_->addWidget(p, 1);
    }
    layout->addWidget(sbFilesComment_);

    auto makeButton = [this](QWidget* parent, const char* name, const QString& caption, QStyle::StandardPixmap icon) {
        auto* b = new QPushButton(style()->standardIcon(icon), caption, parent);
        b->setObjectName(name);
        return b;
    };
    pnlForFinder_ = new QWidget(this);
    pnlForFinder_->setObjectName("pnlForFinder");
    auto* finderRow = new QHBoxLayout(pnlForFinder_);
    finderRow->setContentsMargins(0, 0, 0, 0);
    auto* gbxSends = new QGroupBox(text(1101, "Files operations:"), pnlForFinder_);
    gbxSends->setObjectName("gbxSends");
    auto* sends = new QHBoxLayout(gbxSends);
    btnSendToBasket_ = makeButton(gbxSends, "btnSendToBasket", text(1102, "Send to &Basket"), QStyle::SP_FileDialogNewFolder);
    btnGoToFile_ = makeButton(gbxSends, "btnGoToFile", text(1107, "&Go to file"), QStyle::SP_ArrowForward);
    sends->addWidget(btnSendToBasket_);
    sends->addWidget(btnGoToFile_);
    gbViewMode_ = new QGroupBox(text(1113, "View mode:"), pnlForFinder_);
    gbViewMode_->setObjectName("gbViewMode");
    auto* modes = new QHBoxLayout(gbViewMode_);
    btnSetModeBrief_ = new QToolButton(gbViewMode_);
    btnSetModeBrief_->setObjectName("btnSetModeBrief");
    btnSetModeBrief_->setText("Brief");
    btnSetModeBrief_->setCheckable(true);
    btnSetModeBrief_->setAutoExclusive(true);
    btnSetModeFull_ = new QToolButton(gbViewMode_);
    btnSetModeFull_->setObjectName("btnSetModeFull");
    btnSetModeFull_->setText("Full");
    btnSetModeFull_->setCheckable(true);
    btnSetModeFull_->setAutoExclusive(true);
    btnSetModeFull_->setChecked(true);
    modes->addWidget(btnSetModeBrief_);
    modes->addWidget(btnSetModeFull_);
    auto* gbxOperations = new QGroupBox(text(1105, "Operations:"), pnlForFinder_);
    gbxOperations->setObjectName("gbxOperations");
    auto* operations = new QHBoxLayout(gbxOperations);
    btnHelpF_ = makeButton(gbxOperations, "btnHelpF", text(1108, "&Help"), QStyle::SP_DialogHelpButton);
    btnStopSearch_ = makeButton(gbxOperations, "btnStopSearch", text(1106, "Sto&p search"), QStyle::SP_BrowserStop);
    operations->addWidget(btnHelpF_);
    operations->addWidget(btnStopSearch_);
    finderRow->addWidget(gbxSends);
    finderRow->addWidget(gbViewMode_);
    finderRow->addStretch();
    finderRow->addWidget(gbxOperations);
    layout->addWidget(pnlForFinder_);

    pnlForRenamer_ = new QWidget(this);
    pnlForRenamer_->setObjectName("pnlForRenamer");
    auto* renamerRow = new QHBoxLayout(pnlForRenamer_);
    renamerRow->setContentsMargins(0, 0, 0, 0);
    btnStartRename_ = makeButton(pnlForRenamer_, "btnStartRename", text(1110, "&Start Rename"), QStyle::SP_MediaPlay);
    btnHlpRenamer_ = makeButton(pnlForRenamer_, "btnHlpRenamer", text(1111, "&Help"), QStyle::SP_DialogHelpButton);
    btnExit_ = makeButton(pnlForRenamer_, "btnExit", text(1112, "&Cancel"), QStyle::SP_DialogCancelButton);
    renamerRow->addStretch();
    renamerRow->addWidget(btnStartRename_);
    renamerRow->addWidget(btnHlpRenamer_);
    renamerRow->addWidget(btnExit_);
    layout->addWidget(pnlForRenamer_);
    pnlForRenamer_->hide();

    auto help = [this] {
        host_.showHelp(use_ == RenamePreview ? "::/RENAME_PREVIEW.htm" : "::/SEARCH_RESULTS.htm");
    };
    connect(btnHelpF_, &QPushButton::clicked, this, help);
    connect(btnHlpRenamer_, &QPushButton::clicked, this, help);
    // GoToFile and the stop button end in accept too, so the dialog's result alone does not tell
    // that the rename was confirmed; the flag does.
    connect(btnStartRename_, &QPushButton::clicked, this, [this] {
        startConfirmed_ = true;
        accept();
    });
    connect(btnExit_, &QPushButton::clicked, this, &TSrchRes::reject);
    connect(btnStopSearch_, &QPushButton::clicked, this, &TSrchRes::btnStopSearchClick);
    connect(btnSendToBasket_, &QPushButton::clicked, this, &TSrchRes::btnSendToBasketClick);
    connect(btnGoToFile_, &QPushButton::clicked, this, &TSrchRes::GoToFile);
    // 1 and 2 are the values that viewMode_ takes, for Brief and Full.
    connect(btnSetModeBrief_, &QToolButton::clicked, this, [this] { btnSetModeClick(1); });
    connect(btnSetModeFull_, &QToolButton::clicked, this, [this] { btnSetModeClick(2); });
    pathTimer_.setInterval(250);
    // Asks for the path four times a second from the GUI thread, so the worker need not touch a
    // widget, which Qt allows only on that thread. currentPath_ is therefore called while the body
    // is running and has to cope with that.
    connect(&pathTimer_, &QTimer::timeout, this, [this] {
        if (currentPath_ && !finished_) statusSimple_->setText(qs(currentPath_()));
    });

    if (QWidget* main = host_.mainWindow(); main != nullptr && main->isVisible()) {
        // Lies over the main window from 40 pixels below its top, at its full width. A main window
        // 600 high gives a dialog of 555; one of 345 or less gives the minimum of 300.
        const QRect area = main->geometry();
        setGeometry(area.left(), area.top() + 40, area.width(), std::max(300, area.height() - 45));
    } else {
        resize(760, 480);
    }
}

TSrchRes::~TSrchRes()
{
    // Set first, so an end callback that arrives from now on does not run SearchEnded on a window
    // being destroyed. The stop request has to come before the join, or the join would last until
    // the search ended by itself.
    closing_ = true;
    if (workerStarted_ && !finished_ && stop_) stop_();
    worker_.join();
    // The list must not ask for rows (whose data dies with this object) while the dialog hides.
    hide();
    sgFinder_->setModel(nullptr);
}

// Empties the state and the table for a new search; call it before startSearch. Only the address
// of results is kept, so the state must live as long as this window uses it. Duplicates come in
// one fixed layout, so the view mode buttons are hidden for them.
void TSrchRes::PrepareForSearch(panels::TstateOfBrowser& results, bool duplicates)
{
    use_ = SearchResults;
    results_ = &results;
    duplicates_ = duplicates;
    viewMode_ = 2;
    btnSetModeFull_->setChecked(true);
    rowTotal_ = 0;
    {
        // The braces end the guard before the model is reset, because the view then asks for cells
        // and takes the read guard for them.
        panels::WriteGuard lock = panels::LockForWriting(results);
        results.EntryCount = 0;
        results.NodeCount = 0;
    }
    pnlForFinder_->show();
    pnlForRenamer_->hide();
    gbViewMode_->setVisible(!duplicates);
    model_->reset();
    LayoutColumns();
    UpdateResultButtons();
}

void TSrchRes::startSearch(std::function<int()> body, std::function<void()> stop, std::function<std::string()> currentPath)
{
    stop_ = std::move(stop);
    currentPath_ = std::move(currentPath);
    // Both flags are set before the worker starts. If finished_ were cleared afterwards, a body
    // that ended at once could have its result undone.
    workerStarted_ = true;
    finished_ = false;
    worker_.start(this, std::move(body), [this](int) {
        if (!closing_) SearchEnded();
    });
    pathTimer_.start();
}

void TSrchRes::UpdateRowCount(int entries, int nodes)
{
    // Each folder adds a header row when headers are shown: 10 files in 3 folders make 13 rows,
    // otherwise 10.
    const int rows = entries + (headersShown() ? nodes : 0);
    if (rows != rowTotal_) {
        // rowCount reports rowTotal_, so the number changes between the model's begin and end
        // calls. With an unchanged count a repaint is enough to show altered cells.
        model_->begin();
        rowTotal_ = rows;
        model_->end();
    } else {
        sgFinder_->viewport()->update();
    }
}

void TSrchRes::ShowStatusText(const QString& t) { statusSimple_->setText(t); }
bool TSrchRes::showsNotFound() const
{
    if (use_ == RenamePreview) return rowTotal_ == 0;
    // An empty list during the search only means that nothing has turned up so far, so the text
    // waits for the end.
    if (!finished_) return false;
    if (results_ == nullptr) return true;
    panels::ReadGuard lock = panels::LockForReading(*results_);
    return shownEntries() == 0;
}

// Needs results_ to be set and takes no guard itself; both callers hold one.
int TSrchRes::shownEntries() const
{
    // Duplicates: the runs of duplicates are the flattened node; the entries left out stay behind it.
    if (duplicates_) return results_->NodeCount > 0 ? results_->node(1).EntryCount : 0;
    return results_->EntryCount;
}

QString TSrchRes::statusText() const { return statusSimple_->text(); }

void TSrchRes::SearchEnded()
{
    // A stopped search can get here twice, from the stop or close path and from the worker's end
    // callback. The first call does the work and the second leaves here.
    if (finished_) return;
    pathTimer_.stop();
    worker_.join();
    finished_ = true;
    if (results_ != nullptr) {
        panels::ReadGuard lock = panels::LockForReading(*results_);
        const int entries = shownEntries(), nodes = results_->NodeCount;
        // The counts are copies by now. The guard is given back before the row count changes,
        // since that can make the view read cells under a guard of its own.
        lock.unlock();
        UpdateRowCount(entries, nodes);
    }
    // Inverting marks every found file as long as none was marked before; files already chosen
    // during the search would lose their mark.
    if ((host_.generalOptions() & kGeneralChooseFoundFiles) != 0 && rowTotal_ > 0) chooseAll(panels::kChooseInvert);
    // From now on a click on this button closes the dialog, because btnStopSearchClick tests
    // finished_; the caption and icon follow that change.
    btnStopSearch_->setText(text(17, "&Cancel"));
    btnStopSearch_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    UpdateResultButtons();
    sgFinder_->viewport()->update();
}

void TSrchRes::PrepareForRename(const TRenameList& list, const TRenamePlan& plan)
{
    use_ = RenamePreview;
    renameList_ = &list;
    plan_ = &plan;
    viewMode_ = 2;
    rowTotal_ = static_cast<int>(list.size());
    previewSizes_.clear();
    // Sizes are read from disk once, here, and not at each painting of a cell. A folder gets -1,
    // which cellText shows as <DIR>.
    for (const TRenameEntry& e : list) previewSizes_.push_back(e.isFolder() ? -1 : QFileInfo(qs(e.path())).size());
    pnlForFinder_->hide();
    pnlForRenamer_->show();
    model_->reset();
    LayoutColumns();
    QString status = QString("%1 files").arg(list.size());
    if (plan.conflictCount > 0) status += QString(", %1 cannot be renamed (marked in red)").arg(plan.conflictCount);
    statusSimple_->setText(status);
    if (rowTotal_ > 0) sgFinder_->setCurrentIndex(model_->index(0, 0));
}

int TSrchRes::columnCount() const { return static_cast<int>(columnKinds(use_, viewMode_, duplicates_).size()); }

QString TSrchRes::columnCaption(int column) const
{
    const auto kinds = columnKinds(use_, viewMode_, duplicates_);
    if (column < 0 || column >= static_cast<int>(kinds.size())) return {};
    const int kind = kinds[static_cast<std::size_t>(column)];
    if (kind == kKindConflict) return "Conflict";
    // The single Brief column shows folder and name together but uses the caption of the name
    // column.
    if (kind == 5) return text(84, "Name");
    return text(captionId(kind), captionEnglish(kind));
}

// Translates a table row into a node and a position within it. RowToEntry counts rows from 1,
// hence the + 1. Position 0 in a valid node is that folder's header row, and a node of 0 or less
// means there is no such row. No guard is taken here: the callers hold one while they use the
// result, since the numbers hold good only as long as the state stays put.
TSrchRes::RowRef TSrchRes::rowRef(int row) const
{
    if (results_ == nullptr || row < 0) return {};
    const panels::RowEntry r = panels::RowToEntry(row + 1, headersShown(), *results_);
    return {r.node, r.position};
}

bool TSrchRes::rowIsHeader(int row) const
{
    if (use_ != SearchResults || !headersShown() || results_ == nullptr) return false;
    panels::ReadGuard lock = panels::LockForReading(*results_);
    const RowRef r = rowRef(row);
    return r.node > 0 && r.position == 0;
}

bool TSrchRes::rowIsChosen(int row) const
{
    if (use_ != SearchResults || results_ == nullptr) return false;
    panels::ReadGuard lock = panels::LockForReading(*results_);
    const RowRef r = rowRef(row);
    return r.node > 0 && r.position > 0 && panels::IsChosen(*results_, r.node, r.position);
}

bool TSrchRes::rowConflicts(int row) const
{
    // The bounds are checked against the plan, so a row without a planned item counts as free of
    // conflict.
    return use_ == RenamePreview && plan_ != nullptr && row >= 0 && row < static_cast<int>(plan_->items.size()) &&
           plan_->items[static_cast<std::size_t>(row)].conflict != TRenameConflict::None;
}

// Needs results_ to be set and the caller's guard to be held, like rowRef, whose node and position
// it is given.
QString TSrchRes::entryCell(int kind, int node, int position) const
{
    panels::CellContext context;
    context.options = host_.generalOptions();
    return qs(panels::CellText(kind, node, position, *results_, context));
}

QString TSrchRes::cellText(int row, int column) const
{
    const auto kinds = columnKinds(use_, viewMode_, duplicates_);
    if (column < 0 || column >= static_cast<int>(kinds.size()) || row < 0 || row >= rowTotal_) return {};
    const int kind = kinds[static_cast<std::size_t>(column)];
    if (use_ == RenamePreview) {
        const TRenameEntry& e = (*renameList_)[static_cast<std::size_t>(row)];
        const TPlannedRename& p = plan_->items[static_cast<std::size_t>(row)];
        const std::size_t oldExt = ExtensionStart(e.name, e.isFolder());
        const std::size_t newExt = ExtensionStart(p.newName, e.isFolder());
        // ext is where the extension begins, just after the dot. With ab.txt and ext 3 the
        // extension is txt and the name part ends at 2, giving ab. An ext at or past the end means
        // no extension: the name part is then the whole name and the extension is empty.
        auto part = [](const std::string& name, std::size_t ext, bool extension) {
            if (extension) return ext < name.size() ? qs(std::string_view(name).substr(ext)) : QString();
            const std::size_t end = ext < name.size() ? ext - 1 : name.size();
            return qs(std::string_view(name).substr(0, end));
        };
        switch (kind) {
        case 7: return qs(p.displayFolder);
        case 8: return part(e.name, oldExt, false);
        case 1: return part(e.name, oldExt, true);
        case 6: return part(p.newName, newExt, false);
        case 9: return part(p.newName, newExt, true);
        case 2: return previewSizes_[static_cast<std::size_t>(row)] < 0 ? QString("<DIR>") : sizeText(previewSizes_[static_cast<std::size_t>(row)]);
        case 3: return fileTimeText(e.writeTime);
        case kKindConflict: return qs(ConflictText(p.conflict));
        default: return {};
        }
    }
    if (results_ == nullptr) return {};
    panels::ReadGuard lock = panels::LockForReading(*results_);
    const RowRef r = rowRef(row);
    // The state can change between the moment the row total was set and this call, so a row that
    // no longer maps to an entry gives an empty text.
    if (r.node <= 0) return {};
    // A header row shows its folder in the first column and leaves the others blank.
    if (r.position == 0) return column == 0 ? qs(panels::NodePath(*results_, r.node)) + "/" : QString();
    if (kind == 5) {
        const std::string folder = panels::EntryFolder(*results_, results_->entry(results_->EntryAt(r.node, r.position)));
        // The root folder already ends in a slash, so none is added: / and a.txt give /a.txt,
        // while /home and a.txt give /home/a.txt.
        return qs(folder) + (folder == "/" ? "" : "/") + entryCell(10, r.node, r.position);
    }
    return entryCell(kind, r.node, r.position);
}

// Gives columns with short contents the width of a sample text in the header font and shares what
// is left of the viewport among the names and locations. It runs at every resize and refresh, so a
// width dragged by hand does not last.
void TSrchRes::LayoutColumns()
{
    QHeaderView* header = sgFinder_->horizontalHeader();
    const int columns = columnCount();
    if (columns == 0) return;
    const QFontMetrics fm(header->font());
    const auto kinds = columnKinds(use_, viewMode_, duplicates_);
    const int total = sgFinder_->viewport()->width();
    int fixed = 0;
    std::vector<int> widths(kinds.size(), 0);
    for (std::size_t c = 0; c < kinds.size(); ++c) {
        switch (kinds[c]) {
        case 1: widths[c] = fm.horizontalAdvance("Ext45") + 10; break;
        case 2: widths[c] = fm.horizontalAdvance("1234567") + 10; break;
        case 3: widths[c] = fm.horizontalAdvance(use_ == RenamePreview ? "12.12.02 12:59" : "12.12.2002 12:59") + 10; break;
        case 4: widths[c] = fm.horizontalAdvance("Attr") + 10; break;
        case 9: widths[c] = fm.horizontalAdvance("New ext") + 10; break;
        case kKindConflict: widths[c] = fm.horizontalAdvance("Target exists") + 16; break;
        default: break;
        }
        fixed += widths[c];
    }
    // At least 60 pixels are shared out even if the fixed columns fill the viewport; the table is
    // then wider than its viewport.
    const int rest = std::max(60, total - fixed);
    if (use_ == RenamePreview) {
        // Location, old name and new name get a third each, and the last takes the remainder so
        // that rounding loses no pixel: 601 is split into 200, 200 and 201.
        widths[0] = rest / 3;
        widths[1] = (rest - widths[0]) / 2;
        widths[3] = rest - widths[0] - widths[1];
    } else if (viewMode_ == 1) {
        widths[0] = total;
    } else if (duplicates_) {
        widths[0] = rest / 3;
        widths[5] = rest - widths[0];
    } else {
        widths[0] = rest;
    }
    for (int c = 0; c < columns; ++c) header->resizeSection(c, widths[static_cast<std::size_t>(c)]);
    header->setSortIndicatorShown(false);
    if (use_ == SearchResults && !duplicates_ && viewMode_ == 2 && results_ != nullptr) {
        // The low byte of KindOfSort holds the sort key, and the direction is a flag tested
        // separately below. A key without a column of its own gives -1 and shows no arrow.
        const std::uint32_t first = results_->KindOfSort & 0xFF;
        const int key = first == panels::kSortByName ? 0 : first == panels::kSortByExt ? 1 : first == panels::kSortBySize ? 2 : first == panels::kSortByTime ? 3 : -1;
        if (key >= 0) {
            header->setSortIndicatorShown(true);
            header->setSortIndicator(key, (results_->KindOfSort & panels::kSortReverse) ? Qt::DescendingOrder : Qt::AscendingOrder);
        }
    }
}

void SrchResView::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, so the columns are laid out for the table's new size.
    QTableView::resizeEvent(event);
    window_.LayoutColumns();
}

void TSrchRes::keyPressEvent(QKeyEvent* event)
{
    // Clicks the button of the panel in use, so key and button run the same help code.
    if (event->key() == Qt::Key_F1) {
        (use_ == RenamePreview ? btnHlpRenamer_ : btnHelpF_)->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSrchRes::changeEvent(QEvent* event)
{
    // The dialog is modal, so minimizing it alone would leave the main window on screen but
    // blocked; the main window goes down with it.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && host_.mainWindow() != nullptr)
        host_.mainWindow()->showMinimized();
    QDialog::changeEvent(event);
}

// For changes of order or layout, where the rows keep no relation to what the view knew. The reset
// also clears the view's current row, so a caller that wants one has to set it again. Call it
// without a guard held, because the view and UpdateResultButtons take their own.
void TSrchRes::refreshAll()
{
    model_->reset();
    LayoutColumns();
    UpdateResultButtons();
}

void TSrchRes::sortByColumn(int column)
{
    // Only Full mode without duplicates has name, extension, size and date in columns 0 to 3, the
    // ones that can be sorted by.
    if (use_ != SearchResults || duplicates_ || viewMode_ != 2 || results_ == nullptr || column < 0 || column > 3) return;
    const QModelIndex current = sgFinder_->currentIndex();
    {
        panels::WriteGuard lock = panels::LockForWriting(*results_);
        const std::uint32_t kind = panels::HeaderSortKind(results_->KindOfSort, column);
        // Leaves before the wait cursor is set, since each setOverrideCursor needs its restore.
        if (kind == results_->KindOfSort) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        results_->KindOfSort = kind;
        panels::SortAll(*results_);
        QApplication::restoreOverrideCursor();
    }
    refreshAll();
    // Restores the row number and not the file: if row 5 was current, row 5 is current again,
    // whichever file the sort has put there.
    if (current.isValid()) sgFinder_->setCurrentIndex(model_->index(current.row(), 0));
}

void TSrchRes::btnSetModeClick(int mode)
{
    // Regrouping waits for the end of the search. Duplicates keep the one grouping they were
    // delivered with.
    if (use_ != SearchResults || results_ == nullptr || !finished_ || duplicates_) return;
    {
        panels::WriteGuard lock = panels::LockForWriting(*results_);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (mode == 1) {
            viewMode_ = 1;
            // The test makes a second click on the active mode harmless. Flattening puts all files
            // into one node, so they have to be sorted again across the former folders.
            if (!results_->IsFlattened()) {
                panels::Flatten(*results_, results_->EntryCount);
                panels::SortAll(*results_);
            }
            rowTotal_ = results_->EntryCount;
        } else {
            viewMode_ = 2;
            if (results_->IsFlattened()) {
                panels::Unflatten(*results_);
                panels::SortAll(*results_);
            }
            // Full mode counts a header per folder: 20 files in 4 folders are 24 rows here and 20
            // in Brief. rowTotal_ is set directly because refreshAll resets the model afterwards.
            rowTotal_ = results_->EntryCount + results_->NodeCount;
        }
        QApplication::restoreOverrideCursor();
    }
    (mode == 1 ? btnSetModeBrief_ : btnSetModeFull_)->setChecked(true);
    refreshAll();
    sgFinder_->setFocus();
    // Brief shows only paths, so the details of the current file move to the panels; Full has them
    // in its columns and keeps the single status line.
    for (auto* p : statusPanels_) p->setVisible(viewMode_ == 1);
    statusSimple_->setVisible(viewMode_ == 2);
    refreshStatusPanels();
}

void TSrchRes::refreshStatusPanels()
{
    if (viewMode_ != 1 || use_ != SearchResults || results_ == nullptr) return;
    const int row = sgFinder_->currentIndex().row();
    panels::ReadGuard lock = panels::LockForReading(*results_);
    const RowRef r = rowRef(row);
    // The panel number is also the column kind, 0 to 4: name, extension, size, date and
    // attributes. With no current row (-1) or on a header row the panels are cleared.
    for (int k = 0; k < 5; ++k)
        statusPanels_[k]->setText(r.node > 0 && r.position > 0 ? entryCell(k, r.node, r.position) : QString());
}

// Call it without a guard held, because it takes one itself. It has to follow every change to the
// choice, since the basket button depends on there being a chosen file.
void TSrchRes::UpdateResultButtons()
{
    if (use_ != SearchResults) return;
    const bool usable = finished_ && rowTotal_ > 0;
    btnGoToFile_->setEnabled(usable);
    btnSetModeBrief_->setEnabled(usable);
    btnSetModeFull_->setEnabled(usable);
    bool chosen = false;
    if (usable && results_ != nullptr) {
        // The write guard is needed although this looks like reading: CountTotals brings counters
        // such as ChosenCount, tested below, up to date in the state.
        panels::WriteGuard lock = panels::LockForWriting(*results_);
        panels::CountTotals(*results_);
        chosen = results_->ChosenCount > 0;
    }
    btnSendToBasket_->setEnabled(usable && chosen);
}

void TSrchRes::ChooseCurrentRow()
{
    if (use_ != SearchResults || results_ == nullptr || rowTotal_ == 0) return;
    const int row = sgFinder_->currentIndex().row();
    {
        panels::WriteGuard lock = panels::LockForWriting(*results_);
        const RowRef r = rowRef(row);
        if (r.node <= 0) return;
        // A header row stands for a folder, so no file's mark changes.
        if (r.position == 0) {
            lastChosen_ = true;
        } else {
            chooseEntry(*results_, r.node, r.position, panels::kChooseInvert);
            lastChosen_ = panels::IsChosen(*results_, r.node, r.position);
        }
    }
    sgFinder_->viewport()->update();
    UpdateResultButtons();
}

// The press (first) inverts its row and keeps the result as dragAction_; later rows get that same
// action. A drag begun on an unchosen file thus chooses the files it enters, and one begun on a
// chosen file clears them. Header rows are passed over.
void TSrchRes::applyDrag(int row, bool first)
{
    if (results_ == nullptr) return;
    {
        panels::WriteGuard lock = panels::LockForWriting(*results_);
        const RowRef r = rowRef(row);
        if (r.node <= 0 || r.position == 0) return;
        if (first) {
            chooseEntry(*results_, r.node, r.position, panels::kChooseInvert);
            dragAction_ = panels::IsChosen(*results_, r.node, r.position) ? panels::kChooseSet : panels::kChooseClear;
        } else {
            chooseEntry(*results_, r.node, r.position, dragAction_);
        }
    }
    sgFinder_->viewport()->update();
    UpdateResultButtons();
}

void TSrchRes::chooseAll(int action)
{
    if (results_ == nullptr) return;
    {
        panels::WriteGuard lock = panels::LockForWriting(*results_);
        // Nodes are numbered from 1. The action is applied to each in turn, so files in every
        // folder are reached.
        for (int n = 1; n <= results_->NodeCount; ++n) panels::ChooseInNode(*results_, n, true, action);
    }
    sgFinder_->viewport()->update();
    UpdateResultButtons();
}

void TSrchRes::chooseByMask(bool choose)
{
    if (results_ == nullptr) return;
    const std::vector<std::string> history = host_.maskHistory();
    const QString initial = history.empty() ? QString("*.*") : qs(history.front());
    const QString mask = host_.ui.askText(this, text(choose ? 20 : 21, choose ? "Select files" : "Unselect files"), initial, &history);
    // An empty answer ends the command here, with the choice and the mask history as they were.
    if (mask.isEmpty()) return;
    host_.addMaskHistory(mask.toStdString());
    {
        // Taken only after the question has been answered, so the worker is not kept waiting for
        // the state while the user types.
        panels::WriteGuard lock = panels::LockForWriting(*results_);
        for (int n = 1; n <= results_->NodeCount; ++n)
            panels::ChooseByMask(*results_, n, mask.toStdString(), choose, host_.generalOptions());
    }
    sgFinder_->viewport()->update();
    UpdateResultButtons();
}

void TSrchRes::btnSendToBasketClick()
{
    if (results_ == nullptr) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        panels::WriteGuard lock = panels::LockForWriting(*results_);
        panels::CountTotals(*results_);
        // Everything chosen goes into the basket under the write guard. The host is told about it
        // only after the guard and the wait cursor are gone.
        panels::SendChosenToBasket(*results_, host_.basket().Master, host_.generalOptions());
    }
    QApplication::restoreOverrideCursor();
    host_.basketChanged(host_.sidePanelVisible());
    sgFinder_->viewport()->update();
    UpdateResultButtons();
    sgFinder_->setFocus();
}

// Closes the dialog and has the host show the current row's file. Without a visible side panel
// nothing happens and the dialog stays open.
void TSrchRes::GoToFile()
{
    if (use_ != SearchResults || results_ == nullptr || rowTotal_ == 0 || !host_.sidePanelVisible()) return;
    std::string folder, name;
    {
        panels::ReadGuard lock = panels::LockForReading(*results_);
        const RowRef r = rowRef(sgFinder_->currentIndex().row());
        if (r.node <= 0) return;
        if (r.position == 0) {
            // For a header row only the folder is passed on and the name stays empty.
            folder = panels::NodePath(*results_, r.node);
        } else {
            const panels::TFileEntry& e = results_->entry(results_->EntryAt(r.node, r.position));
            folder = panels::EntryFolder(*results_, e);
            name = std::string(results_->NameOf(e));
        }
    }
    // folder and name are copies, so neither the guard nor the state is needed from here on. The
    // dialog closes before the host moves to the file.
    accept();
    host_.goToFile(folder, name);
}

void TSrchRes::btnStopSearchClick()
{
    // After the search, or if none was started, the button simply closes the dialog.
    if (finished_ || !workerStarted_) {
        accept();
        return;
    }
    if (stop_) stop_();
    // Waits for the body to return and finishes the list directly, without relying on the end
    // callback. The dialog stays open with what was found so far.
    worker_.waitEnded();
    SearchEnded();
    sgFinder_->setFocus();
}

// Tells whether the dialog may close now. During a search it asks first, and even Yes returns
// false: the search is stopped and its hits stay on screen. The next attempt to close succeeds
// because finished_ is set by then. No and Cancel let the search go on.
bool TSrchRes::mayClose()
{
    if (use_ != SearchResults || finished_ || !workerStarted_) return true;
    const auto answer = ToolMessage(host_, QMessageBox::Question, text(18, "Abort operation?"),
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    if (answer == QMessageBox::Yes) {
        if (stop_) stop_();
        worker_.waitEnded();
        SearchEnded();
    }
    return false;
}

void TSrchRes::reject()
{
    // Escape ends up here as well as the preview's Cancel button, so neither can close the dialog
    // over a running search.
    if (mayClose()) QDialog::reject();
}

void TSrchRes::closeEvent(QCloseEvent* event)
{
    // QDialog::closeEvent calls reject, which asks mayClose again. That does not bring up a second
    // question, because a true answer here means that no search is running.
    if (mayClose())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

}  // namespace vrx::gui
