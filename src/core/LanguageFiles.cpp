/*
 * Finds language files in a list of folders, lists them for a choice and loads the chosen one into
 * the translator. Lookup and list share the same name and file tests and the same folder order, so
 * an entry in the list names the file the lookup would pick. A change of language records the new
 * name, compacts the translator and then loads.
 */
#include "core/LanguageFiles.h"

#include "core/Masks.h"

#include "platform/FileInfo.h"
#include "platform/FolderReader.h"
#include "platform/ProgramFolders.h"

#include <algorithm>

namespace vrx {

namespace {

bool isLanguageFileName(const std::string& name)
{
    static const TPartFilterList kMask = MakePartFilterList("*.lng");
    // A name with a slash is refused, so the joined path names an entry of the folder itself.
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." &&
           MatchPartFilterList(name, kMask, false);
}

bool isRegularFile(const std::string& path)
{
    const auto info = os::fileInfo(path);
    return info && !info->isDirectory() && !info->danglingLink && (info->attributes & os::kAttrArchive) != 0;
}

}  // namespace

std::string FindLanguageFile(const std::string& name, const std::vector<std::string>& folders)
{
    if (!isLanguageFileName(name)) return {};
    for (const std::string& folder : folders) {
        const std::string path = os::joinPath(folder, name);
        if (isRegularFile(path)) return path;
    }
    return {};
}

std::string FindLanguageFile(const std::string& name) { return FindLanguageFile(name, os::dataFolders()); }

LanguageChoice LanguageList(const std::string& englishEntry, const std::string& currentName,
                            const std::vector<std::string>& folders)
{
    LanguageChoice choice;
    choice.entries.push_back(englishEntry);
    for (const std::string& folder : folders) {
        os::FolderReader reader(folder);
        while (auto entry = reader.next()) {
            if (!isLanguageFileName(entry->name) || !isRegularFile(os::joinPath(folder, entry->name))) continue;
            // Entry 0 is the English text and not a file name, so the search begins after it.
            if (std::find(choice.entries.begin() + 1, choice.entries.end(), entry->name) != choice.entries.end())
                continue;   // a name in an earlier folder hides the later ones, as the lookup does
            choice.entries.push_back(entry->name);
        }
    }
    for (size_t i = 1; i < choice.entries.size(); ++i)
        if (choice.entries[i] == currentName) choice.selected = static_cast<int>(i);
    return choice;
}

bool LoadLanguage(TClassTranslator& translator, const std::string& name, const std::vector<std::string>& folders)
{
    // The name is recorded even when no file is found, so a false result does not mean that the
    // old name is back.
    translator.SetLanguageFileName(name);
    const std::string path = FindLanguageFile(name, folders);
    return !path.empty() && translator.LoadLanguageFile(path);
}

bool ChangeLanguage(TClassTranslator& translator, const std::string& name, const std::vector<std::string>& folders)
{
    // The result tells whether the name changed, not whether a file was loaded; an empty name
    // loads none.
    if (name == translator.LanguageFileName()) return false;
    translator.SetLanguageFileName(name);
    translator.Compact();
    if (!name.empty()) LoadLanguage(translator, name, folders);
    return true;
}

}  // namespace vrx
