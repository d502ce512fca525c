// Packages that are damaged, disguised or built to exhaust memory: each fails alone, with the
// reason a user can act on, and nothing is written.
#include "documents/CellEngines.h"
#include "documents/MSWordReplacer.h"

#include "core/UserParameters.h"
#include "documents/DocumentEdit.h"
#include "engines/ResultCodes.h"

#include "documents/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace vrx::documents {
namespace {

namespace fs = std::filesystem;

// The engine lives only inside the run helpers, so its result and reason are copied out here
// before it is destroyed.
struct Outcome {
    int result = 0;
    std::string reason;
};

Outcome runWord(const std::string& path, const TUserParameters* parameters = nullptr)
{
    // The search is for x. A document that opens and holds an x ends as successful, one that opens
    // without an x ends as unchanged, and the tests below use that difference to tell "opened"
    // from "refused".
    const auto request = engines::InitReplacerStructure("x", "y", {});
    TMSWordReplacer engine(nullptr, kModeReplace, &request, parameters);
    engine.CreateBackup = false;
    Outcome out;
    out.result = engine.ProcessFile(path);
    out.reason = engine.Reason.Text;
    return out;
}

// Takes the common base of the workbook and slide engines, so one helper serves both. The caller
// builds the engine and keeps it.
Outcome runCells(TCellDocumentReplacer& engine, const std::string& path)
{
    engine.CreateBackup = false;
    Outcome out;
    out.result = engine.ProcessFile(path);
    out.reason = engine.Reason.Text;
    return out;
}

// A compound file (the older binary kinds' container) whose directory names this stream.
std::string compoundFileWith(const std::string& stream)
{
    // The length is given as 8 so that exactly the signature bytes are taken. The rest of the
    // header stays zero, so nothing in it points to a directory: the name simply lies at offset
    // 1024.
    std::string bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bytes.resize(1024, '\0');
    for (const char c : stream) {
        bytes.push_back(c);
        // Names in a compound file are UTF-16 with the low byte first, so each ASCII letter is
        // followed by a zero byte: "Workbook" takes 16 bytes.
        bytes.push_back('\0');
    }
    bytes.resize(2048, '\0');
    return bytes;
}

// A Word package whose main part is this many bytes of one letter: tiny packed, huge unpacked.
std::string bombDoc(const test::TempDir& dir, const std::string& name, size_t bytes)
{
    test::DocxSpec spec;
    // One repeated letter is close to the best case for deflate, which can reach about 1000 to 1,
    // so 8 MB shrinks to some kilobytes and goes far over a ratio of 200.
    spec.body = "<w:p><w:r><w:t>" + std::string(bytes, 'a') + "</w:t></w:r></w:p>";
    const std::string path = dir / name;
    test::writeZip(path, test::docxParts(spec));
    return path;
}

// The package claims in its headers that its main part unpacks to `claimed` bytes.
std::string claimingDoc(const test::TempDir& dir, const std::string& name, std::uint32_t claimed)
{
    test::DocxSpec spec;
    spec.body = test::para("x");
    const std::string path = dir / name;
    test::writeZip(path, test::docxParts(spec));
    // The package is first written as a sound one and then patched in place. Just the size fields
    // change, so the packed data still holds the small part.
    std::string bytes = test::readFile(path);
    const std::string part = "word/document.xml";
    // Local header: size at 22; central directory entry: size at 24. Both before the name.
    for (size_t at = bytes.find(part); at != std::string::npos; at = bytes.find(part, at + 1)) {
        // The part's name may also occur outside the headers, so a hit counts only if the right
        // signature stands a full header length before it: 46 bytes for a central entry, 30 for a
        // local one. Testing `at` first keeps the unsigned subtraction from wrapping.
        const bool central = at >= 46 && bytes.compare(at - 46, 4, "PK\x01\x02") == 0;
        const bool local = at >= 30 && bytes.compare(at - 30, 4, "PK\x03\x04") == 0;
        // Both headers get the same claim, so they still agree with each other. The bytes are
        // copied in the machine's own order, and zip stores the low byte first, so this relies on
        // a little-endian machine.
        if (central) std::memcpy(bytes.data() + at - 46 + 24, &claimed, 4);
        if (local) std::memcpy(bytes.data() + at - 30 + 22, &claimed, 4);
    }
    // Writes over the sound package under the same name.
    return dir.write(name, bytes);
}

TEST(HostilePackage, EachFailsAloneWithItsReason)
{
    test::TempDir dir;
    test::DocxSpec broken;
    broken.body = "<w:p><w:r><w:t>x</w:t></w:r>";   // the paragraph never ends
    const std::string notWellFormed = dir / "broken.docx";
    test::writeZip(notWellFormed, test::docxParts(broken));
    struct Case {
        const char* name;
        std::string path;
        int result;
        std::string reason;   // a part of the reason
    };
    // The claimed size 0xF0000000 is 4026531840 bytes, which divided by 1048576 gives the 3840 MB
    // in the expected reason. Encryption has a result of its own, protected, because the user can
    // lift it; the other cases are plain failures.
    const Case cases[] = {
        {"damaged zip", dir.write("damaged.docx", "PK\x03\x04 not really"), engines::kResultFailed, "damaged"},
        {"not well-formed", notWellFormed, engines::kResultFailed, "not well-formed XML"},
        {"encrypted", dir.write("secret.docx", compoundFileWith("EncryptedPackage")), engines::kResultProtected,
         "encrypted: open it with its password and save it without one"},
        {"older Word named .docx", dir.write("old.docx", compoundFileWith("WordDocument")), engines::kResultFailed,
         "older Office file"},
        {"claims 4 GB", claimingDoc(dir, "claims.docx", 0xF0000000u), engines::kResultFailed, "would unpack to 3840 MB"},
        {"zip bomb", bombDoc(dir, "bomb.docx", 8u << 20), engines::kResultFailed, "packed more than 200 times"},
    };
    for (const Case& c : cases) {
        const std::string before = test::readFile(c.path);
        const Outcome out = runWord(c.path);
        EXPECT_EQ(out.result, c.result) << c.name;
        EXPECT_NE(out.reason.find(c.reason), std::string::npos) << c.name << ": " << out.reason;
        // Compared inside EXPECT_TRUE, so a mismatch does not print whole binary packages.
        EXPECT_TRUE(test::readFile(c.path) == before) << c.name;
    }

    // The workbook and slide engines tell the same.
    const std::string book = dir.write("old.xlsx", compoundFileWith("Workbook"));
    // No request is handed over: both files have to be refused before there is anything to search
    // for.
    TMSExcelReplacer excel(nullptr, kModeReplace, nullptr, false, 0);
    const Outcome oldBook = runCells(excel, book);
    EXPECT_EQ(oldBook.result, engines::kResultFailed);
    EXPECT_NE(oldBook.reason.find("older Office file"), std::string::npos) << oldBook.reason;
    const std::string slides = dir.write("secret.pptx", compoundFileWith("EncryptedPackage"));
    TMSPowerPointReplacer powerPoint(nullptr, kModeReplace, nullptr, false, 0);
    const Outcome secret = runCells(powerPoint, slides);
    EXPECT_EQ(secret.result, engines::kResultProtected);
    EXPECT_NE(secret.reason.find("encrypted"), std::string::npos) << secret.reason;
}

TEST(HostilePackage, TheBoundsAreSettings)
{
    test::TempDir dir;
    const std::string bomb = bombDoc(dir, "bomb.docx", 8u << 20);
    TUserParameters lenient;
    // 5000 lies above what deflate can reach, so the ratio no longer stops the bomb. Its text has
    // no x, hence unchanged rather than successful.
    lenient.SetValue("OFFICE_MAX_PACKING_RATIO", "5000");
    EXPECT_EQ(runWord(bomb, &lenient).result, engines::kResultUnchanged);

    // 2 MB of varied text packs far less than 200 times, but is above a 1 MB part bound.
    std::string varied;
    // The loop ends after roughly 200,000 numbers, so i * 7919 stays below 2^31 and fits an int.
    // Digits and spaces contain no x, so an accepted file ends as unchanged.
    for (int i = 0; varied.size() < (2u << 20); ++i) varied += std::to_string(i * 7919) + " ";
    test::DocxSpec spec;
    spec.body = test::para(varied);
    const std::string big = dir / "big.docx";
    test::writeZip(big, test::docxParts(spec));
    // With the default bounds the same file is accepted, which shows that the refusal below comes
    // from the 1 MB setting alone.
    EXPECT_EQ(runWord(big).result, engines::kResultUnchanged);
    TUserParameters strict;
    strict.SetValue("OFFICE_MAX_PART_MB", "1");
    const Outcome refused = runWord(big, &strict);
    EXPECT_EQ(refused.result, engines::kResultFailed);
    EXPECT_NE(refused.reason.find("more than the bound of 1 MB"), std::string::npos) << refused.reason;
}

// Under a memory limit a part that cannot be held fails its file; the program goes on.
TEST(HostilePackage, AFailedAllocationFailsTheFileAndNotTheRun)
{
    test::TempDir dir;
    const std::string claims = claimingDoc(dir, "claims.docx", 0xF0000000u);
    const std::string fine = dir / "fine.docx";
    test::DocxSpec spec;
    spec.body = test::para("x");
    test::writeZip(fine, test::docxParts(spec));
    // The limit is set in a child process, since a lowered hard limit cannot be raised again
    // without privilege and would stay on the remaining tests. Both packages are made before the
    // fork, outside the limit.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 1 GB of address space is enough for the small document but not for the 3840 MB that the
        // other one claims.
        const rlimit limit{std::uint64_t(1) << 30, std::uint64_t(1) << 30};
        setrlimit(RLIMIT_AS, &limit);
        TUserParameters unbounded;
        // Both bounds are raised out of the way, so that the allocation itself has to fail: 100000
        // MB is above the claimed 3840 MB.
        unbounded.SetValue("OFFICE_MAX_PART_MB", "100000");
        unbounded.SetValue("OFFICE_MAX_PACKING_RATIO", "100000000");
        const Outcome first = runWord(claims, &unbounded);
        // Runs in the same process after the failure, and must still replace its x.
        const Outcome second = runWord(fine, &unbounded);
        const bool ok = first.result == engines::kResultFailed && first.reason.find("memory") != std::string::npos &&
                        second.result == engines::kResultSuccessful;
        // _exit skips destructors and exit handlers, so the child does not tear down its copies of
        // the parent's objects, such as `dir`, or go on into the other tests.
        _exit(ok ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exception that nobody catches would abort the child, which shows here as an end by signal
    // and not as an exit code.
    ASSERT_TRUE(WIFEXITED(status)) << "the run ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace vrx::documents
