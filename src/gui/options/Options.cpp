/*
 * Builds the options dialog, fills it from the program's settings and writes the user's choices
 * back. The constructor makes the widgets once; each show event then sets their texts, rebuilds
 * the page list and loads the current settings into them. Edits pass through SettingChanged, which
 * enables Apply and Save, and loading_ mutes it while code rather than the user changes the
 * widgets. OK, Apply and Save all go through PressedApply, which updates the shared settings and
 * then, if there is a main form, its panels and menus. Save also writes the settings out.
 */
#include "gui/options/Options.h"

#include "core/ColourTable.h"
#include "core/LanguageFiles.h"
#include "core/Translator.h"
#include "gui/options/OptionsTexts.h"
#include "gui/panels/BrowserForm.h"
#include "gui/panels/Favorites.h"
#include "gui/plugins/PluginMenu.h"
#include "gui/shell/MainForm.h"
#include "gui/shell/ProgramContext.h"
#include "platform/CodePage.h"
#include "platform/ProgramFolders.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vrx::gui {

// Static, so it outlives a single dialog: settings applied in one dialog and not yet saved keep
// the Save button enabled when the dialog is shown again.
bool TOptions::AppliedNotSaved = false;

// Hands the dialog's English texts to the translator. The static flag lets the loop run once per
// process, so each TOptions constructor can call this freely.
void RegisterOptionsTexts()
{
    static bool done = false;
    if (done) return;
    done = true;
    for (const OptionsText& t : kOptionsTexts) Translator().SetText(t.id, t.english);
}

namespace {

// Asks uiText first and, when that gives nothing, searches the built-in English table for the id.
// An id found in neither place yields an empty string, so a caption with a wrong id shows up blank
// rather than failing.
QString text(int id)
{
    const QString t = uiText(id);
    if (!t.isEmpty()) return t;
    for (const OptionsText& o : kOptionsTexts)
        if (o.id == id) return QString::fromUtf8(o.english);
    return {};
}

// Splits the packed colour into its bytes, red highest: 0x112233 becomes red 17, green 34 and blue
// 51. Slots count from 1 here, while the arrays that hold the colours count from 0.
QColor slotColour(int slot, int index)
{
    const std::uint32_t rgb = MainColourRgb(slot, index);
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Gives one label its own colours. Without the auto-fill flag the label would not paint its Window
// colour, and the background of its parent would show through.
void paintLabel(QLabel* label, const QColor& background, const QColor& foreground)
{
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, foreground);
    label->setPalette(p);
}

// Pages in tree order; the last two are built but never reachable.
enum Page { kPageLayout, kPageDisplay, kPageLanguage, kPageFileview, kPageEditView, kPageColours,
            // The page number is used in three places: as the index in the page stack, as the
            // position in pageTitles_ and as the data of the tree item. A new page must therefore
            // go into the same position in pageTitles_, and kPageCount must stay last.
            kPageConfirmations, kPageOperation, kPageFavorites, kPageCodePages, kPagePlugins, kPageTools, kPageCount };

}  // namespace

// Turns a font into one line of text. The style is a sum of bits, 1 bold, 2 italic, 4 underline
// and 8 strike-out, so "Sans", 10 and 5 give "Sans, 10, BU", while style 0 gives "Sans, 10,
// Normal".
QString FontDescription(const QString& family, int size, int style)
{
    QString letters;
    if (style & 1) letters += 'B';
    if (style & 2) letters += 'I';
    if (style & 4) letters += 'U';
    if (style & 8) letters += 'S';
    return QString("%1, %2, %3").arg(family).arg(size).arg(letters.isEmpty() ? QString("Normal") : letters);
}

// Derives what a panel needs for drawing from the stored settings alone, so the dialog can use it
// both for its font sample and for the panels in PressedApply.
PanelLook PanelLookFromSettings(const MainSettings& settings)
{
    const MainFormSettings& s = settings.mainForm;
    const BrowserFontSettings& f = settings.browser;
    PanelLook look;
    QFont font = QApplication::font();
    // An empty name and "Tahoma" both count as no choice, and the application font's family stays.
    if (!f.FilesFontName.empty() && f.FilesFontName != "Tahoma") font.setFamily(QString::fromStdString(f.FilesFontName));
    // Zero or a negative size keeps the application's size. Other sizes are raised to at least 9,
    // so a stored 8 is shown as 9 and a stored 12 stays 12.
    if (f.FilesFontSize > 0) font.setPointSize(std::max(f.FilesFontSize, 9));
    font.setBold((f.FilesFontStyle & 1) != 0);
    font.setItalic((f.FilesFontStyle & 2) != 0);
    font.setUnderline((f.FilesFontStyle & 4) != 0);
    font.setStrikeOut((f.FilesFontStyle & 8) != 0);
    look.font = font;
    // Slot n reads MainColor[n - 1]: text, background, mark, cursor and cursor text, in that
    // order. The colour combos use the same numbering, so a change of order must be made in both
    // places.
    look.text = slotColour(1, s.MainColor[0]);
    look.background = slotColour(2, s.MainColor[1]);
    look.mark = slotColour(3, s.MainColor[2]);
    look.cursor = slotColour(4, s.MainColor[3]);
    look.cursorText = slotColour(5, s.MainColor[4]);
    return look;
}

// The form may be null. The dialog then works on the settings alone, and the code that touches
// panels or menus is skipped. The captions stay blank until the first show event.
TOptions::TOptions(ProgramContext& context, TMainForm* form, QWidget* parent)
    : QDialog(parent), context_(context), form_(form)
{
    setObjectName("Options");
    RegisterOptionsTexts();
    build();
}

// Adds a check box to a page, which must already have its layout. The text is not set here: the
// widget and its text id go into captions_, from which Translate sets it, and can set it again
// after a change of language.
QCheckBox* TOptions::box(const char* name, int textId, QWidget* page)
{
    auto* b = new QCheckBox(page);
    b->setObjectName(name);
    captions_.emplace_back(b, textId);
    page->layout()->addWidget(b);
    connect(b, &QCheckBox::toggled, this, [this] { SettingChanged(); });
    return b;
}

