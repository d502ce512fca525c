/*
 * Builds a search page with three tabs, turns its controls into a FinderCriteria and runs the
 * search in a modal results window. Start checks a regular expression, prepares a result state and
 * hands it to a worker, which searches either the listed paths or the entries chosen in the
 * panels. The worker's reports pass through FinderWindowHost to the user-interface thread.
 * UpdateFinderButtons and CanStart keep the rule for starting: a path is listed, or the chosen
 * entries are to be searched. The results window has to be gone before the worker, and both before
 * the state is freed.
 */
#include "finder/Finder.h"
#include "finder/FinderCriteria.h"
#include "finder/PanelChosenWalk.h"
#include "gui/tools/finder/FinderForm.h"

#include "core/Settings.h"
#include "engines/RegexSearch.h"
#include "gui/controls/MoxComboBox.h"
#include "gui/results/SrchRes.h"
#include "gui/base/GuiThread.h"
#include "gui/tools/ToolWidgets.h"
#include "panels/ChosenWalk.h"
#include "panels/FolderListing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLocale>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <atomic>
#include <climits>
#include <memory>

namespace vrx::gui {

namespace {

// Translate finds these by their offset from the base, and three runs have to stay unbroken
// because loops read them: the five time units from 16, the three size comparisons from 22 and the
// three size units from 25. "Same content" stands at the end, at 44, away from the other duplicate
// options.
const std::vector<const char*> kDefaultTexts = {
    "Finder", "Find files", "&General", "Search f&or:", "Search in:", "A&dd", "Edit", "Delete",
    "Recurse subdirectories", "&Advanced", "Duplicates", "Same name", "Same size", "Date &between:", "and:",
    "&Not older than:", "hour(s)", "day(s)", "week(s)", "month(s)", "year(s)", "File si&ze:", "equal",
    "more than ", "less than", "bytes", "Kbytes", "Mbytes", "Attributes", "Archive", "Read only", "Hidden",
    "Directory", "System", "By Con&tent", "Find te&xt:", "Cas&e sensitive", "Type:", "&Phrase", "&OR", "A&ND",
    "Onl&y search in selected directories and files", "&Start Find", "Help", "Same content"};

// The default branch takes the partly checked state. A box created without the tristate flag does
// not reach it by clicking.
finder::AttributeBox boxState(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked: return finder::AttributeBox::Checked;
    case Qt::Unchecked: return finder::AttributeBox::Unchecked;
    default: return finder::AttributeBox::Grey;
    }
}

// The parts are copied as the picker holds them, without any conversion to another time zone.
LocalDateTime localOf(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime h = t.time();
    return {d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second(), h.msec()};
}

// The search worker's calls, run on the user-interface thread.
class FinderWindowHost : public finder::FinderHost {
public:
    explicit FinderWindowHost(TSrchRes& view) : view_(view) {}
    void rowCountChanged(int entries, int nodes) override
    {
        // The lambda captures by reference, so this relies on onGuiThread returning after the call
        // has run; a call left in a queue would find the parameters gone.
        onGuiThread(&view_, [&] { view_.UpdateRowCount(entries, nodes); });
    }
    void statusTextChanged(const std::string& text) override
    {
        onGuiThread(&view_, [&] { view_.ShowStatusText(qs(text)); });
    }

private:
    TSrchRes& view_;
};

// The walk begins and ends on the thread that owns the panels.
class GuiChosenWalk : public finder::FinderChosenWalk {
public:
    // The object must outlive neither context nor walk in use: it keeps a plain pointer to the one
    // and wraps a reference to the other. The search passes its results window as the context.
    GuiChosenWalk(QObject* context, panels::TChosenWalk& walk) : context_(context), inner_(walk) {}
    bool begin() override
    {
        bool ok = false;
        // The result is written into a local variable from the other thread, which again needs
        // onGuiThread to wait for the call.
        onGuiThread(context_, [&] { ok = inner_.begin(); });
        return ok;
    }
    // The calls made for single entries, this one and the three others that pass straight on, stay
    // on the caller's thread; only begin and end change threads.
    bool next(TChosenFile& out) override { return inner_.next(out); }
    void report(const TFileResult& result) override { inner_.report(result); }
    void rewind() override { inner_.rewind(); }
    void end() override
    {
        onGuiThread(context_, [&] { inner_.end(); });
    }
    void copyCurrentEntry(panels::TstateOfBrowser& results, int node, bool keepSorted) override
    {
        inner_.copyCurrentEntry(results, node, keepSorted);
    }

private:
    QObject* context_;
    finder::PanelChosenWalk inner_;
};

}  // namespace

