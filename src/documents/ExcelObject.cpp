/*
 * Reads a workbook package in two ways: as parts whose text can be changed and saved, and as a
 * table whose first three columns give find text, replace text and options. Open finds the
 * worksheet, shared string and style parts; OpenTable then scans the active sheet into
 * tableCells_, and ReadRow and ReadFirstCell answer from that map. Cells refer to shared strings
 * and styles by position, so these lists must keep the file's order with no entry left out. Row is
 * the cursor: ReadRow moves it, ReadFirstCell does not.
 */
#include "documents/ExcelObject.h"

#include "documents/NumberFormat.h"

#include "core/FileTimes.h"
#include "documents/SheetCells.h"
#include "documents/XmlTokenizer.h"

#include <pugixml.hpp>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vrx::documents {

namespace {

constexpr std::string_view kWorkbookTypes[] = {
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml",
    "application/vnd.ms-excel.sheet.macroEnabled.main+xml",
    "application/vnd.ms-excel.template.macroEnabled.main+xml",
};
constexpr std::string_view kWorksheetType = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr std::string_view kSharedStringsType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
constexpr std::string_view kStylesType = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";

// Compares names without their namespace prefix, so "id" finds "r:id" but not "sheetId". A missing
// attribute and an empty one both give an empty string.
std::string attributeByLocalName(const pugi::xml_node& node, std::string_view local)
{
    for (const pugi::xml_attribute attribute : node.attributes())
        if (localName(attribute.name()) == local) return attribute.value();
    return {};
}

// Gives the first match, or a null node. A null pugixml node has no children, so callers can loop
// over the result without a test.
pugi::xml_node child(const pugi::xml_node& parent, std::string_view local)
{
    for (const pugi::xml_node node : parent.children())
        if (localName(node.name()) == local) return node;
    return {};
}

std::uint32_t rgbOf(const pugi::xml_node& color, std::uint32_t fallback)
{
    const std::string rgb = attributeByLocalName(color, "rgb");
    // Colors given by theme or index carry no rgb and take the fallback. Of "FF00B050" only the
    // last six digits count, giving 0x00B050; the alpha digits are dropped.
    if (rgb.size() < 6) return fallback;
    return static_cast<std::uint32_t>(std::strtoul(rgb.substr(rgb.size() - 6).c_str(), nullptr, 16));
}

}  // namespace

TRowOptions ParseRowOptions(std::string_view text)
{
    TRowOptions options;
    bool off = false;
    for (const char c : text) {
        if (c == '-') {
            off = true;
            continue;
        }
        // A minus holds for the next character alone, whatever it is: "C-W" sets MatchCase 1 and
        // WholeWord 0, while in "- W" the space uses it up and WholeWord becomes 1. A repeated
        // letter overwrites the earlier value.
        const int value = off ? 0 : 1;
        off = false;
        switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'C': options.MatchCase = value; break;
        case 'W': options.WholeWord = value; break;
        case 'D': options.Wildcards = value; break;
        case 'A': options.Extra = value; break;
        default: break;
        }
    }
    return options;
}

TExcelObject::TExcelObject() = default;
TExcelObject::~TExcelObject() = default;

