// The main window's keyboard: the shortcut routing that sees every key before the menus and
// the focused control, the key-down routing, and the quick-search box.

#include "gui/shell/MainForm.h"

#include "core/Settings.h"
#include "gui/panels/BrowserForm.h"
#include "gui/shell/QuickSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

namespace vrx::gui {

namespace {

// Quick search with Alt must skip these keys, or Alt+F1 and Alt+F2 would open the search box and
// never reach the drive lists in FormKeyDown.
bool isFunctionKey(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F12; }
// A modifier pressed alone also arrives as a key event; without this test, holding down Alt would
// already open the quick search.
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

// Widgets in which the user types text and which need the editing keys for it.
bool editsText(const QWidget* w)
{
    if (w == nullptr) return false;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) return true;
    if (const auto* text = qobject_cast<const QTextEdit*>(w)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
    return false;
}

// The keys a text box uses for editing: they never reach a main-window command there.
bool isEditingKey(const QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods & (Qt::AltModifier | Qt::MetaModifier)) return false;
    switch (key) {
    // These count with Shift and Ctrl too, so Ctrl+Left and Shift+Delete stay with the text.
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert: return true;
    default: break;
    }
    // Other Ctrl combinations stay free for commands: Ctrl+O returns false here and opens the
    // options even while the user types.
    if (mods & Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_A:
        case Qt::Key_C:
        case Qt::Key_V:
        case Qt::Key_X:
        case Qt::Key_Z:
        case Qt::Key_Y: return true;
        default: return false;
        }
    }
    // Plain characters, also from the keypad (+, -, * choose files only in a panel).
    return !event->text().isEmpty() && event->text().at(0).isPrint();
}

// Keys that act on the files of a panel: with the focus outside the panels they stay with
// the focused widget, also where a menu item carries the same shortcut.
bool isPanelKey(const QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
    // Alt is left out so that Alt+F4 still closes the window from a tool page.
    if (key >= Qt::Key_F3 && key <= Qt::Key_F8 && (mods & Qt::AltModifier) == 0) return true;
    if (mods == Qt::ControlModifier && (key == Qt::Key_F1 || key == Qt::Key_F2 || key == Qt::Key_F10 || key == Qt::Key_F12))
        return true;
    if (key == Qt::Key_Delete || (mods == Qt::ControlModifier && key == Qt::Key_A)) return true;
    if (keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus || key == Qt::Key_Asterisk)) return true;
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::AltModifier;
}

}  // namespace

TBrowserForm* TMainForm::panelOf(const QWidget* widget) const
{
    // isAncestorOf is false for the widget itself, hence the separate comparison; panels not yet
    // created and a null focus both give null.
    for (TBrowserForm* panel : {leftPanel_, rightPanel_})
        if (panel != nullptr && widget != nullptr && (panel == widget || panel->isAncestorOf(widget))) return panel;
    return nullptr;
}

// Remembers the panel or tool page that last had the focus as ActivePanel. Focus on anything else,
// such as a tool bar, another window or the search box, leaves it unchanged, so a command started
// from there still finds its target.
void TMainForm::focusMoved(QWidget* now)
{
    if (now == nullptr || now->window() != this || pnlSearch_->isAncestorOf(now)) return;
    if (TBrowserForm* panel = panelOf(now)) {
        ActivePanel = panel;
    } else if (QWidget* tool = tools_.windowOf(ToolMode); tool != nullptr && tool->isAncestorOf(now)) {
        ActivePanel = tool;
    } else {
        return;
    }
    UpdateStartAction();
}

