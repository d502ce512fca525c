/*
 * Lays the entries of a panel state out as table cells and paints them. reset() flattens the state
 * into a list of node and position pairs; from then on a table index leads to a state row, the row
 * to its pair, and the pair to the entry. The model keeps a bare pointer to the state, so the
 * state must outlive its use here and reset() must run again whenever entries or nodes change. The
 * delegate paints each cell from the view's look, cursor and choice, while the view hands keys and
 * mouse events to callbacks that the owner sets.
 */
#include "gui/panels/PanelGrid.h"

#include "gui/panels/FileIcons.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace vrx::gui {

namespace {

// Room for the icon, counted from the 2-pixel text margin: the picture covers pixels 2 to 17 of
// the cell, and the text starts at 22.
constexpr int kIconWidth = 20;

}  // namespace

QFont FontToFit(const QFont& font, const QString& text, int width)
{
    QFont fitted = font;
    // Narrower letters first, then smaller ones: a number is never cut.
    for (int stretch = 90; QFontMetrics(fitted).horizontalAdvance(text) > width && stretch >= 50; stretch -= 10)
        fitted.setStretch(stretch);
    // Reached with the stretch at 50 if the text is still too wide. A 10-point font can take
    // twelve half-point steps before the floor of 4 points ends the loop, whatever the width is
    // then. A font set in pixels reports a point size of -1 and skips the loop.
    while (QFontMetrics(fitted).horizontalAdvance(text) > width && fitted.pointSizeF() > 4.0)
        fitted.setPointSizeF(fitted.pointSizeF() - 0.5);
    return fitted;
}

void DrawCellText(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text, bool wholeText)
{
    const QFontMetrics metrics(painter.font());
    if (metrics.horizontalAdvance(text) <= rect.width()) {
        painter.drawText(rect, alignment, text);
    } else if (wholeText) {
        const QFont font = painter.font();
        painter.setFont(FontToFit(font, text, rect.width()));
        painter.drawText(rect, alignment, text);
        // The painter is shared with the rest of the cell, so the shrunken font must not stay set.
        painter.setFont(font);
    } else {
        // A long name or path keeps its start and its end.
        painter.drawText(rect, alignment, metrics.elidedText(text, Qt::ElideMiddle, rect.width()));
    }
}

void PanelGridModel::reset(const panels::TstateOfBrowser* state, int mode, int rowsPerColumn, bool withHeaders)
{
    // Everything the row and column counts depend on changes between begin and end, so that the
    // view drops its old indexes and asks anew.
    beginResetModel();
    state_ = state;
    mode_ = mode;
    // At least 1, because columnCount() and indexOfStateRow() divide by it.
    rowsPerColumn_ = std::max(1, rowsPerColumn);
    rows_.clear();
    parentRow_ = false;
    if (state_ != nullptr && state_->IsInitialised() && state_->NodeCount > 0) {
        if (withHeaders) {
            // Every node in path order: its header row, then its entries.
            for (int i = 0; i < state_->NodeCount; ++i) {
                // Nodes count from 1. Where the order list is absent or too short, the node's own
                // number serves as its place.
                const int node = state_->NodeOrder && static_cast<size_t>(i) < state_->NodeOrder->size()
                                     ? static_cast<int>((*state_->NodeOrder)[static_cast<size_t>(i)])
                                     : i + 1;
                const int count = state_->node(node).EntryCount;
                // An empty node gets no header either: nodes with 2, 0 and 3 entries give 3 + 0 +
                // 4 = 7 rows.
                if (count == 0) continue;
                rows_.push_back({node, 0});
                for (int p = 1; p <= count; ++p) rows_.push_back({node, p});
            }
        } else {
            const bool basket = (state_->ViewFlags & panels::kViewBasket) != 0;
            // A folder at depth 0 has no parent to go to, and a Basket view has no single parent,
            // so neither shows the row.
            parentRow_ = !basket && state_->node(1).Depth > 0;
            if (parentRow_) rows_.push_back({1, 0});
            for (int p = 1; p <= state_->node(1).EntryCount; ++p) rows_.push_back({1, p});
        }
    }
    endResetModel();
}

int PanelGridModel::rowCount(const QModelIndex&) const
{
    // An empty state still reports one row in Brief mode; stateRowAt() answers -1 for that cell,
    // and the delegate paints plain background.
    if (mode_ == kModeBrief) return std::min(rowsPerColumn_, std::max(1, stateRows()));
    return stateRows();
}

