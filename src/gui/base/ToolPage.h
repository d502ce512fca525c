#pragma once
// What every tool window offers the main window; the main window never touches a tool's
// controls directly.

namespace vrx::panels {
struct TstateOfBrowser;
}
namespace vrx {
class TUserParameters;
using panels::TstateOfBrowser;
}

namespace vrx::gui {

class IToolPage {
public:
    virtual ~IToolPage() = default;
    virtual void Initialize() = 0;
    virtual void RegisterDefaultTexts(int base) = 0;
    virtual void Translate(int base) = 0;
    virtual void LoadSettings() = 0;
    virtual void SaveSettings() = 0;
    // Given the state whose files would be used: enable the start button, tell if a run can start.
    virtual bool CanStart(const TstateOfBrowser* source) = 0;
    virtual void Launch() = 0;
    virtual void ShowHelp() = 0;
    virtual void SetAlignPanelVisible(bool visible) = 0;
    virtual TUserParameters* GetParameters() { return nullptr; }
};

}  // namespace vrx::gui
