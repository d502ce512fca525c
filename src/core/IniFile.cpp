/*
 * Holds an INI text as a list of sections, each a list of lines that are either key and value
 * pairs or raw text. Parsing fills that list, the readers search it and the writers change it in
 * memory; nothing reaches the disk until save turns it back into text. Names are checked on
 * writing, so that they read back as the same section and key, while values are made fit for a
 * line only as the text is built.
 */
#include "core/IniFile.h"

#include "core/ReadToEnd.h"
#include "platform/CaseMapping.h"
#include "platform/FileHandle.h"
#include "platform/Files.h"
#include "platform/SystemCalls.h"

#include <cerrno>
#include <charconv>
#include <stdexcept>

namespace vrx {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool quoted(std::string_view s) { return s.size() >= 2 && s.front() == '"' && s.back() == '"'; }

std::string encodeValue(std::string_view value)
{
    std::string out(value);
    // Breaks are replaced before the blank test, so a value ending in LF ends in a space and then
    // gets the quotes that keep it.
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    // A value that already has quotes at both ends gets a second pair, because the reader removes
    // one: "a" is written as ""a"".
    if (!out.empty() && (isBlank(out.front()) || isBlank(out.back()) || quoted(out))) out = '"' + out + '"';
    return out;
}

void checkName(std::string_view name, bool isSection)
{
    // Each refused form would read back as something else: key "a=b" would become key "a", and
    // ";a" a comment. An empty section name is allowed, an empty key is not.
    const bool bad = hasLineBreak(name) || trim(name) != name ||
                     (isSection ? name.find(']') != std::string_view::npos
                                : name.empty() || name.find('=') != std::string_view::npos ||
                                      name.front() == '[' || name.front() == ';' || name.front() == '#');
    if (bad) throw std::invalid_argument("IniFile: unusable " + std::string(isSection ? "section" : "key") +
                                         " name \"" + std::string(name) + "\"");
}

}  // namespace

IniFile IniFile::parse(std::string_view text)
{
    IniFile ini;
    if (text.substr(0, 3) == kByteOrderMark) text.remove_prefix(3);
    // A section without a header comes first, so back() has a place for lines that stand before
    // any header.
    ini.sections_.push_back(Section{"", false, {}});
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        while (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

        const std::string_view line = trim(raw);
        if (!line.empty() && line.front() == '[') {
            // Without a "]" the whole rest of the line is the name; text after a "]" is not part
            // of it.
            std::string_view name = line.substr(1);
            name = trim(name.substr(0, name.find(']')));
            ini.sections_.push_back(Section{std::string(name), true, {}});
            continue;
        }
        Line entry;
        const auto equals = line.find('=');
        const bool comment = !line.empty() && (line.front() == ';' || line.front() == '#');
        const std::string_view key = equals == std::string_view::npos ? std::string_view() : trim(line.substr(0, equals));
        // A key the writer could not write back (a stray CR in it) stays a plain line.
        if (!comment && !key.empty() && !hasLineBreak(key)) {
            entry.isEntry = true;
            entry.key = std::string(key);
            std::string_view value = trim(line.substr(equals + 1));
            if (quoted(value)) value = value.substr(1, value.size() - 2);
            entry.value = std::string(value);
        } else {
            entry.value = std::string(raw);
        }
        ini.sections_.back().lines.push_back(std::move(entry));
    }
    return ini;
}

std::string IniFile::text() const
{
    std::string out;
    for (const Section& section : sections_) {
        if (section.hasHeader) out += "[" + section.name + "]\n";
        for (const Line& line : section.lines) {
            if (line.isEntry)
                out += line.key + "=" + encodeValue(line.value) + "\n";
            else
                out += line.value + "\n";
        }
    }
    // Text that itself begins like a byte-order mark keeps it behind a real one, which the
    // reader then drops again.
    if (out.substr(0, 3) == kByteOrderMark) out.insert(0, kByteOrderMark);
    return out;
}

