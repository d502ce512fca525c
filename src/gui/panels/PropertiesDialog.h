#pragma once
// The properties of one file or folder: name, folder, size, times, permissions, owner, type.

#include <QDialog>

namespace vrx::gui {

class TPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit TPropertiesDialog(const QString& path, QWidget* parent = nullptr);
    // The rows shown, as label -> value (for tests).
    QString value(const QString& label) const;

private:
    QStringList labels_, values_;
};

}  // namespace vrx::gui
