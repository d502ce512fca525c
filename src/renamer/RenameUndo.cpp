#include "renamer/RenameUndo.h"

#include "renamer/MoveSequence.h"
#include "renamer/Renamer.h"
#include "platform/FileInfo.h"
#include "platform/FileSystemKind.h"
#include "platform/SystemCalls.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

namespace vrx {

namespace {

// The moves of a run that never finished, from the renames it was about to make: per file, its
// name before the run and the last place of its steps where it really is (a step may not have
// happened). Files found where they were before the run are left out.
std::vector<TJournalMove> MovesOfSteps(const std::vector<TJournalMove>& steps)
{
    std::vector<TJournalMove> moves;
    std::vector<std::vector<const TJournalMove*>> stepsOf;
    std::map<std::pair<dev_t, ino_t>, std::size_t> fileOf;
    for (const TJournalMove& step : steps) {
        const auto [found, added] = fileOf.try_emplace({step.identity.device, step.identity.inode}, moves.size());
        if (added) {
            moves.push_back({step.from, {}, step.identity});
            stepsOf.emplace_back();
        }
        stepsOf[found->second].push_back(&step);
    }
    std::vector<TJournalMove> out;
    for (std::size_t k = 0; k < moves.size(); ++k) {
        const auto isThere = [&](const std::string& path) {
            TFileIdentity now;
            return ReadFileIdentity(path, now) && now.sameAs(moves[k].identity);
        };
        std::string place;
        for (auto step = stepsOf[k].rbegin(); step != stepsOf[k].rend() && place.empty(); ++step) {
            if (isThere((*step)->to)) place = (*step)->to;
            else if (isThere((*step)->from)) place = (*step)->from;
        }
        if (place == moves[k].from) continue;
        // Nowhere to be found: undo reports it as gone from where the run last put it.
        moves[k].to = place.empty() ? stepsOf[k].back()->to : place;
        out.push_back(std::move(moves[k]));
    }
    return out;
}

}  // namespace

TUndoResult UndoLastRename(const std::string& journalPath, const TFolderCaseProbe& probe)
{
    TUndoResult result;
    TRenameJournal journal;
    result.journal = ReadJournal(journalPath, journal);
    if (result.journal != TJournalRead::Ok) return result;
    if (journal.moves.empty() && !journal.steps.empty()) journal.moves = MovesOfSteps(journal.steps);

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
