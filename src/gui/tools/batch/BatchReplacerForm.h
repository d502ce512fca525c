#pragma once
// The Batch Replacer's tool page: the table of find/replace pairs (added, changed and deleted
// after their syntax check, loaded and saved as table files) and the start of a batch run.

#include "batch/BatchBlock.h"
#include "core/IniFile.h"
#include "core/UserParameters.h"
#include "gui/base/ToolPage.h"
#include "gui/base/ToolHost.h"
#include "tables/ReplacementTable.h"

#include <QWidget>

namespace vrx::jobs {
class TPreviewChanges;
}

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vrx::gui {

class TMoxComboBox;
class ToolTitleBar;
class TViewRenReplacer;

class TBatchReplacerForm : public QWidget, public IToolPage {
    Q_OBJECT
public:
    static constexpr int kTextBase = 300;

    TBatchReplacerForm(ToolHost& host, IniFile& ini, QWidget* parent = nullptr);
    ~TBatchReplacerForm() override;

    void Initialize() override;
    void RegisterDefaultTexts(int base) override;
    void Translate(int base) override;
    void LoadSettings() override;
    void SaveSettings() override;
    bool CanStart(const TstateOfBrowser* source) override;
    void Launch() override;
    void ShowHelp() override;
    void SetAlignPanelVisible(bool visible) override;
    TUserParameters* GetParameters() override { return &parameters_; }

    int RowsCount() const { return rowsCount_; }
    // The grid's three columns without the header.
    tables::TReplacementTable Table() const;
    const std::string& TableFileName() const { return tableFileName_; }

    bool ValidateRowTexts();
    // Checks the box's text (find check or replace check); on failure says so and selects the
    // text from one character before the position where it fails.
    bool ShowPatternError(TMoxComboBox* box, int messageId, bool findCheck);

    std::function<void(TViewRenReplacer&)> onResultsWindow;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PutRowTexts(int row);
    void btnAddClick();
    void btnModifyClick();
    void btnDeleteClick();
    void btnLoadClick();
    void btnSaveClick();
    void btnStartOperationClick();
    void btnPreviewClick();
    void StartRun(bool preview);
    // One results window over source; with changes, a preview. True when the preview's
    // "Start Replace" asked for the real run (files: those the preview was handed).
    bool RunResultsWindow(ChosenFileSource& source, const tables::TReplacementTable& table, const batch::TBatchBlock& block,
                          bool backup, jobs::TPreviewChanges* changes, std::vector<TChosenFile>* files);
    void sgBatchSelectCell(int row);
    void setRows(int count);
    void layoutColumns();
    QString dialogFolder() const;

    ToolHost& host_;
    IniFile& ini_;
    int base_ = kTextBase;
    TUserParameters parameters_{"Batch Replacer"};
    int rowsCount_ = 0;
    std::string tableFileName_;
    std::string initialDir_;

    ToolTitleBar* pnlNameTools_ = nullptr;
    QWidget* pnlAlign_ = nullptr;
    QPushButton* btnDelete_ = nullptr;
    QPushButton* btnLoad_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QLabel* lblFind_ = nullptr;
    QLabel* lblReplace_ = nullptr;
    TMoxComboBox* cmbFindString_ = nullptr;
    TMoxComboBox* cmbReplaceString_ = nullptr;
    QCheckBox* chkCaseSensitive_ = nullptr;
    QPushButton* btnAdd_ = nullptr;
    QPushButton* btnModify_ = nullptr;
    QTableWidget* sgBatch_ = nullptr;
    QCheckBox* chkbcopy_ = nullptr;
    QPushButton* btnStartOperation_ = nullptr;
    QPushButton* btnPreview_ = nullptr;
    QPushButton* btnHelpF_ = nullptr;
    bool filling_ = false;
};

}  // namespace vrx::gui
