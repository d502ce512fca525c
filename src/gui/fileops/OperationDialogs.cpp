/*
 * Connects a file operation's worker to the user: questions and notices become modal dialogs, and
 * progress is shown in a window that reads the worker's state on a timer. The host's callbacks may
 * come from the worker's thread; each runs its body on the host's own thread and returns when that
 * is done. runWorker ties the parts together: it opens the progress window, starts the worker,
 * stays in the window's event loop where the callbacks are served, then waits for the worker.
 * During that time progress_ points at the window, which also serves as the parent of the
 * questions.
 */
#include "gui/fileops/OperationDialogs.h"

#include "core/Translator.h"
#include "fileops/QuestionTexts.h"
#include "gui/base/UiText.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

namespace vrx::gui {

namespace {

QString fromCrLf(const std::string& text) { return QString::fromStdString(text).replace("\r\n", "\n"); }

}  // namespace

TCopyConfirmationForm::TCopyConfirmationForm(const fileops::Question& question, QWidget* parent) : QDialog(parent)
{
    setObjectName("CopyConfirmationForm");
    const std::string caption = fileops::questionCaption(question, Translator());
    setWindowTitle(caption.empty() ? QString("VRX Version 3.8") : QString::fromStdString(caption));
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    const bool asking = question.type == fileops::QuestionType::Overwrite;
    icon->setPixmap(style()->standardIcon(asking ? QStyle::SP_MessageBoxQuestion : QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    top->addWidget(icon, 0, Qt::AlignTop);
    lblInformation_ = new QLabel(fromCrLf(fileops::questionMessage(question, Translator())), this);
    lblInformation_->setObjectName("lblInformation");
    lblInformation_->setTextFormat(Qt::PlainText);
    top->addWidget(lblInformation_, 1);
    column->addLayout(top);
    auto* grid = new QGridLayout;
    const std::vector<fileops::Answer> answers = fileops::offeredAnswers(question.type);
    // Up to four answers share one row; more are laid out three to a row, so five make a row of
    // three and a row of two.
    const int perRow = answers.size() > 4 ? 3 : static_cast<int>(answers.size());
    for (size_t i = 0; i < answers.size(); ++i) {
        const fileops::Answer answer = answers[i];
        auto* button = new QPushButton(
            QString::fromStdString(fileops::answerCaption(answer, question.type, Translator())), this);
        button->setObjectName(QString("answer%1").arg(static_cast<int>(answer)));
        // The dialog's result is the answer's own number, which GuiOperationHost::ask casts back
        // to an Answer.
        connect(button, &QPushButton::clicked, this, [this, answer] { done(static_cast<int>(answer)); });
        grid->addWidget(button, static_cast<int>(i) / perRow, static_cast<int>(i) % perRow);
        // The first offered answer is the one Enter gives.
        if (i == 0) button->setDefault(true);
    }
    column->addLayout(grid);
}

QString TCopyConfirmationForm::message() const { return lblInformation_->text(); }

TViewProcess::TViewProcess(fileops::TOperations& worker, const QString& operation, QWidget* parent)
    : QDialog(parent), worker_(worker)
{
    setObjectName("ViewProcess");
    setWindowTitle("VRX Version 3.8");
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(operation, this);
    title->setObjectName("lblOperation");
    column->addWidget(title);
    lblCurrentFile_ = new QLabel(this);
    lblCurrentFile_->setObjectName("lblCurrentFile");
    lblCurrentFile_->setMinimumWidth(420);
    column->addWidget(lblCurrentFile_);
    lblCopyTo_ = new QLabel(this);
    lblCopyTo_->setObjectName("lblCopyTo");
    column->addWidget(lblCopyTo_);
    gCurrent_ = new QProgressBar(this);
    gProgress_ = new QProgressBar(this);
    column->addWidget(gCurrent_);
    column->addWidget(gProgress_);
    auto* cancel = new QPushButton(uiText(1302).isEmpty() ? QString("Cancel") : uiText(1302), this);
    connect(cancel, &QPushButton::clicked, this, &TViewProcess::reject);
    column->addWidget(cancel, 0, Qt::AlignHCenter);
    // For kinds other than copy and move the target line and the per-file bar stay hidden, though
    // poll still fills them.
    const bool twoLines = worker.settings().kind == fileops::OperationKind::Copy ||
                          worker.settings().kind == fileops::OperationKind::Move;
    lblCopyTo_->setVisible(twoLines);
    gCurrent_->setVisible(twoLines);
    // A few updates a second are enough and never slow the worker.
    timer_.setInterval(250);
    connect(&timer_, &QTimer::timeout, this, &TViewProcess::poll);
    timer_.start();
}

// Takes one snapshot per tick, so the paths and both percentages shown come from the same reading.
// It also closes the window once the worker is marked as finished.
void TViewProcess::poll()
{
    const fileops::ProgressSnapshot s = worker_.progress().snapshot();
    lblCurrentFile_->setText(QString::fromStdString(s.sourcePath));
    lblCopyTo_->setText(QString::fromStdString(s.targetPath));
    gCurrent_->setValue(s.filePercent);
    gProgress_->setValue(s.overallPercent);
    if (ended_ || s.finished) accept();
}

void TViewProcess::runEnded()
{
    ended_ = true;
    // Closing is put off to the next turn of the event loop, so the worker's blocking call can
    // return first. ended_ is set before that, which lets reject close the window too.
    QTimer::singleShot(0, this, &TViewProcess::accept);
}

// The Cancel button, Esc and closing the window all arrive here. Before ended_ is set they do no
// more than ask the worker to stop; the window then closes through runEnded or poll.
void TViewProcess::reject()
{
    // The window stays until the worker has ended, so its last questions still find a window.
    worker_.requestStop();
    if (ended_) QDialog::reject();
}

GuiOperationHost::GuiOperationHost(ChosenFileSource& chosen, QWidget* window) : chosen_(chosen), window_(window) {}

// Runs fn on the thread this object lives in and returns after it has finished, which is why the
// callers' lambdas may capture their locals by reference. That thread must be running its event
// loop, or the caller waits without end.
template <typename Fn>
void GuiOperationHost::onGuiThread(Fn&& fn)
{
    // A blocking queued call to one's own thread would deadlock, so there fn is called directly.
    if (QThread::currentThread() == thread())
        fn();
    else
        QMetaObject::invokeMethod(this, std::forward<Fn>(fn), Qt::BlockingQueuedConnection);
}

bool GuiOperationHost::nextChosenFile(TChosenFile& out)
{
    bool got = false;
    onGuiThread([&] { got = chosen_.next(out); });
    return got;
}

void GuiOperationHost::reportFileResult(const TChosenFile&, const fileops::EntryReport& report)
{
    onGuiThread([&] { chosen_.report(report.result); });
}

fileops::Answer GuiOperationHost::ask(const fileops::Question& question)
{
    fileops::Answer answer = fileops::Answer::Cancel;
    onGuiThread([&] {
        if (answerer) {
            answer = answerer(question);
            return;
        }
        // While a worker runs, the question belongs to the progress window; otherwise it belongs
        // to the main window given at construction.
        TCopyConfirmationForm dialog(question, progress_ != nullptr ? static_cast<QWidget*>(progress_) : window_);
        answer = static_cast<fileops::Answer>(dialog.exec());
    });
    return answer;
}

void GuiOperationHost::notify(const fileops::Notice& notice)
{
    onGuiThread([&] {
        // With an answerer set, notices are dropped as well, so no modal box waits for a click.
        if (answerer) return;
        const QString text = fromCrLf(fileops::noticeMessage(notice, Translator()));
        const QString caption = notice.caption.empty() ? QString("VRX Version 3.8") : QString::fromStdString(notice.caption);
        QMessageBox::warning(window_, caption, text);
    });
}

void GuiOperationHost::runEnded()
{
    onGuiThread([&] {
        if (progress_ != nullptr) progress_->runEnded();
    });
}

void GuiOperationHost::runWorker(fileops::TOperations& worker)
{
    // Text numbers indexed by the operation kind's number: kind 1 gives 127 and kind 8 gives 130.
    // From 9 up the table is not read and 131 is used. The unsigned cast sends a negative kind
    // there too.
    static const int kKindTexts[] = {0, 127, 129, 0, 128, 0, 0, 0, 130};
    const auto kind = static_cast<std::uint32_t>(worker.settings().kind);
    const int textId = kind < 9 ? kKindTexts[kind] : 131;
    TViewProcess view(worker, uiText(textId), window_);
    progress_ = &view;
    // Calls the worker queues before exec() starts its loop wait there and are served once it
    // runs.
    worker.start();
    view.exec();
    worker.wait();
    // Cleared before view is destroyed at the end of this scope, as ask and runEnded use the
    // pointer.
    progress_ = nullptr;
}

}  // namespace vrx::gui
