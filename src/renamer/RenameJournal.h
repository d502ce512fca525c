#pragma once
// The journal of the last rename run: for every file moved, where it was and where the run put
// it (with its identity, so undo never moves a different file that took the name later), and
// the folders the run created. One journal per user, replaced atomically by every run.

#include "renamer/FileIdentity.h"

#include <string>
#include <string_view>
#include <vector>

namespace vrx {

struct TJournalMove {
    std::string from;   // the path before the run
    std::string to;     // where the run put the file
    TFileIdentity identity;
};

struct TRenameJournal {
    std::vector<TJournalMove> moves;            // in the order they were carried out
    std::vector<std::string> createdFolders;    // in the order they were created
    // Of a run that never finished: every single rename it was about to make, in order (a move
    // may be several, through a temporary name); some of them may not have happened.
    std::vector<TJournalMove> steps;
};

// The journal while a run goes: written before the first rename and added to before each one,
// so a run that is killed can still be undone. Flushed to disk every so many steps.
class TJournalWriter {
public:
    explicit TJournalWriter(std::string path) : path_(std::move(path)) {}
    ~TJournalWriter();
    TJournalWriter(const TJournalWriter&) = delete;
    TJournalWriter& operator=(const TJournalWriter&) = delete;

    // Each false with errno set; the first call replaces the older journal.
    bool step(const TJournalMove& step);
    bool createdFolder(const std::string& folder);
    // Replaces the running journal by the run's complete one, atomically.
    bool finish(const TRenameJournal& journal);
    bool started() const { return fd_ >= 0; }

private:
    bool append(const std::string& record);
    std::string path_;
    int fd_ = -1;
    int unflushed_ = 0;
};

// The journal's place in the user's data folder.
std::string DefaultJournalPath();

// Writes the journal through a temporary sibling and an atomic rename (folders made as
// needed); false with errno set on failure, leaving any older journal as it was.
bool WriteJournal(const std::string& path, const TRenameJournal& journal);

enum class TJournalRead { Ok, Missing, Damaged, Unreadable };
// Reads a journal; Damaged when its text is not one this program wrote.
TJournalRead ReadJournal(const std::string& path, TRenameJournal& out);
// The text of a journal, and back (Ok or Damaged).
std::string JournalText(const TRenameJournal& journal);
TJournalRead ParseJournal(std::string_view text, TRenameJournal& out);

}  // namespace vrx
