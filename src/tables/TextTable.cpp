/*
 * Reads and writes the text form of a replacement table. Loading passes the file's bytes to
 * ParseTextTable, which calls ReadTableRow until it reports End or Error and adds the rows to the
 * table. Saving formats the whole table in memory, writes it to a temporary sibling and commits
 * that over the target. ReadTableRow undoes the doubling that WriteTableField applies, so the two
 * must change together.
 */
#include "tables/TextTable.h"

#include "core/ReadToEnd.h"
#include "platform/Files.h"
#include "platform/SystemCalls.h"

#include <new>

namespace vrx::tables {
namespace {

// Stands for a lone "=" in the collected text, so that it differs from a literal "=" read from
// "==". Data cannot hold it, because ReadTableRow rejects bytes below 32.
constexpr char kSeparatorMark = '\x01';

bool holdsControlBytes(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 32) return true;
    return false;
}

}  // namespace

RowStatus ReadTableRow(std::string_view data, std::size_t& cursor, long& line, TableRow& row)
{
    const std::size_t n = data.size();
    for (;;) {
        if (cursor >= n) return RowStatus::End;
        std::string text;
        row.caseSensitive = false;
        // Each plus flips the flag and each second one also adds a literal "+". So "++a" is a
        // case-insensitive row finding "+a", and "+++a" a case-sensitive one finding the same
        // text.
        while (cursor < n && data[cursor] == '+') {
            row.caseSensitive = !row.caseSensitive;
            if (!row.caseSensitive) text.push_back('+');
            ++cursor;
        }
        bool lineEnded = false;
        while (cursor < n && !lineEnded) {
            const char c = data[cursor];
            const bool hasNext = cursor + 1 < n;
            const char next = hasNext ? data[cursor + 1] : '\0';
            if (c == '\r') {
                if (!hasNext || next != '\n') return RowStatus::Error;
                cursor += 2;
                lineEnded = true;
                continue;
            }
            if (c == '+') {
                // The leading run is already consumed, so a plus here must be one of a pair:
                // "a++b" is read as "a+b", while "a+b" is an error.
                if (!hasNext || next != '+') return RowStatus::Error;
                text.push_back('+');
                cursor += 2;
                continue;
            }
            if (c == '=') {
                // A "=" as the very last byte needs no mark: "a=" gives the find text "a" and an
                // empty replace text.
                if (!hasNext) {
                    ++cursor;
                    break;
                }
                // Pairs are taken from the left, so "a===b" is a literal "=" followed by the
                // separator: find "a=", replace "b".
                if (next == '=') {
                    text.push_back('=');
                    cursor += 2;
                } else {
                    text.push_back(kSeparatorMark);
                    ++cursor;
                }
                continue;
            }
            if (static_cast<unsigned char>(c) < 32) return RowStatus::Error;
            text.push_back(c);
            ++cursor;
        }
        // The errors above return before line moves on, so it still names the faulty row. The
        // check for a second separator comes after the increment and has to put the old number
        // back.
        const long rowLine = line;
        if (lineEnded) ++line;
        // Blank lines, and lines with nothing but a single "+", are skipped but still counted.
        if (text.empty()) continue;
        const std::size_t mark = text.find(kSeparatorMark);
        if (mark != std::string::npos && text.find(kSeparatorMark, mark + 1) != std::string::npos) {
            line = rowLine;
            return RowStatus::Error;
        }
        // Without a mark, substr takes the whole text as the find text. A line such as "=x" yields
        // a row with an empty find text, which ParseTextTable drops.
        row.find = text.substr(0, mark);
        row.replace = mark == std::string::npos ? std::string() : text.substr(mark + 1);
        return RowStatus::Row;
    }
}