int PanelGridModel::columnCount(const QModelIndex&) const
{
    // Rounds up: 25 rows at 10 per column need (25 + 9) / 10 = 3 columns, the last one half
    // filled.
    if (mode_ == kModeBrief) return std::max(1, (stateRows() + rowsPerColumn_ - 1) / rowsPerColumn_);
    // A Basket built without header rows starts with a real entry, and then shows one column with
    // folder and name together. With headers the first position is 0 and the five columns stay.
    if (mode_ == kModeBasket && stateRows() > 0 && !rows_.empty() && rows_.front().position != 0) return 1;
    return 5;
}

int PanelGridModel::stateRowAt(const QModelIndex& index) const
{
    if (!index.isValid()) return -1;
    // With 10 rows per column, row 3 of column 2 is state row 3 + 2 x 10 = 23; indexOfStateRow()
    // goes back by 23 % 10 and 23 / 10. Cells past the last row of the final column give -1.
    const int row = mode_ == kModeBrief ? index.row() + index.column() * rowsPerColumn_ : index.row();
    return row < stateRows() ? row : -1;
}

QModelIndex PanelGridModel::indexOfStateRow(int stateRow) const
{
    if (stateRow < 0 || stateRow >= stateRows()) return {};
    if (mode_ == kModeBrief) return index(stateRow % rowsPerColumn_, stateRow / rowsPerColumn_);
    return index(stateRow, 0);
}

QString PanelGridModel::cell(int stateRow, int kind) const
{
    if (state_ == nullptr || stateRow < 0 || stateRow >= stateRows()) return {};
    const RowRef ref = rowRef(stateRow);
    // Position 0 has two meanings, told apart by the view flag. A Basket header answers with its
    // node's path whatever kind is asked for; the parent row of a folder goes on to CellText.
    if (ref.position == 0 && (state_->ViewFlags & panels::kViewBasket) != 0)
        return QString::fromStdString(std::string(state_->PathOf(state_->node(ref.node))));
    return QString::fromStdString(panels::CellText(kind, ref.node, ref.position, *state_, context_));
}

QVariant PanelGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole) return {};
    const int row = stateRowAt(index);
    if (row < 0) return {};
    if (mode_ == kModeBrief) return cell(row, panels::kCellFullName);
    // Each column's kind takes four bits of the layout, the first column lowest: for column 2 of
    // 0x43210 the shift by 8 leaves 0x432, and the mask leaves 2.
    const int kind = static_cast<int>((layout_ >> (4 * index.column())) & 0xF);
    return cell(row, kind);
}

