// Renders the main window in each panel mode, then every window in English and in German
// ("-de"), into PNG files (docs/screenshots), offscreen.
// Usage: vornix-screenshots OUTPUT_FOLDER SAMPLE_FOLDER

#include "gui/panels/BrowserForm.h"
#include "gui/shell/MainForm.h"
#include "panels/MultiFolder.h"
#include "support/GuiTestMain.h"
#include "WindowGallery.h"

#include <QDir>

#include <fstream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vrx::test::useKnownFont();
    // Both folders are required; without them the tool ends with status 2 before it writes
    // anything.
    if (argc < 3) return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const std::string sample = argv[2];
    // Qt itself reads this variable and scales the windows. Here it just changes the file names,
    // so a run at double size does not overwrite the pictures of a normal one.
    const QString suffix = qEnvironmentVariable("QT_SCALE_FACTOR") == "2" ? "@2x" : "";
    QDir().mkpath(out);
    struct Shot {
        const char* name;
        int leftMode;
        int rightMode;
        int basketMode;
        int toolMode;
    } shots[] = {{"browser-full", 2, 2, 2, 1},  {"browser-brief", 1, 2, 2, 1}, {"basket-grouped", 2, 4, 2, 1},
                 {"basket-list", 1, 4, 1, 1},   {"main-replacer", 2, 2, 2, 4}, {"main-finder", 2, 2, 2, 2}};
    for (const Shot& shot : shots) {
        const std::string ini = (QDir::tempPath() + "/vornix-shot.ini").toStdString();
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete when the context reads it. The next shot writes over the same file.
        std::ofstream(ini) << "[MainForm]\nLayout=243\nCurrentMode=" << shot.toolMode << "\n[BROWSER_LEFT]\nDirectory=" << sample << "/Documents\nBrowserMode="
                           << shot.leftMode << "\n[BROWSER_RIGHT]\nDirectory=" << sample << "\nBrowserMode=" << shot.rightMode
                           << "\nBasketMode=" << shot.basketMode << "\n";
        auto context = vrx::gui::ProgramContext::forTest(ini);
        for (const char* name : {"Documents/report.txt", "Documents/notes.md", "Pictures/holiday.png", "budget.xlsx"}) {
            const std::string path = sample + "/" + name;
            // Splits at the last slash: SAMPLE/Documents/report.txt becomes the folder
            // SAMPLE/Documents and the name report.txt. The two files from Documents share one
            // node.
            const std::string folder = path.substr(0, path.rfind('/'));
            const int node = vrx::panels::FindOrAddNode(folder, context->basket.Master);
            vrx::panels::AddFileByPath(folder, path.substr(path.rfind('/') + 1), node, context->basket.Master, 0);
        }
        context->basket.Refresh();
        vrx::gui::TMainForm form(*context);
        form.resize(900, 560);
        form.show();
        if (shot.rightMode == 4) {
            form.rightPanel()->SetDisplayMode(vrx::gui::kModeBasket);
            form.rightPanel()->setBasketMode(shot.basketMode);
        }
        form.leftPanel()->grid()->setFocus();
        // Runs the event loop for a moment so that painting and late updates, such as file icons,
        // can take place before the picture is taken.
        QTest::qWait(300);
        form.grab().save(out + "/" + shot.name + suffix + ".png");
    }
    for (const char* language : {"", "deutsch.lng"}) {
        // The language is set before the gallery is made, so that its windows are built with the
        // texts of that language.
        vrx::test::useLanguage(language);
        const QString tag = *language != 0 ? "-de" : "";
        vrx::test::WindowGallery gallery;
        gallery.each([&](const QString& name, QWidget& window) {
            window.grab().save(out + "/window-" + name + tag + suffix + ".png");
        });
    }
    return 0;
}
