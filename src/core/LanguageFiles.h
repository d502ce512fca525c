#pragma once
// Finding and choosing language files (*.lng). They are looked up only in the program's data
// folders (os::dataFolders(): the build tree's data, the program folder, ../share/vornix, the
// user's data folder), never relative to the current folder, and only by a bare file name, so
// no stored or typed name can make the program read a file from anywhere else.

#include "core/Translator.h"

#include <string>
#include <vector>

namespace vrx {

// The full path of a language file of that bare name in the first folder holding it; empty
// when the name is not a bare "*.lng" file name or no folder holds such a file.
std::string FindLanguageFile(const std::string& name, const std::vector<std::string>& folders);
std::string FindLanguageFile(const std::string& name);

struct LanguageChoice {
    std::vector<std::string> entries;   // englishEntry, then the file names
    int selected = 0;                   // the entry equal to the current name, else 0
};

// englishEntry first, then the names (with extension) of the "*.lng" files of the folders,
// each name once, in folder order and then in the order each folder lists them. The entry that
// equals currentName exactly (letter case included) is selected.
LanguageChoice LanguageList(const std::string& englishEntry, const std::string& currentName,
                            const std::vector<std::string>& folders);

// Records the name as the current language and loads that file on top of the current texts
// (at start: the name stored in the registry file). False when it is not found or cannot be read.
bool LoadLanguage(TClassTranslator& translator, const std::string& name, const std::vector<std::string>& folders);

// Switches to another language ("" = built-in English): when the name differs from the current
// one, stores it, drops every translation (Compact) and loads the new file. True when the
// language changed (the windows then translate themselves again).
bool ChangeLanguage(TClassTranslator& translator, const std::string& name, const std::vector<std::string>& folders);

}  // namespace vrx
