#pragma once
// A splitter whose position is kept in ten-thousandths of its parent's width, so the
// proportion survives window resizes and is stored as VerticalSplitter.

#include <QSplitter>

namespace vrx::gui {

class TVRXSplitterMouse : public QSplitter {
    Q_OBJECT
public:
    explicit TVRXSplitterMouse(QWidget* parent = nullptr);

    int position() const { return position_; }
    void setPosition(int tenThousandths);
    double ratio() const { return position_ / 10000.0; }
    // The stored position for a left edge at x in a parent of the given width.
    static int positionFor(int x, int parentWidth) { return parentWidth > 0 ? x * 10000 / parentWidth : 5000; }

signals:
    void positionChanged(int tenThousandths);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyPosition();
    int position_ = 5000;
};

}  // namespace vrx::gui
