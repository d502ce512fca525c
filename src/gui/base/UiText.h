#pragma once
// The interface texts as the widgets want them.

#include <QString>

namespace vrx::gui {

// The translator's text as a QString.
QString uiText(int id);

}  // namespace vrx::gui
