/*
 * Hands out single table rows by number, stripping line feeds from copies of the texts so that the
 * shared block stays unchanged.
 */
#include "batch/BatchBlock.h"

#include <algorithm>

namespace vrx::batch {
namespace {

std::string withoutLineFeeds(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

}  // namespace

bool ReadBatchPair(const TBatchBlock& block, int index, TBatchPair& pair)
{
    // Tested before anything is written, so pair keeps its old contents on false.
    if (index < 1 || static_cast<std::size_t>(index) > block.size()) return false;
    const TBatchRecord& record = block[static_cast<std::size_t>(index) - 1];
    pair.flags = record.caseSensitive ? 1 : 0;
    pair.find = withoutLineFeeds(record.find);
    pair.replace = withoutLineFeeds(record.replace);
    return true;
}

}  // namespace vrx::batch
