#pragma once
// The Renamer's tool page: the name and extension masks with their token buttons, the counter,
// search and replace, the final case; "&Preview Rename" shows the new names and the conflict
// check, and "&Start Rename" there runs the rename worker with its results window. The last
// run can be undone.

#include "core/IniFile.h"
#include "gui/base/ToolPage.h"
#include "gui/base/ToolHost.h"

#include <QWidget>

#include <functional>
#include <string>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vrx {
struct TRenamerFileStructure;
}

namespace vrx::gui {

class TMoxComboBox;
class ToolTitleBar;
class TSrchRes;
class TViewRenReplacer;

class TRenamerForm : public QWidget, public IToolPage {
    Q_OBJECT
public:
    static constexpr int kTextBase = 1800;

    TRenamerForm(ToolHost& host, IniFile& ini, QWidget* parent = nullptr);
    ~TRenamerForm() override;

    void Initialize() override;
    void RegisterDefaultTexts(int base) override;
    void Translate(int base) override;
    void LoadSettings() override;
    void SaveSettings() override;
    bool CanStart(const TstateOfBrowser* source) override;
    void Launch() override;
    void ShowHelp() override;
    void SetAlignPanelVisible(bool visible) override;

    // The settings the preview and the run use, from the controls.
    TRenamerFileStructure CurrentSettings() const;
    // "Undo last rename" (the tool's button and the main window's File menu).
    QAction* undoAction() const { return actUndoRename_; }
    void UndoLastRenameClick();

    // Where the run's journal goes (tests keep it in their folder); empty: the default.
    void setJournalPath(std::string path) { journalPath_ = std::move(path); }

    // Called with the preview and with the results window just before each is shown.
    std::function<void(TSrchRes&)> onPreview;
    std::function<void(TViewRenReplacer&)> onResultsWindow;

private:
    void btnNameClick(int tag);
    void btnStartOperationClick();

    ToolHost& host_;
    IniFile& ini_;
    int base_ = kTextBase;
    int PreviewCaptionId = kTextBase + 2;
    int ResultsCaptionId = kTextBase + 3;
    std::string journalPath_;

    ToolTitleBar* pnlNameTools_ = nullptr;
    QWidget* pnlAlign_ = nullptr;
    QGroupBox* gbName_ = nullptr;
    QGroupBox* gbExt_ = nullptr;
    QGroupBox* gbSearch_ = nullptr;
    QGroupBox* gbCase_ = nullptr;
    QGroupBox* gbCounter_ = nullptr;
    TMoxComboBox* cmbFileName_ = nullptr;
    TMoxComboBox* cmbFileExt_ = nullptr;
    TMoxComboBox* cmbSearch_ = nullptr;
    TMoxComboBox* cmbReplace_ = nullptr;
    QLabel* lblSearch_ = nullptr;
    QLabel* lblReplace_ = nullptr;
    QComboBox* cmbCaseSensitive_ = nullptr;
    QSpinBox* spStart_ = nullptr;
    QSpinBox* spStep_ = nullptr;
    QComboBox* cmbDigits_ = nullptr;
    QLabel* lblStart_ = nullptr;
    QLabel* lblStep_ = nullptr;
    QLabel* lblDigits_ = nullptr;
    std::vector<QPushButton*> tokenButtons_;   // tags 1 to 9
    QPushButton* btnStartOperation_ = nullptr;
    QPushButton* btnHelpRenamer_ = nullptr;
    QPushButton* btnUndoRename_ = nullptr;
    QAction* actUndoRename_ = nullptr;
};

}  // namespace vrx::gui
