/*
 * Finds the slides of a presentation package and runs text replacements over them. Open turns the
 * main part and its relationships into an ordered slide list; ReplaceInSlides edits the slides'
 * XML as strings in parts_ and marks the altered ones in changed_; Save hands both maps to the
 * package. Nothing is written before Save, and Open begins with Close, so unsaved edits are
 * dropped when another file is opened.
 */
#include "documents/PowerPointObject.h"

#include "documents/DocumentEdit.h"
#include "documents/ExcelObject.h"
#include "documents/StoryScanners.h"
#include "documents/XmlTokenizer.h"

#include <pugixml.hpp>

namespace vrx::documents {

namespace {

constexpr std::string_view kPresentationTypes[] = {
    "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.slideshow.main+xml",
    "application/vnd.openxmlformats-officedocument.presentationml.template.main+xml",
    "application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml",
    "application/vnd.ms-powerpoint.slideshow.macroEnabled.main+xml",
    "application/vnd.ms-powerpoint.template.macroEnabled.main+xml",
};
constexpr std::string_view kSlideType = "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";

}  // namespace

// Ok speaks for the package alone: when no presentation main part is found, or it cannot be read
// or parsed, the result is still Ok but presentationPart_ stays empty, which IsPresentation
// reports.
PackageStatus TPowerPointObject::Open(const std::string& fileName)
{
    Close();
    const PackageStatus status = OfficePackage::open(fileName, package_, Limits);
    if (status != PackageStatus::Ok) return status;
    presentationPart_ = package_->mainPart(kPresentationTypes);
    if (presentationPart_.empty()) return status;
    std::map<std::string, std::string> targets;
    for (const auto& rel : package_->relationships(presentationPart_))
        if (!rel.target.empty()) targets[rel.id] = rel.target;
    const auto xml = package_->readPart(presentationPart_);
    pugi::xml_document doc;
    if (!xml || !doc.load_buffer(xml->data(), xml->size())) {
        presentationPart_.clear();
        return status;
    }
    for (const pugi::xml_node node : doc.document_element().children()) {
        const std::string_view name = localName(node.name());
        if (name == "modifyVerifier") protected_ = true;
        if (name != "sldIdLst") continue;
        for (const pugi::xml_node slide : node.children()) {
            for (const pugi::xml_attribute attribute : slide.attributes()) {
                // A slide entry carries a plain id and a namespaced relationship id, such as
                // id="256" and r:id="rId2". Only the second is a key in targets, so the unprefixed
                // one is skipped, whatever prefix the other has.
                if (localName(attribute.name()) != "id" || std::string_view(attribute.name()) == "id") continue;
                const auto it = targets.find(attribute.value());
                if (it != targets.end() && package_->contentTypeOf(it->second) == kSlideType) slides_.push_back(it->second);
            }
        }
    }
    return status;
}

PresentationResult TPowerPointObject::ReplaceInSlides(std::u32string_view find, std::optional<std::u32string_view> ending,
                                                      int flags, std::u32string_view replace, int mode)
{
    if (!package_) return PresentationResult::BadPart;
    const TextPattern pattern =
        TextPattern::cell(find, (flags & kCellCaseSensitive) != 0, (flags & kCellWholeWord) != 0, ending);
    const std::u32string replaceText(replace);
    for (const std::string& slide : slides_) {
        // A slide is read from the package once; later passes work on the string in parts_, so a
        // second replacement sees what the first one left.
        auto it = parts_.find(slide);
        if (it == parts_.end()) {
            auto xml = package_->readPart(slide);
            if (!xml) return PresentationResult::BadPart;
            it = parts_.emplace(slide, std::move(*xml)).first;
        }
        StoryText story;
        if (!scanSlide(it->second, story)) return PresentationResult::BadPart;
        const StoryPass pass =
            runPattern(story, pattern, mode, [&](std::u32string_view, const TextMatch&) { return replaceText; });
        // Tested before the pass is counted or applied, so this slide keeps its text; slides done
        // earlier keep their edits and their share of ReplaceCount.
        if (pattern.exhausted()) return PresentationResult::BadPart;
        ReplaceCount += pass.count;
        if (pass.changed) {
            it->second = rewritePart(it->second, story, pass.changes, slideTextFormat());
            changed_[slide] = true;
        }
    }
    return PresentationResult::Ok;
}

bool TPowerPointObject::Save(const std::atomic<bool>* stop, std::string& error)
{
    if (!package_) return false;
    return package_->saveParts(changed_, parts_, stop, error);
}

void TPowerPointObject::Close()
{
    package_.reset();
    presentationPart_.clear();
    slides_.clear();
    parts_.clear();
    changed_.clear();
    protected_ = false;
    ReplaceCount = 0;
}

}  // namespace vrx::documents
