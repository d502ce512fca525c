/*
 * Edits one suite document at a time: Load opens it, FindAndAct changes its text as often as
 * called, and Store and Close finish it. They share document_, which is null until a Load succeeds
 * and again after Close. Spreadsheets go through the cell matcher and other families through the
 * suite's own text search, both adding to FoundTotal.
 */
#include "lobridge/OpenOfficeWriter.h"

#include "documents/DocumentEdit.h"
#include "documents/XmlTokenizer.h"
#include "lobridge/CellTextEdit.h"

namespace vrx::lobridge {

TOpenOfficeWriter::TOpenOfficeWriter(OfficeSuite& suite) : suite_(suite)
{
    desktop_ = suite_.Ensure(&error_);
}

TOpenOfficeWriter::~TOpenOfficeWriter() = default;

bool TOpenOfficeWriter::Load(const std::string& path)
{
    if (!desktop_) return false;
    FoundTotal = 0;
    document_ = suite_.Load(path, error_);
    return document_ != nullptr;
}

void TOpenOfficeWriter::FindAndAct(const std::string& find, const std::string& replace, int flags)
{
    if (!document_) throw SuiteFailure("no document is loaded");
    if (document_->Family() == DocumentFamily::Spreadsheet) {
        // A sheet's search finds whole cells; the occurrences inside them are acted on here.
        const std::u32string literal = LiteralCellPattern(documents::toU32(find));
        // The cell matcher gets batch mode as a plain replace, just as the text branch below
        // treats the two alike.
        const int cellMode = Mode == documents::kModeBatch ? documents::kModeReplace : Mode;
        CellTextEdit edit(literal, std::nullopt, flags, documents::toU32(replace), cellMode);
        // The callback holds edit by reference, so one counter runs over all the cells.
        document_->ChangeCells(documents::toUtf8(literal), (flags & 1) != 0,
                               [&edit](const std::string& text, bool formula) { return edit(text, formula); });
        FoundTotal += edit.Count();
        return;
    }
    SearchSpec spec;
    spec.Find = find;
    spec.CaseSensitive = (flags & 1) != 0;
    spec.WholeWords = (flags & 4) != 0;
    const int mode = Mode;
    FoundTotal += document_->FindAndAct(spec, [&replace, mode](const std::string& found) -> std::optional<std::string> {
        switch (mode) {
        case documents::kModeReplace: case documents::kModeBatch: return replace;
        case documents::kModeDelete: return std::string();
        case documents::kModeInsertAfter: return found + replace;
        case documents::kModeInsertBefore: return replace + found;
        // Any other mode leaves the text alone, yet the occurrence still counts as found.
        default: return std::nullopt;
        }
    });
}

void TOpenOfficeWriter::Store()
{
    if (!document_) throw SuiteFailure("no document is loaded");
    document_->Store();
}

void TOpenOfficeWriter::Close()
{
    if (!document_) return;
    // Moved out first, so document_ is already empty if Close throws.
    const std::unique_ptr<SuiteDocument> document = std::move(document_);
    document->Close();
}

}  // namespace vrx::lobridge
