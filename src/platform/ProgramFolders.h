#pragma once
// Where the program and the user's files live: the program folder (of the running
// executable), the user's configuration folder ($XDG_CONFIG_HOME, default ~/.config) and data
// folder ($XDG_DATA_HOME/vornix, default ~/.local/share/vornix).

#include <string>
#include <vector>

namespace vrx::os {

std::string programFolder();          // folder of /proc/self/exe, no trailing "/"
std::string homeFolder();
std::string userConfigFolder();       // $XDG_CONFIG_HOME or ~/.config
std::string userDataFolder();         // $XDG_DATA_HOME/vornix or ~/.local/share/vornix
// Read-only data (languages, tips, help, plug-ins) in lookup order: the program folder's
// data/ (a build tree), the program folder, ../share/vornix, then the user's data folder.
std::vector<std::string> dataFolders();
// Installed modules and plug-ins (architecture-dependent, so not under share/): ../lib/vornix.
std::string moduleFolder();
// Creates a folder and its missing parents (mode 0755); true when it exists afterwards.
bool makeFolders(const std::string& path);

}  // namespace vrx::os
