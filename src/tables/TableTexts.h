#pragma once
// The interface texts of table loading, by id, with their English defaults; "%s" stands for
// a row or line number.

#include <string>

namespace vrx::tables {

inline constexpr int kTextNoFilesSelected = 39;
inline constexpr int kTextNoDataInGrid = 208;
inline constexpr int kTextInvalidFind = 219;
inline constexpr int kTextInvalidReplace = 220;
inline constexpr int kTextCantOpenSpreadsheet = 250;
inline constexpr int kTextSpreadsheetLoading = 251;
inline constexpr int kTextCantReadRow = 252;
inline constexpr int kTextBadFirstColumn = 253;
inline constexpr int kTextBadSecondColumn = 254;
inline constexpr int kTextBadThirdColumn = 255;
inline constexpr int kTextCantOpenTable = 256;
inline constexpr int kTextCantAllocate = 257;
inline constexpr int kTextCantRead = 258;
inline constexpr int kTextBadRow = 259;
inline constexpr int kTextNoData = 260;

// The English text of an id; empty for an id that is not one of these.
std::string TableText(int id);
// The text with its "%s" replaced by the decimal number.
std::string TableText(int id, long number);

// A load error: the text id and the finished text; id 0 means success.
struct TableError {
    int id = 0;
    std::string text;
    bool ok() const { return id == 0; }
    static TableError of(int id) { return {id, TableText(id)}; }
    static TableError of(int id, long number) { return {id, TableText(id, number)}; }
};

}  // namespace vrx::tables
