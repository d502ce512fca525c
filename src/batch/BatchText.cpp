/*
 * Applies the leading pairs of a block to a text in memory: the pairs are compiled into a program,
 * and a BatchScanner runs it from the text into a string.
 */
#include "batch/BatchText.h"

#include "batch/BatchProgram.h"
#include "batch/BatchScanner.h"
#include "batch/MemoryStreams.h"

#include <algorithm>

namespace vrx::batch {

std::string BatchReplaceInText(std::string_view text, const TBatchBlock& block, int pairCount,
                               std::int64_t& replaceCount)
{
    replaceCount = 0;
    if (text.empty()) return {};
    // A negative pairCount yields no pairs, and one beyond the block's size yields the whole
    // block.
    const std::size_t count = static_cast<std::size_t>(std::clamp<int>(pairCount, 0, static_cast<int>(block.size())));
    const TBatchBlock pairs(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(count));
    const BatchProgram program = BatchProgram::compile(pairs, true);
    BatchScanner scanner(program);
    MemoryInput in(text);
    StringOutput out;
    out.text.reserve(text.size());
    const ScanResult result = scanner.run(in, out);
    replaceCount = result.replaceCount;
    return std::move(out.text);
}

}  // namespace vrx::batch
