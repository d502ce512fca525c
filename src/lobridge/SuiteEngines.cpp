/*
 * Sends each document to one of the suite's engines or to the caller's own, chosen by document
 * kind and file name. WithOfficeSuite does this for a single request through SuiteRoutedEngine,
 * and TSuiteBatchEngines for blocks of find and replace pairs. Both make an engine when a file
 * first needs it, keep it for later files, and share one OfficeSuite among their engines. Counts
 * and stages are meant to be read after ProcessFile, from the routed engine's getters or from the
 * batch call's count and extra.
 */
#include "lobridge/SuiteEngines.h"

#include "documents/DocumentEdit.h"
#include "documents/DocumentEngine.h"
#include "engines/ResultCodes.h"
#include "lobridge/OOWriterReplacer.h"
#include "lobridge/SuiteCellReplacer.h"
#include "lobridge/SuiteWordReplacer.h"

namespace vrx::lobridge {

namespace {

using documents::MatchesMasks;

// One engine of the worker's kind: files the suite takes go to the suite's engine, the rest
// to the caller's engine for that kind.
class SuiteRoutedEngine final : public jobs::TDocumentReplacer {
public:
    SuiteRoutedEngine(jobs::TDocumentKind kind, jobs::TEngineSetup setup, jobs::TDocumentEngineFactory inner,
                      std::shared_ptr<OfficeSuite> suite)
        : kind_(kind), setup_(setup), inner_(std::move(inner)), suite_(std::move(suite))
    {
    }

    // Sets active_ before the work starts, because the getters use it to decide whose results to
    // report.
    int ProcessFile(const std::string& path) override
    {
        if (takes(path)) {
            active_ = Active::Suite;
            return processBySuite(path);
        }
        active_ = Active::Inner;
        // A missing factory, or one that returns null, is covered by TUnsupportedDocument. The
        // getters depend on this, as they use innerEngine_ unchecked once active_ is Inner.
        if (!innerEngine_) {
            if (inner_) innerEngine_ = inner_(kind_, setup_);
            if (!innerEngine_) innerEngine_ = std::make_unique<jobs::TUnsupportedDocument>();
        }
        return innerEngine_->ProcessFile(path);
    }
    std::int64_t FileSize() const override
    {
        return active_ == Active::Inner ? innerEngine_->FileSize() : size_;
    }
    std::int64_t ReplaceCount() const override
    {
        return active_ == Active::Inner ? innerEngine_->ReplaceCount() : count_;
    }
    int Extra() const override { return active_ == Active::Inner ? innerEngine_->Extra() : stage_; }
    engines::TReason Reason() const override { return active_ == Active::Inner ? innerEngine_->Reason() : reason_; }

private:
    // None holds until the first file; the getters then give the initial values of the fields
    // below.
    enum class Active { None, Suite, Inner };

    // Writer documents are taken whatever their name; for the other Office kinds the name decides,
    // and newer formats fall to the inner engine.
    bool takes(const std::string& path) const
    {
        switch (kind_) {
        case jobs::TDocumentKind::Writer: return true;
        case jobs::TDocumentKind::Word: return MatchesMasks(path, kSuiteWordMasks);
        case jobs::TDocumentKind::Excel: return MatchesMasks(path, kSuiteExcelMasks);
        case jobs::TDocumentKind::PowerPoint: return MatchesMasks(path, kSuitePowerPointMasks);
        default: return false;
        }
    }

    // Copies the outcome into the fields the getters read, so they need not know which engine ran.
    // The callers pass ProcessFile's return value as result, so the file is done before the body
    // reads the engine.
    template <typename Engine>
    int finish(Engine& engine, int result)
    {
        size_ = engine.FileSize;
        count_ = engine.ReplaceCount;
        stage_ = engine.Stage;
        reason_ = engine.Reason;
        engine.Reason = {};
        return result;
    }

