// The engines' headers name a method the way Qt spells a keyword: they come before Qt's.
#include "jobs/BatchReplacer.h"
#include "jobs/PreviewChanges.h"
#include "jobs/OfficeBatchEngines.h"
#include "lobridge/SuiteEngines.h"
#include "tables/LoadTable.h"
#include "tables/TableCompiler.h"
#include "tables/TextTable.h"
#include "gui/tools/batch/BatchReplacerForm.h"

#include "core/PackedValues.h"
#include "core/Settings.h"
#include "gui/controls/MoxComboBox.h"
#include "gui/base/UiText.h"
#include "gui/results/ViewRenReplacer.h"
#include "gui/tools/ToolWidgets.h"
#include "panels/ChosenWalk.h"
#include "undo/UndoRecorder.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vrx::gui {

namespace {

// A text's place in this list is its number: SetTexts stores entry i at base + i, and Translate
// reads it back the same way. With the page's base of 300, "Find this" is entry 14 and so text
// 314. Inserting or moving an entry shifts the captions that come after it.
const std::vector<const char*> kDefaultTexts = {
    "Batch Replacer", "Replace strings in files", "&Start Replace", "&Help", "&Find this string:",
    "and &Replace with:", "Cas&e sensitive", "A&dd", "&Modify", "Delete", "Create files backup cop&y",
    "&Load from File", "Sa&ve as File", "Case sensitive", "Find this", "Replace with", "&Cancel", "Parameters",
    "statistics", "Save &Results As..."};

// These go to fixed numbers from 207 on, whatever the page's base is, and the code below quotes
// the numbers directly. Entry 10, "Sensitive", is 217 and "Insensitive" 218; the two Pattern Match
// errors are 219 and 220, the load and save errors 223 and 224, and the request for a find text
// 226. A text put in the middle would shift those after it.
const std::vector<const char*> kFixedTexts = {
    "Name", "No data in Grid", "unchanged", "failed", "successful", "not found", "not supported",
    "protected from changes", "Operation completed!", "Operation aborted!", "Sensitive", "Insensitive",
    "The Find string contains a Pattern Match expression which is not valid.",
    "The Replace With string contains a Pattern Match expression which is not valid.", "Abort operation?",
    "Do you want to save the changes you made to file?", "Error load table!", "Error save table!",
    "Error was occured during saving a file with results!",
    "Please specify text in the \"Find this string\" field", "All files", "All unchanged", "All successful",
    "All failed", "Number of files", "Size before", "Size after", "Changed size", "Amount", "Status"};

// A cell without an item, as in the blank placeholder row, has a null pointer here and reads as an
// empty string.
QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item != nullptr ? item->text() : QString();
}

// The grid takes ownership of the new item and deletes the one it replaces. The flags leave out
// ItemIsEditable, so a row changes through the two boxes or a loaded file and not by typing into a
// cell.
void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    grid->setItem(row, column, item);
}

}  // namespace

