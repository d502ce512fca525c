#pragma once
// Small pieces the four tool windows share: the caption bar that takes the focus to the tool's
// first box, the conversions between the core's UTF-8 texts and Qt's, and the Word options
// every replace parameter set carries.

#include "core/Translator.h"
#include "core/UserParameters.h"
#include "gui/base/UiText.h"

#include <QLabel>
#include <QMouseEvent>
#include <QString>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace vrx::undo {
class TUndoRecorder;
}

class QComboBox;

namespace vrx::gui {

class TMoxComboBox;

// The caption bar of a tool page (pnlNameTools); its colour shows whether the page has the focus.
class ToolTitleBar : public QLabel {
    Q_OBJECT
public:
    explicit ToolTitleBar(QWidget* parent = nullptr);
    void setActive(bool active);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
inline std::string us(const QString& s) { return s.toStdString(); }

// Stores the default texts at base, base + 1, ...
void SetTexts(int base, const std::vector<const char*>& texts);

// The six Word options, added when absent.
void AddWordOptions(TUserParameters& parameters);

// A history combo box's contents from and to the settings' slot form.
void LoadHistory(TMoxComboBox& box, const std::vector<std::string>& entries, int position);

// A spacer panel (pnlAlign) at the top of a tool page, hidden at first.
QWidget* MakeAlignPanel(QWidget* parent);

// The frame every tool page starts with: its column layout, the spacer and the title bar.
struct ToolPageFrame {
    QVBoxLayout* layout = nullptr;
    QWidget* align = nullptr;
    ToolTitleBar* title = nullptr;
};
ToolPageFrame MakeToolPageFrame(QWidget* page, const char* objectName);

class ToolHost;
// Ends a run's undo journal and tells the user which files the run cannot take back, and why.
void ShowUndoNotes(ToolHost& host, undo::TUndoRecorder& recorder);

}  // namespace vrx::gui
