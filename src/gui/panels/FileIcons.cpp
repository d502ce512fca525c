/*
 * Gives each theme icon name a small number that entries can store, and turns the number back into
 * a picture when a row is painted. Numbers may be handed out on any thread, under lock_; the
 * pictures are cached without that lock, so only the GUI thread may ask for them. The reader
 * copies its work list from the state, probes the files on its own thread, and writes each result
 * back under the state's write lock. It knows an entry only by its index, so it has to be stopped
 * before the entries are replaced or reordered.
 */
#include "gui/panels/FileIcons.h"

#include "panels/FolderListing.h"
#include "platform/SystemCalls.h"

#include <QApplication>
#include <QMimeDatabase>
#include <QStyle>

namespace vrx::gui {

IconCatalog& ProgramIcons()
{
    static IconCatalog catalog;
    return catalog;
}

int IconCatalog::indexOf(const QString& iconName, const QString& genericName)
{
    // Both names share one key, split again in icon(): "text-x-python" and "text-x-generic" are
    // joined by a line feed. The same icon with another fallback therefore gets a number of its
    // own.
    const QString key = genericName.isEmpty() ? iconName : iconName + '\n' + genericName;
    const std::lock_guard<std::mutex> guard(lock_);
    const int found = static_cast<int>(names_.indexOf(key));
    if (found >= 0) return found;
    // Names are only appended, so a number already stored in an entry keeps its meaning.
    names_.append(key);
    return static_cast<int>(names_.size()) - 1;
}

int IconCatalog::indexOf(const QMimeType& type) { return indexOf(type.iconName(), type.genericIconName()); }

QIcon IconCatalog::resolve(const QString& name, const QString& genericName, const QIcon& fallback)
{
    // Many themes draw only the generic kinds (text-x-generic, not text-x-python).
    if (!name.isEmpty() && QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    if (!genericName.isEmpty() && QIcon::hasThemeIcon(genericName)) return QIcon::fromTheme(genericName);
    return fallback;
}

QIcon IconCatalog::linkEmblem() const
{
    if (link_.isNull()) link_ = resolve("emblem-symbolic-link", {}, QApplication::style()->standardIcon(QStyle::SP_ArrowRight));
    return link_;
}

QIcon IconCatalog::brokenLinkEmblem() const
{
    if (broken_.isNull())
        broken_ = resolve("emblem-unreadable", "dialog-error", QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical));
    return broken_;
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
        // The name is copied out under the lock because the reader may be appending; the slow
        // theme lookup then runs with the lock released.
        const std::lock_guard<std::mutex> guard(lock_);
        if (index >= 0 && index < names_.size()) name = names_.at(index);
    }
    if (name.isEmpty()) return genericFileIcon();
    if (static_cast<size_t>(index) >= icons_.size()) icons_.resize(static_cast<size_t>(index) + 1);
    QIcon& cached = icons_[static_cast<size_t>(index)];
    // A key without a line feed yields an empty second section, which resolve() skips.
    if (cached.isNull()) cached = resolve(name.section('\n', 0, 0), name.section('\n', 1), genericFileIcon());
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
    // -2 is cached as well, so an unknown extension costs one lookup only.
    int index = -2;
    if (!key.empty()) {
        const QMimeType type = mimes.mimeTypeForFile("x." + QString::fromStdString(key), QMimeDatabase::MatchExtension);
        if (type.isValid() && !type.isDefault()) index = indexOf(type);
    }
    // Locked a second time rather than held throughout: indexOf() takes the same non-recursive
    // mutex and would deadlock.
    const std::lock_guard<std::mutex> guard(lock_);
    byExtension_.emplace(key, index);
    return index;
}

void IconReader::start(panels::TstateOfBrowser& state)
{
    // Must come first: assigning to a thread that is still joinable ends the program, and joining
    // under the read lock below could block a worker waiting to write.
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
    // stop() leaves the flag set; without this reset the new thread would return at its first
    // file.
    stop_ = false;
    thread_ = std::thread(&IconReader::run, this, &state, std::move(work));
}

void IconReader::stop()
{
    // The flag is looked at between files, so the wait lasts as long as the file in hand. The
    // caller must not hold the state's lock.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void IconReader::run(panels::TstateOfBrowser* state, std::vector<std::pair<int, std::string>> work)
{
    const QMimeDatabase mimes;
    for (const auto& [index, path] : work) {
        if (stop_) return;
        const QMimeType type = mimes.mimeTypeForFile(QString::fromStdString(path), QMimeDatabase::MatchContent);
        struct stat st {};
        const bool executable = os::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) != 0;
        int icon = -2;
        const bool known = type.isValid() && !type.isDefault();
        // A program shows its own type's icon where the theme has one, else the program icon.
        if (executable)
            icon = ProgramIcons().indexOf(known ? type.iconName() : QString("application-x-executable"),
                                          "application-x-executable");
        else if (known)
            icon = ProgramIcons().indexOf(type);
        // Taken per entry and held for one assignment, so painting hardly waits for the disk work.
        const panels::WriteGuard guard = panels::LockForWriting(*state);
        if (index < state->EntryCount) state->entry(index).Icon = icon;
    }
    // Emitted on the worker thread; an automatic connection queues it for a receiver that lives in
    // another thread.
    if (!stop_) emit iconsRead();
}

}  // namespace vrx::gui
