/*
 * Builds small Word, Excel and PowerPoint packages as lists of part names and XML text, writes
 * them as zip files and reads such files back. The builders paste the caller's strings in without
 * escaping, so markup characters in a text must already be escaped. An optional part has to be
 * declared as well as added: a content type override, a relationship that leads to it and the part
 * itself are made together. The core parts are inserted at the front last, which puts
 * [Content_Types].xml first in each package.
 */
#pragma once
// Small real Office packages made by the tests: a zip of the parts given, with the content
// types and relationships a reader looks for.

#include "support/TempDir.h"

#include <zip.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace vrx::test {

using Parts = std::vector<std::pair<std::string, std::string>>;

// Starts the archive over if the file exists and throws when a step fails, so a test never goes on
// with a half-made package. Two parts of the same name leave one entry holding the later content.
inline void writeZip(const std::string& path, const Parts& parts)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip_open");
    for (const auto& [name, content] : parts) {
        // With the last argument 0, libzip neither copies nor frees the buffer, and it reads it
        // when the archive is closed. The loop therefore binds to the strings inside parts by
        // reference, and parts must stay alive and unchanged until zip_close.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) throw std::runtime_error("zip_file_add");
    }
    // The entries are written to disk here; up to this call they are only queued, so a write error
    // shows in this result.
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close");
}

// Every entry of a package: its parts decompressed, or its stored (compressed) bytes as they
// are in the file.
inline std::map<std::string, std::string> readZipEntries(const std::string& path, bool compressed)
{
    std::map<std::string, std::string> out;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    // An unreadable archive gives an empty map instead of an exception, so a test that looks up a
    // part finds it absent or empty.
    if (!archive) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
        // The size has to go with the flag given to zip_fopen_index below: the compressed size
        // with ZIP_FL_COMPRESSED, the full size without it. Mixing them would cut the data short
        // or leave zero bytes at its end.
        const zip_uint64_t size = compressed ? st.comp_size : st.size;
        std::string data(size, '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), compressed ? ZIP_FL_COMPRESSED : 0);
        if (size) zip_fread(file, data.data(), size);
        zip_fclose(file);
        // An empty part still gets its entry, with an empty string. The key is a copy of the name,
        // which belongs to the archive and goes away with it. The map sorts by name, so the order
        // inside the package is not kept.
        out[st.name] = data;
    }
    // Discarding closes the archive without writing anything back to the file.
    zip_discard(archive);
    return out;
}

inline std::map<std::string, std::string> readZip(const std::string& path) { return readZipEntries(path, false); }
// Comparing these bytes shows whether an entry kept its exact stored form; the decompressed text
// would be equal even after the entry was packed anew in another way.
inline std::map<std::string, std::string> readZipRaw(const std::string& path) { return readZipEntries(path, true); }

// Goes on the root of each Word part. The r prefix is needed there because the header and footer
// references in the section properties use r:id.
inline constexpr const char* kW =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// root is the bare element name, as the w: prefix is added here: "hdr" gives <w:hdr ...> and
// </w:hdr>.
inline std::string wordPart(const std::string& root, const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:" + root + " " + kW + ">" + inner +
           "</w:" + root + ">";
}