namespace {

QString PickerDateFormat(const QLocale& locale)
{
    // The locale's short date, with the whole year: a two-digit year cannot say 1926 or 2026.
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // "M/d/yy" becomes "M/d/yyyy". The test is needed because replace would find "yy" twice in a
    // format that already has "yyyy" and double it to eight letters.
    if (!format.contains("yyyy")) format.replace("yy", "yyyy");
    return format;
}

}  // namespace

// Creates the three tabs and the row of buttons, connects them and finally sets the first enabled
// states. Captions and combo box entries are still blank here; Translate fills them in. The order
// of the tabs is relied on by Translate and by the title bar's click.
TFinderForm::TFinderForm(ToolHost& host, IniFile& ini, QWidget* parent) : QWidget(parent), host_(host), ini_(ini)
{
    const ToolPageFrame frame = MakeToolPageFrame(this, "FinderForm");
    QVBoxLayout* layout = frame.layout;
    pnlAlign_ = frame.align;
    pnlNameTools_ = frame.title;
    pcFinder_ = new QTabWidget(this);
    pcFinder_->setObjectName("pcFinder");
    layout->addWidget(pcFinder_, 1);

    auto check = [](QWidget* parent, const char* name, bool tristate = false) {
        auto* c = new QCheckBox(parent);
        c->setObjectName(name);
        c->setTristate(tristate);
        return c;
    };
    // "&General"
    tsGeneral_ = new QWidget(pcFinder_);
    tsGeneral_->setObjectName("tsGeneral");
    auto* general = new QGridLayout(tsGeneral_);
    lblSearchFor_ = new QLabel(tsGeneral_);
    cmbSearchFor_ = new TMoxComboBox(tsGeneral_);
    cmbSearchFor_->setObjectName("cmbSearchFor");
    // The mask is there before any settings are read, and LoadSettings takes care to keep it.
    cmbSearchFor_->setEditText("*.*");
    lblSearchFor_->setBuddy(cmbSearchFor_);
    lblSearchIn_ = new QLabel(tsGeneral_);
    lbSearchPaths_ = new QListWidget(tsGeneral_);
    lbSearchPaths_->setObjectName("lbSearchPaths");
    btnAdd_ = new QPushButton(tsGeneral_);
    btnAdd_->setObjectName("btnAdd");
    btnEdit_ = new QPushButton(tsGeneral_);
    btnEdit_->setObjectName("btnEdit");
    btnDelete_ = new QPushButton(tsGeneral_);
    btnDelete_->setObjectName("btnDelete");
    chkRecurse_ = check(tsGeneral_, "chkRecurse");
    chkRecurse_->setChecked(true);
    general->addWidget(lblSearchFor_, 0, 0, 1, 3);
    general->addWidget(cmbSearchFor_, 1, 0, 1, 3);
    general->addWidget(lblSearchIn_, 2, 0, 1, 3);
    general->addWidget(lbSearchPaths_, 3, 0, 1, 3);
    general->addWidget(btnAdd_, 4, 0);
    general->addWidget(btnEdit_, 4, 1);
    general->addWidget(btnDelete_, 4, 2);
    general->addWidget(chkRecurse_, 5, 0, 1, 3);
    general->setRowStretch(3, 1);
    pcFinder_->addTab(tsGeneral_, {});

    // "&Advanced"
    tsAdvansed_ = new QWidget(pcFinder_);
    tsAdvansed_->setObjectName("tsAdvansed");
    auto* advanced = new QGridLayout(tsAdvansed_);
    advanced->setVerticalSpacing(3);
    chkDuplicates_ = check(tsAdvansed_, "chkDuplicates");
    chkSameName_ = check(tsAdvansed_, "chkSameName", true);
    chkSameSize_ = check(tsAdvansed_, "chkSameSize", true);
    chkSameContent_ = check(tsAdvansed_, "chkSameContent");
    // While Duplicates is off, these two show the partly checked state and cannot be clicked.
    // duplicatesClicked switches them between that and a plain tick, and Criteria counts just a
    // full tick.
    for (QCheckBox* c : {chkSameName_, chkSameSize_}) {
        c->setCheckState(Qt::PartiallyChecked);
        c->setEnabled(false);
    }
    chkSameContent_->setEnabled(false);
    advanced->addWidget(chkDuplicates_, 0, 0, 1, 2);
    auto* same = new QHBoxLayout;
    same->setContentsMargins(18, 0, 0, 0);
    same->addWidget(chkSameName_);
    same->addWidget(chkSameSize_);
    same->addStretch();
    advanced->addLayout(same, 1, 0, 1, 2);
    auto* sameContent = new QHBoxLayout;
    sameContent->setContentsMargins(18, 0, 0, 0);
    sameContent->addWidget(chkSameContent_);
    advanced->addLayout(sameContent, 2, 0, 1, 2);
    chkDateBetween_ = check(tsAdvansed_, "chkDateBetween");
    dtpDateFirst_ = new QDateTimeEdit(tsAdvansed_);
    dtpDateFirst_->setObjectName("dtpDateFirst");
    dtpDateFirst_->setDisplayFormat(PickerDateFormat(QLocale()));
    dtpDateFirst_->setCalendarPopup(true);
    lblAnd_ = new QLabel(tsAdvansed_);
    dtpDateEnd_ = new QDateTimeEdit(tsAdvansed_);
    dtpDateEnd_->setObjectName("dtpDateEnd");
    dtpDateEnd_->setDisplayFormat(PickerDateFormat(QLocale()));
    dtpDateEnd_->setCalendarPopup(true);
    advanced->addWidget(chkDateBetween_, 3, 0, 1, 2);
    auto* dates = new QHBoxLayout;
    dates->setContentsMargins(18, 0, 0, 0);
    dates->addWidget(dtpDateFirst_, 1);
    dates->addWidget(lblAnd_);
    dates->addWidget(dtpDateEnd_, 1);
    advanced->addLayout(dates, 4, 0, 1, 2);
    chkNotOlderThen_ = check(tsAdvansed_, "chkNotOlderThen");
    spNotOlder_ = new QSpinBox(tsAdvansed_);
    spNotOlder_->setObjectName("spNotOlder");
    spNotOlder_->setRange(0, INT_MAX);   // never negative
    cmbRange_ = new QComboBox(tsAdvansed_);
    cmbRange_->setObjectName("cmbRange");
    // The blank entries are placeholders: Translate uses setItemText, which changes existing
    // entries and adds none. The same goes for the two size lists below.
    for (int i = 0; i < 5; ++i) cmbRange_->addItem({});
    advanced->addWidget(chkNotOlderThen_, 5, 0, 1, 2);
    auto* within = new QHBoxLayout;
    within->setContentsMargins(18, 0, 0, 0);
    within->addWidget(spNotOlder_, 1);
    within->addWidget(cmbRange_, 1);
    advanced->addLayout(within, 6, 0, 1, 2);
    chkFindFilesSize_ = check(tsAdvansed_, "chkFindFilesSize");
    cmbSign_ = new QComboBox(tsAdvansed_);
    cmbSign_->setObjectName("cmbSign");
    for (int i = 0; i < 3; ++i) cmbSign_->addItem({});
    spSize_ = new QSpinBox(tsAdvansed_);
    spSize_->setObjectName("spSize");
    spSize_->setRange(0, INT_MAX);
    cmbSize_ = new QComboBox(tsAdvansed_);
    cmbSize_->setObjectName("cmbSize");
    for (int i = 0; i < 3; ++i) cmbSize_->addItem({});
    advanced->addWidget(chkFindFilesSize_, 7, 0, 1, 2);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setContentsMargins(18, 0, 0, 0);
    sizeRow->addWidget(cmbSign_, 1);
    sizeRow->addWidget(spSize_, 1);
    sizeRow->addWidget(cmbSize_, 1);
    advanced->addLayout(sizeRow, 8, 0, 1, 2);
    gbAttributes_ = new QGroupBox(tsAdvansed_);
    gbAttributes_->setObjectName("gbAttributes");
    auto* attributes = new QGridLayout(gbAttributes_);
    attributes->setVerticalSpacing(2);
    chkArchive_ = check(gbAttributes_, "chkArchive", true);
    chkReadOnly_ = check(gbAttributes_, "chkReadOnly", true);
    chkHidden_ = check(gbAttributes_, "chkHidden", true);
    chkDirectory_ = check(gbAttributes_, "chkDirectory", true);
    chkSystem_ = check(gbAttributes_, "chkSystem", true);
    int a = 0;
    // Fills a grid of two columns row by row: a of 0 and 1 gives the first row, 2 and 3 the
    // second, and System, with a of 4, stands alone in the third. The boxes start partly checked,
    // which Criteria passes on as Grey.
    for (QCheckBox* c : {chkArchive_, chkReadOnly_, chkHidden_, chkDirectory_, chkSystem_}) {
        c->setCheckState(Qt::PartiallyChecked);
        attributes->addWidget(c, a / 2, a % 2);
        ++a;
    }
    advanced->addWidget(gbAttributes_, 9, 0, 1, 2);
    advanced->setRowStretch(10, 1);
    pcFinder_->addTab(tsAdvansed_, {});

    // "By Con&tent"
    tsByText_ = new QWidget(pcFinder_);
    tsByText_->setObjectName("tsByText");
    auto* content = new QGridLayout(tsByText_);
    chkFindText_ = check(tsByText_, "chkFindText");
    cmbTextToFind_ = new TMoxComboBox(tsByText_);
    cmbTextToFind_->setObjectName("cmbTextToFind");
    chkCaseSensitive_ = check(tsByText_, "chkCaseSensitive");
    chkRegex_ = check(tsByText_, "chkRegex");
    lblType_ = new QLabel(tsByText_);
    rbPhrase_ = new QRadioButton(tsByText_);
    rbPhrase_->setObjectName("rbPhrase");
    rbPhrase_->setChecked(true);
    rbOr_ = new QRadioButton(tsByText_);
    rbOr_->setObjectName("rbOr");
    rbAnd_ = new QRadioButton(tsByText_);
    rbAnd_->setObjectName("rbAnd");
    content->addWidget(chkFindText_, 0, 0, 1, 3);
    content->addWidget(cmbTextToFind_, 1, 0, 1, 3);
    content->addWidget(chkCaseSensitive_, 2, 0, 1, 3);
    content->addWidget(chkRegex_, 3, 0, 1, 3);
    content->addWidget(lblType_, 4, 0, 1, 3);
    content->addWidget(rbPhrase_, 5, 0);
    content->addWidget(rbOr_, 5, 1);
    content->addWidget(rbAnd_, 5, 2);
    content->setRowStretch(6, 1);
    pcFinder_->addTab(tsByText_, {});

    chkFindInSelDirs_ = check(this, "chkFindInSelDirs");
    chkFindInSelDirs_->setEnabled(false);
    layout->addWidget(chkFindInSelDirs_);
    auto* buttons = new QHBoxLayout;
    btnStartOperation_ = new QPushButton(this);
    btnStartOperation_->setObjectName("btnStartOperation");
    btnHelpFinder_ = new QPushButton(this);
    btnHelpFinder_->setObjectName("btnHelpFinder");
    buttons->addStretch();
    buttons->addWidget(btnStartOperation_);
    buttons->addWidget(btnHelpFinder_);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(pnlNameTools_, &ToolTitleBar::clicked, this, [this] {
        // One first box per tab, in the order the tabs were added. The clamp covers an index of
        // -1, which Qt gives when there is no current tab.
        QWidget* first[] = {cmbSearchFor_, chkDateBetween_, chkFindText_};
        first[std::clamp(pcFinder_->currentIndex(), 0, 2)]->setFocus();
    });
    connect(btnAdd_, &QPushButton::clicked, this, &TFinderForm::btnAddClick);
    connect(btnEdit_, &QPushButton::clicked, this, &TFinderForm::btnEditClick);
    connect(btnDelete_, &QPushButton::clicked, this, &TFinderForm::btnDeleteClick);
    connect(lbSearchPaths_, &QListWidget::itemDoubleClicked, this, &TFinderForm::btnEditClick);
    connect(lbSearchPaths_, &QListWidget::currentRowChanged, this, &TFinderForm::UpdateFinderButtons);
    connect(chkRecurse_, &QCheckBox::clicked, this, &TFinderForm::UpdateFinderButtons);
    // This box decides by itself whether a search can start, so the host is told as well as the
    // page's own buttons.
    connect(chkFindInSelDirs_, &QCheckBox::clicked, this, [this] {
        UpdateFinderButtons();
        host_.updateStartAction();
    });
    connect(chkDuplicates_, &QCheckBox::clicked, this, &TFinderForm::duplicatesClicked);
    connect(chkSameName_, &QCheckBox::clicked, this, [this] { sameClicked(chkSameName_); });
    connect(chkSameSize_, &QCheckBox::clicked, this, [this] { sameClicked(chkSameSize_); });
    // The two date conditions exclude each other, though both may be off. The signal is clicked
    // and not toggled, so the setChecked call does not set off the other box's handler.
    connect(chkDateBetween_, &QCheckBox::clicked, this, [this](bool on) {
        if (on) chkNotOlderThen_->setChecked(false);
    });
    connect(chkNotOlderThen_, &QCheckBox::clicked, this, [this](bool on) {
        if (on) chkDateBetween_->setChecked(false);
    });
    connect(chkFindText_, &QCheckBox::clicked, this, &TFinderForm::findTextClicked);
    connect(chkRegex_, &QCheckBox::clicked, this, &TFinderForm::findTextClicked);
    connect(btnStartOperation_, &QPushButton::clicked, this, &TFinderForm::btnStartOperationClick);
    connect(btnHelpFinder_, &QPushButton::clicked, this, &TFinderForm::ShowHelp);
    cmbSearchFor_->installEventFilter(this);
    cmbTextToFind_->installEventFilter(this);
    lbSearchPaths_->installEventFilter(this);
    // Both are called by hand because no click has happened yet; without them the text fields and
    // Start would be enabled on an empty page.
    findTextClicked();
    UpdateFinderButtons();
    setMinimumSize(280, 420);
}

