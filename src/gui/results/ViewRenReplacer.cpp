/*
 * Runs the window that follows a replace or rename job: one grid lists the files, a second the
 * totals, and a line below tells the progress. A worker thread does the job, and ResultsWindowHost
 * carries its callbacks to the window through onGuiThread. The data sits in model_, which both
 * table models present, so each change to it is followed by a reset or rowsChanged call.
 * startWorker clears runFinished_ and RunEnded sets it; that flag decides whether results can be
 * filtered, whether closing asks first, and whether a preview can go on to the real replace.
 */
#include "gui/results/ViewRenReplacer.h"

#include "core/Translator.h"
#include "gui/results/ResultsTableModel.h"
#include "gui/base/UiText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

namespace vrx::gui {

namespace {

// The ids 1403 to 1406 must stay consecutive and in filter order, because the constructor computes
// them from the button index. Text 1408 starts with a space since it is appended to the window
// title.
constexpr struct {
    int id;
    const char* text;
} kTexts[] = {{1400, "Find and Replace string"}, {1401, "&Cancel"},     {1402, "&Help"},  {1403, "&All"},
              {1404, "&Successful"},             {1405, "&Unchanged"}, {1406, "&Failed"},
              {1407, "Previe&w"},                {1408, " - Preview: no file is changed"},
              {1409, "&Start Replace"},          {1410, "(document)"},
              {1411, "Only the first 1000 changes of this file are shown."},
              {1412, "No line of this file changes."},
              {1413, "The file could not be read to show its changes."},
              {1414, "Choose a file to see its changed lines."}};

// The size is passed along, so a zero byte inside the string does not cut it short.
QString fromBytes(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// Falls back to the given English when the translator has nothing for the id. The constructor also
// hands this function to model_ as its source of texts.
std::string translated(int id, std::string_view english)
{
    const std::string_view t = Translator().GetText(id);
    return t.empty() ? std::string(english) : std::string(t);
}

QTableView* makeGrid(QWidget* parent, const char* name)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setWordWrap(false);
    grid->setTextElideMode(Qt::ElideMiddle);
    // SetResultsMode reads this row height back to work out how tall the totals grid must be.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setHighlightSections(false);
    return grid;
}

}  // namespace

void TViewRenReplacer::RegisterDefaultTexts()
{
    // Only ids that are still empty are filled, so a translation already loaded is kept and
    // repeated calls change nothing.
    for (const auto& t : kTexts)
        if (Translator().GetText(t.id).empty()) Translator().SetText(t.id, t.text);
}

TViewRenReplacer::TViewRenReplacer(ToolHost& host, QWidget* parent)
    : QDialog(parent != nullptr ? parent : host.mainWindow()), host_(host), model_(translated)
{
    RegisterDefaultTexts();
    setObjectName("ViewRenReplacer");
    setWindowTitle(uiText(1400));
    setModal(true);

    // Both table models read the same model_: one shows its rows, the other its totals. A change
    // that touches both has to be announced to both.
    infoModel_ = new ResultsTableModel(model_, ResultsTableModel::Grid::Rows, this);
    statusModel_ = new ResultsTableModel(model_, ResultsTableModel::Grid::Totals, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(5);
    sgInfo_ = makeGrid(this, "sgInfo");
    sgInfo_->setModel(infoModel_);
    layout->addWidget(sgInfo_, 1);
    memChanges_ = new QTextEdit(this);
    memChanges_->setObjectName("memChanges");
    memChanges_->setReadOnly(true);
    memChanges_->setLineWrapMode(QTextEdit::NoWrap);
    memChanges_->setAccessibleName(uiText(1414));
    memChanges_->hide();
    layout->addWidget(memChanges_, 1);
    sgStatus_ = makeGrid(this, "sgStatus");
    sgStatus_->setModel(statusModel_);
    sgStatus_->setSelectionMode(QAbstractItemView::NoSelection);
    sgStatus_->setFocusPolicy(Qt::NoFocus);
    sgStatus_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(sgStatus_);

    pnlSaveResults_ = new QWidget(this);
    pnlSaveResults_->setObjectName("pnlSaveResults");
    auto* saveRow = new QHBoxLayout(pnlSaveResults_);
    saveRow->setContentsMargins(0, 0, 0, 0);
    btnSaveResults_ = new QPushButton(QString::fromStdString(translated(319, "Save &Results As...")), pnlSaveResults_);
    btnSaveResults_->setObjectName("btnSaveResults");
    btnSaveResults_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    saveRow->addWidget(btnSaveResults_);
    saveRow->addStretch();
    pnlSaveResults_->hide();
    layout->addWidget(pnlSaveResults_);

    pnlBtn_ = new QWidget(this);
    pnlBtn_->setObjectName("pnlBtn");
    auto* buttons = new QHBoxLayout(pnlBtn_);
    buttons->setContentsMargins(0, 0, 0, 0);
    lblFilesToShow_ = new QLabel(tr("Files to show:"), pnlBtn_);
    lblFilesToShow_->setObjectName("lblFilesToShow");
    buttons->addWidget(lblFilesToShow_);
    static const char* kFilterNames[] = {"rbAll", "rbSuccess", "rbUnchanged", "rbFailed"};
    // The tag is at once the index into filters_, the offset of the caption and the value cast to
    // TResultFilter. Tag 2, for example, is rbUnchanged with text 1405, "&Unchanged".
    for (int tag = 0; tag < 4; ++tag) {
        filters_[tag] = new QRadioButton(uiText(1403 + tag), pnlBtn_);
        filters_[tag]->setObjectName(kFilterNames[tag]);
        // The buttons stay disabled until RunEnded, because a filter is applied only to a finished
        // run.
        filters_[tag]->setEnabled(false);
        filters_[tag]->hide();
        buttons->addWidget(filters_[tag]);
        connect(filters_[tag], &QRadioButton::toggled, this, [this, tag](bool on) {
            // A change of choice toggles two buttons, one off and one on; reacting only to "on"
            // applies the filter once.
            if (on) ApplyResultFilter(tag);
        });
    }
    // The signal is already connected, so this calls ApplyResultFilter(0) at once; the grid and
    // its model must exist by now.
    filters_[0]->setChecked(true);
    lblFilesToShow_->hide();
    buttons->addStretch();
    btnStartReplace_ = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), uiText(1409), pnlBtn_);
    btnStartReplace_->setObjectName("btnStartReplace");
    btnStartReplace_->setEnabled(false);
    btnStartReplace_->hide();
    buttons->addWidget(btnStartReplace_);
    btnHelpF_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), uiText(1402), pnlBtn_);
    btnHelpF_->setObjectName("btnHelpF");
    btnCancel_ = new QPushButton(style()->standardIcon(QStyle::SP_BrowserStop), uiText(1401), pnlBtn_);
    btnCancel_->setObjectName("btnCancel");
    buttons->addWidget(btnHelpF_);
    buttons->addWidget(btnCancel_);
    layout->addWidget(pnlBtn_);

    pnlFilesComment_ = new QLabel(this);
    pnlFilesComment_->setObjectName("pnlFilesComment");
    pnlFilesComment_->setFrameShape(QFrame::StyledPanel);
    // Plain text keeps Qt from reading markup characters in a path or message as formatting.
    pnlFilesComment_->setTextFormat(Qt::PlainText);
    pnlFilesComment_->setMinimumWidth(100);
    // With an ignored width hint, a long comment is cut off instead of widening the whole dialog.
    pnlFilesComment_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(pnlFilesComment_);

    connect(btnCancel_, &QPushButton::clicked, this, &TViewRenReplacer::reject);
    connect(btnStartReplace_, &QPushButton::clicked, this, &TViewRenReplacer::btnStartReplaceClick);
    // setModel gives a grid a new selection model, so this connection must come after it and would
    // be lost if the model were replaced. No current row is passed on as -1, which shows the hint.
    connect(sgInfo_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { showChanges(current.isValid() ? current.row() : -1); });
    connect(btnHelpF_, &QPushButton::clicked, this, &TViewRenReplacer::btnHelpFClick);
    connect(btnSaveResults_, &QPushButton::clicked, this, &TViewRenReplacer::btnSaveResultsClick);
    progressTimer_.setInterval(250);
    connect(&progressTimer_, &QTimer::timeout, this, &TViewRenReplacer::refreshComment);

    // Over the main window's client area, below its tool bar.
    if (QWidget* main = host_.mainWindow(); main != nullptr && main->isVisible()) {
        const QRect area = main->geometry();
        // A main window at top 100 and 700 high gives a dialog at top 140 and 655 high. The height
        // never goes below 300.
        setGeometry(area.left(), area.top() + 40, area.width(), std::max(300, area.height() - 45));
    } else {
        resize(760, 520);
    }
    // Comes last because it touches the filters, the label and both grids. Replace mode is the
    // starting state; another mode needs its own SetResultsMode call.
    SetResultsMode(results::kReplaceRun);
}

