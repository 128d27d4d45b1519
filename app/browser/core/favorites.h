#pragma once
// The photo browser's favourite folders in the settings store, under the
// program's key: "FavoritesCount" = n, and for i = 1 .. n the name
// "FavoritesN<i>" and the path "FavoritesP<i>". Loading skips a number that
// lacks either value; saving writes the count and the pairs and leaves
// higher numbers of an older, longer list behind (the count makes readers
// ignore them). Settings failures are ignored.

#include <string>
#include <vector>

namespace zt::platform {
class Settings;
}

namespace zt::app {

struct TFavorites {
  std::vector<std::string> FavoritesNames;
  std::vector<std::string> FavoritesPaths;
};

// Appends what the settings hold to favorites.
void LoadFavorites(platform::Settings* settings, TFavorites& favorites);
void SaveFavorites(platform::Settings* settings, const TFavorites& favorites);

// The name a new favourite of folder gets: its last component, or
// "Избранное" when there is none (the root).
std::string favoriteNameOf(const std::string& folder);

}  // namespace zt::app
