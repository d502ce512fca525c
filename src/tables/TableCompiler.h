#pragma once
// The syntax check of find and replace texts and the compiler that turns a table into the
// batch block the engine applies.

#include "batch/BatchBlock.h"
#include "tables/ReplacementTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vrx::tables {

// -1 when the pattern is valid, else the 0-based position where it stops being valid. With
// lowered set, it receives the pattern with its literal bytes (not those inside items) in
// small letters.
int CheckFindPattern(std::string_view pattern, std::string* lowered = nullptr);

// 1 for "#U#", 2 for "#D#" (either letter case, exactly three characters), else 3.
batch::ReplaceKind ReplaceKindOfItem(std::string_view piece);

// Resolves one piece of a replace text (literal text or a "#" item): -1 and the bytes, or
// the error position inside the piece.
int ResolveReplaceItem(std::string_view piece, std::string& bytes);

// -1 when valid, else the position of the error; kind and compiled bytes on success.
int CompileReplaceText(std::string_view text, batch::ReplaceKind& kind, std::string* compiled = nullptr);

// Appends one row (none for an empty find text); returns the number of rows in the block.
// A replace text that does not compile is kept as written (tables are checked before).
std::size_t CompileRow(std::string_view find, std::string_view replace, batch::TBatchBlock& block,
                       bool wholeFindLower, bool caseSensitive);

struct CompileResult {
    std::optional<batch::TBatchBlock> block;   // none: an invalid row, or no data
    int errorRow = -1;                         // 0-based index of the first invalid row
    bool findInvalid = false;                  // which of its texts is invalid
    int errorPosition = -1;
};

CompileResult CompileTable(const TReplacementTable& table);
// For the batch worker's tables of file macros: no syntax check; find texts wholly in small
// letters; no block when a find text is empty.
std::optional<batch::TBatchBlock> CompileMacroTable(const TReplacementTable& table);

}  // namespace vrx::tables
