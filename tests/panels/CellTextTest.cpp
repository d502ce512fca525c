/*
 * Checks the text that CellText gives for each column of a panel row, from names and sizes to
 * attributes and folders. A small made-up listing and a table of column, position and expected
 * text cover files, folders and the parent row. A second test supplies a rename callback through
 * the context and checks both what it is given and how its answer is split into columns.
 */
#include "panels/CellText.h"

#include "panels/PanelFixtures.h"
#include "panels/PanelOptions.h"

#include <gtest/gtest.h>

namespace vrx::panels {
namespace {

using fixture::file;
using fixture::folder;

TEST(CellText, EveryKindForFilesFoldersAndTheParentRow)
{
    TstateOfBrowser state;
    fixture::makeState(state, {file("archive.tar.gz", 1234567), folder("my.dir"), file(".profile", 0), file("README.TXT", 5)},
                    "/home/me");
    // entry() counts from 0 and the positions in the table from 1, so this is the file at position
    // 1; position 0 is the parent row.
    state.entry(0).Attributes = os::kAttrArchive | os::kAttrReadOnly;
    state.entry(2).Attributes = os::kAttrHidden | os::kAttrSystem;
    CellContext plain;
    CellContext upperLook;
    upperLook.options = kOptionUpperCaseLook;
    struct Case {
        int kind;
        int position;
        const CellContext* context;
        const char* expected;
    };
    // A name is split at its last dot, so archive.tar.gz gives archive.tar and gz. A leading dot
    // does not split, and neither does a folder name. Attributes have fixed places in the order a,
    // h, r, s, with "-" for those not set. The changed letter case is for show only: the stored
    // name stays README.TXT.
    const Case cases[] = {
        {kCellName, 0, &plain, "[..]"},      {kCellFullName, 0, &plain, "[..]"},   {kCellSize, 0, &plain, ""},
        {kCellExtension, 0, &plain, ""},     {kCellName, 1, &plain, "archive.tar"}, {kCellExtension, 1, &plain, "gz"},
        {kCellSize, 1, &plain, "1 234 567"}, {kCellAttributes, 1, &plain, "a-r-"}, {kCellFullName, 1, &plain, "archive.tar.gz"},
        {kCellFolder, 1, &plain, "/home/me"}, {kCellStoredName, 1, &plain, "archive.tar.gz"},
        {8, 1, &plain, "archive.tar"},       {42, 1, &plain, "archive.tar"},
        {kCellName, 2, &plain, "[my.dir]"},  {kCellExtension, 2, &plain, ""},      {kCellSize, 2, &plain, "<DIR>"},
        {kCellFullName, 2, &plain, "[my.dir]"}, {kCellAttributes, 2, &plain, "----"},
        {kCellName, 3, &plain, ".profile"},  {kCellExtension, 3, &plain, ""},      {kCellAttributes, 3, &plain, "-h-s"},
        {kCellName, 4, &plain, "README"},    {kCellExtension, 4, &plain, "TXT"},
        {kCellName, 4, &upperLook, "Readme"}, {kCellExtension, 4, &upperLook, "txt"},
        {kCellFullName, 4, &upperLook, "Readme.txt"}, {kCellStoredName, 4, &upperLook, "README.TXT"},
        {kCellNewName, 1, &plain, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CellText(c.kind, 1, c.position, state, *c.context), c.expected) << c.kind << "@" << c.position;

    // A computed folder size replaces "<DIR>".
    state.entry(1).Size = 4096;
    // The flag marks the size as known, and it is then grouped like that of a file.
    state.entry(1).StateFlags |= kEntrySizeComputed;
    EXPECT_EQ(CellText(kCellSize, 1, 2, state, plain), "4 096");
    EXPECT_FALSE(CellText(kCellTime, 1, 1, state, plain).empty());
}

TEST(CellText, NewNameColumnsAskTheRenameCallback)
{
    TstateOfBrowser state;
    fixture::makeState(state, {file("photo.jpeg", 1, 77)}, "/pics");
    CellContext context;
    std::string seen;
    // Records its arguments so the test can see that the folder, the full old name and the file
    // time arrive unchanged.
    context.renameName = [&seen](std::string_view folder, std::string_view name, os::FileTime time) {
        seen = std::string(folder) + "|" + std::string(name) + "|" + std::to_string(time);
        return std::string("2026.holiday.jpg");
    };
    // The callback returns one whole name, and the two columns split it at the last dot just like
    // an existing name.
    EXPECT_EQ(CellText(kCellNewName, 1, 1, state, context), "2026.holiday");
    EXPECT_EQ(CellText(kCellNewExtension, 1, 1, state, context), "jpg");
    EXPECT_EQ(seen, "/pics|photo.jpeg|77");
}

}  // namespace
}  // namespace vrx::panels
