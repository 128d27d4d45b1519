#include "app/browser/core/favorites.h"

#include "app/browser/core/browser_folders.h"
#include "foundation/form_placement.h"
#include "platform/settings/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

namespace zt::app {

namespace {

// The number i of a value named prefix + i (i written in decimal without
// leading zeros, the prefix matched ignoring ASCII letter case, as the
// settings match names); nullopt for any other name.
std::optional<std::int64_t> numberAfter(const std::string& name, std::string_view prefix) {
  if (name.size() <= prefix.size()) return std::nullopt;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return std::nullopt;
    }
  }
  const std::string_view digits = std::string_view(name).substr(prefix.size());
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.front() == '0') return std::nullopt;
  return number;
}

}  // namespace

void LoadFavorites(platform::Settings* settings, TFavorites& favorites) {
  if (!OpenSettingsKey(settings)) return;
  const auto count = settings->readInteger("FavoritesCount");
  if (!count) return;
  // Walk the numbers that are stored rather than 1 .. count: the count is
  // whatever the file says, and only the names present can be favourites.
  std::vector<std::int64_t> numbers;
  for (const std::string& name : settings->valueNames()) {
    const auto number = numberAfter(name, "FavoritesN");
    if (number && *number >= 1 && *number <= *count) numbers.push_back(*number);
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  for (const std::int64_t i : numbers) {
    if (favorites.FavoritesPaths.size() >= kMaxFavorites) break;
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
