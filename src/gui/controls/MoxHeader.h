#pragma once
// The one-row header above a file list: column captions, the sorted column drawn pressed
// with a sort mark, clicks that change the sort word, and (in full mode) resizable columns
// whose proportions are kept packed in ColumnWidth.

#include <QWidget>

#include <cstdint>
#include <vector>

namespace vrx::gui {

struct TMoxHeaderItem {
    QString Text;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int Width = 50;
    bool AllowDownState = true;
};

class TMoxHeader : public QWidget {
    Q_OBJECT
public:
    enum HeaderMode { hmFixed, hmFull };

    explicit TMoxHeader(QWidget* parent = nullptr);

    void setItems(std::vector<TMoxHeaderItem> items);
    std::vector<TMoxHeaderItem>& items() { return items_; }
    void setHeaderMode(HeaderMode mode);
    HeaderMode headerMode() const { return mode_; }

    int kindOfSort() const { return kindOfSort_; }
    void setKindOfSort(int kind);              // only the low three bits and bit 13 are used here
    int sortedColumn() const { return kindOfSort_ & 7; }

    std::uint64_t columnWidth() const { return columnWidth_; }
    void setColumnWidth(std::uint64_t packed);  // 0 leaves the columns as they are
    std::vector<int> widths() const;

    void setMainTable(QWidget* table) { mainTable_ = table; }
    // The same action a click on a column gives (used by tests and keyboard routes).
    void clickColumn(int column);

    QSize sizeHint() const override;

signals:
    void changeKindOfSort(int kindOfSort);
    void resizeHeaders();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int columnAt(int x) const;
    int borderAt(int x) const;
    void layoutColumns();

    std::vector<TMoxHeaderItem> items_;
    HeaderMode mode_ = hmFull;
    int kindOfSort_ = 0;
    std::uint64_t columnWidth_ = 0;
    QWidget* mainTable_ = nullptr;
    int dragBorder_ = -1;
    int dragStartX_ = 0;
    bool resized_ = false;
};

}  // namespace vrx::gui
