#pragma once
// The description of a 2D text picture: the text rasteriser's properties
// with a string form of their own. The string is a small document (root
// "TEXTDATA", one child per property) whose text is escaped so that it holds
// no angle brackets: "<" -> "**ot**", ">" -> "**ct**", then "&gt;" ->
// "&gmpt;" and "&lt;" -> "&lmpt;". It always begins with "**ot**?xml", is a
// texture key and is stored in documents.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/pictures/picture_files.h"
#include "engine/text/gr32_text.h"

namespace zt::engine {

class TTextData : public TGR32_Text {
 public:
  // The step by which a text too large for the largest texture side shrinks.
  static constexpr float kShrinkStep = 0.5f;

  std::string SaveToString() const;
  // False, changing nothing, unless the string is a text description. Each
  // property is set through its setter from its element, or its default
  // when the element is missing or its value is not one the property takes.
  bool LoadFromString(const std::string& XMLData);

  // A 32-bit picture of the text, no side above MaxTextureSize (the font
  // shrinks in steps of 0.5 until it fits, but not below 1), at least 2 x 2;
  // only sized with OnlySize.
  std::unique_ptr<TPictureBitmap> CreateBitmap(bool OnlySize, int MaxTextureSize);
  // The size CreateBitmap would make (the same shrinking), without the
  // minimum of 2.
  void GetBitmapSize(int MaxTextureSize, int& Width, int& Height);

 private:
  // Shrinks until the full size fits; the block size (W, H) and the full
  // size (W2, H2).
  void shrinkToFit(int MaxTextureSize, float& W, float& H, float& W2, float& H2);
};

// The escaping of the text description string and its undoing.
std::string EscapeTextData(const std::string& document);
std::string UnescapeTextData(const std::string& escaped);

}  // namespace zt::engine
