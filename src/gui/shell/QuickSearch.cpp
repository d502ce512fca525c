/*
 * Runs the search box that floats over a panel: open() binds it to a panel and places it,
 * handleKey() then interprets each key, and close() hides it. Ordinary characters go through
 * searchCharacters() to typed(), which asks the panel for a match before the text grows. The panel
 * does the searching and moves its own cursor; the box holds just the text. open() has to come
 * first, because handleKey() and typed() do nothing without a panel.
 */
#include "gui/shell/QuickSearch.h"

#include "gui/panels/BrowserForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace vrx::gui {

QuickSearchBox::QuickSearchBox(QWidget* parent) : QFrame(parent)
{
    setObjectName("pnlSearch");
    setFrameShape(QFrame::Panel);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 2, 3, 2);
    caption_ = new QLabel("Search:", this);
    row->addWidget(caption_);
    edSearch_ = new QLineEdit(this);
    edSearch_->setObjectName("edSearch");
    edSearch_->setMinimumWidth(140);
    row->addWidget(edSearch_);
    hide();
}

// The characters a key adds to the search text. With Ctrl held the key's text is a control
// character (Ctrl+Alt+T gives 0x14) and with Alt some platforms give none; the key still names
// the letter, read as if Ctrl were up.
QString searchCharacters(const QKeyEvent* event)
{
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).unicode() > 31;
    const int key = event->key();
    if (printable && (event->modifiers() & Qt::ControlModifier) == 0) return text;
    // In this range Qt's key codes equal ASCII, with letters in upper case. Ctrl+Alt+T therefore
    // yields "t", and with Shift held "T".
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        const QChar c(key);
        return (event->modifiers() & Qt::ShiftModifier) != 0 ? QString(c) : QString(c.toLower());
    }
    return printable ? text : QString();
}

void QuickSearchBox::setCaption(const QString& caption) { caption_->setText(caption); }

void QuickSearchBox::open(TBrowserForm* panel, QWidget* host)
{
    panel_ = panel;
    edSearch_->clear();
    adjustSize();
    // The box's lower left corner lands on that of host, so adjustSize() must already have settled
    // the height. mapTo() needs host to lie inside the box's parent.
    const QPoint bottomLeft = host->mapTo(parentWidget(), QPoint(0, host->height()));
    move(bottomLeft.x(), bottomLeft.y() - height());
    show();
    raise();
    // The panel keeps showing where its cursor stands while the box has the keys.
    panel_->grid()->setActive(true);
    edSearch_->setFocus();
    if (onOpenChanged) onOpenChanged(true);
}

void QuickSearchBox::close()
{
    // A second call does nothing, so onOpenChanged reports each closing once. panel_ stays set,
    // because handleKey() still uses it after closing.
    if (!isVisible()) return;
    hide();
    if (panel_ != nullptr) panel_->grid()->setActive(false);
    if (onOpenChanged) onOpenChanged(false);
}

void QuickSearchBox::typed(const QString& characters)
{
    if (panel_ == nullptr) return;
    for (const QChar c : characters) {
        if (c.unicode() <= 31) continue;
        // Characters are tested one by one: if "a" matches and "ab" does not, typing "ab" leaves
        // "a".
        const QString candidate = edSearch_->text() + c;
        // Only a text that still matches an entry is accepted.
        if (panel_->SearchFirst(candidate.toStdString()) > 0) edSearch_->setText(candidate);
    }
}

bool QuickSearchBox::handleKey(QKeyEvent* event)
{
    if (panel_ == nullptr) return false;
    switch (event->key()) {
    case Qt::Key_CapsLock: return false;
    case Qt::Key_Down: panel_->SearchNext(edSearch_->text().toStdString(), false); return true;
    case Qt::Key_Up: panel_->SearchNext(edSearch_->text().toStdString(), true); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        close();
        panel_->grid()->setFocus();
        panel_->EnterCursorEntry();
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
        close();
        panel_->grid()->setFocus();
        // Tab closes the box but returns false, so it still reaches its target; Escape and the
        // arrows are used up here.
        return event->key() != Qt::Key_Tab;
    case Qt::Key_Delete:
    case Qt::Key_F8:
        // The box closes first and the key is passed on, so the delete command acts with the focus
        // back in the grid.
        close();
        panel_->grid()->setFocus();
        return false;
    case Qt::Key_F3:
    case Qt::Key_F4: {
        close();
        panel_->grid()->setFocus();
        panel_->ViewCursorEntry(event->key() == Qt::Key_F4);
        return true;
    }
    // Swallowed, so that pressing Shift for a capital letter neither closes the box nor reaches
    // the panel.
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta: return true;
    case Qt::Key_Backspace: {
        QString t = edSearch_->text();
        t.chop(1);
        edSearch_->setText(t);
        // An emptied text starts no search, and the panel's cursor stays where it was.
        if (!t.isEmpty()) panel_->SearchFirst(t.toStdString());
        return true;
    }
    default: {
        typed(searchCharacters(event));
        return true;
    }
    }
}

}  // namespace vrx::gui
