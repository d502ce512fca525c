/*
 * Feeds a replacement table to the import by letting the office suite open the workbook and
 * reading three cells per row. OpenTable loads the document and rewinds; ReadRow then delivers one
 * row per call, while row_, stage_ and failed_ keep the position and outcome for the caller.
 */
#include "lobridge/SuiteTableSource.h"

namespace vrx::lobridge {

TSuiteTableSource::TSuiteTableSource(std::shared_ptr<OfficeSuite> suite)
    : suite_(suite ? std::move(suite) : std::make_shared<OfficeSuite>())
{
}

TSuiteTableSource::~TSuiteTableSource()
{
    if (document_) {
        try {
            document_->Close();
        } catch (const SuiteFailure&) {
        }
    }
}

bool TSuiteTableSource::OpenTable(const std::string& fileName)
{
    std::string error;
    // The table is read from the sheet that was active when it was saved, which only a view knows.
    document_ = suite_->Load(fileName, error, LoadView::Hidden);
    if (document_ && document_->Family() != DocumentFamily::Spreadsheet) document_.reset();
    row_ = 1;
    return document_ != nullptr;
}

bool TSuiteTableSource::ReadRow(std::string& find, std::string& replace, std::string& options)
{
    if (!document_ || failed_) return false;
    stage_ = tables::kStageReadingCells;
    try {
        // row_ counts from 1 and the sheet from 0, so row 1 reads index 0.
        const auto cells = document_->ReadCells(static_cast<int>(row_ - 1), 3);
        stage_ = tables::kStageFirstCell;
        // An empty first cell ends the table with failed_ still unset, which tells it from a suite
        // failure.
        if (!cells[0] || cells[0]->empty()) return false;
        find = *cells[0];
        stage_ = tables::kStageSecondCell;
        replace = cells[1].value_or(std::string());
        stage_ = tables::kStageOptions;
        options = cells[2].value_or(std::string());
    } catch (const SuiteFailure&) {
        failed_ = true;
        return false;
    }
    ++row_;
    return true;
}

void RegisterSuiteTableReader()
{
    tables::RegisterSpreadsheetReader(kSuiteTableMasks, [](const std::string&) -> std::unique_ptr<tables::TTableSource> {
        return std::make_unique<TSuiteTableSource>();
    });
}

}  // namespace vrx::lobridge
