#pragma once
// TSrchRes: the modal list of a search's results while the search worker fills them, or the
// Renamer's preview of new names with its conflict check. Search results can be chosen (keys
// and right-drag), sorted by column (not in duplicates mode), shown Brief or Full, sent to the
// Basket, and a file can be shown in the panel. ResultLock (the result set's guard) is held,
// shared, for every read of the results and never while the window waits for the worker.

#include "panels/PanelState.h"
#include "renamer/RenameList.h"
#include "renamer/RenamePlan.h"
#include "gui/base/GuiThread.h"
#include "gui/base/ToolHost.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <shared_mutex>

class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace vrx::gui {

class TSrchRes;

// The rows of the list: entries and folder header rows of the result set, or the preview's.
class SrchResModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SrchResModel(TSrchRes& window) : window_(window) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void reset() { beginResetModel(); endResetModel(); }
    void begin() { beginResetModel(); }
    void end() { endResetModel(); }

private:
    TSrchRes& window_;
};

// The list; draws "Files not found" when there is nothing to show and the window says so.
class SrchResView : public QTableView {
    Q_OBJECT
public:
    explicit SrchResView(TSrchRes& window, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TSrchRes& window_;
    int lastDragRow_ = -1;
};

class TSrchRes : public QDialog {
    Q_OBJECT
public:
    enum Use { SearchResults, RenamePreview };

    TSrchRes(ToolHost& host, QWidget* parent = nullptr);
    ~TSrchRes() override;
    static void RegisterDefaultTexts();

    // Search results: the result set the worker fills (its Guard is ResultLock); duplicates
    // mode shows a Location column and never sorts.
    void PrepareForSearch(panels::TstateOfBrowser& results, bool duplicates);
    // The worker's loop on its own thread; stop asks it to end.
    void startSearch(std::function<int()> body, std::function<void()> stop, std::function<std::string()> currentPath);
    void UpdateRowCount(int entries, int nodes);
    void ShowStatusText(const QString& text);
    void SearchEnded();

    // The preview of a rename list with its check.
    void PrepareForRename(const TRenameList& list, const TRenamePlan& plan);

    Use use() const { return use_; }
    bool searchFinished() const { return finished_; }
    bool StartConfirmed() const { return startConfirmed_; }
    int ViewMode() const { return viewMode_; }
    int RowTotal() const { return rowTotal_; }
    SrchResView* list() const { return sgFinder_; }
    SrchResModel* model() const { return model_; }
    QString statusText() const;
    // Whether the list says "Files not found": the preview is empty, or the search ended with nothing.
    bool showsNotFound() const;
    // The text of a cell as shown (tests and the painter).
    QString cellText(int row, int column) const;
    bool rowIsHeader(int row) const;
    bool rowIsChosen(int row) const;
    bool rowConflicts(int row) const;
    int columnCount() const;
    QString columnCaption(int column) const;

    // Commands.
    void btnSetModeClick(int mode);
    void btnSendToBasketClick();
    void GoToFile();
    void btnStopSearchClick();
    void sortByColumn(int column);
    void ChooseCurrentRow();
    void chooseAll(int action);
    void chooseByMask(bool choose);
    void applyDrag(int row, bool first);
    void UpdateResultButtons();
    bool mayClose();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class SrchResModel;
    friend class SrchResView;
    struct RowRef {
        int node = 0;
        int position = 0;   // 0: a folder header row
    };
    RowRef rowRef(int row) const;   // caller holds ResultLock
    int shownEntries() const;       // caller holds ResultLock
    void LayoutColumns();
    void refreshStatusPanels();
    void refreshAll();
    QString entryCell(int kind, int node, int position) const;
    bool duplicates() const { return duplicates_; }
    bool headersShown() const { return viewMode_ == 2 && !duplicates_; }

    ToolHost& host_;
    Use use_ = SearchResults;
    panels::TstateOfBrowser* results_ = nullptr;
    const TRenameList* renameList_ = nullptr;
    const TRenamePlan* plan_ = nullptr;
    std::vector<std::int64_t> previewSizes_;
    bool duplicates_ = false;
    bool finished_ = false;
    bool startConfirmed_ = false;
    int viewMode_ = 2;
    int rowTotal_ = 0;
    int dragAction_ = 2;
    bool lastChosen_ = false;
    int stopRequested_ = 0;

    SrchResModel* model_ = nullptr;
    SrchResView* sgFinder_ = nullptr;
    QStatusBar* sbFilesComment_ = nullptr;
    QLabel* statusSimple_ = nullptr;
    QLabel* statusPanels_[5] = {};
    QWidget* pnlForFinder_ = nullptr;
    QGroupBox* gbViewMode_ = nullptr;
    QPushButton* btnSendToBasket_ = nullptr;
    QPushButton* btnGoToFile_ = nullptr;
    QToolButton* btnSetModeBrief_ = nullptr;
    QToolButton* btnSetModeFull_ = nullptr;
    QPushButton* btnHelpF_ = nullptr;
    QPushButton* btnStopSearch_ = nullptr;
    QWidget* pnlForRenamer_ = nullptr;
    QPushButton* btnStartRename_ = nullptr;
    QPushButton* btnHlpRenamer_ = nullptr;
    QPushButton* btnExit_ = nullptr;
    QTimer pathTimer_;
    std::function<void()> stop_;
    std::function<std::string()> currentPath_;
    WorkerThread worker_;
    bool workerStarted_ = false;
    bool closing_ = false;
};

}  // namespace vrx::gui
