/*
 * Checks how a type name ends up as an icon. Before the tests run, a theme of three plain icons is
 * written to a temporary folder and made the current one, so the lookups have known answers. One
 * test passes pairs of names to the resolver directly and then through the shared catalog. The
 * other lets a panel read a folder and looks up the icon numbers its entries received. The theme
 * folder belongs to the test object and so outlives the tests that draw on it.
 */
#include "gui/panels/BrowserForm.h"
#include "gui/panels/FileIcons.h"
#include "support/GuiTestMain.h"
#include "support/TempDir.h"

#include <QImage>

#include <filesystem>

#include <sys/stat.h>

using vrx::gui::IconCatalog;
using vrx::gui::ProgramIcons;

namespace {

// A theme that, like many, draws only a few icons: the generic text page and programs.
void installSmallTheme(vrx::test::TempDir& dir)
{
    std::filesystem::create_directories(dir / "icons/small/16");
    dir.write("icons/small/index.theme", "[Icon Theme]\nName=small\nDirectories=16\n[16]\nSize=16\nType=Fixed\n");
    // A QImage made from a size starts with undefined pixels, so it is filled before it is saved.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    for (const char* name : {"text-x-generic", "application-x-executable", "folder"})
        image.save(QString::fromStdString(dir / "icons/small/16/" + name + ".png"));
    // This replaces the search list instead of adding to it, so the themes installed in the usual
    // places are not searched.
    QIcon::setThemeSearchPaths({QString::fromStdString(dir / "icons")});
    QIcon::setThemeName("small");
}

}  // namespace

class FileIconsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installSmallTheme(theme_); }

    void aTypeFallsBackOnItsGenericIconThenOnTheBuiltIn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("generic");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own icon in the theme") << "application-x-executable" << "" << "application-x-executable";
        QTest::newRow("only the generic one") << "text-x-python" << "text-x-generic" << "text-x-generic";
        // An empty expected name stands for the built-in icon, which the test recognises by its
        // cache key: copies of one QIcon share that key.
        QTest::newRow("neither: built-in") << "x-no-such" << "x-no-such-either" << "";
        QTest::newRow("a script whose own icon the theme lacks") << "text-x-script" << "application-x-executable" << "application-x-executable";
    }
    void aTypeFallsBackOnItsGenericIconThenOnTheBuiltIn()
    {
        QFETCH(QString, name);
        QFETCH(QString, generic);
        QFETCH(QString, expected);
        const QIcon builtIn = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        const QIcon icon = IconCatalog::resolve(name, generic, builtIn);
        if (expected.isEmpty())
            QCOMPARE(icon.cacheKey(), builtIn.cacheKey());
        else
            QCOMPARE(icon.name(), expected);
        // Through the catalog, as the panels ask.
        QCOMPARE(ProgramIcons().icon(ProgramIcons().indexOf(name, generic)).name(),
                 expected.isEmpty() ? ProgramIcons().genericFileIcon().name() : expected);
    }

    void theReaderGivesTextsAndProgramsTheirIcons()
    {
        vrx::test::TempDir dir;
        dir.write("notes.py", "print('hello')\n");
        const std::string script = dir.write("run", "#!/bin/sh\necho hi\n");
        ::chmod(script.c_str(), 0755);
        vrx::gui::TBrowserForm panel("LeftBrowser");
        vrx::PanelSettings settings;
        settings.Directory = dir.path();
        panel.LoadPanelSettings(settings);
        // Gives -3 for a name the panel does not list, which keeps it apart from the -1 that the
        // wait below looks for.
        auto iconOf = [&panel](const char* name) {
            const auto& s = panel.state();
            for (int i = 0; i < s.EntryCount; ++i)
                if (s.NameOf(s.entry(i)) == name) return s.entry(i).Icon;
            return -3;
        };
        // The macro keeps running the event loop while it retries, so icons set after the folder
        // was read have time to arrive.
        QTRY_VERIFY(iconOf("notes.py") != -1 && iconOf("run") != -1);
        QCOMPARE(ProgramIcons().icon(iconOf("notes.py")).name(), QString("text-x-generic"));
        QCOMPARE(ProgramIcons().icon(iconOf("run")).name(), QString("application-x-executable"));
        QCOMPARE(ProgramIcons().folderIcon().name(), QString("folder"));
    }

private:
    vrx::test::TempDir theme_;
};

VRX_GUI_TEST_MAIN(FileIconsTest)
#include "FileIconsTest.moc"
