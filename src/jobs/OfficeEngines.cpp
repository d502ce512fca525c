#include "jobs/OfficeEngines.h"

#include "documents/CellEngines.h"
#include "documents/MSWordReplacer.h"

namespace vrx::jobs {

namespace {

// The engines need no common base class: a type fits if it has ProcessFile and the public fields
// read below.
template <class Engine>
class OfficeEngine final : public TDocumentReplacer {
public:
    template <class... Args>
    explicit OfficeEngine(Args&&... args) : engine_(std::forward<Args>(args)...) {}
    int ProcessFile(const std::string& path) override
    {
        // The engine is reused from file to file, so an old reason is cleared before the next one
        // starts.
        engine_.Reason = {};
        return engine_.ProcessFile(path);
    }
    std::int64_t FileSize() const override { return engine_.FileSize; }
    std::int64_t ReplaceCount() const override { return engine_.ReplaceCount; }
    // The stage is the detail of a failed file only.
    int Extra() const override { return engine_.Stage; }
    engines::TReason Reason() const override { return engine_.Reason; }
    // Lets the factory set engine fields before the wrapper is handed out as a plain
    // TDocumentReplacer.
    Engine& engine() { return engine_; }

private:
    Engine engine_;
};

}  // namespace

std::unique_ptr<TDocumentReplacer> OfficeDocumentFactory(TDocumentKind kind, const TEngineSetup& setup)
{
    switch (kind) {
    case TDocumentKind::Word: {
        auto word = std::make_unique<OfficeEngine<documents::TMSWordReplacer>>(setup.Stop, setup.Mode, setup.Request,
                                                                                setup.Parameters);
        // The worker's backup choice is the one in force (the parameter set carries it too).
        word->engine().CreateBackup = setup.CreateBackup;
        return word;
    }
    case TDocumentKind::Excel: {
        auto excel = std::make_unique<OfficeEngine<documents::TMSExcelReplacer>>(setup.Stop, setup.Mode, setup.Request,
                                                                                 setup.CreateBackup, setup.FirstPartLen);
        // Set after construction, because the constructor receives no parameter set.
        excel->engine().Limits = documents::PackageLimitsFrom(setup.Parameters);
        return excel;
    }
    case TDocumentKind::PowerPoint: {
        auto slides = std::make_unique<OfficeEngine<documents::TMSPowerPointReplacer>>(
            setup.Stop, setup.Mode, setup.Request, setup.CreateBackup, setup.FirstPartLen);
        slides->engine().Limits = documents::PackageLimitsFrom(setup.Parameters);
        return slides;
    }
    // Writer documents arrive here and are reported as not supported.
    default: return UnsupportedDocumentFactory(kind, setup);
    }
}

}  // namespace vrx::jobs
