// The engines' headers name a method the way Qt spells a keyword: they come before Qt's.
#include "core/Settings.h"
#include "jobs/PreviewChanges.h"
#include "jobs/Replacer.h"
#include "jobs/OfficeEngines.h"
#include "lobridge/SuiteEngines.h"
#include "gui/tools/replacer/ReplacerForm.h"

#include "gui/base/UiText.h"
#include "gui/results/ViewRenReplacer.h"
#include "gui/tools/ToolWidgets.h"
#include "panels/ChosenWalk.h"
#include "undo/UndoRecorder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <stdexcept>

namespace vrx::gui {

namespace {

// Translate finds each entry by its offset from the base, so the order is fixed: offset 1 titles
// the results window, 6 to 12 label seven of the mode buttons and 16 labels the eighth. A new text
// belongs at the end, or the offsets in Translate must move with it.
constexpr const char* kDefaultTexts[] = {
    "Replacer", "Replace text in files", "&Create files backup copy", "  Find te&xt below",
    "  &Replace / Insert text below", "  E&nding with", "Re&place with", "Insert before", "Insert after",
    "Insert between", "Delete", "Insert to head file", "Insert to foot file", "Cas&e sensitive", "Whole Wor&d",
    "&ASCII charset (DOS)", "Just Find", "&Start Replace", "Help"};

// Typed texts reach the engines with CR LF line ends; plain files that use LF get them as LF.
std::string withCrLf(const QString& text)
{
    QString t = text;
    // Folding CR LF to LF first keeps the next step from doubling the CR: "a\r\nb\n" becomes
    // "a\nb\n", then "a\r\nb\r\n". Without it the first break would end up as CR CR LF.
    t.replace("\r\n", "\n");
    t.replace('\n', "\r\n");
    return t.toStdString();
}

// The parent owns the memo, so callers keep a plain pointer. Tab moves the focus on instead of
// typing a tab character into the text.
QPlainTextEdit* makeMemo(QWidget* parent, const char* name)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setTabChangesFocus(true);
    memo->setMinimumHeight(60);
    return memo;
}

}  // namespace