TViewRenReplacer::~TViewRenReplacer()
{
    // Set before the join, so that a RunEnded call arriving from here on returns without touching
    // the widgets.
    closing_ = true;
    if (workerStarted_ && !runFinished_ && stop_) stop_();
    // The worker's callbacks use this window, so the thread has to be over before any member is
    // destroyed.
    worker_.join();
    // The grids must not ask the models (whose rows die with this object) while the dialog hides.
    hide();
    sgInfo_->setModel(nullptr);
    sgStatus_->setModel(nullptr);
}

// The mode can change the columns as well as the rows, hence full resets followed by a new column
// layout. The filter buttons and their label are shown only for a replace run.
void TViewRenReplacer::SetResultsMode(int mode)
{
    model_.SetResultsMode(mode);
    infoModel_->reset();
    statusModel_->reset();
    const bool replace = mode == results::kReplaceRun;
    lblFilesToShow_->setVisible(replace);
    for (auto* f : filters_) f->setVisible(replace);
    layoutColumns();
    const int rowHeight = sgStatus_->verticalHeader()->defaultSectionSize();
    // Fits the header, four rows and 4 pixels of frame: a header of 24 and rows of 20 give 24 + 80
    // + 4 = 108. The vertical scroll bar is off, so a fifth row would be out of sight.
    sgStatus_->setFixedHeight(sgStatus_->horizontalHeader()->sizeHint().height() + 4 * rowHeight + 4);
}

