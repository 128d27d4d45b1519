#pragma once
// The 2D text rasteriser: a multi-line text with its font, scale, skew,
// angle and alignment, filled with a colour, a gradient or a tiled texture,
// with a contour around the glyphs and a soft drop shadow, drawn into a
// 32-bit bitmap with alpha.
//
// The lines are laid out here; glyph outlines come from FreeType (unhinted),
// the contour from the line outliner, the fill from the antialiased
// non-zero filler and the shadow from the drawing layer's blur. Nothing is
// kept between calls: every measure or draw opens its own face.
//
// Fonts. FontName keeps the family the user asked for, installed or not, so
// that a project saved on a machine without that font keeps its name; a
// missing family is replaced only when the text is measured or drawn
// (DrawnFontName). FontHeight is the font's cell height in pixels
// (ascent + descent), 1 .. 2999.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/gr32_gradient.h"
#include "platform/raster/bitmap32.h"
#include "platform/raster/geometry.h"

namespace zt::engine {


enum TGR32_TextHAlign : std::uint8_t { tahLeft, tahCenter, tahRight };
enum TGR32_TextVAlign : std::uint8_t { tavTop, tavCenter, tavBottom };
enum TGR32_TextFillMode : std::uint8_t { tfmSolid, tfmGradient, tfmTexture };

// A set of font styles: the bits below.
using TFontStyles = std::uint8_t;
inline constexpr TFontStyles fsBold = 1;
inline constexpr TFontStyles fsItalic = 2;
inline constexpr TFontStyles fsUnderline = 4;
inline constexpr TFontStyles fsStrikeOut = 8;
inline constexpr TFontStyles kAllFontStyles = 15;

extern const std::string DefaultTextFontName;  // "Arial"
inline constexpr int DefaultTextFontHeight = 96;
inline constexpr float kMaxTextFontHeight = 2999;
inline constexpr float kMinTextFontHeight = 1;
inline constexpr std::string_view kNewTextText = "New Text";

// Whether a family is installed; fontconfig's answer unless a test sets
// another (set it before any text is measured).
using TFontInstalledTest = std::function<bool(std::string_view family)>;
void SetFontInstalledTest(TFontInstalledTest test);

// The family drawn for a requested one: the family itself when installed;
// otherwise by its lower-case form "venecia" -> "Majestic", "elzevir" ->
// "Jikharev", anything else -> DefaultTextFontName.
std::string SubstituteFontName(const std::string& name);

class TGR32_Text {
 public:
  TGR32_Text();
  virtual ~TGR32_Text() = default;
  TGR32_Text(const TGR32_Text&) = delete;
  TGR32_Text& operator=(const TGR32_Text&) = delete;

  // Copies everything but FontScale and FontSkew.
  virtual void Assign(const TGR32_Text& Source);

  const std::string& FontName() const { return FFontName; }
  float FontHeight() const { return FFontHeight; }
  TFontStyles FontStyle() const { return FFontStyle; }
  raster::FloatPoint FontScale() const { return FFontScale; }
  raster::FloatPoint FontSkew() const { return FFontSkew; }
  float CoreAngle() const { return FCoreAngle; }
  TGR32_TextHAlign CoreHAlign() const { return FCoreHAlign; }
  TGR32_TextVAlign CoreVAlign() const { return FCoreVAlign; }
  TGR32_TextFillMode FillMode() const { return FFillMode; }
  raster::Color32 FillSolid() const { return FFillSolid; }
  TGR32_Gradient& FillGradient() { return FFillGradient; }
  const TGR32_Gradient& FillGradient() const { return FFillGradient; }
  // The texture file as its setter names it, read at the first call after
  // the setter (a text that is never drawn or asked holds no texture);
  // drawing reads the file at the size it draws and lets the texture go.
  const raster::Bitmap32& FillTexture() const;
  // Whether the decoded texture is held now (without reading it).
  bool HoldsFillTexture() const { return !FFillTexture.empty(); }
  const std::string& FillTextureName() const { return FFillTextureName; }
  bool ContureEnable() const { return FContureEnable; }
  float ContureLength() const { return FContureLength; }
  raster::Color32 ContureColor() const { return FContureColor; }
  bool ShadowEnable() const { return FShadowEnable; }
  const std::string& Text() const { return FText; }
  // The lines of Text.
  const std::vector<std::string>& Lines() const { return FStringList; }

  // The family that is measured and drawn.
  std::string DrawnFontName() const { return SubstituteFontName(FFontName); }

