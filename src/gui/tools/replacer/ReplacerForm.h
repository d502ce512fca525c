#pragma once
// The Replacer's tool page: the find and replace texts, the mode, the options, and the start of
// a replace run over the chosen files with its results window.

#include "core/IniFile.h"
#include "core/UserParameters.h"
#include "gui/base/ToolPage.h"
#include "gui/base/ToolHost.h"

#include <QWidget>

namespace vrx::jobs {
struct TReplaceInput;
struct TReplaceJob;
class TPreviewChanges;
}

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vrx::gui {

class ToolTitleBar;
class TViewRenReplacer;

class TReplacerForm : public QWidget, public IToolPage {
    Q_OBJECT
public:
    static constexpr int kTextBase = 500;

    TReplacerForm(ToolHost& host, IniFile& ini, QWidget* parent = nullptr);
    ~TReplacerForm() override;

    void Initialize() override;
    void RegisterDefaultTexts(int base) override;
    void Translate(int base) override;
    void LoadSettings() override;
    void SaveSettings() override;
    bool CanStart(const TstateOfBrowser* source) override;
    void Launch() override;
    void ShowHelp() override;
    void SetAlignPanelVisible(bool visible) override;
    TUserParameters* GetParameters() override { return parameters_.get(); }

    // The mode of the selected radio button (4 when none of the others is selected).
    int SelectedMode() const;
    // What the controls ask for, as the request is built from it.
    jobs::TReplaceInput ReplaceInput() const;
    // Called with the results window just before it is shown (tests look at it there).
    std::function<void(TViewRenReplacer&)> onResultsWindow;

private:
    void modeClicked(QRadioButton* button);
    void btnStartOperationClick();
    void btnPreviewClick();
    void StartRun(bool preview);
    void StartSimpleReplace(ChosenFileSource& source, bool preview);
    // One results window over source; with changes, a preview. True when the preview's
    // "Start Replace" asked for the real run (files: those the preview was handed).
    bool RunResultsWindow(ChosenFileSource& source, const jobs::TReplaceJob& job, int mode,
                          jobs::TPreviewChanges* changes, std::vector<TChosenFile>* files);

    ToolHost& host_;
    IniFile& ini_;
    int base_ = kTextBase;
    std::unique_ptr<TUserParameters> parameters_;

    ToolTitleBar* pnlNameTools_ = nullptr;
    QWidget* pnlAlign_ = nullptr;
    QRadioButton* rbReplace_ = nullptr;
    QRadioButton* rbInsBefore_ = nullptr;
    QRadioButton* rbInsAfter_ = nullptr;
    QRadioButton* rbInsBeetween_ = nullptr;
    QRadioButton* rbDelete_ = nullptr;
    QRadioButton* rbInsToHead_ = nullptr;
    QRadioButton* rbInsToFoot_ = nullptr;
    QRadioButton* rbJustFind_ = nullptr;
    QCheckBox* chkWholeWord_ = nullptr;
    QCheckBox* chkRegex_ = nullptr;   // the find text is a regular expression
    QCheckBox* chkCaseSensitive_ = nullptr;
    QCheckBox* chkCHSDOS_ = nullptr;
    QWidget* pnlFind_ = nullptr;
    QLabel* lblFind_ = nullptr;
    QPlainTextEdit* memFind_ = nullptr;
    QWidget* pnlTextToReplace_ = nullptr;
    QLabel* lblReplace_ = nullptr;
    QPlainTextEdit* mmReplace_ = nullptr;
    QWidget* pnlEnding_ = nullptr;
    QLabel* lblEnding_ = nullptr;
    QPlainTextEdit* memEnding_ = nullptr;
    QCheckBox* chkBkCopy_ = nullptr;
    QPushButton* btnStartOperation_ = nullptr;
    QPushButton* btnPreview_ = nullptr;
    QPushButton* btnHelpReplacer_ = nullptr;
};

}  // namespace vrx::gui