TFinderForm::~TFinderForm() = default;

void TFinderForm::Initialize()
{
    btnStartOperation_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnHelpFinder_->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    const QDate today = QDate::currentDate();
    // The pickers display just the date, but Criteria reads the time too. Starting at 0:00:00 and
    // ending at 23:59:59 makes a range from today to today cover the day; two midnights would
    // leave it empty.
    dtpDateFirst_->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    dtpDateEnd_->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    Translate(base_);
}

void TFinderForm::RegisterDefaultTexts(int base)
{
    base_ = base;
    SetTexts(base, kDefaultTexts);
    TSrchRes::RegisterDefaultTexts();
}

// Can be called again for another language: it overwrites captions and entry texts in place, so
// ticks, list positions and typed texts stay as they are.
void TFinderForm::Translate(int base)
{
    base_ = base;
    auto t = [base](int offset) { return uiText(base + offset); };
    pnlNameTools_->setText(t(0));
    pcFinder_->setTabText(0, t(2));
    lblSearchFor_->setText(t(3));
    lblSearchIn_->setText(t(4));
    btnAdd_->setText(t(5));
    btnEdit_->setText(t(6));
    btnDelete_->setText(t(7));
    chkRecurse_->setText(t(8));
    pcFinder_->setTabText(1, t(9));
    chkDuplicates_->setText(t(10));
    chkSameName_->setText(t(11));
    chkSameSize_->setText(t(12));
    chkDateBetween_->setText(t(13));
    lblAnd_->setText(t(14));
    chkNotOlderThen_->setText(t(15));
    for (int i = 0; i < 5; ++i) cmbRange_->setItemText(i, t(16 + i));
    chkFindFilesSize_->setText(t(21));
    // The fields after a check box are named by its text for screen readers.
    dtpDateFirst_->setAccessibleName(t(13).remove('&'));
    dtpDateEnd_->setAccessibleName(t(14).remove('&'));
    spNotOlder_->setAccessibleName(t(15).remove('&'));
    spSize_->setAccessibleName(t(21).remove('&'));
    for (int i = 0; i < 3; ++i) cmbSign_->setItemText(i, t(22 + i));
    for (int i = 0; i < 3; ++i) cmbSize_->setItemText(i, t(25 + i));
    gbAttributes_->setTitle(t(28));
    chkArchive_->setText(t(29));
    chkReadOnly_->setText(t(30));
    chkHidden_->setText(t(31));
    chkDirectory_->setText(t(32));
    chkSystem_->setText(t(33));
    pcFinder_->setTabText(2, t(34));
    chkFindText_->setText(t(35));
    chkCaseSensitive_->setText(t(36));
    chkRegex_->setText(QStringLiteral("Regular expression"));
    lblType_->setText(t(37));
    rbPhrase_->setText(t(38));
    rbOr_->setText(t(39));
    rbAnd_->setText(t(40));
    chkFindInSelDirs_->setText(t(41));
    btnStartOperation_->setText(t(42));
    btnHelpFinder_->setText(t(43));
    chkSameContent_->setText(t(44));
}

