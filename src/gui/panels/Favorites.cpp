/*
 * Fills a menu with special folders and the user's favourites, and asks for the name of a new
 * favourite. BuildFavoritesMenu lays down the fixed items and one click handler, and
 * RebuildFavoritesMenu then replaces only the favourites between them. The handler tells items
 * apart by object name and data tag, so both functions must mark their actions the same way.
 * Folders are handed on without trailing slashes.
 */
#include "gui/panels/Favorites.h"

#include "gui/base/UiText.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace vrx::gui {

namespace {

QString textOr(int id, const char* fallback)
{
    const QString t = uiText(id);
    return t.isEmpty() ? QString(fallback) : t;
}

// The size check keeps the root folder: "/data/" becomes "/data", but "/" stays "/".
QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith('/')) path.chop(1);
    return path;
}

}  // namespace

QString SpecialFolder(int tag)
{
    switch (tag) {
    case kFavoriteDesktop: return withoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    case kFavoriteDocuments:
        return withoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // The home folder serves for kFavoriteHome and also for any tag not listed above.
    default: return withoutTrailingSlash(QDir::homePath());
    }
}

// Names and folders are paired by index, and the loop stops at the shorter list. Case is ignored
// and the first match wins; an unknown name gives an empty string.
QString FavoriteFolder(const FavoritesSettings& favorites, const QString& name)
{
    for (size_t i = 0; i < favorites.F_NAMES.size() && i < favorites.F_DIRECTORIES.size(); ++i)
        if (QString::fromStdString(favorites.F_NAMES[i]).compare(name, Qt::CaseInsensitive) == 0)
            return withoutTrailingSlash(QString::fromStdString(favorites.F_DIRECTORIES[i]));
    return {};
}

// "/data/Work/" gives "Work". For "/" nothing follows the slash, so the folder itself is proposed.
QString ProposedFavoriteName(const QString& folder)
{
    const QString trimmed = withoutTrailingSlash(folder);
    const int slash = trimmed.lastIndexOf('/');
    const QString last = slash >= 0 ? trimmed.mid(slash + 1) : trimmed;
    return last.isEmpty() ? folder : last;
}

// Call it once per menu: clear() removes the actions but not the connection, so a second call
// would run the callbacks twice per click.
void BuildFavoritesMenu(QMenu& menu, std::function<void(const QString&)> choose, std::function<void()> add)
{
    menu.clear();
    menu.setObjectName("popFavoritesFolders");
    static const struct {
        const char* name;
        const char* caption;
        int tag;
    } kFixed[] = {{"mnuSetDesktopFolder", "Desktop", kFavoriteDesktop},
                  {"mnuSetMyDocumentsFolder", "My Documents", kFavoriteDocuments},
                  {"mnuSetFavoritesFolder", "Favorites", kFavoriteHome}};
    for (const auto& item : kFixed) {
        QAction* action = menu.addAction(item.caption);
        action->setObjectName(item.name);
        action->setData(item.tag);
    }
    menu.addSeparator()->setObjectName("favoritesSeparator");
    QAction* addItem = menu.addAction(textOr(469, "Add to Favorites"));
    addItem->setObjectName("mnuAddToFavorites");
    addItem->setProperty("textId", 469);   // re-translated with the main window
    // One click handler for the special folders and the favourites, as the menu rebuilds.
    QObject::connect(&menu, &QMenu::triggered, &menu, [choose, add](QAction* action) {
        // The add item carries no data tag, so it is recognised by its object name before the tag
        // is read.
        if (action->objectName() == "mnuAddToFavorites") {
            add();
            return;
        }
        const int tag = action->data().toInt();
        if (tag == kFavoriteItem)
            choose(action->property("vrxFolder").toString());
        else if (tag >= kFavoriteDesktop && tag <= kFavoriteHome)
            choose(SpecialFolder(tag));
    });
}

// May be called repeatedly, but only after BuildFavoritesMenu, whose item order it relies on.
// Actions without data read as 0, so kFavoriteItem must not be 0, or the fixed items would be
// removed too.
void RebuildFavoritesMenu(QMenu& menu, const FavoritesSettings& favorites)
{
    QList<QAction*> actions = menu.actions();
    // Keep the five fixed items: the three folders, the separator and "Add to Favorites".
    for (QAction* action : actions)
        if (action->data().toInt() == kFavoriteItem || action->objectName() == "favoritesListSeparator") {
            // Removed at once so the list read again below holds only fixed items; deletion waits
            // for the event loop, in case the action is still in use.
            menu.removeAction(action);
            action->deleteLater();
        }
    if (favorites.F_NAMES.empty()) return;
    actions = menu.actions();
    // Index 3 follows the three folders at 0 to 2. A null pointer here makes insertAction append
    // at the end.
    QAction* fixedSeparator = actions.size() > 3 ? actions[3] : nullptr;
    auto* second = new QAction(&menu);
    second->setSeparator(true);
    second->setObjectName("favoritesListSeparator");
    // Everything goes in before the same fixed separator, so the result is folders, this
    // separator, favourites in list order, fixed separator, add item.
    menu.insertAction(fixedSeparator, second);
    for (size_t i = 0; i < favorites.F_NAMES.size() && i < favorites.F_DIRECTORIES.size(); ++i) {
        auto* item = new QAction(QString::fromStdString(favorites.F_NAMES[i]), &menu);
        item->setData(kFavoriteItem);
        // The first favourite of an equal name decides the folder, as the lookup by name does.
        item->setProperty("vrxFolder", FavoriteFolder(favorites, item->text()));
        menu.insertAction(fixedSeparator, item);
    }
}

// Only the name can be edited; it starts as the folder's last part, while the location is shown
// for information. The dialog stores nothing itself: the caller reads name() once it is accepted.
TfrmFavorites::TfrmFavorites(const QString& folder, QWidget* parent) : QDialog(parent)
{
    setObjectName("frmFavorites");
    setWindowTitle("Favorites directories");
    auto* column = new QVBoxLayout(this);
    auto* nameLabel = new QLabel(
        textOr(1900, "Please specify name for your favorite directory. (This name will be shown in the list of popup menu)"),
        this);
    nameLabel->setWordWrap(true);
    column->addWidget(nameLabel);
    edName_ = new QLineEdit(ProposedFavoriteName(folder), this);
    edName_->setObjectName("edName");
    column->addWidget(edName_);
    column->addWidget(new QLabel(textOr(1901, "Location"), this));
    auto* location = new QLineEdit(folder, this);
    location->setObjectName("edLocation");
    location->setReadOnly(true);
    column->addWidget(location);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(textOr(1903, "&Ok"), QDialogButtonBox::AcceptRole);
    buttons->addButton(textOr(1902, "&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    setMinimumWidth(420);
}

// Returns the text as typed, which may be empty or have spaces around it, since accepting does not
// check it.
QString TfrmFavorites::name() const { return edName_->text(); }

}  // namespace vrx::gui