// Tab walks panel, other panel (or the tool page), and back; inside the tool page it walks the
// page's own controls and leaves it for the panel at either end. Hidden widgets never get it.
bool TMainForm::tabKey(bool forward)
{
    QWidget* focus = QApplication::focusWidget();
    QWidget* tool = ToolMode != kModeBrowser ? tools_.windowOf(ToolMode) : nullptr;
    // The tools cover one side; this is the panel on the other side, which stays in use beside
    // them.
    TBrowserForm* kept = ToolsInRightSide ? leftPanel_ : rightPanel_;
    auto focusPanel = [](TBrowserForm* panel) {
        if (panel == nullptr || !panel->isVisible()) return false;
        panel->grid()->setFocus(Qt::TabFocusReason);
        return true;
    };
    auto tabbable = [](QWidget* w) {
        return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0 && w->focusProxy() == nullptr;
    };
    if (TBrowserForm* panel = panelOf(focus)) {
        if (tool == nullptr) return focusPanel(otherBrowser(panel));
        QList<QWidget*> inside;
        // The focus chain is a ring through the whole window, so the walk ends when it comes back
        // to the tool; the list keeps the tab order, its first entry serving Tab and its last
        // Shift+Tab.
        for (QWidget* w = tool->nextInFocusChain(); w != tool; w = w->nextInFocusChain())
            if (tool->isAncestorOf(w) && tabbable(w)) inside << w;
        if (inside.isEmpty()) return true;
        (forward ? inside.first() : inside.last())->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (tool == nullptr || focus == nullptr || !tool->isAncestorOf(focus)) return false;
    QWidget* next = focus;
    do {
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    } while (next != focus && !(tabbable(next) && (tool->isAncestorOf(next) || panelOf(next) != nullptr)));
    // Past the first or last control the focus goes to the grid of the kept panel, whichever panel
    // widget the walk met.
    if (next == focus || !tool->isAncestorOf(next)) return focusPanel(kept);
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// Qt announces a key as ShortcutOverride first, when FormShortCut may run a command, and sends it
// as KeyPress if no menu shortcut took it, when FormKeyDown gets its turn. Returning true ends the
// handling of the event.
bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only keys meant for this window; dialogs run their own keys.
    if (widget == nullptr || widget->window() != this) return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QWidget* focus = QApplication::focusWidget();
    const bool inPanel = panelOf(focus) != nullptr;
    const bool typing = editsText(focus) && !pnlSearch_->isOpen();
    // Skipped while busy, so that the busy test further down swallows the key instead.
    if (type == QEvent::ShortcutOverride && !BusyFlag && ((typing && isEditingKey(key)) || (!inPanel && isPanelKey(key)))) {
        // The focused widget gets the key press: no menu shortcut, no panel command.
        key->accept();
        return true;
    }
    // A key press that a widget ignores is passed to its parent and seen here again; comparing
    // with the focus widget handles it once only.
    if (type == QEvent::KeyPress && !BusyFlag && !pnlSearch_->isOpen() && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0 && watched == focus) {
        const bool tabTyped = (qobject_cast<QTextEdit*>(focus) && !static_cast<QTextEdit*>(focus)->tabChangesFocus()) ||
                              (qobject_cast<QPlainTextEdit*>(focus) && !static_cast<QPlainTextEdit*>(focus)->tabChangesFocus());
        // Shift+Tab can arrive as Backtab or as Tab with Shift; both walk backward.
        if (!tabTyped && tabKey(key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier) == 0)) return true;
    }
    if (type == QEvent::ShortcutOverride) {
        // Claim the key now, so no menu shortcut fires, and act on the key press that follows.
        if (BusyFlag || FormShortCut(key)) {
            // The command has already run inside FormShortCut. The accepted key still arrives as a
            // key press, and without this flag it would act a second time or be typed into the
            // focused widget.
            swallowKeyPress_ = true;
            key->accept();
            return true;
        }
        return false;
    }
    if (swallowKeyPress_) {
        swallowKeyPress_ = false;
        return true;
    }
    if (BusyFlag) return true;
    if (FormKeyDown(key)) return true;
    return QMainWindow::eventFilter(watched, event);
}

