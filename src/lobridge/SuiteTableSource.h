#pragma once
// Replacement tables from older workbooks (.xls): the office suite opens the workbook and the
// rows are read from its first three columns. Without the suite such a file cannot be
// opened, and the import says so (text 250).

#include "lobridge/OfficeSuite.h"
#include "tables/SpreadsheetSource.h"

#include <memory>
#include <string>

namespace vrx::lobridge {

inline constexpr const char* kSuiteTableMasks = "*.xls";

class TSuiteTableSource final : public tables::TTableSource {
public:
    // suite: shared or own; null makes one for this import alone.
    explicit TSuiteTableSource(std::shared_ptr<OfficeSuite> suite = nullptr);
    ~TSuiteTableSource() override;

    bool OpenTable(const std::string& fileName) override;
    void ResetRows() override { row_ = 1; }
    bool ReadRow(std::string& find, std::string& replace, std::string& options) override;
    bool failed() const override { return failed_; }
    int stage() const override { return stage_; }
    long rowNumber() const override { return row_; }

private:
    std::shared_ptr<OfficeSuite> suite_;
    std::unique_ptr<SuiteDocument> document_;
    long row_ = 1;
    bool failed_ = false;
    int stage_ = 0;
};

// Installs the reader for the spreadsheet import (once, at start-up).
void RegisterSuiteTableReader();

}  // namespace vrx::lobridge