bool IniFile::load(const std::string& path)
{
    *this = IniFile();
    os::FileHandle fd(os::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // errno is read straight after the failed open, before another call can change it.
    if (!fd) return errno == ENOENT;
    std::string content;
    if (!ReadToEnd(fd.get(), content)) return false;
    *this = parse(content);
    return true;
}

bool IniFile::save(const std::string& path) const
{
    // Links are resolved first so that the temporary file stands beside the real one and the link
    // itself survives the rename.
    const std::string target = os::resolveLinks(path);
    os::TemporarySibling temporary(target, 0666);
    if (!temporary.valid()) return false;
    const std::string content = text();
    if (!os::writeAll(temporary.fd(), content.data(), content.size())) return false;
    // Done before the commit, so the new file already has the old mode when it takes the name; a
    // first save finds no old file and skips this.
    if (os::FileHandle old(os::open(target.c_str(), O_RDONLY | O_CLOEXEC)); old) os::copyMetadata(old.get(), temporary.fd());
    return temporary.commit();
}

const IniFile::Section* IniFile::findSection(std::string_view name) const
{
    // The lines before the first header are passed over, so an empty name matches only a "[]"
    // section. Of several sections with one name the first wins.
    for (const Section& section : sections_)
        if (section.hasHeader && os::equalsIgnoreCase(section.name, name)) return &section;
    return nullptr;
}

IniFile::Section* IniFile::findSection(std::string_view name)
{
    return const_cast<Section*>(static_cast<const IniFile*>(this)->findSection(name));
}

IniFile::Section& IniFile::sectionForWriting(std::string_view name)
{
    checkName(name, true);
    if (Section* found = findSection(name)) return *found;
    // A blank line before a new section, as people lay these files out.
    if (!sections_.empty()) {
        // This reference must not be used after the push_back on sections_ below, which may move
        // the storage.
        Section& last = sections_.back();
        if (!last.lines.empty() && !(!last.lines.back().isEntry && trim(last.lines.back().value).empty()))
            last.lines.push_back(Line{});
    }
    sections_.push_back(Section{std::string(name), true, {}});
    return sections_.back();
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const
{
    // The first matching key wins, and a key found only in a second section of the same name is
    // not seen.
    if (const Section* s = findSection(section))
        for (const Line& line : s->lines)
            if (line.isEntry && os::equalsIgnoreCase(line.key, key)) return line.value;
    return std::nullopt;
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    auto v = value(section, key);
    return v ? std::move(*v) : std::string(fallback);
}

std::int64_t IniFile::readInteger(std::string_view section, std::string_view key, std::int64_t fallback) const
{
    const auto v = value(section, key);
    if (!v || v->empty()) return fallback;
    std::string_view digits = *v;
    // from_chars accepts a minus sign but no plus.
    if (digits.front() == '+') digits.remove_prefix(1);
    std::int64_t out = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    // Both tests are needed: a number too large sets error, while "12px" stops early with end
    // short of the text.
    if (error != std::errc() || end != digits.data() + digits.size()) return fallback;
    return out;
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool fallback) const
{
    // The fallback travels as 1 or 0, so a missing key or text that is no number comes back as the
    // caller's own choice.
    const std::int64_t sentinel = fallback ? 1 : 0;
    return readInteger(section, key, sentinel) != 0;
}

std::vector<std::pair<std::string, std::string>> IniFile::readSection(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> out;
    if (const Section* s = findSection(section))
        for (const Line& line : s->lines)
            if (line.isEntry) out.emplace_back(line.key, line.value);
    return out;
}

std::vector<std::string> IniFile::sectionNames() const
{
    std::vector<std::string> out;
    for (const Section& section : sections_)
        if (section.hasHeader) out.push_back(section.name);
    return out;
}

bool IniFile::hasSection(std::string_view section) const { return findSection(section) != nullptr; }

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    // Checked before the section is looked up, since that may create it: a bad key then leaves the
    // INI unchanged.
    checkName(key, false);
    Section& s = sectionForWriting(section);
    size_t lastEntry = 0;
    bool anyEntry = false;
    for (size_t i = 0; i < s.lines.size(); ++i) {
        Line& line = s.lines[i];
        if (!line.isEntry) continue;
        if (os::equalsIgnoreCase(line.key, key)) {
            line.value = std::string(value);
            return;
        }
        lastEntry = i;
        anyEntry = true;
    }
    // A new key goes after the section's last key, before any blank lines that end it.
    const size_t at = anyEntry ? lastEntry + 1 : 0;
    Line line;
    line.isEntry = true;
    line.key = std::string(key);
    line.value = std::string(value);
    s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

void IniFile::writeInteger(std::string_view section, std::string_view key, std::int64_t value)
{
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value)
{
    writeString(section, key, value ? "1" : "0");
}

void IniFile::deleteKey(std::string_view section, std::string_view key)
{
    // Removes every match in the section, since a duplicate left behind would become the one that
    // value() finds.
    if (Section* s = findSection(section))
        std::erase_if(s->lines, [&](const Line& line) { return line.isEntry && os::equalsIgnoreCase(line.key, key); });
}

void IniFile::eraseSection(std::string_view section)
{
    // All sections of the name go, so that a second one does not take the first one's place.
    std::erase_if(sections_, [&](const Section& s) { return s.hasHeader && os::equalsIgnoreCase(s.name, section); });
}

}  // namespace vrx