namespace {

// Accepts "/dev/fd/63" but not "/dev/fd/" or "/dev/fd/6x": at least one digit, and nothing but
// digits, must follow the prefix.
bool namesHandedOverStream(std::string_view path)
{
    for (const std::string_view prefix : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")})
        if (path.substr(0, prefix.size()) == prefix && path.size() > prefix.size() &&
            path.find_first_not_of("0123456789", prefix.size()) == std::string_view::npos)
            return true;
    return path == "/dev/stdin";
}

}  // namespace

TableError ParseTextTable(std::string_view data, TReplacementTable& table)
{
    table.clear();
    // A byte-order mark that an editor put in front is not part of the first find text.
    std::size_t cursor = data.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    long line = 1;
    TableRow row;
    for (;;) {
        const RowStatus status = ReadTableRow(data, cursor, line, row);
        if (status == RowStatus::End) break;
        if (status == RowStatus::Error) {
            // Rows added before the faulty line go too, so a caller never gets half a table.
            table.clear();
            return TableError::of(kTextBadRow, line);
        }
        if (row.find.empty()) continue;
        table.addRow(row.caseSensitive, std::move(row.find), std::move(row.replace));
    }
    if (table.empty()) return TableError::of(kTextNoData);
    return {};
}

TableError LoadTextTable(const std::string& fileName, TReplacementTable& table)
{
    table.clear();
    os::FileHandle file = os::openForReading(fileName);
    if (!file) return TableError::of(kTextCantOpenTable);
    struct stat st {};
    if (os::fstat(file.get(), &st) != 0 || S_ISDIR(st.st_mode)) return TableError::of(kTextCantOpenTable);
    if (!S_ISREG(st.st_mode)) {
        // A stream the caller handed over (--table <(...)) is read to its end; a named pipe or
        // a device found by its name is no table file and is never waited on.
        if (!namesHandedOverStream(fileName))
            return {kTextCantOpenTable, TableText(kTextCantOpenTable) + ": not a regular file"};
        std::string stream;
        if (!ReadToEnd(file.get(), stream)) return TableError::of(kTextCantRead);
        return ParseTextTable(stream, table);
    }
    std::string data;
    try {
        data.resize(static_cast<std::size_t>(st.st_size));
    } catch (const std::bad_alloc&) {
        return TableError::of(kTextCantAllocate);
    }
    const ssize_t got = os::readFull(file.get(), data.data(), data.size());
    // Fewer bytes than fstat reported means the content is incomplete; parsing it could pass off a
    // cut table as a whole one.
    if (got < 0 || static_cast<std::size_t>(got) != data.size()) return TableError::of(kTextCantRead);
    return ParseTextTable(data, table);
}

void WriteTableField(std::string& out, std::string_view text, bool caseSensitive, FieldKind kind)
{
    if (text.empty()) return;
    // The mark comes before the doubled pluses: a case-sensitive "+a" is written "+++a", which
    // ReadTableRow splits back into the mark and a literal "+".
    if (kind == FieldKind::Find && caseSensitive) out.push_back('+');
    if (kind == FieldKind::Replace) out.push_back('=');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Doubling would be misread here: find "a" with replace "=b" would become "a===b", which
        // reads back as find "a=" and replace "b".
        if (kind == FieldKind::Replace && i == 0 && c == '=') out += "#61#";
        else if (c == '+') out += "++";
        else if (c == '=') out += "==";
        else out.push_back(c);
    }
}

std::string FormatTextTable(const TReplacementTable& table)
{
    std::string out;
    for (std::size_t i = 0; i < table.rows(); ++i) {
        if (i > 0) out += "\r\n";
        const bool sensitive = IsSensitiveMark(table.caseList[i]);
        WriteTableField(out, table.findList[i], sensitive, FieldKind::Find);
        WriteTableField(out, table.replaceList[i], sensitive, FieldKind::Replace);
    }
    return out;
}

bool SaveTable(const std::string& fileName, const TReplacementTable& table)
{
    if (table.empty()) return false;
    // The reader refuses a whole file over one such byte, so this is checked before the temporary
    // file is made.
    for (std::size_t i = 0; i < table.rows(); ++i)
        if (holdsControlBytes(table.findList[i]) || holdsControlBytes(table.replaceList[i])) return false;
    const std::string content = FormatTextTable(table);
    const std::string target = os::resolveLinks(fileName);
    os::TemporarySibling temp(target, 0666);
    if (!temp.valid()) return false;
    // When there is no old file to open, the new one simply keeps the mode it was created with.
    if (os::FileHandle old = os::openForReading(target)) os::copyMetadata(old.get(), temp.fd());
    if (!os::writeAll(temp.fd(), content.data(), content.size())) return false;
    return temp.commit();
}

}  // namespace vrx::tables
