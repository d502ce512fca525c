#pragma once
// Carries out a set of renames in an order that works: a file whose new name is still held by
// another file of the set waits until that one has moved (a chain a->b, b->c moves b first),
// and a ring of names (a<->b) is broken by parking one file under a temporary name. Nothing is
// ever replaced: every step refuses an existing target, so a failed step costs no file.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vrx {

struct TMove {
    std::string from;
    std::string to;
    bool ignoreCase = false;   // the file system finds names whatever their letter case
};

struct TMoveResult {
    bool moved = false;
    int error = 0;             // errno of the step that failed
    std::string finalPath;     // where the file is now (its temporary name if it could not go back)
};

class TMoveSequence {
public:
    using Report = std::function<void(std::size_t index, const TMoveResult& result)>;

    explicit TMoveSequence(std::vector<TMove> moves);

    // Called just before move i is tried (the renamer creates the subfolders of a new name there).
    void setBeforeMove(std::function<void(std::size_t index)> beforeMove) { beforeMove_ = std::move(beforeMove); }
    // Called before every single rename of the file of move i, also to and from a temporary
    // name (the renamer's journal records each one before it happens).
    using StepHook = std::function<void(std::size_t index, const std::string& from, const std::string& to)>;
    void setBeforeStep(StepHook beforeStep) { beforeStep_ = std::move(beforeStep); }

    // Carries out move i unless it is done already, after the moves of this set that stand in
    // its way. report is called for every move carried out, in the order they happen.
    void carryOut(std::size_t i, const Report& report);
    bool done(std::size_t i) const { return state_[i] == State::Done; }
    std::size_t size() const { return moves_.size(); }

private:
    enum class State { Pending, InProgress, Done };

    std::string key(const std::string& path, std::size_t owner) const;
    // Moves the file of move i to a free temporary name next to it; false when that fails.
    bool park(std::size_t i);
    TMoveResult move(std::size_t i);
    // A free temporary name in the folder of path that no move of the set aims at.
    bool moveToTemporary(std::size_t i, const std::string& path, std::string& temporary);
    // renameNoReplace, announced to the step hook first.
    bool step(std::size_t i, const std::string& from, const std::string& to);

    std::vector<TMove> moves_;
    std::vector<std::string> current_;   // where each file is now
    std::vector<State> state_;
    std::unordered_map<std::string, std::size_t> occupants_;   // key of current place -> move
    std::unordered_set<std::string> targets_;                   // keys of every target
    unsigned temporaryNumber_ = 0;
    std::function<void(std::size_t)> beforeMove_;
    StepHook beforeStep_;
};

}  // namespace vrx
