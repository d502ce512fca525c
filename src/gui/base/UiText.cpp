/*
 * Fetches a text by id and decodes its UTF-8 bytes by length, needing no terminator.
 */
#include "gui/base/UiText.h"

#include "core/Translator.h"

namespace vrx::gui {

QString uiText(int id)
{
    const std::string_view t = Translator().GetText(id);
    return QString::fromUtf8(t.data(), static_cast<int>(t.size()));
}

}  // namespace vrx::gui