// Builds all the controls in the state of the Replace mode but without captions; Initialize adds
// those and the icons. The find, replace and ending memos exist only after the panel calls further
// down.
TReplacerForm::TReplacerForm(ToolHost& host, IniFile& ini, QWidget* parent) : QWidget(parent), host_(host), ini_(ini)
{
    const ToolPageFrame frame = MakeToolPageFrame(this, "ReplacerForm");
    QVBoxLayout* layout = frame.layout;
    pnlAlign_ = frame.align;
    pnlNameTools_ = frame.title;
    // The handler reads memFind_ when the title is clicked, so it may be connected here, before
    // the memo is created.
    connect(pnlNameTools_, &ToolTitleBar::clicked, this, [this] { memFind_->setFocus(); });

    auto* modes = new QGroupBox(this);
    modes->setObjectName("gbModes");
    auto* modeGrid = new QGridLayout(modes);
    modeGrid->setContentsMargins(6, 4, 6, 4);
    modeGrid->setVerticalSpacing(2);
    // The "mode" property is the value handed to the engine. The "tag" picks the layout in
    // modeClicked: -1 for the modes that take a second text, 0 for head and foot, 1 for delete, 2
    // for just finding.
    auto radio = [&](QRadioButton*& button, const char* name, int mode, int tag, int row, int column) {
        button = new QRadioButton(modes);
        button->setObjectName(name);
        button->setProperty("mode", mode);
        button->setProperty("tag", tag);
        modeGrid->addWidget(button, row, column);
        // button refers to the member, and capturing it by value copies the pointer, so the
        // handler stays valid after this lambda returns. The clicked signal comes from the user's
        // clicks, not from setChecked.
        connect(button, &QRadioButton::clicked, this, [this, button] { modeClicked(button); });
    };
    radio(rbReplace_, "rbReplace", 1, -1, 0, 0);
    radio(rbDelete_, "rbDelete", 2, 1, 0, 1);
    radio(rbInsBefore_, "rbInsBefore", 16, -1, 1, 0);
    radio(rbInsToHead_, "rbInsToHead", 4, 0, 1, 1);
    radio(rbInsAfter_, "rbInsAfter", 8, -1, 2, 0);
    radio(rbInsToFoot_, "rbInsToFoot", 64, 0, 2, 1);
    radio(rbInsBeetween_, "rbInsBeetween", 32, -1, 3, 0);
    radio(rbJustFind_, "rbJustFind", 128, 2, 3, 1);
    // This does not run modeClicked, so the constructor itself must leave the controls as that
    // method would for Replace; that is why the ending panel is hidden below.
    rbReplace_->setChecked(true);
    layout->addWidget(modes);

    auto* options = new QWidget(this);
    auto* optionRow = new QVBoxLayout(options);
    optionRow->setContentsMargins(6, 0, 0, 0);
    optionRow->setSpacing(2);
    chkWholeWord_ = new QCheckBox(options);
    chkWholeWord_->setObjectName("chkWholeWord");
    chkCaseSensitive_ = new QCheckBox(options);
    chkCaseSensitive_->setObjectName("chkCaseSensitive");
    chkCHSDOS_ = new QCheckBox(options);
    chkCHSDOS_->setObjectName("chkCHSDOS");
    chkRegex_ = new QCheckBox(options);
    chkRegex_->setObjectName("chkRegex");
    optionRow->addWidget(chkCaseSensitive_);
    optionRow->addWidget(chkWholeWord_);
    optionRow->addWidget(chkCHSDOS_);
    optionRow->addWidget(chkRegex_);
    layout->addWidget(options);

    auto panel = [&](QWidget*& box, QLabel*& label, QPlainTextEdit*& memo, const char* name, const char* memoName) {
        box = new QWidget(this);
        box->setObjectName(name);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        label = new QLabel(box);
        memo = makeMemo(box, memoName);
        // The buddy makes the "&" shortcut in the label's caption move the focus to the memo.
        label->setBuddy(memo);
        column->addWidget(label);
        column->addWidget(memo);
        layout->addWidget(box, 1);
    };
    panel(pnlFind_, lblFind_, memFind_, "pnlFind", "memFind");
    panel(pnlTextToReplace_, lblReplace_, mmReplace_, "pnlTextToReplace", "mmReplace");
    panel(pnlEnding_, lblEnding_, memEnding_, "pnlEnding", "memEnding");
    pnlEnding_->hide();
    // Whether a run can start depends on the find text, so the host is told at every edit.
    connect(memFind_, &QPlainTextEdit::textChanged, this, [this] { host_.updateStartAction(); });

    chkBkCopy_ = new QCheckBox(this);
    chkBkCopy_->setObjectName("chkBkCopy");
    chkBkCopy_->setChecked(true);
    layout->addWidget(chkBkCopy_);

    auto* buttons = new QHBoxLayout;
    btnStartOperation_ = new QPushButton(this);
    btnStartOperation_->setObjectName("btnStartOperation");
    btnPreview_ = new QPushButton(this);
    btnPreview_->setObjectName("btnPreview");
    btnHelpReplacer_ = new QPushButton(this);
    btnHelpReplacer_->setObjectName("btnHelpReplacer");
    buttons->addStretch();
    buttons->addWidget(btnStartOperation_);
    buttons->addWidget(btnPreview_);
    buttons->addWidget(btnHelpReplacer_);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(btnStartOperation_, &QPushButton::clicked, this, &TReplacerForm::btnStartOperationClick);
    connect(btnPreview_, &QPushButton::clicked, this, &TReplacerForm::btnPreviewClick);
    connect(btnHelpReplacer_, &QPushButton::clicked, this, &TReplacerForm::ShowHelp);
    // Both buttons stay off until CanStart finds a text and at least one chosen file.
    btnStartOperation_->setEnabled(false);
    btnPreview_->setEnabled(false);
    setMinimumSize(280, 420);
}

