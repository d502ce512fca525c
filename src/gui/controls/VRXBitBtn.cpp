/*
 * Swaps a button's font on hover and restores it afterwards.
 */
#include "gui/controls/VRXBitBtn.h"

namespace vrx::gui {

void TVRXBitBtn::enterEvent(QEnterEvent* event)
{
    if (UseNewStyle && !swapped_) {
        saved_ = font();
        setFont(NewFont);
        swapped_ = true;
    }
    QPushButton::enterEvent(event);
}

void TVRXBitBtn::leaveEvent(QEvent* event)
{
    // Tests swapped_, so the font returns even if UseNewStyle changed meanwhile.
    if (swapped_) {
        setFont(saved_);
        swapped_ = false;
    }
    QPushButton::leaveEvent(event);
}

}  // namespace vrx::gui
