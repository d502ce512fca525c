#pragma once
// TOptions: the modal dialog of the program-wide settings. It edits the values the settings
// file loads and saves (layout and option bits, colours, font, viewer and editor, favourites,
// language), applies them to the main window and its panels, and can save the file at once.

#include "core/Settings.h"
#include "gui/panels/PanelGrid.h"

#include <QDialog>
#include <QFont>
#include <QStringList>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;

namespace vrx::gui {

struct ProgramContext;
class TMainForm;

// The list look from the settings (font and the five colours), as the panels show it.
PanelLook PanelLookFromSettings(const MainSettings& settings);
// "%s, %d, %s": name, size and the style letters B, I, U, S (or "Normal").
QString FontDescription(const QString& family, int size, int style);

class TOptions : public QDialog {
    Q_OBJECT
public:
    // form may be null (then only the settings change); both outlive the dialog.
    TOptions(ProgramContext& context, TMainForm* form, QWidget* parent = nullptr);

    // Program-wide: values were applied but not yet written to the settings file.
    static bool AppliedNotSaved;

    // Tests answer the dialogs themselves.
    std::function<bool(QFont& font)> chooseFont;
    std::function<QString(const QString& start)> chooseFolder;
    std::function<QString(const QString& start)> chooseProgram;

    void SetCurSettingInComponents();
    void PressedApply();
    void btnApplyClick();
    void btnOkClick();
    void btnSaveSettingsClick();

    // Change flags of the dialog.
    static constexpr int kChangedFont = 1;
    static constexpr int kChangedHidden = 2;
    int changeFlags() const { return changes_; }
    // How often the language was switched by this dialog (nothing is reloaded for the same name).
    int languageSwitches() const { return languageSwitches_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void Translate();
    void buildTree();
    void SettingChanged();
    void updateDependentBoxes();
    void colourChanged(int slot);
    void showSample();
    void favoriteClicked();
    void favoriteFieldEdited();
    void refillFavorites(int select);
    QCheckBox* box(const char* name, int textId, QWidget* page);
    void buildCodePagesPage(QWidget* page);

    ProgramContext& context_;
    TMainForm* form_;
    int changes_ = 0;
    int languageSwitches_ = 0;
    bool loading_ = false;
    QFont font_;
    QStringList favoriteNames_, favoritePaths_;

    QTreeWidget* tvOptions_ = nullptr;
    QStackedWidget* OptionsPages_ = nullptr;
    QPushButton *btnOk_ = nullptr, *btnCancel_ = nullptr, *btnSaveSettings_ = nullptr, *btnApply_ = nullptr;
    QCheckBox *chkShowMainToolbar_ = nullptr, *chkShowDriveButtons_ = nullptr,
              *chkShowDriveButtonsAboveBothWindow_ = nullptr, *chkShowDriveCombobox_ = nullptr,
              *chkShowTabStopHeader_ = nullptr, *chkShowCurrentDirectory_ = nullptr, *chkShowStatusLine_ = nullptr,
              *chkShowFunctionsKeyButtons_ = nullptr, *chkShowInfoBasketLine_ = nullptr,
              *chkFlatBtnSendToBasket_ = nullptr, *chkShowHidden_ = nullptr, *chkChangeTheLook_ = nullptr,
              *chkDeleteNonEmptyDirs_ = nullptr, *chkOverwritingFiles_ = nullptr,
              *chkOverwritingReadOnlyFiles_ = nullptr, *chkOverwritingHiddenSystemFiles_ = nullptr,
              *chkSelectoinWithSpace_ = nullptr, *chkDeleteToRecycleBin_ = nullptr, *chkSaveSett_ = nullptr,
              *chkRestoreRenStng_ = nullptr, *chkSelectFilesInSearchResult_ = nullptr,
              *chkSelectFilesWhileSendToBasket_ = nullptr, *chkDisablePlugin_ = nullptr;
    QRadioButton *rbtSelectedFilesOnly_ = nullptr, *rbtAlsoSelectedDirectories_ = nullptr,
                 *rbtCtrlAltLetter_ = nullptr, *rbtAltLetter_ = nullptr;
    QCheckBox* chkQuickSearchLetter_ = nullptr;
    QListWidget* lstLanguage_ = nullptr;
    QLabel *lblFileFont_ = nullptr, *lblFileFontEx_ = nullptr;
    QPushButton* btnLCompareFont_ = nullptr;
    QLineEdit *edtEditor_ = nullptr, *edtViewer_ = nullptr;
    QPushButton *btnSelectEditor_ = nullptr, *btnSelectViewer_ = nullptr;
    std::array<QComboBox*, 5> colourCombos_{};
    std::array<QColor, 5> colours_{};
    QWidget* pnlExample_ = nullptr;
    QLabel *lblText_ = nullptr, *lblMark_ = nullptr, *lblCursor_ = nullptr;
    QListWidget* lbFavoriteDirectories_ = nullptr;
    QLineEdit *edDisplayName_ = nullptr, *edPath_ = nullptr, *edDirForBackup_ = nullptr;
    QPushButton *btnChoosePath_ = nullptr, *btnAddItem_ = nullptr, *btnUpdateItem_ = nullptr,
                *btnRemoveItem_ = nullptr, *btnFavoriteUP_ = nullptr, *btnFavoriteDown_ = nullptr;
    QComboBox *cmbAnsiCodePage_ = nullptr, *cmbOemCodePage_ = nullptr;
    QCheckBox* chkDetectUtf16_ = nullptr;
    QListWidget* lbPlugins_ = nullptr;
    std::vector<std::pair<QWidget*, int>> captions_;   // widgets whose text is one id
    std::vector<int> pageTitles_;
};

}  // namespace vrx::gui
