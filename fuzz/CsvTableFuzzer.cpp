// CSV tables: any bytes give rows or a row-numbered error, never a crash.
#include "tables/CsvTable.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vrx::tables::CsvTableSource source;
    source.SetData(std::string(reinterpret_cast<const char*>(data), size));
    std::string find, replace, options;
    long rows = 0;
    while (source.ReadRow(find, replace, options)) {
        if (find.empty()) __builtin_trap();
        ++rows;
    }
    if (source.failed() && source.rowNumber() != rows + 1) __builtin_trap();
    return 0;
}
