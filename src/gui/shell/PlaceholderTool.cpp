/*
 * Shows a tool's name in bold above its purpose, below a spacer whose visibility
 * SetAlignPanelVisible switches.
 */
#include "gui/shell/PlaceholderTool.h"

#include <QVBoxLayout>

namespace vrx::gui {

PlaceholderTool::PlaceholderTool(QString name, QString purpose, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    spacer_ = new QWidget(this);
    spacer_->setFixedHeight(8);
    layout->addWidget(spacer_);
    // Escaped, so that a name with markup characters is shown literally.
    auto* title = new QLabel("<b>" + name.toHtmlEscaped() + "</b>", this);
    auto* text = new QLabel(purpose.toHtmlEscaped(), this);
    text->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addStretch();
    setMinimumSize(260, 200);
}

}  // namespace vrx::gui
