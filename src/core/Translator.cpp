/*
 * Keeps built-in texts and their translations in one pool of zero-terminated bytes and finds them
 * through a table of offsets. SetText appends to the pool and points the slot at the new copy; a
 * language file is read whole, split into lines and stored through the same path. GetText prefers
 * the translation and falls back to the built-in text. Replaced copies pile up until Compact
 * rebuilds the pool.
 */
#include "core/Translator.h"

#include "core/ReadToEnd.h"
#include "platform/FileHandle.h"
#include "platform/SystemCalls.h"

#include <algorithm>
#include <cstring>

namespace vrx {

TClassTranslator::TClassTranslator() : pool_(kInitialCapacity, '\0'), offsets_(kSlotCount, 0)
{
    // Offset 0 holds the empty text that every slot without text points to.
    used_ = 1;
}

void TClassTranslator::SetText(int slot, std::string_view text)
{
    if (slot < 0 || slot >= kSlotCount) return;
    // GetText and Compact find the end of a text by its zero byte, so bytes past an inner NUL
    // could never be reached.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    const std::size_t length = text.size();
    // The extra 1 is the closing zero. With 9490 bytes used of 9500, a text of 20 needs 9511, so
    // the pool grows to 9500 + 20 + 6000 = 15520.
    if (used_ + length + 1 > pool_.size()) pool_.resize(pool_.size() + length + kGrowthReserve, '\0');
    std::memcpy(pool_.data() + used_, text.data(), length);
    pool_[used_ + length] = '\0';
    offsets_[static_cast<std::size_t>(slot)] = static_cast<std::uint32_t>(used_);
    used_ += length + 1;
}

std::string_view TClassTranslator::GetText(int id) const
{
    if (id < 0 || id >= kBaseCount) return {};
    std::uint32_t offset = offsets_[static_cast<std::size_t>(kBaseCount + id)];
    // Offset 0 means never set. An empty translation has an offset of its own, so it hides the
    // built-in text instead of falling back to it.
    if (offset == 0) offset = offsets_[static_cast<std::size_t>(id)];
    return std::string_view(pool_.data() + offset);
}

void TClassTranslator::LoadLanguageText(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;

        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;   // also the empty piece inside CR LF
        // Every digit before the "=" joins the id; the id stops growing once it is out of
        // range, so a long run of digits cannot overflow.
        int id = 0;
        for (const char c : line.substr(0, equals))
            if (c >= '0' && c <= '9' && id < kBaseCount) id = id * 10 + (c - '0');
        // An id of 3000 or more skips the line: "30001" stops growing at 3000, and the largest
        // value reachable is 29999.
        if (id >= kBaseCount) continue;

        std::string translation;
        const std::string_view raw = line.substr(equals + 1);
        translation.reserve(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // Only a backslash followed by n is an escape; any other backslash is copied as it
            // stands.
            if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
                translation += "\r\n";
                ++i;
            } else {
                translation += raw[i];
            }
        }
        SetTranslation(id, translation);
    }
}

bool TClassTranslator::LoadLanguageFile(const std::string& path)
{
    os::FileHandle fd(os::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return false;
    struct stat st {};
    if (os::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::string content;
    // Nothing is stored before the whole file has been read, which keeps the old texts intact on
    // failure.
    if (!ReadToEnd(fd.get(), content)) return false;
    LoadLanguageText(content);
    return true;
}

void TClassTranslator::Compact()
{
    // Starts at 1 for the shared empty text at offset 0, which the new pool must keep as well.
    std::size_t needed = 1;
    for (int id = 0; id < kBaseCount; ++id)
        if (const std::uint32_t offset = offsets_[static_cast<std::size_t>(id)]; offset != 0)
            needed += std::strlen(pool_.data() + offset) + 1;

    std::vector<char> pool(std::max(kInitialCapacity, needed), '\0');
    // The translation half stays at 0, so those ids fall back to their built-in texts.
    std::vector<std::uint32_t> offsets(kSlotCount, 0);
    std::size_t used = 1;
    for (int id = 0; id < kBaseCount; ++id) {
        const std::uint32_t offset = offsets_[static_cast<std::size_t>(id)];
        if (offset == 0) continue;
        const std::size_t length = std::strlen(pool_.data() + offset);
        std::memcpy(pool.data() + used, pool_.data() + offset, length + 1);
        offsets[static_cast<std::size_t>(id)] = static_cast<std::uint32_t>(used);
        used += length + 1;
    }
    pool_ = std::move(pool);
    offsets_ = std::move(offsets);
    used_ = used;
}

TClassTranslator& Translator()
{
    static TClassTranslator translator;
    return translator;
}

}  // namespace vrx
