#pragma once
// The Finder's tool page: name masks and folders ("&General"), duplicates, dates, size and
// attributes ("&Advanced"), content terms ("By Con&tent"), and the start of a search whose
// results the search results window shows while the worker fills them.

#include "core/IniFile.h"
#include "finder/ContentScanPool.h"
#include "gui/base/ToolPage.h"
#include "gui/base/ToolHost.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace vrx::finder {
struct FinderCriteria;
}

namespace vrx::gui {

class TMoxComboBox;
class ToolTitleBar;
class TSrchRes;

class TFinderForm : public QWidget, public IToolPage {
    Q_OBJECT
public:
    static constexpr int kTextBase = 800;

    TFinderForm(ToolHost& host, IniFile& ini, QWidget* parent = nullptr);
    ~TFinderForm() override;

    void Initialize() override;
    void RegisterDefaultTexts(int base) override;
    void Translate(int base) override;
    void LoadSettings() override;
    void SaveSettings() override;
    bool CanStart(const TstateOfBrowser* source) override;
    void Launch() override;
    void ShowHelp() override;
    void SetAlignPanelVisible(bool visible) override;

    void UpdateFinderButtons();
    // The one-line query: the edited text, or empty when cancelled.
    QString AskSearchPath(const QString& prompt, const QString& initial);
    finder::FinderCriteria Criteria() const;
    // The content test of a search whose text is a regular expression (none when it does not compile).
    finder::ContentTest RegexTest(const finder::FinderCriteria& criteria) const;
    QStringList SearchPaths() const;

    // Called with the results window just before it is shown.
    std::function<void(TSrchRes&)> onResultsWindow;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnStartOperationClick();
    void duplicatesClicked();
    void sameClicked(QCheckBox* box);
    void findTextClicked();

    ToolHost& host_;
    IniFile& ini_;
    int base_ = kTextBase;

    ToolTitleBar* pnlNameTools_ = nullptr;
    QWidget* pnlAlign_ = nullptr;
    QTabWidget* pcFinder_ = nullptr;
    QWidget* tsGeneral_ = nullptr;
    QWidget* tsAdvansed_ = nullptr;
    QWidget* tsByText_ = nullptr;
    QLabel* lblSearchFor_ = nullptr;
    TMoxComboBox* cmbSearchFor_ = nullptr;
    QLabel* lblSearchIn_ = nullptr;
    QListWidget* lbSearchPaths_ = nullptr;
    QPushButton* btnAdd_ = nullptr;
    QPushButton* btnEdit_ = nullptr;
    QPushButton* btnDelete_ = nullptr;
    QCheckBox* chkRecurse_ = nullptr;
    QCheckBox* chkDuplicates_ = nullptr;
    QCheckBox* chkSameName_ = nullptr;
    QCheckBox* chkSameSize_ = nullptr;
    QCheckBox* chkSameContent_ = nullptr;
    QCheckBox* chkDateBetween_ = nullptr;
    QDateTimeEdit* dtpDateFirst_ = nullptr;
    QLabel* lblAnd_ = nullptr;
    QDateTimeEdit* dtpDateEnd_ = nullptr;
    QCheckBox* chkNotOlderThen_ = nullptr;
    QSpinBox* spNotOlder_ = nullptr;
    QComboBox* cmbRange_ = nullptr;
    QCheckBox* chkFindFilesSize_ = nullptr;
    QComboBox* cmbSign_ = nullptr;
    QSpinBox* spSize_ = nullptr;
    QComboBox* cmbSize_ = nullptr;
    QGroupBox* gbAttributes_ = nullptr;
    QCheckBox* chkArchive_ = nullptr;
    QCheckBox* chkReadOnly_ = nullptr;
    QCheckBox* chkHidden_ = nullptr;
    QCheckBox* chkDirectory_ = nullptr;
    QCheckBox* chkSystem_ = nullptr;
    QCheckBox* chkFindText_ = nullptr;
    TMoxComboBox* cmbTextToFind_ = nullptr;
    QCheckBox* chkCaseSensitive_ = nullptr;
    QCheckBox* chkRegex_ = nullptr;   // the text is a regular expression
    QLabel* lblType_ = nullptr;
    QRadioButton* rbPhrase_ = nullptr;
    QRadioButton* rbOr_ = nullptr;
    QRadioButton* rbAnd_ = nullptr;
    QCheckBox* chkFindInSelDirs_ = nullptr;
    QPushButton* btnStartOperation_ = nullptr;
    QPushButton* btnHelpFinder_ = nullptr;
};

}  // namespace vrx::gui