void TViewRenReplacer::setSaveResultsVisible(bool visible) { pnlSaveResults_->setVisible(visible); }

void TViewRenReplacer::appendCaption(const QString& text) { setWindowTitle(windowTitle() + text); }

// Keeps only a pointer, so the changes must outlive their use by this window. A non-null changes_
// is what marks a preview elsewhere. Call it once, as each call lengthens the title.
void TViewRenReplacer::EnablePreview(const jobs::TPreviewChanges& changes)
{
    changes_ = &changes;
    appendCaption(uiText(1408));
    memChanges_->show();
    btnStartReplace_->show();
    showChanges(-1);
}

// Replaces nothing itself: it records the consent and closes the dialog, and ShowRunWindow returns
// that consent to its caller. A run that is unfinished or aborted cannot be confirmed.
void TViewRenReplacer::btnStartReplaceClick()
{
    if (changes_ == nullptr || !runFinished_ || model_.Aborted()) return;
    startConfirmed_ = true;
    accept();
}

QString TViewRenReplacer::changesText() const { return memChanges_->toPlainText(); }
QString TViewRenReplacer::changesHtml() const { return memChanges_->toHtml(); }

void TViewRenReplacer::showChanges(int row)
{
    if (changes_ == nullptr) return;
    const auto& rows = model_.Rows();
    // Grid row n is element n + 1 of Rows(), so grid row 0 reads rows[1]. The size check also
    // covers a row that no longer exists.
    const auto r = static_cast<std::size_t>(row + 1);
    if (row < 0 || r >= rows.size() || rows[r].empty()) {
        memChanges_->setPlainText(uiText(1414));
        return;
    }
    // The text of the first cell is the key for the lookup, so it must stay the same path the
    // changes were stored under.
    const std::optional<jobs::TFileChanges> file = changes_->Changes(std::string(results::TextOf(rows[r][0])));
    if (!file) {
        memChanges_->setPlainText(uiText(1412));
        return;
    }
    if (file->kind != jobs::TDocumentKind::Plain) {
        memChanges_->setPlainText(uiText(1410));
        return;
    }
    // Two cases share this exit but not their message: a file that could not be read, and one that
    // was read but has no changed stretch.
    if (file->unreadable || file->stretches.empty()) {
        memChanges_->setPlainText(uiText(file->unreadable ? 1413 : 1412));
        return;
    }
    // One table row per line: a diff viewer's red for the old line, green for the new one.
    QString html = "<table cellspacing=0 cellpadding=1 width=100% style='font-family:monospace; white-space:pre'>";
    auto line = [&](std::int64_t number, char sign, const std::string& text, const char* colour) {
        // The file's text is inserted last, so a "%1" inside it is not replaced by a later arg.
        // Escaping it makes a line such as "<b>" appear literally.
        html += QString("<tr style='background-color:%1'><td align=right>%2</td><td>%3 %4</td></tr>")
                    .arg(colour)
                    .arg(number)
                    .arg(sign)
                    .arg(fromBytes(text).toHtmlEscaped());
    };
    for (const jobs::TChangedStretch& s : file->stretches) {
        // Old and new lines are numbered separately, each from its own start. Three removed lines
        // with oldLine 10 get 10, 11 and 12, while added lines count from newLine.
        for (std::size_t i = 0; i < s.removed.size(); ++i) line(s.oldLine + static_cast<std::int64_t>(i), '-', s.removed[i], "#ffd7d5");
        for (std::size_t i = 0; i < s.added.size(); ++i) line(s.newLine + static_cast<std::int64_t>(i), '+', s.added[i], "#ccffd8");
        html += "<tr><td colspan=2></td></tr>";
    }
    html += "</table>";
    if (file->truncated) html += "<p><b>" + uiText(1411).toHtmlEscaped() + "</b></p>";
    memChanges_->setHtml(html);
}

