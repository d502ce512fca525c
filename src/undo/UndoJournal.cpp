/*
 * Turns undo entries into journal lines and back, and lists the journals in the undo folder.
 * FormatEntry escapes the paths and puts the identity last; ParseJournal splits a line at its tabs
 * before it undoes the escapes, so a tab inside a path is not taken for a field border.
 * ListUndoRuns keeps the journals that parse and sorts them by start time.
 */
#include "undo/UndoJournal.h"

#include "platform/Files.h"
#include "platform/ProgramFolders.h"
#include "platform/SystemCalls.h"

#include <dirent.h>

#include <algorithm>

#include <charconv>

namespace vrx::undo {

namespace {

// ParseJournal compares the first line with this exactly, so changing it makes the journals
// already on disk unreadable.
constexpr std::string_view kVersionLine = "vrx-undo 1";

struct KindName {
    UndoKind kind;
    const char* name;
};
// These names are part of the file format: ParseJournal looks up the "kind" line here.
constexpr KindName kKinds[] = {
    {UndoKind::Replace, "replace"}, {UndoKind::Batch, "batch"}, {UndoKind::Move, "move"}, {UndoKind::Trash, "trash"}};

// A file that cannot be opened gives an empty text, which ParseJournal refuses. A read error keeps
// what came before it.
std::string readAll(const std::string& path)
{
    std::string text;
    const os::FileHandle file = os::openForReading(path);
    std::vector<char> buffer(1 << 16);
    for (ssize_t n; file && (n = os::read(file.get(), buffer.data(), buffer.size())) > 0;)
        text.append(buffer.data(), static_cast<size_t>(n));
    return text;
}

// The backslash needs an escape of its own: a path with a real backslash followed by "t" would
// otherwise come back with a tab in it.
std::string escaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

bool unescaped(std::string_view text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps on to the letter after the backslash; a backslash at the very end has none and
        // makes the field invalid.
        if (++i == text.size()) return false;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    return true;
}

// The number must fill the whole text: an empty field, "12x" or a value too large for T is
// refused.
template <class T>
bool number(std::string_view text, T& out)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

std::string identityText(const TIdentity& id)
{
    return std::to_string(id.device) + ":" + std::to_string(id.inode) + ":" + std::to_string(id.size) + ":" +
           std::to_string(id.writeTime);
}

// The first three parts end at a colon and the fourth takes all that is left. With "1:2:3:4:5" the
// fourth part is "4:5", which number() refuses, so extra parts do not slip through.
bool parseIdentity(std::string_view text, TIdentity& out)
{
    std::string_view parts[4];
    for (int k = 0; k < 4; ++k) {
        const size_t colon = k < 3 ? text.find(':') : text.size();
        if (colon == std::string_view::npos) return false;
        parts[k] = text.substr(0, colon);
        text.remove_prefix(k < 3 ? colon + 1 : colon);
    }
    return number(parts[0], out.device) && number(parts[1], out.inode) && number(parts[2], out.size) &&
           number(parts[3], out.writeTime);
}

// Gives at least one field, even for an empty line, so parseEntry may look at f[0] unchecked.
// Empty fields are kept, which holds the later ones at their positions.
std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return out;
        start = tab + 1;
    }
}

bool parseEntry(std::string_view line, TUndoEntry& entry)
{
    const std::vector<std::string_view> f = fields(line);
    // The field count is tested together with the word, which makes the fixed indexes below valid.
    // It counts the word itself: "move" has 4 fields, "trash" 5 because of its info path, and
    // "temp" 3 as it has no second path.
    if (f[0] == "content" && f.size() == 4) entry.kind = EntryKind::Content;
    else if (f[0] == "move" && f.size() == 4) entry.kind = EntryKind::Move;
    else if (f[0] == "trash" && f.size() == 5) entry.kind = EntryKind::Trash;
    else if (f[0] == "temp" && f.size() == 3) entry.kind = EntryKind::Temporary;
    else return false;
    if (!unescaped(f[1], entry.path)) return false;
    if (entry.kind != EntryKind::Temporary && !unescaped(f[2], entry.second)) return false;
    if (entry.kind == EntryKind::Trash && !unescaped(f[3], entry.info)) return false;
    return parseIdentity(f.back(), entry.identity);
}

}  // namespace

