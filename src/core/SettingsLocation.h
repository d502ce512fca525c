#pragma once
// Where the settings live: the user's $XDG_CONFIG_HOME/VRX/vrx.ini, unless a vrx.ini already
// sits beside the program (a portable copy made on purpose). A build tree or a writable program
// folder never gets a new one, so settings survive a rebuild and every build shares them.
// The per-user "registry" (the language choice, the plug-in title cache) is a second INI file,
// $XDG_CONFIG_HOME/vornix/registry.ini, read and written with the same code.

#include <string>

namespace vrx {

inline constexpr const char* kSettingsFileName = "vrx.ini";

// The location rule, run once at start before any window exists:
// 1. programFolder/vrx.ini when it exists and opens for reading and writing;
// 2. when it is missing, configFolder/VRX/vrx.ini (the folder created as needed; the file
//    itself appears with the first save);
// 3. when it exists but is refused for lack of permission (also on a read-only file system),
//    the same user's copy, provided its folder can be made;
// 4. otherwise the program-folder path stays, and later writes fail quietly.
std::string LocateSettingsFile(const std::string& programFolder, const std::string& configFolder);
// With the user's configuration folder ($XDG_CONFIG_HOME, default ~/.config).
std::string LocateSettingsFile(const std::string& programFolder);

std::string RegistryFilePath();   // $XDG_CONFIG_HOME/vornix/registry.ini

// The registry section of the main program and its value naming the language file
// (a bare file name; empty = built-in English).
inline constexpr const char* kRegistryMainProgram = "MainProgram";
inline constexpr const char* kRegistryLanguageId = "LanguageId";

// A value of the registry file; empty when the file, the section or the value is missing.
std::string ReadRegistryString(const std::string& registryPath, const std::string& section, const std::string& name);
// Stores a value, creating the folder and the file when missing; false on any failure (which
// callers ignore, as the language choice is not worth a message).
bool WriteRegistryString(const std::string& registryPath, const std::string& section, const std::string& name,
                         const std::string& value);

std::string ReadLanguageId(const std::string& registryPath);
bool WriteLanguageId(const std::string& registryPath, const std::string& languageFile);

}  // namespace vrx
