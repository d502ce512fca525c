#pragma once
// Spreadsheet tables from Open XML workbooks (".xlsx"), read by the document layer's
// workbook object: the active sheet's first three columns.

#include "tables/SpreadsheetSource.h"

#include <memory>

namespace vrx::documents {
class TExcelObject;
}

namespace vrx::tables {

class XlsxTableSource final : public TTableSource {
public:
    XlsxTableSource();
    ~XlsxTableSource() override;
    bool OpenTable(const std::string& fileName) override;
    void ResetRows() override;
    bool ReadRow(std::string& find, std::string& replace, std::string& options) override;
    bool failed() const override { return failed_; }
    int stage() const override;
    long rowNumber() const override;

private:
    std::unique_ptr<documents::TExcelObject> workbook_;
    bool failed_ = false;
};

}  // namespace vrx::tables
