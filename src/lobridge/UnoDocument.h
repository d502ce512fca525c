#pragma once
// The bridge's document: a loaded component of the suite behind SuiteDocument.

#include "lobridge/SuiteDocument.h"

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <functional>
#include <string>

namespace vrx::lobridge {

class UnoDocument final : public SuiteDocument {
public:
    // onClose runs once when the document is closed (it ends the document's time limit), told
    // whether the suite closed it cleanly; onBroken when a call failed in the bridge or the
    // suite itself rather than in the document, so the suite is not trusted with the next one.
    UnoDocument(com::sun::star::uno::Reference<com::sun::star::lang::XComponent> component,
                com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> context, std::string path,
                std::function<void(bool)> onClose, std::function<void()> onBroken);
    ~UnoDocument() override;

    DocumentFamily Family() const override { return family_; }
    std::string FilterName() const override { return filter_; }
    bool CanStoreInOwnFormat() const override;
    bool IsProtected() const override;
    int FindAndAct(const SearchSpec& spec, const RangeAction& action) override;
    void InsertAtEdge(const std::string& text, bool atStart) override;
    void ChangeCells(const std::string& pattern, bool caseSensitive, const CellChange& change) override;
    std::vector<std::optional<std::string>> ReadCells(int row, int columns) override;
    void ChangeShapeTexts(const TextChange& change) override;
    void Store() override;
    void Close() override;

private:
    template <typename F>
    auto guarded(F&& f) const -> decltype(f());

    com::sun::star::uno::Reference<com::sun::star::lang::XComponent> component_;
    com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> context_;
    std::string path_;
    std::function<void(bool)> onClose_;
    std::function<void()> onBroken_;
    DocumentFamily family_ = DocumentFamily::Other;
    std::string filter_;
    com::sun::star::uno::Reference<com::sun::star::uno::XInterface> tableSheet_;
};

}  // namespace vrx::lobridge