// Ok means just that the package could be opened. When it has no workbook part, or that part
// cannot be parsed, workbookPart_ is left empty and Ok is still returned, so callers test
// IsWorkbook as well.
PackageStatus TExcelObject::Open(const std::string& fileName)
{
    Close();
    const PackageStatus status = OfficePackage::open(fileName, package_, Limits);
    if (status != PackageStatus::Ok) return status;
    workbookPart_ = package_->mainPart(kWorkbookTypes);
    if (workbookPart_.empty()) return status;
    std::map<std::string, std::string> targets;
    for (const auto& rel : package_->relationships(workbookPart_)) {
        if (rel.target.empty()) continue;
        targets[rel.id] = rel.target;
        const std::string type = package_->contentTypeOf(rel.target);
        if (type == kSharedStringsType) sharedStringsPart_ = rel.target;
        if (type == kStylesType) stylesPart_ = rel.target;
    }
    const auto xml = package_->readPart(workbookPart_);
    pugi::xml_document doc;
    if (!xml || !doc.load_buffer(xml->data(), xml->size())) {
        workbookPart_.clear();
        return status;
    }
    const pugi::xml_node root = doc.document_element();
    long activeTab = 0;
    if (const auto views = child(root, "bookViews"))
        if (const auto view = child(views, "workbookView"))
            activeTab = std::atol(attributeByLocalName(view, "activeTab").c_str());
    // activeTab counts every sheet element, while sheets_ takes worksheets only, so index and
    // sheets_.size() can differ. With a chart sheet first and activeTab 2, the third sheet becomes
    // sheets_[1]. If the active tab is no worksheet, the first worksheet stays chosen.
    long index = 0;
    activeSheet_ = 0;
    for (const pugi::xml_node sheet : child(root, "sheets").children()) {
        if (localName(sheet.name()) != "sheet") continue;
        const auto it = targets.find(attributeByLocalName(sheet, "id"));
        if (it != targets.end() && package_->contentTypeOf(it->second) == kWorksheetType) {
            if (index == activeTab) activeSheet_ = sheets_.size();
            sheets_.push_back({attributeByLocalName(sheet, "name"), it->second});
        }
        ++index;
    }
    return status;
}

std::string* TExcelObject::part(const std::string& name)
{
    // The first call reads the part and keeps it in parts_; later calls return that same text.
    // Save hands over parts_, so changes have to be made in this copy.
    if (const auto it = parts_.find(name); it != parts_.end()) return &it->second;
    auto xml = package_->readPart(name);
    if (!xml) return nullptr;
    return &(parts_[name] = std::move(*xml));
}

bool TExcelObject::Save(const std::atomic<bool>* stop, std::string& error)
{
    if (!package_) return false;
    return package_->saveParts(changed_, parts_, stop, error);
}

void TExcelObject::Close()
{
    package_.reset();
    workbookPart_.clear();
    sharedStringsPart_.clear();
    stylesPart_.clear();
    sheets_.clear();
    parts_.clear();
    changed_.clear();
    sharedText_.clear();
    sharedLoaded_ = false;
    tableCells_.clear();
    cellStyles_.clear();
    fonts_.clear();
    fills_.clear();
    numberFormats_.clear();
    ReplaceCount = 0;
}

bool TExcelObject::loadSharedStrings()
{
    if (sharedLoaded_) return true;
    sharedLoaded_ = true;
    if (sharedStringsPart_.empty()) return true;
    const std::string* xml = part(sharedStringsPart_);
    if (!xml) return false;
    std::vector<StringItem> items;
    if (!scanSharedStrings(*xml, items)) return false;
    for (const StringItem& item : items) {
        StoryText story;
        if (!scanStringItem(*xml, item.contentBegin, item.contentEnd, story)) return false;
        // Empty strings are stored too, as a skipped entry would shift the index of those that
        // follow.
        sharedText_.push_back(segmentText(story, 0));
    }
    return true;
}

