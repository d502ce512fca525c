#pragma once
// The drive combo box, the drive bar and the drive choice dialog over the program's drive list.

#include "drives/DriveList.h"

#include <QComboBox>
#include <QDialog>
#include <QIcon>
#include <QWidget>

#include <vector>

class QToolButton;
class QButtonGroup;
class QMenu;

namespace vrx::gui {

// The picture of a drive by its kind (the icon theme, with a built-in fallback).
QIcon driveIcon(const drives::TDriveItem& item);
// "[-" + mount point + "-]  " + label, the combo box's item text.
QString driveComboText(const drives::TDriveItem& item);

class DriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget* parent = nullptr);
    void fill(const drives::DriveList& list, size_t selected);
};

// A row of flat buttons, one per drive, one of them down; wraps to more rows when narrow.
// A drop-down button first holds the favourite folders menu.
class DriveBar : public QWidget {
    Q_OBJECT
public:
    explicit DriveBar(QWidget* parent = nullptr);
    void build(const drives::DriveList& list, size_t pressed, QMenu* favorites);
    void setPressed(size_t index);
    int buttonCount() const { return static_cast<int>(buttons_.size()); }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void driveClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int layoutButtons(int width, bool apply) const;
    QToolButton* favoritesButton_ = nullptr;
    std::vector<QToolButton*> buttons_;
    QButtonGroup* group_ = nullptr;
};

// "Drive not found!" with a choice of another drive; exec() gives 1 for OK, 2 for Cancel.
class TChoiceDrive : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        QString caption = "ERROR!";
        QString notFound = "Drive not found!";
        QString choose = "Please choose another:";
        QString cancel = "Cancel";
        QString ok = "OK";
    };
    TChoiceDrive(const drives::DriveList& list, size_t failing, const Texts& texts, QWidget* parent = nullptr);
    size_t chosenIndex() const;

private:
    QComboBox* combo_ = nullptr;
};

}  // namespace vrx::gui
