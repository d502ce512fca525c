#pragma once
// A button that swaps its font for NewFont while the mouse is over it (UseNewStyle).

#include <QFont>
#include <QPushButton>

namespace vrx::gui {

class TVRXBitBtn : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    QFont NewFont;
    bool UseNewStyle = false;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont saved_;
    bool swapped_ = false;
};

}  // namespace vrx::gui