// Builds the page from top to bottom and connects it, but sets no captions; those come with
// Translate. Start, Preview and Modify begin disabled: CanStart turns on the first two, and
// picking a row turns on Modify. The widgets belong to their Qt parents, so the member pointers
// are not deleted by hand.
TBatchReplacerForm::TBatchReplacerForm(ToolHost& host, IniFile& ini, QWidget* parent)
    : QWidget(parent), host_(host), ini_(ini)
{
    const ToolPageFrame frame = MakeToolPageFrame(this, "BatchReplacerForm");
    QVBoxLayout* layout = frame.layout;
    pnlAlign_ = frame.align;
    pnlNameTools_ = frame.title;

    auto* pnlTableControl = new QWidget(this);
    pnlTableControl->setObjectName("pnlTableControl");
    auto* tableRow = new QHBoxLayout(pnlTableControl);
    tableRow->setContentsMargins(0, 0, 0, 0);
    btnDelete_ = new QPushButton(pnlTableControl);
    btnDelete_->setObjectName("btnDelete");
    btnLoad_ = new QPushButton(pnlTableControl);
    btnLoad_->setObjectName("btnLoad");
    btnSave_ = new QPushButton(pnlTableControl);
    btnSave_->setObjectName("btnSave");
    tableRow->addWidget(btnDelete_);
    tableRow->addWidget(btnLoad_);
    tableRow->addWidget(btnSave_);
    layout->addWidget(pnlTableControl);

    auto* pnlStringsPair = new QWidget(this);
    pnlStringsPair->setObjectName("pnlStringsPair");
    auto* pair = new QGridLayout(pnlStringsPair);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setVerticalSpacing(2);
    lblFind_ = new QLabel(pnlStringsPair);
    cmbFindString_ = new TMoxComboBox(pnlStringsPair);
    cmbFindString_->setObjectName("cmbFindString");
    lblFind_->setBuddy(cmbFindString_);
    lblReplace_ = new QLabel(pnlStringsPair);
    cmbReplaceString_ = new TMoxComboBox(pnlStringsPair);
    cmbReplaceString_->setObjectName("cmbReplaceString");
    lblReplace_->setBuddy(cmbReplaceString_);
    chkCaseSensitive_ = new QCheckBox(pnlStringsPair);
    chkCaseSensitive_->setObjectName("chkCaseSensitive");
    btnAdd_ = new QPushButton(pnlStringsPair);
    btnAdd_->setObjectName("btnAdd");
    btnModify_ = new QPushButton(pnlStringsPair);
    btnModify_->setObjectName("btnModify");
    btnModify_->setEnabled(false);
    pair->addWidget(lblFind_, 0, 0, 1, 3);
    pair->addWidget(cmbFindString_, 1, 0, 1, 3);
    pair->addWidget(lblReplace_, 2, 0, 1, 3);
    pair->addWidget(cmbReplaceString_, 3, 0, 1, 3);
    pair->addWidget(chkCaseSensitive_, 4, 0);
    pair->addWidget(btnAdd_, 4, 1);
    pair->addWidget(btnModify_, 4, 2);
    pair->setColumnStretch(0, 1);
    layout->addWidget(pnlStringsPair);

    // The grid has one row from the start although the table is empty. rowsCount_ holds the true
    // number of pairs, and setRows keeps one blank row when it is 0, so the grid's own row count
    // must not be taken for the table's size.
    sgBatch_ = new QTableWidget(1, 3, this);
    sgBatch_->setObjectName("sgBatch");
    sgBatch_->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgBatch_->setSelectionMode(QAbstractItemView::SingleSelection);
    sgBatch_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgBatch_->verticalHeader()->hide();
    sgBatch_->verticalHeader()->setDefaultSectionSize(sgBatch_->fontMetrics().height() + 6);
    sgBatch_->setWordWrap(false);
    sgBatch_->horizontalHeader()->setHighlightSections(false);
    sgBatch_->setEnabled(false);
    layout->addWidget(sgBatch_, 1);

    chkbcopy_ = new QCheckBox(this);
    chkbcopy_->setObjectName("chkbcopy");
    chkbcopy_->setChecked(true);
    layout->addWidget(chkbcopy_);
    auto* buttons = new QHBoxLayout;
    btnStartOperation_ = new QPushButton(this);
    btnStartOperation_->setObjectName("btnStartOperation");
    btnStartOperation_->setEnabled(false);
    btnPreview_ = new QPushButton(this);
    btnPreview_->setObjectName("btnPreview");
    btnPreview_->setEnabled(false);
    btnHelpF_ = new QPushButton(this);
    btnHelpF_->setObjectName("btnHelpF");
    buttons->addStretch();
    buttons->addWidget(btnStartOperation_);
    buttons->addWidget(btnPreview_);
    buttons->addWidget(btnHelpF_);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(pnlNameTools_, &ToolTitleBar::clicked, this, [this] { cmbFindString_->setFocus(); });
    connect(btnAdd_, &QPushButton::clicked, this, &TBatchReplacerForm::btnAddClick);
    connect(btnModify_, &QPushButton::clicked, this, &TBatchReplacerForm::btnModifyClick);
    connect(btnDelete_, &QPushButton::clicked, this, &TBatchReplacerForm::btnDeleteClick);
    connect(btnLoad_, &QPushButton::clicked, this, &TBatchReplacerForm::btnLoadClick);
    connect(btnSave_, &QPushButton::clicked, this, &TBatchReplacerForm::btnSaveClick);
    connect(btnStartOperation_, &QPushButton::clicked, this, &TBatchReplacerForm::btnStartOperationClick);
    connect(btnPreview_, &QPushButton::clicked, this, &TBatchReplacerForm::btnPreviewClick);
    connect(btnHelpF_, &QPushButton::clicked, this, &TBatchReplacerForm::ShowHelp);
    // The current row becomes -1 when there is no current cell, hence the range test. filling_ is
    // set while code changes the grid, so that such changes do not load a half-filled row into the
    // boxes.
    connect(sgBatch_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!filling_ && row >= 0) sgBatchSelectCell(row);
    });
    // A click on the row that is already current raises no currentCellChanged. This second
    // connection still brings its texts into the boxes and enables Modify, for example right after
    // Add, which makes the new row current.
    connect(sgBatch_, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (!filling_) sgBatchSelectCell(row);
    });
    cmbFindString_->installEventFilter(this);
    cmbReplaceString_->installEventFilter(this);
    sgBatch_->installEventFilter(this);
    setMinimumSize(280, 420);
}