void TFinderForm::LoadSettings()
{
    const FinderSettings s = LoadFinderSettings(ini_);
    // setHistory may change the text shown, so the mask is saved and put back. The content box
    // gets its history too, but starts empty.
    const QString mask = cmbSearchFor_->currentText();
    cmbSearchFor_->setHistory(s.MASK_FINDER.entries, s.MASK_FINDER.position);
    cmbSearchFor_->setEditText(mask);
    cmbTextToFind_->setHistory(s.FIND_TEXT.entries, s.FIND_TEXT.position);
    cmbTextToFind_->setEditText({});
    lbSearchPaths_->clear();
    // Blank paths in the settings are skipped, since a blank line would count as a path and enable
    // Start.
    for (const std::string& p : s.SEARCH_PATHS)
        if (!p.empty()) lbSearchPaths_->addItem(qs(p));
    chkRecurse_->setChecked(s.RECURSE_SUBDIRECTORIES != 0);
    UpdateFinderButtons();
}

void TFinderForm::SaveSettings()
{
    FinderSettings s;
    s.MASK_FINDER = {cmbSearchFor_->history().slotEntries(), cmbSearchFor_->history().position()};
    s.FIND_TEXT = {cmbTextToFind_->history().slotEntries(), cmbTextToFind_->history().position()};
    for (const QString& p : SearchPaths()) s.SEARCH_PATHS.push_back(us(p));
    s.RECURSE_SUBDIRECTORIES = chkRecurse_->isChecked() ? 1 : 0;
    SaveFinderSettings(ini_, s);
}

