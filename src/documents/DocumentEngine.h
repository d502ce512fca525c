#pragma once
// What the three Office engines share: the name masks of their document kinds, the stage
// codes reported as a failed file's detail, the batch pairs they read, and the test that
// another program holds a file.

#include "documents/OfficePackage.h"
#include "engines/BaseReplacer.h"

#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace vrx {
class TUserParameters;
}

namespace vrx::documents {

// The masks the workers pick an engine by (the Open XML kinds added to the older ones).
inline constexpr std::string_view kWordMasks = "*.doc;*.dot;*.rtf;*.wps;*.mcw;*.docx;*.adt;*.docm;*.dotx;*.dotm";
inline constexpr std::string_view kExcelMasks = "*.xls;*.xlsx;*.xlsm;*.xlsb";
inline constexpr std::string_view kPowerPointMasks = "*.ppt;*.mht;*.pps;*.pptx;*.ppsx;*.potx";
// The kinds this layer reads itself; the others need the office suite.
inline constexpr std::string_view kWordOpenXmlMasks = "*.docx;*.docm;*.dotx;*.dotm";
inline constexpr std::string_view kExcelOpenXmlMasks = "*.xlsx;*.xlsm";
inline constexpr std::string_view kPowerPointOpenXmlMasks = "*.pptx;*.ppsx;*.potx";

// Stage codes: how far a file got (the detail code of a failed file).
inline constexpr int kStageNoApplication = 99;   // the kind cannot be read (or the application is missing)
inline constexpr int kStageSizeTaken = 1;
inline constexpr int kStageExclusive = 3;
inline constexpr int kStageOpening = 4;
inline constexpr int kStageProtection = 5;
inline constexpr int kStageSearching = 6;
inline constexpr int kStageBackup = 7;
inline constexpr int kStageSaving = 8;

// One pair of a batch table as the engines read it (flags: 1 case-sensitive). A row compiled
// to insert before or after the found text does that, so the found text is never lost.
inline constexpr int kPairInsertBefore = 1;
inline constexpr int kPairInsertAfter = 2;
inline constexpr int kPairReplace = 3;
struct TDocumentPair {
    int Flags = 0;
    std::string Find;
    std::string Replace;
    int Kind = kPairReplace;
};
// The mode a batch pair runs in.
int PairMode(const TDocumentPair& pair);
// Reads pair 1..count of the batch block.
using TBatchPairReader = std::function<TDocumentPair(int index)>;

// True when the file can be opened for reading and writing and no office program has put
// its lock file next to it (".~lock.<name>#", "~$<name>").
bool CanChangeDocument(const std::string& fileName);

bool MatchesMasks(const std::string& fileName, std::string_view masks);

// The first stages of an engine's file: a kind it reads (by name), the size, no other program
// holding it. Nullopt when it may be opened (stage is then kStageOpening); else the result.
std::optional<int> StartDocument(engines::TBaseReplacer& engine, int& stage, const std::string& fileName,
                                 std::string_view masks);

// The texts without line feeds, as every automation engine reads them.
std::string WithoutLineFeeds(std::string_view text);

// The reason of a file whose part the readers could not take.
inline constexpr const char* kNotWellFormed = "a part of the document is not well-formed XML";

// The package bounds of a parameter set: "OFFICE_MAX_PART_MB" (the largest part, unpacked)
// and "OFFICE_MAX_PACKING_RATIO"; the defaults where unset or not a positive number.
PackageLimits PackageLimitsFrom(const TUserParameters* parameters);

// Runs one file of a package engine; a failed allocation fails that file with its reason,
// and the run goes on with the next.
template <typename F>
int WithinMemory(engines::TBaseReplacer& engine, F&& work)
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        engine.Fail(engines::EngineReason("not enough memory for this document"));
        return 1;   // failed
    }
}

}  // namespace vrx::documents
