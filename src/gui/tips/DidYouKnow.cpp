/*
 * Builds the tip window and moves through its tips. The constructor creates the widgets without
 * texts; showEvent() loads the tips, fills in the texts and picks the first tip, so the public
 * fields can still be changed before that. Each change of tip goes through selectTip(), which
 * wraps the number, stores it and hands the text to the paint box. done() turns the last tip shown
 * into the setting for next time.
 */
#include "gui/tips/DidYouKnow.h"

#include "core/Translator.h"
#include "gui/base/UiText.h"
#include "gui/tips/TipText.h"
#include "platform/ProgramFolders.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vrx::gui {

namespace {

constexpr std::pair<int, const char*> kTipTexts[] = {
    {1600, "The Tip of The Day"}, {1601, "Did you know..."}, {1602, "Show this dialog box next time"},
    {1603, "&Close"}, {1604, "&Next tip"}, {1605, "&Previous tip"}};

QString text(int id)
{
    const QString t = uiText(id);
    // The table above steps in when the lookup yields nothing; an id in neither place gives an
    // empty string.
    if (!t.isEmpty()) return t;
    for (auto [i, english] : kTipTexts)
        if (i == id) return QString::fromUtf8(english);
    return {};
}

}  // namespace

void RegisterTipTexts()
{
    static bool done = false;
    // Later calls leave the Translator alone, so texts set there after the first call are not
    // overwritten with English.
    if (done) return;
    done = true;
    for (auto [id, english] : kTipTexts) Translator().SetText(id, english);
}

TipPaintBox::TipPaintBox(QWidget* parent) : QWidget(parent)
{
    setObjectName("pb");
    setFixedSize(319, 112);
}

void TipPaintBox::setTip(const QString& tip)
{
    tip_ = tip;
    update();
}

std::vector<PlacedWord> TipPaintBox::layoutNow() const
{
    const QFontMetrics metrics(font());
    // Five pixels of space are added to the font height for each line. The layout is worked out
    // anew at each paint, so it follows the current font.
    return JustifyTip(tip_, width(), metrics.height() + 5,
                      [&metrics](const QString& w) { return metrics.horizontalAdvance(w); });
}

void TipPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().text().color());
    const int ascent = QFontMetrics(font()).ascent();
    // JustifyTip() gives the top of the line while drawText() wants the baseline, hence the
    // ascent. Empty words merely hold the place of extra blanks.
    for (const PlacedWord& w : layoutNow())
        if (!w.word.isEmpty()) painter.drawText(w.x, w.y + ascent, w.word);
}

TDidYouKnow::TDidYouKnow(int& showTips, QWidget* parent)
    : QDialog(parent), languageFileName(Translator().LanguageFileName()), folders(os::dataFolders()),
      rightToLeftSystem(QLocale::system().textDirection() == Qt::RightToLeft), showTips_(showTips)
{
    setObjectName("DidYouKnow");
    RegisterTipTexts();
    auto* column = new QVBoxLayout(this);
    Label1_ = new QLabel(this);
    Label1_->setObjectName("Label1");
    QFont bold = Label1_->font();
    bold.setBold(true);
    Label1_->setFont(bold);
    column->addWidget(Label1_);
    pb_ = new TipPaintBox(this);
    column->addWidget(pb_);
    chkShowTip_ = new QCheckBox(this);
    chkShowTip_->setObjectName("chkShowTip");
    // The check box's "tag" holds the index of the current tip, read by currentTip(). On the two
    // step buttons "tag" is the step, -1 or 1.
    chkShowTip_->setProperty("tag", 0);
    column->addWidget(chkShowTip_);
    auto* buttons = new QHBoxLayout;
    btnPrevious_ = new QPushButton(this);
    btnPrevious_->setObjectName("btnPrevious");
    btnPrevious_->setProperty("tag", -1);
    btnNext_ = new QPushButton(this);
    btnNext_->setObjectName("btnNext");
    btnNext_->setProperty("tag", 1);
    Button1_ = new QPushButton(this);
    Button1_->setObjectName("Button1");
    for (QPushButton* b : {btnPrevious_, btnNext_, Button1_}) buttons->addWidget(b);
    column->addLayout(buttons);
    for (QPushButton* b : {btnPrevious_, btnNext_})
        connect(b, &QPushButton::clicked, this, [this, b] { btnNextClick(b->property("tag").toInt()); });
    connect(Button1_, &QPushButton::clicked, this, &QDialog::accept);
}

int TDidYouKnow::currentTip() const { return chkShowTip_->property("tag").toInt(); }

void TDidYouKnow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    tips_ = LoadTips(languageFileName, folders);
    // An empty list means no usable tips file, and the built-in tips make sure there is something
    // to show.
    if (tips_.isEmpty()) tips_ = BuiltInTips();
    setWindowTitle(text(1600));
    Label1_->setText(text(1601));
    chkShowTip_->setText(text(1602));
    Button1_->setText(text(1603));
    btnNext_->setText(text(1604));
    btnPrevious_->setText(text(1605));
    int number = 0;
    if (showTips_ != 0) {
        chkShowTip_->setChecked(true);
        // The setting serves directly as a zero-based index: 3 opens the fourth tip. Zero leaves
        // the first tip selected and does not tick the box.
        number = showTips_;
    }
    if (rightToLeftSystem && QString::fromStdString(languageFileName).compare("urdu.lng", Qt::CaseInsensitive) == 0)
        for (QString& tip : tips_) tip = RightToLeftTip(tip);
    selectTip(number);
}

void TDidYouKnow::selectTip(int number)
{
    if (tips_.isEmpty()) return;
    // With ten tips, 10 goes to 0 and -1 to 9. A stored number beyond a list that has become
    // shorter also starts at the first tip.
    if (number >= tips_.size()) number = 0;
    if (number < 0) number = static_cast<int>(tips_.size()) - 1;
    chkShowTip_->setProperty("tag", number);
    text_ = tips_[number];
    pb_->setTip(text_);
}

void TDidYouKnow::btnNextClick(int step)
{
    selectTip(currentTip() + step);
    pb_->update();
}

void TDidYouKnow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDidYouKnow::done(int result)
{
    // Adding one both moves on to the next tip and keeps 0 free for "do not show". After index 9
    // of ten the setting is 10, which selectTip() wraps to the first tip. Closing by button or by
    // Escape passes through here.
    showTips_ = chkShowTip_->isChecked() ? currentTip() + 1 : 0;
    QDialog::done(result);
}

}  // namespace vrx::gui
