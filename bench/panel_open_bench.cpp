// How long a panel window takes to show the first screen of a large folder, to re-sort it,
// to choose every entry and to scroll to its end. Usage: panel_open_bench FOLDER

#include "gui/panels/BrowserForm.h"
#include "panels/Choosing.h"

#include <QApplication>

#include <chrono>
#include <cstdio>

namespace {

// Callers take the time only after the work and its repaint are done.
double ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    vrx::gui::TBrowserForm panel("LeftBrowser");
    panel.resize(700, 800);
    panel.show();
    // Handles the events that showing the window has queued, so they are not counted in the first
    // measurement.
    QApplication::processEvents();
    vrx::PanelSettings settings;
    settings.Directory = argv[1];
    auto start = std::chrono::steady_clock::now();
    panel.LoadPanelSettings(settings);
    // repaint paints before it returns, whereas update would only queue the painting and let it
    // fall outside the measured time.
    panel.grid()->viewport()->repaint();
    std::printf("first screen: %.1f ms (%d rows)\n", ms(start), panel.rowCount());
    start = std::chrono::steady_clock::now();
    panel.SortByColumn(2);
    panel.grid()->viewport()->repaint();
    std::printf("sort by size and repaint: %.1f ms\n", ms(start));
    start = std::chrono::steady_clock::now();
    // Inverting amounts to choosing all only while nothing is chosen yet. The call works on the
    // state and not on the window, so totals, status line and grid are brought up to date by hand.
    vrx::panels::ChooseInNode(panel.state(), 1, true, vrx::panels::kChooseInvert);
    vrx::panels::CountTotals(panel.state());
    panel.UpdateStatus();
    panel.grid()->viewport()->repaint();
    std::printf("choose all, totals, repaint: %.1f ms\n", ms(start));
    start = std::chrono::steady_clock::now();
    // Rows count from 0, so the last of 1000 is row 999. The loop below starts from here and needs
    // 201 rows to make its 200 steps without passing row 0.
    panel.setCursorRow(panel.rowCount() - 1);
    panel.grid()->viewport()->repaint();
    std::printf("jump to the end and repaint: %.1f ms\n", ms(start));
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
        panel.setCursorRow(panel.cursorRow() - 1);
        panel.grid()->viewport()->repaint();
    }
    std::printf("one row up and repaint: %.2f ms each\n", ms(start) / 200);
    start = std::chrono::steady_clock::now();
    // The same repaint with the cursor at rest; the difference from the figure above is the cost
    // of moving it.
    for (int i = 0; i < 50; ++i) panel.grid()->viewport()->repaint();
    std::printf("repaint alone: %.2f ms each\n", ms(start) / 50);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) panel.UpdateStatus();
    std::printf("status line alone: %.2f ms each\n", ms(start) / 50);
    return 0;
}
