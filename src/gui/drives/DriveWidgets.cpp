/*
 * Shows one drive list in three ways: as a combo box, as a wrapping row of buttons and as a small
 * dialog for picking another drive. In each of them an entry's position in the list is its
 * identity, so indexes passed in and out refer to the list used for the last fill or build. The
 * bar keeps its buttons between builds and runs a single layout routine both to place them and to
 * answer Qt's size questions.
 */
#include "gui/drives/DriveWidgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vrx::gui {

QIcon driveIcon(const drives::TDriveItem& item)
{
    QStyle* style = QApplication::style();
    // Tested before driveType, so an entry that is not a real drive gets the link picture whatever
    // its type says.
    if (!item.realDrive) return QIcon::fromTheme("user-bookmarks", style->standardIcon(QStyle::SP_DirLinkIcon));
    switch (item.driveType) {
    case drives::kDriveRemovable:
        return QIcon::fromTheme("drive-removable-media", style->standardIcon(QStyle::SP_DriveFDIcon));
    case drives::kDriveCdRom: return QIcon::fromTheme("drive-optical", style->standardIcon(QStyle::SP_DriveCDIcon));
    case drives::kDriveRemote: return QIcon::fromTheme("folder-remote", style->standardIcon(QStyle::SP_DriveNetIcon));
    case drives::kDriveRamDisk: return QIcon::fromTheme("media-flash", style->standardIcon(QStyle::SP_DriveHDIcon));
    default: return QIcon::fromTheme("drive-harddisk", style->standardIcon(QStyle::SP_DriveHDIcon));
    }
}

QString driveComboText(const drives::TDriveItem& item)
{
    return "[-" + QString::fromStdString(item.letter) + "-]  " + QString::fromStdString(item.label);
}

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) { setSizeAdjustPolicy(AdjustToContents); }

void DriveComboBox::fill(const drives::DriveList& list, size_t selected)
{
    // Clearing and refilling change the current index; with signals blocked, listeners do not take
    // that for a choice by the user.
    const QSignalBlocker blocker(this);
    clear();
    int widest = 0;
    for (const drives::TDriveItem& item : list.items()) {
        addItem(driveIcon(item), driveComboText(item));
        widest = std::max(widest, fontMetrics().horizontalAdvance(driveComboText(item)));
    }
    // The popup has room for the whole list without scrolling; the lower bound of 1 covers an
    // empty list.
    setMaxVisibleItems(std::max(1, static_cast<int>(list.size())));
    setMinimumContentsLength(0);
    // The widest text sets the minimum: 120 pixels of text and a 16 pixel icon give 120 + 25 + 16
    // = 161.
    setMinimumWidth(widest + 25 + iconSize().width());
    if (selected < list.size()) setCurrentIndex(static_cast<int>(selected));
}

DriveBar::DriveBar(QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this))
{
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idClicked, this, &DriveBar::driveClicked);
    favoritesButton_ = new QToolButton(this);
    favoritesButton_->setAutoRaise(true);
    favoritesButton_->setPopupMode(QToolButton::InstantPopup);
    favoritesButton_->setIcon(QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon));
    favoritesButton_->setObjectName("FavoritesButton");
    favoritesButton_->setAccessibleName("Favorite folders");   // an icon alone says nothing to a screen reader
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void DriveBar::build(const drives::DriveList& list, size_t pressed, QMenu* favorites)
{
    favoritesButton_->setMenu(favorites);
    // Existing buttons are reused and the surplus is cut from the end, so the remaining group ids
    // still run from 0 without gaps. Deleting a button also takes it out of the group.
    while (buttons_.size() > list.size()) {
        delete buttons_.back();
        buttons_.pop_back();
    }
    while (buttons_.size() < list.size()) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The id equals the button's place in buttons_, which makes the number sent by
        // driveClicked an index into the drive list.
        group_->addButton(button, static_cast<int>(buttons_.size()));
        buttons_.push_back(button);
        // A child added to a parent that is already visible stays hidden until it is shown.
        button->show();
    }
    for (size_t i = 0; i < list.size(); ++i) {
        QToolButton* button = buttons_[i];
        const drives::TDriveItem& item = list[i];
        button->setText(QString::fromStdString(item.label));
        button->setToolTip(QString::fromStdString(item.letter));
        button->setIcon(driveIcon(item));
        // An exclusive group ignores unchecking its checked button, so the old one comes up when
        // another goes down. If pressed lies past the end, the previous button stays down. No
        // driveClicked results, as setChecked is not a click.
        button->setChecked(i == pressed);
    }
    // Placed at once, because new labels may change the button sizes while the bar's own width,
    // and so resizeEvent, stays the same.
    layoutButtons(width(), true);
    updateGeometry();
}

void DriveBar::setPressed(size_t index)
{
    if (index < buttons_.size()) buttons_[index]->setChecked(true);
}

// Runs the same wrapping for placing and for measuring; without apply nothing moves and just the
// needed height is returned. For width 200 and buttons of 90 by 24, two fit (93 + 90 = 183, limit
// 196), the third starts a row at y = 1 + 24 + 2 = 27, and the height is 27 + 24 + 1 = 52.
int DriveBar::layoutButtons(int width, bool apply) const
{
    int x = 0, y = 1, rowHeight = 0;
    auto place = [&](QWidget* w) {
        const QSize size = w->sizeHint();
        // The x > 0 test keeps a button wider than the bar from leaving an empty row before it.
        if (x > 0 && x + size.width() > width - 4) {
            x = 0;
            y += rowHeight + 2;
            rowHeight = 0;
        }
        if (apply) w->setGeometry(x, y, size.width(), size.height());
        x += size.width() + 3;
        rowHeight = std::max(rowHeight, size.height());
    };
    place(favoritesButton_);
    for (QToolButton* button : buttons_) place(button);
    return y + rowHeight + 1;
}

int DriveBar::heightForWidth(int width) const { return layoutButtons(width, false); }

QSize DriveBar::sizeHint() const { return {200, layoutButtons(std::max(width(), 200), false)}; }

void DriveBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons(width(), true);
}

TChoiceDrive::TChoiceDrive(const drives::DriveList& list, size_t failing, const Texts& texts, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(texts.caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(texts.notFound, this));
    layout->addWidget(new QLabel(texts.choose, this));
    combo_ = new QComboBox(this);
    for (const drives::TDriveItem& item : list.items()) combo_->addItem("[-" + QString::fromStdString(item.letter) + "-]");
    if (failing < list.size()) combo_->setCurrentIndex(static_cast<int>(failing));
    layout->addWidget(combo_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(texts.ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(texts.cancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(1); });
    // Cancel ends with 2, while Esc goes through QDialog::reject and ends with 0; 1 alone means a
    // drive was accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(2); });
    layout->addWidget(buttons);
}

// An empty combo box has index -1, which becomes 0 here.
size_t TChoiceDrive::chosenIndex() const { return static_cast<size_t>(std::max(0, combo_->currentIndex())); }

}  // namespace vrx::gui
