// The keys and mouse gestures of a file panel.

#include "gui/panels/BrowserForm.h"

#include "panels/Choosing.h"
#include "panels/FolderListing.h"
#include "panels/PanelOptions.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vrx::gui {

namespace {

// Turns key and mouse events into cursor moves and choice changes on whichever state the panel
// shows, its own or its Basket view. Most keys end in setCursorRow or ChooseAtCursor, which acts
// on the row under the cursor, so the cursor is moved first. A right-button press decides between
// choosing and unchoosing, and the drag repeats that decision on the rows it reaches. The drag
// fields and timerForCM_ tie press, move, release and long press together.
constexpr int kDragChoose = 2;
constexpr int kDragUnchoose = 4;
constexpr int kDragIdle = 8;

}  // namespace

// Callers take a negative result as no entry under the mouse and leave the cursor alone.
int TBrowserForm::rowAt(const QPoint& pos) const { return model_->stateRowAt(grid_->indexAt(pos)); }

// Entries run down the columns, so Left and Right jump by a whole column. With 50 rows, 20 per
// column and the cursor on 35, Right computes 55 and stops at 49. An empty panel gives last = 0,
// so the row stays at 0.
void TBrowserForm::briefKey(QKeyEvent* event)
{
    const int rows = rowCount();
    const int last = std::max(0, rows - 1);
    const int perColumn = model_->rowsPerColumn();
    int row = cursor_;
    switch (event->key()) {
    case Qt::Key_Right: row = row + perColumn > last ? last : row + perColumn; break;
    case Qt::Key_Left: row = row - perColumn < 0 ? 0 : row - perColumn; break;
    case Qt::Key_Down: row = std::min(last, row + 1); break;
    case Qt::Key_Up: row = std::max(0, row - 1); break;
    case Qt::Key_PageUp: row = row - (perColumn - 1) < 0 ? 0 : row - (perColumn - 1); break;
    case Qt::Key_PageDown: row = row + (perColumn - 1) > last ? last : row + (perColumn - 1); break;
    case Qt::Key_Home: row = 0; break;
    case Qt::Key_End: row = last; break;
    default: return;
    }
    setCursorRow(row);
    event->accept();
}

void TBrowserForm::keyPressed(QKeyEvent* event)
{
    timerForCM_.stop();
    const int key = event->key();
    // Arrows on the numeric keypad carry the keypad flag; without removing it they would not count
    // as unmodified navigation keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
    const bool navigation = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right ||
                            key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home ||
                            key == Qt::Key_End;
    if (navigation && mods == Qt::NoModifier) {
        if (mode_ == kModeBrief || (mode_ == kModeBasket && basketMode_ == 1 && false)) {
            briefKey(event);
            return;
        }
        // A page is one row less than fits, so one row stays in view: 400 pixels with 20-pixel
        // rows gives 19. The inner max prevents division by zero, the outer one keeps the step at
        // one row or more.
        const int page = std::max(1, grid_->viewport()->height() / std::max(1, grid_->verticalHeader()->defaultSectionSize()) - 1);
        int row = cursor_;
        switch (key) {
        case Qt::Key_Up: --row; break;
        case Qt::Key_Down: ++row; break;
        case Qt::Key_PageUp: row -= page; break;
        case Qt::Key_PageDown: row += page; break;
        case Qt::Key_Home: row = 0; break;
        case Qt::Key_End: row = rowCount() - 1; break;
        default: return;
        }
        // The row is not limited here: Up on row 0 passes -1, so setCursorRow has to accept rows
        // outside the list.
        setCursorRow(row);
        event->accept();
        return;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::NoModifier) EnterCursorEntry();
        event->accept();
        return;
    case Qt::Key_Backspace:
        if (mode_ != kModeBasket) GoUpOneLevel();
        event->accept();
        return;
    case Qt::Key_Space:
        ChooseAtCursor((options_ & panels::kOptionFolderSizeOnSpace) != 0, panels::kChooseInvert);
        event->accept();
        return;
    case Qt::Key_Insert:
        ChooseAtCursor(false, panels::kChooseInvert);
        setCursorRow(cursor_ + 1);
        event->accept();
        return;
    case Qt::Key_Asterisk:
        if (keypad) {
            InvertChoice();
            event->accept();
            return;
        }
        break;
    case Qt::Key_F3:
    case Qt::Key_F4:
        if (mods != Qt::NoModifier) break;
        ViewCursorEntry(key == Qt::Key_F4);
        event->accept();
        return;
    default: break;
    }
    // Keys that broke out of the switch, such as F3 with a modifier or the main keyboard's
    // asterisk, are left for others to handle.
    event->ignore();
}

