/*
 * Runs files through a TRegexStream piece by piece, to replace matches, count them or learn
 * whether there is one. ProcessFile() clears the last file's results and picks count() or
 * rewrite(); both open the file and leave the reading to feed(), which goes by FileSize.
 * RegexFileContains() works without a replacer object and reads until the file ends.
 */
#include "engines/RegexReplacer.h"

#include "engines/ResultCodes.h"
#include "platform/FileInfo.h"
#include "platform/Files.h"
#include "platform/SystemCalls.h"

#include <fcntl.h>

#include <cerrno>
#include <vector>

namespace vrx::engines {

// A TRegex cannot be copied, so regex_ refers to the caller's object, which must outlive this one.
TRegexReplacer::TRegexReplacer(const std::atomic<bool>* owner, const TRegex& regex,
                               const TRegexReplacement* replacement, bool createBackup, std::size_t maxReach)
    : TBaseReplacer(owner), regex_(regex), replacement_(replacement), maxReach_(maxReach)
{
    CreateBackup = createBackup;
}

bool TRegexReplacer::feed(int sourceFd, TRegexStream& stream)
{
    std::vector<char> piece(pieceSize_);
    std::int64_t remaining = FileSize;
    // The loop below would never run for an empty file, yet the stream must still be told of the
    // end: a pattern such as ^ can match empty text.
    if (remaining == 0) return stream.Feed(nullptr, 0, true) || Fail(EngineReason(stream.Reason()));
    while (remaining > 0) {
        if (IsAborted()) return Fail(EngineReason("stopped"));
        const std::size_t want =
            remaining < static_cast<std::int64_t>(pieceSize_) ? static_cast<std::size_t>(remaining) : pieceSize_;
        const ssize_t got = os::readFull(sourceFd, piece.data(), want);
        if (got < 0) return FailSystem("reading the file");
        // A file that shrank while being read is a failure, not a shorter result.
        if (got != static_cast<ssize_t>(want)) return Fail(EngineReason(kChangedDuringRun));
        // Reduced before Feed(), so that its last argument is true for the final piece. A file of
        // 10 bytes with pieces of 4 is read as 4, 4 and 2, and only the 2 are marked last.
        remaining -= static_cast<std::int64_t>(want);
        if (Progress != nullptr) Progress->store(FileSize - remaining, std::memory_order_relaxed);
        if (!stream.Feed(piece.data(), want, remaining == 0)) return Fail(EngineReason(stream.Reason()));
        if (stream.Found()) return true;
    }
    return true;
}

int TRegexReplacer::rewrite(const std::string& fileName)
{
    TRewriteFiles files;
    const int opened = OpenSource(fileName, files);
    if (opened != kResultSuccessful) return opened;
    // The opener refers to files, so files is declared first and outlives output.
    TFileOutput output(files.sourceFd(), [this, &files] { return CreateTemp(files); }, kPieceSize);
    TRegexStream stream(regex_, replacement_, &output, maxReach_);
    bool ok = feed(files.sourceFd(), stream);
    ReplaceCount = static_cast<std::int32_t>(stream.Count());
    // Nothing to replace: no temporary file was made.
    if (ok && ReplaceCount > 0) ok = output.finish() || FailSystem("writing the temporary file");
    return FinishReplace(files, ok);
}

int TRegexReplacer::count(const std::string& fileName)
{
    const auto info = os::fileInfo(fileName);
    // A missing name or a dangling link is "not found"; any other error, such as a folder that may
    // not be searched, is a failure.
    if (!info || info->danglingLink) return (!info && errno != ENOENT && errno != ENOTDIR) ? kResultFailed : kResultNotFound;
    if (!S_ISREG(info->mode)) return kResultFailed;
    const os::FileHandle source = os::openForReading(fileName);
    if (!source) return kResultFailed;
    struct stat st {};
    // The name may lead to another file by now, so the kind is checked again on the open
    // descriptor, and the size comes from there too.
    if (os::fstat(source.get(), &st) != 0 || !S_ISREG(st.st_mode)) return kResultFailed;
    FileSize = static_cast<std::int64_t>(st.st_size);
    TRegexStream stream(regex_, nullptr, nullptr, maxReach_);
    const bool ok = feed(source.get(), stream);
    ReplaceCount = static_cast<std::int32_t>(stream.Count());
    if (!ok) return kResultFailed;
    return ReplaceCount > 0 ? kResultSuccessful : kResultUnchanged;
}

int TRegexReplacer::ProcessFile(const std::string& fileName)
{
    Reason = {};
    ReplaceCount = 0;
    return replacement_ == nullptr ? count(fileName) : rewrite(fileName);
}

// False means no match was seen: the file may also be unreadable, not a regular file, or the
// search stopped.
bool RegexFileContains(const TRegex& regex, const std::string& fileName, const std::atomic<bool>* stop,
                       std::size_t maxReach)
{
    // Non-blocking, so a FIFO met on the way cannot hang the search.
    const os::FileHandle file(os::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file) return false;
    struct stat st {};
    if (os::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    TRegexStream stream(regex, nullptr, nullptr, maxReach, true);
    std::vector<char> piece(kPieceSize);
    for (;;) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
        const ssize_t n = os::readFull(file.get(), piece.data(), piece.size());
        if (n < 0) return false;
        // A piece that is not full marks the end. When the size is an exact multiple of
        // kPieceSize, one more read gives 0 bytes and the stream still gets its last call.
        const bool last = static_cast<std::size_t>(n) < piece.size();
        if (!stream.Feed(piece.data(), static_cast<std::size_t>(n), last)) return false;
        if (stream.Found()) return true;
        if (last) return false;
    }
}

}  // namespace vrx::engines
