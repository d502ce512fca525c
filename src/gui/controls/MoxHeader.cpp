/*
 * Draws a row of column captions and turns mouse input into either a sort change or new column
 * widths. The items' pixel widths are the working state; the packed proportions change only when a
 * drag ends or setColumnWidth supplies them, and layoutColumns applies them again when the items,
 * mode or size change. A press records the border under the mouse, moves shift width between its
 * two neighbours, and the release decides between click and resize. Results go out through
 * changeKindOfSort and resizeHeaders.
 */
#include "gui/controls/MoxHeader.h"

#include "gui/controls/ColumnWidths.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>

namespace vrx::gui {

TMoxHeader::TMoxHeader(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TMoxHeader::sizeHint() const { return {200, fontMetrics().height() + 8}; }

void TMoxHeader::setItems(std::vector<TMoxHeaderItem> items)
{
    items_ = std::move(items);
    layoutColumns();
    update();
}

void TMoxHeader::setHeaderMode(HeaderMode mode)
{
    mode_ = mode;
    layoutColumns();
    update();
}

void TMoxHeader::setKindOfSort(int kind)
{
    // No signal is sent here: changeKindOfSort reports only changes made through clickColumn, so
    // an owner can set the word without being called back.
    kindOfSort_ = kind;
    update();
}

void TMoxHeader::setColumnWidth(std::uint64_t packed)
{
    if (packed == 0) return;
    columnWidth_ = packed;
    layoutColumns();
    update();
}

std::vector<int> TMoxHeader::widths() const
{
    std::vector<int> out;
    for (const TMoxHeaderItem& item : items_) out.push_back(item.Width);
    return out;
}

void TMoxHeader::layoutColumns()
{
    if (items_.empty() || width() <= 0) return;
    const int count = static_cast<int>(items_.size());
    std::vector<int> w;
    if (mode_ == hmFull) w = unpackColumnWidths(columnWidth_, width(), count);
    // Fixed mode shares the width equally: 200 pixels over 3 columns give 66 each, and the last
    // grows to 68 when it takes the remainder below.
    if (w.empty() && mode_ != hmFull) w.assign(static_cast<size_t>(count), width() / count);
    // Still empty means full mode without stored widths: the items keep their own widths and only
    // the last is fitted to the header.
    if (w.empty()) {
        int used = 0;
        for (int c = 0; c + 1 < count; ++c) used += items_[static_cast<size_t>(c)].Width;
        items_.back().Width = std::max(0, width() - used);
    } else {
        int used = 0;
        for (int c = 0; c + 1 < count; ++c) used += w[static_cast<size_t>(c)];
        w.back() = std::max(0, width() - used);
        for (int c = 0; c < count; ++c) items_[static_cast<size_t>(c)].Width = w[static_cast<size_t>(c)];
    }
    emit resizeHeaders();
}

void TMoxHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutColumns();
}

int TMoxHeader::columnAt(int x) const
{
    int left = 0;
    for (size_t c = 0; c < items_.size(); ++c) {
        if (x >= left && x < left + items_[c].Width) return static_cast<int>(c);
        left += items_[c].Width;
    }
    return -1;
}

int TMoxHeader::borderAt(int x) const
{
    if (mode_ != hmFull) return -1;
    int right = 0;
    // The last column is left out because its right edge is the end of the header, with no
    // neighbour to trade width with.
    for (size_t c = 0; c + 1 < items_.size(); ++c) {
        right += items_[c].Width;
        // Three pixels either side count as the border; where narrow columns put two borders in
        // reach, the left one wins.
        if (std::abs(x - right) <= 3) return static_cast<int>(c);
    }
    return -1;
}

void TMoxHeader::clickColumn(int column)
{
    if (column < 0 || column >= static_cast<int>(items_.size())) return;
    int kind = kindOfSort_;
    if (column == sortedColumn()) {
        kind ^= kSortDescendingBit;
    } else {
        if (!items_[static_cast<size_t>(column)].AllowDownState) return;
        // Replacing only the low three bits keeps the direction: 0x2001 with a click on column 2
        // becomes 0x2002, while a click on the sorted column flips bit 13 instead.
        kind = (kind & ~7) | column;
    }
    if (kind == kindOfSort_) return;
    kindOfSort_ = kind;
    update();
    emit changeKindOfSort(kindOfSort_);
}

void TMoxHeader::mousePressEvent(QMouseEvent* event)
{
    dragBorder_ = borderAt(static_cast<int>(event->position().x()));
    dragStartX_ = static_cast<int>(event->position().x());
    resized_ = false;
}

void TMoxHeader::mouseMoveEvent(QMouseEvent* event)
{
    const int x = static_cast<int>(event->position().x());
    if (dragBorder_ < 0) {
        setCursor(borderAt(x) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
        return;
    }
    const int delta = x - dragStartX_;
    if (delta == 0) return;
    auto& left = items_[static_cast<size_t>(dragBorder_)];
    auto& right = items_[static_cast<size_t>(dragBorder_) + 1];
    // With widths 50 and 30 the move is limited to -46..26, so each column keeps 4 pixels.
    const int moved = std::clamp(delta, 4 - left.Width, right.Width - 4);
    left.Width += moved;
    right.Width -= moved;
    // Advances by the distance applied, not the distance the mouse went, so a border stopped at
    // its limit waits until the mouse comes back to it.
    dragStartX_ += moved;
    resized_ = resized_ || moved != 0;
    update();
}

void TMoxHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (mainTable_ != nullptr) mainTable_->setFocus();
    if (!resized_) {
        // A press on a border that moved nothing is not a click, so it leaves the sort alone.
        if (dragBorder_ < 0) clickColumn(columnAt(static_cast<int>(event->position().x())));
    } else {
        // A column stretched over the whole header leaves a few pixels for the others.
        int used = 0;
        for (size_t c = 0; c + 1 < items_.size(); ++c) {
            if (items_[c].Width >= width() - 1) items_[c].Width = width() - 5;
            used += items_[c].Width;
        }
        if (!items_.empty()) items_.back().Width = std::max(0, width() - used);
        // Storing the proportions now lets the next layoutColumns call reproduce the drag instead
        // of undoing it.
        columnWidth_ = packColumnWidths(widths(), width());
        emit resizeHeaders();
    }
    dragBorder_ = -1;
    resized_ = false;
    update();
}

void TMoxHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    int left = 0;
    for (size_t c = 0; c < items_.size(); ++c) {
        QStyleOptionHeader option;
        option.initFrom(this);
        option.rect = QRect(left, 0, items_[c].Width, height());
        option.text = items_[c].Text;
        option.textAlignment = items_[c].Alignment;
        option.section = static_cast<int>(c);
        option.orientation = Qt::Horizontal;
        option.state |= QStyle::State_Horizontal;
        const bool sorted = static_cast<int>(c) == sortedColumn() && items_[c].AllowDownState;
        if (sorted) {
            option.state |= QStyle::State_Sunken;
            option.sortIndicator = (kindOfSort_ & kSortDescendingBit) != 0 ? QStyleOptionHeader::SortDown
                                                                           : QStyleOptionHeader::SortUp;
        }
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        left += items_[c].Width;
    }
}

}  // namespace vrx::gui
