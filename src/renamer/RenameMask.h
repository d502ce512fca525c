#pragma once
// The rename mask language: literal characters plus bracketed tokens for parts of the old name,
// the folder name, a counter and the file's date and time. Pure computation, no file is touched.
//
// Texts are UTF-8; positions, lengths and the 260-character limit count characters (code points),
// so a range never cuts a character in half.

#include "platform/FileInfo.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vrx {

// Final letter case of a new name (item index of the case box + 1).
enum TNameCase : std::int32_t {
    kCaseUnchanged = 1,
    kCaseLower = 2,
    kCaseUpper = 3,
    kCaseFirstUpper = 4,
    kCaseWordsUpper = 5,
};

// Longest name a mask may produce, in characters; pieces beyond it are dropped.
inline constexpr int kMaxExpandedLength = 260;

struct TRenamerFileStructure {
    std::int32_t CounterIndex = 1;   // 1-based position of the file in the rename list
    std::int32_t CounterStart = 0;
    std::int32_t CounterDigits = 1;  // 1 to 10
    std::int32_t CounterStep = 0;
    std::string Mask = "[N].[E]";    // name mask + "." + extension mask
    bool SearchEnabled = false;
    std::string SearchText;
    std::string ReplaceText;
    std::int32_t CaseMode = kCaseUnchanged;
};

// The settings the Renamer window writes before a preview or a run. Workers take a copy.
extern TRenamerFileStructure RenameSettings;

// The whole mask from the two boxes of the window.
std::string MakeRenameMask(std::string_view nameMask, std::string_view extMask);

// The new name of FileName in FolderPath (the folder's display form, trailing "/" optional),
// last written at LastWriteTime (FileTime, UTC; shown in local time).
std::string ExpandRenameMask(const TRenamerFileStructure& settings, std::string_view folderPath,
                             std::string_view fileName, os::FileTime lastWriteTime);
// The same with RenameSettings.
std::string ExpandRenameMask(std::string_view folderPath, std::string_view fileName, os::FileTime lastWriteTime);

// Range selection: First and Second as read from a token ("-" makes Second negative),
// countForm when "," separated them.
std::string TakeRange(std::string_view text, std::int32_t first, std::int32_t second, bool countForm);

// Decimal text of value, at least width characters. Zeros go after the minus sign of a
// negative value: PadNumber(-1, 3) is "-01". A longer text is never cut.
std::string PadNumber(std::int64_t value, int width);

// Replaces every occurrence of searchText (letter case ignored) from the left, without overlaps.
std::string ReplaceInName(std::string_view name, std::string_view searchText, std::string_view replaceText);

std::string ApplyNameCase(std::string_view name, std::int32_t caseMode);

}  // namespace vrx