// Creates the widgets and connections for the pages and the button row; no setting is read here.
// The signal handlers use widgets from several pages and the bottom buttons, so the order of
// filling and connecting matters in places.
void TOptions::build()
{
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    column->addLayout(row, 1);
    tvOptions_ = new QTreeWidget(this);
    tvOptions_->setObjectName("tvOptions");
    tvOptions_->header()->hide();
    tvOptions_->setRootIsDecorated(false);
    tvOptions_->setItemsExpandable(false);
    tvOptions_->setFixedWidth(160);
    // The dialog watches the list's key presses itself; see eventFilter.
    tvOptions_->installEventFilter(this);
    row->addWidget(tvOptions_);
    OptionsPages_ = new QStackedWidget(this);
    OptionsPages_->setObjectName("OptionsPages");
    row->addWidget(OptionsPages_, 1);
    // Text ids of the page titles, in the order of the Page enum. The code page title sits between
    // 909 and 910, so the ids cannot be computed from the page number.
    pageTitles_ = {901, 902, 903, 904, 905, 906, 907, 908, 909, kTextCodePages, 910, 911};
    std::array<QWidget*, kPageCount> pages{};
    for (int i = 0; i < kPageCount; ++i) {
        pages[static_cast<size_t>(i)] = new QWidget(OptionsPages_);
        // The layout attaches itself to the page passed as its parent. box and the code below rely
        // on page->layout() being there.
        new QVBoxLayout(pages[static_cast<size_t>(i)]);
        OptionsPages_->addWidget(pages[static_cast<size_t>(i)]);
    }
    auto page = [&](int p) { return pages[static_cast<size_t>(p)]; };
    connect(tvOptions_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Clearing the tree can report a null current item, hence the test. The page number comes
        // from the item's data, which buildTree stores.
        if (item != nullptr) OptionsPages_->setCurrentIndex(item->data(0, Qt::UserRole).toInt());
    });

    QWidget* layout = page(kPageLayout);
    chkShowMainToolbar_ = box("chkShowMainToolbar", 916, layout);
    chkShowDriveButtons_ = box("chkShowDriveButtons", 917, layout);
    chkShowDriveButtonsAboveBothWindow_ = box("chkShowDriveButtonsAboveBothWindow", 918, layout);
    chkShowDriveCombobox_ = box("chkShowDriveCombobox", 919, layout);
    chkShowTabStopHeader_ = box("chkShowTabStopHeader", 920, layout);
    chkShowCurrentDirectory_ = box("chkShowCurrentDirectory", 921, layout);
    chkShowStatusLine_ = box("chkShowStatusLine", 922, layout);
    chkShowFunctionsKeyButtons_ = box("chkShowFunctionsKeyButtons", 923, layout);
    chkShowInfoBasketLine_ = box("chkShowInfoBasketLine", 924, layout);
    chkFlatBtnSendToBasket_ = box("chkFlatBtnSendToBasket", 925, layout);
    // The stretch comes after the last widget of a page and takes the spare height, so the boxes
    // stay together at the top.
    static_cast<QVBoxLayout*>(layout->layout())->addStretch();
    // A second connection beside the one made in box: one reports the edit, the other keeps the
    // dependent boxes in step.
    connect(chkShowDriveButtons_, &QCheckBox::toggled, this, [this] { updateDependentBoxes(); });
    connect(chkShowInfoBasketLine_, &QCheckBox::toggled, this, [this] { updateDependentBoxes(); });

    chkShowHidden_ = box("chkShowHidden", 926, page(kPageDisplay));
    static_cast<QVBoxLayout*>(page(kPageDisplay)->layout())->addStretch();

    auto* lblLanguage = new QLabel(page(kPageLanguage));
    captions_.emplace_back(lblLanguage, 927);
    page(kPageLanguage)->layout()->addWidget(lblLanguage);
    lstLanguage_ = new QListWidget(page(kPageLanguage));
    lstLanguage_->setObjectName("lstLanguage");
    lblLanguage->setBuddy(lstLanguage_);
    page(kPageLanguage)->layout()->addWidget(lstLanguage_);
    connect(lstLanguage_, &QListWidget::currentRowChanged, this, [this] { SettingChanged(); });

    QWidget* fileview = page(kPageFileview);
    auto* lblFontCaption = new QLabel(fileview);
    captions_.emplace_back(lblFontCaption, 981);
    fileview->layout()->addWidget(lblFontCaption);
    lblFileFont_ = new QLabel(fileview);
    lblFileFont_->setObjectName("lblFileFont");
    fileview->layout()->addWidget(lblFileFont_);
    lblFileFontEx_ = new QLabel(fileview);
    lblFileFontEx_->setObjectName("lblFileFontEx");
    captions_.emplace_back(lblFileFontEx_, 929);
    fileview->layout()->addWidget(lblFileFontEx_);
    btnLCompareFont_ = new QPushButton(fileview);
    btnLCompareFont_->setObjectName("btnLCompareFont");
    captions_.emplace_back(btnLCompareFont_, 930);
    fileview->layout()->addWidget(btnLCompareFont_);
    chkChangeTheLook_ = box("chkChangeTheLook", 931, fileview);
    static_cast<QVBoxLayout*>(fileview->layout())->addStretch();
    // Lets the user pick the font of the file lists, starting from the one shown in the sample. A
    // chooseFont function, when set, takes the place of Qt's dialog; it must return false for a
    // cancelled choice.
    connect(btnLCompareFont_, &QPushButton::clicked, this, [this] {
        QFont font = lblFileFontEx_->font();
        bool ok = false;
        if (chooseFont)
            ok = chooseFont(font);
        else
            font = QFontDialog::getFont(&ok, font, this);
        if (!ok) return;
        font_ = font;
        lblFileFontEx_->setFont(font);
        // Packs the style into the same bits that FontDescription and PanelLookFromSettings read:
        // bold with underline gives 1 | 4 = 5.
        const int style = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
                          (font.strikeOut() ? 8 : 0);
        BrowserFontSettings& f = context_.settings.browser;
        f.FilesFontName = font.family().toStdString();
        f.FilesFontSize = font.pointSize();
        f.FilesFontStyle = style;
        lblFileFont_->setText(FontDescription(font.family(), font.pointSize(), style));
        changes_ |= kChangedFont;
        SettingChanged();
    });

    QWidget* editView = page(kPageEditView);
    // Makes one row of label, edit line and browse button. The last two parameters are references
    // to the member pointers, so the new widgets end up in the dialog's fields.
    auto programRow = [&](const char* editName, const char* buttonName, int caption, QLineEdit*& edit,
                          QPushButton*& button) {
        auto* label = new QLabel(editView);
        captions_.emplace_back(label, caption);
        editView->layout()->addWidget(label);
        auto* line = new QHBoxLayout;
        edit = new QLineEdit(editView);
        edit->setObjectName(editName);
        button = new QPushButton(">>", editView);
        button->setObjectName(buttonName);
        line->addWidget(edit, 1);
        line->addWidget(button);
        static_cast<QVBoxLayout*>(editView->layout())->addLayout(line);
        // textEdited reports typing but not setText, so loading the stored path does not count as
        // an edit. For the same reason the browse button has to call SettingChanged itself.
        connect(edit, &QLineEdit::textEdited, this, [this] { SettingChanged(); });
        // The click handler runs long after programRow has returned, so it gets its own copy of
        // the pointer to the edit line.
        QLineEdit* target = edit;
        connect(button, &QPushButton::clicked, this, [this, target] {
            const QString chosen = chooseProgram ? chooseProgram(target->text())
                                                 : QFileDialog::getOpenFileName(this, windowTitle(), target->text(), text(980));
            // An empty answer means the choice was cancelled, and the old path stays.
            if (chosen.isEmpty()) return;
            target->setText(chosen);
            SettingChanged();
        });
    };
    programRow("edtEditor", "btnSelectEditor", 932, edtEditor_, btnSelectEditor_);
    programRow("edtViewer", "btnSelectViewer", 933, edtViewer_, btnSelectViewer_);
    static_cast<QVBoxLayout*>(editView->layout())->addStretch();

    QWidget* colours = page(kPageColours);
    auto* grid = new QGridLayout;
    static const char* kComboNames[] = {"cmbFontColor", "cmbBackground", "cmbMarkColor", "cmbCursorColor", "cmbCursorFont"};
    for (int slot = 1; slot <= 5; ++slot) {
        auto* label = new QLabel(colours);
        // The slot labels use consecutive text ids, from 934 for slot 1 to 938 for slot 5.
        captions_.emplace_back(label, 933 + slot);
        auto* combo = new QComboBox(colours);
        combo->setObjectName(kComboNames[slot - 1]);
        combo->setProperty("tag", slot);
        // The entries start out blank and get their names in Translate. What counts is the
        // position, which is the colour index stored in MainColor.
        for (int i = 0; i < kColourTableSize; ++i) combo->addItem(QString());
        grid->addWidget(label, slot - 1, 0);
        grid->addWidget(combo, slot - 1, 1);
        colourCombos_[static_cast<size_t>(slot - 1)] = combo;
        // Connected after the entries are added, because adding the first one already changes the
        // current index. colourChanged would then repaint the sample panel, which is created
        // further down.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, slot] { colourChanged(slot); });
    }
    static_cast<QVBoxLayout*>(colours->layout())->addLayout(grid);
    pnlExample_ = new QWidget(colours);
    pnlExample_->setObjectName("pnlExample");
    pnlExample_->setAutoFillBackground(true);
    auto* sample = new QVBoxLayout(pnlExample_);
    // Each tuple holds the address of a member pointer, so the loop both creates the label and
    // stores it in its field. The button loops below work the same way.
    for (auto [label, name, id] : {std::tuple{&lblText_, "lblText", 939}, {&lblMark_, "lblMark", 940},
                                   {&lblCursor_, "lblCursor", 941}}) {
        *label = new QLabel(pnlExample_);
        (*label)->setObjectName(name);
        captions_.emplace_back(*label, id);
        sample->addWidget(*label);
    }
    colours->layout()->addWidget(pnlExample_);
    static_cast<QVBoxLayout*>(colours->layout())->addStretch();

    QWidget* confirm = page(kPageConfirmations);
    chkDeleteNonEmptyDirs_ = box("chkDeleteNonEmptyDirs", 954, confirm);
    chkOverwritingFiles_ = box("chkOverwritingFiles", 955, confirm);
    chkOverwritingReadOnlyFiles_ = box("chkOverwritingReadOnlyFiles", 956, confirm);
    chkOverwritingHiddenSystemFiles_ = box("chkOverwritingHiddenSystemFiles", 957, confirm);
    static_cast<QVBoxLayout*>(confirm->layout())->addStretch();

    QWidget* operation = page(kPageOperation);
    chkSelectoinWithSpace_ = box("chkSelectoinWithSpace", 958, operation);
    chkDeleteToRecycleBin_ = box("chkDeleteToRecycleBin", 959, operation);
    chkSaveSett_ = box("chkSaveSett", 960, operation);
    chkRestoreRenStng_ = box("chkRestoreRenStng", 961, operation);
    chkSelectFilesInSearchResult_ = box("chkSelectFilesInSearchResult", 962, operation);
    chkSelectFilesWhileSendToBasket_ = box("chkSelectFilesWhileSendToBasket", 963, operation);
    // chkRestoreRenStng_ depends on this box, so a click here has to enable or clear it at once.
    connect(chkSaveSett_, &QCheckBox::toggled, this, [this] { updateDependentBoxes(); });
    // Makes a titled pair of radio buttons. Qt makes radio buttons with the same parent exclude
    // each other, so each pair needs its own group box; on the bare page, all four would act as
    // one group.
    auto radioGroup = [&](int title, const char* first, int firstText, const char* second, int secondText,
                          QRadioButton*& a, QRadioButton*& b) {
        auto* group = new QGroupBox(operation);
        captions_.emplace_back(group, title);
        auto* l = new QVBoxLayout(group);
        a = new QRadioButton(group);
        a->setObjectName(first);
        b = new QRadioButton(group);
        b->setObjectName(second);
        captions_.emplace_back(a, firstText);
        captions_.emplace_back(b, secondText);
        l->addWidget(a);
        l->addWidget(b);
        operation->layout()->addWidget(group);
        // Choosing one button unchecks the other, so both report a change. That is harmless, since
        // SettingChanged just enables two buttons.
        for (QRadioButton* r : {a, b}) connect(r, &QRadioButton::toggled, this, [this] { SettingChanged(); });
    };
    radioGroup(964, "rbtSelectedFilesOnly", 965, "rbtAlsoSelectedDirectories", 966, rbtSelectedFilesOnly_,
               rbtAlsoSelectedDirectories_);
    radioGroup(967, "rbtCtrlAltLetter", 968, "rbtAltLetter", 969, rbtCtrlAltLetter_, rbtAltLetter_);
    chkQuickSearchLetter_ = box("chkQuickSearchLetter", 982, operation);
    static_cast<QVBoxLayout*>(operation->layout())->addStretch();

    QWidget* favorites = page(kPageFavorites);
    lbFavoriteDirectories_ = new QListWidget(favorites);
    lbFavoriteDirectories_->setObjectName("lbFavoriteDirectories");
    favorites->layout()->addWidget(lbFavoriteDirectories_);
    auto* fields = new QGridLayout;
    auto* lblName = new QLabel(favorites);
    captions_.emplace_back(lblName, 970);
    edDisplayName_ = new QLineEdit(favorites);
    edDisplayName_->setObjectName("edDisplayName");
    auto* lblPath = new QLabel(favorites);
    captions_.emplace_back(lblPath, 971);
    edPath_ = new QLineEdit(favorites);
    edPath_->setObjectName("edPath");
    btnChoosePath_ = new QPushButton(">>", favorites);
    btnChoosePath_->setObjectName("btnChoosePath");
    fields->addWidget(lblName, 0, 0);
    fields->addWidget(edDisplayName_, 0, 1, 1, 2);
    fields->addWidget(lblPath, 1, 0);
    fields->addWidget(edPath_, 1, 1);
    fields->addWidget(btnChoosePath_, 1, 2);
    static_cast<QVBoxLayout*>(favorites->layout())->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    for (auto [button, name, id] : {std::tuple{&btnAddItem_, "btnAddItem", 972}, {&btnUpdateItem_, "btnUpdateItem", 973},
                                    {&btnRemoveItem_, "btnRemoveItem", 974}, {&btnFavoriteUP_, "btnFavoriteUP", 975},
                                    {&btnFavoriteDown_, "btnFavoriteDown", 976}}) {
        *button = new QPushButton(favorites);
        (*button)->setObjectName(name);
        captions_.emplace_back(*button, id);
        buttons->addWidget(*button);
    }
    static_cast<QVBoxLayout*>(favorites->layout())->addLayout(buttons);
    // Both signals are needed: currentRowChanged covers the keyboard and changes made by code,
    // while itemClicked also fires on the row that is already current and puts its stored name and
    // path back into the fields.
    connect(lbFavoriteDirectories_, &QListWidget::itemClicked, this, [this] { favoriteClicked(); });
    connect(lbFavoriteDirectories_, &QListWidget::currentRowChanged, this, [this] { favoriteClicked(); });
    connect(edDisplayName_, &QLineEdit::textEdited, this, [this] { favoriteFieldEdited(); });
    connect(edPath_, &QLineEdit::textEdited, this, [this] { favoriteFieldEdited(); });
    // Fills the path field from a folder choice. The choice reaches the list only when Add or
    // Update is pressed.
    connect(btnChoosePath_, &QPushButton::clicked, this, [this] {
        const QString start = edPath_->text();
        QString chosen = chooseFolder ? chooseFolder(start) : QFileDialog::getExistingDirectory(this, windowTitle(), start);
        // A cancelled choice leaves the field alone. Otherwise trailing slashes are cut, so
        // "/data/work/" becomes "/data/work", but the length test keeps the root "/" whole.
        if (chosen.isEmpty()) return;
        while (chosen.size() > 1 && chosen.endsWith('/')) chosen.chop(1);
        edPath_->setText(chosen);
        // setText does not send textEdited, so favoriteFieldEdited does not run and the button is
        // enabled here.
        btnUpdateItem_->setEnabled(true);
    });
    // Appends the two fields as a new favourite and selects it. Both must be filled. Names and
    // paths are parallel lists, so here and in the handlers below every change is made to both at
    // the same index.
    connect(btnAddItem_, &QPushButton::clicked, this, [this] {
        if (edDisplayName_->text().isEmpty() || edPath_->text().isEmpty()) return;
        favoriteNames_ << edDisplayName_->text();
        favoritePaths_ << edPath_->text();
        refillFavorites(static_cast<int>(favoriteNames_.size()) - 1);
        btnUpdateItem_->setEnabled(false);
        SettingChanged();
    });
    connect(btnUpdateItem_, &QPushButton::clicked, this, [this] {
        const int i = lbFavoriteDirectories_->currentRow();
        // With no selection currentRow is -1, which must not reach the lists.
        if (i < 0 || i >= favoriteNames_.size()) return;
        favoriteNames_[i] = edDisplayName_->text();
        favoritePaths_[i] = edPath_->text();
        refillFavorites(i);
        btnUpdateItem_->setEnabled(false);
        SettingChanged();
    });
    connect(btnRemoveItem_, &QPushButton::clicked, this, [this] {
        const int i = lbFavoriteDirectories_->currentRow();
        if (i < 0 || i >= favoriteNames_.size()) return;
        favoriteNames_.removeAt(i);
        favoritePaths_.removeAt(i);
        // Selects the entry that moved into the gap, or the new last one: removing row 2 of three
        // selects row 1. Removing the sole entry gives -1, which refillFavorites takes as no
        // selection.
        refillFavorites(std::min(i, static_cast<int>(favoriteNames_.size()) - 1));
        SettingChanged();
    });
    // Up and Down share one handler and differ just in the step, -1 or 1.
    for (auto [button, step] : {std::pair{btnFavoriteUP_, -1}, {btnFavoriteDown_, 1}}) {
        connect(button, &QPushButton::clicked, this, [this, step] {
            const int i = lbFavoriteDirectories_->currentRow();
            const int j = i + step;
            // The test of i is not covered by those of j: with nothing selected i is -1, and a
            // step down would give j = 0, which looks valid.
            if (favoriteNames_.size() < 2 || i < 0 || j < 0 || j >= favoriteNames_.size()) return;
            favoriteNames_.swapItemsAt(i, j);
            favoritePaths_.swapItemsAt(i, j);
            refillFavorites(j);
            SettingChanged();
        });
    }

    buildCodePagesPage(page(kPageCodePages));

    lbPlugins_ = new QListWidget(page(kPagePlugins));
    lbPlugins_->setObjectName("lbPlugins");
    page(kPagePlugins)->layout()->addWidget(lbPlugins_);
    chkDisablePlugin_ = box("chkDisablePlugin", 977, page(kPagePlugins));
    auto* uninstall = new QPushButton(page(kPagePlugins));
    captions_.emplace_back(uninstall, 978);
    page(kPagePlugins)->layout()->addWidget(uninstall);
    auto* lblBackup = new QLabel(page(kPageTools));
    captions_.emplace_back(lblBackup, 979);
    page(kPageTools)->layout()->addWidget(lblBackup);
    edDirForBackup_ = new QLineEdit(page(kPageTools));
    edDirForBackup_->setObjectName("edDirForBackup");
    page(kPageTools)->layout()->addWidget(edDirForBackup_);
    page(kPageTools)->layout()->addWidget(new QPushButton(">>", page(kPageTools)));

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    // Auto-default is off for these four, so they do not become the button that Enter presses
    // merely by having the focus.
    for (auto [button, name, id] : {std::tuple{&btnOk_, "btnOk", 912}, {&btnCancel_, "btnCancel", 913},
                                    {&btnSaveSettings_, "btnSaveSettings", 914}, {&btnApply_, "btnApply", 915}}) {
        *button = new QPushButton(this);
        (*button)->setObjectName(name);
        (*button)->setAutoDefault(false);
        captions_.emplace_back(*button, id);
        bottom->addWidget(*button);
    }
    column->addLayout(bottom);
    connect(btnOk_, &QPushButton::clicked, this, [this] { btnOkClick(); });
    // Cancel closes the dialog and undoes nothing that Apply has already passed on.
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnApply_, &QPushButton::clicked, this, [this] { btnApplyClick(); });
    connect(btnSaveSettings_, &QPushButton::clicked, this, [this] { btnSaveSettingsClick(); });
}

