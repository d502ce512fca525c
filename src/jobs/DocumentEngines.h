#pragma once
// Which engine a file goes to, by its name: four mask lists pick the document kinds, every
// other file is plain text. Document engines plug in through TDocumentReplacer; until a kind
// has its engine, a stand-in reports its files as "not supported".

#include "core/Masks.h"
#include "core/UserParameters.h"
#include "engines/Reason.h"
#include "engines/ReplaceRequest.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vrx::jobs {

enum class TDocumentKind { Plain, Word, Excel, PowerPoint, Writer };

inline constexpr const char* kWordMasks = "*.doc;*.dot;*.rtf;*.wps;*.mcw;*.docx;*.adt;*.docm;*.dotx;*.dotm";
inline constexpr const char* kExcelMasks = "*.xls;*.xlsx;*.xlsm;*.xlsb";
inline constexpr const char* kPowerPointMasks = "*.ppt;*.mht;*.pps;*.pptx;*.ppsx;*.potx";
inline constexpr const char* kWriterMasks = "*.odt;*.ods;*.odp";

class TDocumentKindLists {
public:
    TDocumentKindLists();
    // Tests the lists in the order Word, Excel, PowerPoint, Writer; a later hit overrides an
    // earlier one; no hit is a plain file.
    TDocumentKind DocumentKind(const std::string& name) const;

private:
    TPartFilterList word_, excel_, powerPoint_, writer_;
};

// What the worker asks of a document engine for each file.
class TDocumentReplacer {
public:
    virtual ~TDocumentReplacer() = default;
    virtual int ProcessFile(const std::string& path) = 0;   // a per-file result code
    virtual std::int64_t FileSize() const = 0;
    virtual std::int64_t ReplaceCount() const = 0;
    virtual int Extra() const = 0;                           // stage reached, 0 when none
    // Why the last file failed (or was not supported); empty when the code says it all.
    virtual engines::TReason Reason() const { return {}; }
};

// Everything an engine is created with, for the whole run.
struct TEngineSetup {
    const std::atomic<bool>* Stop = nullptr;
    int Mode = 1;
    const engines::TReplaceRequest* Request = nullptr;
    bool CreateBackup = true;
    std::int32_t FirstPartLen = 0;
    const TUserParameters* Parameters = nullptr;
};

using TDocumentEngineFactory =
    std::function<std::unique_ptr<TDocumentReplacer>(TDocumentKind, const TEngineSetup&)>;

// The stand-in for a kind without its engine: every file is "not supported" and unchanged.
class TUnsupportedDocument final : public TDocumentReplacer {
public:
    int ProcessFile(const std::string& path) override;
    std::int64_t FileSize() const override { return fileSize_; }
    std::int64_t ReplaceCount() const override { return 0; }
    int Extra() const override { return 0; }

private:
    std::int64_t fileSize_ = 0;
};

// The factory used when the caller gives none: stand-ins for every document kind.
std::unique_ptr<TDocumentReplacer> UnsupportedDocumentFactory(TDocumentKind kind, const TEngineSetup& setup);

}  // namespace vrx::jobs