void TBrowserForm::ViewCursorEntry(bool edit)
{
    int node = 0, position = 0;
    if (CurrentEntry(node, position) && position > 0) panels::ViewEntry(state(), node, position, edit, programs_);
}

void TBrowserForm::InvertChoice()
{
    panels::TstateOfBrowser& s = state();
    const bool folders = (options_ & panels::kOptionChooseFilesOnly) == 0;
    // Nodes count from 1. A folder panel inverts node 1 only, the Basket each of its nodes.
    for (int node = 1; node <= (mode_ == kModeBasket ? s.NodeCount : 1); ++node)
        panels::ChooseInNode(s, node, folders, panels::kChooseInvert);
    afterChoiceChange();
}

void TBrowserForm::mousePressed(QMouseEvent* event)
{
    grid_->setFocus();
    const int row = rowAt(event->position().toPoint());
    if (row < 0) return;
    if (event->button() == Qt::LeftButton) {
        setCursorRow(row);
        return;
    }
    if (event->button() != Qt::RightButton) return;
    setCursorRow(row);
    ChooseAtCursor(false, panels::kChooseInvert);
    // Read after the inversion: an entry that was not chosen is now chosen, so the drag goes on
    // choosing; a chosen one starts an unchoosing drag.
    rightDragAction_ = grid_->isChosenRow(row) ? kDragChoose : kDragUnchoose;
    rightDragLastRow_ = row;
    rightPressPoint_ = event->position().toPoint();
    timerForCM_.start();
}

void TBrowserForm::mouseMoved(QMouseEvent* event)
{
    if ((event->buttons() & Qt::RightButton) == 0 || rightDragAction_ == kDragIdle) return;
    // More than 2 pixels of movement makes the press a drag, which cancels the wait for the menu.
    if ((event->position().toPoint() - rightPressPoint_).manhattanLength() > 2) timerForCM_.stop();
    const int row = rowAt(event->position().toPoint());
    if (row < 0 || row == rightDragLastRow_) return;
    rightDragLastRow_ = row;
    setCursorRow(row);
    ChooseAtCursor(false, rightDragAction_ == kDragChoose ? panels::kChooseSet : panels::kChooseClear);
}

void TBrowserForm::mouseReleased(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        timerForCM_.stop();
        rightDragAction_ = kDragIdle;
        rightDragLastRow_ = -1;
    }
}

void TBrowserForm::longPress()
{
    if (rightDragAction_ == kDragIdle) return;
    // The menu acts on the pressed entry; afterwards the press leaves its choice as it was.
    ChooseAtCursor(false, panels::kChooseSet);
    const int action = rightDragAction_;
    // Set to idle before the menu opens, so mouse moves meanwhile choose nothing; the copy in
    // action is still needed afterwards.
    rightDragAction_ = kDragIdle;
    if (showContextMenu) showContextMenu(grid_->viewport()->mapToGlobal(rightPressPoint_));
    // An entry not chosen before the press has action kDragChoose and is cleared again; one that
    // was chosen stays set.
    ChooseAtCursor(false, action == kDragChoose ? panels::kChooseClear : panels::kChooseSet);
}

}  // namespace vrx::gui
