#pragma once
// A unified diff ("diff -u", three lines of context) of two versions of one file, made for the
// preview of a replace run: the versions differ in a few places, so equal stretches are skipped
// a block at a time and only the lines around each difference are compared. The hunks are not
// always the shortest possible, but `patch` applied to the old text always gives the new one
// exactly, byte for byte (lines are bytes up to and including '\n'; a last line without one
// is marked as diff marks it).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrx {

// One changed stretch: lines [oldLine, oldLine + oldCount) of the old text became lines
// [newLine, newLine + newCount) of the new one (0-based), with the byte ranges they cover.
struct TDiffChange {
    std::int64_t oldLine = 0, oldCount = 0;
    std::int64_t newLine = 0, newCount = 0;
    std::size_t oldBegin = 0, oldEnd = 0;
    std::size_t newBegin = 0, newEnd = 0;
};

// The changed stretches in order; none when the texts are equal.
std::vector<TDiffChange> DiffLines(std::string_view oldText, std::string_view newText);

// The diff with "--- oldLabel" and "+++ newLabel" headers and hunks of `context` lines of
// context; empty when the texts are equal.
std::string UnifiedDiff(std::string_view oldText, std::string_view newText, std::string_view oldLabel,
                        std::string_view newLabel, int context = 3);

}  // namespace vrx