QStringList TFinderForm::SearchPaths() const
{
    QStringList paths;
    for (int i = 0; i < lbSearchPaths_->count(); ++i) paths << lbSearchPaths_->item(i)->text();
    return paths;
}

// Brings the buttons in line with the path list. It is called after changes to the list, and from
// CanStart after the "selected only" box has been enabled or disabled, because it looks at that
// state.
void TFinderForm::UpdateFinderButtons()
{
    const bool selected = lbSearchPaths_->currentRow() >= 0;
    btnDelete_->setEnabled(selected);
    btnEdit_->setEnabled(selected);
    const bool lines = lbSearchPaths_->count() > 0;
    lbSearchPaths_->setEnabled(lines);
    // With no path listed, the chosen entries are the one place left to search, so the box is
    // ticked for the user and cannot be cleared until a path is added. A disabled box is left
    // alone, and Start then goes off.
    if (!lines && chkFindInSelDirs_->isEnabled()) chkFindInSelDirs_->setChecked(true);
    btnStartOperation_->setEnabled(lines || chkFindInSelDirs_->isChecked());
}

// With an empty path list and two chosen entries the box gets ticked and Start is enabled; with
// nothing chosen the box is cleared and Start is disabled. The box has to be set before
// UpdateFinderButtons reads it. A null source counts as nothing chosen.
bool TFinderForm::CanStart(const TstateOfBrowser* source)
{
    const bool chosen = source != nullptr && source->ChosenCount > 0;
    chkFindInSelDirs_->setEnabled(chosen);
    if (!chosen) chkFindInSelDirs_->setChecked(false);
    UpdateFinderButtons();
    // The updates above may have disabled the widget that had the focus, for example the list or
    // Start, so the focus goes to the mask box, which this page does not disable.
    QWidget* focus = focusWidget();
    if (focus != nullptr && !focus->isEnabled()) cmbSearchFor_->setFocus();
    return btnStartOperation_->isEnabled();
}

