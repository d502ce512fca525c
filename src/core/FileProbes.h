#pragma once
// Small probes of files and folders. None reports an error to the user: each answers with a
// value (false, -1) when the system call fails.

#include <cstdint>
#include <string>

namespace vrx {

// True when the path names something (a file, a folder, or a link, even a dangling one).
bool PathExists(const std::string& path);

// The size of the file, -1 when it cannot be opened for reading.
std::int64_t GetFileSize64(const std::string& fileName);

// True when the existing file can be opened for reading and writing. Linux has no sharing
// modes, so "in use by another program" cannot be seen; what remains is the test that the
// file exists and may be written (not read-only, not a folder).
bool CanOpenExclusive(const std::string& fileName);

// Creates the file, or truncates an existing one; true on success. The file is closed again.
bool CreateEmptyFile(const std::string& fileName);

// Gives target the creation time of source. Creation times cannot be set on Linux, so this
// only checks that both handles are open files and then succeeds without changing anything.
bool CopyCreationTime(int sourceFd, int targetFd);

// The total byte size of all files below folder (subfolders included) and their number in
// fileCount (folders are not counted). Links to folders are not followed; a link to a file
// counts as that file. A folder that cannot be listed contributes nothing.
std::int64_t DirectorySize(const std::string& folder, std::int64_t& fileCount);

}  // namespace vrx
