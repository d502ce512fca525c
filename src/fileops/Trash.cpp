/*
 * Moves an item to a desktop trash on its own file system, together with the record needed to
 * restore it. moveToTrash picks and prepares the trash folder, then looks for a free name, writes
 * the record under info/ and renames the item into files/. A failure after the record is created
 * removes that record again, so none is left describing an item that never arrived. The outcome is
 * an errno in error, or 0 with trashFolder and trashedName filled in.
 */
#include "fileops/Trash.h"

#include "platform/Files.h"
#include "platform/SystemCalls.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace vrx::fileops {

namespace {

// Works byte by byte and keeps slashes: "/a b" becomes "/a%20b", and a two-byte UTF-8 letter
// becomes two escapes.
std::string percentEncoded(const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : path) {
        // A plain char can be negative, which would make the shift below index outside the hex
        // table.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool statNoFollow(const std::string& path, struct stat& st) { return os::lstat(path.c_str(), &st) == 0; }

// A trash folder we may use: a real folder (not a link) of ours, with files/ and info/.
int prepareTrash(const std::string& folder, bool create)
{
    struct stat st {};
    if (!statNoFollow(folder, st)) {
        if (errno != ENOENT || !create) return errno;
        // EEXIST means another process made the folder in between; the second lstat then judges it
        // like one found at the start.
        if (os::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        if (!statNoFollow(folder, st)) return errno;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid()) return EACCES;
    for (const char* sub : {"/files", "/info"}) {
        const std::string path = folder + sub;
        if (os::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        struct stat sub_st {};
        if (!statNoFollow(path, sub_st) || !S_ISDIR(sub_st.st_mode)) return EACCES;
    }
    return 0;
}

// The top folder of the file system that holds path: the highest ancestor on its device.
std::string topFolderOf(const std::string& path, dev_t device)
{
    std::string top = os::parentFolder(path);
    while (top != "/") {
        const std::string up = os::parentFolder(top);
        struct stat st {};
        if (os::stat(up.c_str(), &st) != 0 || st.st_dev != device) break;
        top = up;
    }
    return top;
}

// The device of a path, or of its nearest existing ancestor (the trash may not exist yet).
bool nearestDevice(std::string path, dev_t& device)
{
    for (;;) {
        struct stat st {};
        if (os::stat(path.c_str(), &st) == 0) {
            device = st.st_dev;
            return true;
        }
        // Only a missing part of the path is a reason to climb; another error, such as denied
        // access, gives no answer.
        if ((errno != ENOENT && errno != ENOTDIR) || path == "/" || path.empty()) return false;
        path = os::parentFolder(path);
    }
}

// Creates a folder and the missing ones above it (0700, as a desktop does on first use).
int makeFolders(const std::string& path)
{
    struct stat st {};
    if (os::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    // The recursion ends at the first ancestor that exists, and folders are then made from the top
    // down.
    if (path != "/") {
        const int parent = makeFolders(os::parentFolder(path));
        if (parent != 0) return parent;
    }
    if (os::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    return 0;
}

// Local time without a zone, the form the trash format uses for DeletionDate.
std::string deletionDate(long long unixSeconds)
{
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local {};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

}  // namespace

std::string homeTrashFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored and HOME is used instead.
    if (dataHome != nullptr && dataHome[0] == '/') return os::joinPath(dataHome, "Trash");
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return os::joinPath(home, ".local/share/Trash");
    // With no usable home, moveToTrash turns to the trash at the top of the item's file system.
    return {};
}

std::string trashInfoText(const std::string& originalPath, long long unixSeconds)
{
    return "[Trash Info]\nPath=" + percentEncoded(originalPath) + "\nDeletionDate=" + deletionDate(unixSeconds) + "\n";
}

TrashMove moveToTrash(const std::string& path)
{
    TrashMove out;
    struct stat item {};
    if (path.empty() || path.front() != '/' || !statNoFollow(path, item)) {
        out.error = path.empty() || path.front() != '/' ? EINVAL : errno;
        return out;
    }

    // Pick the trash on the item's own file system.
    const std::string home = homeTrashFolder();
    dev_t homeDevice = 0;
    // The item is moved by a rename, which cannot cross file systems, so the home trash serves
    // only items on its own device.
    if (!home.empty() && nearestDevice(home, homeDevice) && homeDevice == item.st_dev) {
        // prepareTrash makes just the last level, so the folders above it must exist first.
        out.error = makeFolders(os::parentFolder(home));
        if (out.error == 0) out.error = prepareTrash(home, true);
        if (out.error == 0) out.trashFolder = home;
    } else {
        const std::string top = topFolderOf(path, item.st_dev);
        const std::string shared = os::joinPath(top, ".Trash");
        struct stat st {};
        // The shared folder counts only if it is a real folder with the sticky bit, which keeps
        // users from removing each other's entries.
        if (statNoFollow(shared, st) && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0) {
            const std::string mine = os::joinPath(shared, std::to_string(getuid()));
            // A failure here isn't reported, as the user's own ".Trash-UID" folder is tried next.
            if (prepareTrash(mine, true) == 0) out.trashFolder = mine;
        }
        if (out.trashFolder.empty()) {
            const std::string mine = os::joinPath(top, ".Trash-" + std::to_string(getuid()));
            out.error = prepareTrash(mine, true);
            if (out.error == 0) out.trashFolder = mine;
        }
    }
    if (out.trashFolder.empty()) {
        // Callers read error 0 as success, so it must not be returned without a trash folder.
        if (out.error == 0) out.error = EACCES;
        return out;
    }

    const std::string name(os::baseName(path));
    const std::string info = trashInfoText(path, static_cast<long long>(std::time(nullptr)));
    // The second "a.txt" becomes "a.txt.2"; there is no "a.txt.1".
    for (int n = 1; n < 100000; ++n) {
        const std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
        const std::string infoPath = out.trashFolder + "/info/" + candidate + ".trashinfo";
        const std::string filesPath = out.trashFolder + "/files/" + candidate;
        // The record is claimed first and exclusively: it reserves the name among trashers.
        os::FileHandle record = os::openExclusiveWrite(infoPath, 0600);
        if (!record) {
            if (errno == EEXIST) continue;
            out.error = errno;
            return out;
        }
        const bool written = os::writeAll(record.get(), info.data(), info.size());
        // Saved before reset() closes the file, which can change errno. A failed write is reported
        // in preference to a failed close.
        const int writeError = errno;
        if (record.reset() != 0 || !written) {
            out.error = written ? errno : writeError;
            os::unlink(infoPath.c_str());
            return out;
        }
        // files/ may hold an item of this name without a record; the rename doesn't replace it,
        // and EEXIST leads to the next number once the record is removed.
        if (os::renameNoReplace(path, filesPath)) {
            out.trashedName = candidate;
            out.error = 0;
            return out;
        }
        // Kept because the unlink below may overwrite errno.
        const int moveError = errno;
        os::unlink(infoPath.c_str());
        if (moveError != EEXIST) {
            out.error = moveError;
            return out;
        }
    }
    out.error = EEXIST;
    return out;
}

}  // namespace vrx::fileops