// Runs the command for a key itself and returns true when the key is used up; false lets the menu
// shortcuts try it, and after them FormKeyDown.
bool TMainForm::FormShortCut(QKeyEvent* event)
{
    if (BusyFlag) return true;
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool alt = mods & Qt::AltModifier, ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier;
    if (pnlSearch_->isOpen()) return pnlSearch_->handleKey(event);

    if (alt && !ctrl && !shift && key == Qt::Key_F4) {
        close();
        return true;
    }
    TBrowserForm* panel = activeBrowser();
    if (ctrl && !alt && !shift && key == Qt::Key_A && panel != nullptr) {
        ChooseGroup(true, true);
        return true;
    }
    if (ctrl && !alt && !shift && key == Qt::Key_O) {
        if (showOptions) showOptions();
        return true;
    }
    // Digits give plug-ins 0 to 9 and letters 10 to 35: Ctrl+Shift+C is index 12 and needs at
    // least 13 plug-ins. An index beyond the count returns false, so a menu may still use the key.
    if (ctrl && shift && !alt) {
        const int count = pluginCount ? pluginCount() : 0;
        int index = -1;
        if (key >= Qt::Key_0 && key <= Qt::Key_9) index = key - Qt::Key_0;
        if (key >= Qt::Key_A && key <= Qt::Key_Z) index = key - Qt::Key_A + 10;
        if (index >= 0) {
            if (index < count && runPlugin) runPlugin(index);
            return index < count;
        }
    }
    // Alt+L leads from a tool page back to the kept panel; with a panel active the same key may
    // start the quick search below.
    if (alt && !ctrl && !shift && key == Qt::Key_L && panel == nullptr) {
        QWidget* kept = ToolsInRightSide ? static_cast<QWidget*>(leftPanel_) : rightPanel_;
        if (kept != nullptr && kept->isVisible()) kept->setFocus();
        return true;
    }
    if (panel != nullptr) {
        if ((key == Qt::Key_Delete || key == Qt::Key_F8) && !ctrl && !alt) {
            DeleteChosen(shift);
            return true;
        }
        if (!ctrl && !alt) {
            switch (key) {
            case Qt::Key_F4:
                if (!shift) break;
                EditNewFile();
                return true;
            case Qt::Key_F5:
                // The focus moves to the file list first, away from other controls of the panel; 1
                // and 4 are the codes that the F5 and F6 buttons pass too.
                panel->grid()->setFocus();
                CopyOrMove(1, shift);
                return true;
            case Qt::Key_F6:
                panel->grid()->setFocus();
                CopyOrMove(4, shift);
                return true;
            case Qt::Key_F7:
                if (shift) break;
                panel->grid()->setFocus();
                MakeDirectory();
                return true;
            default: break;
            }
        }
        if (ctrl && !alt && !shift) {
            switch (key) {
            case Qt::Key_F1: SetViewMode(1); return true;
            case Qt::Key_F2: SetViewMode(2); return true;
            // The codes do not follow the key order: F5 sorts by date with 3 and F6 by size with
            // 2, the same codes as in the menu.
            case Qt::Key_F3: SortActivePanel(0); return true;
            case Qt::Key_F4: SortActivePanel(1); return true;
            case Qt::Key_F5: SortActivePanel(3); return true;
            case Qt::Key_F6: SortActivePanel(2); return true;
            default: break;
            }
        }
        if (alt && !ctrl && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            if (showProperties) showProperties(panel);
            return true;
        }
        const std::uint32_t options = context_.settings.mainForm.GeneralCheckContainer;
        const bool altSearch = alt && !ctrl && (options & kGeneralQuickSearchAlt) != 0;
        const bool ctrlAltSearch = alt && ctrl && (options & kGeneralQuickSearchCtrlAlt) != 0;
        const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
        // Keypad characters are left out so that its plus and minus reach FormKeyDown, and the
        // space does not start a letter search.
        const bool letterSearch = (options & kGeneralQuickSearchLetter) != 0 && !alt && !ctrl && !keypad &&
                                  !event->text().isEmpty() && event->text().at(0).isPrint() && key != Qt::Key_Space;
        if (letterSearch) {
            // The key that opens the box is passed on to it, so the first typed letter is not
            // lost.
            pnlSearch_->open(panel, panel->parentWidget());
            return pnlSearch_->handleKey(event);
        }
        // With the Alt option on, Alt+F opens the search instead of the Files menu, because the
        // key is claimed before the menus see it.
        if ((altSearch || ctrlAltSearch) && !isFunctionKey(key) && !isModifierKey(key) && key != Qt::Key_Return &&
            key != Qt::Key_Enter) {
            pnlSearch_->open(panel, panel->parentWidget());
            return pnlSearch_->handleKey(event);
        }
    }
    return false;
}

bool TMainForm::FormKeyDown(QKeyEvent* event)
{
    const int key = event->key();
    const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    const bool alt = (event->modifiers() & Qt::AltModifier) != 0;
    TBrowserForm* panel = activeBrowser();
    // Plus selects and minus unselects; Ctrl widens the command from a group to all files, as
    // Select All and Unselect All do.
    if (panel != nullptr && keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
        ChooseGroup(key == Qt::Key_Plus, ctrl);
        return true;
    }
    if (alt && !ctrl && (key == Qt::Key_F1 || key == Qt::Key_F2)) {
        // The key names the side, not the active panel, and it is used up even when that side is
        // hidden.
        TBrowserForm* target = key == Qt::Key_F1 ? leftPanel_ : rightPanel_;
        if (target != nullptr && target->isVisible()) {
            if (auto* combo = target->findChild<QComboBox*>("cmbDrives")) combo->showPopup();
        }
        return true;
    }
    if (ctrl && !alt && key == Qt::Key_F10) {
        AllFiles();
        return true;
    }
    if (ctrl && !alt && key == Qt::Key_F12) {
        CustomFilter();
        return true;
    }
    return false;
}

}  // namespace vrx::gui