std::string EscapeJournalField(std::string_view text) { return escaped(text); }
bool UnescapeJournalField(std::string_view text, std::string& out) { return unescaped(text, out); }

const char* UndoKindName(UndoKind kind)
{
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.name;
    return "replace";
}

TIdentity TIdentity::Of(const struct stat& st)
{
    // Seconds and nanoseconds become one number, 5 s and 20 ns giving 5000000020, so a rewrite
    // within the same second can still show as a change. The cast comes before the multiplication
    // so that it is done in 64 bits.
    return {st.st_dev, st.st_ino, static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The field order must match the positions parseEntry reads, and the closing line feed is what
// makes an entry count: ParseJournal ignores a last line without one.
std::string FormatEntry(const TUndoEntry& e)
{
    switch (e.kind) {
    case EntryKind::Content:
        return "content\t" + escaped(e.path) + "\t" + escaped(e.second) + "\t" + identityText(e.identity) + "\n";
    case EntryKind::Move:
        return "move\t" + escaped(e.path) + "\t" + escaped(e.second) + "\t" + identityText(e.identity) + "\n";
    case EntryKind::Temporary: return "temp\t" + escaped(e.path) + "\t" + identityText(e.identity) + "\n";
    case EntryKind::Trash:
        return "trash\t" + escaped(e.path) + "\t" + escaped(e.second) + "\t" + escaped(e.info) + "\t" +
               identityText(e.identity) + "\n";
    }
    return {};
}

bool ParseJournal(std::string_view text, TUndoJournal& out)
{
    out = TUndoJournal{};
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        // A last line without its end is one a killed run was writing: it never happened.
        if (nl == std::string_view::npos) break;
        const std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl + 1);
        // The first two lines have fixed places, version then kind. After them "started", "done"
        // and entries are told apart by their content, in whatever order they come.
        ++lineNumber;
        if (lineNumber == 1) {
            if (line != kVersionLine) return false;
        } else if (lineNumber == 2) {
            bool known = false;
            for (const KindName& k : kKinds)
                if (line == std::string("kind ") + k.name) {
                    out.kind = k.kind;
                    known = true;
                }
            if (!known) return false;
        } else if (line.substr(0, 8) == "started ") {
            if (!number(line.substr(8), out.started)) return false;
        } else if (line == "done") {
            out.done = true;
        } else {
            TUndoEntry entry;
            // One complete but unreadable line refuses the whole journal. The entries read before
            // it stay in out, so the caller must look at the result before using them.
            if (!parseEntry(line, entry)) return false;
            out.entries.push_back(std::move(entry));
        }
    }
    // Both header lines are required, so an empty text or a lone version line fails. A journal
    // with no entries yet is valid.
    return lineNumber >= 2;
}

std::size_t TUndoJournal::files() const
{
    std::size_t n = 0;
    for (const TUndoEntry& e : entries) n += e.kind != EntryKind::Temporary ? 1 : 0;
    return n;
}

std::string UndoFolder() { return os::userDataFolder() + "/undo"; }

std::vector<TUndoRun> ListUndoRuns()
{
    std::vector<TUndoRun> runs;
    const std::string folder = UndoFolder();
    DIR* dir = os::opendir(folder.c_str());
    // A folder that cannot be opened, for instance because it does not exist yet, means no runs
    // and is not reported as an error.
    if (dir == nullptr) return runs;
    std::vector<std::string> names;
    while (const dirent* entry = os::readdir(dir)) {
        const std::string name = entry->d_name;
        // The suffix is 8 characters long; asking for more leaves out a file named just ".journal"
        // and keeps the substr start in range.
        if (name.size() > 8 && name.substr(name.size() - 8) == ".journal") names.push_back(name);
    }
    os::closedir(dir);
    for (const std::string& name : names) {
        TUndoRun run{folder + "/" + name, {}};
        if (ParseJournal(readAll(run.journalPath), run.journal)) runs.push_back(std::move(run));
    }
    std::sort(runs.begin(), runs.end(), [](const TUndoRun& a, const TUndoRun& b) {
        // Start times are whole seconds, so two runs can share one; the path then decides, which
        // keeps the order the same from call to call.
        return a.journal.started != b.journal.started ? a.journal.started > b.journal.started
                                                      : a.journalPath > b.journalPath;
    });
    return runs;
}


}  // namespace vrx::undo
