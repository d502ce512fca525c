/*
 * Runs one request on one file at a time, either streaming the file through a matcher or, for
 * insertion at the head or foot, copying it whole beside the new text. ProcessFile() picks the
 * operation by Mode. A rewrite and a mere search share feed() and differ in the output behind the
 * matcher: a temporary file or nothing. feed() and copyRest() take the length from FileSize, so it
 * must be set first, and both poll for a stop and report progress between pieces.
 */
#include "engines/TextReplacer.h"

#include "engines/ResultCodes.h"
#include "platform/FileInfo.h"
#include "platform/SystemCalls.h"

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace vrx::engines {

TTextReplacer::TTextReplacer(const std::atomic<bool>* owner, int mode, const TReplaceRequest* request,
                             bool createBackup)
    : TBaseReplacer(owner), Mode(mode), Request(request)
{
    if (request == nullptr) throw std::invalid_argument("the text engine needs a request");
    CreateBackup = createBackup;
}

TMatchRules TTextReplacer::rules() const
{
    // Built anew for each file, so a change to Mode, Request or FirstPartLen counts from the next
    // file on.
    TMatchRules r;
    r.Find = Request->Find;
    r.Upper = Request->UpperForm();
    r.Replace = Request->Replace;
    r.Mode = Mode;
    r.WholeWord = Request->WholeWord;
    r.FirstPartLen = FirstPartLen;
    return r;
}

bool TTextReplacer::feed(int sourceFd, TTextMatcher& matcher)
{
    std::int64_t remaining = FileSize;
    if (remaining == 0) return matcher.process(0, true);
    while (remaining > 0) {
        if (IsAborted()) return Fail(EngineReason("stopped"));
        // Reading is bounded by FileSize, so bytes added to the file meanwhile are left out. With
        // 600000 bytes and the standard piece the reads are 262144, 262144 and 75712, and only the
        // third brings remaining to 0 and is passed as last.
        const size_t want = remaining < static_cast<std::int64_t>(matcher.pieceSize())
                                ? static_cast<size_t>(remaining)
                                : matcher.pieceSize();
        if (!readPiece(sourceFd, matcher.pieceBuffer(), want)) return false;
        remaining -= static_cast<std::int64_t>(want);
        if (Progress != nullptr) Progress->store(FileSize - remaining, std::memory_order_relaxed);
        if (!matcher.process(want, remaining == 0)) return FailSystem("writing the temporary file");
    }
    return true;
}

bool TTextReplacer::readPiece(int sourceFd, char* buffer, size_t want)
{
    const ssize_t got = os::readFull(sourceFd, buffer, want);
    if (got < 0) return FailSystem("reading the file");
    // A file that shrank while being read is a failure, not a shorter result.
    if (got != static_cast<ssize_t>(want)) return Fail(EngineReason(kChangedDuringRun));
    return true;
}

int TTextReplacer::rewrite(const std::string& fileName)
{
    TRewriteFiles files;
    ReplaceCount = 0;
    const int opened = OpenSource(fileName, files);
    if (opened != kResultSuccessful) return opened;
    // The callback refers to files and the matcher to output, so the three must be declared in
    // this order to be destroyed in the reverse one.
    TFileOutput output(files.sourceFd(), [this, &files] { return CreateTemp(files); }, kPieceSize);
    TTextMatcher matcher(rules(), output, pieceSize_);
    bool ok = feed(files.sourceFd(), matcher);
    ReplaceCount = matcher.count();
    // Nothing to replace: no temporary file was made.
    if (ok && ReplaceCount > 0) ok = output.finish() || FailSystem("writing the temporary file");
    return FinishReplace(files, ok);
}

int TTextReplacer::ReplaceInFile(const std::string& fileName) { return rewrite(fileName); }

int TTextReplacer::InsertAroundMatches(const std::string& fileName) { return rewrite(fileName); }

int TTextReplacer::FindInFile(const std::string& fileName)
{
    ReplaceCount = 0;
    const auto info = os::fileInfo(fileName);
    // A missing path, or one that runs through something other than a directory, counts as not
    // found, like a link to nowhere; other errors are failures.
    if (!info && errno != ENOENT && errno != ENOTDIR) {
        FailSystem("reading the file's attributes");
        return kResultFailed;
    }
    if (!info || info->danglingLink) return kResultNotFound;
    if (!S_ISREG(info->mode)) {
        Fail(NotRegularReason(info->mode));
        return kResultFailed;
    }
    os::FileHandle source = os::openForReading(fileName);
    if (!source) {
        FailSystem("opening the file");
        return kResultFailed;
    }
    // The path may have come to name another file since the first look, so type and size are taken
    // again from the open handle, which is what gets read.
    struct stat st {};
    if (os::fstat(source.get(), &st) != 0) {
        FailSystem("reading the file's attributes");
        return kResultFailed;
    }
    if (!S_ISREG(st.st_mode)) {
        Fail(NotRegularReason(st.st_mode));
        return kResultFailed;
    }
    FileSize = static_cast<std::int64_t>(st.st_size);
    TNullOutput output;
    TMatchRules r = rules();
    // Set whatever Mode is, since this method can be called directly. In insert-between mode the
    // matcher would otherwise seek the two parts separately, not the whole find text.
    r.Mode = kModeJustFind;
    TTextMatcher matcher(std::move(r), output, pieceSize_);
    const bool ok = feed(source.get(), matcher);
    ReplaceCount = matcher.count();
    if (!ok) return kResultFailed;
    return ReplaceCount > 0 ? kResultSuccessful : kResultUnchanged;
}

bool TTextReplacer::copyRest(int sourceFd, int tempFd)
{
    // Large pieces in the kernel where it can (no copy through this process), polling the stop
    // flag between them; a plain read/write loop where the file systems cannot.
    constexpr size_t kKernelPiece = 16u << 20;
    std::int64_t remaining = FileSize;
    bool kernelCopy = true;
    std::vector<char> buffer;
    while (remaining > 0) {
        if (IsAborted()) return Fail(EngineReason("stopped"));
        if (kernelCopy) {
            const size_t want = remaining < static_cast<std::int64_t>(kKernelPiece) ? static_cast<size_t>(remaining)
                                                                                     : kKernelPiece;
            // Null offsets make both descriptors' own positions move on. After a head insertion
            // the copy therefore lands behind the text, and if the kernel gives up midway, the
            // plain loop goes on from the same place.
            const ssize_t n = os::copyFileRange(sourceFd, nullptr, tempFd, nullptr, want);
            if (n > 0) {
                remaining -= n;
                if (Progress != nullptr) Progress->store(FileSize - remaining, std::memory_order_relaxed);
                continue;
            }
            if (n == 0) return Fail(EngineReason(kChangedDuringRun));   // the file shrank
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
                return FailSystem("copying the file's content");
            kernelCopy = false;
            buffer.resize(pieceSize_);
        }
        const size_t want = remaining < static_cast<std::int64_t>(pieceSize_) ? static_cast<size_t>(remaining)
                                                                               : pieceSize_;
        if (!readPiece(sourceFd, buffer.data(), want)) return false;
        if (!os::writeAll(tempFd, buffer.data(), want)) return FailSystem("writing the temporary file");
        remaining -= static_cast<std::int64_t>(want);
        if (Progress != nullptr) Progress->store(FileSize - remaining, std::memory_order_relaxed);
    }
    return true;
}

int TTextReplacer::InsertAtEnds(const std::string& fileName)
{
    if (Mode != kModeInsertToHead && Mode != kModeInsertToFoot)
        throw std::invalid_argument("InsertAtEnds needs mode 4 or 64");
    ReplaceCount = 1;
    TRewriteFiles files;
    const int opened = OpenSourceAndTemp(fileName, files);
    if (opened != kResultSuccessful) return opened;
    // The text to insert comes from Find, not from Replace.
    const std::string& text = Request->Find;
    bool ok = true;
    const auto writeText = [&] {
        return os::writeAll(files.tempFd(), text.data(), text.size()) || FailSystem("writing the temporary file");
    };
    // One copy serves both modes, as everything is written in order at the current position: text
    // "AB" and content "xyz" give "ABxyz" for the head and "xyzAB" for the foot.
    if (Mode == kModeInsertToHead) ok = writeText();
    if (ok) ok = copyRest(files.sourceFd(), files.tempFd());
    if (ok && Mode == kModeInsertToFoot) ok = writeText();
    return FinishReplace(files, ok);
}

int TTextReplacer::ProcessFile(const std::string& fileName)
{
    // ReplaceInFile() and InsertAroundMatches() both end in rewrite(); what sets their modes apart
    // happens in the matcher. An unknown mode throws instead of giving a result code.
    switch (Mode) {
    case kModeReplace:
    case kModeDelete:
    case kModeInsertAfter: return ReplaceInFile(fileName);
    case kModeInsertToHead:
    case kModeInsertToFoot: return InsertAtEnds(fileName);
    case kModeInsertBefore:
    case kModeInsertBetween: return InsertAroundMatches(fileName);
    case kModeJustFind: return FindInFile(fileName);
    default: throw std::invalid_argument("unknown replace mode " + std::to_string(Mode));
    }
}

}  // namespace vrx::engines
