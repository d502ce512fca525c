/*
 * Appends texts, each closed by a NUL, to one byte block and hands out their offsets, which
 * survive reallocation. used_ marks the end of the stored texts: adding moves it on, truncating
 * pulls it back, and reading at or past it gives an empty view.
 */
#include "panels/TextStorage.h"

#include <cstring>
#include <stdexcept>

namespace vrx::panels {

TTextStorage::TTextStorage(std::int32_t capacity) : block_(static_cast<std::size_t>(capacity <= 0 ? 100 : capacity)) {}

void TTextStorage::grow(std::size_t needed)
{
    // The step is the needed length + 6000 bytes, but at least half again the block, so a
    // folder of 100 000 names costs a handful of moves instead of hundreds.
    std::size_t step = needed + 6000;
    // With a block of 200000 bytes and 10 needed, 6010 is below half the block, so the step
    // becomes 100000.
    if (step < block_.size() / 2) step = block_.size() / 2;
    block_.resize(block_.size() + step);
}

std::uint32_t TTextStorage::Add(std::string_view text)
{
    // The extra byte is for the NUL. The text must not view this block, because growing can move
    // the block before the copy.
    if (used_ + text.size() + 1 > block_.size()) grow(text.size() + 1);
    const std::uint32_t offset = used_;
    if (!text.empty()) std::memcpy(block_.data() + offset, text.data(), text.size());
    block_[offset + text.size()] = '\0';
    used_ += static_cast<std::uint32_t>(text.size() + 1);
    return offset;
}

std::string_view TTextStorage::ViewAt(std::uint32_t offset) const
{
    if (offset >= used_) return {};
    return std::string_view(block_.data() + offset);
}

void TTextStorage::Unlock()
{
    if (lockCount_ <= 0) throw std::logic_error("TTextStorage::Unlock on an unlocked storage");
    --lockCount_;
}

void TTextStorage::Truncate(std::uint32_t offset)
{
    if (offset < used_) used_ = offset;
}

void TTextStorage::CopyFrom(const TTextStorage& other)
{
    // Bytes keep their positions, so the other storage's offsets work here too; lockCount_ stays
    // as it was.
    if (block_.size() < other.used_) block_.resize(other.used_);
    if (other.used_ > 0) std::memcpy(block_.data(), other.block_.data(), other.used_);
    used_ = other.used_;
}

void TTextStorage::Reserve(std::uint32_t bytes)
{
    if (used_ + bytes > block_.size()) block_.resize(used_ + bytes);
}

}  // namespace vrx::panels
