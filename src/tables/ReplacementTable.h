#pragma once
// A replacement table in memory: three lists of equal length, one entry per row, in row order
// (case text, find text, replace text), and the two case texts that tell a case-sensitive
// row from one that ignores case.

#include <string>
#include <string_view>
#include <vector>

namespace vrx::tables {

struct TReplacementTable {
    std::vector<std::string> caseList;
    std::vector<std::string> findList;
    std::vector<std::string> replaceList;

    std::size_t rows() const { return findList.size(); }
    bool empty() const { return findList.empty(); }
    void addRow(bool caseSensitive, std::string find, std::string replace);
    void clear();
};

// The case texts (the Batch Replacer sets its translated texts 217 and 218; the defaults are
// "Sensitive" and "Insensitive"). Set them on the interface thread before any run starts.
void SetCaseMarks(std::string_view sensitiveText, std::string_view insensitiveText);
const std::string& SensitiveMark();
const std::string& InsensitiveMark();
// A row is case-sensitive exactly when its case text equals SensitiveMark().
bool IsSensitiveMark(std::string_view caseText);

}  // namespace vrx::tables
