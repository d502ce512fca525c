/*
 * Opens an Office zip package, hands out its parts as text and writes changed parts back to disk.
 * open reads the whole file into memory, sorts out encrypted and older files and loads the content
 * types, which with the relationships lead callers to the parts they need. replacePart puts new
 * content into the archive in memory, and readPart returns it from then on. The file on disk is
 * replaced at the end of save, which also closes the archive, so replacements must come before it.
 */
#include "documents/OfficePackage.h"

#include "documents/XmlTokenizer.h"
#include "platform/Files.h"
#include "documents/ZipLibrary.h"
#include "platform/SystemCalls.h"

#include <zlib.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vrx::documents {

namespace {

// Makes the keys of replaced_, defaults_ and overrides_, so lookups ignore letter case. It changes
// ASCII letters alone and leaves the bytes of UTF-8 names as they are.
std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return out;
}

// Content types and relationships may write names with a leading slash, while zip entries go
// without. The result is a view into the argument, which must outlive it.
std::string_view withoutSlash(std::string_view name)
{
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    return name;
}


// A compound file holds its streams' names in UTF-16 in its directory.
bool holdsStream(std::string_view bytes, std::string_view name)
{
    std::string wide;
    // Adding a zero byte after each character gives UTF-16 little endian for ASCII names, the only
    // kind used here. The name is looked for anywhere in the bytes; the directory itself is not
    // parsed.
    for (const char c : name) {
        wide.push_back(c);
        wide.push_back('\0');
    }
    return bytes.find(wide) != std::string_view::npos;
}

std::string megabytes(std::uint64_t bytes)
{
    // Rounds up, so a part one byte over a bound of 64 MB is reported as 65 MB and the message
    // does not show two equal figures.
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

}  // namespace

std::string DescribePackageStatus(PackageStatus status)
{
    switch (status) {
    case PackageStatus::Ok: return {};
    case PackageStatus::Missing: return "the file is not there";
    case PackageStatus::Unreadable: return "the file cannot be read";
    case PackageStatus::Encrypted: return "encrypted: open it with its password and save it without one";
    case PackageStatus::OlderFormat: return "this is an older Office file named as a newer one";
    case PackageStatus::NotAPackage: return "the file is damaged: not a readable zip package";
    }
    return {};
}

// Follows a relationship target from the folder of its source part: from "word/document.xml",
// "media/image1.png" gives "word/media/image1.png" and "../customXml/item1.xml" gives
// "customXml/item1.xml". A leading slash starts at the package root instead.
std::string resolvePartName(std::string_view sourcePart, std::string_view target)
{
    std::vector<std::string> segments;
    std::string_view rest = target;
    if (!target.empty() && target.front() == '/') {
        rest = withoutSlash(target);
    } else {
        const size_t slash = sourcePart.rfind('/');
        std::string_view folder = slash == std::string_view::npos ? std::string_view() : sourcePart.substr(0, slash);
        while (!folder.empty()) {
            const size_t next = folder.find('/');
            segments.emplace_back(folder.substr(0, next));
            if (next == std::string_view::npos) break;
            folder.remove_prefix(next + 1);
        }
    }
    while (!rest.empty()) {
        const size_t next = rest.find('/');
        const std::string_view segment = rest.substr(0, next);
        if (segment == "..") {
            // A ".." at the root is ignored, so a target cannot climb out of the package.
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.emplace_back(segment);
        }
        if (next == std::string_view::npos) break;
        rest.remove_prefix(next + 1);
    }
    std::string out;
    for (const auto& segment : segments) {
        if (!out.empty()) out.push_back('/');
        out += segment;
    }
    return out;
}

OfficePackage::~OfficePackage()
{
    // Discarding drops unsaved changes without writing. It runs before the members go, so the
    // archive is gone by the time deflated_ frees the data its sources point to.
    if (archive_) lz::zip_discard(archive_);
    if (source_) lz::zip_source_free(source_);
}

