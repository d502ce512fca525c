/*
 * Chooses the settings file at start and reads or writes single values of the registry file. The
 * one-argument LocateSettingsFile only supplies the user's configuration folder; the two-argument
 * one holds the whole rule. The language functions go through ReadRegistryString and
 * WriteRegistryString, which load the file anew on each call, so nothing is kept between calls.
 */
#include "core/SettingsLocation.h"

#include "core/IniFile.h"

#include "platform/FileHandle.h"
#include "platform/FileInfo.h"
#include "platform/ProgramFolders.h"
#include "platform/SystemCalls.h"

#include <cerrno>

namespace vrx {

namespace {

// EROFS counts too: a read-only file system refuses writing whatever the mode bits of the file
// say.
bool permissionRefused(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

std::string LocateSettingsFile(const std::string& programFolder, const std::string& configFolder)
{
    const std::string portable = os::joinPath(programFolder, kSettingsFileName);
    int error = 0;
    {
        // The open itself is the test. Without O_CREAT a missing file is not created but gives
        // ENOENT.
        os::FileHandle fd(os::open(portable.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
        if (fd) return portable;
        // Kept at once, since closing or any later call may change errno.
        error = errno;
    }
    if (configFolder.empty()) return portable;
    const std::string folder = os::joinPath(configFolder, "VRX");
    const std::string own = os::joinPath(folder, kSettingsFileName);
    if (error == ENOENT) {
        os::makeFolders(folder);   // a failure shows at the first save, as for any other write
        return own;
    }
    // Other errors, such as EISDIR when a folder bears the file's name, fall through to the
    // program-folder path.
    if (permissionRefused(error) && os::makeFolders(folder)) return own;
    return portable;
}

std::string LocateSettingsFile(const std::string& programFolder)
{
    return LocateSettingsFile(programFolder, os::userConfigFolder());
}

std::string RegistryFilePath() { return os::joinPath(os::joinPath(os::userConfigFolder(), "vornix"), "registry.ini"); }

std::string ReadRegistryString(const std::string& registryPath, const std::string& section, const std::string& name)
{
    IniFile ini;
    if (!ini.load(registryPath)) return {};
    return ini.readString(section, name);
}

bool WriteRegistryString(const std::string& registryPath, const std::string& section, const std::string& name,
                         const std::string& value)
{
    IniFile ini;
    if (!ini.load(registryPath)) return false;   // never overwrite a file we could not read
    ini.writeString(section, name, value);
    const std::string folder = os::parentFolder(registryPath);
    // Made only after the load succeeded; an empty parent leaves no folder to make.
    if (!folder.empty() && !os::makeFolders(folder)) return false;
    return ini.save(registryPath);
}

std::string ReadLanguageId(const std::string& registryPath)
{
    return ReadRegistryString(registryPath, kRegistryMainProgram, kRegistryLanguageId);
}

bool WriteLanguageId(const std::string& registryPath, const std::string& languageFile)
{
    return WriteRegistryString(registryPath, kRegistryMainProgram, kRegistryLanguageId, languageFile);
}

}  // namespace vrx
