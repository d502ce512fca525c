/*
 * Makes the office documents the bridge tests work on and reads them back. The Flat functions
 * write plain XML documents, World saves those and has ConvertFiles turn them into the other
 * formats with the installed suite, and CopyFixture gives a test its own copy to change.
 * CountInDocument and FilterOf open a file through the bridge to check what a run left behind.
 * World builds its documents on the first call and shares them afterwards, so a test must check
 * SuiteInstalled before using them.
 */
#include "OfficeFixtures.h"

#include "documents/XmlTokenizer.h"
#include "lobridge/CellTextEdit.h"
#include "lobridge/FileUrl.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>

// POSIX leaves this declaration to the program. It is handed to the child process so that it runs
// with the same environment.
extern char** environ;

namespace vrx::test {

namespace {

// Goes through the text once, so the "&" of an entity just added is not escaped again: "a<b"
// becomes "a&lt;b". Quotes are covered because FlatSheet also puts the result into attributes.
std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

// Continues the opening tag of the root element in all three Flat functions, hence the leading
// space. A new element with another prefix needs its namespace added here, or the XML no longer
// parses.
constexpr const char* kNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\""
    " office:version=\"1.2\"";

}  // namespace

engines::TReplaceRequest ReplaceRequest(const std::string& find, const std::string& replace, bool caseSensitive)
{
    engines::TReplaceRequest r;
    r.CaseSensitive = caseSensitive;
    r.Find = find;
    r.Replace = replace;
    return r;
}

// Both are needed: a build that contains the bridge, and a suite program found on this machine.
bool SuiteInstalled() { return lobridge::BridgeCompiled() && !lobridge::SuiteProgram().empty(); }

// Builds a text document in which the search text can sit in the body, header, footer, a comment
// or a footnote. Empty fields are left out entirely, so the document has no such part at all.
std::string FlatText(const TextFixture& f)
{
    std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document") + kNamespaces +
                      " office:mimetype=\"application/vnd.oasis.opendocument.text\">"
                      "<office:automatic-styles><style:page-layout style:name=\"pm1\"/></office:automatic-styles>"
                      "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\">";
    if (!f.Header.empty()) xml += "<style:header><text:p>" + escaped(f.Header) + "</text:p></style:header>";
    if (!f.Footer.empty()) xml += "<style:footer><text:p>" + escaped(f.Footer) + "</text:p></style:footer>";
    xml += "</style:master-page></office:master-styles><office:body><office:text>";
    for (size_t i = 0; i < f.Paragraphs.size(); ++i) {
        xml += "<text:p>";
        // The comment and the footnote hang on the first paragraph, the comment before its text
        // and the note after it. Without any paragraphs neither is written.
        if (i == 0 && !f.Comment.empty())
            xml += "<office:annotation><dc:creator>Reviewer</dc:creator><dc:date>2024-01-02T03:04:05</dc:date><text:p>" +
                   escaped(f.Comment) + "</text:p></office:annotation>";
        xml += escaped(f.Paragraphs[i]);
        if (i == 0 && !f.Note.empty())
            xml += "<text:note text:id=\"n1\" text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>"
                   "<text:note-body><text:p>" + escaped(f.Note) + "</text:p></text:note-body></text:note>";
        xml += "</text:p>";
    }
    return xml + "</office:text></office:body></office:document>\n";
}

// The first character of a cell chooses its type: "#42" is the number 42, "=abc" is a formula that
// yields the text abc, an empty string is an empty cell, and anything else is plain text.
std::string FlatSheet(const SheetRows& rows)
{
    std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document") + kNamespaces +
                      " office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
                      "<office:body><office:spreadsheet><table:table table:name=\"Sheet1\">";
    for (const auto& row : rows) {
        xml += "<table:table-row>";
        for (const std::string& cell : row) {
            // The size check keeps a lone "#" or "=" as ordinary text, since there would be
            // nothing behind the mark.
            if (cell.size() > 1 && cell[0] == '#')
                xml += "<table:table-cell office:value-type=\"float\" office:value=\"" + cell.substr(1) + "\"><text:p>" +
                       cell.substr(1) + "</text:p></table:table-cell>";
            else if (cell.size() > 1 && cell[0] == '=')
                xml += "<table:table-cell table:formula=\"of:=CONCATENATE(&quot;" + escaped(cell.substr(1)) +
                       "&quot;;&quot;&quot;)\" office:value-type=\"string\" office:string-value=\"" + escaped(cell.substr(1)) +
                       "\"><text:p>" + escaped(cell.substr(1)) + "</text:p></table:table-cell>";
            else if (cell.empty())
                xml += "<table:table-cell/>";
            else
                xml += "<table:table-cell office:value-type=\"string\"><text:p>" + escaped(cell) + "</text:p></table:table-cell>";
        }
        xml += "</table:table-row>";
    }
    return xml + "</table:table></office:spreadsheet></office:body></office:document>\n";
}

std::string FlatPresentation(const std::vector<std::string>& slides)
{
    std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document") + kNamespaces +
                      " office:mimetype=\"application/vnd.oasis.opendocument.presentation\">"
                      "<office:body><office:presentation>";
    // Raised before use, so the pages are named page1, page2 and so on.
    int n = 0;
    for (const std::string& slide : slides)
        xml += "<draw:page draw:name=\"page" + std::to_string(++n) +
               "\"><draw:frame svg:width=\"20cm\" svg:height=\"3cm\" svg:x=\"1cm\" svg:y=\"1cm\"><draw:text-box><text:p>" +
               escaped(slide) + "</text:p></draw:text-box></draw:frame></draw:page>";
    return xml + "</office:presentation></office:body></office:document>\n";
}

// Converts all files in one run of the suite and returns the new paths in the order of the input.
// It is all or nothing: if one result is missing, the list comes back empty.
std::vector<std::string> ConvertFiles(const std::vector<std::string>& files, const std::string& format)
{
    if (files.empty()) return {};
    namespace fs = std::filesystem;
    // A fresh profile keeps this run apart from a suite that is already open, which would
    // otherwise take over the request. mkdtemp writes the final name over the six X, so the string
    // must be writable.
    std::string profile = (fs::temp_directory_path() / "vrx-convert-XXXXXX").string();
    if (!mkdtemp(profile.data())) return {};
    // The results for all files go to the first one's folder. Two files with the same name before
    // the extension would end up on one path.
    const std::string folder = fs::path(files.front()).parent_path().string();
    std::vector<std::string> args = {lobridge::SuiteProgram(), "-env:UserInstallation=" + lobridge::FileUrl(profile),
                                     "--headless", "--norestore", "--convert-to", format, "--outdir", folder};
    for (const std::string& file : files) args.push_back(file);
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not change from here until the
    // child is started. The null pointer added below ends the list.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's normal output to /dev/null, so the converter's messages do not mix with
    // the test's. Descriptor 2 is left as it is.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
    pid_t child = 0;
    const int rc = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 1;
    // There is a child to wait for only if the start worked. Waiting also ensures that the suite
    // has finished before its profile is removed and the results are looked for.
    if (rc == 0) waitpid(child, &status, 0);
    std::error_code ignored;
    fs::remove_all(profile, ignored);
    std::vector<std::string> out;
    for (const std::string& file : files) {
        // The format serves as the file extension too: src/text.fodt with "odt" gives
        // src/text.odt. Whether the conversion worked is judged by this file and not by the exit
        // status.
        const std::string converted = (fs::path(folder) / fs::path(file).stem()).string() + "." + format;
        if (!fs::exists(converted)) return {};
        out.push_back(converted);
    }
    return out;
}

// Counts hits without changing the document, and returns -1 if it cannot be loaded, so that a
// failed load is not mistaken for zero hits.
int CountInDocument(lobridge::OfficeSuite& suite, const std::string& path, const std::string& find, bool caseSensitive,
                    unsigned stories)
{
    std::string error;
    const auto document = suite.Load(path, error);
    if (!document) return -1;
    // Spreadsheets are searched cell by cell, and the stories argument plays no part there.
    if (document->Family() == lobridge::DocumentFamily::Spreadsheet) {
        // Cell searches know wildcards, so the text is escaped first: "a?" becomes "a~?" and
        // matches a real question mark.
        const std::u32string literal = lobridge::LiteralCellPattern(documents::toU32(find));
        // Mode 128 counts and changes nothing, and flag 1 makes the search case-sensitive.
        lobridge::CellTextEdit edit(literal, std::nullopt, caseSensitive ? 1 : 0, U"", 128);
        // The lambda holds the edit by reference, so the hits of all cells add up in the one
        // object that is asked for the count afterwards.
        document->ChangeCells(documents::toUtf8(literal), caseSensitive, [&edit](const std::string& t, bool formula) { return edit(t, formula); });
        return edit.Count();
    }
    lobridge::SearchSpec spec;
    spec.Find = find;
    spec.CaseSensitive = caseSensitive;
    spec.Stories = stories;
    // The callback returns no text for any hit, which leaves the document as it is; the function's
    // own result is the number of hits.
    return document->FindAndAct(spec, [](const std::string&) { return std::nullopt; });
}

// A load error is returned as text, so a failed comparison in a test shows the cause right away.
std::string FilterOf(lobridge::OfficeSuite& suite, const std::string& path)
{
    std::string error;
    const auto document = suite.Load(path, error);
    return document ? document->FilterName() : "load failed: " + error;
}

}  // namespace vrx::test