// Paints every cell by itself, without the base class, so Qt's selection and focus marks do not
// appear. It reads the view's private look, cursor and active flag as a friend.
class PanelCellDelegate : public QStyledItemDelegate {
public:
    explicit PanelCellDelegate(PanelGridView* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Holds only while a PanelGridModel is set directly on the view; a proxy model in between
        // would make this cast invalid.
        const auto* model = static_cast<const PanelGridModel*>(index.model());
        const PanelLook& look = view_->look_;
        const int row = model->stateRowAt(index);
        painter->save();
        painter->setFont(look.font);
        QRect rect = option.rect;
        if (row < 0) {
            painter->fillRect(rect, look.background);
            painter->restore();
            return;
        }
        const RowRef ref = model->rowRef(row);
        // The active flag keeps the cursor bar visible while the keyboard focus is elsewhere.
        const bool cursor = row == view_->cursor_ && (view_->hasFocus() || view_->active_);
        const bool header = ref.position == 0 && model->state() != nullptr &&
                            (model->state()->ViewFlags & panels::kViewBasket) != 0;
        // Later assignments win: the header colour over the mark, the cursor's text colour over
        // both. A chosen row under the cursor thus loses its mark colour, and the frame below
        // makes up for it.
        QColor textColor = view_->isChosenRow(row) ? look.mark : look.text;
        if (header) textColor = look.header;
        if (cursor) textColor = look.cursorText;
        const int mode = model->mode();
        painter->fillRect(rect, cursor ? look.cursor : look.background);
        if (cursor && view_->isChosenRow(row)) {
            // Chosen under the cursor: a frame in the chosen colour around the cursor bar.
            const int last = model->columnCount() - 1;
            // Where one cell holds a whole entry, it gets all four sides. In a row of several
            // cells only the first and last draw a side edge, so the frame runs around the row as
            // one.
            const bool whole = mode == kModeBrief || last == 0;
            const int w = 2;
            painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), w), look.mark);
            // QRect's bottom is its last pixel, hence the + 1: for rows 0 to 19 the strip covers
            // 18 and 19.
            painter->fillRect(QRect(rect.left(), rect.bottom() - w + 1, rect.width(), w), look.mark);
            if (whole || index.column() == 0) painter->fillRect(QRect(rect.left(), rect.top(), w, rect.height()), look.mark);
            if (whole || index.column() == last)
                painter->fillRect(QRect(rect.right() - w + 1, rect.top(), w, rect.height()), look.mark);
        }
        painter->setPen(textColor);
        // The icon at the cell's left edge (not for folder header rows).
        if (!header && (mode == kModeBrief || index.column() == 0)) {
            QIcon icon;
            const panels::TstateOfBrowser& s = *model->state();
            if (ref.position == 0) {
                icon = ProgramIcons().parentIcon();
            } else {
                // The icon reader writes the Icon field from its own thread, so the entry is read
                // under the lock.
                const panels::ReadGuard guard = panels::LockForReading(s);
                const panels::TFileEntry& e = s.entry(s.EntryAt(ref.node, ref.position));
                if (e.IsFolder())
                    icon = ProgramIcons().folderIcon();
                else if (e.Icon >= 0)
                    icon = ProgramIcons().icon(e.Icon);
                else {
                    // -1 means the content has not been read yet, so the extension decides for
                    // now. -2 is a settled answer and goes straight to the generic picture.
                    const int byExtension = e.Icon == -1 ? ProgramIcons().indexForExtension(panels::ExtPart(s, e)) : -2;
                    icon = byExtension >= 0 ? ProgramIcons().icon(byExtension) : ProgramIcons().genericFileIcon();
                }
            }
            const int size = 16;
            const QRect iconRect(rect.left() + 2, rect.top() + (rect.height() - size) / 2, size, size);
            icon.paint(painter, iconRect);
            if (ref.position > 0) {
                const panels::ReadGuard guard = panels::LockForReading(s);
                const std::uint32_t flags = s.entry(s.EntryAt(ref.node, ref.position)).StateFlags;
                // A link gets a small emblem in the icon's corner; a broken one a warning.
                const QRect corner(iconRect.right() - 8, iconRect.bottom() - 8, 9, 9);
                // The dangling bit is tested first, so an entry with both bits shows the warning.
                // The corner covers pixels 7 to 15 of the 16-pixel icon in both directions.
                if ((flags & panels::kEntryDanglingLink) != 0)
                    ProgramIcons().brokenLinkEmblem().paint(painter, corner);
                else if ((flags & panels::kEntryLink) != 0)
                    ProgramIcons().linkEmblem().paint(painter, corner);
            }
        }
        // Only now, since the icon and the frame are placed from the cell's full edges.
        rect.adjust(2, 0, -2, 0);
        if (header) {
            if (index.column() == 0)
                painter->drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, model->cell(row, panels::kCellName) + "/");
        } else if (mode == kModeBrief) {
            const QString name = model->cell(row, panels::kCellName);
            const QString ext = model->cell(row, panels::kCellExtension);
            const QRect room = rect.adjusted(kIconWidth, 0, 0, 0);
            // The extension takes its own width plus 4 pixels, but no more than a third of the
            // room: of 150 pixels the name keeps at least 100. Without an extension the name gets
            // everything.
            const int extWidth = ext.isEmpty() ? 0 : std::min(room.width() / 3, painter->fontMetrics().horizontalAdvance(ext) + 4);
            DrawCellText(*painter, room.adjusted(0, 0, -extWidth, 0), Qt::AlignVCenter | Qt::AlignLeft, name, false);
            DrawCellText(*painter, QRect(room.right() - extWidth + 1, room.top(), extWidth, room.height()),
                         Qt::AlignVCenter | Qt::AlignRight, ext, false);
        } else if (model->columnCount() == 1) {
            DrawCellText(*painter, rect.adjusted(kIconWidth, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         model->cell(row, panels::kCellFolder) + "/" + model->cell(row, panels::kCellFullName), false);
        } else {
            // The same four-bit lookup as in data(), so the painted text and the model's display
            // text agree on the column's kind.
            const int kind = static_cast<int>((model->columnLayout() >> (4 * index.column())) & 0xF);
            const QString text = model->cell(row, kind);
            // Sizes, dates and attributes are shown whole; names may lose their middle.
            const bool whole = kind == panels::kCellSize || kind == panels::kCellTime || kind == panels::kCellAttributes;
            if (kind == panels::kCellSize)
                DrawCellText(*painter, rect.adjusted(0, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight, text, true);
            else
                DrawCellText(*painter, rect.adjusted(index.column() == 0 ? kIconWidth : 0, 0, 0, 0),
                             Qt::AlignVCenter | Qt::AlignLeft, text, whole);
        }
        painter->restore();
    }

private:
    PanelGridView* view_;
};

