#pragma once
// One growing block of NUL-terminated texts addressed by byte offset. Names and folder paths
// of a panel state live here so that sorting and searching compare bytes in place without
// building strings. Offsets stay valid when the block grows; pointers do not.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrx::panels {

class TTextStorage {
public:
    explicit TTextStorage(std::int32_t capacity = 100);

    // Stores a copy of text followed by a NUL; returns its offset.
    std::uint32_t Add(std::string_view text);
    std::string TextAt(std::uint32_t offset) const { return std::string(ViewAt(offset)); }
    // The text at offset, without its NUL; valid until the next Add.
    std::string_view ViewAt(std::uint32_t offset) const;
    // length bytes at offset (texts whose length the caller already knows).
    std::string_view ViewAt(std::uint32_t offset, std::uint32_t length) const
    {
        return {block_.data() + offset, length};
    }

    // Locks nest; they pin nothing in memory (the owner's guard does that) but keep the
    // pairing honest: unlocking an unlocked storage is a programming error.
    void Lock() { ++lockCount_; }
    void Unlock();
    std::int32_t LockCount() const { return lockCount_; }
    const char* PtrAt(std::uint32_t offset) const { return block_.data() + offset; }

    void Clear() { used_ = 0; }
    void Truncate(std::uint32_t offset);
    // Takes over other's texts; this storage's capacity must already hold them.
    void CopyFrom(const TTextStorage& other);
    // Makes room for at least bytes more without further growth.
    void Reserve(std::uint32_t bytes);

    std::int32_t Capacity() const { return static_cast<std::int32_t>(block_.size()); }
    std::uint32_t Used() const { return used_; }

private:
    void grow(std::size_t needed);

    std::vector<char> block_;
    std::int32_t lockCount_ = 0;
    std::uint32_t used_ = 0;
};

}  // namespace vrx::panels
