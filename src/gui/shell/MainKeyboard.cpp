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

namespace vrx::gui {

namespace {

bool isFunctionKey(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F12; }
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

}  // namespace

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only keys meant for this window; dialogs run their own keys.
    if (widget == nullptr || widget->window() != this) return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::ShortcutOverride) {
        // Claim the key now, so no menu shortcut fires, and act on the key press that follows.
        if (BusyFlag || FormShortCut(key)) {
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
    if (panel != nullptr && keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
        ChooseGroup(key == Qt::Key_Plus, ctrl);
        return true;
    }
    if (alt && !ctrl && (key == Qt::Key_F1 || key == Qt::Key_F2)) {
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
