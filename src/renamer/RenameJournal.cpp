/*
 * Keeps a rename run as text and reads it back. The text is a header line, then one line per
 * record: M for a move, D for a created folder, S for a single step of a run still going.
 * TJournalWriter sends steps and folders through append(), whose first call starts the file, and
 * finish() swaps in the complete journal. ParseJournal() reads fields by count and position, so it
 * must change together with appendMove() and appendFolder().
 */
#include "renamer/RenameJournal.h"

#include "core/ReadToEnd.h"
#include "platform/Files.h"
#include "platform/ProgramFolders.h"
#include "platform/SystemCalls.h"
#include "undo/UndoJournal.h"

#include <cerrno>
#include <charconv>
#include <string_view>

namespace vrx {

namespace {

constexpr std::string_view kHeader = "vornix rename journal 1\n";

void appendEscaped(std::string& out, std::string_view text) { out += undo::EscapeJournalField(text); }

// An empty or relative path counts as damage, since a relative one would depend on the folder the
// program happens to run in.
bool unescape(std::string_view text, std::string& out)
{
    return undo::UnescapeJournalField(text, out) && !out.empty() && out.front() == '/';
}

// The digits must fill the whole field: "12" passes, while "12x" and the empty text fail and leave
// out alone.
template <typename T>
bool parseNumber(std::string_view text, T& out)
{
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    out = static_cast<T>(value);
    return true;
}

// Gives one field more than there are tabs, so even an empty line has a fields[0]. The views point
// into the text behind line.
std::vector<std::string_view> splitTabs(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

void appendMove(std::string& text, char kind, const TJournalMove& move)
{
    text += kind;
    text += '\t';
    text += std::to_string(static_cast<unsigned long long>(move.identity.device));
    text += '\t';
    text += std::to_string(static_cast<unsigned long long>(move.identity.inode));
    text += '\t';
    text += std::to_string(move.identity.birth);
    text += '\t';
    appendEscaped(text, move.from);
    text += '\t';
    appendEscaped(text, move.to);
    text += '\n';
}

void appendFolder(std::string& text, const std::string& folder)
{
    text += "D\t";
    appendEscaped(text, folder);
    text += '\n';
}

// Enough that 10 000 renames cost a few dozen flushes, few enough that a power cut loses little.
constexpr int kStepsPerFlush = 256;

}  // namespace

std::string DefaultJournalPath() { return os::userDataFolder() + "/last-rename.journal"; }

std::string JournalText(const TRenameJournal& journal)
{
    std::string text(kHeader);
    for (const TJournalMove& move : journal.moves) appendMove(text, 'M', move);
    for (const std::string& folder : journal.createdFolders) appendFolder(text, folder);
    for (const TJournalMove& step : journal.steps) appendMove(text, 'S', step);
    return text;
}

TJournalWriter::~TJournalWriter()
{
    // Still open here when finish() was not called: the flush covers the steps since the last one,
    // and the running journal stays for undo.
    if (fd_ >= 0) {
        os::fsync(fd_);
        os::close(fd_);
    }
}

// If starting the file fails, fd_ stays negative and the next call tries the whole start again.
bool TJournalWriter::append(const std::string& record)
{
    if (fd_ < 0) {
        // The header alone replaces the older journal: from here on, undo means this run.
        const std::string header(kHeader);
        if (!os::makeFolders(os::parentFolder(path_))) return false;
        {
            os::TemporarySibling file(path_, 0600);
            if (!file.valid() || !os::writeAll(file.fd(), header.data(), header.size()) || !file.commit())
                return false;
        }
        // Opened by name after the commit, so that the descriptor belongs to the new file and not
        // to the one it replaced.
        fd_ = os::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd_ < 0) return false;
    }
    // One write per record: a process killed after it still leaves the record in the file.
    if (!os::writeAll(fd_, record.data(), record.size())) return false;
    // The 256th record since the last flush triggers the next one. If that fails, the result is
    // false although the record was written.
    if (++unflushed_ >= kStepsPerFlush) {
        unflushed_ = 0;
        if (os::fsync(fd_) != 0) return false;
    }
    return true;
}

bool TJournalWriter::step(const TJournalMove& step)
{
    std::string record;
    appendMove(record, 'S', step);
    return append(record);
}

bool TJournalWriter::createdFolder(const std::string& folder)
{
    std::string record;
    appendFolder(record, folder);
    return append(record);
}

bool TJournalWriter::finish(const TRenameJournal& journal)
{
    // This descriptor belongs to the file about to be replaced, so it is closed without a flush. A
    // step() after this would start a new journal over the finished one.
    if (fd_ >= 0) {
        os::close(fd_);
        fd_ = -1;
    }
    return WriteJournal(path_, journal);
}


bool WriteJournal(const std::string& path, const TRenameJournal& journal)
{
    const std::string text = JournalText(journal);
    if (!os::makeFolders(os::parentFolder(path))) return false;
    os::TemporarySibling file(path, 0600);
    if (!file.valid()) return false;
    if (!os::writeAll(file.fd(), text.data(), text.size())) return false;
    return file.commit();
}

TJournalRead ReadJournal(const std::string& path, TRenameJournal& out)
{
    out = {};
    os::FileHandle file = os::openForReading(path);
    // A journal that does not exist yet is an ordinary state, so it is told apart from one that
    // cannot be opened.
    if (!file) return errno == ENOENT ? TJournalRead::Missing : TJournalRead::Unreadable;
    std::string text;
    if (!ReadToEnd(file.get(), text)) return TJournalRead::Unreadable;
    return ParseJournal(text, out);
}

// Records may come in any order; each list keeps its own. After Damaged, out can still hold the
// records before the bad line, so callers must go by the result.
TJournalRead ParseJournal(std::string_view text, TRenameJournal& out)
{
    out = {};
    if (text.substr(0, kHeader.size()) != kHeader) return TJournalRead::Damaged;
    std::string_view rest = text.substr(kHeader.size());
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            // A running journal's last step cut short by a crash: that rename never began.
            if (rest.starts_with("S\t")) break;
            return TJournalRead::Damaged;   // cut short
        }
        const std::vector<std::string_view> fields = splitTabs(rest.substr(0, end));
        rest.remove_prefix(end + 1);
        if ((fields[0] == "M" || fields[0] == "S") && fields.size() == 6) {
            TJournalMove move;
            if (!parseNumber(fields[1], move.identity.device) || !parseNumber(fields[2], move.identity.inode) ||
                !parseNumber(fields[3], move.identity.birth) || !unescape(fields[4], move.from) ||
                !unescape(fields[5], move.to))
                return TJournalRead::Damaged;
            (fields[0] == "M" ? out.moves : out.steps).push_back(std::move(move));
        } else if (fields[0] == "D" && fields.size() == 2) {
            std::string folder;
            if (!unescape(fields[1], folder)) return TJournalRead::Damaged;
            out.createdFolders.push_back(std::move(folder));
        } else {
            return TJournalRead::Damaged;
        }
    }
    // A header with no records is also Ok: a run stopped before its first record leaves just that.
    return TJournalRead::Ok;
}

}  // namespace vrx
