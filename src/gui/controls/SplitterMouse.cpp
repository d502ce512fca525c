/*
 * Keeps a splitter's proportion in position_: a drag rewrites it, and a resize or setPosition
 * turns it back into pixel sizes.
 */
#include "gui/controls/SplitterMouse.h"

namespace vrx::gui {

TVRXSplitterMouse::TVRXSplitterMouse(QWidget* parent) : QSplitter(Qt::Horizontal, parent)
{
    setChildrenCollapsible(false);
    connect(this, &QSplitter::splitterMoved, this, [this](int pos, int) {
        position_ = positionFor(pos, width());
        emit positionChanged(position_);
    });
}

void TVRXSplitterMouse::setPosition(int tenThousandths)
{
    position_ = std::clamp(tenThousandths, 0, 10000);
    applyPosition();
}

void TVRXSplitterMouse::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    applyPosition();
}

void TVRXSplitterMouse::applyPosition()
{
    if (count() < 2) return;
    const int total = width() - handleWidth();
    // With 1000 pixels to share and position_ at 2500, the left pane gets 250 and the right one
    // the remaining 750.
    const int left = static_cast<int>(static_cast<long long>(total) * position_ / 10000);
    const QSignalBlocker blocker(this);
    setSizes({left, total - left});
}

}  // namespace vrx::gui
