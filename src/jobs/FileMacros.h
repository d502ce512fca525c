#pragma once
// File macros of batch replace texts: "#FN#" the file name without its extension, "#FE#" the
// extension, "#FP#" the folder with a trailing "/", "#C#" the number of files done before this
// one, and "#date:FORMAT#" the current local date and time (all in any letter case). Texts are
// read as the table compiler reads them, so "##" stays the escape of one "#": "[##FN##]" is
// the text "[#FN#]", never the file name.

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

// The values of one file: a relative path is taken from the working folder, so the folder is
// always a whole one with its trailing "/".
struct TMacroValues {
    std::string name, extension, folder, counter;
};
TMacroValues MacroValuesOf(std::string_view path, std::int32_t counter);

// The replace texts with the macros filled in, every "#" of a value escaped for the compiler.
std::vector<std::string> ExpandMacroTexts(const std::vector<std::string>& replaceList, const TMacroValues& values,
                                          const LocalDateTime& when);

// The table compiled with the macros of path filled in (counter: files done before). Without
// a block, reason says why; that file then fails.
struct TExpandedTable {
    std::optional<TBatchBlock> block;
    std::string reason;
};
TExpandedTable ExpandMacros(const tables::TReplacementTable& table, std::string_view path, std::int32_t counter,
                            const LocalDateTime& when);

}  // namespace vrx::batch