// Brings the dialog up to date each time it is shown, so edits left in the widgets by a cancelled
// visit are replaced by the current settings.
void TOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    changes_ = 0;
    Translate();
    buildTree();
    lbPlugins_->clear();
    for (const QString& title : PluginTitles()) lbPlugins_->addItem(title);
    // Filling the list and selecting a row send currentRowChanged, which would count as an edit.
    // SetCurSettingInComponents sets the same flag again for its own part.
    loading_ = true;
    lstLanguage_->clear();
    const LanguageChoice choice =
        LanguageList(text(kTextEnglishLanguage).toStdString(), Translator().LanguageFileName(), os::dataFolders());
    for (const std::string& entry : choice.entries) lstLanguage_->addItem(QString::fromStdString(entry));
    lstLanguage_->setCurrentRow(choice.selected);
    loading_ = false;
    SetCurSettingInComponents();
}

// Sets the texts again without rebuilding any widget, so it can run on each show and also right
// after a change of language while the dialog is open.
void TOptions::Translate()
{
    setWindowTitle(text(900));
    tvOptions_->setAccessibleName(text(900));   // the list of the dialog's pages
    // captions_ mixes widget types, and each type sets its text through a different call. Check
    // boxes, radio buttons and push buttons all share the QAbstractButton case.
    for (auto [widget, id] : captions_) {
        const QString t = text(id);
        if (auto* b = qobject_cast<QAbstractButton*>(widget))
            b->setText(t);
        else if (auto* l = qobject_cast<QLabel*>(widget))
            l->setText(t);
        else if (auto* g = qobject_cast<QGroupBox*>(widget))
            g->setTitle(t);
    }
    // Entry i takes the text with id kTextColourDefault + i, so the names must have consecutive
    // ids in the order of the colour table. Changing an entry's text leaves the selection as it
    // is.
    for (QComboBox* combo : colourCombos_)
        for (int i = 0; i < combo->count(); ++i) combo->setItemText(i, text(kTextColourDefault + i));
    cmbOemCodePage_->setItemText(0, text(kTextCodePageFromLocale).arg(QString::fromStdString(os::defaultOemCodePage())));
}