TReplacerForm::~TReplacerForm() = default;

// Translate uses base_, so texts registered under another base must be registered before this
// call.
void TReplacerForm::Initialize()
{
    btnStartOperation_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    btnHelpReplacer_->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    btnPreview_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Translate(base_);
}

void TReplacerForm::RegisterDefaultTexts(int base)
{
    base_ = base;
    SetTexts(base, std::vector<const char*>(std::begin(kDefaultTexts), std::end(kDefaultTexts)));
    TViewRenReplacer::RegisterDefaultTexts();
}

void TReplacerForm::Translate(int base)
{
    base_ = base;
    pnlNameTools_->setText(uiText(base));
    QCheckBox* checks[] = {chkBkCopy_};
    checks[0]->setText(uiText(base + 2));
    lblFind_->setText(uiText(base + 3));
    lblReplace_->setText(uiText(base + 4));
    lblEnding_->setText(uiText(base + 5));
    QRadioButton* radios[] = {rbReplace_, rbInsBefore_, rbInsAfter_, rbInsBeetween_, rbDelete_, rbInsToHead_, rbInsToFoot_};
    // The array follows the order of the texts at offsets 6 to 12, not the order of the buttons in
    // the grid: i = 4 gives base + 10, "Delete".
    for (int i = 0; i < 7; ++i) radios[i]->setText(uiText(base + 6 + i));
    chkCaseSensitive_->setText(uiText(base + 13));
    chkWholeWord_->setText(uiText(base + 14));
    chkCHSDOS_->setText(uiText(base + 15));
    chkRegex_->setText(QStringLiteral("Regular expression"));
    rbJustFind_->setText(uiText(base + 16));
    btnStartOperation_->setText(uiText(base + 17));
    btnHelpReplacer_->setText(uiText(base + 18));
    btnPreview_->setText(uiText(1407));
}

// The parameters object is created once and then reloaded in place, so a pointer from
// GetParameters stays valid across later loads.
void TReplacerForm::LoadSettings()
{
    if (!parameters_) parameters_ = std::make_unique<TUserParameters>("Replacer");
    parameters_->LoadFromIni(ini_);
    AddWordOptions(*parameters_);
}

void TReplacerForm::SaveSettings()
{
    // If nothing was ever loaded there is nothing to write, and the settings file is left as it
    // is.
    if (parameters_) parameters_->SaveToIni(ini_);
}

// Fits the options and panels to the clicked mode. Each path sets every control the other may have
// changed, so the result does not depend on the mode before, except that ticks cleared for head
// and foot do not come back.
void TReplacerForm::modeClicked(QRadioButton* button)
{
    const int tag = button->property("tag").toInt();
    if (tag < 0) {
        chkWholeWord_->setEnabled(true);
        chkCaseSensitive_->setEnabled(true);
        // An expression replaces, deletes, counts or inserts around its matches, not between two texts.
        chkRegex_->setEnabled(button != rbInsBeetween_);
        chkBkCopy_->show();
        pnlTextToReplace_->show();
        pnlEnding_->setVisible(button == rbInsBeetween_);
        return;
    }
    // Head and foot insert the find text without searching for it, so the search options have no
    // meaning there. The expression box keeps its tick while disabled, and ReplaceInput ignores it
    // until it is enabled again.
    const bool enable = tag != 0;
    chkWholeWord_->setEnabled(enable);
    chkCaseSensitive_->setEnabled(enable);
    chkRegex_->setEnabled(enable);
    if (!enable) {
        chkWholeWord_->setChecked(false);
        chkCaseSensitive_->setChecked(false);
    }
    // Hiding the box does not clear it: CreateBackup still follows its tick when only finding.
    chkBkCopy_->setVisible(tag != 2);
    pnlTextToReplace_->hide();
    pnlEnding_->hide();
}

