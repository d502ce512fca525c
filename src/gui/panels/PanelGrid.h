#pragma once
// The grid of a file panel: a table model over the panel state and the view that draws it.
// Brief mode is column-major (cell = row + column x rows per column); Full mode has one row
// per state row and the five columns of the column layout. The cursor and the choice are the
// panel's own, so the view draws them and leaves Qt's selection unused.

#include "panels/CellText.h"
#include "panels/PanelState.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QTableView>

class QPainter;

#include <functional>

namespace vrx::gui {

enum DisplayMode { kModeBrief = 1, kModeFull = 2, kModeBasket = 4 };

struct PanelLook {
    QFont font;
    QColor text{0, 0, 0};
    QColor background{255, 255, 255};
    QColor mark{255, 0, 0};
    QColor cursor{0, 0, 128};
    QColor cursorText{255, 255, 255};
    QColor header{0, 128, 0};
};

// Where the rows come from: node 1 of a folder state, or every node of a Basket view.
struct RowRef {
    int node = 0;
    int position = 0;   // 0: the parent row (folder views) or the node's header row (Basket)
};

// The font that fits text into width: narrower, then smaller, never cut.
QFont FontToFit(const QFont& font, const QString& text, int width);
// A cell's text: whole texts (numbers, dates) shrink to fit; others lose their middle.
void DrawCellText(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text, bool wholeText);

class PanelGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PanelGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void reset(const panels::TstateOfBrowser* state, int mode, int rowsPerColumn, bool withHeaders);
    int rowCount(const QModelIndex& = {}) const override;
    int columnCount(const QModelIndex& = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // State rows (the parent row, the Basket's header rows included).
    int stateRows() const { return static_cast<int>(rows_.size()); }
    RowRef rowRef(int stateRow) const { return rows_[static_cast<size_t>(stateRow)]; }
    int stateRowAt(const QModelIndex& index) const;
    QModelIndex indexOfStateRow(int stateRow) const;
    int rowsPerColumn() const { return rowsPerColumn_; }
    int mode() const { return mode_; }
    bool parentRowShown() const { return parentRow_; }
    void setCellContext(panels::CellContext context) { context_ = std::move(context); }
    const panels::CellContext& cellContext() const { return context_; }
    std::uint32_t columnLayout() const { return layout_; }
    QString cell(int stateRow, int kind) const;
    const panels::TstateOfBrowser* state() const { return state_; }
    void changed() { emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1)); }

private:
    const panels::TstateOfBrowser* state_ = nullptr;
    int mode_ = kModeFull;
    int rowsPerColumn_ = 1;
    bool parentRow_ = false;
    std::uint32_t layout_ = 0x43210;
    std::vector<RowRef> rows_;
    panels::CellContext context_;
};

class PanelGridView : public QTableView {
    Q_OBJECT
public:
    explicit PanelGridView(QWidget* parent = nullptr);

    void setLook(const PanelLook& look);
    const PanelLook& look() const { return look_; }
    void setCursorRow(int stateRow) { cursor_ = stateRow; viewport()->update(); }
    int cursorRow() const { return cursor_; }
    void setActive(bool active) { active_ = active; viewport()->update(); }
    void setEmptyText(QString text) { emptyText_ = std::move(text); }
    void setPainting(bool allowed) { painting_ = allowed; if (allowed) viewport()->update(); }
    bool isChosenRow(int stateRow) const;

    std::function<void(QKeyEvent*)> onKey;
    std::function<void(QMouseEvent*)> onMousePress, onMouseMove, onMouseRelease, onDoubleClick;
    std::function<void(int notches)> onWheel;
    std::function<void(bool)> onFocus;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class PanelCellDelegate;
    PanelLook look_;
    int cursor_ = 0;
    bool active_ = false;
    bool painting_ = true;
    QString emptyText_;
};

}  // namespace vrx::gui
