#pragma once
// TPowerPointObject: a presentation package read and changed without the application. The
// text pass covers the text frames of the shapes on every slide, in slide order; notes pages,
// masters and layouts are other parts and are never read.

#include "documents/OfficePackage.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vrx::documents {

enum class PresentationResult { Ok, BadPart };

class TPowerPointObject {
public:
    // The bounds the package's parts must keep (settings); taken by the next Open.
    PackageLimits Limits;
    // Why the open package refused a part, empty when it refused none.
    std::string Refusal() const { return package_ ? package_->refusal() : std::string(); }
    PackageStatus Open(const std::string& fileName);
    bool IsPresentation() const { return !presentationPart_.empty(); }
    // A password is needed to modify it: the application would not open it for changes.
    bool IsProtected() const { return protected_; }
    const std::vector<std::string>& Slides() const { return slides_; }

    PresentationResult ReplaceInSlides(std::u32string_view find, std::optional<std::u32string_view> ending, int flags,
                                       std::u32string_view replace, int mode);
    bool Changed() const { return !changed_.empty(); }
    bool Save(const std::atomic<bool>* stop, std::string& error);
    void Close();

    int ReplaceCount = 0;

private:
    std::unique_ptr<OfficePackage> package_;
    std::string presentationPart_;
    std::vector<std::string> slides_;
    std::map<std::string, std::string> parts_;
    std::map<std::string, bool> changed_;
    bool protected_ = false;
};

}  // namespace vrx::documents
