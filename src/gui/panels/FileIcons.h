#pragma once
// Icons in front of every entry: by extension at once, by content from a background reader
// that never blocks the grid. An entry's Icon field holds an index into the program's icon
// list (-1: not yet read; -2: the generic file picture).

#include "panels/PanelState.h"

#include <QIcon>
#include <QMimeType>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vrx::gui {

class IconCatalog {
public:
    // The index of a theme icon name with the name to fall back on, added when new. Thread-safe.
    int indexOf(const QString& iconName, const QString& genericName = {});
    // The index of a file type's icon (its own name, then its generic name).
    int indexOf(const QMimeType& type);
    QIcon icon(int index) const;
    QIcon folderIcon() const;
    QIcon parentIcon() const;
    QIcon genericFileIcon() const;
    QIcon linkEmblem() const;
    QIcon brokenLinkEmblem() const;
    // The theme's icon for name, else for genericName, else fallback.
    static QIcon resolve(const QString& name, const QString& genericName, const QIcon& fallback);
    // The icon an extension suggests (no disk access), cached.
    int indexForExtension(std::string_view extension);

private:
    mutable std::mutex lock_;
    QStringList names_;
    // Looking an icon up in the theme is slow; each is made once, on the GUI thread.
    mutable std::vector<QIcon> icons_;
    mutable QIcon generic_, folder_, parent_, link_, broken_;
    std::unordered_map<std::string, int> byExtension_;
};

IconCatalog& ProgramIcons();

// Reads the icons of a state's entries by content on a thread of its own.
class IconReader : public QObject {
    Q_OBJECT
public:
    IconReader() = default;
    ~IconReader() override { stop(); }

    void start(panels::TstateOfBrowser& state);
    // Stops and waits; called before every re-read of the state.
    void stop();
    bool running() const { return thread_.joinable(); }

signals:
    void iconsRead();

private:
    void run(panels::TstateOfBrowser* state, std::vector<std::pair<int, std::string>> work);
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

}  // namespace vrx::gui
