#pragma once
// A results grid (the file rows or the totals) of a TResultsModel as a Qt table: row 0 of the
// grid gives the header captions, a status cell's marker gives its colour (red for a failure,
// green for a success) and is never shown.

#include "results/ResultsModel.h"

#include <QAbstractTableModel>

namespace vrx::gui {

class ResultsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Grid { Rows, Totals };
    ResultsTableModel(const results::TResultsModel& model, Grid grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The model grew by rows or changed in place; cheap enough to call per file.
    void rowsChanged();
    void reset();
    // The raw cell (marker included), for tests and the painter.
    std::string cell(int row, int column) const;

private:
    const std::vector<results::TRow>& grid() const;
    const results::TResultsModel& model_;
    Grid which_;
    int shownRows_ = 0;
    int shownColumns_ = 0;
};

}  // namespace vrx::gui
