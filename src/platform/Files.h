#pragma once
// File-level building blocks that keep the user's data safe: exclusive creation, temporary
// siblings, atomic replacement, renames that never overwrite, metadata carried over.

#include "platform/FileHandle.h"
#include "platform/FileInfo.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vrx::os {

bool pathExists(const std::string& path);       // true also for a dangling link
// Creates the file or truncates an existing one (mode 0666 less umask); true on success.
bool createEmptyFile(const std::string& path);
// Opens a new file for writing; fails with EEXIST when the name is taken.
FileHandle openExclusiveWrite(const std::string& path, mode_t mode = 0666);
FileHandle openForReading(const std::string& path);
// The size of a file by path, -1 when it cannot be read.
std::int64_t fileSize64(const std::string& path);

// A new file next to Target named Target + N (N = 0, 1, 2, ... the first free number; for a
// name too long for that, cut to make room for N), created
// exclusively, so two writers never share one. Removed on destruction unless committed.
// The name of target's Nth temporary sibling (the names TemporarySibling tries in turn).
std::string numberedSibling(const std::string& target, int n);

class TemporarySibling {
public:
    // Creates the file; check valid() (errno tells the reason on failure).
    explicit TemporarySibling(const std::string& target, mode_t mode = 0600);
    ~TemporarySibling();
    TemporarySibling(const TemporarySibling&) = delete;
    TemporarySibling& operator=(const TemporarySibling&) = delete;

    bool valid() const { return handle_.valid(); }
    int fd() const { return handle_.get(); }
    const std::string& path() const { return path_; }
    int number() const { return number_; }
    FileHandle& handle() { return handle_; }

    // Flushes and closes the file, then renames it over the target in one step.
    // With backupPath set the old target is first hard-linked (or copied) to that name.
    // beforeRename, when given, is asked last; false leaves the target as it is.
    // flushed: the content was already put on disk (by a group flush), so no flush here.
    bool commit(const std::string* backupPath = nullptr, const std::function<bool()>& beforeRename = {},
                bool flushed = false);
    // Deletes the temporary file now.
    void discard();

private:
    std::string target_;
    std::string path_;
    int number_ = -1;
    FileHandle handle_;
    bool done_ = false;
};

// The first free name of base + ".bak", base + ".bak0", ".bak1", ...
std::string freeBackupName(const std::string& base);
// False when base's name is too long for ".bak" to fit in one file name.
bool backupNameFits(const std::string& base);

// Carries permission bits, owner (when permitted), extended attributes and ACLs from one
// open file to another. False only when the permission bits could not be set.
bool copyMetadata(int fromFd, int toFd);

// True while the file open as fd, and the file now under path, are still the one described by
// opened (same identity, size and modification time): no one else wrote to it since.
bool unchangedSince(const struct stat& opened, int fd, const std::string& path);

// Resolves symbolic links so a rewrite changes the link's target and keeps the link.
std::string resolveLinks(const std::string& path);

// Renames without ever replacing an existing target (EEXIST then).
bool renameNoReplace(const std::string& from, const std::string& to);
// Atomically exchanges two names (both must exist).
bool renameExchange(const std::string& a, const std::string& b);
// Plain rename that replaces the target; only for files we own (our own temporaries).
bool renameReplacing(const std::string& from, const std::string& to);

// Copies a file's bytes to a new file (exclusive); used for backups across file systems.
bool copyFileContents(const std::string& from, const std::string& to);

}  // namespace vrx::os
