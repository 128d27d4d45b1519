/*
 * Turns a text object into an escaped XML string and back, and renders it into a bitmap held
 * within a texture limit. Loading unescapes and parses, then hands the values to the inherited
 * setters, with numbers checked for range so that a damaged one becomes a fallback. CreateBitmap
 * and GetBitmapSize both run shrinkToFit first, which lowers the object's own font height and
 * leaves it lowered, so a later save writes the smaller height.
 */
#include "engine/text/text_data.h"

#include <algorithm>
#include <cmath>

#include "engine/text/text_lines.h"
#include "foundation/project_file.h"

namespace zt::engine {
namespace {

constexpr const char* kRoot = "TEXTDATA";
constexpr std::int64_t kMaxColor = 0xFFFFFFFFLL;
// A contour wider than the glyphs' height is no contour a user sets.
constexpr double kMaxContureLength = 100;

// Taken as 64 bits so that negative or oversized numbers are seen before the cast: -1 and
// 0x100000000 both give the fallback.
raster::Color32 colorOr(std::int64_t v, raster::Color32 fallback) {
  return v >= 0 && v <= kMaxColor ? raster::Color32(v) : fallback;
}

template <class Enum>
Enum enumOr(std::int64_t v, int count, Enum fallback) {
  return v >= 0 && v < count ? Enum(v) : fallback;
}

}  // namespace

// Leaves no angle bracket and no &lt; or &gt; behind, so the result can sit as text inside another
// XML document: a&lt;b becomes a&lmpt;b.
std::string EscapeTextData(const std::string& document) {
  std::string s = ReplaceAll(document, "<", "**ot**");
  s = ReplaceAll(s, ">", "**ct**");
  s = ReplaceAll(s, "&gt;", "&gmpt;");
  return ReplaceAll(s, "&lt;", "&lmpt;");
}

std::string UnescapeTextData(const std::string& escaped) {
  std::string s = ReplaceAll(escaped, "**ot**", "<");
  s = ReplaceAll(s, "**ct**", ">");
  s = ReplaceAll(s, "&gmpt;", "&gt;");
  return ReplaceAll(s, "&lmpt;", "&lt;");
}

// Enums are written as numbers, so their order is part of the format. Font scale and skew and the
// gradient's shift, rotation and reverse are not written.
std::string TTextData::SaveToString() const {
  TProjectFile f;
  TElementDocXML* root = f.AddElementXML(kRoot, nullptr);
  f.WriteString(root, "Text", Text());
  f.WriteString(root, "FontName", FontName());
  f.WriteDouble(root, "FontH", FontHeight());
  f.WriteInteger(root, "FontStyle", FontStyle());
  f.WriteInteger(root, "CoreHAlign", CoreHAlign());
  f.WriteInteger(root, "CoreVAlign", CoreVAlign());
  f.WriteBoolean(root, "ShadowEnable", ShadowEnable());
  f.WriteInteger(root, "FillMode", FillMode());
  f.WriteInteger(root, "FillSolid", FillSolid());
  f.WriteInteger(root, "FillGradientColor1", FillGradient().Color1());
  f.WriteInteger(root, "FillGradientColor2", FillGradient().Color2());
  f.WriteInteger(root, "FillGradientStyle", int(FillGradient().Style()));
  f.WriteString(root, "FillTextureName", FillTextureName());
  f.WriteBoolean(root, "ContureEnable", ContureEnable());
  f.WriteDouble(root, "ContureLength", ContureLength());
  f.WriteInteger(root, "ContureColor", ContureColor());
  f.WriteDouble(root, "CoreAngle", CoreAngle());
  return EscapeTextData(f.RevazeXML().AsString());
}

bool TTextData::LoadFromString(const std::string& XMLData) {
  const std::string text = UnescapeTextData(XMLData);
  // The setters run only past these checks, so a false result leaves the object unchanged.
  if (text.size() <= 10 || text.compare(0, 5, "<?xml") != 0) return false;
  TProjectFile f;
  if (!f.RevazeXML().LoadFromString(text)) return false;
  const TElementDocXML* root = f.GetRoot();
  if (root == nullptr) return false;

  SetText(f.ReadString(root, "Text", ""));
  SetFontName(f.ReadString(root, "FontName", DefaultTextFontName));
  const double height = f.ReadDouble(root, "FontH", FontHeight());
  // Clamped as a double, since narrowing an out-of-range double to float is undefined; a stored 0
  // is then raised to 1 by DoSetFontHeight.
  SetFontHeight(std::isfinite(height) ? float(std::clamp(height, 0.0, double(kMaxTextFontHeight))) : FontHeight());
  const std::int64_t style = f.ReadInteger(root, "FontStyle", 0);
  SetFontStyle(style >= 0 && style <= kAllFontStyles ? TFontStyles(style) : 0);
  SetCoreHAlign(enumOr(f.ReadInteger(root, "CoreHAlign", tahCenter), 3, tahCenter));
  SetCoreVAlign(enumOr(f.ReadInteger(root, "CoreVAlign", tavCenter), 3, tavCenter));
  SetShadowEnable(f.ReadBoolean(root, "ShadowEnable", false));
  SetFillMode(enumOr(f.ReadInteger(root, "FillMode", tfmSolid), 3, tfmSolid));
  SetFillSolid(colorOr(f.ReadInteger(root, "FillSolid", 0xFFFFFFFFLL), 0xFFFFFFFFu));
  FillGradient().SetColor1(colorOr(f.ReadInteger(root, "FillGradientColor1", 0xFFFFFFFFLL), 0xFFFFFFFFu));
  FillGradient().SetColor2(colorOr(f.ReadInteger(root, "FillGradientColor2", 0xFF7F7F7FLL), 0xFF7F7F7Fu));
  const TGR32_GradientStyle current = FillGradient().Style();
  FillGradient().SetStyle(
      enumOr(f.ReadInteger(root, "FillGradientStyle", int(current)), raster::kGradientStyleCount, current));
  SetFillTextureName(f.ReadString(root, "FillTextureName", ""));
  SetContureEnable(f.ReadBoolean(root, "ContureEnable", false));
  const double contour = f.ReadDouble(root, "ContureLength", 1);
  SetContureLength(std::isfinite(contour) && contour >= 0 && contour <= kMaxContureLength ? float(contour) : 1.f);
  SetContureColor(colorOr(f.ReadInteger(root, "ContureColor", 0xFF000000LL), 0xFF000000u));
  const double angle = f.ReadDouble(root, "CoreAngle", 0);
  SetCoreAngle(std::isfinite(angle) && std::fabs(angle) <= 1e6 ? float(angle) : 0.f);
  return true;
}

void TTextData::shrinkToFit(int MaxTextureSize, float& W, float& H, float& W2, float& H2) {
  const float limit = float(std::max(MaxTextureSize, 1));
  auto measure = [&] { BlockAndFullSize(W, H, W2, H2, true); };
  measure();
  auto fits = [&] { return W2 <= limit && H2 <= limit; };
  if (fits()) return;
  // The size grows in proportion to the height (plus the one pixel of
  // FullSize; the face takes the height in whole pixels, hence the margin of
  // one), so every height above this one is too large: skip them in whole
  // steps.
  const float over = std::max(W2 / limit, H2 / limit);
  // A limit of 1024, W2 of 2048 and height 96 give over = 2 and a target of 48 * 1.01 + 1 = 49.48.
  // Flooring the steps keeps the height at or above it, and the loop below does the rest.
  if (over > 1.02f) {
    const float target = FontHeight() / over * 1.01f + 1;
    const float steps = std::floor((FontHeight() - target) / kShrinkStep);
    // Just over the limit the target can exceed the height (50 / 1.021 * 1.01 + 1 is about 50.5),
    // and negative steps would enlarge the text.
    if (steps > 0) {
      LowerFontHeight(steps * kShrinkStep);
      measure();
    }
  }
  while (!fits() && FontHeight() > kMinTextFontHeight) {
    LowerFontHeight(kShrinkStep);
    measure();
  }
}

std::unique_ptr<TPictureBitmap> TTextData::CreateBitmap(bool OnlySize, int MaxTextureSize) {
  float W = 0, H = 0, W2 = 0, H2 = 0;
  shrinkToFit(MaxTextureSize, W, H, W2, H2);
  // A text that cannot fit even at the smallest height is cut at the side.
  const float limit = float(std::max(MaxTextureSize, 2));
  // The limit is at least 2 because std::clamp is undefined when its lower bound exceeds the
  // upper.
  W2 = std::clamp(W2, 2.f, limit);
  H2 = std::clamp(H2, 2.f, limit);
  auto picture = std::make_unique<TPictureBitmap>();
  picture->bits = 32;
  picture->Bitmap.setSize(int(std::nearbyint(W2)), int(std::nearbyint(H2)), raster::clTransparent32);
  if (OnlySize) return picture;
  // The rectangle is the bare block; Draw's shift by half the contour uses the margin in W2 and
  // H2. An enabled shadow enlarges the bitmap beyond the OnlySize result.
  Draw(picture->Bitmap, raster::FloatRect{0, 0, W, H});
  return picture;
}

// Has no clamp to 2 .. limit as in CreateBitmap: without a usable font and without a contour it
// gives 1 x 1, where CreateBitmap makes 2 x 2.
void TTextData::GetBitmapSize(int MaxTextureSize, int& Width, int& Height) {
  float W = 0, H = 0, W2 = 0, H2 = 0;
  shrinkToFit(MaxTextureSize, W, H, W2, H2);
  Width = int(std::nearbyint(W2));
  Height = int(std::nearbyint(H2));
}

}  // namespace zt::engine
