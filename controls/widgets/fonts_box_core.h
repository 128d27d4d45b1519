#pragma once
// The rules of the font box, without Qt: which families it lists, which it
// selects at first, what sample each item shows and where its name and sample
// go.
//
// The items are every family the system offers; three lists hold the
// families that cover Latin text (the "ANSI" fonts), symbol fonts and
// Cyrillic, each once. A Latin font's name is drawn in its own face; others
// in the box's font. The sample after the name (in the drop-down list only)
// is empty for a Latin font, "Abcd" for a symbol font and "Русский" for a
// Cyrillic one when ShowRussiansCaption is on (the last wins).

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/raster/bitmap32.h"

namespace zt::controls {

inline constexpr int kFontsBoxItemHeight = 20;
inline constexpr const char* kFontsBoxDefaultFamily = "Arial";
inline constexpr const char* kSymbolSample = "Abcd";
inline constexpr const char* kRussianSample = "Русский";

struct FontFamilyInfo {
  std::string name;
  bool ansi = false;
  bool symbol = false;
  bool cyrillic = false;
};

struct FontItemLayout {
  raster::IntRect name;
  // Empty when there is no room for a sample (or no sample is drawn).
  raster::IntRect sample;
};

class TFontsBoxCore {
 public:
  // Fills the items and the three lists and picks the first selection:
  // "Arial", or where it is missing the free family that stands in for it,
  // or none (-1).
  void CreateWnd(const std::vector<FontFamilyInfo>& families);

  const std::vector<std::string>& items() const { return items_; }
  const std::vector<std::string>& FAnsiFonts() const { return ansi_; }
  const std::vector<std::string>& FSymbolsFonts() const { return symbols_; }
  const std::vector<std::string>& FRussiansFonts() const { return russians_; }
  int initialSelection() const { return selection_; }

  bool ShowRussiansCaption = true;

  // For an item index within the items.
  std::string sample(int index) const;
  bool drawsNameInOwnFace(int index) const;

  // The name from x = 4 to 4 + min(name width, item width - 4) of the item;
  // in the list the sample from the name's right + 4 to the item's right when
  // that is more than 4 pixels wide.
  static FontItemLayout layout(const raster::IntRect& item, int nameWidth, bool inList);

 private:
  using Keys = std::unordered_set<std::string>;
  static bool add(std::vector<std::string>& list, Keys& keys, const std::string& name);
  std::vector<std::string> items_, ansi_, symbols_, russians_;
  Keys itemKeys_, ansiKeys_, symbolKeys_, russianKeys_;
  int selection_ = -1;
};

}  // namespace zt::controls
