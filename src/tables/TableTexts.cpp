/*
 * Turns a message id into its English text and, for messages about one row, puts the row number
 * in. The overload with a number builds on the plain one, so the wording lives in a single switch;
 * TableError::of picks between the two to finish its text.
 */
#include "tables/TableTexts.h"

namespace vrx::tables {

std::string TableText(int id)
{
    switch (id) {
    case kTextNoFilesSelected: return "No files selected!";
    case kTextNoDataInGrid: return "No data in Grid";
    case kTextInvalidFind: return "The Find string contains a Pattern Match expression which is not valid.";
    case kTextInvalidReplace: return "The Replace With string contains a Pattern Match expression which is not valid.";
    case kTextCantOpenSpreadsheet: return "Can't open excel spreadsheet";
    case kTextSpreadsheetLoading: return "There is problem with data loading from the excel spreadsheet";
    case kTextCantReadRow: return "Can't read data placed in the %s row";
    case kTextBadFirstColumn: return "Can't recognize text placed in the first column of the %s row";
    case kTextBadSecondColumn: return "Can't recognize text placed in the second column of the %s row";
    case kTextBadThirdColumn: return "Can't recognize text placed in the third column of the %s row";
    case kTextCantOpenTable: return "Can't open table file";
    case kTextCantAllocate: return "Can't allocate memory for the data";
    case kTextCantRead: return "There is problem with reading data from the file";
    case kTextBadRow: return "Data in the %s row is incorrect. Please check it";
    case kTextNoData: return "There is no data in the table file";
    default: return {};
    }
}

std::string TableText(int id, long number)
{
    std::string text = TableText(id);
    const auto at = text.find("%s");
    // A text without "%s", including the empty text of an unknown id, comes back unchanged. Id 259
    // with number 12 gives "Data in the 12 row is incorrect. Please check it".
    if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
    return text;
}

}  // namespace vrx::tables
