#include "gui/panels/FileIcons.h"

#include "panels/FolderListing.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QStyle>

namespace vrx::gui {

IconCatalog& ProgramIcons()
{
    static IconCatalog catalog;
    return catalog;
}

int IconCatalog::indexOf(const QString& iconName)
{
    const std::lock_guard<std::mutex> guard(lock_);
    const int found = static_cast<int>(names_.indexOf(iconName));
    if (found >= 0) return found;
    names_.append(iconName);
    return static_cast<int>(names_.size()) - 1;
}

QIcon IconCatalog::genericFileIcon() const
{
    if (generic_.isNull()) generic_ = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return generic_;
}
QIcon IconCatalog::folderIcon() const
{
    if (folder_.isNull()) folder_ = QIcon::fromTheme("folder", QApplication::style()->standardIcon(QStyle::SP_DirIcon));
    return folder_;
}
QIcon IconCatalog::parentIcon() const
{
    if (parent_.isNull())
        parent_ = QIcon::fromTheme("go-up", QApplication::style()->standardIcon(QStyle::SP_FileDialogToParent));
    return parent_;
}

QIcon IconCatalog::icon(int index) const
{
    QString name;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        if (index >= 0 && index < names_.size()) name = names_.at(index);
    }
    if (name.isEmpty()) return genericFileIcon();
    if (static_cast<size_t>(index) >= icons_.size()) icons_.resize(static_cast<size_t>(index) + 1);
    QIcon& cached = icons_[static_cast<size_t>(index)];
    if (cached.isNull()) cached = QIcon::fromTheme(name, genericFileIcon());
    return cached;
}

int IconCatalog::indexForExtension(std::string_view extension)
{
    const std::string key(extension);
    {
        const std::lock_guard<std::mutex> guard(lock_);
        if (auto it = byExtension_.find(key); it != byExtension_.end()) return it->second;
    }
    static const QMimeDatabase mimes;
    int index = -2;
    if (!key.empty()) {
        const QMimeType type = mimes.mimeTypeForFile("x." + QString::fromStdString(key), QMimeDatabase::MatchExtension);
        if (type.isValid() && !type.isDefault()) index = indexOf(type.iconName());
    }
    const std::lock_guard<std::mutex> guard(lock_);
    byExtension_.emplace(key, index);
    return index;
}

void IconReader::start(panels::TstateOfBrowser& state)
{
    stop();
    std::vector<std::pair<int, std::string>> work;
    {
        const panels::ReadGuard guard = panels::LockForReading(state);
        for (int i = 0; i < state.EntryCount; ++i) {
            const panels::TFileEntry& e = state.entry(i);
            if (e.Icon == -1 && !e.IsFolder()) work.emplace_back(i, panels::EntryPath(state, e));
        }
    }
    if (work.empty()) return;
    stop_ = false;
    thread_ = std::thread(&IconReader::run, this, &state, std::move(work));
}

void IconReader::stop()
{
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void IconReader::run(panels::TstateOfBrowser* state, std::vector<std::pair<int, std::string>> work)
{
    const QMimeDatabase mimes;
    for (const auto& [index, path] : work) {
        if (stop_) return;
        const QMimeType type = mimes.mimeTypeForFile(QString::fromStdString(path), QMimeDatabase::MatchContent);
        const int icon = type.isValid() && !type.isDefault() ? ProgramIcons().indexOf(type.iconName()) : -2;
        const panels::WriteGuard guard = panels::LockForWriting(*state);
        if (index < state->EntryCount) state->entry(index).Icon = icon;
    }
    if (!stop_) emit iconsRead();
}

}  // namespace vrx::gui
