#pragma once
// Favourite folders: the pop-up menu of the drive bars (Desktop, Documents, the home folder,
// then the user's favourites) and the dialog that adds the active panel's folder.

#include "core/Settings.h"

#include <QDialog>
#include <QMenu>

#include <functional>

class QLineEdit;

namespace vrx::gui {

// Tags of the fixed items.
inline constexpr int kFavoriteDesktop = 1;
inline constexpr int kFavoriteDocuments = 2;
inline constexpr int kFavoriteHome = 3;
inline constexpr int kFavoriteItem = -1;

// The folder of a fixed item, without trailing "/".
QString SpecialFolder(int tag);

// The menu: five fixed items made once; RebuildFavoritesMenu brings the favourites in line.
// choose receives the folder to show; add runs "Add to Favorites".
void BuildFavoritesMenu(QMenu& menu, std::function<void(const QString& folder)> choose, std::function<void()> add);
void RebuildFavoritesMenu(QMenu& menu, const FavoritesSettings& favorites);
// The folder of a favourite by its name (the first equal name, letter case ignored).
QString FavoriteFolder(const FavoritesSettings& favorites, const QString& name);
// The proposed name of a folder: its last component, or the whole path for a root.
QString ProposedFavoriteName(const QString& folder);

class TfrmFavorites : public QDialog {
    Q_OBJECT
public:
    TfrmFavorites(const QString& folder, QWidget* parent = nullptr);
    QString name() const;
    QLineEdit* nameEdit() const { return edName_; }

private:
    QLineEdit* edName_ = nullptr;
};

}  // namespace vrx::gui