// Sets out on success alone; on any other status the half-built package is destroyed with what it
// holds. The cheap checks on the file's kind come before the zip library is needed.
PackageStatus OfficePackage::open(const std::string& path, std::unique_ptr<OfficePackage>& out,
                                  const PackageLimits& limits)
{
    std::unique_ptr<OfficePackage> package(new OfficePackage());
    package->limits_ = limits;
    package->path_ = os::resolveLinks(path);
    struct stat st{};
    // errno separates a file that is not there from one that is there but cannot be reached.
    if (os::stat(package->path_.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? PackageStatus::Missing : PackageStatus::Unreadable;
    if (!S_ISREG(st.st_mode)) return PackageStatus::Unreadable;
    package->file_ = os::FileHandle(os::open(package->path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // The name may have been swapped for a pipe since the stat: check what was opened.
    if (!package->file_.valid() || os::fstat(package->file_.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return PackageStatus::Unreadable;
    // libzip owns the buffer it reads from: when it writes the new package it frees it.
    const size_t size = static_cast<size_t>(st.st_size);
    // Taken with malloc because libzip releases the buffer with free. An empty file still asks for
    // one byte, since malloc(0) may return null and would look like a lack of memory.
    std::unique_ptr<char, decltype(&std::free)> bytes(static_cast<char*>(std::malloc(size ? size : 1)), &std::free);
    if (!bytes) return PackageStatus::Unreadable;
    const ssize_t got = os::readFull(package->file_.get(), bytes.get(), size);
    // Fewer bytes than the size from fstat mean the file shrank or the read failed.
    if (got < 0 || static_cast<size_t>(got) != size) return PackageStatus::Unreadable;
    static constexpr unsigned char kCompoundMagic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (size >= 8 && std::memcmp(bytes.get(), kCompoundMagic, 8) == 0) {
        // A password-protected package is a compound file with the package encrypted inside;
        // one with the older kinds' own streams is an older document under a newer name.
        const std::string_view all(bytes.get(), size);
        if (holdsStream(all, "EncryptedPackage")) return PackageStatus::Encrypted;
        for (const char* stream : {"WordDocument", "Workbook", "PowerPoint Document"})
            if (holdsStream(all, stream)) return PackageStatus::OlderFormat;
        // A compound file with none of these streams is reported as encrypted too.
        return PackageStatus::Encrypted;
    }
    // A quick look at the first two letters; damage further in shows when libzip opens the
    // archive.
    if (size < 4 || bytes.get()[0] != 'P' || bytes.get()[1] != 'K') return PackageStatus::NotAPackage;
    package->size_ = static_cast<std::int64_t>(size);
    package->opened_ = st;
    if (!lz::available()) return PackageStatus::Unreadable;

    zip_error_t error;
    lz::zip_error_init(&error);
    package->source_ = lz::zip_source_buffer_create(bytes.get(), size, 1, &error);
    if (!package->source_) {
        lz::zip_error_fini(&error);
        return PackageStatus::NotAPackage;
    }
    // The source now owns the buffer, so the pointer must let go or it would be freed twice. Until
    // this line the early returns still free it.
    bytes.release();
    lz::zip_source_keep(package->source_);   // survives zip_close: it then holds the new package
    package->archive_ = lz::zip_open_from_source(package->source_, 0, &error);
    lz::zip_error_fini(&error);
    if (!package->archive_) {
        // No archive took its reference: drop it here, the destructor drops the other.
        lz::zip_source_free(package->source_);
        return PackageStatus::NotAPackage;
    }
    package->loadContentTypes();
    // A plain zip file opens well but has no content types, and is refused here.
    if (package->defaults_.empty() && package->overrides_.empty()) return PackageStatus::NotAPackage;
    out = std::move(package);
    return PackageStatus::Ok;
}

// Gives -1 for an unknown part and also after save, when archive_ is null.
long long OfficePackage::indexOf(std::string_view name) const
{
    if (!archive_) return -1;
    const std::string key(withoutSlash(name));
    // Part names compare without regard to letter case.
    return lz::zip_name_locate(archive_, key.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
}

bool OfficePackage::hasPart(std::string_view name) const
{
    return replaced_.count(lowered(withoutSlash(name))) > 0 || indexOf(name) >= 0;
}

// Content stored by replacePart comes first, ahead of the archive. A part that is not there gives
// nothing and leaves refusal_ as it was; one that is damaged or over a bound gives nothing and
// puts the reason in refusal_.
std::optional<std::string> OfficePackage::readPart(std::string_view name) const
{
    if (const auto it = replaced_.find(lowered(withoutSlash(name))); it != replaced_.end()) return it->second;
    const long long index = indexOf(name);
    if (index < 0) return std::nullopt;
    zip_stat_t st;
    lz::zip_stat_init(&st);
    const std::string shown(withoutSlash(name));
    if (lz::zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        refusal_ = "the part " + shown + " is damaged";
        return std::nullopt;
    }
    // Refused on what the package claims, before anything is unpacked.
    if (st.size > limits_.MaxPartBytes) {
        refusal_ = "the part " + shown + " would unpack to " + megabytes(st.size) + ", more than the bound of " +
                   megabytes(limits_.MaxPartBytes);
        return std::nullopt;
    }
    // Small parts up to kRatioFloor are exempt, as short repetitive text packs very well without
    // harm. A packed size of 0 counts as 1 to avoid dividing by zero; 50,000,000 bytes from
    // 100,000 give a ratio of 500.
    if (st.size > PackageLimits::kRatioFloor && (st.valid & ZIP_STAT_COMP_SIZE) &&
        st.size / std::max<zip_uint64_t>(st.comp_size, 1) > limits_.MaxRatio) {
        refusal_ = "the part " + shown + " is packed more than " + std::to_string(limits_.MaxRatio) +
                   " times (a zip bomb?)";
        return std::nullopt;
    }
    std::string data;
    // A size within the bounds can still be more than the machine has; that refuses the one part
    // instead of ending the run.
    try {
        data.resize(static_cast<size_t>(st.size));
    } catch (const std::bad_alloc&) {
        refusal_ = "not enough memory to unpack the part " + shown;
        return std::nullopt;
    }
    zip_file_t* file = lz::zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        refusal_ = "the part " + shown + " is damaged";
        return std::nullopt;
    }
    zip_int64_t total = 0;
    // zip_fread may deliver less than asked, so it is called until the claimed size is reached.
    // The buffer has that size, so a part that unpacks to more cannot overrun it.
    while (total < static_cast<zip_int64_t>(data.size())) {
        const zip_int64_t got = lz::zip_fread(file, data.data() + total, data.size() - static_cast<size_t>(total));
        if (got <= 0) break;
        total += got;
    }
    const bool closed = lz::zip_fclose(file) == 0;
    // A part that ends early counts as damaged. An empty part skips the loop and comes back as an
    // empty string, which is not the same as nothing.
    const bool ok = total == static_cast<zip_int64_t>(data.size()) && closed;
    if (!ok) {
        refusal_ = "the part " + shown + " is damaged";
        return std::nullopt;
    }
    return data;
}

// On a missing or unreadable list both maps stay empty, and open turns that into NotAPackage. If
// an extension or part is listed twice, the later entry wins.
void OfficePackage::loadContentTypes()
{
    const auto xml = readPart("[Content_Types].xml");
    if (!xml) return;
    pugi::xml_document doc;
    if (!doc.load_buffer(xml->data(), xml->size())) return;
    for (const pugi::xml_node node : doc.document_element().children()) {
        const std::string_view local = localName(node.name());
        if (local == "Default")
            defaults_[lowered(node.attribute("Extension").value())] = node.attribute("ContentType").value();
        else if (local == "Override")
            overrides_[lowered(withoutSlash(node.attribute("PartName").value()))] = node.attribute("ContentType").value();
    }
}

// An entry for the part itself goes before the one for its extension.
std::string OfficePackage::contentTypeOf(std::string_view name) const
{
    const std::string key = lowered(withoutSlash(name));
    if (const auto it = overrides_.find(key); it != overrides_.end()) return it->second;
    const size_t dot = key.rfind('.');
    const size_t slash = key.rfind('/');
    // The dot must come after the last slash, or a dot in a folder name would pass for an
    // extension.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        if (const auto it = defaults_.find(key.substr(dot + 1)); it != defaults_.end()) return it->second;
    return {};
}

// Lists names as stored and in the archive's order, comparing types exactly. After save the
// archive is closed and the list is empty.
std::vector<std::string> OfficePackage::partsOfType(const std::vector<std::string_view>& types) const
{
    std::vector<std::string> out;
    if (!archive_) return out;
    const zip_int64_t count = lz::zip_get_num_entries(archive_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = lz::zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!name) continue;
        const std::string type = contentTypeOf(name);
        if (std::find(types.begin(), types.end(), type) != types.end()) out.emplace_back(name);
    }
    return out;
}

// The relationships of "word/document.xml" are in "word/_rels/document.xml.rels", and those of the
// package, asked for with an empty name, in "_rels/.rels". A part without such a file has none.
std::vector<Relationship> OfficePackage::relationships(std::string_view partName) const
{
    const std::string_view part = withoutSlash(partName);
    const size_t slash = part.rfind('/');
    const std::string relsName = slash == std::string_view::npos
                                     ? "_rels/" + std::string(part) + ".rels"
                                     : std::string(part.substr(0, slash)) + "/_rels/" +
                                           std::string(part.substr(slash + 1)) + ".rels";
    std::vector<Relationship> out;
    const auto xml = readPart(relsName);
    if (!xml) return out;
    pugi::xml_document doc;
    if (!doc.load_buffer(xml->data(), xml->size())) return out;
    for (const pugi::xml_node node : doc.document_element().children()) {
        if (localName(node.name()) != "Relationship") continue;
        Relationship rel;
        rel.id = node.attribute("Id").value();
        rel.type = node.attribute("Type").value();
        // An external target is no part of the package, so it stays empty; relatedPart and
        // mainPart skip such entries.
        if (std::string_view(node.attribute("TargetMode").value()) != "External")
            rel.target = resolvePartName(part, node.attribute("Target").value());
        out.push_back(std::move(rel));
    }
    return out;
}

// Matches the end of the type, because the namespace in front of it differs between the two
// variants of the Office format. The first match wins.
std::string OfficePackage::relatedPart(std::string_view partName, std::string_view typeSuffix) const
{
    for (const auto& rel : relationships(partName))
        if (!rel.target.empty() && std::string_view(rel.type).ends_with(typeSuffix)) return rel.target;
    return {};
}

// Chooses by the target's content type rather than the relationship's, so a package of another
// kind gives an empty name.
std::string OfficePackage::mainPart(std::span<const std::string_view> types) const
{
    for (const auto& rel : relationships(""))
        if (!rel.target.empty() && std::find(types.begin(), types.end(), contentTypeOf(rel.target)) != types.end())
            return rel.target;
    return {};
}

// Moves the changed texts out of parts, so the caller must not use them afterwards. Every changed
// name needs its entry there, as a missing one would be created and stored empty. If a part cannot
// be stored, save is not reached and the file on disk stays as it was.
bool OfficePackage::saveParts(const std::map<std::string, bool>& changed, std::map<std::string, std::string>& parts,
                              const std::atomic<bool>* stop, std::string& error)
{
    for (const auto& [name, isChanged] : changed)
        if (isChanged && !replacePart(name, std::move(parts[name]))) {
            error = "cannot store " + name;
            return false;
        }
    return save(stop, error);
}

// A part compressed by us: libzip copies already compressed data as it is, so the level is
// ours (libzip's own choice is its slowest).
struct DeflatedPart {
    // The packed bytes; size and crc below describe the content before packing, as a zip entry
    // records them.
    std::string data;
    zip_uint64_t size = 0;
    zip_uint32_t crc = 0;
    time_t mtime = 0;
    bool hasTime = false;
    // How far libzip has read; opening the source sets it back to 0.
    zip_uint64_t offset = 0;
    zip_error_t error{};
};

namespace {

// The callback through which libzip pulls a packed part while zip_close writes the new package. It
// reads straight from the DeflatedPart, which must therefore live until then.
zip_int64_t deflatedSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* part = static_cast<DeflatedPart*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN: part->offset = 0; return 0;
    case ZIP_SOURCE_READ: {
        // At the end nothing is left, and the 0 returned tells libzip so.
        const zip_uint64_t left = part->data.size() - part->offset;
        const zip_uint64_t n = std::min(left, length);
        std::memcpy(data, part->data.data() + part->offset, n);
        part->offset += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        lz::zip_stat_init(st);
        st->size = part->size;
        st->comp_size = part->data.size();
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = part->crc;
        // The valid bits say which fields are filled in. With the method given as deflate and the
        // sizes and checksum known, libzip can copy the bytes without packing them again.
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        if (part->hasTime) {
            st->mtime = part->mtime;
            st->valid |= ZIP_STAT_MTIME;
        }
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR: return lz::zip_error_to_data(&part->error, data, length);
    // The state belongs to the package, not to libzip, so there is nothing to free.
    case ZIP_SOURCE_FREE: return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
    default: lz::zip_error_set(&part->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

bool deflateRaw(const std::string& in, std::string& out)
{
    z_stream stream{};
    // The negative window size asks for raw deflate without the zlib header and trailer, which is
    // the form zip entries hold.
    if (deflateInit2(&stream, 3, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // deflateBound gives the worst-case size, so one call with Z_FINISH can take in the whole
    // input; a result other than Z_STREAM_END means it did not.
    out.resize(deflateBound(&stream, static_cast<uLong>(in.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END;
}

}  // namespace

// Replaces a part that already exists; it cannot add one. The content is packed first, so a
// failure there leaves the archive as it was.
bool OfficePackage::replacePart(std::string_view name, std::string content)
{
    const long long index = indexOf(name);
    // zlib takes its lengths as 32-bit numbers here, and a larger size would be cut off in the
    // casts below.
    if (index < 0 || content.size() > 0xFFFFFFFFu) return false;
    zip_stat_t st;
    lz::zip_stat_init(&st);
    lz::zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st);
    auto part = std::make_unique<DeflatedPart>();
    if (!deflateRaw(content, part->data)) return false;
    part->size = content.size();
    part->crc = static_cast<zip_uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
    // The part keeps its time stamp, as an untouched one does.
    part->hasTime = (st.valid & ZIP_STAT_MTIME) != 0;
    part->mtime = st.mtime;
    lz::zip_error_init(&part->error);
    zip_source_t* data = lz::zip_source_function(archive_, deflatedSource, part.get());
    if (!data) return false;
    if (lz::zip_file_replace(archive_, static_cast<zip_uint64_t>(index), data, 0) != 0) {
        // libzip takes over the source on success alone, so a failed replacement must free it
        // here, while part is still alive.
        lz::zip_source_free(data);
        return false;
    }
    if (part->hasTime) lz::zip_file_set_mtime(archive_, static_cast<zip_uint64_t>(index), st.mtime, 0);
    // Moving the pointer leaves the DeflatedPart at its address, which the source holds as its
    // state.
    deflated_.push_back(std::move(part));
    // The plain text is kept as well, so that later reads see the new content without unpacking
    // it.
    replaced_[lowered(withoutSlash(name))] = std::move(content);
    return true;
}

// Has three stages: zip_close builds the new package in memory, the bytes go to a temporary file,
// and commit puts that in place of the original. A failure or stop before the commit leaves the
// document untouched.
bool OfficePackage::save(const std::atomic<bool>* stop, std::string& error)
{
    if (!archive_) {
        error = "the package is closed";
        return false;
    }
    if (lz::zip_close(archive_) != 0) {
        error = lz::zip_strerror(archive_);
        return false;
    }
    // A successful zip_close has freed the archive, so the destructor must not discard it again. A
    // second save then ends at the check above.
    archive_ = nullptr;
    os::TemporarySibling temp(path_);
    if (!temp.valid()) {
        error = std::strerror(errno);
        return false;
    }
    // Works because open kept an extra reference; the source now yields the new package instead of
    // the old bytes.
    if (lz::zip_source_open(source_) != 0) {
        error = "cannot read the new package";
        return false;
    }
    constexpr size_t kPiece = 1 << 18;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kPiece);
    bool ok = true;
    for (;;) {
        // Checked before each piece of 256 KB, so a stop takes effect soon even in a large
        // package, though not during zip_close.
        if (stop && stop->load()) {
            error = "stopped";
            ok = false;
            break;
        }
        const zip_int64_t got = lz::zip_source_read(source_, buffer.get(), kPiece);
        if (got < 0) {
            error = "cannot read the new package";
            ok = false;
            break;
        }
        if (got == 0) break;
        if (!os::writeAll(temp.fd(), buffer.get(), static_cast<size_t>(got))) {
            error = std::strerror(errno);
            ok = false;
            break;
        }
    }
    // Reached after errors and a stop as well, so the source is closed in each case.
    lz::zip_source_close(source_);
    if (!ok) return false;
    // Done before the commit, so the document has its metadata from the moment it appears under
    // its name.
    os::copyMetadata(file_.get(), temp.fd());
    // Someone who saved the document while we worked on our copy would lose that save.
    bool changed = false;
    if (!temp.commit(nullptr, [&] {
            // Compares with the status taken in open, and as part of the commit, to keep the time
            // for an unnoticed change short. The flag lets the message tell such a change from a
            // system error.
            changed = !os::unchangedSince(opened_, file_.get(), path_);
            return !changed;
        })) {
        error = changed ? "changed during the run" : std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace vrx::documents
