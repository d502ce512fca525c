#pragma once
// TExcelObject: a workbook package read and changed without the application. It is the table
// source of the spreadsheet import (the active sheet's first three columns) and carries the
// workbook operations of the Excel engine: every worksheet in order, protected sheets
// skipped, shared and inline strings, numbers by their stored value, and formula cells found
// through their cached values but never changed.

#include "documents/AbstractTable.h"
#include "documents/OfficePackage.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vrx::documents {

inline constexpr int kCellCaseSensitive = 0x01;
inline constexpr int kCellWholeWord = 0x04;

enum class WorkbookResult { Ok, BadPart };

struct WorksheetInfo {
    std::string name;
    std::string part;
};

class TExcelObject : public TAbstractTable {
public:
    TExcelObject();
    ~TExcelObject() override;

    // The package and its worksheets.
    // The bounds the package's parts must keep (settings); taken by the next Open.
    PackageLimits Limits;
    // Why the open package refused a part, empty when it refused none.
    std::string Refusal() const { return package_ ? package_->refusal() : std::string(); }
    PackageStatus Open(const std::string& fileName);
    bool IsWorkbook() const { return !workbookPart_.empty(); }
    const std::vector<WorksheetInfo>& Worksheets() const { return sheets_; }

    // One find over every unprotected worksheet; adds to ReplaceCount. `ending` set: insert
    // between (mode 32).
    WorkbookResult ReplaceInWorkbook(std::u32string_view find, std::optional<std::u32string_view> ending, int flags,
                                     std::u32string_view replace, int mode);
    bool Changed() const { return !changed_.empty(); }
    bool Save(const std::atomic<bool>* stop, std::string& error);
    void Close();

    int ReplaceCount = 0;

    // TAbstractTable
    bool IsVisible() const override { return visible_; }
    void SetVisible(bool visible) override { visible_ = visible; }
    bool OpenTable(const std::string& fileName) override;
    void CloseTable() override;
    TableRead ReadRow(std::string& find, std::string& replace, TRowOptions& options, TFormating& findFormat,
                      TFormating& replaceFormat) override;
    void ReadFirstCell(std::string& text, TFormating& format, long& row, int& status) override;
    int Stage() const override { return stage_; }
    // The third cell's text of the row ReadRow read last (empty unless it holds text).
    const std::string& OptionsText() const { return optionsText_; }

private:
    struct TableCell {
        enum class Kind { Empty, Text, Number, Boolean, Error } kind = Kind::Empty;
        std::string text;
        long style = 0;
        bool bad = false;   // a reference that cannot be resolved
    };
    std::string* part(const std::string& name);
    bool loadSharedStrings();
    TableCell cellAt(long row, long column) const;
    TFormating formatOf(long style) const;
    // The text a number cell shows (its style's number format applied), and the number a
    // shown text stands for in that format.
    std::string shownNumber(const std::string& value, long style) const;
    std::optional<double> readShown(const std::string& text, long style) const;
    long formatIdOf(long style) const;
    void loadStyles();

    std::unique_ptr<OfficePackage> package_;
    std::string workbookPart_;
    std::string sharedStringsPart_;
    std::string stylesPart_;
    std::vector<WorksheetInfo> sheets_;
    size_t activeSheet_ = 0;
    std::map<std::string, std::string> parts_;
    std::map<std::string, bool> changed_;
    std::vector<std::u32string> sharedText_;   // for the table import
    bool sharedLoaded_ = false;
    std::map<std::pair<long, long>, TableCell> tableCells_;   // (row, column) of columns 1..3
    struct CellStyle {
        long numberFormat = 0;
        long font = 0;
        long fill = 0;
    };
    std::vector<CellStyle> cellStyles_;
    bool stylesLoaded_ = false;
    std::vector<TFormating> fonts_;
    std::vector<std::uint32_t> fills_;
    std::map<long, std::string> numberFormats_;
    std::string optionsText_;
    bool visible_ = false;
    int stage_ = 0;
};

}  // namespace vrx::documents