TBatchReplacerForm::~TBatchReplacerForm() = default;

void TBatchReplacerForm::Initialize()
{
    rowsCount_ = 0;
    setRows(0);
    Translate(base_);
    btnStartOperation_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    btnHelpF_->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    btnPreview_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
}

void TBatchReplacerForm::RegisterDefaultTexts(int base)
{
    base_ = base;
    SetTexts(base, kDefaultTexts);
    SetTexts(207, kFixedTexts);
    // The results window that RunResultsWindow opens has texts of its own, which are registered
    // together with the page's.
    TViewRenReplacer::RegisterDefaultTexts();
}

void TBatchReplacerForm::Translate(int base)
{
    base_ = base;
    pnlNameTools_->setText(uiText(base));
    btnStartOperation_->setText(uiText(base + 2));
    btnHelpF_->setText(uiText(base + 3));
    btnPreview_->setText(uiText(1407));
    lblFind_->setText(uiText(base + 4));
    lblReplace_->setText(uiText(base + 5));
    chkCaseSensitive_->setText(uiText(base + 6));
    btnAdd_->setText(uiText(base + 7));
    btnModify_->setText(uiText(base + 8));
    btnDelete_->setText(uiText(base + 9));
    chkbcopy_->setText(uiText(base + 10));
    btnLoad_->setText(uiText(base + 11));
    btnSave_->setText(uiText(base + 12));
    sgBatch_->setHorizontalHeaderLabels({uiText(base + 13), uiText(base + 14), uiText(base + 15)});
    // The grid's first column stores the case choice as the displayed word and not as a flag, and
    // Table() passes that word on. The tables code is therefore given the current words for both
    // choices; they have to be the same texts, 217 and 218, that PutRowTexts writes.
    tables::SetCaseMarks(Translator().GetText(217), Translator().GetText(218));
}

void TBatchReplacerForm::LoadSettings()
{
    const BatchReplacerSettings s = LoadBatchReplacerSettings(ini_);
    cmbFindString_->setHistory(s.LIST_FIND_STR.entries, s.LIST_FIND_STR.position);
    cmbReplaceString_->setHistory(s.LIST_REPLACE_STR.entries, s.LIST_REPLACE_STR.position);
    initialDir_ = s.InitialDir;
    parameters_.LoadFromIni(ini_);
    // These three values live in the combo boxes and initialDir_. Left in parameters_ as well, the
    // loaded values could be written back over newer ones, because SaveSettings saves parameters_
    // last.
    for (const char* key : {"LIST_FIND_STR", "LIST_REPLACE_STR", "InitialDir"}) parameters_.DeleteValue(key);
    AddWordOptions(parameters_);
}

