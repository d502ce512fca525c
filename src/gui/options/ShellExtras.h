#pragma once
// Joins the options dialog, the plug-ins menu, the tip of the day and the help window to the
// main window's hooks, menu items and help keys.

namespace vrx::gui {

class TMainForm;

// Called once by the main window when it is made.
void InstallShellExtras(TMainForm& form);
// The tip of the day as the program starts: shown (not blocking the start) when ShowTips is not 0.
void OfferTipOfTheDay(TMainForm& form);
// The Help menu's "Tip Of The Day": modal.
void ShowTipOfTheDay(TMainForm& form);

}  // namespace vrx::gui