  void SetFontName(const std::string& value);
  void SetFontHeight(float value);
  void SetFontStyle(TFontStyles value);
  void SetFontScale(raster::FloatPoint value);
  void SetFontSkew(raster::FloatPoint value);
  void SetCoreAngle(float value);
  void SetCoreHAlign(TGR32_TextHAlign value);
  void SetCoreVAlign(TGR32_TextVAlign value);
  void SetFillMode(TGR32_TextFillMode value);
  void SetFillSolid(raster::Color32 value);
  void SetContureEnable(bool value);
  void SetContureLength(float value);
  void SetContureColor(raster::Color32 value);
  void SetShadowEnable(bool value);
  void SetText(const std::string& value);
  void SetFillTextureName(const std::string& value);

  // The size of the text block without contour and shadow; 0 x 0 without a
  // line or without a usable font.
  void CallSize(float& W, float& H, bool Scaled) const;
  // CallSize grown by the contour width on both sides counted once
  // (FontHeight / 100 x ContureLength) when the contour is on, then by 1.
  void FullSize(float& W, float& H, bool Scaled) const;
  // The text placed and aligned in Rect (Right < Left mirrors it, Bottom <
  // Top turns it upside down). Buffer keeps its size unless the shadow is
  // on, which enlarges it.
  void Draw(raster::Bitmap32& Buffer, const raster::FloatRect& Rect);

  // FontHeight x Scale, rounded, when there is a line.
  void AdaptiveFontHeight(float Scale);
  // A font height and scale that make the scaled block fill Rect, and the
  // rectangle the block then takes (Rect itself when it fits exactly).
  raster::FloatRect AdaptiveRect(const raster::FloatRect& Rect);

  // The contour width of a block line height.
  float ContureWidth(float lineHeight) const { return FContureEnable ? lineHeight / 100 * FContureLength : 0; }

 protected:
  virtual void DoSetFontName(const std::string& value) { FFontName = value; }
  virtual void DoSetFontHeight(float value);
  virtual void DoSetFontStyle(TFontStyles value) { FFontStyle = TFontStyles(value & kAllFontStyles); }
  virtual void DoSetFontScale(raster::FloatPoint value) { FFontScale = value; }
  virtual void DoSetFontSkew(raster::FloatPoint value) { FFontSkew = value; }
  virtual void DoSetCoreAngle(float value) { FCoreAngle = value; }
  virtual void DoSetCoreHAlign(TGR32_TextHAlign value) { FCoreHAlign = value; }
  virtual void DoSetCoreVAlign(TGR32_TextVAlign value) { FCoreVAlign = value; }
  virtual void DoSetFillMode(TGR32_TextFillMode value) { FFillMode = value; }
  virtual void DoSetFillSolid(raster::Color32 value) { FFillSolid = value; }
  virtual void DoSetContureEnable(bool value) { FContureEnable = value; }
  virtual void DoSetContureLength(float value) { FContureLength = value; }
  virtual void DoSetContureColor(raster::Color32 value) { FContureColor = value; }
  virtual void DoSetShadowEnable(bool value) { FShadowEnable = value; }
  virtual void DoSetText(const std::string& value);
  virtual void DoSetFillTextureName(const std::string& value);

  // CallSize (W, H) and FullSize (W2, H2) from one measure.
  void BlockAndFullSize(float& W, float& H, float& W2, float& H2, bool Scaled) const;
  // The shrinking of the text descriptions lowers the height directly.
  void LowerFontHeight(float step);

 private:
  std::string FFontName;
  float FFontHeight = float(DefaultTextFontHeight);
  TFontStyles FFontStyle = 0;
  raster::FloatPoint FFontScale{1, 1};
  raster::FloatPoint FFontSkew{0, 0};
  float FCoreAngle = 0;
  TGR32_TextHAlign FCoreHAlign = tahCenter;
  TGR32_TextVAlign FCoreVAlign = tavCenter;
  TGR32_TextFillMode FFillMode = tfmSolid;
  raster::Color32 FFillSolid = 0xFFFFFFFFu;
  TGR32_Gradient FFillGradient;
  mutable raster::Bitmap32 FFillTexture;
  // The setter's file is still to be read into FFillTexture.
  mutable bool fillTextureToRead_ = false;
  std::string FFillTextureName;
  bool FContureEnable = true;
  float FContureLength = 3;
  raster::Color32 FContureColor = 0xFF000000u;
  bool FShadowEnable = false;
  std::string FText;
  std::vector<std::string> FStringList;
};

// The tile a texture of texW x texH is stretched into to fill a buffer of
// bufW x bufH: one side 15 % of the buffer's height when the buffer is at
// least as wide as high, else of its width; the other side keeps the
// texture's aspect; each rounded, at least 1.
raster::IntRect TextureTileSize(int bufW, int bufH, int texW, int texH);

}  // namespace zt::engine
