#pragma once
// The confirmation dialog through which a file operation asks its questions, and the progress
// window shown while it runs.

#include "fileops/OperationHost.h"
#include "fileops/Operations.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QProgressBar;

namespace vrx::gui {

class TCopyConfirmationForm : public QDialog {
    Q_OBJECT
public:
    TCopyConfirmationForm(const fileops::Question& question, QWidget* parent = nullptr);
    // exec() returns the Answer's number; Esc and closing give Cancel.
    QString message() const;
    void reject() override { done(static_cast<int>(fileops::Answer::Cancel)); }

private:
    QLabel* lblInformation_ = nullptr;
};

class TViewProcess : public QDialog {
    Q_OBJECT
public:
    TViewProcess(fileops::TOperations& worker, const QString& operation, QWidget* parent = nullptr);
    // The worker's last call: the window closes itself.
    void runEnded();
    void reject() override;   // Cancel and Esc: stop the worker, close when it has ended

private:
    void poll();

    fileops::TOperations& worker_;
    QLabel* lblCurrentFile_ = nullptr;
    QLabel* lblCopyTo_ = nullptr;
    QProgressBar* gCurrent_ = nullptr;
    QProgressBar* gProgress_ = nullptr;
    QTimer timer_;
    bool ended_ = false;
};

// Runs a worker with its questions and messages on the GUI thread while the worker waits.
class GuiOperationHost : public QObject, public fileops::OperationHost {
    Q_OBJECT
public:
    GuiOperationHost(ChosenFileSource& chosen, QWidget* window);

    bool nextChosenFile(TChosenFile& out) override;
    void reportFileResult(const TChosenFile& entry, const fileops::EntryReport& report) override;
    fileops::Answer ask(const fileops::Question& question) override;
    void notify(const fileops::Notice& notice) override;
    void runEnded() override;
    void runWorker(fileops::TOperations& worker) override;

    // Tests answer questions themselves instead of showing the dialog.
    std::function<fileops::Answer(const fileops::Question&)> answerer;

private:
    template <typename Fn>
    void onGuiThread(Fn&& fn);

    ChosenFileSource& chosen_;
    QWidget* window_;
    TViewProcess* progress_ = nullptr;
};

}  // namespace vrx::gui
