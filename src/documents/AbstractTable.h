#pragma once
// The table source a replacement table is imported from: rows of find text, replace text and
// row options, read from the first cells of each row until the first empty first cell.

#include <cstdint>
#include <string>
#include <string_view>

namespace vrx::documents {

// The formatting of one cell.
struct TFormating {
    bool Bold = false;
    bool Italic = false;
    double Size = 0;
    std::string FontName;
    bool Underline = false;
    std::uint32_t FontColor = 0;   // 0xRRGGBB
    std::uint32_t Interior = 0xFFFFFF;
};

// Row options from the third column: -1 unset, 1 on, 0 off.
struct TRowOptions {
    int MatchCase = -1;
    int WholeWord = -1;
    int Wildcards = -1;
    int Extra = -1;   // "A"
};
// Letters C, W, D, A, each optionally switched off by a "-" before it; other characters are
// passed over.
TRowOptions ParseRowOptions(std::string_view text);

enum class TableRead { Row, End, Error };

// Stages of reading a row, told when reading fails.
inline constexpr int kStageReadingCells = 60;
inline constexpr int kStageFirstCellRead = 61;
inline constexpr int kStageSecondCellRead = 62;
inline constexpr int kStageOptions = 68;

class TAbstractTable {
public:
    virtual ~TAbstractTable() = default;

    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool OpenTable(const std::string& fileName) = 0;
    virtual void CloseTable() = 0;
    virtual void ResetRows() { Row = 1; }
    // The current row; End at the first row whose first cell is empty, Error with Stage() set.
    virtual TableRead ReadRow(std::string& find, std::string& replace, TRowOptions& options, TFormating& findFormat,
                              TFormating& replaceFormat) = 0;
    // The first cell of the current row: its text and formatting; status 2, or 1 on an error.
    virtual void ReadFirstCell(std::string& text, TFormating& format, long& row, int& status) = 0;

    virtual int Stage() const = 0;
    long CurrentRow() const { return Row; }

protected:
    long Row = 1;
};

}  // namespace vrx::documents