void TBatchReplacerForm::SaveSettings()
{
    BatchReplacerSettings s;
    s.LIST_FIND_STR = {cmbFindString_->history().slotEntries(), cmbFindString_->history().position()};
    s.LIST_REPLACE_STR = {cmbReplaceString_->history().slotEntries(), cmbReplaceString_->history().position()};
    s.InitialDir = initialDir_;
    SaveBatchReplacerSettings(ini_, s);
    parameters_.SaveToIni(ini_);
}

// There are two levels of readiness: Delete, Save and the grid need one row, while Start and
// Preview also need a chosen file. With three rows and no chosen file the table can be edited and
// saved but not run. A null source counts as nothing chosen.
bool TBatchReplacerForm::CanStart(const TstateOfBrowser* source)
{
    const bool rows = rowsCount_ > 0;
    btnDelete_->setEnabled(rows);
    btnSave_->setEnabled(rows);
    sgBatch_->setEnabled(rows);
    const bool can = rows && source != nullptr && source->ChosenFileCount > 0;
    // The focus moves before the buttons are disabled, because Qt would otherwise pass it from a
    // disabled button to the next widget in the tab order.
    if (!can && (btnStartOperation_->hasFocus() || btnPreview_->hasFocus())) sgBatch_->setFocus();
    btnStartOperation_->setEnabled(can);
    btnPreview_->setEnabled(can);
    for (TMoxComboBox* box : {cmbFindString_, cmbReplaceString_})
        if (!box->hasFocus() && box->lineEdit() != nullptr) box->lineEdit()->deselect();
    return can;
}

void TBatchReplacerForm::Launch() { btnStartOperationClick(); }
void TBatchReplacerForm::ShowHelp() { host_.showHelp("::/BATCHREPLACER.htm"); }
void TBatchReplacerForm::SetAlignPanelVisible(bool visible) { pnlAlign_->setVisible(visible); }

// The loop stops at rowsCount_ and not at the grid's row count, so the placeholder row of an empty
// table does not become a pair. The three lists grow together: entry i of each belongs to row i.
tables::TReplacementTable TBatchReplacerForm::Table() const
{
    tables::TReplacementTable table;
    for (int r = 0; r < rowsCount_; ++r) {
        table.caseList.push_back(us(cellText(sgBatch_, r, 0)));
        table.findList.push_back(us(cellText(sgBatch_, r, 1)));
        table.replaceList.push_back(us(cellText(sgBatch_, r, 2)));
    }
    return table;
}

// Both Add and Modify pass through here. The find text must not be empty, while an empty
// replacement goes on to the pattern check. The checks stop at the first failure, so the user gets
// one message at a time and the focus lands in the box that caused it.
bool TBatchReplacerForm::ValidateRowTexts()
{
    if (cmbFindString_->currentText().isEmpty()) {
        ToolMessage(host_, QMessageBox::Information, uiText(226), QMessageBox::Ok, this);
        cmbFindString_->setFocus();
        return false;
    }
    return ShowPatternError(cmbFindString_, 219, true) && ShowPatternError(cmbReplaceString_, 220, false);
}

// A negative position means that the text passes. For an ASCII text of 9 characters that fails at
// position 5, the first 4 characters are skipped and the other 5 selected. StartRun uses this too,
// after it has put a stored row back into the boxes.
bool TBatchReplacerForm::ShowPatternError(TMoxComboBox* box, int messageId, bool findCheck)
{
    const std::string text = us(box->currentText());
    int position = -1;
    if (findCheck) {
        position = tables::CheckFindPattern(text);
    } else {
        batch::ReplaceKind kind{};
        position = tables::CompileReplaceText(text, kind);
    }
    if (position < 0) return true;
    ToolMessage(host_, QMessageBox::Information, uiText(messageId), QMessageBox::Ok, this);
    box->setFocus();
    // Positions count bytes; the selection counts characters.
    const int start = position == 0 ? 0 : QString::fromUtf8(text.data(), position - 1).size();
    const QString shown = box->currentText();
    if (QLineEdit* edit = box->lineEdit()) edit->setSelection(start, static_cast<int>(shown.size()) - start);
    return false;
}

