#pragma once
// TWordObject: what the Word engine calls, on a Word package itself. Opening finds the stories
// by their content types and relationships: the main text, the headers and footers the
// sections show (first-page ones only with a title page, even-page ones only when the document
// has different odd and even pages), footnotes and endnotes.

#include "documents/OfficePackage.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vrx::documents {

// Flags of a Word search (the engine's flag word).
inline constexpr int kWordCaseSensitive = 0x01;
inline constexpr int kWordWildcards = 0x02;
inline constexpr int kWordWholeWord = 0x04;
inline constexpr int kWordSkipMain = 0x10;
inline constexpr int kWordSkipHeadersFooters = 0x20;
inline constexpr int kWordSkipNotes = 0x40;
inline constexpr int kWordSkipHyperlinks = 0x80;

enum class WordPassResult { Ok, BadPattern, BadPart };

class TWordObject {
public:
    // The bounds the package's parts must keep (settings); taken by the next Open.
    PackageLimits Limits;
    // Why the open package refused a part, empty when it refused none.
    std::string Refusal() const { return package_ ? package_->refusal() : std::string(); }
    PackageStatus Open(const std::string& fileName);
    bool IsOpen() const { return package_ != nullptr; }
    // The package holds a Word main document.
    bool IsWordDocument() const { return !mainPart_.empty(); }
    // Editing is restricted (document protection) or a password is needed to modify it.
    bool IsProtected() const { return protected_; }

    // One find/replace over the passes the flags leave on; adds to ReplaceCount.
    WordPassResult RunPasses(std::u32string_view find, std::u32string_view replace, int flags, int mode);
    // Modes 4 and 64: the text goes before the first or after the last character of the main
    // text; counts one.
    WordPassResult InsertAtEnd(std::u32string_view text, bool atHead);

    bool Changed() const;
    bool Save(const std::atomic<bool>* stop, std::string& error);
    void Close();

    int ReplaceCount = 0;

    const std::string& MainPart() const { return mainPart_; }
    const std::vector<std::string>& HeaderFooterParts() const { return headerFooterParts_; }
    const std::vector<std::string>& NoteParts() const { return noteParts_; }

private:
    std::string* story(const std::string& part);
    WordPassResult runStory(const std::string& part, const class TextPattern& pattern, std::u32string_view replace,
                            int flags, int mode);
    void findStories();

    std::unique_ptr<OfficePackage> package_;
    std::string mainPart_;
    std::vector<std::string> headerFooterParts_;
    std::vector<std::string> noteParts_;
    std::map<std::string, std::string> stories_;   // loaded parts, current bytes
    std::map<std::string, bool> changed_;
    bool protected_ = false;
};

}  // namespace vrx::documents
