#pragma once
// An INI text file of sections and key=value lines, read and written whole. Section and key
// names compare without regard to letter case. Everything the program does not know (other
// sections, other keys, comments, blank lines) is kept in place and written back.
//
// Text rules: lines end at LF (CRs before it are dropped); a UTF-8 byte-order mark is skipped;
// names and values are trimmed of blanks; one pair of double quotes around a value is removed,
// and the writer adds one where a value would otherwise lose blanks or quotes, so every value
// without a line break reads back as written. A line break cannot live in a value: the writer
// turns each CR or LF into a space, so no value can ever add lines or sections.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vrx {

class IniFile {
public:
    IniFile() = default;
    static IniFile parse(std::string_view text);
    std::string text() const;

    // Reads the file. A missing file gives an empty INI and true; false (and an empty INI)
    // when the file exists but cannot be read.
    bool load(const std::string& path);
    // Writes the whole text to a temporary sibling and renames it over the file (through a
    // link, the link's target is replaced), so the file is never half-written. The old file's
    // mode carries over. False when any step fails; the old file is then untouched.
    bool save(const std::string& path) const;

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
    // Decimal text with an optional sign; a missing key or other text gives fallback.
    std::int64_t readInteger(std::string_view section, std::string_view key, std::int64_t fallback) const;
    // Any non-zero integer is true.
    bool readBool(std::string_view section, std::string_view key, bool fallback) const;
    // Every key and value of the section, in file order.
    std::vector<std::pair<std::string, std::string>> readSection(std::string_view section) const;
    std::vector<std::string> sectionNames() const;
    bool hasSection(std::string_view section) const;

    // Names holding a line break, a key holding "=" or starting with "[", ";" or "#", a section
    // holding "]", or a name with outer blanks are misuse: std::invalid_argument.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, std::int64_t value);
    void writeBool(std::string_view section, std::string_view key, bool value);   // "1" / "0"
    void deleteKey(std::string_view section, std::string_view key);
    void eraseSection(std::string_view section);

private:
    struct Line {
        bool isEntry = false;
        std::string key;     // entries
        std::string value;   // entries: the value as read; other lines: the raw text
    };
    struct Section {
        std::string name;
        bool hasHeader = true;   // false only for the lines before the first section
        std::vector<Line> lines;
    };

    const Section* findSection(std::string_view name) const;
    Section* findSection(std::string_view name);
    Section& sectionForWriting(std::string_view name);

    std::vector<Section> sections_;
};

}  // namespace vrx
