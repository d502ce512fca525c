/*
 * Gathers the plug-in folders, turns the files found there into titled records and gives each list
 * position a shortcut. Discovery asks the title cache first and opens the library only when that
 * yields nothing, then stores what the library answered. A name the registry rejects with
 * std::invalid_argument costs a library load, not the plug-in.
 */
#include "plugins/PluginList.h"

#include "core/Masks.h"
#include "core/SettingsLocation.h"
#include "platform/FileInfo.h"
#include "platform/FolderReader.h"
#include "platform/ProgramFolders.h"
#include "plugins/PluginLibrary.h"

#include "vornix/plugin.h"

#include <algorithm>
#include <stdexcept>

namespace vrx::plugins {

namespace {

bool isPluginFileName(const std::string& name)
{
    static const TPartFilterList kMask = MakePartFilterList("*.plgn");
    return !name.empty() && name.front() != '.' && MatchPartFilterList(name, kMask, false);
}

std::string titleFromLibrary(const std::string& path)
{
    const PluginLibrary library(path);
    auto getTitle = reinterpret_cast<VrxGetPluginTitle>(library.symbol("GetPluginTitle"));
    // An unloaded library also answers nullptr for the symbol, so this one test covers both
    // failures.
    if (getTitle == nullptr) return {};
    const char* title = getTitle();
    // The text is copied while the library is still loaded; the plug-in's pointer may lead into
    // memory that goes when library is destroyed on return.
    return title != nullptr ? std::string(title) : std::string();
}

void cacheTitle(const std::string& registryPath, const std::string& fileName, const std::string& title)
{
    if (registryPath.empty()) return;
    try {
        WriteRegistryString(registryPath, kRegistryUtilities, fileName, title);
    } catch (const std::invalid_argument&) {
        // A name the registry file cannot hold as a key: the title is read from the library each time.
    }
}

}  // namespace

std::vector<std::string> PluginFolders()
{
    std::vector<std::string> folders;
    for (const std::string& data : os::dataFolders()) folders.push_back(os::joinPath(data, "plugins"));
    // Packaged plug-ins come before the user's own, as the other shared folders do.
    const auto user = std::find(folders.begin(), folders.end(), os::joinPath(os::userDataFolder(), "plugins"));
    // If the user's folder is not in the list, find gives end() and the module folder is simply
    // appended.
    folders.insert(user, os::joinPath(os::moduleFolder(), "plugins"));
    return folders;
}

std::vector<TPluginRecord> DiscoverPlugins(const std::vector<std::string>& folders, const std::string& registryPath)
{
    std::vector<TPluginRecord> list;
    std::vector<std::string> seen;
    for (const std::string& folder : folders) {
        if (folder.empty() || folder.front() != '/') continue;
        os::FolderReader reader(folder);
        while (auto entry = reader.next()) {
            if (!isPluginFileName(entry->name)) continue;
            if (std::find(seen.begin(), seen.end(), entry->name) != seen.end()) continue;
            // The name is noted before its title is known, so a file that turns out to have no
            // title still hides the same name in later folders.
            seen.push_back(entry->name);
            const std::string path = os::joinPath(folder, entry->name);
            std::string title;
            if (!registryPath.empty()) {
                try {
                    title = ReadRegistryString(registryPath, kRegistryUtilities, entry->name);
                } catch (const std::invalid_argument&) {
                }
            }
            if (title.empty()) {
                title = titleFromLibrary(path);
                // An empty title is not cached, so such a library is loaded again at the next
                // discovery.
                if (title.empty()) continue;
                cacheTitle(registryPath, entry->name, title);
            }
            list.push_back({title, path});
        }
    }
    return list;
}

std::string PluginShortcut(int n)
{
    if (n < 0 || n >= 36) return {};
    // Digits run out at n = 9; n = 10 gives 'A' and n = 35 gives 'Z'.
    const char key = n < 10 ? static_cast<char>('0' + n) : static_cast<char>('A' + n - 10);
    return std::string("Ctrl+Shift+") + key;
}

}  // namespace vrx::plugins
