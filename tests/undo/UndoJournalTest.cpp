// The undo journal's text: what is written reads back the same, names of any bytes included,
// and a journal cut short by a killed run reads up to its last whole line.

#include "undo/UndoJournal.h"

#include <gtest/gtest.h>

namespace vrx::undo {
namespace {

TEST(UndoJournal, EntriesReadBackExactly)
{
    // The last number is above 2^53, so a detour through a double would lose digits and fail the
    // comparison.
    const TIdentity id{2049, 123456, 42, 1797826265123456789};
    // Tabs separate the fields and a newline ends an entry, so those characters, and the backslash
    // used for escaping, must be escaped inside names. The byte E9 before a dot is not valid UTF-8
    // and must still come back unchanged.
    const TUndoEntry entries[] = {
        {EntryKind::Content, "/home/u/a b.txt", "/home/u/.local/share/vornix/undo/r.store/1", {}, id},
        {EntryKind::Move, "/x/tab\there", "/y/new\nline", {}, id},
        {EntryKind::Trash, "/x/back\\slash\r", "/t/files/f", "/t/info/f.trashinfo", id},
        {EntryKind::Temporary, "/x/f.txt1", {}, {}, id},
        {EntryKind::Content, "/x/caf\xE9.txt", "/s/2", {}, id},
    };
    // FormatEntry yields only the entry lines; the header and the closing done line are written by
    // hand here.
    std::string text = "vrx-undo 1\nkind batch\nstarted 1797826265\n";
    for (const TUndoEntry& e : entries) text += FormatEntry(e);
    text += "done\n";
    TUndoJournal journal;
    ASSERT_TRUE(ParseJournal(text, journal));
    EXPECT_EQ(journal.kind, UndoKind::Batch);
    EXPECT_EQ(journal.started, 1797826265);
    EXPECT_TRUE(journal.done);
    // This stops the test on a wrong count, because the loop below would otherwise index past the
    // end of journal.entries.
    ASSERT_EQ(journal.entries.size(), std::size(entries));
    // The Temporary entry is not counted as a file: five entries give four files.
    EXPECT_EQ(journal.files(), std::size(entries) - 1);
    for (size_t k = 0; k < std::size(entries); ++k) {
        EXPECT_EQ(journal.entries[k].kind, entries[k].kind) << k;
        EXPECT_EQ(journal.entries[k].path, entries[k].path) << k;
        EXPECT_EQ(journal.entries[k].second, entries[k].second) << k;
        EXPECT_EQ(journal.entries[k].info, entries[k].info) << k;
        EXPECT_TRUE(journal.entries[k].identity == id) << k;
    }
}

TEST(UndoJournal, KilledRunsAndForeignTexts)
{
    const std::string head = "vrx-undo 1\nkind replace\nstarted 5\n";
    const std::string line = FormatEntry({EntryKind::Content, "/a", "/s/1", {}, {1, 2, 3, 4}});
    // The entries and done values are compared only for readable texts.
    struct Case {
        const char* name;
        std::string text;
        bool readable;
        size_t entries;
        bool done;
    };
    // An unfinished last line without its newline is dropped and the entries before it stay valid,
    // whereas a complete but malformed line makes the whole journal unreadable. A missing done
    // line only leaves done false.
    const Case cases[] = {
        {"complete", head + line + "done\n", true, 1, true},
        {"killed between lines", head + line, true, 1, false},
        {"killed inside a line", head + line + line.substr(0, 9), true, 1, false},
        {"started, nothing done yet", head, true, 0, false},
        {"another version", "vrx-undo 2\nkind replace\n", false, 0, false},
        {"unknown kind", "vrx-undo 1\nkind shred\n", false, 0, false},
        {"a line this program never writes", head + "content\t/a\n", false, 0, false},
        {"a bad escape", head + "move\t/a\\q\t/b\t1:2:3:4\n", false, 0, false},
        {"empty", "", false, 0, false},
    };
    for (const Case& c : cases) {
        // A fresh journal for each case keeps entries of an earlier text out of the count.
        TUndoJournal journal;
        EXPECT_EQ(ParseJournal(c.text, journal), c.readable) << c.name;
        if (!c.readable) continue;
        EXPECT_EQ(journal.entries.size(), c.entries) << c.name;
        EXPECT_EQ(journal.done, c.done) << c.name;
    }
}

}  // namespace
}  // namespace vrx::undo
