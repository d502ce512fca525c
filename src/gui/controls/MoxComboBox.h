#pragma once
// A drop-down combo box with a nine-entry history: the typed text joins the history when the
// box gets or loses the focus.

#include "gui/controls/RingList.h"

#include <QComboBox>

namespace vrx::gui {

class TMoxComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TMoxComboBox(QWidget* parent = nullptr);

    TMox_RingList& history() { return history_; }
    // Adds the current text to the history and refills the list newest first.
    void addCurrentToHistory();
    // Replaces the history (as read from the settings) and refills the list.
    void setHistory(std::vector<std::string> entries, int position);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void refill();
    TMox_RingList history_;
};

}  // namespace vrx::gui