PanelGridView::PanelGridView(QWidget* parent) : QTableView(parent)
{
    // The view does not take ownership of a delegate; it is deleted with the view because the view
    // is its parent.
    setItemDelegate(new PanelCellDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setFocusPolicy(Qt::StrongFocus);
    setTabKeyNavigation(false);
    setWordWrap(false);
    horizontalHeader()->setStretchLastSection(true);
    // Without tracking, move events arrive only while a button is held, so onMouseMove sees drags
    // and not mere hovering.
    setMouseTracking(false);
}

void PanelGridView::setLook(const PanelLook& look)
{
    look_ = look;
    setFont(look.font);
    QPalette p = palette();
    // The area beside and below the cells is filled from the palette, not by the delegate, and has
    // to match its background.
    p.setColor(QPalette::Base, look.background);
    setPalette(p);
    viewport()->update();
}

bool PanelGridView::isChosenRow(int stateRow) const
{
    const auto* m = static_cast<const PanelGridModel*>(model());
    if (m == nullptr || m->state() == nullptr || stateRow < 0 || stateRow >= m->stateRows()) return false;
    const RowRef ref = m->rowRef(stateRow);
    // The parent row and header rows have no entry behind them and can never be chosen.
    if (ref.position == 0) return false;
    const panels::TstateOfBrowser& s = *m->state();
    // The bit comes from the state, not from a constant, so the same entry flags may carry more
    // than one choice.
    return (s.entry(s.EntryAt(ref.node, ref.position)).StateFlags & s.ChoiceBit()) != 0;
}

void PanelGridView::paintEvent(QPaintEvent* event)
{
    // While painting is held back nothing is drawn; setPainting(true) asks for the repaint that
    // makes up for it.
    if (!painting_) return;
    const auto* m = static_cast<const PanelGridModel*>(model());
    // Asks for state rows, not rowCount(), which is 1 for an empty Brief view. A folder that shows
    // its parent row does not count as empty.
    if (m != nullptr && m->stateRows() == 0 && !emptyText_.isEmpty()) {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), look_.background);
        painter.setFont(look_.font);
        painter.setPen(look_.text);
        painter.drawText(viewport()->rect().adjusted(0, 10, 0, 0), Qt::AlignHCenter | Qt::AlignTop, emptyText_);
        return;
    }
    QTableView::paintEvent(event);
}

void PanelGridView::keyPressEvent(QKeyEvent* event)
{
    // A set handler gets every key event that arrives here, and QTableView's own cursor movement
    // and type-ahead search stay out of it.
    if (onKey) onKey(event); else QTableView::keyPressEvent(event);
}
void PanelGridView::mousePressEvent(QMouseEvent* event)
{
    // Without a handler the press is dropped, not passed to QTableView, which would otherwise move
    // its own current index. The other button and move events follow the same rule.
    if (onMousePress) onMousePress(event);
}
void PanelGridView::mouseMoveEvent(QMouseEvent* event)
{
    if (onMouseMove) onMouseMove(event);
}
void PanelGridView::mouseReleaseEvent(QMouseEvent* event)
{
    if (onMouseRelease) onMouseRelease(event);
}
void PanelGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (onDoubleClick) onDoubleClick(event);
}
void PanelGridView::wheelEvent(QWheelEvent* event)
{
    // A wheel notch is 120 units: -240 gives -2. Smaller steps, as from a touchpad, divide to 0
    // and go to Qt's normal scrolling; they are not added up across events.
    const int notches = event->angleDelta().y() / 120;
    if (onWheel && notches != 0) onWheel(notches); else QTableView::wheelEvent(event);
}
void PanelGridView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    if (onFocus) onFocus(true);
    // The cursor bar depends on hasFocus(), so a change of focus needs a repaint.
    viewport()->update();
}
void PanelGridView::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    if (onFocus) onFocus(false);
    viewport()->update();
}

}  // namespace vrx::gui
