#pragma once
// The registry of tool windows: one TTool per tool, in registration order, mode numbers 2, 3,
// 4, 5. The main window drives tools only through it.

#include "gui/base/ToolPage.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;

namespace vrx::gui {

struct TTool {
    int textBase = 0;
    QPointer<QWidget> form;
    IToolPage* page = nullptr;
    int modeNumber = 0;
    QString caption;
    QString hint;
    QPointer<QAction> action;
};

class ToolRegistry {
public:
    using TextLookup = std::function<QString(int id)>;

    // Takes a tool window (which also implements IToolPage), parents it into owner, gives it
    // the next mode number, registers its texts and initialises it.
    TTool& add(QWidget* owner, QWidget* form, IToolPage* page, int textBase, QAction* action);

    // Largest minimum width (as minimum and maximum) and largest minimum height.
    void buildConstraints();
    QSize minimumSize() const { return minimum_; }

    void translateAll(const TextLookup& text);
    void loadAll();
    void saveAll();
    bool canStart(int mode, const TstateOfBrowser* source);
    void showOnly(int mode);
    void launch(int mode);
    bool help(int mode);
    QWidget* windowOf(int mode) const;
    IToolPage* pageOf(int mode) const;
    void setAlignPanels(bool visible);

    const std::vector<TTool>& tools() const { return tools_; }

private:
    const TTool* find(int mode) const;
    std::vector<TTool> tools_;
    QSize minimum_;
};

}  // namespace vrx::gui
