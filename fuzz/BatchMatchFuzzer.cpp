// The batch matcher against the plain reference: the input holds up to five rows
// ("find\treplace", one per line, case-sensitive when the line starts with "+"), an empty
// line, then the text. Patterns that do not parse are skipped; results must agree, whole and
// read in small pieces.
#include "../tests/batch/BatchTestSupport.h"
#include "../tests/batch/ReferenceBatch.h"

#include "batch/FindPattern.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vrx;
    const std::string all(reinterpret_cast<const char*>(data), size);
    const std::size_t split = all.find("\n\n");
    if (split == std::string::npos) return 0;
    const std::string text = all.substr(split + 2, 160);
    std::vector<test::Row> rows;
    std::size_t start = 0;
    while (start < split && rows.size() < 5) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos || end > split) end = split;
        std::string line = all.substr(start, end - start);
        start = end + 1;
        test::Row row;
        if (!line.empty() && line[0] == '+') {
            row.caseSensitive = true;
            line.erase(0, 1);
        }
        const std::size_t tab = line.find('\t');
        row.find = line.substr(0, tab);
        if (tab != std::string::npos) row.replace = line.substr(tab + 1, 4);
        row.kind = static_cast<batch::ReplaceKind>(1 + row.find.size() % 3);
        if (row.find.empty() || row.find.size() > 24 || !batch::parseFindPattern(row.find, row.caseSensitive).valid())
            continue;
        rows.push_back(row);
    }
    if (rows.empty()) return 0;
    const auto block = test::blockOf(rows);
    int expectedCount = 0;
    const std::string expected = test::ReferenceBatch(block).apply(text, expectedCount);
    for (std::size_t piece : {std::size_t(0), std::size_t(3)}) {
        int count = 0;
        if (test::runScanner(block, text, count, piece) != expected || count != expectedCount) std::abort();
    }
    return 0;
}