    int processBySuite(const std::string& path)
    {
        switch (kind_) {
        case jobs::TDocumentKind::Writer:
            if (!writer_)
                writer_ = std::make_unique<TOOWriterReplacer>(setup_.Stop, setup_.Mode, setup_.Request, setup_.Parameters, suite_);
            // The constructor is not given the backup choice, so it is set here before each file;
            // the cell engine gets it when made.
            writer_->CreateBackup = setup_.CreateBackup;
            return finish(*writer_, writer_->ProcessFile(path));
        case jobs::TDocumentKind::Word:
            if (!word_)
                word_ = std::make_unique<TSuiteWordReplacer>(setup_.Stop, setup_.Mode, setup_.Request, setup_.Parameters, suite_);
            word_->CreateBackup = setup_.CreateBackup;
            return finish(*word_, word_->ProcessFile(path));
        // Only Excel and PowerPoint get this far, as takes refuses the remaining kinds. One slot
        // is enough because kind_ does not change after construction.
        default:
            if (!cells_)
                cells_ = std::make_unique<TSuiteCellReplacer>(
                    kind_ == jobs::TDocumentKind::Excel ? TSuiteCellReplacer::Kind::Workbook
                                                        : TSuiteCellReplacer::Kind::Presentation,
                    setup_.Stop, setup_.Mode, setup_.Request, setup_.CreateBackup, setup_.FirstPartLen, suite_);
            return finish(*cells_, cells_->ProcessFile(path));
        }
    }

    jobs::TDocumentKind kind_;
    jobs::TEngineSetup setup_;
    jobs::TDocumentEngineFactory inner_;
    std::shared_ptr<OfficeSuite> suite_;
    std::unique_ptr<jobs::TDocumentReplacer> innerEngine_;
    std::unique_ptr<TOOWriterReplacer> writer_;
    std::unique_ptr<TSuiteWordReplacer> word_;
    std::unique_ptr<TSuiteCellReplacer> cells_;
    Active active_ = Active::None;
    // Results of the last file the suite's engines finished, filled by finish.
    std::int64_t size_ = 0;
    std::int64_t count_ = 0;
    int stage_ = 0;
    engines::TReason reason_;
};

}  // namespace

// Goes by the name alone, without the document kind: "report.xls" is taken through the Excel
// masks.
bool SuiteTakes(const std::string& fileName)
{
    return MatchesMasks(fileName, kWriterMasks) || MatchesMasks(fileName, kSuiteWordMasks) ||
           MatchesMasks(fileName, kSuiteExcelMasks) || MatchesMasks(fileName, kSuitePowerPointMasks);
}

jobs::TDocumentEngineFactory WithOfficeSuite(jobs::TDocumentEngineFactory inner, std::shared_ptr<OfficeSuite> suite)
{
    // Made here and not inside the factory, so that every engine the factory makes shares the same
    // suite.
    if (!suite) suite = std::make_shared<OfficeSuite>();
    return [inner = std::move(inner), suite](jobs::TDocumentKind kind,
                                             const jobs::TEngineSetup& setup) -> std::unique_ptr<jobs::TDocumentReplacer> {
        // Plain files have no suite engine and go straight to the inner factory; without one the
        // caller gets null.
        if (kind == jobs::TDocumentKind::Plain) return inner ? inner(kind, setup) : nullptr;
        return std::make_unique<SuiteRoutedEngine>(kind, setup, inner, suite);
    };
}

// Keeps the batch engines of one run. A single object serves all the kinds, so each has a slot of
// its own, filled on first use.
class TSuiteBatchEngines::Engines {
public:
    Engines(const std::atomic<bool>* stop, bool createBackup, const TUserParameters* parameters,
            std::shared_ptr<OfficeSuite> suite)
        : stop_(stop), createBackup_(createBackup), parameters_(parameters),
          suite_(suite ? std::move(suite) : std::make_shared<OfficeSuite>())
    {
    }

