// The main window's commands on the files of the active panel or the Basket: copy, move,
// delete, new folder, new file, choosing by mask or by result, filters, view modes and sorting.

#include "gui/shell/MainForm.h"

#include "core/Masks.h"
#include "core/Settings.h"
#include "core/TextFitting.h"
#include "fileops/PanelBasketCopy.h"
#include "fileops/StartFileOperation.h"
#include "gui/controls/MoxComboBox.h"
#include "gui/fileops/OperationDialogs.h"
#include "gui/fileops/StandardQuery.h"
#include "gui/panels/BrowserForm.h"
#include "gui/shell/QuickSearch.h"
#include "panels/Choosing.h"
#include "panels/ChosenWalk.h"
#include "panels/EntryActions.h"
#include "panels/FolderListing.h"
#include "undo/TakeBack.h"
#include "undo/UndoRecorder.h"

#include <QCheckBox>

#include <optional>
#include <QLineEdit>
#include <QMessageBox>

namespace vrx::gui {

namespace {

// Only the first %s or %d is replaced, and a text without one comes back unchanged. Both
// placeholders are two characters long, which is the 2 given to replace: "%d files" with "3"
// becomes "3 files".
QString fill(QString text, const QString& value)
{
    const int at = text.indexOf(QRegularExpression("%[sd]"));
    if (at >= 0) text.replace(at, 2, value);
    return text;
}

// What the walk hands out, read once before the question is asked.
struct ChosenSummary {
    int count = 0;
    std::string firstName;
    bool firstIsFolder = false;
};

// Goes through the whole choice once to count it, then rewinds, because the operation uses the
// same walk afterwards. Without the rewind it would start where the counting stopped, at the end.
ChosenSummary summarize(panels::TChosenWalk& walk)
{
    ChosenSummary summary;
    TChosenFile file;
    while (walk.NextChosenFile(panels::kNextPlain, file)) {
        if (summary.count == 0) {
            summary.firstName = file.name;
            summary.firstIsFolder = (file.attributes & os::kAttrDirectory) != 0;
        }
        ++summary.count;
    }
    walk.RewindChosenFiles();
    return summary;
}

// A single entry is named, with text 44 for a folder or 45 for a file, and its name is fitted to
// room pixels in the dialog's font. Any other count, zero included, gives text 46 with the number.
QString chosenPart(const ChosenSummary& summary, const QFontMetrics& metrics, int room)
{
    if (summary.count != 1) return fill(uiText(46), QString::number(summary.count));
    const QString format = uiText(summary.firstIsFolder ? 44 : 45);
    const std::string fitted = FitTextToWidth(
        summary.firstName,
        [&](std::string_view t) { return metrics.horizontalAdvance(QString::fromUtf8(t.data(), static_cast<int>(t.size()))); },
        room);
    return fill(format, QString::fromStdString(fitted));
}

}  // namespace

// Gives null when ActivePanel is neither panel, for instance a tool's window, although
// GetActivePanel would fall back to a panel then; takePanelForCommand is the step that makes that
// fallback the active one. With requireVisible a hidden panel gives null too.
TBrowserForm* TMainForm::activeBrowser(bool requireVisible) const
{
    bool visible = false;
    QWidget* panel = GetActivePanel(&visible);
    if (ActivePanel != leftPanel_ && ActivePanel != rightPanel_) return nullptr;
    if (requireVisible && !visible) return nullptr;
    return qobject_cast<TBrowserForm*>(panel);
}

TMainForm::FocusBack::FocusBack(QWidget* panel) : panel_(panel) {}

// The commands declare this object before their dialogs, so it is destroyed after them and the
// grid gets the focus last. A panel that is null or no longer visible is left alone.
TMainForm::FocusBack::~FocusBack()
{
    auto* panel = qobject_cast<TBrowserForm*>(panel_.data());
    if (panel == nullptr || !panel->isVisible()) return;
    panel->window()->activateWindow();
    panel->grid()->setFocus(Qt::OtherFocusReason);
}

// When a tool is active, GetActivePanel picks the left panel if ToolsInRightSide is set and the
// right one otherwise. That is the panel SwitchMode keeps on screen beside the tool, and from here
// on activeBrowser finds it.
void TMainForm::takePanelForCommand()
{
    if (ActivePanel == leftPanel_ || ActivePanel == rightPanel_) return;
    ActivePanel = GetActivePanel();
}

TBrowserForm* TMainForm::otherBrowser(TBrowserForm* panel) const { return panel == leftPanel_ ? rightPanel_ : leftPanel_; }

// runQuery, when set, answers in place of the modal dialog. Callers go on only on 1, the value of
// QDialog::Accepted, so a replacement has to return the same.
int TMainForm::execQuery(TStandardQuery& query) { return runQuery ? runQuery(query) : query.exec(); }

void TMainForm::showUndoNotes(undo::TUndoRecorder& recorder)
{
    recorder.Finish();
    QStringList notes;
    for (const std::string& note : recorder.Notes()) notes << QString::fromStdString(note);
    if (!notes.isEmpty()) QMessageBox::warning(this, windowTitle(), notes.join('\n'));
}

// Takes back runs.front() alone and sorts the results into restored paths and paths kept with a
// reason. Text 706 is reported both when no run is listed and when the run yields no result.
// showUndoReport, when set, receives the report in place of the message box.
void TMainForm::UndoLastOperation()
{
    const std::vector<undo::TUndoRun> runs = undo::ListUndoRuns();
    QString report;
    if (runs.empty()) {
        report = uiText(706);
    } else {
        QStringList restored, kept;
        for (const undo::TTakeBackResult& r : undo::TakeBack(runs.front())) {
            const QString path = QString::fromStdString(r.path);
            if (r.restored)
                restored << path;
            else
                kept << path + ": " + QString::fromStdString(r.reason);
        }
        if (!restored.isEmpty()) report += uiText(707) + '\n' + restored.join('\n');
        if (!kept.isEmpty()) report += (report.isEmpty() ? "" : "\n\n") + uiText(708) + '\n' + kept.join('\n');
        if (report.isEmpty()) report = uiText(706);
        RefreshPanels();
    }
    if (showUndoReport)
        showUndoReport(report);
    else
        QMessageBox::information(this, windowTitle(), report);
}

// Kind 8, which the panels' sendToBasketRequested passes, goes to the operation without a
// question; kind 1 asks with text 42 and the others with text 43. One walk serves the question and
// the operation, and a cancelled question still reaches EndChosenFiles.
void TMainForm::CopyOrMove(int kind, bool sameFolder)
{
    TBrowserForm* panel = activeBrowser();
    if (panel == nullptr) return;
    const FocusBack focusBack(panel);
    panels::TChosenWalk walk(walkHost());
    const panels::BeginResult begun = walk.BeginChosenFiles(panels::kCheckSomethingChosen);
    if (!begun.ok) {
        if (begun.refusalTextId != 0) QMessageBox::warning(this, windowTitle(), uiText(begun.refusalTextId));
        return;
    }
    const ChosenSummary summary = summarize(walk);
    fileops::FileOperationRequest request;
    request.kind = static_cast<fileops::OperationKind>(kind);
    request.sourceFolder = walk.SourceFolder();
    request.options = context_.settings.mainForm.GeneralCheckContainer;
    bool go = true;
    if (kind != 8) {
        TStandardQuery query(TStandardQuery::Form::CopyMove, this);
        const QString name = summary.count == 1 ? QString::fromStdString(summary.firstName) : QString("*.*");
        TBrowserForm* other = otherBrowser(panel);
        QString target = name;
        bool send = false;
        if (!sameFolder) {
            if (other != nullptr && other->showsBasket()) {
                target.clear();
                send = true;
            } else if (other != nullptr) {
                const QString folder = other->currentFolder();
                const QString file = summary.count == 1 && !summary.firstIsFolder ? name : QString("*.*");
                target = (folder.endsWith('/') ? folder : folder + "/") + file;
            }
        }
        query.setTarget(target);
        query.setSendBox(true, send, !panel->showsBasket());
        const QString head = uiText(kind == 1 ? 42 : 43);
        const QString tail = uiText(47);
        const QFontMetrics metrics(query.font());
        // Pixels left for the name: a dialog 400 wide counts as 480, so with 200 for head and tail
        // and 25 to spare the name gets 255.
        const int room = std::max(query.width(), 480) - metrics.horizontalAdvance(head + tail) - 25;
        query.setQuestion(head + chosenPart(summary, metrics, room) + tail);
        go = execQuery(query) == 1;
        if (go) {
            // The tick overrides the kind the command was called with, so a move confirmed with it
            // is neither run nor recorded as a move.
            if (query.sendChecked()) request.kind = fileops::OperationKind::SendToBasket;
            request.targetText = query.target().toStdString();
        }
    }
    if (go) {
        // BusyFlag keeps RefreshPanels and the panels' own refresh out while files change. It has
        // to be false again before the RefreshPanels call below, which would otherwise return at
        // once.
        BusyFlag = true;
        GuiOperationHost host(walk, this);
        // request holds only bare pointers to basketCopy and the recorder, so both must live until
        // StartFileOperation has returned.
        std::unique_ptr<fileops::PanelBasketCopy> basketCopy;
        if (request.kind == fileops::OperationKind::SendToBasket) {
            basketCopy = std::make_unique<fileops::PanelBasketCopy>(context_.basket,
                                                                    context_.settings.mainForm.GeneralCheckContainer);
            request.basket = basketCopy.get();
        }
        // A move can be taken back; copies and sends to the Basket change no file of the user's.
        std::optional<undo::TUndoRecorder> recorder;
        if (request.kind == fileops::OperationKind::Move) request.undo = &recorder.emplace(undo::UndoKind::Move);
        const fileops::FileOperationRun run = fileops::StartFileOperation(request, walk, host);
        BusyFlag = false;
        if (recorder) showUndoNotes(*recorder);
        if (!run.focusName.empty()) panel->ownState().FocusName = run.focusName;
    } else {
        walk.UndoImplicitChoice();
    }
    // RefreshPanels gives up while a panel's state is Busy, so the walk is ended before the panels
    // are read again.
    walk.EndChosenFiles();
    RefreshPanels();
    UpdateStartAction();
}

// permanently wins over the delete-to-trash setting twice: in the question, with text 201 instead
// of 200, and in the options handed to the operation.
void TMainForm::DeleteChosen(bool permanently)
{
    TBrowserForm* panel = activeBrowser();
    if (panel == nullptr) return;
    const FocusBack focusBack(panel);
    panels::TChosenWalk walk(walkHost());
    const panels::BeginResult begun = walk.BeginChosenFiles(panels::kCheckSomethingChosen);
    if (!begun.ok) {
        if (begun.refusalTextId != 0) QMessageBox::warning(this, windowTitle(), uiText(begun.refusalTextId));
        return;
    }
    const ChosenSummary summary = summarize(walk);
    const bool basket = walk.SourceIsBasket();
    TStandardQuery query(TStandardQuery::Form::Delete, this);
    query.setSendBox(basket, false, true, uiText(48));
    const bool toTrash = !permanently && (context_.settings.mainForm.GeneralCheckContainer & kGeneralDeleteToTrash) != 0;
    const QString head = uiText(basket ? 50 : 49);
    // The question says where the files go.
    const QString tail = basket ? uiText(51) : uiText(toTrash ? 200 : 201);
    const QFontMetrics metrics(query.font());
    query.setQuestion(head + chosenPart(summary, metrics, std::max(query.width(), 480) - metrics.horizontalAdvance(head + tail) - 65) +
                      tail);
    if (execQuery(query) == 1) {
        fileops::FileOperationRequest request;
        // In the Basket the box decides: ticked, the files are deleted; unticked, they are only
        // removed from the Basket. Outside the Basket the kind is Delete whatever the box says.
        request.kind = basket && !query.sendChecked() ? fileops::OperationKind::RemoveFromBasket
                                                      : fileops::OperationKind::Delete;
        request.sourceFolder = walk.SourceFolder();
        request.options = context_.settings.mainForm.GeneralCheckContainer;
        if (permanently) request.options &= ~kGeneralDeleteToTrash;
        // A name no file has: the refresh afterwards keeps the cursor's row.
        panel->ownState().FocusName.assign(1, char(1));
        BusyFlag = true;
        GuiOperationHost host(walk, this);
        std::optional<undo::TUndoRecorder> recorder;
        // Only a deletion through the trash gets a recorder; a permanent one, or a removal from
        // the Basket, runs without undo.
        if (request.kind == fileops::OperationKind::Delete && (request.options & kGeneralDeleteToTrash) != 0)
            request.undo = &recorder.emplace(undo::UndoKind::Trash);
        fileops::StartFileOperation(request, walk, host);
        BusyFlag = false;
        if (recorder) showUndoNotes(*recorder);
    } else {
        walk.UndoImplicitChoice();
    }
    walk.EndChosenFiles();
    if (basket) context_.basket.Refresh();
    RefreshPanels();
    UpdateStartAction();
}

// Asks for one name in the active panel's folder; nullopt when there is no such panel or the
// user cancels.
std::optional<std::string> TMainForm::askNameInFolder(int questionId)
{
    TBrowserForm* panel = activeBrowser();
    if (panel == nullptr || panel->showsBasket()) return std::nullopt;
    const FocusBack focusBack(panel);
    TStandardQuery query(TStandardQuery::Form::CopyMove, this);
    query.setSendBox(false, false, false);
    // The copy dialog serves as a plain name prompt here. The button is looked up by object name,
    // so the dialog has to keep a widget called btnBrowse.
    query.findChild<QWidget*>("btnBrowse")->hide();
    query.setQuestion(uiText(questionId));
    if (execQuery(query) != 1) return std::nullopt;
    return query.target().toStdString();
}

void TMainForm::MakeDirectory()
{
    const std::optional<std::string> name = askNameInFolder(53);
    if (!name) return;
    TBrowserForm* panel = activeBrowser();
    if (panels::CreateFolderInNode(*name, panel->ownState())) {
        panel->ownState().FocusName = *name;
        RefreshPanels();
    } else {
        QMessageBox::warning(this, windowTitle(), fill(uiText(41), QString::fromStdString(*name)).replace("\r\n", "\n"));
    }
}

void TMainForm::EditNewFile()
{
    const std::optional<std::string> name = askNameInFolder(5);
    if (!name) return;
    TBrowserForm* panel = activeBrowser();
    const MainFormSettings& s = context_.settings.mainForm;
    panels::CreateAndEdit(*name, panel->ownState(), {s.Viewer, s.Editor});
    panel->ownState().FocusName = *name;
    RefreshPanels();
}

// Marks change nothing in the folders, so a recount and a repaint are enough and no folder is read
// again. UpdateStartAction follows because a tool judges by the panel's state whether it can
// start.
void TMainForm::SelectByResult(std::uint32_t status)
{
    TBrowserForm* panel = activeBrowser();
    if (panel == nullptr) return;
    panels::ChooseByStatus(panel->state(), 0, status, true);
    panels::CountTotals(panel->state());
    panel->grid()->viewport()->update();
    panel->UpdateStatus();
    UpdateStartAction();
}

void TMainForm::ChooseGroup(bool choose, bool all)
{
    TBrowserForm* panel = activeBrowser();
    if (panel == nullptr) return;
    const FocusBack focusBack(panel);
    panels::TstateOfBrowser& state = panel->state();
    const std::uint32_t options = context_.settings.mainForm.GeneralCheckContainer;
    // A panel showing the Basket is treated node by node, numbered from 1 to NodeCount; a folder
    // panel has its files in node 1.
    const int nodes = panel->showsBasket() ? state.NodeCount : 1;
    if (all) {
        for (int node = 1; node <= nodes; ++node)
            panels::ChooseInNode(state, node, !choose || (options & kGeneralNumPlusFilesOnly) == 0,
                                 choose ? panels::kChooseSet : panels::kChooseClear);
    } else {
        TStandardQuery query(TStandardQuery::Form::Mask, this);
        query.setQuestion(uiText(choose ? 20 : 21));
        THistory& history = context_.settings.mainForm.MASK_SELECTION;
        query.combo()->setHistory(history.entries, history.position);
        const auto newest = query.combo()->history().newestFirst();
        query.setTarget(newest.empty() ? QString("*.*") : QString::fromStdString(newest.front()));
        if (execQuery(query) != 1) return;
        const std::string mask = query.target().toStdString();
        query.combo()->history().add(mask);
        // The combo's history goes back to the settings as entries plus position, the pair
        // setHistory takes, so both have to be copied together. A cancelled question has returned
        // before this and leaves the stored history as it was.
        history.entries = query.combo()->history().slotEntries();
        history.position = query.combo()->history().position();
        for (int node = 1; node <= nodes; ++node) panels::ChooseByMask(state, node, mask, choose, options);
    }
    panels::CountTotals(state);
    panel->grid()->viewport()->update();
    panel->UpdateStatus();
    UpdateStartAction();
}

void TMainForm::AllFiles()
{
    TBrowserForm* panel = activeBrowser();
    if (panel == nullptr || panel->ownState().MaskFiles == "*.*") return;
    panels::SetMask(panel->ownState(), "*.*");
    RefreshPanels();
}

void TMainForm::CustomFilter()
{
    TBrowserForm* panel = activeBrowser();
    if (panel == nullptr) return;
    const FocusBack focusBack(panel);
    TStandardQuery query(TStandardQuery::Form::Mask, this);
    query.setQuestion(uiText(22));
    THistory& history = context_.settings.mainForm.BROWSER_FILTRES;
    query.combo()->setHistory(history.entries, history.position);
    // The field starts with the filter in force, not with the newest history entry as in
    // ChooseGroup.
    query.setTarget(QString::fromStdString(panel->ownState().MaskFiles));
    if (execQuery(query) != 1) return;
    const std::string mask = query.target().toStdString();
    query.combo()->history().add(mask);
    history.entries = query.combo()->history().slotEntries();
    history.position = query.combo()->history().position();
    panels::SetMask(panel->ownState(), mask);
    RefreshPanels();
}

// Tag 1 picks the brief view and any other tag the full one; with the Basket shown, the same tags
// choose between Basket modes 1 and 2.
void TMainForm::SetViewMode(int tag)
{
    TBrowserForm* panel = activeBrowser();
    if (panel == nullptr) return;
    if (panel->showsBasket())
        panel->setBasketMode(tag == 1 ? 1 : 2);
    else
        panel->SetDisplayMode(tag == 1 ? kModeBrief : kModeFull);
    panel->grid()->setFocus();
}

void TMainForm::SortActivePanel(int code)
{
    if (TBrowserForm* panel = activeBrowser()) panel->SortByColumn(code);
}

}  // namespace vrx::gui
