/*
 * Appends to and clears a table's three lists together, so one index names the same row in each,
 * and holds the two case texts, which all tables share.
 */
#include "tables/ReplacementTable.h"

namespace vrx::tables {
namespace {

struct CaseMarks {
    std::string sensitive = "Sensitive";
    std::string insensitive = "Insensitive";
};

CaseMarks& marks()
{
    static CaseMarks instance;
    return instance;
}

}  // namespace

void TReplacementTable::addRow(bool caseSensitive, std::string find, std::string replace)
{
    caseList.push_back(caseSensitive ? SensitiveMark() : InsensitiveMark());
    findList.push_back(std::move(find));
    replaceList.push_back(std::move(replace));
}

void TReplacementTable::clear()
{
    caseList.clear();
    findList.clear();
    replaceList.clear();
}

// Rows already added keep their old text, so once the sensitive text changes, IsSensitiveMark no
// longer recognises earlier case-sensitive rows.
void SetCaseMarks(std::string_view sensitiveText, std::string_view insensitiveText)
{
    marks().sensitive = sensitiveText;
    marks().insensitive = insensitiveText;
}

const std::string& SensitiveMark() { return marks().sensitive; }
const std::string& InsensitiveMark() { return marks().insensitive; }
bool IsSensitiveMark(std::string_view caseText) { return caseText == marks().sensitive; }

}  // namespace vrx::tables