void TBatchReplacerForm::PutRowTexts(int row)
{
    setCell(sgBatch_, row, 0, uiText(chkCaseSensitive_->isChecked() ? 217 : 218));
    setCell(sgBatch_, row, 1, cmbFindString_->currentText());
    setCell(sgBatch_, row, 2, cmbReplaceString_->currentText());
}

// Changing the row count can move the current cell, which would reach sgBatchSelectCell, so
// filling_ blocks that. The flag is false again on return: a caller that goes on changing the grid
// has to set it anew, as btnAddClick does.
void TBatchReplacerForm::setRows(int count)
{
    filling_ = true;
    sgBatch_->setRowCount(std::max(1, count));
    filling_ = false;
    layoutColumns();
}

// The new row becomes current while filling_ is set. rowsCount_ already covers that row, so
// sgBatchSelectCell would otherwise overwrite both boxes with its empty cells before PutRowTexts
// copies them. The boxes keep their texts afterwards, and Modify stays off until a row is picked.
void TBatchReplacerForm::btnAddClick()
{
    if (!ValidateRowTexts()) return;
    ++rowsCount_;
    setRows(rowsCount_);
    filling_ = true;
    sgBatch_->setCurrentCell(rowsCount_ - 1, 0);
    filling_ = false;
    PutRowTexts(rowsCount_ - 1);
    cmbFindString_->addCurrentToHistory();
    cmbReplaceString_->addCurrentToHistory();
    host_.updateStartAction();
    btnModify_->setEnabled(false);
}

void TBatchReplacerForm::btnModifyClick()
{
    const int row = sgBatch_->currentRow();
    // The row test comes first, so no complaint about the boxes appears when there is no row to
    // change. It refuses the placeholder as well, because index 0 is not below a rowsCount_ of 0.
    if (row < 0 || row >= rowsCount_ || !ValidateRowTexts()) return;
    PutRowTexts(row);
    cmbFindString_->setEditText({});
    cmbReplaceString_->setEditText({});
    cmbFindString_->setFocus();
    btnModify_->setEnabled(false);
    host_.updateStartAction();
}

// currentRow can be -1, so it is clamped: with 3 rows, -1 becomes 0. Where the focus was is noted
// at the start, because the updates below may disable the button and so move it. A deletion that
// did not come from the focused button ends in the find box.
void TBatchReplacerForm::btnDeleteClick()
{
    if (rowsCount_ <= 0) return;
    const bool fromButton = btnDelete_->hasFocus();
    const int row = std::clamp(sgBatch_->currentRow(), 0, rowsCount_ - 1);
    filling_ = true;
    // The last pair is cleared and its row kept as the placeholder. takeItem gives up the grid's
    // ownership, so the items have to be deleted here.
    if (rowsCount_ == 1) {
        for (int c = 0; c < 3; ++c) delete sgBatch_->takeItem(0, c);
    } else {
        sgBatch_->removeRow(row);
    }
    filling_ = false;
    --rowsCount_;
    setRows(rowsCount_);
    btnModify_->setEnabled(false);
    host_.updateStartAction();
    if (!fromButton) cmbFindString_->setFocus();
}

void TBatchReplacerForm::sgBatchSelectCell(int row)
{
    if (row < 0 || row >= rowsCount_) return;
    btnModify_->setEnabled(true);
    cmbFindString_->setEditText(cellText(sgBatch_, row, 1));
    cmbReplaceString_->setEditText(cellText(sgBatch_, row, 2));
    chkCaseSensitive_->setChecked(cellText(sgBatch_, row, 0) == uiText(217));
}

QString TBatchReplacerForm::dialogFolder() const { return qs(initialDir_); }