// The path column takes the spare width. With six columns, columns 1 to 4 are 95 wide and column 5
// is 150; in the totals grid it is the last column that stretches.
void TViewRenReplacer::layoutColumns()
{
    QHeaderView* info = sgInfo_->horizontalHeader();
    const int columns = infoModel_->columnCount();
    if (columns > 0) {
        info->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < columns; ++c) {
            info->setSectionResizeMode(c, QHeaderView::Interactive);
            info->resizeSection(c, c == columns - 1 ? 150 : 95);
        }
    }
    QHeaderView* totals = sgStatus_->horizontalHeader();
    const int totalColumns = statusModel_->columnCount();
    for (int c = 0; c < totalColumns; ++c) {
        if (c == totalColumns - 1) {
            totals->setSectionResizeMode(c, QHeaderView::Stretch);
        } else {
            totals->setSectionResizeMode(c, QHeaderView::Interactive);
            totals->resizeSection(c, c == 0 ? 110 : 150);
        }
    }
}

// The callbacks and flags are set before the thread starts, since a short run may report its end
// at once and RunEnded tests runFinished_. Without a progress function the timer is not started,
// and the comment changes only with the rows.
void TViewRenReplacer::startWorker(std::function<int()> body, std::function<void()> stop,
                                   std::function<QString()> progress)
{
    stop_ = std::move(stop);
    progress_ = std::move(progress);
    workerStarted_ = true;
    runFinished_ = false;
    worker_.start(this, std::move(body), [this](int state) { RunEnded(state); });
    if (progress_) progressTimer_.start();
}

// Adds the row before the file is processed, so the user sees which file is being worked on. False
// means the source had no further file, and nothing is added.
bool TViewRenReplacer::AddFileRow(ChosenFileSource& source, TChosenFile& item)
{
    if (!source.next(item)) return false;
    model_.AddFileRow(item.path());
    infoModel_->rowsChanged();
    sgInfo_->scrollToBottom();
    refreshComment();
    return true;
}

void TViewRenReplacer::ShowFileResult(const jobs::TFileReport& report)
{
    // No row number is passed, so model_ alone decides which row the result belongs to.
    model_.ShowFileResult(report.Status, report.Extra, report.Count, report.SizeBefore, report.SizeAfter,
                          report.Reason.Describe());
    infoModel_->rowsChanged();
    statusModel_->rowsChanged();
}

void TViewRenReplacer::ShowRenameLine(const std::string& line)
{
    model_.ShowRenameLine(line);
    infoModel_->rowsChanged();
    sgInfo_->scrollToBottom();
    refreshComment();
}

void TViewRenReplacer::ShowRenameStatus(int status)
{
    model_.ShowRenameStatus(status);
    infoModel_->rowsChanged();
    statusModel_->rowsChanged();
}

// Reached both from the worker's end callback and from mayClose; the first call does the work and
// later ones return at once.
void TViewRenReplacer::RunEnded(int finalState)
{
    if (runFinished_ || closing_) return;
    progressTimer_.stop();
    worker_.join();
    model_.RunEnded(finalState);
    // Must be set before refreshComment, which then drops the progress text and may turn the
    // comment red.
    runFinished_ = true;
    btnCancel_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    if (model_.ResultsMode() == results::kReplaceRun)
        for (auto* f : filters_) f->setEnabled(true);
    // Only a preview that ran to its end can lead to the real replace.
    btnStartReplace_->setEnabled(changes_ != nullptr && !model_.Aborted());
    refreshComment();
}

QString TViewRenReplacer::comment() const { return pnlFilesComment_->text(); }