void TFinderForm::Launch()
{
    // Going through the button makes a start from outside obey the same condition as a click.
    if (btnStartOperation_->isEnabled()) btnStartOperation_->click();
}

void TFinderForm::ShowHelp() { host_.showHelp("::/FINDER.htm"); }
void TFinderForm::SetAlignPanelVisible(bool visible) { pnlAlign_->setVisible(visible); }

QString TFinderForm::AskSearchPath(const QString& prompt, const QString& initial)
{
    return host_.ui.askText(this, prompt, initial, nullptr);
}

void TFinderForm::btnAddClick()
{
    // The folder the user looks at is the likely one to search.
    QString proposal = "/";
    // The panel's folder is proposed if there is a panel state, it is initialised, it has a node 1
    // to take the path from and it does not show the basket. Otherwise the proposal stays at the
    // root.
    if (const panels::TstateOfBrowser* source = host_.sourceState();
        source != nullptr && source->IsInitialised() && source->NodeCount >= 1 && (source->ViewFlags & panels::kViewBasket) == 0)
        proposal = QString::fromStdString(panels::NodePath(*source, 1));
    const QString path = AskSearchPath(uiText(108), proposal);
    if (path.isEmpty()) return;
    // A path added means "search here": the search through the chosen entries alone would pass it by.
    chkFindInSelDirs_->setChecked(false);
    lbSearchPaths_->addItem(path);
    // The new line becomes current, so Edit and Delete apply to it at once.
    lbSearchPaths_->setCurrentRow(lbSearchPaths_->count() - 1);
    UpdateFinderButtons();
    host_.updateStartAction();
}

// Reached from the button and from a double click, and works on the current line in both cases. An
// empty answer keeps the old path, so editing cannot produce a blank line.
void TFinderForm::btnEditClick()
{
    QListWidgetItem* item = lbSearchPaths_->currentItem();
    if (item == nullptr) return;
    const QString path = AskSearchPath(uiText(109), item->text());
    if (!path.isEmpty()) item->setText(path);
}

void TFinderForm::btnDeleteClick()
{
    const int row = lbSearchPaths_->currentRow();
    if (row < 0) return;
    // takeItem removes the line from the list and leaves the item to the caller, who has to delete
    // it.
    delete lbSearchPaths_->takeItem(row);
    // The selection stays at the same place or moves up at the end: deleting row 2 of 3 leaves two
    // lines, and min(2, 1) selects row 1. Delete can thus be pressed repeatedly.
    if (lbSearchPaths_->count() > 0) lbSearchPaths_->setCurrentRow(std::min(row, lbSearchPaths_->count() - 1));
    UpdateFinderButtons();
    if (lbSearchPaths_->count() == 0) cmbSearchFor_->setFocus();
    host_.updateStartAction();
}