// The file is read into a local table first, so a cancelled dialog or a failed load leaves the
// grid, the file name and the start folder as they were. The rows go in without the check that Add
// makes; CompileTable reports a bad pattern when a run is started.
void TBatchReplacerForm::btnLoadClick()
{
    btnModify_->setEnabled(false);
    const QString file = host_.ui.fileName(this, false, dialogFolder(), {},
                                           "Table file (*.rtbl *.xls *.xlsx *.csv)", "rtbl");
    if (file.isEmpty()) return;
    tables::TReplacementTable table;
    const tables::TableError error = tables::LoadTable(us(file), table);
    if (!error.ok()) {
        ToolMessage(host_, QMessageBox::Critical, uiText(223) + " " + qs(error.text), QMessageBox::Ok, this);
        return;
    }
    // The move to row 0 also happens under filling_, so the boxes keep what the user has typed.
    // rowsCount_ is set before the flag drops, because sgBatchSelectCell uses it for its range
    // test.
    filling_ = true;
    sgBatch_->clearContents();
    const int rows = static_cast<int>(table.rows());
    sgBatch_->setRowCount(std::max(1, rows));
    for (int r = 0; r < rows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        setCell(sgBatch_, r, 0, qs(table.caseList[i]));
        setCell(sgBatch_, r, 1, qs(table.findList[i]));
        setCell(sgBatch_, r, 2, qs(table.replaceList[i]));
    }
    rowsCount_ = rows;
    if (rows > 0) sgBatch_->setCurrentCell(0, 0);
    filling_ = false;
    layoutColumns();
    tableFileName_ = us(file);
    initialDir_ = us(QFileInfo(file).absolutePath());
    host_.updateStartAction();
}

void TBatchReplacerForm::btnSaveClick()
{
    // A table loaded from another format is proposed with the ending this dialog offers:
    // "prices.2.csv" becomes "prices.2.rtbl", since completeBaseName cuts off just the last
    // suffix.
    const QString proposed = tableFileName_.empty() ? QString() : QFileInfo(qs(tableFileName_)).completeBaseName() + ".rtbl";
    const QString file = host_.ui.fileName(this, true, dialogFolder(), proposed, "Table file (*.rtbl)", "rtbl");
    if (file.isEmpty()) return;
    tableFileName_ = us(file);
    const tables::TReplacementTable table = Table();
    if (table.empty() || !tables::SaveTable(tableFileName_, table)) {
        ToolMessage(host_, QMessageBox::Critical, uiText(224), QMessageBox::Ok, this);
        return;
    }
    initialDir_ = us(QFileInfo(file).absolutePath());
    host_.updateStartAction();
}

void TBatchReplacerForm::btnStartOperationClick() { StartRun(false); }

void TBatchReplacerForm::btnPreviewClick() { StartRun(true); }

// Compiles the grid anew, opens the walk over the chosen files and shows one results window or,
// after an accepted preview, two that share the compiled block. The exits before the walk need no
// cleanup, but once BeginChosenFiles has been called, even a failed begin goes through
// EndChosenFiles.
void TBatchReplacerForm::StartRun(bool preview)
{
    const tables::TReplacementTable table = Table();
    tables::CompileResult compiled = tables::CompileTable(table);
    if (compiled.errorRow >= 0) {
        sgBatch_->setCurrentCell(compiled.errorRow, 0);
        // This is called outright because setCurrentCell raises no signal when the row is already
        // current. It puts the row's texts into the boxes, where ShowPatternError checks them
        // again to show the message and select the faulty part.
        sgBatchSelectCell(compiled.errorRow);
        if (compiled.findInvalid)
            ShowPatternError(cmbFindString_, 219, true);
        else
            ShowPatternError(cmbReplaceString_, 220, false);
        return;
    }
    if (!compiled.block) {
        ToolMessage(host_, QMessageBox::Critical, uiText(208), QMessageBox::Ok, this);
        return;
    }
    panels::TChosenWalk walk(host_.walkHost());
    if (!walk.BeginChosenFiles(panels::kCheckNothing).ok || walk.Source()->ChosenCount == 0) {
        walk.EndChosenFiles();
        ToolMessage(host_, QMessageBox::Information, uiText(39));
        return;
    }
    const bool backup = chkbcopy_->isChecked();
    // The document engines get a pointer to parameters_, so the backup choice has to be in there
    // before a results window creates them.
    parameters_.SetDefault("CreateBackUpCopy", BoolToText(backup));
    if (!preview) {
        RunResultsWindow(walk, table, *compiled.block, backup, nullptr, nullptr);
    } else {
        // The real run gets the very table and files the preview showed.
        std::vector<TChosenFile> files;
        jobs::TPreviewChanges changes;
        if (RunResultsWindow(walk, table, *compiled.block, backup, &changes, &files)) {
            // The replay takes over the collected files but still refers to walk, so
            // EndChosenFiles has to wait until this second window has closed.
            jobs::TReplayedFiles replay(std::move(files), walk);
            RunResultsWindow(replay, table, *compiled.block, backup, nullptr, nullptr);
        }
    }
    host_.setBusy(false);
    walk.EndChosenFiles();
    host_.refreshPanels();
}