    int process(const std::string& path, const batch::TBatchBlock& block, int pairCount, std::int64_t& count, int& extra)
    {
        // Record numbers start at 1: in a block of 3, index 1 reads block[0] and index 3 block[2],
        // while 0 or 4 gives a default pair. The block is held by reference, so the reader must
        // not be called after this method returns.
        const documents::TBatchPairReader reader = [&block](int index) {
            documents::TDocumentPair pair;
            if (index >= 1 && static_cast<size_t>(index) <= block.size()) {
                const batch::TBatchRecord& record = block[static_cast<size_t>(index) - 1];
                pair.Flags = record.caseSensitive ? 1 : 0;
                pair.Find = record.find;
                pair.Replace = record.replace;
                pair.Kind = static_cast<int>(record.kind);
            }
            return pair;
        };
        // Generic because the engine types are used through members of the same names. The reader
        // is set anew for every file, replacing the one tied to the previous call's block.
        const auto run = [&](auto& engine) {
            engine.CreateBackup = createBackup_;
            engine.SetBatch(pairCount, reader);
            const int result = engine.ProcessFile(path);
            count = engine.ReplaceCount;
            extra = engine.Stage;
            return result;
        };
        if (MatchesMasks(path, kWriterMasks)) {
            if (!writer_) writer_ = std::make_unique<TOOWriterReplacer>(stop_, documents::kModeBatch, nullptr, parameters_, suite_);
            return run(*writer_);
        }
        if (MatchesMasks(path, kSuiteWordMasks)) {
            if (!word_) word_ = std::make_unique<TSuiteWordReplacer>(stop_, documents::kModeBatch, nullptr, parameters_, suite_);
            return run(*word_);
        }
        const bool workbook = MatchesMasks(path, kSuiteExcelMasks);
        // Both kinds use the same class, but the kind is fixed when the engine is made, so each
        // needs its own. The reference puts a new engine into the right slot.
        auto& engine = workbook ? workbook_ : presentation_;
        if (!engine)
            engine = std::make_unique<TSuiteCellReplacer>(
                workbook ? TSuiteCellReplacer::Kind::Workbook : TSuiteCellReplacer::Kind::Presentation, stop_,
                documents::kModeBatch, nullptr, createBackup_, 0, suite_);
        return run(*engine);
    }

private:
    const std::atomic<bool>* stop_;
    bool createBackup_;
    const TUserParameters* parameters_;
    std::shared_ptr<OfficeSuite> suite_;
    std::unique_ptr<TOOWriterReplacer> writer_;
    std::unique_ptr<TSuiteWordReplacer> word_;
    std::unique_ptr<TSuiteCellReplacer> workbook_, presentation_;
};

// The inner engines are not owned and must outlive this object.
TSuiteBatchEngines::TSuiteBatchEngines(const std::atomic<bool>* stop, bool createBackup,
                                       batch::TBatchDocumentEngines* inner, const TUserParameters* parameters,
                                       std::shared_ptr<OfficeSuite> suite)
    : engines_(std::make_unique<Engines>(stop, createBackup, parameters, std::move(suite))), inner_(inner)
{
}

// Defined here because unique_ptr needs the complete Engines class to destroy it.
TSuiteBatchEngines::~TSuiteBatchEngines() = default;

bool TSuiteBatchEngines::HasEngine(jobs::TDocumentKind kind) const
{
    // Every document kind has files the suite reads; the rest are answered below.
    return kind != jobs::TDocumentKind::Plain;
}

int TSuiteBatchEngines::ProcessFile(jobs::TDocumentKind kind, const std::string& path, const batch::TBatchBlock& block,
                                    int pairCount, std::int64_t& count, int& extra)
{
    // The suite comes first, even when inner also has an engine for the kind.
    if (kind == jobs::TDocumentKind::Writer || SuiteTakes(path)) return engines_->process(path, block, pairCount, count, extra);
    if (inner_ && inner_->HasEngine(kind)) return inner_->ProcessFile(kind, path, block, pairCount, count, extra);
    // Zeroed so the caller does not read values left from an earlier file.
    count = 0;
    extra = 0;
    return engines::kResultNotSupported;
}

}  // namespace vrx::lobridge
