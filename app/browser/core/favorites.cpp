#include "app/browser/core/favorites.h"

#include "app/browser/core/browser_folders.h"
#include "foundation/form_placement.h"
#include "platform/settings/settings.h"

namespace zt::app {

void LoadFavorites(platform::Settings* settings, TFavorites& favorites) {
  if (!OpenSettingsKey(settings)) return;
  const auto count = settings->readInteger("FavoritesCount");
  if (!count) return;
  for (std::int64_t i = 1; i <= *count; ++i) {
    const auto name = settings->readString("FavoritesN" + std::to_string(i));
    const auto path = settings->readString("FavoritesP" + std::to_string(i));
    if (!name || !path) continue;
    favorites.FavoritesNames.push_back(*name);
    favorites.FavoritesPaths.push_back(*path);
  }
}

void SaveFavorites(platform::Settings* settings, const TFavorites& favorites) {
  if (!OpenSettingsKey(settings)) return;
  const std::size_t count = favorites.FavoritesPaths.size();
  settings->writeInteger("FavoritesCount", std::int64_t(count));
  for (std::size_t i = 0; i < count; ++i) {
    const std::string n = std::to_string(i + 1);
    settings->writeString("FavoritesN" + n, i < favorites.FavoritesNames.size() ? favorites.FavoritesNames[i] : "");
    settings->writeString("FavoritesP" + n, favorites.FavoritesPaths[i]);
  }
  (void)settings->closeKey();
}

std::string favoriteNameOf(const std::string& folder) {
  std::string path = folder;
  while (!path.empty() && path.back() == '/') path.pop_back();
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? std::string("Избранное") : name;
}

}  // namespace zt::app
