#include "gui/panels/FolderWatch.h"

namespace vrx::gui {

FolderWatch::FolderWatch(QObject* parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setInterval(300);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { timer_.start(); });
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (changed) changed();
    });
}

void FolderWatch::watch(const QString& folder)
{
    if (folder == folder_) return;
    if (!folder_.isEmpty()) watcher_.removePath(folder_);
    timer_.stop();
    folder_ = folder;
    // A folder that cannot be watched (no inotify watches left) is simply not refreshed by itself.
    if (!folder_.isEmpty() && !watcher_.addPath(folder_)) folder_.clear();
}

}  // namespace vrx::gui
