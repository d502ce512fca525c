#include "renamer/RenameUndo.h"

#include "renamer/MoveSequence.h"
#include "renamer/Renamer.h"
#include "platform/FileInfo.h"
#include "platform/FileSystemKind.h"
#include "platform/SystemCalls.h"

#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace vrx {

TUndoResult UndoLastRename(const std::string& journalPath, const TFolderCaseProbe& probe)
{
    TUndoResult result;
    TRenameJournal journal;
    result.journal = ReadJournal(journalPath, journal);
    if (result.journal != TJournalRead::Ok) return result;

    std::unordered_map<std::string, bool> caseByFolder;
    auto ignoresCase = [&](const std::string& path) {
        const std::string folder = os::parentFolder(path);
        auto found = caseByFolder.find(folder);
        if (found == caseByFolder.end())
            found = caseByFolder.emplace(folder, probe ? probe(folder) : os::namesIgnoreCase(folder)).first;
        return found->second;
    };

    std::vector<TMove> moves;
    std::vector<std::size_t> lineOf;
    result.lines.resize(journal.moves.size());
    for (std::size_t i = 0; i < journal.moves.size(); ++i) {
        const TJournalMove& moved = journal.moves[i];
        TUndoLine& line = result.lines[i];
        line.from = moved.to;
        line.to = moved.from;
        // Only the very file the run moved: a newcomer under that name is not ours to move.
        TFileIdentity now;
        if (!ReadFileIdentity(moved.to, now) || !now.sameAs(moved.identity)) {
            line.status = kUndoNotFound;
            continue;
        }
        lineOf.push_back(i);
        moves.push_back({moved.to, moved.from, ignoresCase(moved.from)});
    }
    TMoveSequence sequence(std::move(moves));
    for (std::size_t m = sequence.size(); m-- > 0;) {
        sequence.carryOut(m, [&](std::size_t index, const TMoveResult& moved) {
            TUndoLine& line = result.lines[lineOf[index]];
            line.status = moved.moved ? kRenameSuccessful : kRenameFailed;
            line.error = moved.error;
        });
    }
    for (auto folder = journal.createdFolders.rbegin(); folder != journal.createdFolders.rend(); ++folder)
        os::rmdir(folder->c_str());   // only an empty folder goes
    if (os::unlink(journalPath.c_str()) != 0 && errno != ENOENT)
        result.error = std::string("the journal could not be removed: ") + std::strerror(errno);
    return result;
}

}  // namespace vrx