bool TBatchReplacerForm::RunResultsWindow(ChosenFileSource& source, const tables::TReplacementTable& table,
                                          const batch::TBatchBlock& block, bool backup, jobs::TPreviewChanges* changes,
                                          std::vector<TChosenFile>* files)
{
    // A real run can be taken back; its journal ends after the worker has.
    std::optional<undo::TUndoRecorder> recorder;
    bool start = false;
    {
        // Declared so that the view (which joins the worker's thread) goes first.
        std::unique_ptr<batch::TBatchReplacer> worker;
        // Destruction runs against the order of declaration, and these objects point at one
        // another: both engines are given the worker's stop flag, and suiteDocuments is given
        // documents. The owner of what is pointed at has to be declared first.
        std::unique_ptr<batch::TOfficeBatchEngines> documents;
        std::unique_ptr<lobridge::TSuiteBatchEngines> suiteDocuments;
        std::unique_ptr<ResultsWindowHost> windowHost;
        TViewRenReplacer view(host_);
        view.setWindowTitle(uiText(base_ + 1));
        view.setSaveResultsVisible(true);
        view.SetResultsMode(results::kReplaceRun);
        windowHost = std::make_unique<ResultsWindowHost>(view, source);
        worker = std::make_unique<batch::TBatchReplacer>(*windowHost, table, block, backup);
        worker->DetectUtf16WithoutMark = host_.codePages().DetectUtf16WithoutMark;
        documents = std::make_unique<batch::TOfficeBatchEngines>(&worker->StopFlag(), backup, &parameters_);
        suiteDocuments = std::make_unique<lobridge::TSuiteBatchEngines>(&worker->StopFlag(), backup, documents.get(),
                                                                          &parameters_);
        worker->SetDocumentEngines(suiteDocuments.get());
        SetRunKind(view, *windowHost, *worker, changes, recorder, undo::UndoKind::Batch);
        // The lambdas hold a plain pointer. It stays valid for the thread because worker outlives
        // the view.
        batch::TBatchReplacer* w = worker.get();
        view.startWorker([w] { return w->Run(); }, [w] { w->Terminate(); });
        start = ShowRunWindow(host_, view, *windowHost, onResultsWindow, files);
    }
    if (recorder) ShowUndoNotes(host_, *recorder);
    return start;
}

// Enter leads through the entry of a pair: from the find box to the replace box and then to the
// Add button. Returning true swallows the key, so the box does not act on it as well. Delete in
// the grid obeys the enabled state of the button, which CanStart sets.
bool TBatchReplacerForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sgBatch_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        layoutColumns();
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == cmbFindString_) {
            cmbReplaceString_->setFocus();
            return true;
        }
        if (enter && watched == cmbReplaceString_) {
            btnAdd_->setFocus();
            return true;
        }
        if (watched == sgBatch_ && key->key() == Qt::Key_Delete && btnDelete_->isEnabled()) {
            btnDeleteClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TBatchReplacerForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutColumns();
}

// The case column is fixed at 100 pixels and the other two share the rest. A viewport of 401
// leaves 301, split into 150 and 151, so the odd pixel goes to the last column and no gap remains.
// Below a width of 140 the rest is held at 40, which gives 20 each.
void TBatchReplacerForm::layoutColumns()
{
    QHeaderView* header = sgBatch_->horizontalHeader();
    const int rest = std::max(40, sgBatch_->viewport()->width() - 100);
    header->resizeSection(0, 100);
    header->resizeSection(1, rest / 2);
    header->resizeSection(2, rest - rest / 2);
}

}  // namespace vrx::gui
