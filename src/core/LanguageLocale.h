#pragma once
// The locale a language file stands for, so that texts the program does not own (Qt's own
// dialog buttons, for one) can follow the language the user chose. Language files carry no
// locale of their own: they are known by their names ("deutsch.lng", "Francais.lng"), in
// English or in the language itself, or named by a locale code ("pt_BR.lng").

#include <string>

namespace vrx {

// "de", "pt_BR", ...; empty for the built-in English (an empty name) and for names it does
// not know. Letter case of the name does not matter.
std::string LocaleOfLanguageFile(const std::string& fileName);

}  // namespace vrx
