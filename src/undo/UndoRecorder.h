#pragma once
// Writes one run's undo journal while the run goes (see UndoJournal.h). Nothing is written
// until the first change. The old content of a replaced file is kept as a hard link in an
// undo store on the file's own file system: in the user's data folder when that is on the
// same file system, else in ".vrx-undo-UID" at the top of the file's file system. Where no
// link can be made (a file system without them) a copy goes to the data folder, within a size
// limit. Starting a run drops the oldest runs of its kind beyond the number to keep.
//
// The workers call it from their own thread; one recorder serves one run.

#include "undo/UndoJournal.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vrx::undo {

struct TUndoLimits {
    int runsToKeep = 1;                               // of each kind
    std::int64_t copyLimit = std::int64_t{2} << 30;   // bytes of copies one run may keep
};

class TUndoRecorder {
public:
    explicit TUndoRecorder(UndoKind kind, TUndoLimits limits = {});
    ~TUndoRecorder();   // finishes the journal
    TUndoRecorder(const TUndoRecorder&) = delete;
    TUndoRecorder& operator=(const TUndoRecorder&) = delete;

    // Just before target (a regular file, links resolved) is replaced by the complete file at
    // newContent: keeps the old file. False (and a note) when it cannot be kept; the caller
    // may go on, the file then just cannot be taken back.
    bool KeepContent(const std::string& target, const std::string& newContent);
    // Just before a temporary sibling of target is made: taking back a run that was killed
    // before it could remove or rename that file removes it.
    bool Creating(const std::string& target);
    // Just before `from` is renamed to `to` (same file system).
    bool Moving(const std::string& from, const std::string& to);
    // After `path` went to the trash as trashFile, described by infoFile.
    bool Trashed(const std::string& path, const std::string& trashFile, const std::string& infoFile);
    // Ends the journal ("done") and flushes it. Called by the destructor too.
    void Finish();

    // What the user should know at the end: files that cannot be taken back, and why.
    std::vector<std::string> Notes() const;
    const std::string& JournalPath() const { return journalPath_; }
    int Entries() const { return entries_; }

private:
    bool begin();
    bool append(const TUndoEntry& entry);
    std::string storeFor(dev_t device, const std::string& target);
    bool keepCopy(const std::string& target, const struct stat& st, std::string& stored);
    void note(std::string text);

    UndoKind kind_;
    TUndoLimits limits_;
    mutable std::mutex mutex_;
    std::string runName_;
    std::string journalPath_;
    int fd_ = -1;
    bool failed_ = false;
    bool finished_ = false;
    int entries_ = 0;
    int unflushed_ = 0;
    std::int64_t copied_ = 0;
    std::map<dev_t, std::string> stores_;
    std::vector<std::string> notes_;
};

// Removes a run: its stored old contents, its stores and its journal.
void DropRun(const std::string& journalPath, const TUndoJournal& journal);

}  // namespace vrx::undo
