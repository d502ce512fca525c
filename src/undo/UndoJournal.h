#pragma once
// The journal of one run that changed files, so the run can be taken back: for a replace or
// batch run the old content of every changed file (a hard link to the old file, kept in an
// undo store on the file's own file system, so it costs no copy), for a move where each file
// went, for a delete to the trash where each file's trash entry is. The journal is a text file
// in the user's data folder, begun before the first change and added to before each change,
// so a run that is killed can still be taken back.
//
// Format: a version line "vrx-undo 1", "kind NAME", "started SECONDS", then one line per file
// (fields separated by tabs, paths escaped: \\ \t \n \r):
//   content PATH STORED IDENTITY   the file's old content is at STORED; the run left IDENTITY
//   move FROM TO IDENTITY          the file at TO (IDENTITY) came from FROM
//   trash PATH FILE INFO IDENTITY  the file was moved to the trash as FILE, described by INFO
//   temp PATH IDENTITY             the run was about to make a temporary sibling of PATH (gone
//                                  again unless the run was killed; IDENTITY is all zeros)
// and a last line "done" when the run ended. IDENTITY is "device:inode:size:mtime-ns".

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrx::undo {

enum class UndoKind { Replace, Batch, Move, Trash };
const char* UndoKindName(UndoKind kind);   // "replace", "batch", "move", "trash"

struct TIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = 0;
    std::int64_t writeTime = 0;   // nanoseconds since 1970
    static TIdentity Of(const struct stat& st);
    bool operator==(const TIdentity&) const = default;
};

enum class EntryKind { Content, Move, Trash, Temporary };

struct TUndoEntry {
    EntryKind kind = EntryKind::Content;
    std::string path;     // content, trash: the file; move: where it came from
    std::string second;   // content: the stored old file; move: where it went; trash: the trash file
    std::string info;     // trash: the .trashinfo file
    TIdentity identity;   // what the run left at the path (move: at its new place)
};

struct TUndoJournal {
    UndoKind kind = UndoKind::Replace;
    std::int64_t started = 0;   // seconds since 1970
    bool done = false;          // false for a run that was killed or is still going
    std::vector<TUndoEntry> entries;
    // The user's files among the entries (temporary files left out).
    std::size_t files() const;
};

std::string FormatEntry(const TUndoEntry& entry);
// Reads a journal's text; false when it is not one this program wrote.
bool ParseJournal(std::string_view text, TUndoJournal& out);

// Where the journals are: the user's data folder's "undo" folder.
std::string UndoFolder();

struct TUndoRun {
    std::string journalPath;
    TUndoJournal journal;
};

// The runs in the undo folder, newest first; journals this program cannot read are left out.
std::vector<TUndoRun> ListUndoRuns();

// One journal field: tabs, line ends and backslashes escaped so a record stays one line
// (paths may hold any byte but NUL). The rename journal writes its fields the same way.
std::string EscapeJournalField(std::string_view text);
// False for an escape this program never writes.
bool UnescapeJournalField(std::string_view text, std::string& out);

}  // namespace vrx::undo
