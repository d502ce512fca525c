/*
 * Supplies the real dialogs behind ToolUi's default message and file-name steps, plus a helper
 * that sends a message through the host's replaceable hook. Because ToolMessage goes through
 * host.ui, a host that swaps the hook answers these messages too.
 */
#include "gui/base/ToolHost.h"

#include <QFileDialog>

namespace vrx::gui {

QMessageBox::StandardButton ToolUi::defaultMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                                   const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString ToolUi::defaultFileName(QWidget* parent, bool save, const QString& folder, const QString& proposed,
                                const QString& filter, const QString& defaultSuffix)
{
    QFileDialog dialog(parent, {}, folder, filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (!proposed.isEmpty()) dialog.selectFile(proposed);
    // Cancelling and accepting with nothing selected both give an empty string, so callers need
    // only one test.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QMessageBox::StandardButton ToolMessage(ToolHost& host, QMessageBox::Icon icon, const QString& text,
                                        QMessageBox::StandardButtons buttons, QWidget* parent, const QString& title)
{
    // A null parent and an empty title are filled in from the host at the time of the call.
    return host.ui.message(parent != nullptr ? parent : host.mainWindow(), icon,
                           title.isEmpty() ? host.mainCaption() : title, text, buttons);
}

}  // namespace vrx::gui
