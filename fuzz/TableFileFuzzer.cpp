// .rtbl tables: reading any bytes never fails badly, and what a table holds survives a write
// and a read.
#include "tables/TextTable.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vrx::tables;
    TReplacementTable table;
    const TableError error = ParseTextTable(std::string_view(reinterpret_cast<const char*>(data), size), table);
    // Input that is refused must leave no rows behind, so a partly filled table counts as a
    // failure.
    if (!error.ok()) {
        if (!table.empty()) std::abort();
        return 0;
    }
    TReplacementTable again;
    if (!ParseTextTable(FormatTextTable(table), again).ok()) std::abort();
    if (again.findList != table.findList || again.caseList != table.caseList) std::abort();
    for (std::size_t i = 0; i < table.rows(); ++i) {
        const std::string& before = table.replaceList[i];
        const std::string& after = again.replaceList[i];
        // Replace texts may change in one way only: a leading "=" may come back as "#61#". For
        // "=A1" both "=A1" and "#61#A1" pass, and anything else aborts. Find texts and case marks
        // get no such allowance.
        const bool escaped = !before.empty() && before[0] == '=' && after == "#61#" + before.substr(1);
        if (after != before && !escaped) std::abort();
    }
    return 0;
}