void TExcelObject::loadStyles()
{
    if (stylesLoaded_ || stylesPart_.empty()) return;
    stylesLoaded_ = true;
    const auto xml = package_->readPart(stylesPart_);
    pugi::xml_document doc;
    // Reading goes on without usable styles: the lists stay empty and formatOf falls back to the
    // default formatting.
    if (!xml || !doc.load_buffer(xml->data(), xml->size())) return;
    const pugi::xml_node root = doc.document_element();
    for (const pugi::xml_node format : child(root, "numFmts").children())
        numberFormats_[std::atol(attributeByLocalName(format, "numFmtId").c_str())] =
            attributeByLocalName(format, "formatCode");
    for (const pugi::xml_node font : child(root, "fonts").children()) {
        TFormating f;
        for (const pugi::xml_node property : font.children()) {
            const std::string_view name = localName(property.name());
            const std::string val = attributeByLocalName(property, "val");
            // A b or i element without val means on; just "0" and "false" turn it off.
            const bool on = val.empty() || !(val == "0" || val == "false");
            if (name == "b") f.Bold = on;
            else if (name == "i") f.Italic = on;
            else if (name == "u") f.Underline = val != "none";
            else if (name == "sz") f.Size = std::atof(val.c_str());
            else if (name == "name") f.FontName = val;
            else if (name == "color") f.FontColor = rgbOf(property, 0);
        }
        fonts_.push_back(f);
    }
    // Each fill adds an entry, white when it is not solid, so that fillId keeps matching the
    // position. A solid fill has its color in fgColor.
    for (const pugi::xml_node fill : child(root, "fills").children()) {
        std::uint32_t color = 0xFFFFFF;
        if (const auto pattern = child(fill, "patternFill"))
            if (attributeByLocalName(pattern, "patternType") == "solid")
                if (const auto fg = child(pattern, "fgColor")) color = rgbOf(fg, color);
        fills_.push_back(color);
    }
    for (const pugi::xml_node xf : child(root, "cellXfs").children())
        cellStyles_.push_back({std::atol(attributeByLocalName(xf, "numFmtId").c_str()),
                               std::atol(attributeByLocalName(xf, "fontId").c_str()),
                               std::atol(attributeByLocalName(xf, "fillId").c_str())});
}

TFormating TExcelObject::formatOf(long style) const
{
    if (style < 0 || static_cast<size_t>(style) >= cellStyles_.size()) return {};
    const CellStyle& s = cellStyles_[static_cast<size_t>(style)];
    TFormating f;
    // The font is copied first because it replaces the whole of f; done after the fill, it would
    // reset Interior.
    if (s.font >= 0 && static_cast<size_t>(s.font) < fonts_.size()) f = fonts_[static_cast<size_t>(s.font)];
    if (s.fill >= 0 && static_cast<size_t>(s.fill) < fills_.size()) f.Interior = fills_[static_cast<size_t>(s.fill)];
    return f;
}

long TExcelObject::formatIdOf(long style) const
{
    if (style >= 0 && static_cast<size_t>(style) < cellStyles_.size()) return cellStyles_[static_cast<size_t>(style)].numberFormat;
    return 0;
}

std::string TExcelObject::shownNumber(const std::string& value, long style) const
{
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (end == value.c_str()) return value;
    const long formatId = formatIdOf(style);
    // An id without an entry in numberFormats_ passes an empty format text, leaving only the id to
    // go by.
    const auto custom = numberFormats_.find(formatId);
    return FormatCellNumber(number, formatId, custom == numberFormats_.end() ? std::string_view() : custom->second);
}

std::optional<double> TExcelObject::readShown(const std::string& text, long style) const
{
    const long formatId = formatIdOf(style);
    const auto custom = numberFormats_.find(formatId);
    return ReadShownNumber(text, formatId, custom == numberFormats_.end() ? std::string_view() : custom->second);
}

