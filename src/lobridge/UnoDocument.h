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
    // whether the suite closed it cleanly.
    UnoDocument(com::sun::star::uno::Reference<com::sun::star::lang::XComponent> component,
                com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> context, std::string path,
                std::function<void(bool)> onClose);
    ~UnoDocument() override;

    DocumentFamily Family() const override { return family_; }
    std::string FilterName() const override { return filter_; }
    bool CanStoreInOwnFormat() const override;
    bool IsProtected() const override;
    int FindAndAct(const SearchSpec& spec, const RangeAction& action) override;
    void InsertAtEdge(const std::string& text, bool atStart) override;
    void ChangeCells(const std::string& pattern, bool caseSensitive, const TextChange& change) override;
    std::vector<std::optional<std::string>> ReadCells(int row, int columns) override;
    void ChangeShapeTexts(const TextChange& change) override;
    void Store() override;
    void Close() override;

private:
    com::sun::star::uno::Reference<com::sun::star::lang::XComponent> component_;
    com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> context_;
    std::string path_;
    std::function<void(bool)> onClose_;
    DocumentFamily family_ = DocumentFamily::Other;
    std::string filter_;
    com::sun::star::uno::Reference<com::sun::star::uno::XInterface> tableSheet_;
};

}  // namespace vrx::lobridge
