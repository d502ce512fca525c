#pragma once
// The plain-text engine: the Replacer's single find/replace request on one file at a time,
// treating it as bytes (no lines, no character sets, no size limit) with fixed memory.

#include "engines/BaseReplacer.h"
#include "engines/ReplaceRequest.h"
#include "engines/TextMatcher.h"

#include <string>

namespace vrx::engines {

class TTextReplacer : public TBaseReplacer {
public:
    // The request is not owned and must outlive the engine.
    TTextReplacer(const std::atomic<bool>* owner, int mode, const TReplaceRequest* request, bool createBackup);

    int Mode;
    const TReplaceRequest* Request;
    std::int32_t FirstPartLen = 0;   // insert between: bytes of the find text before the ending

    // Each returns the per-file result code; FileSize and ReplaceCount describe the file after.
    int ReplaceInFile(const std::string& fileName);        // modes 1, 2, 8
    int InsertAtEnds(const std::string& fileName);         // modes 4, 64
    int InsertAroundMatches(const std::string& fileName);  // modes 16, 32
    int FindInFile(const std::string& fileName);           // mode 128
    // The operation Mode calls for.
    int ProcessFile(const std::string& fileName);

    // The size of the pieces the file is read in (tests use small ones to put piece boundaries
    // everywhere); 0 restores the standard 256 KiB.
    void SetPieceSize(size_t size) { pieceSize_ = size == 0 ? kPieceSize : size; }

private:
    TMatchRules rules() const;
    int rewrite(const std::string& fileName);
    bool feed(int sourceFd, TTextMatcher& matcher);
    bool readPiece(int sourceFd, char* buffer, size_t want);
    bool copyRest(int sourceFd, int tempFd);

    size_t pieceSize_ = kPieceSize;
};

}  // namespace vrx::engines
