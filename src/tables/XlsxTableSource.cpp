/*
 * Serves a workbook as a row-by-row table source by passing calls on to the one workbook object it
 * owns.
 */
#include "tables/XlsxTableSource.h"

#include "documents/ExcelObject.h"

namespace vrx::tables {

XlsxTableSource::XlsxTableSource() : workbook_(std::make_unique<documents::TExcelObject>()) {}
// Defined here because the header only declares TExcelObject, and unique_ptr needs the complete
// type to delete it.
XlsxTableSource::~XlsxTableSource() = default;

bool XlsxTableSource::OpenTable(const std::string& fileName)
{
    failed_ = false;
    if (!workbook_->OpenTable(fileName)) return false;
    workbook_->SetVisible(false);
    return true;
}

void XlsxTableSource::ResetRows() { workbook_->ResetRows(); }

bool XlsxTableSource::ReadRow(std::string& find, std::string& replace, std::string& options)
{
    documents::TRowOptions parsed;
    documents::TFormating findFormat, replaceFormat;
    switch (workbook_->ReadRow(find, replace, parsed, findFormat, replaceFormat)) {
    case documents::TableRead::Row:
        options = workbook_->OptionsText();
        return true;
    case documents::TableRead::End: return false;
    case documents::TableRead::Error: break;
    }
    // A false result alone could also mean the last row was passed; this flag tells them apart and
    // stays set until the next OpenTable.
    failed_ = true;
    return false;
}

int XlsxTableSource::stage() const { return workbook_->Stage(); }
long XlsxTableSource::rowNumber() const { return workbook_->CurrentRow(); }

}  // namespace vrx::tables
