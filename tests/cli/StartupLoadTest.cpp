// A run loads only the libraries it needs: the document layer's libzip (with the libcrypto it
// brings) and the office suite's bridge come when a document is met, not with every start.
// The dynamic linker itself reports what it loads (LD_DEBUG=files).

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace vrx {
namespace {

const std::string kVrx = std::string(VRX_BINARY_DIR) + "/bin/vrx";

test::ProgramRun loadsOf(std::vector<std::string> args, const std::string& folder)
{
    args.insert(args.begin(), kVrx);
    return test::runProgram(std::move(args), {"LC_ALL=C.UTF-8", "LD_DEBUG=files", "HOME=" + folder,
                                              "XDG_CONFIG_HOME=" + folder, "XDG_DATA_HOME=" + folder},
                            test::ErrorOutput::Merged, folder);
}

TEST(StartupLoads, RunsWithoutDocumentsLoadNoDocumentLibraries)
{
    test::TempDir dir;
    dir.write("plain.txt", "one line with a word\n");
    dir.write("pairs.csv", "word,WORD\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"Version", {"--version"}},
        {"Replace", {"replace", "--find", "word", "--with", "WORD", "plain.txt"}},
        {"Batch", {"batch", "--table", "pairs.csv", "plain.txt"}},
        {"Find", {"find", "--text", "word", "."}},
    };
    for (const Case& c : cases) {
        const test::ProgramRun run = loadsOf(c.args, dir.path());
        const std::string& loads = run.out;
        EXPECT_EQ(run.status, 0) << c.name << "\n" << loads.substr(loads.size() > 2000 ? loads.size() - 2000 : 0);
        ASSERT_NE(loads.find("calling init"), std::string::npos) << c.name << ": the linker said nothing";
        for (const char* library : {"libzip", "libcrypto", "vornix-office", "libuno_"})
            EXPECT_EQ(loads.find(library), std::string::npos) << c.name << " loads " << library;
    }
}

TEST(StartupLoads, ADocumentBringsTheZipLibrary)
{
    test::TempDir dir;
    dir.write("broken.docx", "PK not really a package");
    const test::ProgramRun run = loadsOf({"replace", "--find", "word", "--with", "WORD", "broken.docx"}, dir.path());
    EXPECT_NE(run.out.find("libzip"), std::string::npos);
}

}  // namespace
}  // namespace vrx
