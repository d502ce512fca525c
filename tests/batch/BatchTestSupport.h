#pragma once
// Shared helpers of the batch tests: rows written the way the table compiler leaves them, and
// a scanner input that hands out bytes only through read() so pieces and re-reads happen.

#include "batch/BatchBlock.h"
#include "batch/BatchProgram.h"
#include "batch/BatchScanner.h"
#include "batch/MemoryStreams.h"

#include <string>
#include <vector>

namespace vrx::test {

struct Row {
    std::string find;
    std::string replace;
    bool caseSensitive = false;
    batch::ReplaceKind kind = batch::ReplaceKind::Replace;
};

inline batch::TBatchBlock blockOf(const std::vector<Row>& rows)
{
    batch::TBatchBlock block;
    for (const Row& r : rows) block.push_back({r.caseSensitive, r.find, r.replace, r.kind});
    return block;
}

// Reads like a file: no direct access, so the scanner works piece by piece.
class PiecewiseInput : public batch::ScanInput {
public:
    explicit PiecewiseInput(const std::string& text) : text_(text) {}
    std::int64_t size() const override { return static_cast<std::int64_t>(text_.size()); }
    bool read(std::int64_t position, char* out, std::size_t length) override
    {
        if (position < 0 || static_cast<std::size_t>(position) + length > text_.size()) return false;
        text_.copy(out, length, static_cast<std::size_t>(position));
        ++reads;
        return true;
    }
    int reads = 0;

private:
    const std::string& text_;
};

inline std::string runScanner(const batch::TBatchBlock& block, const std::string& text, int& count,
                              std::size_t pieceSize = 0, bool literal = false)
{
    const batch::BatchProgram program = batch::BatchProgram::compile(block, literal);
    batch::StringOutput out;
    batch::ScanResult result;
    if (pieceSize == 0) {
        batch::BatchScanner scanner(program);
        batch::MemoryInput in(text);
        result = scanner.run(in, out);
    } else {
        batch::BatchScanner scanner(program, pieceSize);
        PiecewiseInput in(text);
        result = scanner.run(in, out);
    }
    count = result.ok ? result.replaceCount : -1;
    return out.text;
}

}  // namespace vrx::test
