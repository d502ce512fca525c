#pragma once
// A document loaded by the office suite, as the engines use it. Every operation throws
// SuiteFailure when the suite fails (an error in the document, a lost or killed suite); the
// engines turn that into a failed file at the stage reached.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vrx::lobridge {

class SuiteFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The reason of a file the suite ended on (it crashed, or was killed).
inline constexpr const char* kSuiteCrashed = "the office suite crashed on this document";

enum class DocumentFamily { Text, Spreadsheet, Presentation, Other };

// Where a text search looks (bits).
inline constexpr unsigned kStoryMain = 1;
inline constexpr unsigned kStoryHeadersFooters = 2;
inline constexpr unsigned kStoryNotes = 4;
inline constexpr unsigned kStoryAll = kStoryMain | kStoryHeadersFooters | kStoryNotes;

struct SearchSpec {
    std::string Find;   // UTF-8, never empty
    bool CaseSensitive = false;
    bool WholeWords = false;
    unsigned Stories = kStoryAll;
};

// Given the found text (UTF-8), the text to put in its place, or nothing to leave it alone.
using RangeAction = std::function<std::optional<std::string>(const std::string& found)>;
// Given a shape's text, the changed text, or nothing when it stays.
using TextChange = std::function<std::optional<std::string>(const std::string& text)>;
// Given a cell's shown text and whether the cell holds a formula, the changed text, or nothing
// when it stays. A formula cell keeps its formula whatever the answer.
using CellChange = std::function<std::optional<std::string>(const std::string& text, bool formula)>;

class SuiteDocument {
public:
    virtual ~SuiteDocument() = default;   // closes the document unsaved when still open

    virtual DocumentFamily Family() const = 0;
    // The import filter the document was loaded with ("writer8", "MS Word 97", ...).
    virtual std::string FilterName() const = 0;
    // True when that filter can also write the format back.
    virtual bool CanStoreInOwnFormat() const = 0;
    // A document protected as a whole (structure protection of a workbook).
    virtual bool IsProtected() const = 0;

    // Text documents (and slides): finds every occurrence in the stories asked for and acts on
    // each; returns the number found.
    virtual int FindAndAct(const SearchSpec& spec, const RangeAction& action) = 0;
    // Text documents: puts text at the very start or end of the main text.
    virtual void InsertAtEdge(const std::string& text, bool atStart) = 0;
    // Spreadsheets: every cell of every unprotected sheet whose shown text the suite finds for
    // the wildcard pattern (Excel's "?", "*", "~"); change may give the cell a new text.
    virtual void ChangeCells(const std::string& pattern, bool caseSensitive, const CellChange& change) = 0;
    // Spreadsheets: the shown texts of the first `columns` cells of a row (0-based) of the sheet
    // that was active when the workbook was saved; nothing for an empty cell.
    virtual std::vector<std::optional<std::string>> ReadCells(int row, int columns) = 0;
    // Presentations: the text of every shape on every slide that has text.
    virtual void ChangeShapeTexts(const TextChange& change) = 0;

    // Writes the document back to its own file in its own format: into a new sibling first,
    // which then takes the file's place in one rename.
    virtual void Store() = 0;
    // Closes without saving.
    virtual void Close() = 0;
};

}  // namespace vrx::lobridge
