/*
 * Runs the Word engine on small documents built in a temporary folder and checks what it reports
 * and what it leaves on disk. Most tests go through makeDoc, which packs a body into a package,
 * and process, which runs a new engine and returns result, count and stage. The text is then read
 * back from word/document.xml. The failure tests compare the file's bytes from before and after
 * the run, since a document must come out either fully replaced or untouched. Some also look for
 * leftovers beside it: a backup, or the path with a "0" added.
 */
#include "documents/MSWordReplacer.h"

#include "core/UserParameters.h"
#include "documents/DocumentEdit.h"
#include "engines/ResultCodes.h"

#include "documents/DocumentFixtures.h"
#include "support/FaultInjector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vrx::documents {
namespace {

namespace fs = std::filesystem;

// Copied from the engine, which ends with process(). The stage tells how far the run got, so a
// test can check where a file was given up and not just that it was.
struct EngineRun {
    int result = 0;
    int count = 0;
    int stage = 0;
};

EngineRun process(const std::string& path, const std::string& find, const std::string& replace, int mode,
            const TUserParameters* parameters = nullptr, const std::atomic<bool>* stop = nullptr)
{
    engines::TRequestOptions options;
    // In the two insert modes `find` carries the text to be inserted, not a text to search for, so
    // the case option is turned off there.
    options.CaseBoxEnabled = mode != kModeInsertToHead && mode != kModeInsertToFoot;
    const auto request = engines::InitReplacerStructure(find, replace, options);
    TMSWordReplacer engine(stop, mode, &request, parameters);
    EngineRun run;
    run.result = engine.ProcessFile(path);
    run.count = engine.ReplaceCount;
    run.stage = engine.Stage;
    return run;
}

std::string makeDoc(const test::TempDir& dir, const std::string& name, const std::string& body,
                    const std::string& settings = {})
{
    test::DocxSpec spec;
    spec.body = body;
    spec.settings = settings;
    const std::string path = dir / name;
    test::writeZip(path, test::docxParts(spec));
    return path;
}

// Does not follow links, so a link whose target is gone still counts as existing.
bool exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

TEST(WordEngine, ReplacesSavesWithABackupAndReportsTheCount)
{
    test::TempDir dir;
    const std::string path = makeDoc(dir, "a.docx", test::para("one x two x"));
    const std::string before = test::readFile(path);
    TUserParameters parameters;
    // "-1" switches the backup on; other tests use "0" to switch it off.
    parameters.SetDefault("CreateBackUpCopy", "-1");
    // ^& stands for the text that was found, so x becomes [x].
    const EngineRun run = process(path, "x", "[^&]", kModeReplace, &parameters);
    EXPECT_EQ(run.result, engines::kResultSuccessful);
    EXPECT_EQ(run.count, 2);
    EXPECT_EQ(run.stage, kStageSaving);
    EXPECT_EQ(test::wordText(test::readZip(path)["word/document.xml"]), "one [x] two [x]\n");
    EXPECT_EQ(test::readFile(path + ".bak"), before);
    EXPECT_FALSE(exists(path + "0"));
}

TEST(WordEngine, NothingFoundAndJustFindLeaveTheFileAlone)
{
    test::TempDir dir;
    const std::string path = makeDoc(dir, "a.docx", test::para("text"));
    const std::string before = test::readFile(path);
    // The write time is kept as well as the bytes, because a rewrite with the same content would
    // not show in the bytes.
    const auto written = fs::last_write_time(path);
    EXPECT_EQ(process(path, "absent", "y", kModeReplace).result, engines::kResultUnchanged);
    EXPECT_EQ(process(path, "absent", "", kModeJustFind).result, engines::kResultUnchanged);
    // "text" has a t at both ends, so the count is 2 although nothing is written.
    const EngineRun found = process(path, "t", "", kModeJustFind);
    EXPECT_EQ(found.result, engines::kResultSuccessful);
    EXPECT_EQ(found.count, 2);
    EXPECT_EQ(test::readFile(path), before);
    EXPECT_EQ(fs::last_write_time(path), written);
    EXPECT_FALSE(exists(path + ".bak"));
}

TEST(WordEngine, ResultsAndStagesOfFilesItCannotChange)
{
    test::TempDir dir;
    struct Case {
        std::string name;
        std::string path;
        int mode;
        int result;
        int stage;
    };
    const std::string locked = makeDoc(dir, "locked.docx", test::para("x"));
    // The lock file LibreOffice puts beside a document that is open. The engine has to take it as
    // a sign that the document is in use.
    dir.write(".~lock.locked.docx#", "user");
    const std::string readOnly = makeDoc(dir, "ro.docx", test::para("x"));
    fs::permissions(readOnly, fs::perms::owner_read);
    // The stages follow the course of a run: a wrong kind is turned away before opening, a file in
    // use or missing when its size is taken, a damaged or encrypted one at opening, a protected
    // one after that, and an unsupported mode at the search.
    const Case cases[] = {
        {"protected", makeDoc(dir, "p.docx", test::para("x"), "<w:documentProtection w:edit=\"readOnly\" w:enforcement=\"1\"/>"),
         kModeReplace, engines::kResultProtected, kStageProtection},
        {"encrypted", dir.write("e.docx", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(512, '\0')),
         kModeReplace, engines::kResultProtected, kStageOpening},
        {"held_by_office", locked, kModeReplace, engines::kResultProtected, kStageSizeTaken},
        {"binary_kind", dir.write("old.doc", "x"), kModeReplace, engines::kResultFailed, kStageNoApplication},
        {"rich_text", dir.write("old.rtf", "{\\rtf1 x}"), kModeReplace, engines::kResultFailed, kStageNoApplication},
        {"missing", dir / "gone.docx", kModeReplace, engines::kResultFailed, kStageSizeTaken},
        {"damaged", dir.write("bad.docx", "PK\x03\x04 not really"), kModeReplace, engines::kResultFailed, kStageOpening},
        {"insert_between", makeDoc(dir, "b.docx", test::para("x")), kModeInsertBetween, engines::kResultNotSupported,
         kStageSearching},
    };
    // Copied into a vector because one more case is added depending on the user who runs the test.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // The superuser may write any file, so a missing write permission shows only to others.
    if (geteuid() != 0) all.push_back({"read_only", readOnly, kModeReplace, engines::kResultProtected, kStageSizeTaken});
    for (const Case& c : all) {
        // The "missing" case has no file to read, so it starts with an empty string and the
        // comparison after the run is skipped for it.
        const std::string before = exists(c.path) ? test::readFile(c.path) : std::string();
        const EngineRun run = process(c.path, "x", "y", c.mode);
        EXPECT_EQ(run.result, c.result) << c.name;
        EXPECT_EQ(run.stage, c.stage) << c.name;
        if (exists(c.path)) {
            EXPECT_TRUE(test::readFile(c.path) == before) << c.name;
        }
        // A file that was not changed must not get a backup either.
        EXPECT_FALSE(exists(c.path + ".bak")) << c.name;
    }
}

// Someone saves the document while the engine writes its new copy.
class SavingMeanwhile : public os::SystemCalls {
public:
    explicit SavingMeanwhile(std::string path) : path_(std::move(path)), guard_(*this) {}
    ssize_t write(int fd, const void* b, size_t n) override
    {
        // Only the first write brings in the other person's save. The flag is set before anything
        // else, so later writes pass straight through.
        if (!done_) {
            done_ = true;
            // Appending makes the original five bytes longer, a change that both its size and its
            // content show.
            const int other = ::open(path_.c_str(), O_WRONLY | O_APPEND);
            if (other >= 0) {
                // The global ::write is the system's own function, not this override, so it does
                // not call itself.
                [[maybe_unused]] const ssize_t w = ::write(other, "saved", 5);
                ::close(other);
            }
        }
        // The engine's own write then goes ahead normally. The run therefore has to fail because
        // the original changed, not because of a write error.
        return SystemCalls::write(fd, b, n);
    }

private:
    std::string path_;
    bool done_ = false;
    // Declared last, so it is built when path_ and done_ are ready, and is destroyed before them.
    os::ScopedSystemCalls guard_;
};

TEST(WordEngine, DocumentSavedByOthersDuringTheRunIsLeftAsTheySavedIt)
{
    test::TempDir dir;
    const std::string path = makeDoc(dir, "a.docx", test::para("one x"));
    const std::string before = test::readFile(path);
    // Declared outside the block so that the result outlives the replaced system calls, which end
    // before the file is checked.
    EngineRun run;
    {
        SavingMeanwhile other(path);
        run = process(path, "x", "y", kModeReplace);
    }
    EXPECT_EQ(run.result, engines::kResultFailed);
    // Neither the new copy nor the old bytes may win: the other person's save has to survive
    // whole.
    EXPECT_TRUE(test::readFile(path) == before + "saved");
    EXPECT_FALSE(exists(path + "0"));
}

TEST(WordEngine, OptionsComeFromTheParameterSet)
{
    test::TempDir dir;
    TUserParameters parameters;
    parameters.SetValue("MSWORD_USECONTROLCARDS", "-1");
    parameters.SetValue("MSWORD_WHOLEWORD", "0");
    parameters.SetDefault("CreateBackUpCopy", "0");
    const std::string path = makeDoc(dir, "w.docx", test::para("2024-01-31 and 1999-12-01"));
    // The three groups are year, month and day, and the replacement puts them in reverse:
    // 2024-01-31 becomes 31.01.2024.
    const EngineRun run = process(path, "([0-9]{4})-([0-9]{2})-([0-9]{2})", "\\3.\\2.\\1", kModeReplace, &parameters);
    EXPECT_EQ(run.result, engines::kResultSuccessful);
    EXPECT_EQ(test::wordText(test::readZip(path)["word/document.xml"]), "31.01.2024 and 01.12.1999\n");
    EXPECT_FALSE(exists(path + ".bak"));
    // An invalid wildcard pattern fails the file while searching.
    const EngineRun bad = process(path, "(x", "y", kModeReplace, &parameters);
    EXPECT_EQ(bad.result, engines::kResultFailed);
    EXPECT_EQ(bad.stage, kStageSearching);
}

TEST(WordEngine, InsertToHeadKeepsTheTextAsTyped)
{
    test::TempDir dir;
    const std::string path = makeDoc(dir, "h.docx", test::para("body"));
    const EngineRun run = process(path, "Title: ", "", kModeInsertToHead);
    EXPECT_EQ(run.result, engines::kResultSuccessful);
    EXPECT_EQ(run.count, 1);
    EXPECT_EQ(test::wordText(test::readZip(path)["word/document.xml"]), "Title: body\n");
}

TEST(WordEngine, BatchPairsRunInOrder)
{
    test::TempDir dir;
    const std::string path = makeDoc(dir, "b.docx", test::para("a b"));
    // No request is given; in batch mode the pairs come from SetBatch, which has to be called
    // before ProcessFile.
    TMSWordReplacer engine(nullptr, kModeBatch, nullptr, nullptr);
    engine.CreateBackup = false;
    // Each pair works on the text the one before it left. "a b" becomes "b b" (1), the empty find
    // is skipped, and capital B matches nothing. Both b turn into c without the trailing line
    // break (2), then both get "Mr. " in front (2) and "!" behind (2). That is 7 in all.
    const std::vector<TDocumentPair> pairs{{0, "a", "b"},
                                           {0, "", "ignored"},
                                           {1, "B", "no"},
                                           {0, "b", "c\n"},
                                           {0, "c", "Mr. ", kPairInsertBefore},
                                           {0, "c", "!", kPairInsertAfter}};
    // The engine asks for pairs by numbers starting at 1, the vector counts from 0.
    engine.SetBatch(static_cast<int>(pairs.size()), [&](int i) { return pairs[static_cast<size_t>(i - 1)]; });
    EXPECT_EQ(engine.ProcessFile(path), engines::kResultSuccessful);
    EXPECT_EQ(engine.ReplaceCount, 7);
    EXPECT_EQ(test::wordText(test::readZip(path)["word/document.xml"]), "Mr. c! Mr. c!\n");
}

TEST(WordEngine, ALinkStaysALinkAndTheFileKeepsItsMode)
{
    test::TempDir dir;
    fs::create_directories(dir / "real");
    const std::string target = makeDoc(dir, "real/t.docx", test::para("x"));
    // Read and write for the owner, read for the group. A new file would not have just these
    // rights by chance, so they show that the engine carries them over.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string link = dir / "link.docx";
    fs::create_symlink(target, link);
    TUserParameters parameters;
    parameters.SetDefault("CreateBackUpCopy", "0");
    EXPECT_EQ(process(link, "x", "y", kModeReplace, &parameters).result, engines::kResultSuccessful);
    // Renaming a new copy over the link's own path would turn the link into a plain file and leave
    // the target with the old text.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(test::wordText(test::readZip(target)["word/document.xml"]), "y\n");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The target's folder may hold nothing but the document, so no working copy stays behind
    // there.
    for (const auto& entry : fs::directory_iterator(dir / "real")) EXPECT_EQ(entry.path().filename(), "t.docx");
}

TEST(WordEngine, AFailedWriteLeavesTheFileAsItWas)
{
    test::TempDir dir;
    const std::string path = makeDoc(dir, "f.docx", test::para("x"));
    const std::string before = test::readFile(path);
    TUserParameters parameters;
    parameters.SetDefault("CreateBackUpCopy", "0");
    EngineRun run;
    {
        test::FaultInjector faults;
        // Makes writing fail as on a full disk. The block ends the fault before the checks read
        // the files.
        faults.failWrite(ENOSPC);
        run = process(path, "x", "y", kModeReplace, &parameters);
    }
    EXPECT_EQ(run.result, engines::kResultFailed);
    EXPECT_EQ(run.stage, kStageSaving);
    EXPECT_TRUE(test::readFile(path) == before);
    // Looks at the whole folder, so a partly written copy is noticed under whatever name it has.
    for (const auto& entry : fs::directory_iterator(dir.path())) EXPECT_EQ(entry.path().filename(), "f.docx");
}

TEST(WordEngine, AStopRequestLeavesTheFileAsItWas)
{
    test::TempDir dir;
    const std::string path = makeDoc(dir, "s.docx", test::para("x"));
    const std::string before = test::readFile(path);
    // The flag is up before the run starts. A stopped file is reported as failed, not as
    // unchanged, since it was not fully searched.
    const std::atomic<bool> stop{true};
    EXPECT_EQ(process(path, "x", "y", kModeReplace, nullptr, &stop).result, engines::kResultFailed);
    EXPECT_EQ(test::readFile(path), before);
    EXPECT_FALSE(exists(path + "0"));
}

}  // namespace
}  // namespace vrx::documents