void TViewRenReplacer::refreshComment()
{
    QString text = QString::fromStdString(model_.Comment());
    if (!runFinished_ && progress_) {
        const QString extra = progress_();
        // While the run goes on, progress "40%" and comment "3 files" would show as "40%   3
        // files".
        if (!extra.isEmpty()) text = extra + "   " + text;
    }
    pnlFilesComment_->setText(text);
    QPalette palette = pnlFilesComment_->palette();
    // The normal colour is set explicitly too, so red appears only after an aborted run.
    palette.setColor(QPalette::WindowText, runFinished_ && model_.Aborted() ? QColor(255, 0, 0)
                                                                             : QApplication::palette().color(QPalette::WindowText));
    pnlFilesComment_->setPalette(palette);
}

void TViewRenReplacer::ApplyResultFilter(int tag)
{
    // The range check guards the cast below. During a run the call is ignored, as rows are still
    // being added.
    if (!runFinished_ || tag < 0 || tag > 3) return;
    model_.ApplyResultFilter(static_cast<results::TResultFilter>(tag));
    infoModel_->reset();
    layoutColumns();
}

bool TViewRenReplacer::saveResults(const QString& fileName)
{
    if (model_.WriteHtmlReport(fileName.toStdString())) return true;
    ToolMessage(host_, QMessageBox::Critical, uiText(153), QMessageBox::Ok, this, windowTitle());
    return false;
}

void TViewRenReplacer::btnSaveResultsClick()
{
    const QString file = host_.ui.fileName(this, true, {}, "report.html", "HTML file (*.html)", "html");
    if (!file.isEmpty()) saveResults(file);
}

void TViewRenReplacer::btnHelpFClick()
{
    // The column count tells the two kinds of run apart: six columns means replace. Adding or
    // removing a column there would open the wrong help page.
    host_.showHelp(infoModel_->columnCount() == 6 ? "::/SEARCH_REPLACE_RESULTS.htm" : "::/RENAME_WINDOW.htm");
}

// Returns true at once when no run is active. During a run, even a Yes returns false: the run is
// stopped but the window stays with its results, and a second close request shuts it.
bool TViewRenReplacer::mayClose()
{
    if (runFinished_ || !workerStarted_) return true;
    const auto answer = ToolMessage(host_, QMessageBox::Question, uiText(18),
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    if (answer != QMessageBox::Yes) return false;
    if (stop_) stop_();
    // The worker may still report a file before it sees the request: keep serving it.
    worker_.waitEnded();
    // The run may have ended by itself while the question was open; RunEnded has then been called
    // already and this call does nothing.
    RunEnded(worker_.finalState());
    return false;
}

void TViewRenReplacer::reject()
{
    if (mayClose()) QDialog::reject();
}

void TViewRenReplacer::closeEvent(QCloseEvent* event)
{
    // QDialog::closeEvent calls reject, which asks mayClose again. No second question appears,
    // because the first true answer means no run is active.
    if (mayClose())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TViewRenReplacer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        btnHelpFClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TViewRenReplacer::changeEvent(QEvent* event)
{
    // The dialog is modal, so minimizing it alone would leave a main window on screen that takes
    // no input.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && host_.mainWindow() != nullptr)
        host_.mainWindow()->showMinimized();
    QDialog::changeEvent(event);
}

// onShown is called before the modal loop begins, so it can set up the view and start the worker.
// The result is true only if the user confirmed a preview.
bool ShowRunWindow(ToolHost& host, TViewRenReplacer& view, const ResultsWindowHost& windowHost,
                   const std::function<void(TViewRenReplacer&)>& onShown, std::vector<TChosenFile>* files)
{
    host.setBusy(true);
    if (onShown) onShown(view);
    host.ui.runModal(view);
    // Read after the modal loop, when the run is over and the worker no longer adds to the list.
    // Only a preview fills it.
    if (files != nullptr) *files = windowHost.HandedOut();
    return view.StartConfirmed();
}

bool ResultsWindowHost::OnGetNextFile(TChosenFile& item)
{
    bool got = false;
    // The source is advanced on the GUI thread together with the grid. got is captured by
    // reference and read right after, so this relies on onGuiThread returning only once the call
    // is done.
    onGuiThread(&window_, [&] { got = window_.AddFileRow(source_, item); });
    if (got && preview_) handedOut_.push_back(item);
    return got;
}

void ResultsWindowHost::OnFileStatus(const TFileResult& report)
{
    // A preview changes no file, so the source is not told of any outcome; OnFileResult still
    // shows the row's result.
    if (preview_) return;
    onGuiThread(&window_, [&] { source_.report(report); });
}

void ResultsWindowHost::OnFileResult(const jobs::TFileReport& report)
{
    onGuiThread(&window_, [&] { window_.ShowFileResult(report); });
}

}  // namespace vrx::gui
