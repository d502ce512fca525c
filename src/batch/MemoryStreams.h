/*
 * Lets a scan run without files: reads are copied out of a borrowed view, and writes pile up in a
 * public string.
 */
#pragma once
// Scanner input and output over memory.

#include "batch/BatchScanner.h"

#include <cstring>
#include <string>
#include <string_view>

namespace vrx::batch {

class MemoryInput : public ScanInput {
public:
    explicit MemoryInput(std::string_view text) : text_(text) {}
    std::int64_t size() const override { return static_cast<std::int64_t>(text_.size()); }
    bool read(std::int64_t position, char* out, std::size_t length) override
    {
        // A read is all or nothing: with 10 bytes held, position 8 and length 3 gives false and
        // leaves out untouched.
        if (position < 0 || static_cast<std::size_t>(position) + length > text_.size()) return false;
        std::memcpy(out, text_.data() + position, length);
        return true;
    }
    const char* data() const override { return text_.data(); }

private:
    // Only a view, so the caller's buffer must outlive this object.
    std::string_view text_;
};

class StringOutput : public ScanOutput {
public:
    bool write(const char* bytes, std::size_t length) override
    {
        text.append(bytes, length);
        return true;
    }
    std::string text;
};

}  // namespace vrx::batch