int TReplacerForm::SelectedMode() const
{
    for (QRadioButton* b : {rbReplace_, rbDelete_, rbInsAfter_, rbInsBefore_, rbInsBeetween_, rbInsToFoot_, rbJustFind_})
        if (b->isChecked()) return b->property("mode").toInt();
    // rbInsToHead_ is not in the list above; its own mode is 4, so this fallback covers it as
    // well.
    return 4;
}

// Takes a snapshot of the controls; later edits on the page do not reach a request already built.
jobs::TReplaceInput TReplacerForm::ReplaceInput() const
{
    jobs::TReplaceInput input;
    input.Mode = SelectedMode();
    input.FollowFileLineEnds = true;
    input.Find = withCrLf(memFind_->toPlainText());
    input.Replace = withCrLf(mmReplace_->toPlainText());
    // The ending text counts only for insert between (mode 32). In other modes its panel is hidden
    // but may still hold text from earlier.
    if (input.Mode == 32) input.Ending = withCrLf(memEnding_->toPlainText());
    // A cleared and disabled case box (modes 4 and 64) means the text goes in as typed.
    input.CaseSensitive = chkCaseSensitive_->isChecked() || !chkCaseSensitive_->isEnabled();
    input.WholeWord = chkWholeWord_->isChecked();
    input.DosCharset = chkCHSDOS_->isChecked();
    // A tick left on a disabled box must not turn the text into an expression, as when the user
    // ticks it and then selects insert to head.
    input.Regex = chkRegex_->isChecked() && chkRegex_->isEnabled();
    input.RegexReach = static_cast<std::size_t>(LoadRegexMatchReach(ini_));
    const CodePageSettings pages = host_.codePages();
    input.OemCodePage = pages.OemCodePage;
    input.DetectUtf16WithoutMark = pages.DetectUtf16WithoutMark;
    input.CreateBackup = chkBkCopy_->isChecked();
    return input;
}

// Besides answering, this sets both run buttons to the answer. A null source counts as nothing
// chosen.
bool TReplacerForm::CanStart(const TstateOfBrowser* source)
{
    const bool can = !memFind_->toPlainText().isEmpty() && source != nullptr && source->ChosenFileCount != 0;
    // The focus moves to a fixed control before the focused button is disabled, which would
    // otherwise push it elsewhere.
    if (!can && (btnStartOperation_->hasFocus() || btnPreview_->hasFocus())) rbReplace_->setFocus();
    btnStartOperation_->setEnabled(can);
    btnPreview_->setEnabled(can);
    return can;
}

void TReplacerForm::Launch() { btnStartOperationClick(); }

void TReplacerForm::ShowHelp() { host_.showHelp("::/REPLACER.htm"); }

void TReplacerForm::SetAlignPanelVisible(bool visible) { pnlAlign_->setVisible(visible); }

void TReplacerForm::btnStartOperationClick() { StartRun(false); }

void TReplacerForm::btnPreviewClick() { StartRun(true); }

// Shared by the start and preview buttons and by Launch. The walk over the chosen files is opened
// here and closed on both paths, and it must stay open while StartSimpleReplace uses it as the
// source.
void TReplacerForm::StartRun(bool preview)
{
    panels::TChosenWalk walk(host_.walkHost());
    // The walk does not refuse an empty choice by itself; a run over nothing is no run.
    if (!walk.BeginChosenFiles(panels::kCheckNothing).ok || walk.Source()->ChosenCount == 0) {
        // The walk is ended before the message even if it failed to begin.
        walk.EndChosenFiles();
        ToolMessage(host_, QMessageBox::Information, uiText(39));
        return;
    }
    StartSimpleReplace(walk, preview);
    // Reached after every outcome of StartSimpleReplace, including its early returns, so the busy
    // state does not outlast the call.
    host_.setBusy(false);
    walk.EndChosenFiles();
    host_.refreshPanels();
}

