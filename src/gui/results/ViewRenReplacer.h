#pragma once
// The results window of a replace run (Replacer, Batch Replacer) or a rename run (Renamer): one
// row per file as the worker reports it, the running totals, stopping with "Abort operation?",
// the filters and the HTML report once the run has ended. Modal; the worker runs on its own
// thread and every call it makes reaches this window on the user-interface thread.

#include "jobs/BatchReplacer.h"
#include "jobs/PreviewChanges.h"
#include "gui/base/GuiThread.h"
#include "gui/base/ToolHost.h"
#include "jobs/ReplacerHost.h"
#include "results/ResultsModel.h"
#include "undo/UndoRecorder.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class QTextEdit;

namespace vrx::gui {

class ResultsTableModel;

class TViewRenReplacer : public QDialog {
    Q_OBJECT
public:
    TViewRenReplacer(ToolHost& host, QWidget* parent = nullptr);
    ~TViewRenReplacer() override;

    static void RegisterDefaultTexts();

    // results::kReplaceRun or results::kRenameRun.
    void SetResultsMode(int mode);
    void setSaveResultsVisible(bool visible);
    void appendCaption(const QString& text);
    // A preview run: choosing a row shows that file's changed lines from changes (not owned)
    // in a pane below the grid, and "Start Replace" (once the preview has ended) closes the
    // window asking for the real run.
    void EnablePreview(const jobs::TPreviewChanges& changes);
    bool previewing() const { return changes_ != nullptr; }
    bool StartConfirmed() const { return startConfirmed_; }
    void btnStartReplaceClick();
    // The pane's text as shown (plain), and its HTML with the colours.
    QString changesText() const;
    QString changesHtml() const;
    QPushButton* startReplaceButton() const { return btnStartReplace_; }

    // The worker's loop, run on a thread of its own; stop asks it to end. progress (optional)
    // gives the comment line a "files done" figure a few times a second.
    void startWorker(std::function<int()> body, std::function<void()> stop,
                     std::function<QString()> progress = {});

    // Handlers of the workers (user-interface thread).
    bool AddFileRow(ChosenFileSource& source, TChosenFile& item);
    void ShowFileResult(const jobs::TFileReport& report);
    void ShowRenameLine(const std::string& line);
    void ShowRenameStatus(int status);
    void RunEnded(int finalState);

    bool runFinished() const { return runFinished_; }
    bool aborted() const { return model_.Aborted(); }
    QString comment() const;
    const results::TResultsModel& model() const { return model_; }
    ResultsTableModel* rowsModel() const { return infoModel_; }
    ResultsTableModel* totalsModel() const { return statusModel_; }
    QTableView* infoGrid() const { return sgInfo_; }

    void ApplyResultFilter(int tag);
    // Writes the report; the error message when it cannot.
    bool saveResults(const QString& fileName);
    // Asks, stops and waits as the close commands do; true when the window may close.
    bool mayClose();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void btnSaveResultsClick();
    void btnHelpFClick();
    void refreshComment();
    void layoutColumns();
    void showChanges(int row);

    ToolHost& host_;
    results::TResultsModel model_;
    ResultsTableModel* infoModel_ = nullptr;
    ResultsTableModel* statusModel_ = nullptr;
    QTableView* sgInfo_ = nullptr;
    QTableView* sgStatus_ = nullptr;
    QLabel* pnlFilesComment_ = nullptr;
    QWidget* pnlBtn_ = nullptr;
    QLabel* lblFilesToShow_ = nullptr;
    QRadioButton* filters_[4] = {};
    QPushButton* btnHelpF_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QWidget* pnlSaveResults_ = nullptr;
    QPushButton* btnSaveResults_ = nullptr;
    QTextEdit* memChanges_ = nullptr;
    QPushButton* btnStartReplace_ = nullptr;
    const jobs::TPreviewChanges* changes_ = nullptr;
    bool startConfirmed_ = false;
    QTimer progressTimer_;
    std::function<void()> stop_;
    std::function<QString()> progress_;
    WorkerThread worker_;
    bool runFinished_ = false;
    bool workerStarted_ = false;
    bool closing_ = false;
};

// The replace workers' host: files come from the walk through the window, results go to it.
class ResultsWindowHost : public jobs::TReplacerHost {
public:
    ResultsWindowHost(TViewRenReplacer& window, ChosenFileSource& source) : window_(window), source_(source) {}

    // A preview keeps the files it was handed (for the real run after it) and leaves the
    // panel's marks alone: nothing happened to the files.
    void SetPreview(bool preview) { preview_ = preview; }
    const std::vector<TChosenFile>& HandedOut() const { return handedOut_; }

    bool OnGetNextFile(TChosenFile& item) override;
    void OnFileStatus(const TFileResult& report) override;
    void OnFileResult(const jobs::TFileReport& report) override;
    // The window learns of the end from the worker's thread itself.
    void OnRunEnded(int) override {}

private:
    TViewRenReplacer& window_;
    ChosenFileSource& source_;
    bool preview_ = false;
    std::vector<TChosenFile> handedOut_;
};

// Marks the program busy and shows the window over the started run until it closes; files gets
// what a preview was handed. True when the preview's "Start Replace" asked for the real run.
bool ShowRunWindow(ToolHost& host, TViewRenReplacer& view, const ResultsWindowHost& windowHost,
                   const std::function<void(TViewRenReplacer&)>& onShown, std::vector<TChosenFile>* files);

// With changes, makes the run a preview shown in the window; without, a real run whose
// changes the recorder (made here) keeps for undo.
template <class Worker>
void SetRunKind(TViewRenReplacer& view, ResultsWindowHost& host, Worker& worker, jobs::TPreviewChanges* changes,
                std::optional<undo::TUndoRecorder>& recorder, undo::UndoKind kind)
{
    if (changes != nullptr) {
        view.EnablePreview(*changes);
        host.SetPreview(true);
        worker.SetPreview(changes);
    } else {
        worker.SetUndo(&recorder.emplace(kind));
    }
}

}  // namespace vrx::gui
