#pragma once
// The photo browser's favourite folders in the settings store, under the
// program's key: "FavoritesCount" = n, and for i = 1 .. n the name
// "FavoritesN<i>" and the path "FavoritesP<i>". Loading skips a number that
// lacks either value; saving writes the count and the pairs and leaves
// higher numbers of an older, longer list behind (the count makes readers
// ignore them). Settings failures are ignored. Loading reads only the
// numbers that are stored, whatever the count claims, and at most
// kMaxFavorites of them.

#include <cstddef>
#include <string>
#include <vector>

namespace zt::platform {
class Settings;
}

namespace zt::app {

// The most favourites loading reads: each is an item of the favourites
// menu, and a menu of more is of no use to anyone.
inline constexpr std::size_t kMaxFavorites = 1000;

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
