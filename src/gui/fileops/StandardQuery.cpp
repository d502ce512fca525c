/*
 * Builds one query dialog that serves three purposes: a copy or move target, a delete confirmation
 * and a file mask. The constructor creates the input controls for every form and then hides those
 * the form does not use, so the accessors have a widget to return in each case. form_ later
 * decides which field holds the target text and whether the check box locks the line edit. Callers
 * set the question and target, run exec(), and read the result from the same object afterwards.
 */
#include "gui/fileops/StandardQuery.h"

#include "gui/controls/MoxComboBox.h"
#include "gui/base/UiText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vrx::gui {

QString BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(owner, title, initialFolder, QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return {};
    // The root "/" already ends in a slash and stays as it is; "/home/a" becomes "/home/a/".
    return folder.endsWith('/') ? folder : folder + "/";
}

TStandardQuery::TStandardQuery(Form form, QWidget* parent) : QDialog(parent), form_(form)
{
    setObjectName("StandardQuery");
    setWindowTitle(form == Form::Delete ? uiText(52) : QString("Vornix"));
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    if (form == Form::Delete) {
        auto* icon = new QLabel(this);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
        top->addWidget(icon, 0, Qt::AlignTop);
    }
    // Where uiText gives an empty text, a built-in English caption is used; the check box and the
    // buttons below do the same.
    lblInfo_ = new QLabel(uiText(1200).isEmpty() ? QString("Copy files to") : uiText(1200), this);
    lblInfo_->setObjectName("lblInfo");
    top->addWidget(lblInfo_, 1);
    column->addLayout(top);
    edInfo_ = new QLineEdit(this);
    edInfo_->setObjectName("edInfo");
    edInfo_->setMinimumWidth(380);
    column->addWidget(edInfo_);
    cbForSelectFiles_ = new TMoxComboBox(this);
    cbForSelectFiles_->setObjectName("cbForSelectFiles");
    column->addWidget(cbForSelectFiles_);
    // Runs after both input fields exist, because setQuestion writes their accessible names as
    // well as the label.
    setQuestion(lblInfo_->text());
    chkSend_ = new QCheckBox(uiText(1204).isEmpty() ? QString("Send to Bas&ket") : uiText(1204), this);
    chkSend_->setObjectName("chkSend");
    // toggled also fires when code changes the state, so setSendBox locks or frees the target
    // field just as a click does.
    connect(chkSend_, &QCheckBox::toggled, this, [this](bool on) {
        if (form_ == Form::CopyMove) edInfo_->setEnabled(!on);
    });
    column->addWidget(chkSend_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnBrowse_ = new QPushButton(uiText(1203).isEmpty() ? QString("&Browse") : uiText(1203), this);
    btnBrowse_->setObjectName("btnBrowse");
    // Without this, Browse would become the default button whenever it has the focus, and Enter
    // would open the folder dialog instead of accepting.
    btnBrowse_->setAutoDefault(false);
    connect(btnBrowse_, &QPushButton::clicked, this, &TStandardQuery::browse);
    btnOK_ = new QPushButton(uiText(1201).isEmpty() ? QString("OK") : uiText(1201), this);
    btnOK_->setObjectName("btnOK");
    btnOK_->setDefault(true);
    // 1 equals QDialog::Accepted, which AskMaskText tests for. Cancel ends with 2 and Esc with 0.
    connect(btnOK_, &QPushButton::clicked, this, [this] { done(1); });
    btnCancel_ = new QPushButton(uiText(1202).isEmpty() ? QString("Cancel") : uiText(1202), this);
    btnCancel_->setObjectName("btnCancel");
    connect(btnCancel_, &QPushButton::clicked, this, [this] { done(2); });
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnBrowse_);
    buttons->addWidget(btnCancel_);
    buttons->addStretch();
    column->addLayout(buttons);

    // Visibility is settled before the focus is set below, so the focus goes to a control that
    // this form shows.
    edInfo_->setVisible(form == Form::CopyMove);
    btnBrowse_->setVisible(form == Form::CopyMove);
    cbForSelectFiles_->setVisible(form == Form::Mask);
    chkSend_->setVisible(form == Form::CopyMove);
    if (form == Form::Mask) cbForSelectFiles_->setFocus();
    else if (form == Form::CopyMove) edInfo_->setFocus();
    else btnOK_->setFocus();
}

void TStandardQuery::setQuestion(const QString& text)
{
    lblInfo_->setText(text);
    // The question names the field for screen readers (no buddy: a name with "&" would lose it).
    edInfo_->setAccessibleName(text);
    cbForSelectFiles_->setAccessibleName(text);
}
QString TStandardQuery::question() const { return lblInfo_->text(); }
// The delete form also stores its text in edInfo_, which is hidden there but still read back by
// target().
void TStandardQuery::setTarget(const QString& target)
{
    if (form_ == Form::Mask)
        cbForSelectFiles_->setEditText(target);
    else
        edInfo_->setText(target);
}
QString TStandardQuery::target() const
{
    return form_ == Form::Mask ? cbForSelectFiles_->currentText() : edInfo_->text();
}

void TStandardQuery::setSendBox(bool shown, bool checked, bool enabled, const QString& caption)
{
    chkSend_->setVisible(shown);
    chkSend_->setChecked(checked);
    chkSend_->setEnabled(enabled);
    // An empty caption leaves the present one in place.
    if (!caption.isEmpty()) chkSend_->setText(caption);
}

// Asks isHidden rather than isVisible: once the dialog has closed, its children are no longer
// visible, but a box that was not hidden itself still counts.
bool TStandardQuery::sendChecked() const { return !chkSend_->isHidden() && chkSend_->isChecked(); }

void TStandardQuery::browse()
{
    QString start = edInfo_->text();
    const int slash = start.lastIndexOf('/');
    start = slash >= 0 ? start.left(slash + 1) : QString();
    const QString folder = BrowseForFolder(this, windowTitle(), start);
    // Cancelling leaves the typed target untouched.
    if (folder.isEmpty()) return;
    edInfo_->setText(folder);
    btnOK_->setFocus();
}

QString AskMaskText(QWidget* parent, const QString& prompt, const QString& initial,
                    const std::vector<std::string>* history)
{
    TStandardQuery query(TStandardQuery::Form::Mask, parent);
    query.setQuestion(prompt);
    if (history != nullptr) query.combo()->setHistory(*history, history->empty() ? 0 : 1);
    // Set after the history, so the initial text is the last thing written to the combo box before
    // it is shown.
    query.setTarget(initial);
    // An accepted but empty mask also comes back as an empty string, so callers cannot tell it
    // from a cancel.
    if (query.exec() != QDialog::Accepted) return {};
    return query.target();
}

}  // namespace vrx::gui
