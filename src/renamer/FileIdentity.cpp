/*
 * Reads a name's identity with one statx call, and with lstat where statx is not available.
 */
#include "renamer/FileIdentity.h"

#include "platform/SystemCalls.h"

#include <fcntl.h>
#include <sys/sysmacros.h>

#include <cerrno>

namespace vrx {

bool ReadFileIdentity(const std::string& path, TFileIdentity& out, mode_t* mode, os::FileTime* writeTime)
{
    struct statx sx {};
    const unsigned mask = STATX_INO | STATX_BTIME | STATX_TYPE | STATX_MODE | STATX_MTIME;
    if (os::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, mask, &sx) == 0) {
        out.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
        out.inode = static_cast<ino_t>(sx.stx_ino);
        // stx_mask tells whether the file system really supplied a birth time; 5 s and 7 ns become
        // 5000000007.
        out.birth = (sx.stx_mask & STATX_BTIME) != 0
                        ? static_cast<std::uint64_t>(sx.stx_btime.tv_sec) * 1000000000ULL + sx.stx_btime.tv_nsec
                        : 0;
        if (mode != nullptr) *mode = sx.stx_mode;
        if (writeTime != nullptr) *writeTime = os::toFileTime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
        return true;
    }
    // Other errors, such as ENOENT, are true answers about the path, so errno is left for the
    // caller.
    if (errno != ENOSYS && errno != EINVAL) return false;
    struct stat st {};
    if (os::lstat(path.c_str(), &st) != 0) return false;
    // lstat has no birth time; the 0 makes sameAs compare device and inode alone.
    out = {st.st_dev, st.st_ino, 0};
    if (mode != nullptr) *mode = st.st_mode;
    if (writeTime != nullptr) *writeTime = os::toFileTime(st.st_mtim);
    return true;
}

}  // namespace vrx
