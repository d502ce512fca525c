/*
 * Presents one grid of a TResultsModel to a Qt view and keeps no cells of its own. Grid row 0
 * holds the captions, so view row r is grid row r + 1 and the row count is one less than the
 * grid's size. shownRows_ and shownColumns_ hold what the view was last told; rowsChanged compares
 * them with the grid and announces the difference, so it has to be called after the source has
 * changed.
 */
#include "gui/results/ResultsTableModel.h"

#include "results/StatusCell.h"

#include <QColor>

namespace vrx::gui {

namespace {
QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
}  // namespace

ResultsTableModel::ResultsTableModel(const results::TResultsModel& model, Grid grid, QObject* parent)
    : QAbstractTableModel(parent), model_(model), which_(grid)
{
    reset();
}

const std::vector<results::TRow>& ResultsTableModel::grid() const
{
    return which_ == Grid::Rows ? model_.Rows() : model_.Totals();
}

int ResultsTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }
int ResultsTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownColumns_; }

std::string ResultsTableModel::cell(int row, int column) const
{
    const auto& rows = grid();
    // View row 0 is grid row 1. A row past the end, or one with fewer cells than the caption row,
    // gives an empty string.
    const auto r = static_cast<std::size_t>(row + 1);
    if (r >= rows.size() || column < 0 || static_cast<std::size_t>(column) >= rows[r].size()) return {};
    return rows[r][static_cast<std::size_t>(column)];
}

QVariant ResultsTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const std::string raw = cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole: return fromUtf8(results::TextOf(raw));
    case Qt::ToolTipRole: {
        // A failed row says why in every cell's tip, under the cell's own text.
        QString tip = fromUtf8(results::TextOf(raw));
        if (which_ == Grid::Rows) {
            // Reasons are numbered like the grid, captions included, hence the + 1.
            const std::string& reason = model_.RowReason(static_cast<std::size_t>(index.row()) + 1);
            if (!reason.empty()) tip += (tip.isEmpty() ? "" : "\n") + fromUtf8(reason);
        }
        return tip;
    }
    case Qt::ForegroundRole:
        switch (results::MarkerOf(raw)) {
        case results::TCellMarker::Failed: return QColor(255, 0, 0);
        case results::TCellMarker::Successful: return QColor(0, 200, 0);
        default: return {};
        }
    case Qt::TextAlignmentRole: {
        bool right = false;
        // Among the file rows only the six-column layout has right-aligned cells, columns 1 to 4;
        // in the totals it is everything after the first column.
        if (which_ == Grid::Rows)
            right = shownColumns_ == 6 && index.column() >= 1 && index.column() <= 4;
        else
            right = index.column() >= 1;
        return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    }
    default: return {};
    }
}

QVariant ResultsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return {};
    const auto& rows = grid();
    if (rows.empty() || section < 0 || static_cast<std::size_t>(section) >= rows[0].size()) return {};
    return fromUtf8(rows[0][static_cast<std::size_t>(section)]);
}

void ResultsTableModel::rowsChanged()
{
    const auto& rows = grid();
    const int wantRows = rows.empty() ? 0 : static_cast<int>(rows.size()) - 1;
    const int wantColumns = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    // Lost rows or another column count cannot be announced as an insertion, so the view starts
    // over. Growth at the end avoids that and keeps the view's current row and scroll position.
    if (wantColumns != shownColumns_ || wantRows < shownRows_) {
        reset();
        return;
    }
    if (wantRows > shownRows_) {
        // Qt wants the first and last new row, before the count changes: growing from 3 to 5 rows
        // announces 3 to 4.
        beginInsertRows({}, shownRows_, wantRows - 1);
        shownRows_ = wantRows;
        endInsertRows();
    }
    if (shownRows_ > 0) {
        // Only the last row changes while a run goes on; the totals change everywhere.
        const int first = which_ == Grid::Rows ? shownRows_ - 1 : 0;
        emit dataChanged(index(first, 0), index(shownRows_ - 1, shownColumns_ - 1));
    }
}

void ResultsTableModel::reset()
{
    beginResetModel();
    const auto& rows = grid();
    shownRows_ = rows.empty() ? 0 : static_cast<int>(rows.size()) - 1;
    shownColumns_ = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    endResetModel();
}

}  // namespace vrx::gui