// Turning Duplicates on ticks both name and size as the starting choice. Turning it off takes them
// back to the partly checked state and clears "Same content", so none of the three counts as set
// in Criteria.
void TFinderForm::duplicatesClicked()
{
    const bool on = chkDuplicates_->isChecked();
    for (QCheckBox* c : {chkSameName_, chkSameSize_}) {
        c->setCheckState(on ? Qt::Checked : Qt::PartiallyChecked);
        c->setEnabled(on);
    }
    chkSameContent_->setEnabled(on);
    if (!on) chkSameContent_->setChecked(false);
}

void TFinderForm::sameClicked(QCheckBox* box)
{
    // Two states while enabled; at least one of the pair stays checked.
    if (box->checkState() == Qt::PartiallyChecked) box->setCheckState(Qt::Unchecked);
    // If clearing one box would leave neither ticked, the other gets the tick: clearing "Same
    // name" while "Same size" is off turns "Same size" on. setCheckState raises no clicked signal,
    // so this does not call itself again.
    QCheckBox* other = box == chkSameName_ ? chkSameSize_ : chkSameName_;
    if (box->checkState() == Qt::Unchecked && other->checkState() != Qt::Checked) other->setCheckState(Qt::Checked);
}

// The text, case and expression boxes depend on "Find text" alone, while the phrase, OR and AND
// choice also needs the expression box to be off. Both check boxes call this, and so does the
// constructor.
void TFinderForm::findTextClicked()
{
    const bool on = chkFindText_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{cmbTextToFind_, chkCaseSensitive_, chkRegex_})
        w->setEnabled(on);
    // An expression is one pattern: it has no words to combine.
    const bool words = on && !chkRegex_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblType_, rbPhrase_, rbOr_, rbAnd_}) w->setEnabled(words);
}

// Takes a snapshot of the page, so the search does not have to read widgets. Values are copied
// even where their condition is off: a date range is filled in with dateBetween false, and the
// flag tells whether it counts.
finder::FinderCriteria TFinderForm::Criteria() const
{
    finder::FinderCriteria c;
    c.searchFor = us(cmbSearchFor_->currentText());
    for (const QString& p : SearchPaths()) c.searchPaths.push_back(us(p));
    c.recurse = chkRecurse_->isChecked();
    c.duplicates = chkDuplicates_->isChecked();
    c.sameName = chkSameName_->checkState() == Qt::Checked;
    c.sameSize = chkSameSize_->checkState() == Qt::Checked;
    c.sameContent = chkSameContent_->isChecked();
    c.dateBetween = chkDateBetween_->isChecked();
    c.dateFirst = localOf(dtpDateFirst_->dateTime());
    c.dateEnd = localOf(dtpDateEnd_->dateTime());
    c.notOlderThan = chkNotOlderThen_->isChecked();
    c.notOlderAmount = spNotOlder_->value();
    c.notOlderUnit = cmbRange_->currentIndex();
    c.fileSize = chkFindFilesSize_->isChecked();
    // The list position is cast straight to the enum, so the entries set by Translate (equal, more
    // than, less than) and the enum's values must keep the same order. The size units below depend
    // on the same rule.
    c.sizeSign = static_cast<finder::SizeSign>(cmbSign_->currentIndex());
    // The spin box starts at 0, so the cast to an unsigned type cannot turn a negative number into
    // a huge one.
    c.sizeValue = static_cast<std::uint64_t>(spSize_->value());
    c.sizeUnit = static_cast<finder::SizeUnit>(cmbSize_->currentIndex());
    c.archive = boxState(chkArchive_);
    c.readOnly = boxState(chkReadOnly_);
    c.hidden = boxState(chkHidden_);
    c.directory = boxState(chkDirectory_);
    c.system = boxState(chkSystem_);
    c.findText = chkFindText_->isChecked();
    c.textToFind = us(cmbTextToFind_->currentText());
    c.caseSensitive = chkCaseSensitive_->isChecked();
    // Phrase is the fallback when neither AND nor OR is checked.
    c.termsMode = rbAnd_->isChecked() ? finder::TermsMode::And : rbOr_->isChecked() ? finder::TermsMode::Or : finder::TermsMode::Phrase;
    c.onlyChosen = chkFindInSelDirs_->isChecked();
    return c;
}

