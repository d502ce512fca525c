#pragma once
// File macros of batch replace texts: "#FN#" the file name without its extension, "#FE#" the
// extension, "#FP#" the folder with a trailing "/", "#C#" the number of files done before this
// one, and "#date:FORMAT#" the current local date and time (all in any letter case).

#include "batch/BatchBlock.h"
#include "batch/DateFormat.h"
#include "tables/ReplacementTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vrx::batch {

// Pairs in one text, items separated by bytes of value 1 (find, replace, find, replace, ...);
// a block only for a non-zero, even number of items. Pairs ignore case; find texts in small
// letters; replace texts in the replace item language.
std::optional<TBatchBlock> BuildPairBlock(std::string_view text);

// Whether any replace text holds a file macro.
bool HasMacros(const std::vector<std::string>& replaceList);

// Every "#date:FORMAT#" item replaced by the date and time when formatted with FORMAT; an item
// whose format cannot be applied stays as written.
std::string ExpandDateMacros(std::string_view text, const LocalDateTime& when);
std::string ExpandDateMacros(std::string_view text);

// The replace texts with the file macros of path filled in (counter: files done before).
std::vector<std::string> ExpandMacroTexts(const std::vector<std::string>& replaceList, std::string_view path,
                                          std::int32_t counter, const LocalDateTime& when);

// The table compiled with the macros of path filled in; none when it yields no block.
std::optional<TBatchBlock> ExpandMacros(const tables::TReplacementTable& table, std::string_view path,
                                        std::int32_t counter, const LocalDateTime& when);

}  // namespace vrx::batch