bool TExcelObject::OpenTable(const std::string& fileName)
{
    // sheets_ must not be empty past this point, as activeSheet_ is used as an index below without
    // another test.
    if (Open(fileName) != PackageStatus::Ok || !IsWorkbook() || sheets_.empty()) {
        Close();
        return false;
    }
    loadStyles();
    stage_ = kStageReadingCells;
    const std::string* xml = part(sheets_[activeSheet_].part);
    if (!xml || !loadSharedStrings()) {
        Close();
        return false;
    }
    const bool ok = forEachCell(*xml, [&](const SheetCell& cell) {
        // Returning true goes on with the next cell. A cell that cannot be read is stored with bad
        // set rather than ending the scan, so ReadRow reports it only on reaching that row; below
        // the end of the table it is not looked at.
        if (cell.column < 1 || cell.column > 3 || cell.empty) return true;
        TableCell value;
        value.style = cell.style;
        const std::string raw(xml->substr(cell.valueBegin, cell.valueEnd - cell.valueBegin));
        std::u32string decoded;
        if (cell.type == "s") {
            if (!cell.hasValue) return true;
            // The cell holds a position in the shared strings, not text: "2" means the third
            // entry. A position outside the list marks the cell bad.
            const long index = std::atol(raw.c_str());
            value.kind = TableCell::Kind::Text;
            if (index < 0 || static_cast<size_t>(index) >= sharedText_.size()) value.bad = true;
            else value.text = toUtf8(sharedText_[static_cast<size_t>(index)]);
        } else if (cell.type == "inlineStr") {
            StoryText story;
            if (!cell.hasInline || !scanStringItem(*xml, cell.inlineBegin, cell.inlineEnd, story)) value.bad = true;
            else value.text = toUtf8(segmentText(story, 0));
            value.kind = TableCell::Kind::Text;
        } else if (cell.type == "str") {
            if (!cell.hasValue) return true;
            value.kind = TableCell::Kind::Text;
            if (!decodeXmlText(raw, decoded)) value.bad = true;
            value.text = toUtf8(decoded);
        } else if (cell.type == "b") {
            if (!cell.hasValue) return true;
            value.kind = TableCell::Kind::Boolean;
            value.text = raw == "1" ? "TRUE" : "FALSE";
        } else if (cell.type == "e") {
            value.kind = TableCell::Kind::Error;
        } else {
            if (!cell.hasValue || raw.empty()) return true;
            value.kind = TableCell::Kind::Number;
            value.text = raw;
        }
        tableCells_[{cell.row, cell.column}] = std::move(value);
        return true;
    });
    if (!ok) {
        Close();
        return false;
    }
    Row = 1;
    return true;
}

void TExcelObject::CloseTable() { Close(); }

TExcelObject::TableCell TExcelObject::cellAt(long row, long column) const
{
    const auto it = tableCells_.find({row, column});
    return it == tableCells_.end() ? TableCell{} : it->second;
}

// stage_ is set before each cell is tested, so that on Error Stage() tells which cell was at
// fault. Row goes up only when a whole row was read; after End or Error the next call reads the
// same row again, and find or replace may already be filled.
TableRead TExcelObject::ReadRow(std::string& find, std::string& replace, TRowOptions& options, TFormating& findFormat,
                                TFormating& replaceFormat)
{
    stage_ = kStageReadingCells;
    if (!package_) return TableRead::Error;
    const TableCell first = cellAt(Row, 1), second = cellAt(Row, 2), third = cellAt(Row, 3);
    auto shown = [&](const TableCell& cell) {
        return cell.kind == TableCell::Kind::Number ? shownNumber(cell.text, cell.style) : cell.text;
    };
    stage_ = kStageFirstCellRead;
    if (first.bad) return TableRead::Error;
    if (first.kind == TableCell::Kind::Empty || first.kind == TableCell::Kind::Error ||
        (first.kind == TableCell::Kind::Text && first.text.empty()))
        return TableRead::End;
    find = shown(first);
    findFormat = formatOf(first.style);
    stage_ = kStageSecondCellRead;
    if (second.bad) return TableRead::Error;
    // An error value ends the table here as well, while an empty second cell gives an empty
    // replace text.
    if (second.kind == TableCell::Kind::Error) return TableRead::End;
    replace = shown(second);
    replaceFormat = formatOf(second.style);
    stage_ = kStageOptions;
    if (third.bad) return TableRead::Error;
    // A number or boolean in the third column is ignored and leaves each option at -1.
    optionsText_ = third.kind == TableCell::Kind::Text ? third.text : std::string();
    options = ParseRowOptions(optionsText_);
    ++Row;
    return TableRead::Row;
}

void TExcelObject::ReadFirstCell(std::string& text, TFormating& format, long& row, int& status)
{
    // row is set even on an error; text and format are then left as the caller passed them. An
    // empty cell is no error: it gives status 2 and empty text.
    row = Row;
    const TableCell first = cellAt(Row, 1);
    if (!package_ || first.bad) {
        status = 1;
        return;
    }
    text = first.kind == TableCell::Kind::Number ? shownNumber(first.text, first.style) : first.text;
    format = formatOf(first.style);
    status = 2;
}

}  // namespace vrx::documents
