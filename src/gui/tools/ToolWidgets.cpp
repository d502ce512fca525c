/*
 * Holds the pieces that tool pages have in common: the title bar, the page frame, and helpers for
 * texts, options, history and undo messages. MakeToolPageFrame() puts the align panel and the
 * title bar into a page's layout and returns the pointers, so that the page can add its own
 * widgets below. The title bar then follows the application's focus by itself and emits clicked()
 * when pressed.
 */
#include "gui/tools/ToolWidgets.h"

#include "gui/base/ToolHost.h"
#include "undo/UndoRecorder.h"

#include <QStringList>

#include "gui/controls/MoxComboBox.h"

#include <QApplication>
#include <QPalette>
#include <QVBoxLayout>

namespace vrx::gui {

ToolTitleBar::ToolTitleBar(QWidget* parent) : QLabel(parent)
{
    setObjectName("pnlNameTools");
    setAutoFillBackground(true);
    setAlignment(Qt::AlignCenter);
    setMargin(4);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setActive(false);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        QWidget* page = parentWidget();
        // The focus widget is null when the program loses the focus, and the bar then turns
        // inactive. The parent is looked up at each change, so the bar has to be a direct child of
        // its page.
        setActive(now != nullptr && page != nullptr && page->isAncestorOf(now));
    });
}

void ToolTitleBar::setActive(bool active)
{
    QPalette p = palette();
    // Colours come from the application's palette, because the bar's own one already carries those
    // set by the last call.
    const QPalette app = QApplication::palette();
    p.setColor(QPalette::Window, active ? app.color(QPalette::Highlight) : app.color(QPalette::Mid));
    p.setColor(QPalette::WindowText, active ? app.color(QPalette::HighlightedText) : app.color(QPalette::BrightText));
    setPalette(p);
}

void ToolTitleBar::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    emit clicked();
}

void SetTexts(int base, const std::vector<const char*>& texts)
{
    int id = base;
    // Ids run on from base: three texts from 100 take 100, 101 and 102. Inserting a text in the
    // middle shifts the ids of those after it.
    for (const char* t : texts) Translator().SetText(id++, t);
}

void AddWordOptions(TUserParameters& parameters)
{
    // The two matching options start off and the four document areas start on.
    parameters.AddValueIfAbsent("MSWORD_USECONTROLCARDS", BoolToText(false));
    parameters.AddValueIfAbsent("MSWORD_WHOLEWORD", BoolToText(false));
    parameters.AddValueIfAbsent("MSWORD_REPLACE_IN_MAINDOCUMENT", BoolToText(true));
    parameters.AddValueIfAbsent("MSWORD_REPLACE_IN_HEADERSFOOTERS", BoolToText(true));
    parameters.AddValueIfAbsent("MSWORD_REPLACE_IN_FOOTNOTES", BoolToText(true));
    parameters.AddValueIfAbsent("MSWORD_REPLACE_IN_HYPERLINKS", BoolToText(true));
}

void LoadHistory(TMoxComboBox& box, const std::vector<std::string>& entries, int position)
{
    box.setHistory(entries, position);
}

QWidget* MakeAlignPanel(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName("pnlAlign");
    panel->setFixedHeight(8);
    // A hidden widget takes no room in a layout, so the 8 pixels appear only once the panel is
    // shown.
    panel->hide();
    return panel;
}

ToolPageFrame MakeToolPageFrame(QWidget* page, const char* objectName)
{
    page->setObjectName(objectName);
    ToolPageFrame frame;
    // The page must not have a layout yet, as Qt refuses a second one. The page owns everything
    // created here; the frame just carries pointers.
    frame.layout = new QVBoxLayout(page);
    frame.layout->setContentsMargins(4, 4, 4, 4);
    frame.layout->setSpacing(4);
    frame.align = MakeAlignPanel(page);
    frame.layout->addWidget(frame.align);
    frame.title = new ToolTitleBar(page);
    frame.layout->addWidget(frame.title);
    return frame;
}

void ShowUndoNotes(ToolHost& host, undo::TUndoRecorder& recorder)
{
    // The recorder is finished before its notes are read. They appear together in one warning, one
    // per line, and without notes no message is shown.
    recorder.Finish();
    QStringList notes;
    for (const std::string& note : recorder.Notes()) notes << QString::fromStdString(note);
    if (!notes.isEmpty()) ToolMessage(host, QMessageBox::Warning, notes.join('\n'));
}

}  // namespace vrx::gui
