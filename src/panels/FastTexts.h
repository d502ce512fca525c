#pragma once
// The size and time columns written straight into a line, for listings of a hundred thousand
// rows. They give exactly the texts of FormatFileSize and FileTimeToText (the tests compare
// them on random values); the time's local offset is looked up once per quarter hour.

#include "platform/FileInfo.h"

#include <array>
#include <cstdint>
#include <string>

namespace vrx::panels {

// FormatFileSize(value) appended to out.
void AppendFileSize(std::string& out, std::uint64_t value);

// FileTimeToText with a small cache of local offsets; one per thread (not shared).
class FileTimeWriter {
public:
    void Append(std::string& out, os::FileTime time);

private:
    struct Slot {
        std::int64_t bucket = -1;
        std::int64_t offset = 0;
    };
    std::array<Slot, 64> cache_{};
};

}  // namespace vrx::panels
