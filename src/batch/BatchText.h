#pragma once
// Applies the pairs of a batch block to a text in memory, literally: find texts are plain
// bytes (no pattern language), rows that ignore case match either letter case, and every row
// replaces what it found. The batch worker fills in file macros with it.

#include "batch/BatchBlock.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vrx::batch {

// Uses the first pairCount records of the block; replaceCount receives the replacements.
std::string BatchReplaceInText(std::string_view text, const TBatchBlock& block, int pairCount,
                               std::int64_t& replaceCount);

}  // namespace vrx::batch