// Lists the pages afresh with titles in the current language and goes back to the first page.
void TOptions::buildTree()
{
    tvOptions_->clear();
    // The last two pages exist for older settings only and are not listed.
    for (int i = 0; i < kPageCount - 2; ++i) {
        auto* item = new QTreeWidgetItem(tvOptions_, QStringList{text(pageTitles_[static_cast<size_t>(i)])});
        item->setData(0, Qt::UserRole, i);
    }
    tvOptions_->setCurrentItem(tvOptions_->topLevelItem(0));
    OptionsPages_->setCurrentIndex(0);
}

// Moves through the page list with the arrow keys, where Left and Right act as Up and Down. An
// arrow key is swallowed even when there is nowhere to go: with ten rows, Down on row 9 gives 10,
// which is out of range, and the selection stays.
bool TOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tvOptions_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        int step = 0;
        if (key == Qt::Key_Down || key == Qt::Key_Right) step = 1;
        if (key == Qt::Key_Up || key == Qt::Key_Left) step = -1;
        if (step != 0) {
            const int row = tvOptions_->indexOfTopLevelItem(tvOptions_->currentItem()) + step;
            if (row >= 0 && row < tvOptions_->topLevelItemCount()) tvOptions_->setCurrentItem(tvOptions_->topLevelItem(row));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Fills the page with the two code page lists. Each entry shows the common name and carries the
// iconv name as its data, and the data is what gets stored.
void TOptions::buildCodePagesPage(QWidget* codePages)
{
    auto combo = [&](const char* name, int caption, bool fromLocale) {
        auto* label = new QLabel(codePages);
        captions_.emplace_back(label, caption);
        auto* c = new QComboBox(codePages);
        c->setObjectName(name);
        label->setBuddy(c);
        // The first entry of the DOS list follows the locale; its text is set by Translate.
        if (fromLocale) c->addItem(QString(), QString());
        for (const os::KnownCodePage& known : os::knownCodePages())
            c->addItem(QString::fromUtf8(known.commonName), QString::fromUtf8(known.iconvName));
        codePages->layout()->addWidget(label);
        codePages->layout()->addWidget(c);
        // Connected after filling, since the first added entry already changes the index and
        // SettingChanged uses buttons that build creates later.
        connect(c, &QComboBox::currentIndexChanged, this, [this] { SettingChanged(); });
        return c;
    };
    cmbAnsiCodePage_ = combo("cmbAnsiCodePage", kTextAnsiCodePage, false);
    cmbOemCodePage_ = combo("cmbOemCodePage", kTextOemCodePage, true);
    chkDetectUtf16_ = box("chkDetectUtf16", kTextDetectUtf16, codePages);
    static_cast<QVBoxLayout*>(codePages->layout())->addStretch();
}

// Loads the settings into the widgets and resets the buttons. PressedApply is its counterpart: a
// new setting needs a line in both.
void TOptions::SetCurSettingInComponents()
{
    loading_ = true;
    const MainFormSettings& s = context_.settings.mainForm;
    // With a form, its live layout is taken instead of the stored one, so the boxes match what is
    // on the screen.
    const std::uint32_t layout = form_ != nullptr ? static_cast<std::uint32_t>(form_->layoutBits()) : s.Layout;
    const std::uint32_t options = s.GeneralCheckContainer;
    auto on = [](std::uint32_t bits, std::uint32_t bit) { return (bits & bit) != 0; };
    chkShowMainToolbar_->setChecked(on(layout, kLayoutMainToolbar));
    // Two bits feed two boxes: either bit ticks the first box, and the panel bit ticks the second
    // as well. PressedApply turns the boxes back into just one of the two bits.
    chkShowDriveButtons_->setChecked(on(layout, kLayoutSharedDriveBar | kLayoutPanelDriveButtons));
    chkShowDriveButtonsAboveBothWindow_->setChecked(on(layout, kLayoutPanelDriveButtons));
    chkShowDriveCombobox_->setChecked(on(layout, kLayoutDriveCombo));
    chkShowTabStopHeader_->setChecked(on(layout, kLayoutTabstopHeader));
    chkShowCurrentDirectory_->setChecked(on(layout, kLayoutCurrentDirectory));
    chkShowStatusLine_->setChecked(on(layout, kLayoutStatusLine));
    chkShowFunctionsKeyButtons_->setChecked(on(layout, kLayoutFunctionKeys));
    // This bit means hidden, so the box shows its opposite: ticked while the bit is clear. The
    // same goes for chkDeleteNonEmptyDirs_ below, whose bit means do not ask.
    chkShowInfoBasketLine_->setChecked(!on(layout, kLayoutHideBasketStatus));
    chkFlatBtnSendToBasket_->setChecked(on(layout, kLayoutFlatSendToBasket));
    chkShowHidden_->setChecked(on(options, kGeneralShowHidden));
    chkChangeTheLook_->setChecked(on(options, kGeneralMarkUpperCaseNames));
    chkDeleteNonEmptyDirs_->setChecked(!on(options, kGeneralNoAskDeleteNonEmpty));
    chkOverwritingFiles_->setChecked(on(options, kGeneralAskOverwrite));
    chkOverwritingReadOnlyFiles_->setChecked(on(options, kGeneralAskReadOnly));
    chkOverwritingHiddenSystemFiles_->setChecked(on(options, kGeneralAskHiddenSystem));
    chkSelectoinWithSpace_->setChecked(on(options, kGeneralFolderSpaceOnSpace));
    chkDeleteToRecycleBin_->setChecked(on(options, kGeneralDeleteToTrash));
    chkSaveSett_->setChecked(on(options, kGeneralSaveOnExit));
    chkRestoreRenStng_->setChecked(on(options, kGeneralRestoreRenamer));
    chkSelectFilesInSearchResult_->setChecked(on(options, kGeneralChooseFoundFiles));
    chkSelectFilesWhileSendToBasket_->setChecked(on(options, kGeneralChooseWhenSending));
    (on(options, kGeneralNumPlusFilesOnly) ? rbtSelectedFilesOnly_ : rbtAlsoSelectedDirectories_)->setChecked(true);
    rbtCtrlAltLetter_->setChecked(on(options, kGeneralQuickSearchCtrlAlt));
    chkQuickSearchLetter_->setChecked(on(options, kGeneralQuickSearchLetter));
    // If both bits are set, kGeneralQuickSearchCtrlAlt wins and this button is not chosen.
    rbtAltLetter_->setChecked(on(options, kGeneralQuickSearchAlt) && !on(options, kGeneralQuickSearchCtrlAlt));
    edtEditor_->setText(QString::fromStdString(s.Editor));
    edtViewer_->setText(QString::fromStdString(s.Viewer));
    const BrowserFontSettings& f = context_.settings.browser;
    font_ = PanelLookFromSettings(context_.settings).font;
    lblFileFontEx_->setFont(font_);
    lblFileFont_->setText(FontDescription(QString::fromStdString(f.FilesFontName), f.FilesFontSize, f.FilesFontStyle));
    for (int slot = 1; slot <= 5; ++slot) {
        // The index comes from the settings and may be out of range, so it is clamped to the
        // table: -1 becomes 0, and too large a value becomes the last entry.
        const int index = std::clamp(s.MainColor[static_cast<size_t>(slot - 1)], 0, kColourTableSize - 1);
        colourCombos_[static_cast<size_t>(slot - 1)]->setCurrentIndex(index);
        // Set directly as well, because a combo that already stands on this index sends no signal
        // and colourChanged would not run.
        colours_[static_cast<size_t>(slot - 1)] = slotColour(slot, index);
    }
    showSample();
    const CodePageSettings& pages = context_.settings.codePages;
    // findData gives -1 for a code page that is not in the list, and max turns that into the first
    // entry. In the DOS list that is the one that follows the locale.
    cmbAnsiCodePage_->setCurrentIndex(std::max(0, cmbAnsiCodePage_->findData(QString::fromStdString(pages.AnsiCodePage))));
    cmbOemCodePage_->setCurrentIndex(std::max(0, cmbOemCodePage_->findData(QString::fromStdString(pages.OemCodePage))));
    chkDetectUtf16_->setChecked(pages.DetectUtf16WithoutMark);
    favoriteNames_.clear();
    favoritePaths_.clear();
    // The two stored lists may differ in length. After copying, the shorter one is padded with
    // empty strings, because the handlers use one index for both.
    for (const std::string& n : context_.settings.favorites.F_NAMES) favoriteNames_ << QString::fromStdString(n);
    for (const std::string& p : context_.settings.favorites.F_DIRECTORIES) favoritePaths_ << QString::fromStdString(p);
    while (favoritePaths_.size() < favoriteNames_.size()) favoritePaths_ << QString();
    while (favoriteNames_.size() < favoritePaths_.size()) favoriteNames_ << QString();
    refillFavorites(favoriteNames_.isEmpty() ? -1 : 0);
    btnUpdateItem_->setEnabled(false);
    // Called explicitly, since a box whose state did not change sends no toggled signal.
    updateDependentBoxes();
    // Comes after all the filling: nothing is pending now, so Apply is off, while Save depends on
    // whether applied changes still wait to be saved.
    btnApply_->setEnabled(false);
    btnSaveSettings_->setEnabled(AppliedNotSaved);
    loading_ = false;
}

// Keeps three boxes in line with the ones they depend on. Two of them are also cleared when their
// master goes off, and switching it on again does not bring the tick back. chkFlatBtnSendToBasket_
// is just disabled and keeps its tick, so its bit is still written.
void TOptions::updateDependentBoxes()
{
    const bool driveButtons = chkShowDriveButtons_->isChecked();
    if (!driveButtons) chkShowDriveButtonsAboveBothWindow_->setChecked(false);
    chkShowDriveButtonsAboveBothWindow_->setEnabled(driveButtons);
    chkFlatBtnSendToBasket_->setEnabled(chkShowInfoBasketLine_->isChecked());
    const bool save = chkSaveSett_->isChecked();
    if (!save) chkRestoreRenStng_->setChecked(false);
    chkRestoreRenStng_->setEnabled(save);
}

// Marks the dialog as edited. An enabled Apply button is itself the record of pending edits, and
// btnOkClick reads it.
void TOptions::SettingChanged()
{
    if (loading_) return;
    btnApply_->setEnabled(true);
    btnSaveSettings_->setEnabled(true);
}

// Updates the cached colour and the sample at once, so the user sees the effect before applying.
// While loading, the sample is still repainted but the edit is not reported.
void TOptions::colourChanged(int slot)
{
    colours_[static_cast<size_t>(slot - 1)] = slotColour(slot, colourCombos_[static_cast<size_t>(slot - 1)]->currentIndex());
    showSample();
    SettingChanged();
}

// Paints the sample from colours_, where index 0 is slot 1. Marked text lies on the normal
// background, while the cursor line has both a background and a text colour of its own.
void TOptions::showSample()
{
    const QColor& textColour = colours_[0];
    const QColor& background = colours_[1];
    QPalette p = pnlExample_->palette();
    p.setColor(QPalette::Window, background);
    pnlExample_->setPalette(p);
    paintLabel(lblText_, background, textColour);
    paintLabel(lblMark_, background, colours_[2]);
    paintLabel(lblCursor_, colours_[3], colours_[4]);
}

// Rebuilds the visible list from favoriteNames_ and selects the given row; a row out of range,
// such as -1, selects nothing.
void TOptions::refillFavorites(int select)
{
    // The old value is put back instead of false, because SetCurSettingInComponents calls this in
    // the middle of its own loading and the rest of that must stay muted.
    const bool wasLoading = loading_;
    loading_ = true;
    lbFavoriteDirectories_->clear();
    for (const QString& name : favoriteNames_) lbFavoriteDirectories_->addItem(name);
    if (select >= 0 && select < lbFavoriteDirectories_->count()) lbFavoriteDirectories_->setCurrentRow(select);
    loading_ = wasLoading;
    // Called directly too, so that the Update button is switched off even when no row was selected
    // above.
    favoriteClicked();
}

// Shows the selected favourite in the two fields. With no selection the fields keep their text.
// The fields now match the list, so there is nothing to update.
void TOptions::favoriteClicked()
{
    const int i = lbFavoriteDirectories_->currentRow();
    if (i >= 0 && i < favoriteNames_.size()) {
        edDisplayName_->setText(favoriteNames_[i]);
        edPath_->setText(favoritePaths_[i]);
    }
    btnUpdateItem_->setEnabled(false);
}

void TOptions::favoriteFieldEdited()
{
    // An empty list has no row to update; new text can then go in through Add.
    if (lbFavoriteDirectories_->count() > 0) btnUpdateItem_->setEnabled(true);
}

// Copies the widgets into the settings and passes the result to the running program. It neither
// saves to disk nor touches the buttons or AppliedNotSaved; the three click handlers do that, each
// in its own way.
void TOptions::PressedApply()
{
    MainFormSettings& s = context_.settings.mainForm;
    std::uint32_t layout = 0;
    if (chkShowStatusLine_->isChecked()) layout |= kLayoutStatusLine;
    if (chkShowMainToolbar_->isChecked()) layout |= kLayoutMainToolbar;
    // At most one of the two drive bits is set: with both boxes ticked it is
    // kLayoutPanelDriveButtons, with just the first it is kLayoutSharedDriveBar.
    if (chkShowDriveButtons_->isChecked())
        layout |= chkShowDriveButtonsAboveBothWindow_->isChecked() ? kLayoutPanelDriveButtons : kLayoutSharedDriveBar;
    if (chkShowDriveCombobox_->isChecked()) layout |= kLayoutDriveCombo;
    if (chkShowCurrentDirectory_->isChecked()) layout |= kLayoutCurrentDirectory;
    if (chkShowTabStopHeader_->isChecked()) layout |= kLayoutTabstopHeader;
    if (chkShowFunctionsKeyButtons_->isChecked()) layout |= kLayoutFunctionKeys;
    if (!chkShowInfoBasketLine_->isChecked()) layout |= kLayoutHideBasketStatus;
    if (chkFlatBtnSendToBasket_->isChecked()) layout |= kLayoutFlatSendToBasket;
    s.Layout = layout;
    if (form_ != nullptr) form_->ApplyLayout(static_cast<int>(layout));

    // Must come before GeneralCheckContainer is overwritten below, as the old bit is needed to see
    // whether the choice has changed.
    if (chkShowHidden_->isChecked() != ((s.GeneralCheckContainer & kGeneralShowHidden) != 0)) changes_ |= kChangedHidden;
    s.Editor = edtEditor_->text().toStdString();
    s.Viewer = edtViewer_->text().toStdString();

    std::uint32_t options = 0;
    // Boxes whose tick means that the bit is set. The one with the opposite sense,
    // chkDeleteNonEmptyDirs_, is handled after the loop and must not be added here.
    const std::pair<QAbstractButton*, std::uint32_t> kBits[] = {
        {chkDeleteToRecycleBin_, kGeneralDeleteToTrash}, {chkSelectoinWithSpace_, kGeneralFolderSpaceOnSpace},
        {rbtSelectedFilesOnly_, kGeneralNumPlusFilesOnly}, {chkOverwritingFiles_, kGeneralAskOverwrite},
        {chkOverwritingReadOnlyFiles_, kGeneralAskReadOnly}, {chkOverwritingHiddenSystemFiles_, kGeneralAskHiddenSystem},
        {chkShowHidden_, kGeneralShowHidden}, {chkChangeTheLook_, kGeneralMarkUpperCaseNames},
        {rbtCtrlAltLetter_, kGeneralQuickSearchCtrlAlt}, {rbtAltLetter_, kGeneralQuickSearchAlt},
        {chkQuickSearchLetter_, kGeneralQuickSearchLetter},
        {chkSaveSett_, kGeneralSaveOnExit}, {chkRestoreRenStng_, kGeneralRestoreRenamer},
        {chkSelectFilesInSearchResult_, kGeneralChooseFoundFiles},
        {chkSelectFilesWhileSendToBasket_, kGeneralChooseWhenSending}};
    for (auto [button, bit] : kBits)
        if (button->isChecked()) options |= bit;
    if (!chkDeleteNonEmptyDirs_->isChecked()) options |= kGeneralNoAskDeleteNonEmpty;
    s.GeneralCheckContainer = options;

    for (int slot = 1; slot <= 5; ++slot) s.MainColor[static_cast<size_t>(slot - 1)] = colourCombos_[static_cast<size_t>(slot - 1)]->currentIndex();

    CodePageSettings& pages = context_.settings.codePages;
    pages.AnsiCodePage = cmbAnsiCodePage_->currentData().toString().toStdString();
    pages.OemCodePage = cmbOemCodePage_->currentData().toString().toStdString();
    pages.DetectUtf16WithoutMark = chkDetectUtf16_->isChecked();

    if (form_ != nullptr) {
        // Reads the colours back from the settings, so it has to follow the loop that stores them.
        const PanelLook look = PanelLookFromSettings(context_.settings);
        for (TBrowserForm* panel : {form_->leftPanel(), form_->rightPanel()}) {
            if (panel == nullptr) continue;
            panel->setGeneralOptions(options);
            // The viewer comes first, then the editor. Both are plain strings, so swapping them
            // would still compile.
            panel->setViewerPrograms({s.Viewer, s.Editor});
            panel->setLook(look);
        }
        // The panels are read again just when the choice about hidden files changed, and after
        // they have received the new options, so that the refresh already uses them.
        if ((changes_ & kChangedHidden) != 0) form_->RefreshPanels();
    }
    // Cleared so that a second Apply in the same visit does not refresh again without a new
    // change.
    changes_ &= ~kChangedHidden;

    const int row = lstLanguage_->currentRow();
    // Row 0, the English entry, and a missing selection both stand for an empty file name; any
    // other row gives the name of its language file.
    const std::string name = row <= 0 ? std::string() : lstLanguage_->item(row)->text().toStdString();
    // The language is switched just when the name differs. The translator goes first, because the
    // Qt texts, this dialog and the main form all take their new language from it.
    if (name != Translator().LanguageFileName()) {
        ChangeLanguage(Translator(), name, os::dataFolders());
        context_.qtTexts.apply(Translator().LanguageFileName());
        ++languageSwitches_;
        Translate();
        if (form_ != nullptr) form_->TranslateMainForm();
    }

    // The stored lists are replaced whole, so removals and changes of order carry over too. The
    // two local lists have equal length, which makes one index enough.
    FavoritesSettings& favorites = context_.settings.favorites;
    favorites.F_NAMES.clear();
    favorites.F_DIRECTORIES.clear();
    for (int i = 0; i < favoriteNames_.size(); ++i) {
        favorites.F_NAMES.push_back(favoriteNames_[i].toStdString());
        favorites.F_DIRECTORIES.push_back(favoritePaths_[i].toStdString());
    }
    // Rebuilt from the lists just written, so the menu shows the new favourites at once.
    if (form_ != nullptr && form_->favoritesMenu() != nullptr) RebuildFavoritesMenu(*form_->favoritesMenu(), favorites);
}

void TOptions::btnApplyClick()
{
    AppliedNotSaved = true;
    PressedApply();
    // The focus moves to OK first, because Apply is about to be disabled and would otherwise lose
    // the focus to whichever widget is next.
    btnOk_->setFocus();
    btnApply_->setEnabled(false);
}

// Applies just when edits are pending. Without them OK simply closes, and AppliedNotSaved keeps
// its value.
void TOptions::btnOkClick()
{
    if (btnApply_->isEnabled()) {
        PressedApply();
        AppliedNotSaved = true;
    }
    accept();
}

// Applies and then saves, whether or not edits are pending, so it also covers changes that were
// applied earlier. Nothing is left to save afterwards, hence the cleared flag and the disabled
// button.
void TOptions::btnSaveSettingsClick()
{
    PressedApply();
    btnOk_->setFocus();
    btnApply_->setEnabled(false);
    btnSaveSettings_->setEnabled(false);
    AppliedNotSaved = false;
    // A form saves through its own SaveMainSettings. Without one, the settings are put into
    // context_.ini first and then saved by the context, so that order must stay.
    if (form_ != nullptr) {
        form_->SaveMainSettings();
    } else {
        vrx::SaveMainSettings(context_.ini, context_.settings);
        context_.save();
    }
}

}  // namespace vrx::gui
