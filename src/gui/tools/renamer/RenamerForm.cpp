/*
 * Builds the rename tool's page and runs a rename from the panel's choice to the finished result.
 * Starting copies the chosen files from the walk into a list, snapshots the page's settings, plans
 * the new names and shows them in a modal preview. If the preview is confirmed, a worker takes the
 * list and the settings, and a results host carries its reports to the user-interface thread,
 * where they update both the source entries and the results window. That hand-over matches results
 * to entries by position, so the list and the vector of entry indexes must follow the same order.
 * The page's texts are addressed as offsets from a base id, and undo works from a rename journal,
 * independent of the current choice.
 */
#include "renamer/RenameList.h"
#include "renamer/RenameMask.h"
#include "renamer/RenamePlan.h"
#include "renamer/RenameUndo.h"
#include "renamer/Renamer.h"
#include "gui/tools/renamer/RenamerForm.h"

#include "core/Settings.h"
#include "gui/controls/MoxComboBox.h"
#include "gui/results/SrchRes.h"
#include "gui/results/ViewRenReplacer.h"
#include "gui/base/GuiThread.h"
#include "gui/tools/ToolWidgets.h"
#include "panels/ChosenWalk.h"
#include "panels/Choosing.h"
#include "panels/PanelState.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <climits>

namespace vrx::gui {

namespace {

// The position in this list is the text's offset from the base id, and the code below uses those
// offsets as plain numbers. Inserting or reordering an entry shifts what Translate, the window
// captions and the undo messages show: offset 4 is the name group's title, 19 to 23 are the case
// modes, 31 and 32 belong to undo.
const std::vector<const char*> kDefaultTexts = {
    "Renamer", "Rename files", "Preview Multi-Rename Tool", "Multi-Rename Tool", " &Rename mask: file name ",
    "[N] Name", "[N #-#] Range", "[C] Counter", "[YMD] Date", "[hms] Time", "[F] Folder", " E&xtension ",
    "[E] Ext", "[E #-#] Range", "[C] Counter", " Se&arch && Replace ", "Search for:", "Replace with:",
    " Cas&e sensitive ", "Unchanged", "all lowercase", "ALL UPPERCASE", "First letter uppercase",
    "First Of Each Word Uppercase", " &Define counter [C] ", "Start at:", "Step by:", "Digits:",
    "&Preview Rename", "Help", "&Undo last rename", "There is no rename to undo.",
    "%1 of %2 files got their old names back."};

// One button that appends a placeholder to a mask. The tag identifies the button in btnNameClick,
// and extension selects both the group it is placed in and the box it writes to.
struct Token {
    int tag;
    const char* name;
    bool extension;
    const char* text;
};
// Table order is both the button order and the order in which Translate hands out captions, so tag
// 9 sits between 5 and 6 on purpose. "[C]" appears twice with different tags because the tag
// decides which mask receives it.
constexpr Token kTokens[] = {{1, "btnName", false, "[N]"},        {2, "btnRange", false, "[N1-12]"},
                             {3, "btnCounter", false, "[C]"},     {4, "btnDate", false, "[YMD]"},
                             {5, "btnTima", false, "[hms]"},      {9, "VRXBitBtn1", false, "[F]"},
                             {6, "btnExt", true, "[E]"},          {7, "btnExtRange", true, "[E1-3]"},
                             {8, "btnExtCounter", true, "[C]"}};

// The rows of a rename list in the order the walk returns the chosen entries (node by node,
// display order inside a node): entry i of the list came from chosen[i].
std::vector<int> ChosenEntriesInWalkOrder(const panels::TstateOfBrowser& source)
{
    std::vector<int> chosen;
    const std::uint32_t bit = source.ChoiceBit();
    // Nodes and positions are counted from 1, while the resulting vector is counted from 0;
    // apply() makes up for the difference.
    for (int node = 1; node <= source.NodeCount; ++node)
        for (int position = 1; position <= source.node(node).EntryCount; ++position) {
            // Position is the place in the node's display order; EntryAt turns it into the entry's
            // index in the source, which is what gets stored.
            const int index = source.EntryAt(node, position);
            if ((source.entry(index).StateFlags & bit) != 0) chosen.push_back(index);
        }
    return chosen;
}

// The rename worker's host: results reach the source state and the results window on the
// user-interface thread.
class RenameResultsHost : public TRenamerHost {
public:
    RenameResultsHost(TViewRenReplacer& view, panels::TstateOfBrowser& source, std::vector<int> chosen)
        : view_(view), source_(source), chosen_(std::move(chosen))
    {
    }
    bool ConfirmConflicts(TRenamer&, const TRenamePlan&) override { return true; }   // seen in the preview
    // The lambda borrows result by reference, so it has to run before this call returns. The same
    // holds for line and status in the two callbacks below.
    void OnEntryResult(TRenamer&, const TRenameEntryResult& result) override
    {
        onGuiThread(&view_, [&] { apply(result); });
    }
    void OnLogLine(TRenamer&, const std::string& line) override
    {
        onGuiThread(&view_, [&] { view_.ShowRenameLine(line); });
    }
    void OnStatus(TRenamer&, std::int32_t status) override
    {
        onGuiThread(&view_, [&] { view_.ShowRenameStatus(status); });
    }
    // Tells the form, once the results window has closed, whether at least one entry was marked
    // for removal during the run.
    bool removed() const { return removed_; }

private:
    // Writes one file's outcome back to its source entry. The entry leaves the choice whatever the
    // outcome was, so a failed file is unchosen too and keeps its status in ResultStatus.
    void apply(const TRenameEntryResult& r)
    {
        // sourceIndex counts from 1: result 3 belongs to chosen_[2]. An index outside the list is
        // ignored.
        const int n = r.sourceIndex - 1;
        if (n < 0 || n >= static_cast<int>(chosen_.size())) return;
        // Held to the end of the function, so flags, status and name offsets change together under
        // one write lock.
        const panels::WriteGuard lock = panels::LockForWriting(source_);
        panels::TFileEntry& e = source_.entry(chosen_[static_cast<std::size_t>(n)]);
        e.StateFlags &= ~panels::kEntryChosenBoth;
        e.ResultStatus = r.fileResult.flags & kResultStatusMask;
        if ((r.fileResult.flags & kResultNewName) != 0 && !r.newName.empty()) {
            // The new name is added to the source's text store and the entry is pointed at it.
            // ExtOffset is an offset into that store, not into the name: a name stored at 500 with
            // extensionStart 6 gets ExtOffset 506.
            e.NameOffset = source_.Texts->Add(r.newName);
            e.NameLength = static_cast<std::int32_t>(r.newName.size());
            e.ExtOffset = e.NameOffset + static_cast<std::uint32_t>(r.extensionStart);
        }
        if (r.remove) {
            // The entry is marked rather than erased here, so the indexes in chosen_ stay valid
            // for the results still to come.
            e.StateFlags |= panels::kEntryRemove;
            removed_ = true;
        }
    }
    TViewRenReplacer& view_;
    panels::TstateOfBrowser& source_;
    std::vector<int> chosen_;
    bool removed_ = false;
};

}  // namespace

TRenamerForm::TRenamerForm(ToolHost& host, IniFile& ini, QWidget* parent) : QWidget(parent), host_(host), ini_(ini)
{
    const ToolPageFrame frame = MakeToolPageFrame(this, "RenamerForm");
    QVBoxLayout* layout = frame.layout;
    pnlAlign_ = frame.align;
    pnlNameTools_ = frame.title;

    // Builds the name group and the extension group alike: the edit box spans three columns and
    // the buttons of the matching kTokens rows follow below it. The references let it fill in the
    // member pointers.
    auto maskGroup = [&](QGroupBox*& group, TMoxComboBox*& box, const char* boxName, const char* initial, bool ext) {
        group = new QGroupBox(this);
        auto* grid = new QGridLayout(group);
        grid->setContentsMargins(6, 4, 6, 6);
        grid->setSpacing(3);
        box = new TMoxComboBox(group);
        box->setObjectName(boxName);
        box->setEditText(initial);
        grid->addWidget(box, 0, 0, 1, 3);
        int i = 0;
        for (const Token& t : kTokens) {
            if (t.extension != ext) continue;
            auto* b = new QPushButton(group);
            b->setObjectName(t.name);
            b->setProperty("tag", t.tag);
            b->setFocusPolicy(Qt::TabFocus);
            // The tag is copied into the lambda because t is gone by the time the button is
            // clicked.
            connect(b, &QPushButton::clicked, this, [this, tag = t.tag] { btnNameClick(tag); });
            // Three buttons to a row under the box: the fifth button (i = 4) lands in row 2,
            // column 1.
            grid->addWidget(b, 1 + i / 3, i % 3);
            // Both groups append here, name buttons first, which is the order Translate counts on.
            tokenButtons_.push_back(b);
            ++i;
        }
        layout->addWidget(group);
    };
    maskGroup(gbName_, cmbFileName_, "cmbFileName", "[N]", false);
    maskGroup(gbExt_, cmbFileExt_, "cmbFileExt", "[E]", true);

    gbSearch_ = new QGroupBox(this);
    auto* search = new QGridLayout(gbSearch_);
    search->setContentsMargins(6, 4, 6, 6);
    lblSearch_ = new QLabel(gbSearch_);
    cmbSearch_ = new TMoxComboBox(gbSearch_);
    cmbSearch_->setObjectName("cmbSearch");
    lblReplace_ = new QLabel(gbSearch_);
    cmbReplace_ = new TMoxComboBox(gbSearch_);
    cmbReplace_->setObjectName("cmbReplace");
    search->addWidget(lblSearch_, 0, 0);
    search->addWidget(cmbSearch_, 0, 1);
    search->addWidget(lblReplace_, 1, 0);
    search->addWidget(cmbReplace_, 1, 1);
    search->setColumnStretch(1, 1);
    layout->addWidget(gbSearch_);

    gbCase_ = new QGroupBox(this);
    auto* caseRow = new QVBoxLayout(gbCase_);
    caseRow->setContentsMargins(6, 4, 6, 6);
    cmbCaseSensitive_ = new QComboBox(gbCase_);
    cmbCaseSensitive_->setObjectName("cmbCaseSensitive");
    // The items are empty until Translate names them. Their number and order are fixed, since the
    // index is saved in RnStatus and becomes CaseMode.
    for (int i = 0; i < 5; ++i) cmbCaseSensitive_->addItem({});
    caseRow->addWidget(cmbCaseSensitive_);
    layout->addWidget(gbCase_);

    gbCounter_ = new QGroupBox(this);
    auto* counter = new QGridLayout(gbCounter_);
    counter->setContentsMargins(6, 4, 6, 6);
    lblStart_ = new QLabel(gbCounter_);
    spStart_ = new QSpinBox(gbCounter_);
    spStart_->setObjectName("spStart");
    // The full int range permits negative starts and, for the step below, zero or a countdown.
    spStart_->setRange(INT_MIN, INT_MAX);
    lblStep_ = new QLabel(gbCounter_);
    spStep_ = new QSpinBox(gbCounter_);
    spStep_->setObjectName("spStep");
    spStep_->setRange(INT_MIN, INT_MAX);
    lblDigits_ = new QLabel(gbCounter_);
    cmbDigits_ = new QComboBox(gbCounter_);
    cmbDigits_->setObjectName("cmbDigits");
    // Index 0 stands for one digit, so the digit count is the index plus 1.
    for (int i = 1; i <= 10; ++i) cmbDigits_->addItem(QString::number(i));
    counter->addWidget(lblStart_, 0, 0);
    counter->addWidget(spStart_, 0, 1);
    counter->addWidget(lblStep_, 1, 0);
    counter->addWidget(spStep_, 1, 1);
    counter->addWidget(lblDigits_, 2, 0);
    counter->addWidget(cmbDigits_, 2, 1);
    counter->setColumnStretch(1, 1);
    layout->addWidget(gbCounter_);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    btnStartOperation_ = new QPushButton(this);
    btnStartOperation_->setObjectName("btnStartOperation");
    // Stays disabled until CanStart has seen a source with chosen entries.
    btnStartOperation_->setEnabled(false);
    btnHelpRenamer_ = new QPushButton(this);
    btnHelpRenamer_->setObjectName("btnHelpRenamer");
    buttons->addStretch();
    buttons->addWidget(btnStartOperation_);
    buttons->addWidget(btnHelpRenamer_);
    buttons->addStretch();
    layout->addLayout(buttons);
    btnUndoRename_ = new QPushButton(this);
    btnUndoRename_->setObjectName("btnUndoRename");
    layout->addWidget(btnUndoRename_, 0, Qt::AlignHCenter);
    actUndoRename_ = new QAction(this);
    actUndoRename_->setObjectName("actUndoRename");

    connect(pnlNameTools_, &ToolTitleBar::clicked, this, [this] { cmbFileName_->setFocus(); });
    connect(btnStartOperation_, &QPushButton::clicked, this, &TRenamerForm::btnStartOperationClick);
    connect(btnHelpRenamer_, &QPushButton::clicked, this, &TRenamerForm::ShowHelp);
    connect(btnUndoRename_, &QPushButton::clicked, this, &TRenamerForm::UndoLastRenameClick);
    connect(actUndoRename_, &QAction::triggered, this, &TRenamerForm::UndoLastRenameClick);
    setMinimumSize(280, 420);
}

TRenamerForm::~TRenamerForm() = default;

void TRenamerForm::Initialize()
{
    btnStartOperation_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnHelpRenamer_->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    btnUndoRename_->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    Translate(base_);
}

void TRenamerForm::RegisterDefaultTexts(int base)
{
    base_ = base;
    // The texts are registered from base upwards, so the two caption ids below are the entries at
    // offsets 2 and 3 of kDefaultTexts.
    SetTexts(base, kDefaultTexts);
    PreviewCaptionId = base + 2;
    ResultsCaptionId = base + 3;
    TSrchRes::RegisterDefaultTexts();
    TViewRenReplacer::RegisterDefaultTexts();
}

void TRenamerForm::Translate(int base)
{
    base_ = base;
    pnlNameTools_->setText(uiText(base));
    gbName_->setTitle(uiText(base + 4));
    // Captions run on from offset 5 for the six name buttons. Offset 11 is the extension group's
    // title, so the counter jumps to 12 at btnExt; without the jump each extension button would
    // show the text before its own.
    int id = base + 5;
    for (QPushButton* b : tokenButtons_) {
        if (b->objectName() == "btnExt") id = base + 12;
        b->setText(uiText(id++));
    }
    gbExt_->setTitle(uiText(base + 11));
    gbSearch_->setTitle(uiText(base + 15));
    lblSearch_->setText(uiText(base + 16));
    lblReplace_->setText(uiText(base + 17));
    gbCase_->setTitle(uiText(base + 18));
    for (int i = 0; i < 5; ++i) cmbCaseSensitive_->setItemText(i, uiText(base + 19 + i));
    gbCounter_->setTitle(uiText(base + 24));
    lblStart_->setText(uiText(base + 25));
    lblStep_->setText(uiText(base + 26));
    lblDigits_->setText(uiText(base + 27));
    btnStartOperation_->setText(uiText(base + 28));
    btnHelpRenamer_->setText(uiText(base + 29));
    btnUndoRename_->setText(uiText(base + 30));
    actUndoRename_->setText(uiText(base + 30));
}

void TRenamerForm::LoadSettings()
{
    const RenamerSettings s = LoadRenamerSettings(ini_);
    // The current text is read before the history is set, so a default such as "[N]" can be put
    // back when no value was saved. Masks keep their default that way; the search and replace
    // boxes become empty instead.
    auto load = [](TMoxComboBox* box, const THistory& h, const std::string& value, bool keepWhenEmpty) {
        const QString current = box->currentText();
        box->setHistory(h.entries, h.position);
        box->setEditText(value.empty() && keepWhenEmpty ? current : qs(value));
    };
    load(cmbFileName_, s.MASK_NAME, s.MASK_NAME_VALUE, true);
    load(cmbFileExt_, s.MASK_EXT, s.MASK_EXT_VALUE, true);
    load(cmbSearch_, s.SEARCH_FOR, s.SEARCH_FOR_VALUE, false);
    load(cmbReplace_, s.REPLACE_TO, s.REPLACE_TO_VALUE, false);
    if ((host_.generalOptions() & kGeneralRestoreRenamer) != 0) {
        spStart_->setValue(s.RnStartAt);
        spStep_->setValue(s.RnStepBy);
        // RnStatus packs two indexes: the low four bits hold the digits, the next three the case
        // mode. The value 35 gives 35 & 15 = 3, four digits, and 35 >> 4 = 2, all uppercase. The
        // clamps keep a stored value beyond the lists on their last item.
        cmbDigits_->setCurrentIndex(std::clamp(s.RnStatus & 0xF, 0, 9));
        cmbCaseSensitive_->setCurrentIndex(std::clamp((s.RnStatus >> 4) & 0x7, 0, 4));
    }
}

void TRenamerForm::SaveSettings()
{
    RenamerSettings s;
    auto save = [](TMoxComboBox* box, THistory& h, std::string& value) {
        h = {box->history().slotEntries(), box->history().position()};
        value = us(box->currentText());
    };
    save(cmbFileName_, s.MASK_NAME, s.MASK_NAME_VALUE);
    save(cmbFileExt_, s.MASK_EXT, s.MASK_EXT_VALUE);
    save(cmbSearch_, s.SEARCH_FOR, s.SEARCH_FOR_VALUE);
    save(cmbReplace_, s.REPLACE_TO, s.REPLACE_TO_VALUE);
    const bool restore = (host_.generalOptions() & kGeneralRestoreRenamer) != 0;
    // Without the option the counter keys stay as the file has them.
    const char* kCounterKeys[] = {"RnStartAt", "RnStepBy", "RnStatus"};
    std::optional<std::string> kept[3];
    if (restore) {
        s.RnStartAt = spStart_->value();
        s.RnStepBy = spStep_->value();
        // The reverse of the unpacking in LoadSettings: digits index 3 and case index 2 give 3 +
        // 16 * 2 = 35.
        s.RnStatus = cmbDigits_->currentIndex() + 16 * cmbCaseSensitive_->currentIndex();
    } else {
        // Has to be read before SaveRenamerSettings, because s does not carry the page's counter
        // values in this case.
        for (int i = 0; i < 3; ++i) kept[i] = ini_.value(kSectionRenamer, kCounterKeys[i]);
    }
    SaveRenamerSettings(ini_, s);
    if (!restore)
        for (int i = 0; i < 3; ++i) {
            // A key that was present gets its old text back, and one that was absent is deleted,
            // so saving does not introduce counter keys while the option is off.
            if (kept[i])
                ini_.writeString(kSectionRenamer, kCounterKeys[i], *kept[i]);
            else
                ini_.deleteKey(kSectionRenamer, kCounterKeys[i]);
        }
}

bool TRenamerForm::CanStart(const TstateOfBrowser* source)
{
    // A null source counts as nothing to rename.
    const bool can = source != nullptr && source->ChosenCount > 0;
    // Moves the focus to the name mask before the button is disabled; otherwise Qt would pick the
    // next widget itself.
    if (!can && btnStartOperation_->hasFocus()) cmbFileName_->setFocus();
    btnStartOperation_->setEnabled(can);
    return can;
}

void TRenamerForm::Launch()
{
    // Goes through the button, so a launch from elsewhere obeys the state set by CanStart and
    // takes the same path as a click.
    if (btnStartOperation_->isEnabled()) btnStartOperation_->click();
}

void TRenamerForm::ShowHelp() { host_.showHelp("::/RENAMER.htm"); }
void TRenamerForm::SetAlignPanelVisible(bool visible) { pnlAlign_->setVisible(visible); }

void TRenamerForm::btnNameClick(int tag)
{
    for (const Token& t : kTokens) {
        if (t.tag != tag) continue;
        TMoxComboBox* box = t.extension ? cmbFileExt_ : cmbFileName_;
        // The placeholder goes to the end of the mask, not to the cursor: tag 8 turns "[E]" into
        // "[E][C]" in the extension box.
        box->setEditText(box->currentText() + t.text);
        return;
    }
}

// Takes a snapshot of the page. List positions become counts from 1 here: digits 1 to 10 and case
// modes 1 to 5.
TRenamerFileStructure TRenamerForm::CurrentSettings() const
{
    TRenamerFileStructure s;
    s.Mask = MakeRenameMask(us(cmbFileName_->currentText()), us(cmbFileExt_->currentText()));
    s.CounterStart = spStart_->value();
    s.CounterDigits = cmbDigits_->currentIndex() + 1;
    s.CounterStep = spStep_->value();
    s.SearchText = us(cmbSearch_->currentText());
    // There is no separate switch for replacing: an empty search text turns it off, while an empty
    // replacement with a search text present stays enabled.
    s.SearchEnabled = !s.SearchText.empty();
    s.ReplaceText = us(cmbReplace_->currentText());
    s.CaseMode = cmbCaseSensitive_->currentIndex() + 1;
    return s;
}

void TRenamerForm::btnStartOperationClick()
{
    panels::TChosenWalk walk(host_.walkHost());
    TRenameList list;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // If the walk does not begin, CopyChosen is skipped. That case and an empty list end the same
    // way below: the walk is closed and a message shown before the page has changed anything.
    const bool begun = walk.BeginChosenFiles(panels::kCheckNothing).ok;
    const bool chosen = begun && CopyChosen(list, walk);
    QApplication::restoreOverrideCursor();
    if (!chosen || list.empty()) {
        walk.EndChosenFiles();
        // 39 is an id of its own, not an offset from base_.
        ToolMessage(host_, QMessageBox::Information, uiText(39));
        return;
    }
    // Reached once there are files to rename, so a refused start leaves the histories alone; a
    // preview cancelled later does not take the entries back.
    for (TMoxComboBox* box : {cmbFileName_, cmbFileExt_, cmbSearch_, cmbReplace_})
        if (!box->currentText().isEmpty()) box->addCurrentToHistory();
    panels::TstateOfBrowser& source = *walk.Source();
    // Collected before the worker runs, since apply() clears the choice flags this relies on. It
    // must also describe the same choice as list, or results would land on the wrong entries.
    std::vector<int> order = ChosenEntriesInWalkOrder(source);
    // The plan and the worker use this one snapshot, so the run follows the same settings as the
    // preview.
    RenameSettings = CurrentSettings();
    const TRenamePlan plan = PlanRenames(list, RenameSettings);

    bool confirmed = false;
    // Busy lasts through both modal windows and is cleared near the end of the function; a
    // cancelled preview goes through that closing part as well.
    host_.setBusy(true);
    {
        TSrchRes preview(host_);
        preview.setWindowTitle(uiText(PreviewCaptionId));
        preview.PrepareForRename(list, plan);
        if (onPreview) onPreview(preview);
        host_.ui.runModal(preview);
        confirmed = preview.StartConfirmed();
    }
    bool removed = false;
    if (confirmed) {
        // Declared before view so that the worker is destroyed after it: the callables given to
        // startWorker hold the bare pointer w.
        std::unique_ptr<TRenamer> worker;
        std::unique_ptr<RenameResultsHost> renameHost;
        TViewRenReplacer view(host_);
        view.setWindowTitle(uiText(ResultsCaptionId));
        view.SetResultsMode(results::kRenameRun);
        renameHost = std::make_unique<RenameResultsHost>(view, source, std::move(order));
        // The list is moved into the worker and is empty from here on, so anything that needs it,
        // such as the preview, has to come earlier.
        worker = std::make_unique<TRenamer>(std::move(list), *renameHost, RenameSettings);
        if (!journalPath_.empty()) worker->setJournalPath(journalPath_);
        TRenamer* w = worker.get();
        // The window receives three callables: the run itself, the way to stop it, and the
        // progress text, for example "12 / 40".
        view.startWorker([w] { return static_cast<int>(w->Execute()); }, [w] { w->Terminate(); },
                         [w] { return QString("%1 / %2").arg(w->handledCount()).arg(w->totalCount()); });
        if (onResultsWindow) onResultsWindow(view);
        host_.ui.runModal(view);
        // Copied out while renameHost still exists, because the decision about the basket is made
        // after this block.
        removed = renameHost->removed();
    }
    walk.EndChosenFiles();
    if (walk.SourceIsBasket() || removed) host_.basketChanged(false);
    {
        // The inner block gives up the write lock before the host repaints. The recount is needed
        // because apply() changes the choice and removal flags without adjusting the totals.
        const panels::WriteGuard lock = panels::LockForWriting(source);
        panels::CountTotals(source);
    }
    host_.repaintSource();
    host_.setBusy(false);
    host_.refreshPanels();
}

void TRenamerForm::UndoLastRenameClick()
{
    // An empty journalPath_ means the default journal, matching the start of a rename, where the
    // worker's path is set only when one was given.
    const TUndoResult undo = journalPath_.empty() ? UndoLastRename() : UndoLastRename(journalPath_);
    if (undo.journal != TJournalRead::Ok) {
        ToolMessage(host_, QMessageBox::Information, uiText(base_ + 31));
        return;
    }
    int back = 0;
    QString failures;
    for (const TUndoLine& line : undo.lines) {
        // Counts the files that got their old name back and lists the others by name with a
        // reason. Here 12 and 10 are ids of their own, not offsets from base_.
        if (line.status == kRenameSuccessful)
            ++back;
        else
            failures += "\n" + qs(line.from) + " - " + uiText(line.status == kUndoNotFound ? 12 : 10);
    }
    // With five journal lines and two failures this reads "3 of 5 files got their old names
    // back.", followed by the two failed names, and the message becomes a warning.
    const QString summary = uiText(base_ + 32).arg(back).arg(undo.lines.size());
    ToolMessage(host_, failures.isEmpty() ? QMessageBox::Information : QMessageBox::Warning, summary + failures);
    host_.refreshPanels();
}

}  // namespace vrx::gui