namespace vrx::test {

// Places the word in the body, header, footer and note. Ignoring case that makes five hits, and
// four when case counts, because "alpha again" is in lower case. The middle paragraph has none, to
// show that other text is left alone.
TextFixture AlphaText()
{
    TextFixture f;
    f.Paragraphs = {"The Alpha fox jumps.", "Keep this line intact.", "alpha again"};
    f.Header = "Alpha header";
    f.Footer = "Alpha footer";
    f.Note = "Alpha note";
    return f;
}

OfficeWorld& World()
{
    static OfficeWorld world;
    // A static initializer runs once, so later calls skip the slow conversions. A setup that
    // failed is not tried again in the same process either.
    static const bool made = [] {
        OfficeWorld& w = world;
        // Without the suite the paths and the Suite pointer stay as they were constructed, so
        // nothing may be loaded from them.
        if (!SuiteInstalled()) return false;
        const std::string text = w.Dir.write("src/text.fodt", FlatText(AlphaText()));
        const std::string sheet =
            w.Dir.write("src/sheet.fods", FlatSheet({{"Alpha one", "#42", "ID-007"}, {"beta", "alpha two", ""},
                                                      {"Keep", "#3.5", "x"}}));
        // The first column ends after two rows, while the third row still has text in its second
        // column. "beta" stands next to an empty cell.
        const std::string table = w.Dir.write("src/table.fods", FlatSheet({{"Alpha", "Omega", "C"}, {"beta", "", ""},
                                                                           {"", "after the end", ""}}));
        const std::string slides = w.Dir.write("src/slides.fodp", FlatPresentation({"Alpha slide", "Second slide"}));
        const auto odt = ConvertFiles({text}, "odt");
        const auto doc = ConvertFiles({text}, "doc");
        // Both sheets go through one start of the suite. The order of the input decides which
        // result is which below.
        const auto xls = ConvertFiles({sheet, table}, "xls");
        const auto ods = ConvertFiles({sheet}, "ods");
        const auto ppt = ConvertFiles({slides}, "ppt");
        // Each format is stored on its own, so one conversion that fails leaves the fixtures of
        // the other formats usable.
        if (!odt.empty()) w.Odt = odt[0];
        if (!doc.empty()) w.Doc = doc[0];
        if (xls.size() == 2) {
            w.Xls = xls[0];
            w.TableXls = xls[1];
        }
        if (!ods.empty()) w.Ods = ods[0];
        if (!ppt.empty()) w.Ppt = ppt[0];
        w.Suite = std::make_shared<lobridge::OfficeSuite>();
        return true;
    }();
    (void)made;
    return world;
}

// The fixtures are shared by the whole test program, so a test that changes a document must work
// on a copy. An existing file of that name is overwritten, and a failed copy throws.
std::string CopyFixture(const std::string& fixture, const std::string& folder, const std::string& name)
{
    std::filesystem::create_directories(folder);
    const std::string target = folder + "/" + name;
    std::filesystem::copy_file(fixture, target, std::filesystem::copy_options::overwrite_existing);
    return target;
}

}  // namespace vrx::test
