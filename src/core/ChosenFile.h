#pragma once
// The records through which tools, workers and plug-ins receive the user's chosen files and
// report what happened to each. The panel model's chosen-file walk produces and consumes them;
// the command line builds them from its arguments.

#include <cstdint>
#include <string>

namespace vrx {

struct TChosenFile {
    std::string name;              // bare name
    std::string folder;            // the node's folder path, no trailing "/" (except "/")
    std::uint32_t attributes = 0;  // os::kAttr* bits
    std::int32_t containedFiles = 0;

    std::string path() const
    {
        if (folder.empty()) return name;
        return folder.back() == '/' ? folder + name : folder + "/" + name;
    }
};

// Flags of TFileResult.
inline constexpr std::uint32_t kResultNewName = 0x01;
inline constexpr std::uint32_t kResultUnchoose = 0x02;
inline constexpr std::uint32_t kResultNewAttributes = 0x04;
inline constexpr std::uint32_t kResultNewTime = 0x08;
inline constexpr std::uint32_t kResultNewSize = 0x10;
inline constexpr std::uint32_t kResultRemove = 0x20;
inline constexpr std::uint32_t kResultStatusMask = 0x3C0;
inline constexpr std::uint32_t kStatusSuccessful = 0x40;
inline constexpr std::uint32_t kStatusFailed = 0x80;
inline constexpr std::uint32_t kStatusUnchanged = 0xC0;

struct TFileResult {
    std::uint32_t flags = 0;
    std::string newName;
    std::uint32_t newAttributes = 0;
    std::int64_t newSize = 0;
    std::uint64_t newWriteTime = 0;   // FileTime
};

// Where a worker's chosen files come from: the panel walk in the program, a list of paths in
// vrx and the tests. Called on the thread that owns the source (through the worker's Host).
class ChosenFileSource {
public:
    virtual ~ChosenFileSource() = default;
    // The next chosen file, or false when none is left.
    virtual bool next(TChosenFile& out) = 0;
    // Applies a result to the file last returned.
    virtual void report(const TFileResult& result) = 0;
    // Starts again at the first chosen file.
    virtual void rewind() = 0;
};

}  // namespace vrx
