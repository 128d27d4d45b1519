/*
 * Sorts the families into the item list and three coverage lists, then answers questions about an
 * item by looking its key up in the matching set. CreateWnd has to run before sample and
 * drawsNameInOwnFace give anything but their empty answers.
 */
#include "controls/widgets/fonts_box_core.h"

#include <algorithm>

#include "platform/raster/font_service.h"

namespace zt::controls {

bool TFontsBoxCore::add(std::vector<std::string>& list, Keys& keys, const std::string& name) {
  if (!keys.insert(raster::familyKey(name)).second) return false;
  list.push_back(name);
  return true;
}

void TFontsBoxCore::CreateWnd(const std::vector<FontFamilyInfo>& families) {
  // The reset below would put this setting back to its default, so it is carried across.
  const bool showRussians = ShowRussiansCaption;
  *this = TFontsBoxCore();
  ShowRussiansCaption = showRussians;
  for (const FontFamilyInfo& f : families) {
    if (f.name.empty()) continue;
    // A repeated family adds no second item, but its coverage flags still count.
    add(items_, itemKeys_, f.name);
    if (f.ansi) add(ansi_, ansiKeys_, f.name);
    if (f.symbol) add(symbols_, symbolKeys_, f.name);
    if (f.cyrillic) add(russians_, russianKeys_, f.name);
  }
  const auto indexOf = [&](std::string_view name) {
    const std::string key = raster::familyKey(name);
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (raster::familyKey(items_[i]) == key) return int(i);
    }
    return -1;
  };
  selection_ = indexOf(kFontsBoxDefaultFamily);
  if (selection_ < 0) {
    const std::string_view alias = raster::fontFamilyAlias(kFontsBoxDefaultFamily);
    if (!alias.empty()) selection_ = indexOf(alias);
  }
}

std::string TFontsBoxCore::sample(int index) const {
  if (index < 0 || index >= int(items_.size())) return {};
  const std::string key = raster::familyKey(items_[std::size_t(index)]);
  std::string text;
  if (symbolKeys_.count(key)) text = kSymbolSample;
  if (ShowRussiansCaption && russianKeys_.count(key)) text = kRussianSample;
  return text;
}

bool TFontsBoxCore::drawsNameInOwnFace(int index) const {
  if (index < 0 || index >= int(items_.size())) return false;
  return ansiKeys_.count(raster::familyKey(items_[std::size_t(index)])) > 0;
}

FontItemLayout TFontsBoxCore::layout(const raster::IntRect& item, int nameWidth, bool inList) {
  FontItemLayout result;
  const int left = item.left + 4;
  // For an item from 0 to 200, a name 50 wide spans 4 to 54 and its sample 58 to 200; a name 300
  // wide is cut to 196, ends at 200 and leaves no room for a sample.
  const int nameRight = left + std::max(0, std::min(nameWidth, item.width() - 4));
  result.name = {left, item.top, nameRight, item.bottom};
  if (inList && item.right - (nameRight + 4) > 4) result.sample = {nameRight + 4, item.top, item.right, item.bottom};
  return result;
}

}  // namespace zt::controls
