#pragma once
// The regular-expression engine for plain files: each match replaced by the expansion of the
// replace text (or only counted), streamed through the file in pieces with the same safe
// rewrite as the plain engine. A file in which one match would reach further than the bound
// fails with the reason and is left as it was.

#include "engines/BaseReplacer.h"
#include "engines/RegexPattern.h"
#include "engines/RegexSearch.h"
#include "engines/RegexStream.h"
#include "engines/TextMatcher.h"

#include <string>

namespace vrx::engines {

class TRegexReplacer : public TBaseReplacer {
public:
    // replacement null: count the matches and change nothing. Neither is owned.
    TRegexReplacer(const std::atomic<bool>* owner, const TRegex& regex, const TRegexReplacement* replacement,
                   bool createBackup, std::size_t maxReach = kDefaultRegexReach);

    // The file's result code; FileSize and ReplaceCount describe it, Reason why it failed.
    int ProcessFile(const std::string& fileName);

    // Tests use small pieces to put piece boundaries everywhere; 0 restores the standard size.
    void SetPieceSize(std::size_t size) { pieceSize_ = size == 0 ? kPieceSize : size; }

private:
    int rewrite(const std::string& fileName);
    int count(const std::string& fileName);
    bool feed(int sourceFd, TRegexStream& stream);

    const TRegex& regex_;
    const TRegexReplacement* replacement_;
    std::size_t maxReach_;
    std::size_t pieceSize_ = kPieceSize;
};

}  // namespace vrx::engines
