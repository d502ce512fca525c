/*
 * Feeds CSV bytes to the table loader as rows of find, replace and option text. OpenTable reads a
 * whole file into memory and hands it to SetData, which skips a byte-order mark, picks the
 * delimiter and rewinds. ReadRow then splits one record per call at the shared cursor and checks
 * the cells it uses as UTF-8. It sets the stage before each step, so after a failure the stage and
 * row number tell where reading stopped.
 */
#include "tables/CsvTable.h"

#include "platform/Files.h"
#include "platform/SystemCalls.h"

namespace vrx::tables {
namespace {

bool validUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        if (c < 0x80) extra = 0;
        else if (c >= 0xC2 && c <= 0xDF) extra = 1;
        else if (c >= 0xE0 && c <= 0xEF) extra = 2;
        else if (c >= 0xF0 && c <= 0xF4) extra = 3;
        else return false;
        // The last continuation byte must lie inside the text: a three-byte letter at offset 3
        // needs at least 6 bytes.
        if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

}  // namespace

char DetectCsvDelimiter(std::string_view data)
{
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (char c : data) {
        // A doubled quote toggles twice and leaves the state as it was, so delimiters and line
        // breaks inside quotes do not count.
        if (c == '"') quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r')) break;
        else if (!quoted && c == ',') ++comma;
        else if (!quoted && c == ';') ++semicolon;
        else if (!quoted && c == '\t') ++tab;
    }
    // Comma wins a tie with either rival, and semicolon wins one with tab: "a;b;c,d" has two
    // semicolons against one comma and gives ';'.
    if (semicolon > comma && semicolon >= tab) return ';';
    if (tab > comma && tab > semicolon) return '\t';
    return ',';
}

bool ReadCsvRecord(std::string_view data, std::size_t& cursor, char delimiter, std::vector<std::string>& fields)
{
    fields.clear();
    std::size_t i = cursor;
    const std::size_t n = data.size();
    std::string field;
    for (;;) {
        field.clear();
        if (i < n && data[i] == '"') {
            ++i;
            for (;;) {
                if (i >= n) return false;
                if (data[i] == '"') {
                    if (i + 1 < n && data[i + 1] == '"') {
                        field.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.push_back(data[i++]);
            }
            // Anything between the closing quote and the delimiter is kept, as spreadsheet
            // programs do.
            while (i < n && data[i] != delimiter && data[i] != '\n' && data[i] != '\r') field.push_back(data[i++]);
        } else {
            while (i < n && data[i] != delimiter && data[i] != '\n' && data[i] != '\r') field.push_back(data[i++]);
        }
        fields.push_back(field);
        if (i < n && data[i] == delimiter) {
            // A delimiter always opens another field, so "a," yields "a" and an empty field.
            ++i;
            continue;
        }
        // Takes CR LF, LF or a lone CR as one line end; for "a,b\r\nc" the cursor moves from 0 to
        // 5.
        if (i < n && data[i] == '\r') ++i;
        if (i < n && data[i] == '\n') ++i;
        break;
    }
    cursor = i;
    return true;
}

bool CsvTableSource::OpenTable(const std::string& fileName)
{
    os::FileHandle file = os::openForReading(fileName);
    if (!file) return false;
    struct stat st {};
    if (os::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::string data(static_cast<std::size_t>(st.st_size), '\0');
    const ssize_t got = os::readFull(file.get(), data.data(), data.size());
    // A short read, as when the file shrinks after fstat, is an error rather than a cut-off table.
    if (got < 0 || static_cast<std::size_t>(got) != data.size()) return false;
    SetData(std::move(data));
    return true;
}

void CsvTableSource::SetData(std::string data)
{
    data_ = std::move(data);
    start_ = data_.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    delimiter_ = DetectCsvDelimiter(std::string_view(data_).substr(start_));
    ResetRows();
}

void CsvTableSource::ResetRows()
{
    cursor_ = start_;
    row_ = 1;
    failed_ = false;
    stage_ = 0;
}

bool CsvTableSource::ReadRow(std::string& find, std::string& replace, std::string& options)
{
    if (failed_ || cursor_ >= data_.size()) return false;
    stage_ = kStageReadingCells;
    std::vector<std::string> fields;
    if (!ReadCsvRecord(data_, cursor_, delimiter_, fields)) {
        failed_ = true;
        return false;
    }
    // A normal end: failed_ stays false, but the cursor is already past this record, so the caller
    // must stop at the first false.
    if (fields.empty() || fields[0].empty()) return false;
    stage_ = kStageFirstCell;
    if (!validUtf8(fields[0])) {
        failed_ = true;
        return false;
    }
    find = fields[0];
    stage_ = kStageSecondCell;
    replace = fields.size() > 1 ? fields[1] : std::string();
    if (!validUtf8(replace)) {
        failed_ = true;
        return false;
    }
    stage_ = kStageOptions;
    options = fields.size() > 2 ? fields[2] : std::string();
    if (!validUtf8(options)) {
        failed_ = true;
        return false;
    }
    // Counts records, not text lines, and moves on only after success, so a failure reports the
    // row that caused it.
    ++row_;
    return true;
}

}  // namespace vrx::tables