// Returns a test that can be called with a path and a stop flag. The lambda shares ownership of
// the compiled expression, so it lives as long as any copy of the test. The reach is read from the
// settings once, here, and not again for each file.
finder::ContentTest TFinderForm::RegexTest(const finder::FinderCriteria& criteria) const
{
    engines::TRegexError error;
    std::shared_ptr<const engines::TRegex> regex =
        engines::TRegex::Compile(criteria.textToFind, criteria.caseSensitive, false, error);
    // The result is an empty test when the expression does not compile. btnStartOperationClick has
    // by then compiled the same text with the same case setting, and does not come this far on an
    // error.
    if (!regex) return {};
    const auto reach = static_cast<std::size_t>(LoadRegexMatchReach(ini_));
    return [regex, reach](const std::string& path, const std::atomic<bool>* stop) {
        return engines::RegexFileContains(*regex, path, stop, reach);
    };
}

// Runs one search from the check of its expression to the cleanup. An expression that does not
// compile ends it before the histories, the result state or the panels have been touched.
void TFinderForm::btnStartOperationClick()
{
    const finder::FinderCriteria criteria = Criteria();
    if (criteria.findText && chkRegex_->isChecked()) {
        engines::TRegexError error;
        if (!engines::TRegex::Compile(criteria.textToFind, criteria.caseSensitive, false, error)) {
            ToolMessage(host_, QMessageBox::Critical,
                        QString::fromStdString("The regular expression does not compile at offset " +
                                               std::to_string(error.Offset) + ": " + error.Message));
            return;
        }
    }
    // Texts go into the histories after the check, so a rejected expression is not remembered;
    // empty boxes add nothing.
    for (TMoxComboBox* box : {cmbSearchFor_, cmbTextToFind_})
        if (!box->currentText().isEmpty()) box->addCurrentToHistory();
    // The state and the walk are declared outside the inner block because the window and the
    // worker refer to them. They have to last until both are destroyed at its end.
    panels::TstateOfBrowser results;
    finder::PrepareFinderState(criteria, results);
    panels::TChosenWalk walk(host_.walkHost());
    {
        // Declared so that the view (which joins the worker's thread) goes first.
        std::unique_ptr<GuiChosenWalk> chosen;
        std::unique_ptr<FinderWindowHost> windowHost;
        std::unique_ptr<finder::TFinder> worker;
        TSrchRes view(host_);
        view.PrepareForSearch(results, criteria.duplicates);
        windowHost = std::make_unique<FinderWindowHost>(view);
        worker = std::make_unique<finder::TFinder>(results, *windowHost, host_.generalOptions());
        // The two sources exclude each other: the worker gets the listed paths with the recursion
        // flag, or the walk over the chosen entries. In the second case the listed paths are not
        // passed at all.
        if (!criteria.onlyChosen) {
            worker->SearchPaths = criteria.searchPaths;
            worker->Recurse = criteria.recurse;
        } else {
            chosen = std::make_unique<GuiChosenWalk>(&view, walk);
            worker->SetChosenWalk(chosen.get());
        }
        if (criteria.findText) {
            // The choice becomes two flags: Phrase passes true here and leaves AllWords false, OR
            // gives false and false, and AND gives false and true.
            worker->SetContentTerms(criteria.textToFind, criteria.caseSensitive,
                                    criteria.termsMode == finder::TermsMode::Phrase, host_.codePages().AnsiCodePage);
            worker->AllWords = criteria.termsMode == finder::TermsMode::And;
        }
        // Set in addition to the terms above when the text is an expression.
        if (criteria.findText && chkRegex_->isChecked()) worker->SetContentTest(RegexTest(criteria));
        worker->SetStatusSuffix(us(uiText(107)));
        worker->SetScanThreads(finder::TFinder::DefaultScanThreads());
        finder::TFinder* w = worker.get();
        // The window gets three callbacks: one to run the search, one to stop it and one to ask
        // for the current path. They share a plain pointer, which holds because the worker is
        // destroyed after the window.
        view.startSearch([w] { w->Execute(); return 0; }, [w] { w->Terminate(); }, [w] { return w->CurrentPath(); });
        host_.setBusy(true);
        if (onResultsWindow) onResultsWindow(view);
        host_.ui.runModal(view);
    }
    // This runs for both kinds of search, whether or not a walk over chosen entries was begun. The
    // result state is freed here and not earlier, because up to the end of the block the window
    // and the worker still referred to it.
    walk.EndChosenFiles();
    panels::FreeState(results);
    host_.setBusy(false);
    host_.refreshPanels();
}

// Enter in the mask or text box starts the search. The key is swallowed even when Start is
// disabled, so the box does not act on it either. Delete in the path list needs no test here,
// because btnDeleteClick returns when no line is current.
bool TFinderForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (watched == cmbSearchFor_ || watched == cmbTextToFind_)) {
            if (btnStartOperation_->isEnabled()) btnStartOperation_->click();
            return true;
        }
        if (watched == lbSearchPaths_ && key->key() == Qt::Key_Delete) {
            btnDeleteClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vrx::gui
