/*
 * Orders and performs a set of renames by tracking which move's file occupies which name. carryOut
 * follows the occupants from one target to the next, parks a file if the path runs into itself,
 * and then performs the collected moves from the last back to the first. Each move updates the
 * shared occupant map and the file's current place, so the next one works from where the files
 * really are. A failure is reported with the place the file ended up in.
 */
#include "renamer/MoveSequence.h"

#include "platform/CaseMapping.h"
#include "platform/FileInfo.h"
#include "platform/Files.h"
#include "platform/SystemCalls.h"
#include "renamer/FileIdentity.h"
#include "renamer/RenamePlan.h"

#include <unistd.h>

#include <cerrno>

namespace vrx {

TMoveSequence::TMoveSequence(std::vector<TMove> moves) : moves_(std::move(moves))
{
    current_.reserve(moves_.size());
    state_.assign(moves_.size(), State::Pending);
    occupants_.reserve(moves_.size());
    targets_.reserve(moves_.size());
    for (std::size_t i = 0; i < moves_.size(); ++i) {
        current_.push_back(moves_[i].from);
        occupants_.emplace(key(moves_[i].from, i), i);
        targets_.insert(key(moves_[i].to, i));
    }
}

std::string TMoveSequence::key(const std::string& path, std::size_t owner) const
{
    // Lookups use the letter-case rule of the move that asks, so the same path can have different
    // keys for different moves.
    return PathKey(path, moves_[owner].ignoreCase);
}

void TMoveSequence::carryOut(std::size_t i, const Report& report)
{
    if (state_[i] != State::Pending) return;
    // Follow who holds the target of whom until a free name, or until the ring closes.
    std::vector<std::size_t> chain{i};
    state_[i] = State::InProgress;
    for (;;) {
        const std::size_t last = chain.back();
        const auto holder = occupants_.find(key(moves_[last].to, last));
        // A holder equal to last means the file's own name is in the way, as in a change of letter
        // case; move deals with that.
        if (holder == occupants_.end() || holder->second == last) break;
        const std::size_t j = holder->second;
        if (state_[j] == State::Pending) {
            state_[j] = State::InProgress;
            chain.push_back(j);
            continue;
        }
        // With a->b and b->a the chain is {0, 1} and the target of 1 is held by 0. Parking 0 frees
        // a, so b->a goes first and then the parked file takes b. A holder that is Done stays
        // where it is, and the rename is left to be refused.
        if (state_[j] == State::InProgress) park(j);
        break;
    }
    for (auto k = chain.rbegin(); k != chain.rend(); ++k) {
        if (beforeMove_) beforeMove_(*k);
        const TMoveResult result = move(*k);
        // Done is set whether or not the rename worked, so a failed move is not tried again.
        state_[*k] = State::Done;
        report(*k, result);
    }
}

bool TMoveSequence::step(std::size_t i, const std::string& from, const std::string& to)
{
    if (beforeStep_) beforeStep_(i, from, to);
    return os::renameNoReplace(from, to);
}

bool TMoveSequence::moveToTemporary(std::size_t i, const std::string& path, std::string& temporary)
{
    const std::string folder = os::parentFolder(path);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string candidate = os::joinPath(
            folder, "vrx-rename-" + std::to_string(::getpid()) + "-" + std::to_string(temporaryNumber_++) + ".tmp");
        // Targets were keyed with or without regard to case, each by its own move's rule, so the
        // candidate is checked in both forms.
        if (targets_.count(PathKey(candidate, false)) != 0 || targets_.count(os::toLowerCase(candidate)) != 0) continue;
        if (step(i, path, candidate)) {
            temporary = candidate;
            return true;
        }
        // EEXIST only means this candidate is taken and the next number is tried; other errors end
        // the search.
        if (errno != EEXIST) return false;
    }
    // Set explicitly, because candidates skipped as targets never reach a rename and would leave
    // an old errno behind.
    errno = EEXIST;
    return false;
}

bool TMoveSequence::park(std::size_t i)
{
    std::string temporary;
    if (!moveToTemporary(i, current_[i], temporary)) return false;
    // The entry is found through the old place, so it has to go before current_ changes.
    occupants_.erase(key(current_[i], i));
    current_[i] = temporary;
    occupants_.emplace(key(temporary, i), i);
    return true;
}

TMoveResult TMoveSequence::move(std::size_t i)
{
    const std::string from = current_[i];
    const std::string& to = moves_[i].to;
    const std::string& original = moves_[i].from;
    // A change of letter case only, where the file system sees one name: the target "exists"
    // as the file itself, so the way leads through a temporary name.
    bool caseOnly = moves_[i].ignoreCase && key(from, i) == key(to, i);
    bool moved = false;
    int error = 0;
    if (!caseOnly) {
        moved = step(i, from, to);
        error = moved ? 0 : errno;
        // The move may not be marked as ignoring case although the folder does. Comparing
        // identities tells one file seen under two spellings from two separate files, such as Foo
        // and foo, which must stay apart.
        if (!moved && error == EEXIST && os::parentFolder(from) == os::parentFolder(to) &&
            os::equalsIgnoreCase(os::baseName(from), os::baseName(to))) {
            TFileIdentity a, b;
            caseOnly = ReadFileIdentity(from, a) && ReadFileIdentity(to, b) && a.sameAs(b);
        }
    }
    std::string place = from;
    if (caseOnly) {
        std::string temporary;
        if (!moveToTemporary(i, from, temporary)) {
            error = errno;
        } else if (step(i, temporary, to)) {
            moved = true;
        } else {
            // Saved before the attempt to go back, which may overwrite errno; the caller should
            // learn why the target was refused.
            error = errno;
            place = step(i, temporary, from) ? from : temporary;
        }
    }
    // A ring that could not close: the parked file goes back to its own name if that is free.
    if (!moved && place != original && step(i, place, original)) place = original;

    TMoveResult result;
    occupants_.erase(key(from, i));
    if (moved) {
        result.moved = true;
        result.finalPath = to;
    } else {
        result.error = error;
        result.finalPath = place;
        // Only a file that did not move is entered again, at the place it was left, so later moves
        // still see that name as held.
        occupants_.emplace(key(place, i), i);
    }
    current_[i] = result.finalPath;
    return result;
}

}  // namespace vrx
