/*
 * Keeps the list of tool windows and passes the main window's requests on to them. add() fills the
 * list, and the other calls either walk all of it or look one tool up by its mode number through
 * find(). An unknown mode is harmless: the lookups answer false or null and launch() does nothing.
 * buildConstraints() belongs after the last add(), since minimum_ is not updated in between.
 */
#include "gui/shell/ToolRegistry.h"

#include <QAction>
#include <QVBoxLayout>

namespace vrx::gui {

TTool& ToolRegistry::add(QWidget* owner, QWidget* form, IToolPage* page, int textBase, QAction* action)
{
    TTool tool;
    tool.textBase = textBase;
    tool.form = form;
    // The page is a plain pointer that the registry does not own, so it must outlive the calls
    // made here. form and action are QPointers and turn null when their objects are destroyed.
    tool.page = page;
    // Counted before the tool is stored: the first gets 0 + 2 = 2, the next 3.
    tool.modeNumber = static_cast<int>(tools_.size()) + 2;
    tool.action = action;
    if (owner != nullptr) {
        form->setParent(owner);
        if (owner->layout() == nullptr) {
            auto* layout = new QVBoxLayout(owner);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        owner->layout()->addWidget(form);
    }
    if (page != nullptr) {
        page->RegisterDefaultTexts(textBase);
        page->Initialize();
    }
    tools_.push_back(tool);
    // The reference points into the vector, and a later add() may move the elements and invalidate
    // it.
    return tools_.back();
}

void ToolRegistry::buildConstraints()
{
    int width = 0, height = 0;
    for (const TTool& tool : tools_) {
        if (!tool.form) continue;
        const QSize hint = tool.form->minimumSizeHint().expandedTo(tool.form->minimumSize());
        // Width and height grow separately: 300x200 and 250x400 together give 300x400, room for
        // either tool.
        width = std::max(width, hint.width());
        height = std::max(height, hint.height());
    }
    minimum_ = QSize(width, height);
}

void ToolRegistry::translateAll(const TextLookup& text)
{
    for (TTool& tool : tools_) {
        if (tool.page != nullptr) tool.page->Translate(tool.textBase);
        // Each tool's text base holds its caption and the next id its hint, so both ids must be
        // kept for them.
        tool.caption = text(tool.textBase);
        tool.hint = text(tool.textBase + 1);
        if (tool.action) {
            tool.action->setText(tool.caption);
            tool.action->setToolTip(tool.hint);
        }
    }
}

void ToolRegistry::loadAll()
{
    for (TTool& tool : tools_)
        if (tool.page != nullptr) tool.page->LoadSettings();
}

void ToolRegistry::saveAll()
{
    for (TTool& tool : tools_)
        if (tool.page != nullptr) tool.page->SaveSettings();
}

const TTool* ToolRegistry::find(int mode) const
{
    for (const TTool& tool : tools_)
        if (tool.modeNumber == mode) return &tool;
    return nullptr;
}

bool ToolRegistry::canStart(int mode, const TstateOfBrowser* source)
{
    const TTool* tool = find(mode);
    return tool != nullptr && tool->page != nullptr && tool->page->CanStart(source);
}

void ToolRegistry::showOnly(int mode)
{
    // A mode that no tool has, such as 1, hides every tool window.
    for (TTool& tool : tools_)
        if (tool.form) tool.form->setVisible(tool.modeNumber == mode);
}

void ToolRegistry::launch(int mode)
{
    if (const TTool* tool = find(mode); tool != nullptr && tool->page != nullptr) tool->page->Launch();
}

bool ToolRegistry::help(int mode)
{
    const TTool* tool = find(mode);
    if (tool == nullptr || tool->page == nullptr) return false;
    tool->page->ShowHelp();
    return true;
}

QWidget* ToolRegistry::windowOf(int mode) const
{
    const TTool* tool = find(mode);
    return tool != nullptr ? tool->form.data() : nullptr;
}

IToolPage* ToolRegistry::pageOf(int mode) const
{
    const TTool* tool = find(mode);
    return tool != nullptr ? tool->page : nullptr;
}

void ToolRegistry::setAlignPanels(bool visible)
{
    for (TTool& tool : tools_)
        if (tool.page != nullptr) tool.page->SetAlignPanelVisible(visible);
}

}  // namespace vrx::gui
