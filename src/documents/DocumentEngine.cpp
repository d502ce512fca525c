/*
 * Decides whether a document file may be opened and prepares what an engine needs for it: the mode
 * of a batch pair, the package bounds and texts without line feeds. StartDocument comes first for
 * a file and calls MatchesMasks and CanChangeDocument, going from the cheap name test to the tests
 * that touch the disk.
 */
#include "documents/DocumentEngine.h"

#include "core/FileProbes.h"
#include "documents/DocumentEdit.h"
#include "core/Masks.h"
#include "core/UserParameters.h"
#include "engines/ResultCodes.h"
#include "platform/Files.h"

namespace vrx::documents {

bool CanChangeDocument(const std::string& fileName)
{
    // Links are resolved because the lock files are looked for next to the real file. For
    // "/d/a.xlsx" the names tried are "/d/.~lock.a.xlsx#" and "/d/~$a.xlsx".
    const std::string real = os::resolveLinks(fileName);
    if (!CanOpenExclusive(real)) return false;
    const size_t slash = real.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : real.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? real : real.substr(slash + 1);
    for (const std::string& lock : {folder + ".~lock." + name + "#", folder + "~$" + name})
        if (os::pathExists(lock)) return false;
    return true;
}

int PairMode(const TDocumentPair& pair)
{
    switch (pair.Kind) {
    case kPairInsertBefore: return kModeInsertBefore;
    case kPairInsertAfter: return kModeInsertAfter;
    default: return kModeBatch;
    }
}

bool MatchesMasks(const std::string& fileName, std::string_view masks)
{
    const size_t slash = fileName.rfind('/');
    const std::string_view name = slash == std::string::npos ? std::string_view(fileName)
                                                              : std::string_view(fileName).substr(slash + 1);
    return MatchPartFilterList(name, MakePartFilterList(masks), false);
}

std::optional<int> StartDocument(engines::TBaseReplacer& engine, int& stage, const std::string& fileName,
                                 std::string_view masks)
{
    stage = kStageNoApplication;
    // An engine can take one file after another, so the last file's results are wiped before the
    // first test can return.
    engine.ReplaceCount = 0;
    engine.Reason = {};
    engine.FileSize = 0;
    if (!MatchesMasks(fileName, masks)) return engines::kResultFailed;
    stage = kStageSizeTaken;
    engine.FileSize = os::fileSize64(fileName);
    if (engine.FileSize < 0) return engines::kResultFailed;
    if (!CanChangeDocument(fileName)) return engines::kResultProtected;
    stage = kStageExclusive;
    stage = kStageOpening;
    return std::nullopt;
}

PackageLimits PackageLimitsFrom(const TUserParameters* parameters)
{
    PackageLimits limits;
    if (!parameters) return limits;
    const auto number = [&](std::string_view name) -> std::uint64_t {
        // GetValue throws for a name in neither list, so both are looked up first.
        if (!parameters->Values.find(name) && !parameters->Defaults.find(name)) return 0;
        const std::string text = parameters->GetValue(name);
        // Twelve digits at most keep stoull in range and leave room for the shift by 20 bits: 64
        // becomes 67108864 bytes. Signs, spaces and fractions give 0, which leaves the default
        // standing.
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 12) return 0;
        return std::stoull(text);
    };
    if (const std::uint64_t mb = number("OFFICE_MAX_PART_MB")) limits.MaxPartBytes = mb << 20;
    if (const std::uint64_t ratio = number("OFFICE_MAX_PACKING_RATIO")) limits.MaxRatio = ratio;
    return limits;
}

std::string WithoutLineFeeds(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != '\n') out.push_back(c);
    return out;
}

}  // namespace vrx::documents
