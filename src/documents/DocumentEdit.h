#pragma once
// The replace modes as the document objects carry them out on a story, and the one routine
// that runs a pattern over a story's segments and turns each match into an edit.

#include "documents/StoryText.h"
#include "documents/TextPattern.h"

#include <functional>
#include <string>

namespace vrx::documents {

// The replace modes of the Replacer (256: a batch pair, replaced like mode 1).
enum ReplaceMode : int {
    kModeReplace = 1,
    kModeDelete = 2,
    kModeInsertToHead = 4,
    kModeInsertAfter = 8,
    kModeInsertBefore = 16,
    kModeInsertBetween = 32,
    kModeInsertToFoot = 64,
    kModeJustFind = 128,
    kModeBatch = 256,
};

// The text a match is replaced with (mode 1 and 256) or that goes next to it (8, 16, 32).
using ReplacementFor = std::function<std::u32string(std::u32string_view segment, const TextMatch&)>;

struct StoryPass {
    int count = 0;                               // occurrences in counted text
    std::vector<std::optional<PieceChange>> changes;
    bool changed = false;
};

// Finds every occurrence in every segment; unless the mode only counts, builds the edits.
// `editable` (may be empty) says whether a segment may change.
StoryPass runPattern(const StoryText& story, const TextPattern& pattern, int mode, const ReplacementFor& replacement,
                     const std::function<bool(size_t segment)>& editable = {});

}  // namespace vrx::documents
