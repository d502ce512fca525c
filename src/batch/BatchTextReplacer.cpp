/*
 * Applies a compiled batch table to a file by running BatchScanner between two small adapters, one
 * reading the source descriptor and one writing to the engine's file sink. Both adapters report
 * failures through the engine, so the scanner only sees a false result. The source has to be
 * opened before the adapters are built, because they take its descriptor and FileSize. The sink is
 * finished only after a good scan with replacements, and FinishReplace then settles the result
 * code.
 */
#include "batch/BatchTextReplacer.h"

#include "batch/BatchScanner.h"
#include "batch/BatchText.h"
#include "engines/OutputSink.h"
#include "engines/ResultCodes.h"
#include "platform/SystemCalls.h"

#include <algorithm>

namespace vrx::batch {
namespace {

// The source file, read at explicit positions (a match may reach back before the piece).
class FileInput : public ScanInput {
public:
    FileInput(int fd, std::int64_t size, engines::TBaseReplacer& engine) : fd_(fd), size_(size), engine_(engine) {}
    std::int64_t size() const override { return size_; }
    bool read(std::int64_t position, char* out, std::size_t length) override
    {
        // pread may deliver less than asked, so buffer, position and remaining length move
        // together: if 60 of 100 bytes arrive, the next call asks for 40 at position + 60.
        while (length > 0) {
            const ssize_t n = os::pread(fd_, out, length, static_cast<off_t>(position));
            if (n < 0) return engine_.FailSystem("reading the file");
            if (n == 0) return engine_.Fail(engines::EngineReason(engines::kChangedDuringRun));   // it shrank
            out += n;
            length -= static_cast<std::size_t>(n);
            position += n;
        }
        return true;
    }

private:
    int fd_;
    std::int64_t size_;
    engines::TBaseReplacer& engine_;
};

class SinkOutput : public ScanOutput {
public:
    SinkOutput(engines::TFileOutput& sink, engines::TBaseReplacer& engine) : sink_(sink), engine_(engine) {}
    bool write(const char* bytes, std::size_t length) override
    {
        // An empty write succeeds without touching the sink, and failed() runs only when append
        // returned false.
        return length == 0 || sink_.append(bytes, length) || failed();
    }
    bool writeInput(const char* bytes, std::size_t length, std::int64_t from) override
    {
        return sink_.appendSource(bytes, length, from) || failed();
    }
    bool copyInput(std::int64_t from, std::int64_t to, bool& ok) override
    {
        // The outcome travels in ok, while the constant true says the range was handled here, so a
        // failed copy is not mistaken for an output that cannot copy.
        ok = sink_.copySource(from, to - from) || failed();
        return true;
    }

private:
    bool failed() { return engine_.FailSystem("writing the temporary file"); }
    engines::TFileOutput& sink_;
    engines::TBaseReplacer& engine_;
};

}  // namespace

TBatchTextReplacer::TBatchTextReplacer(const std::atomic<bool>* owner, bool createBackup)
    : TBaseReplacer(owner), pieceSize_(BatchScanner::kPieceSize)
{
    CreateBackup = createBackup;
}

void TBatchTextReplacer::SetPieceSize(std::size_t size) { pieceSize_ = size == 0 ? BatchScanner::kPieceSize : size; }

int TBatchTextReplacer::BatchReplaceInFile(const std::string& fileName, const BatchProgram& program)
{
    ReplaceCount = 0;
    FileSize = 0;
    engines::TRewriteFiles files;
    const int opened = OpenSource(fileName, files);
    if (opened != engines::kResultSuccessful) return opened;

    BatchScanner scanner(program, pieceSize_);
    FileInput in(files.sourceFd(), FileSize, *this);
    // The callback holds files by reference, so files must outlive the sink, which its earlier
    // declaration ensures.
    engines::TFileOutput sink(files.sourceFd(), [this, &files] { return CreateTemp(files); });
    SinkOutput out(sink, *this);
    const ScanResult result = scanner.run(in, out, Owner);
    ReplaceCount = result.replaceCount;
    bool ok = result.ok;
    // A stop overrides the scan's own result, which keeps the sink from being finished below.
    if (IsAborted()) ok = Fail(engines::EngineReason("stopped"));
    // Nothing is created or written before the first match, so an unchanged file costs one read.
    if (ok && ReplaceCount > 0) ok = sink.finish() || FailSystem("writing the temporary file");
    return FinishReplace(files, ok);
}

int TBatchTextReplacer::BatchReplaceInFile(const std::string& fileName, const TBatchBlock& block, int pairCount)
{
    const std::size_t count = static_cast<std::size_t>(std::clamp<int>(pairCount, 0, static_cast<int>(block.size())));
    const TBatchBlock pairs(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(count));
    return BatchReplaceInFile(fileName, BatchProgram::compile(pairs));
}

std::string TBatchTextReplacer::BatchReplaceInText(std::string_view text, const TBatchBlock& block, int pairCount)
{
    std::int64_t count = 0;
    // The namespace qualifier is needed: the bare name would find this member and hide the free
    // function.
    std::string out = batch::BatchReplaceInText(text, block, pairCount, count);
    ReplaceCount = count;
    return out;
}

}  // namespace vrx::batch
