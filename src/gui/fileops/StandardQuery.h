#pragma once
// The query window of the file operations and of the main window's own questions: a question,
// a target text or a history combo, "&Browse", "Send to Bas&ket", OK and Cancel.

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vrx::gui {

class TMoxComboBox;

class TStandardQuery : public QDialog {
    Q_OBJECT
public:
    enum class Form { CopyMove, Delete, Mask };

    TStandardQuery(Form form, QWidget* parent = nullptr);

    void setQuestion(const QString& text);
    QString question() const;
    void setTarget(const QString& target);
    QString target() const;
    // The "Send to Bas&ket" box (in the delete form on the Basket: "&Delete from disk").
    void setSendBox(bool shown, bool checked, bool enabled, const QString& caption = {});
    bool sendChecked() const;
    QCheckBox* sendBox() const { return chkSend_; }
    TMoxComboBox* combo() const { return cbForSelectFiles_; }
    QLineEdit* edit() const { return edInfo_; }
    QPushButton* okButton() const { return btnOK_; }

private:
    void browse();

    Form form_;
    QLabel* lblInfo_ = nullptr;
    QLineEdit* edInfo_ = nullptr;
    TMoxComboBox* cbForSelectFiles_ = nullptr;
    QPushButton* btnBrowse_ = nullptr;
    QCheckBox* chkSend_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

// The mask query with its history: the edited mask, empty when cancelled.
QString AskMaskText(QWidget* parent, const QString& prompt, const QString& initial,
                    const std::vector<std::string>* history);

// The folder choice dialog: the chosen folder with a trailing "/", or empty when cancelled.
QString BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder);

}  // namespace vrx::gui
