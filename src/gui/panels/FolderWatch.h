#pragma once
// Tells when the folder a panel shows changes outside the program: one call per burst of
// changes, a short while after the last one, so a copy of many files costs one re-read.

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <functional>

namespace vrx::gui {

class FolderWatch : public QObject {
public:
    explicit FolderWatch(QObject* parent = nullptr);

    // The folder to watch; empty: none.
    void watch(const QString& folder);
    QString folder() const { return folder_; }
    // Calls changed again after the delay (the panel could not re-read just now).
    void later() { timer_.start(); }

    std::function<void()> changed;

private:
    QFileSystemWatcher watcher_;
    QTimer timer_;
    QString folder_;
};

}  // namespace vrx::gui
