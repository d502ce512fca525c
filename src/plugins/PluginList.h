#pragma once
// Finding the plug-ins: the "*.plgn" files of the plug-in folders, each with its menu title.
// A title once read from a library is kept in the per-user registry file, so later starts
// need not load the library at all.

#include <string>
#include <vector>

namespace vrx::plugins {

struct TPluginRecord {
    std::string title;
    std::string path;   // absolute: folder + "/" + file name
};

// The registry section of the title cache; the key is the plug-in's file name.
inline constexpr const char* kRegistryUtilities = "Utilities";

// The plug-in folders in lookup order: "plugins" below each of os::dataFolders() (the
// program's data and the user's data folder), with os::moduleFolder()'s before the user's.
// Never the current folder.
std::vector<std::string> PluginFolders();

// Lists "*.plgn" in each folder in the order the folder lists them; a file name found in an
// earlier folder hides the same name in later ones. A cached non-empty title is used as it
// is; otherwise the library is loaded, GetPluginTitle called, the title cached (failures to
// cache are ignored) and the library unloaded. A file that does not load or has no
// GetPluginTitle is left out.
std::vector<TPluginRecord> DiscoverPlugins(const std::vector<std::string>& folders, const std::string& registryPath);

// The shortcut of the n-th plug-in (0-based): "Ctrl+Shift+0".."Ctrl+Shift+9", then
// "Ctrl+Shift+A".."Ctrl+Shift+Z"; empty from the 37th on.
std::string PluginShortcut(int n);

}  // namespace vrx::plugins
