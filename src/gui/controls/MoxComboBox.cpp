/*
 * Keeps the drop-down list as a copy of the ring history, rebuilt after entries are added or
 * replaced, while the edit text survives each rebuild.
 */
#include "gui/controls/MoxComboBox.h"

#include <utility>

namespace vrx::gui {

TMoxComboBox::TMoxComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setMaxVisibleItems(TMox_RingList::kCapacity);
    // Otherwise Qt would insert the text on Enter, putting entries in the list that the ring does
    // not hold.
    setInsertPolicy(QComboBox::NoInsert);
}

void TMoxComboBox::addCurrentToHistory()
{
    // Taken before refill(), whose clear() also empties the edit text.
    const QString text = currentText();
    history_.add(text.toStdString());
    refill();
    setEditText(text);
}

void TMoxComboBox::setHistory(std::vector<std::string> entries, int position)
{
    history_.assign(std::move(entries), position);
    const QString text = currentText();
    refill();
    setEditText(text);
}

void TMoxComboBox::refill()
{
    // Keeps the clearing and adding from reporting index and text changes for what is only a
    // rebuild.
    const QSignalBlocker blocker(this);
    clear();
    for (const std::string& entry : history_.newestFirst()) addItem(QString::fromStdString(entry));
}

void TMoxComboBox::focusInEvent(QFocusEvent* event)
{
    addCurrentToHistory();
    QComboBox::focusInEvent(event);
}

void TMoxComboBox::focusOutEvent(QFocusEvent* event)
{
    addCurrentToHistory();
    QComboBox::focusOutEvent(event);
}

}  // namespace vrx::gui
