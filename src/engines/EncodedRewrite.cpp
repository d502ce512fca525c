/*
 * Lets an engine work on a file in another encoding by giving it a decoded copy. The encoding is
 * judged from the head of the file; the run then decodes the content into a private working file,
 * hands that to the engine and, if it changed, encodes the result into a temporary sibling of the
 * real file. The outer replacer opens and places that sibling, so its backup and safety rules
 * apply, and the real file stays untouched until then.
 */
#include "engines/EncodedRewrite.h"

#include "engines/ResultCodes.h"
#include "platform/Files.h"
#include "platform/PrivateFolder.h"
#include "platform/SystemCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vrx::engines {

namespace {

constexpr std::size_t kHeadBytes = 4096;
constexpr std::size_t kPiece = 256 * 1024;

// Reads errno, so it must be called before another system call can overwrite it.
std::string systemReason(const char* what, const std::string& path)
{
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// A file replaced under the same name shows up by its inode, and one written in place by its size
// or its time, down to the nanosecond.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

std::optional<TDetectedEncoding> DetectFileEncoding(const std::string& fileName, bool utf16WithoutMark,
                                                    const std::string& unmarkedCodePage)
{
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a pipe; the
    // regular-file test below then turns it away.
    const int fd = os::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const os::FileHandle file(fd);
    struct stat st {};
    if (os::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string head(kHeadBytes, '\0');
    const ssize_t got = os::pread(fd, head.data(), head.size(), 0);
    if (got < 0) return std::nullopt;
    // Cut to what was read, so that the filler zeros of a short file are not judged as text.
    head.resize(static_cast<std::size_t>(got));
    TDetectedEncoding detected = DetectTextEncoding(head, utf16WithoutMark);
    // The caller's code page steps in only where detection ended in Bytes; any other finding wins
    // over it.
    if (detected.encoding == TextEncoding::Bytes && !unmarkedCodePage.empty())
        detected = {TextEncoding::CodePage, 0, unmarkedCodePage};
    return detected;
}

int TEncodedRewrite::fail(std::string reason)
{
    reason_ = std::move(reason);
    return kResultFailed;
}

int TEncodedRewrite::Run(TBaseReplacer& outer, const std::string& fileName, TDetectedEncoding encoding,
                         bool changesFiles, const std::function<TWorkResult(const std::string& workPath)>& engine)
{
    reason_.clear();
    outer.FileSize = 0;
    outer.ReplaceCount = 0;
    const std::string target = os::resolveLinks(fileName);
    const os::FileHandle source = os::openForReading(target);
    if (!source) return errno == ENOENT ? kResultNotFound : fail(systemReason("cannot open", fileName));
    // Kept to compare with the file as it is when opened again for the rewrite.
    struct stat before {};
    if (os::fstat(source.get(), &before) != 0) return fail(systemReason("cannot examine", fileName));
    outer.FileSize = static_cast<std::int64_t>(before.st_size);

    const os::PrivateFolder work("text");
    if (work.path().empty()) return fail(systemReason("cannot make a working folder for", fileName));
    const std::string workPath = work.path() + "/text";
    // Both directions are made before any work starts, so an encoding that cannot be written back
    // fails before the engine runs.
    const auto decoder = MakeDecoder(encoding);
    const auto encoder = MakeEncoder(encoding);
    if (!decoder || !encoder) return fail("no conversion for " + EncodingName(encoding));
    {
        // The enclosing block closes this handle before the engine opens the working file.
        const os::FileHandle copy = os::openExclusiveWrite(workPath, 0600);
        if (!copy) return fail(systemReason("cannot write the working copy of", fileName));
        std::string piece(kPiece, '\0');
        std::string text;
        // Reading starts behind the mark, so a mark of 3 bytes is skipped and the engine sees only
        // text; the mark is written again later.
        off_t offset = static_cast<off_t>(encoding.markLength);
        for (;;) {
            if (outer.IsAborted()) return kResultFailed;
            const ssize_t got = os::pread(source.get(), piece.data(), piece.size(), offset);
            if (got < 0) return fail(systemReason("cannot read", fileName));
            if (got == 0) break;
            offset += got;
            text.clear();
            // One decoder serves all pieces, since a piece may end in the middle of a character;
            // finish() is asked after the last one.
            if (!decoder->feed(std::string_view(piece.data(), static_cast<std::size_t>(got)), text))
                return fail(decoder->error());
            if (!os::writeAll(copy.get(), text.data(), text.size()))
                return fail(systemReason("cannot write the working copy of", fileName));
        }
        if (!decoder->finish()) return fail(decoder->error());
    }

    const TWorkResult result = engine(workPath);
    // Must be set before FinishReplace, which takes a count of 0 as "unchanged" and drops the
    // temporary file.
    outer.ReplaceCount = result.count;
    if (!changesFiles || result.status != kResultSuccessful) return result.status;

    TRewriteFiles files;
    const int opened = outer.OpenSourceAndTemp(fileName, files);
    if (opened != kResultSuccessful) return opened;
    struct stat now {};
    // The check in FinishReplace starts from this second opening, so a change made during decoding
    // or the engine's run would escape it. This comparison covers that earlier span.
    if (os::fstat(files.sourceFd(), &now) != 0 || !sameFile(before, now)) {
        outer.ReplaceCount = 0;
        // Passing false removes the temporary file and closes both files.
        outer.FinishReplace(files, false);
        return fail("changed during the run");
    }
    // Opened by name again, so the engine must leave its result under workPath, whether it wrote
    // in place or renamed a new file there.
    const os::FileHandle copy = os::openForReading(workPath);
    bool ok = static_cast<bool>(copy);
    const std::string_view mark = EncodingMark(encoding.encoding);
    if (ok && encoding.markLength > 0) ok = os::writeAll(files.tempFd(), mark.data(), mark.size());
    std::string piece(kPiece, '\0');
    std::string out;
    while (ok) {
        const ssize_t got = os::read(copy.get(), piece.data(), piece.size());
        if (got <= 0) {
            // Only a clean end of file with a finished encoder counts as success; a read error
            // ends the loop with ok false.
            ok = got == 0 && encoder->finish();
            break;
        }
        out.clear();
        ok = encoder->feed(std::string_view(piece.data(), static_cast<std::size_t>(got)), out) &&
             os::writeAll(files.tempFd(), out.data(), out.size());
    }
    if (!ok && !encoder->error().empty()) reason_ = encoder->error();
    // If any piece failed, this discards the half-written sibling. With DeferPlacing set on outer,
    // success means only that the rewrite waits in TakePending().
    const int status = outer.FinishReplace(files, ok);
    outer.FileSize = static_cast<std::int64_t>(before.st_size);
    return status;
}

TReason EncodedReason(const TEncodedRewrite& rewrite, const TBaseReplacer& outer, const TBaseReplacer& work)
{
    // The conversion's own reason comes first, then that of the steps on the real file, and last
    // that of the engine on the working copy.
    if (!rewrite.reason().empty()) return EngineReason(rewrite.reason());
    return outer.Reason.empty() ? work.Reason : outer.Reason;
}

}  // namespace vrx::engines
