#pragma once
// Shared pieces of the renamer tests: a folder of files, a recording Host, a rename list.

#include "renamer/Renamer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vrx::test {

// Makes one file per name (its content is its name, so a test can tell files apart).
inline void makeFiles(const TempDir& dir, const std::vector<std::string>& names)
{
    for (const std::string& name : names) dir.write(name, name);
}

inline TRenameList listOf(const TempDir& dir, const std::vector<std::string>& names)
{
    TRenameList list;
    for (const std::string& name : names) {
        TRenameEntry entry;
        EXPECT_TRUE(MakeRenameEntry(dir / name, entry)) << name;
        entry.sourceIndex = static_cast<std::int32_t>(list.size() + 1);
        list.push_back(entry);
    }
    return list;
}

// Names in a folder (recursively, relative) -> content.
inline std::map<std::string, std::string> folderContents(const TempDir& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& item : std::filesystem::recursive_directory_iterator(dir.path()))
        if (item.is_regular_file())
            out[std::filesystem::relative(item.path(), dir.path()).string()] = readFile(item.path().string());
    return out;
}

class RecordingHost : public TRenamerHost {
public:
    bool confirm = true;
    int confirmCalls = 0;
    int stopAfter = -1;   // Terminate after this many statuses
    std::vector<TRenameEntryResult> results;
    std::vector<std::string> lines;
    std::vector<std::int32_t> statuses;
    std::vector<std::string> order;   // "line" / "status" / "result"

    bool ConfirmConflicts(TRenamer&, const TRenamePlan&) override
    {
        ++confirmCalls;
        return confirm;
    }
    void OnEntryResult(TRenamer&, const TRenameEntryResult& result) override
    {
        results.push_back(result);
        order.push_back("result");
    }
    void OnLogLine(TRenamer&, const std::string& line) override
    {
        lines.push_back(line);
        order.push_back("line");
    }
    void OnStatus(TRenamer& sender, std::int32_t status) override
    {
        statuses.push_back(status);
        order.push_back("status");
        if (stopAfter >= 0 && static_cast<int>(statuses.size()) >= stopAfter) sender.Terminate();
    }
    const TRenameEntryResult* resultFor(std::size_t listIndex) const
    {
        for (const TRenameEntryResult& r : results)
            if (r.listIndex == listIndex) return &r;
        return nullptr;
    }
};

inline TRenamerFileStructure maskSettings(const std::string& nameMask, const std::string& extMask = "[E]")
{
    TRenamerFileStructure settings;
    settings.Mask = MakeRenameMask(nameMask, extMask);
    return settings;
}

}  // namespace vrx::test
