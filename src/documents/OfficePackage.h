#pragma once
// An Office Open XML package (a zip of XML parts) opened for reading and rewriting. The file is
// read into memory and libzip works on that copy: its own close would replace a symbolic link
// with a plain file and drop owner and extended attributes. Parts left alone keep their
// compressed bytes; the new package goes to a temporary sibling that replaces the file in one
// atomic rename, with the old file's mode, owner and extended attributes.

#include "platform/FileHandle.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct zip;
struct zip_source;

namespace vrx::documents {
struct DeflatedPart;
}

namespace vrx::documents {

enum class PackageStatus {
    Ok,
    Missing,       // no such file
    Unreadable,    // cannot be opened or read
    Encrypted,     // an OLE compound file: a password-protected document
    OlderFormat,   // an OLE compound file of an older binary kind (Word 97 named .docx)
    NotAPackage,   // neither a zip nor a compound file, or a damaged zip
};

// What a failed open means to the user.
std::string DescribePackageStatus(PackageStatus status);

// Bounds on what one part may unpack to, so a hostile package (a zip bomb, a part claiming
// gigabytes) fails with its reason instead of taking the machine's memory.
struct PackageLimits {
    std::uint64_t MaxPartBytes = std::uint64_t(1) << 30;
    // Unpacked bytes per packed byte, checked for parts above kRatioFloor bytes; real documents
    // stay far below it.
    std::uint64_t MaxRatio = 200;
    static constexpr std::uint64_t kRatioFloor = std::uint64_t(1) << 20;
};

struct Relationship {
    std::string id;
    std::string type;     // the relationship type URI
    std::string target;   // the part name it points to, resolved (no leading "/"); empty if external
};

class OfficePackage {
public:
    ~OfficePackage();
    OfficePackage(const OfficePackage&) = delete;
    OfficePackage& operator=(const OfficePackage&) = delete;

    static PackageStatus open(const std::string& path, std::unique_ptr<OfficePackage>& out,
                              const PackageLimits& limits = {});

    // The file's real path (links resolved): where the new package goes.
    const std::string& path() const { return path_; }
    std::int64_t size() const { return size_; }

    bool hasPart(std::string_view name) const;
    // A part's uncompressed bytes (the current ones, after replacePart); nullopt when missing,
    // damaged, or beyond the limits (refusal() then tells why).
    std::optional<std::string> readPart(std::string_view name) const;
    // Why the last part that could not be read was refused; empty when none was.
    const std::string& refusal() const { return refusal_; }
    // The content type of a part from [Content_Types].xml (override, else by extension).
    std::string contentTypeOf(std::string_view name) const;
    // Every part whose content type is one of these, in the package's order.
    std::vector<std::string> partsOfType(const std::vector<std::string_view>& types) const;
    // The relationships of a part ("" for the package's own).
    std::vector<Relationship> relationships(std::string_view partName) const;
    // The part a relationship of the given type leads to from partName; empty when none.
    std::string relatedPart(std::string_view partName, std::string_view typeSuffix) const;
    // The part one of the package's own relationships leads to whose content type is one of
    // these (the document's main part); empty when none.
    std::string mainPart(std::span<const std::string_view> types) const;

    bool replacePart(std::string_view name, std::string content);
    bool changed() const { return !replaced_.empty(); }

    // Writes the new package over the file. Polls stop between pieces; false with a reason.
    bool save(const std::atomic<bool>* stop, std::string& error);
    // The same, after moving in each part marked changed from parts.
    bool saveParts(const std::map<std::string, bool>& changed, std::map<std::string, std::string>& parts,
                   const std::atomic<bool>* stop, std::string& error);

private:
    OfficePackage() = default;
    long long indexOf(std::string_view name) const;
    void loadContentTypes();

    std::string path_;
    std::int64_t size_ = 0;
    os::FileHandle file_;                // kept open: the new file takes its metadata
    struct stat opened_ {};              // the file as read, to see a save by someone else
    zip_source* source_ = nullptr;
    zip* archive_ = nullptr;
    PackageLimits limits_;
    mutable std::string refusal_;
    std::map<std::string, std::string> defaults_;    // extension (small letters) -> type
    std::map<std::string, std::string> overrides_;   // part name (small letters) -> type
    std::map<std::string, std::string, std::less<>> replaced_;   // part name -> new bytes
    std::vector<std::unique_ptr<DeflatedPart>> deflated_;   // read by libzip at close
};

// Joins a relationship target to the folder of the part that holds it ("word/document.xml" +
// "../media/a.png" gives "media/a.png"); a target starting with "/" is from the package root.
std::string resolvePartName(std::string_view sourcePart, std::string_view target);

}  // namespace vrx::documents
