#pragma once
// TDidYouKnow: the modal tip-of-the-day window. It shows one tip at a time, fully justified,
// steps through the tips (wrapping at both ends) and keeps ShowTips: the tip to start with
// next time, or 0 to show none at start.

#include "gui/tips/TipText.h"

#include <QDialog>
#include <QStringList>

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vrx::gui {

class TipPaintBox;

class TDidYouKnow : public QDialog {
    Q_OBJECT
public:
    // showTips is the setting; it is read when the window shows and written when it closes.
    TDidYouKnow(int& showTips, QWidget* parent = nullptr);

    // Set before show(); default: the translator's language, the data folders, and whether
    // the system writes right to left.
    std::string languageFileName;
    std::vector<std::string> folders;
    bool rightToLeftSystem;

    int currentTip() const;
    const QString& currentText() const { return text_; }
    const QStringList& tips() const { return tips_; }
    QCheckBox* showTipBox() const { return chkShowTip_; }
    TipPaintBox* paintBox() const { return pb_; }
    void btnNextClick(int step);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void selectTip(int number);

    int& showTips_;
    QStringList tips_;
    QString text_;
    QLabel* Label1_ = nullptr;
    QCheckBox* chkShowTip_ = nullptr;
    QPushButton *Button1_ = nullptr, *btnNext_ = nullptr, *btnPrevious_ = nullptr;
    TipPaintBox* pb_ = nullptr;
};

// The paint box: draws the current tip justified.
class TipPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TipPaintBox(QWidget* parent);
    void setTip(const QString& tip);
    // Where each word goes (what paintEvent draws).
    std::vector<PlacedWord> layoutNow() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString tip_;
};

// Registers the window's texts (ids 1600..1605) once.
void RegisterTipTexts();

}  // namespace vrx::gui
