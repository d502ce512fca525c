/*
 * Works out the program's and the user's folders from the running executable's path, the
 * environment and the password database, anew on each call; only makeFolders changes the disk.
 */
#include "platform/ProgramFolders.h"

#include "platform/FileInfo.h"
#include "platform/SystemCalls.h"

#include <pwd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace vrx::os {

std::string programFolder()
{
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    return parentFolder(std::string(buffer, static_cast<size_t>(n)));
}

std::string homeFolder()
{
    // A HOME that is unset, empty or relative is passed over for the password entry, then for the
    // root folder.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
    if (const struct passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
    return "/";
}

namespace {
std::string xdgFolder(const char* variable, const char* fallback)
{
    // Relative values are invalid by the XDG rules and are ignored.
    if (const char* value = std::getenv(variable); value != nullptr && *value == '/') return value;
    return joinPath(homeFolder(), fallback);
}
}  // namespace

std::string userConfigFolder() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }
std::string userDataFolder() { return joinPath(xdgFolder("XDG_DATA_HOME", ".local/share"), "vornix"); }

std::vector<std::string> dataFolders()
{
    const std::string program = programFolder();
    std::vector<std::string> folders;
    folders.push_back(joinPath(program, "data"));
    folders.push_back(program);
    folders.push_back(joinPath(parentFolder(program), "share/vornix"));
    folders.push_back(userDataFolder());
    return folders;
}

std::string moduleFolder() { return joinPath(parentFolder(programFolder()), "lib/vornix"); }

bool makeFolders(const std::string& path)
{
    if (path.empty()) return false;
    struct stat st {};
    if (os::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const std::string parent = parentFolder(path);
    // Parents come first: with only /a present, /a/b/c recurses to /a/b, which finds /a and makes
    // /a/b, and then c is made here.
    if (!parent.empty() && parent != path && !makeFolders(parent)) return false;
    // EEXIST counts as success because another process may have made the folder since the stat
    // above.
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace vrx::os