void TReplacerForm::StartSimpleReplace(ChosenFileSource& source, bool preview)
{
    // Launch can get here without CanStart being asked, so the empty text is checked again.
    if (memFind_->toPlainText().isEmpty()) {
        ToolMessage(host_, QMessageBox::Information, uiText(19));
        return;
    }
    // The job and the worker both take the parameters pointer, so it must be set before either is
    // built.
    if (!parameters_) LoadSettings();
    const jobs::TReplaceInput input = ReplaceInput();
    jobs::TReplaceJob job;
    try {
        // A request that cannot be prepared is reported here, before any results window opens or
        // any file is processed.
        job = jobs::PrepareReplaceJob(input, parameters_.get());
    } catch (const std::invalid_argument& e) {
        ToolMessage(host_, QMessageBox::Critical, QString::fromStdString(e.what()));
        return;
    }
    if (!preview) {
        RunResultsWindow(source, job, input.Mode, nullptr, nullptr);
        return;
    }
    // The real run gets the very job and files the preview showed, whatever the form says now.
    std::vector<TChosenFile> files;
    jobs::TPreviewChanges changes;
    // False means the preview was closed without asking for the real run, so nothing more happens.
    if (!RunResultsWindow(source, job, input.Mode, &changes, &files)) return;
    // The list is moved into the replay, so files must not be used after this line.
    jobs::TReplayedFiles replay(std::move(files), source);
    RunResultsWindow(replay, job, input.Mode, nullptr, nullptr);
}

// Builds the view, its host and the worker, runs them in one window and returns when that is done.
// StartSimpleReplace calls it once for a plain run, and up to twice with the same job for a
// preview.
bool TReplacerForm::RunResultsWindow(ChosenFileSource& source, const jobs::TReplaceJob& job, int mode,
                                     jobs::TPreviewChanges* changes, std::vector<TChosenFile>* files)
{
    // A real run can be taken back; its journal ends after the worker has.
    std::optional<undo::TUndoRecorder> recorder;
    bool start = false;
    {
        // Declared so that the view (which joins the worker's thread) goes first.
        std::unique_ptr<jobs::TReplacer> worker;
        // Empty for now: the host needs the view to be built, yet must be declared before it to
        // outlive it.
        std::unique_ptr<ResultsWindowHost> windowHost;
        TViewRenReplacer view(host_);
        view.setWindowTitle(uiText(base_ + 1));
        view.setSaveResultsVisible(true);
        if (mode == 128) view.appendCaption(uiText(8));
        view.SetResultsMode(results::kReplaceRun);
        windowHost = std::make_unique<ResultsWindowHost>(view, source);
        worker = std::make_unique<jobs::TReplacer>(*windowHost, job, parameters_.get(),
                                                   lobridge::WithOfficeSuite(jobs::OfficeDocumentFactory));
        // The kind of run must be set before startWorker, as the worker's thread uses it from then
        // on. This is the only call here that can fill recorder.
        SetRunKind(view, *windowHost, *worker, changes, recorder, undo::UndoKind::Replace);
        // The callbacks below copy this plain pointer; worker keeps the ownership.
        jobs::TReplacer* w = worker.get();
        // The three callbacks run the job and return its final state, ask it to stop, and give the
        // progress text for the current file.
        view.startWorker([w] { w->Execute(); return w->FinalState(); }, [w] { w->Terminate(); },
                         [w] {
                             const std::int64_t size = w->CurrentFileSize();
                             // Multiplying before the integer division keeps the fraction: 512 of
                             // 2048 bytes gives 51200 / 2048 = 25%, while dividing first would
                             // give 0. A size of zero yields an empty text instead of a division
                             // by zero.
                             return size > 0 ? QString("%1%").arg(100 * w->CurrentFileDone() / size) : QString();
                         });
        start = ShowRunWindow(host_, view, *windowHost, onResultsWindow, files);
        // The view's destructor stops and joins the worker's thread before the worker goes.
    }
    // Placed after the block so that the worker has finished before the recorder is read.
    if (recorder) ShowUndoNotes(host_, *recorder);
    return start;
}

}  // namespace vrx::gui
