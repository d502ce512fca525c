#pragma once
// Small documents for the suite's tests, written as flat OpenDocument text and turned into the
// formats under test by the suite's own command-line converter, plus ways to look inside a
// result through the bridge.

#include "engines/ReplaceRequest.h"
#include "lobridge/OfficeSuite.h"

#include <string>
#include <vector>

namespace vrx::test {

// A request to find and replace, as the Replacer window builds it.
engines::TReplaceRequest ReplaceRequest(const std::string& find, const std::string& replace, bool caseSensitive);

// True when this build has the bridge and the suite is installed.
bool SuiteInstalled();

struct TextFixture {
    std::vector<std::string> Paragraphs;
    std::string Header, Footer, Note;   // empty: none
    std::string Comment;                 // a comment on the first paragraph; empty: none
};
std::string FlatText(const TextFixture& fixture);

// Rows of cells; a cell "#42" is the number 42, "=TEXT" a formula whose result is TEXT
// (CONCATENATE of it), every other cell a text.
using SheetRows = std::vector<std::vector<std::string>>;
std::string FlatSheet(const SheetRows& rows);

// One text frame per slide.
std::string FlatPresentation(const std::vector<std::string>& slides);

// Converts the files to the format ("odt", "doc", "xls", ...) into their own folder with a
// converter of its own; returns the converted paths (empty on failure).
std::vector<std::string> ConvertFiles(const std::vector<std::string>& files, const std::string& format);

// Occurrences of find in a document, counted by the suite (text documents, slides and sheets).
int CountInDocument(lobridge::OfficeSuite& suite, const std::string& path, const std::string& find,
                    bool caseSensitive = true, unsigned stories = lobridge::kStoryAll);
// The filter the suite reads a document with.
std::string FilterOf(lobridge::OfficeSuite& suite, const std::string& path);

}  // namespace vrx::test

#include "support/TempDir.h"

#include <memory>

namespace vrx::test {

// The fixtures every office test starts from, converted once per test program, and one suite
// the tests share (tests that end or break a suite make their own).
struct OfficeWorld {
    TempDir Dir;
    std::string Odt, Doc, Xls, Ods, Ppt, TableXls;
    std::shared_ptr<lobridge::OfficeSuite> Suite;
};
OfficeWorld& World();

// The text fixture: "Alpha" once in the body, header, footer and note each; "alpha" once more.
TextFixture AlphaText();

// Copies a fixture to folder/name (folders made as needed) and returns the new path.
std::string CopyFixture(const std::string& fixture, const std::string& folder, const std::string& name);

}  // namespace vrx::test