// One paragraph with a single run. xml:space="preserve" makes spaces at either end of the text
// count, and text is inserted as XML, so an ampersand must come in as &amp;.
inline std::string para(const std::string& text) { return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>"; }

struct DocxSpec {
    // The section properties are appended by docxParts as the last child of w:body, so they do not
    // belong in this string.
    std::string body;                 // the content of w:body
    std::string header;               // empty: none
    std::string footer;
    std::string footnotes;            // content of w:footnotes; empty: none
    std::string settings;             // content of w:settings; empty: none
    // Can be set to the content type of another kind of Word document; the main part is still
    // named word/document.xml.
    std::string mainType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
};

inline Parts docxParts(const DocxSpec& spec)
{
    const std::string wml = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"" + spec.mainType + "\"/>";
    std::string rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const std::string relBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    Parts parts;
    // Collects the header and footer references while the parts are added. Footnotes and settings
    // get no entry here, as a reader reaches them through their relationship alone.
    std::string sectPr = "<w:sectPr>";
    if (!spec.header.empty()) {
        types += "<Override PartName=\"/word/header1.xml\" ContentType=\"" + wml + "header+xml\"/>";
        // The target is relative to the folder of document.xml, so "header1.xml" means
        // /word/header1.xml, while the override above names the part from the package root. The id
        // rIdH must equal the one used in the headerReference below.
        rels += "<Relationship Id=\"rIdH\" Type=\"" + relBase + "header\" Target=\"header1.xml\"/>";
        parts.emplace_back("word/header1.xml", wordPart("hdr", spec.header));
        sectPr += "<w:headerReference w:type=\"default\" r:id=\"rIdH\"/>";
    }
    if (!spec.footer.empty()) {
        types += "<Override PartName=\"/word/footer1.xml\" ContentType=\"" + wml + "footer+xml\"/>";
        rels += "<Relationship Id=\"rIdF\" Type=\"" + relBase + "footer\" Target=\"footer1.xml\"/>";
        parts.emplace_back("word/footer1.xml", wordPart("ftr", spec.footer));
        sectPr += "<w:footerReference w:type=\"default\" r:id=\"rIdF\"/>";
    }
    if (!spec.footnotes.empty()) {
        types += "<Override PartName=\"/word/footnotes.xml\" ContentType=\"" + wml + "footnotes+xml\"/>";
        rels += "<Relationship Id=\"rIdN\" Type=\"" + relBase + "footnotes\" Target=\"footnotes.xml\"/>";
        parts.emplace_back("word/footnotes.xml", wordPart("footnotes", spec.footnotes));
    }
    if (!spec.settings.empty()) {
        types += "<Override PartName=\"/word/settings.xml\" ContentType=\"" + wml + "settings+xml\"/>";
        rels += "<Relationship Id=\"rIdS\" Type=\"" + relBase + "settings\" Target=\"settings.xml\"/>";
        parts.emplace_back("word/settings.xml", wordPart("settings", spec.settings));
    }
    sectPr += "</w:sectPr>";
    types += "</Types>";
    rels += "</Relationships>";
    // Four inserts at the front follow, each ahead of the one before. The package then begins with
    // [Content_Types].xml, _rels/.rels, word/_rels/document.xml.rels and word/document.xml,
    // followed by the optional parts in the order they were added.
    parts.emplace(parts.begin(), "word/document.xml", wordPart("document", "<w:body>" + spec.body + sectPr + "</w:body>"));
    parts.emplace(parts.begin(), "word/_rels/document.xml.rels", rels);
    parts.emplace(parts.begin(), "_rels/.rels",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"" + relBase + "officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    parts.emplace(parts.begin(), "[Content_Types].xml", types);
    return parts;
}

// The visible text of a Word part: w:t contents, one line per paragraph.
inline std::string wordText(const std::string& xml)
{
    // Two paragraphs made by para("ab") and para("c") give "ab\nc\n". Entities are not decoded, so
    // &amp; stays as it is, and a self-closed <w:p/> adds no line because just the closing tag is
    // looked for.
    std::string out;
    size_t pos = 0;
    for (;;) {
        const size_t t = xml.find("<w:t", pos);
        const size_t p = xml.find("</w:p>", pos);
        if (t == std::string::npos && p == std::string::npos) break;
        // Whichever comes first in the XML is handled first, which keeps line breaks and text in
        // document order. The 6 is the length of "</w:p>".
        if (p != std::string::npos && (t == std::string::npos || p < t)) {
            out += "\n";
            pos = p + 6;
            continue;
        }
        // "<w:t" is also how <w:tab/>, <w:tbl>, <w:tr> and <w:tc> begin. Only a '>' or a space
        // behind these four characters makes it a text element.
        const char after = xml[t + 4];
        const size_t close = xml.find('>', t);
        // A text element closed in its own tag, such as <w:t xml:space="preserve"/>, has no
        // closing tag; searching for one would run into the next text element.
        if ((after != '>' && after != ' ') || xml[close - 1] == '/') {
            pos = close + 1;
            continue;
        }
        const size_t end = xml.find("</w:t>", close);
        out += xml.substr(close + 1, end - close - 1);
        pos = end + 6;
    }
    return out;
}

}  // namespace vrx::test

namespace vrx::test {

struct SheetSpec {
    // With two arguments, after stays empty and the worksheet ends directly behind sheetData.
    SheetSpec(std::string n, std::string c, std::string a = {}) : name(std::move(n)), cells(std::move(c)), after(std::move(a)) {}
    std::string name;
    std::string cells;   // content of sheetData (rows)
    std::string after;   // elements after sheetData (sheetProtection, ...)
};

// Makes a workbook with one worksheet per entry. The shared strings part is there even when shared
// is empty, while the styles part is added only when styles has content.
inline Parts xlsxParts(const std::vector<SheetSpec>& sheets, const std::vector<std::string>& shared,
                       const std::string& styles = {})
{
    const std::string sml = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    const std::string relBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::string ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + sml + "sheet.main+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + sml + "sharedStrings+xml\"/>";
    std::string rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rIdS\" Type=\"" + relBase + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    std::string workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook " + ns +
                           " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    Parts parts;
    for (size_t i = 0; i < sheets.size(); ++i) {
        // Numbers run from 1: sheets[0] becomes sheet1.xml with sheetId 1 and relationship rId1.
        // The ids rIdS and rIdY hold letters where these have digits, so they cannot collide.
        const std::string n = std::to_string(i + 1);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"" + sml + "worksheet+xml\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + relBase + "worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        workbook += "<sheet name=\"" + sheets[i].name + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        parts.emplace_back("xl/worksheets/sheet" + n + ".xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<worksheet " + ns + "><sheetData>" + sheets[i].cells +
                               "</sheetData>" + sheets[i].after + "</worksheet>");
    }
    if (!styles.empty()) {
        types += "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + sml + "styles+xml\"/>";
        rels += "<Relationship Id=\"rIdY\" Type=\"" + relBase + "styles\" Target=\"styles.xml\"/>";
        parts.emplace_back("xl/styles.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet " + ns + ">" + styles + "</styleSheet>");
    }
    // Both attributes get the number of strings in the list, whatever the number of cells pointing
    // at them. A test can thus see an added string: a list of two that grows by one must show
    // uniqueCount="3".
    std::string sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst " + ns + " count=\"" + std::to_string(shared.size()) +
                      "\" uniqueCount=\"" + std::to_string(shared.size()) + "\">";
    // A string that starts with "<" is taken as finished markup, such as rich text runs, and goes
    // straight into the si element; other strings get a t element around them. The position in the
    // list, from 0, is the index a cell refers to.
    for (const auto& s : shared) sst += s.starts_with("<") ? "<si>" + s + "</si>" : "<si><t>" + s + "</t></si>";
    sst += "</sst>";
    parts.emplace_back("xl/sharedStrings.xml", sst);
    parts.emplace(parts.begin(), "xl/_rels/workbook.xml.rels", rels + "</Relationships>");
    parts.emplace(parts.begin(), "xl/workbook.xml", workbook + "</sheets></workbook>");
    parts.emplace(parts.begin(), "_rels/.rels",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"" + relBase + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    parts.emplace(parts.begin(), "[Content_Types].xml", types + "</Types>");
    return parts;
}

// t="s" makes the value an index into the shared strings, starting at 0. The index is not checked,
// so a test can point a cell past the end of the list on purpose.
inline std::string sharedCell(const std::string& ref, int index)
{
    return "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(index) + "</v></c>";
}

// Used on the root of the presentation, slides and notes page alike: p for the slide structure, a
// for the text inside shapes and r for relationship ids.
inline constexpr const char* kP =
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";

// paragraphs is finished a:p markup, as slideParagraph makes it. The shape has id 2, as the group
// at the root of the shape tree has id 1.
inline std::string shape(const std::string& paragraphs)
{
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"T\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr/><p:txBody>"
           "<a:bodyPr/><a:lstStyle/>" + paragraphs + "</p:txBody></p:sp>";
}
// The run properties must stand before a:t, the order DrawingML sets for a run.
inline std::string slideParagraph(const std::string& text)
{
    return "<a:p><a:r><a:rPr lang=\"en-US\"/><a:t>" + text + "</a:t></a:r></a:p>";
}

// A presentation with one slide per entry (the slide's shape tree content) and, for the first
// slide, a notes page holding `notes`.
inline Parts pptxParts(const std::vector<std::string>& slides, const std::string& notes = {})
{
    const std::string pml = "application/vnd.openxmlformats-officedocument.presentationml.";
    const std::string relBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/ppt/presentation.xml\" ContentType=\"" + pml + "presentation.main+xml\"/>";
    std::string rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    std::string presentation = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:presentation " + std::string(kP) + "><p:sldIdLst>";
    Parts parts;
    for (size_t i = 0; i < slides.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        types += "<Override PartName=\"/ppt/slides/slide" + n + ".xml\" ContentType=\"" + pml + "slide+xml\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + relBase + "slide\" Target=\"slides/slide" + n + ".xml\"/>";
        // Slide ids in PresentationML start at 256, so the first slide gets 256 and the second
        // 257. The r:id is what ties the entry to the slide's part.
        presentation += "<p:sldId id=\"" + std::to_string(256 + i) + "\" r:id=\"rId" + n + "\"/>";
        parts.emplace_back("ppt/slides/slide" + n + ".xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:sld " + std::string(kP) +
                               "><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>" +
                               slides[i] + "</p:spTree></p:cSld></p:sld>");
    }
    // The notes hang on slide 1, so slides must hold at least one entry when notes is given.
    if (!notes.empty()) {
        types += "<Override PartName=\"/ppt/notesSlides/notesSlide1.xml\" ContentType=\"" + pml + "notesSlide+xml\"/>";
        // The link to the notes page belongs to the slide, not to the presentation, so it needs a
        // relationships part of its own. Its target is relative to ppt/slides, hence the step up
        // with "..".
        parts.emplace_back("ppt/slides/_rels/slide1.xml.rels",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                           "<Relationship Id=\"rIdN\" Type=\"" + relBase + "notesSlide\" Target=\"../notesSlides/notesSlide1.xml\"/></Relationships>");
        // Unlike the entries of slides, notes is plain text: it is wrapped in a paragraph and a
        // shape here.
        parts.emplace_back("ppt/notesSlides/notesSlide1.xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:notes " + std::string(kP) +
                               "><p:cSld><p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>" +
                               shape(slideParagraph(notes)) + "</p:spTree></p:cSld></p:notes>");
    }
    parts.emplace(parts.begin(), "ppt/_rels/presentation.xml.rels", rels + "</Relationships>");
    parts.emplace(parts.begin(), "ppt/presentation.xml", presentation + "</p:sldIdLst></p:presentation>");
    parts.emplace(parts.begin(), "_rels/.rels",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"" + relBase + "officeDocument\" Target=\"ppt/presentation.xml\"/></Relationships>");
    parts.emplace(parts.begin(), "[Content_Types].xml", types + "</Types>");
    return parts;
}

}  // namespace vrx::test
