#pragma once
// The Excel and PowerPoint engines on their packages. Both follow one frame: open, test,
// run the cell text matcher for the single pair (insert between splits the find text at
// FirstPartLen) or for each batch pair, back up and save only when something changed.

#include "documents/DocumentEngine.h"
#include "documents/ExcelObject.h"
#include "documents/PowerPointObject.h"
#include "engines/BaseReplacer.h"
#include "engines/ReplaceRequest.h"

#include <optional>
#include <string>

namespace vrx::documents {

// The frame shared by both engines; Object is TExcelObject or TPowerPointObject.
class TCellDocumentReplacer : public engines::TBaseReplacer {
public:
    TCellDocumentReplacer(const std::atomic<bool>* owner, int mode, const engines::TReplaceRequest* request,
                          bool createBackup, std::int32_t firstPartLen);
    virtual ~TCellDocumentReplacer() = default;

    int ProcessFile(const std::string& fileName);
    void SetBatch(int pairCount, TBatchPairReader reader);

    int Mode;
    std::int32_t FirstPartLen;
    int Stage = kStageNoApplication;
    int PairCount = 1;
    PackageLimits Limits;   // taken by the next file

protected:
    enum class Opened { Ok, Protected, Failed, NotSupported };
    virtual std::string_view masks() const = 0;
    virtual Opened open(const std::string& fileName) = 0;
    virtual bool pass(std::u32string_view find, std::optional<std::u32string_view> ending, int flags,
                      std::u32string_view replace, int mode) = 0;
    virtual int count() const = 0;
    virtual bool changed() const = 0;
    virtual bool save(std::string& error) = 0;
    virtual void close() = 0;
    // Why the open package refused a part.
    virtual std::string refusal() const = 0;

private:
    int run(const std::string& fileName);
    int partFailed();

    const engines::TReplaceRequest* request_;
    TBatchPairReader batch_;
    bool requestRead_ = false;
    int flags_ = 0;
    std::u32string find_, ending_, replace_;
    bool hasEnding_ = false;
};

class TMSExcelReplacer final : public TCellDocumentReplacer {
public:
    using TCellDocumentReplacer::TCellDocumentReplacer;

private:
    std::string_view masks() const override { return kExcelOpenXmlMasks; }
    Opened open(const std::string& fileName) override;
    bool pass(std::u32string_view find, std::optional<std::u32string_view> ending, int flags,
              std::u32string_view replace, int mode) override;
    int count() const override { return excel_.ReplaceCount; }
    bool changed() const override { return excel_.Changed(); }
    bool save(std::string& error) override { return excel_.Save(Owner, error); }
    void close() override { excel_.Close(); }
    std::string refusal() const override { return excel_.Refusal(); }

    TExcelObject excel_;
};

class TMSPowerPointReplacer final : public TCellDocumentReplacer {
public:
    using TCellDocumentReplacer::TCellDocumentReplacer;

private:
    std::string_view masks() const override { return kPowerPointOpenXmlMasks; }
    Opened open(const std::string& fileName) override;
    bool pass(std::u32string_view find, std::optional<std::u32string_view> ending, int flags,
              std::u32string_view replace, int mode) override;
    int count() const override { return powerPoint_.ReplaceCount; }
    bool changed() const override { return powerPoint_.Changed(); }
    bool save(std::string& error) override { return powerPoint_.Save(Owner, error); }
    void close() override { powerPoint_.Close(); }
    std::string refusal() const override { return powerPoint_.Refusal(); }

    TPowerPointObject powerPoint_;
};

}  // namespace vrx::documents
