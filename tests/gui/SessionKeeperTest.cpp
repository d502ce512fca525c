/*
 * Runs a SessionKeeper against a real main window on temporary files and checks what lands on
 * disk: the Basket's list and the settings, saved at intervals or when a terminating signal
 * arrives, and the list read back at start. The tests make a Session first and the keeper on its
 * form second, so the keeper goes away before the window it refers to. Timer tests use 30 ms and
 * wait with the QTRY macros, which keep the event loop running; the others use an hour, so that no
 * timed save can explain the result.
 */
#include "gui/shell/MainForm.h"
#include "gui/shell/SessionKeeper.h"
#include "panels/MultiFolder.h"
#include "platform/SystemCalls.h"
#include "support/GuiTestMain.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using vrx::gui::SessionKeeper;
using vrx::gui::TMainForm;

namespace {

// A file that does not exist reads as "", so a QTRY comparison can start polling before the first
// save.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A main window on a settings file of its own; "options" is its GeneralCheckContainer.
struct Session {
    // Members are destroyed in reverse order: the form goes before the context it refers to, and
    // the folder goes last.
    vrx::test::TempDir dir;
    std::string settings;
    std::unique_ptr<vrx::gui::ProgramContext> context;
    std::unique_ptr<TMainForm> form;
    explicit Session(std::uint32_t options = 32381)
    {
        std::filesystem::create_directories(dir / "a");
        dir.write("a/kept.txt", "k");
        settings = dir.write("vrx.ini", "[BROWSER_LEFT]\nDirectory=" + dir / "a" +
                                            "\n[MainForm]\nGeneralCheckContainer=" + std::to_string(options) + "\n");
        context = vrx::gui::ProgramContext::forTest(settings);
        form = std::make_unique<TMainForm>(*context);
    }
    void addToBasket(const char* name)
    {
        auto& basket = context->basket;
        const int node = vrx::panels::FindOrAddNode(dir / "a", basket.Master);
        vrx::panels::AddFileByPath(dir / "a", name, node, basket.Master, 0);
        basket.Refresh();
    }
    std::string basketFile() const { return SessionKeeper::basketListPath(settings); }
};

}  // namespace

class SessionKeeperTest : public QObject {
    Q_OBJECT
private slots:
    void basketAndSettingsAreWrittenAtIntervals()
    {
        Session s;
        SessionKeeper keeper(*s.form, std::chrono::milliseconds(30));
        QVERIFY(!std::filesystem::exists(s.basketFile()));   // nothing to keep yet
        s.addToBasket("kept.txt");
        s.context->settings.mainForm.Viewer = "myviewer";
        QTRY_COMPARE(readFile(s.basketFile()), s.dir / "a/kept.txt" + "\n");
        QTRY_VERIFY(readFile(s.settings).find("Viewer=myviewer") != std::string::npos);
        // Emptied, the Basket leaves no list behind to come back at the next start.
        s.context->basket.Clear();
        QTRY_VERIFY(!std::filesystem::exists(s.basketFile()));
    }

    void settingsStayUnwrittenWhenTheUserDoesNotKeepThem()
    {
        // 32381 contains 0x0800, so the mask gives 30333 and this session does not keep its
        // settings.
        Session s(32381 & ~0x0800u);
        const std::string before = readFile(s.settings);
        SessionKeeper keeper(*s.form, std::chrono::milliseconds(30));
        s.context->settings.mainForm.Viewer = "myviewer";
        s.addToBasket("kept.txt");
        // The list on disk shows that a timed save has run; comparing the settings sooner would
        // prove nothing.
        QTRY_VERIFY(std::filesystem::exists(s.basketFile()));
        QCOMPARE(readFile(s.settings), before);
    }

    void theBasketComesBackAtStart()
    {
        Session s;
        // The list is in place before the keeper is made and the count is checked without a wait,
        // so the constructor itself has to load it. The path that does not exist is dropped: two
        // lines, one entry.
        s.dir.write("basket.lst", s.dir / "a/kept.txt" + "\n/nowhere/gone.txt\n");
        SessionKeeper keeper(*s.form, std::chrono::hours(1));
        QCOMPARE(s.context->basket.Master.EntryCount, 1);
    }

    void terminatingSignalsSaveFirst_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void terminatingSignalsSaveFirst()
    {
        QFETCH(int, signal);
        Session s;
        SessionKeeper keeper(*s.form, std::chrono::hours(1));
        int ended = 0;
        keeper.onSignal = [&](int arrived) { ended = arrived; };
        s.addToBasket("kept.txt");
        s.context->settings.mainForm.Editor = "myeditor";
        vrx::os::raise(signal);
        // The files are read once, without retrying, after the callback has reported, so saving
        // has to be finished before onSignal is called.
        QTRY_COMPARE(ended, signal);
        QCOMPARE(readFile(s.basketFile()), s.dir / "a/kept.txt" + "\n");
        QVERIFY(readFile(s.settings).find("Editor=myeditor") != std::string::npos);
    }
};

VRX_GUI_TEST_MAIN(SessionKeeperTest)
#include "SessionKeeperTest.moc"
