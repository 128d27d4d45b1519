/*
 * Measures and draws a block of text lines and holds the settings both depend on. Measuring and
 * drawing each open a font face, put it in a TextObject with scale and skew, and run measureLines;
 * Draw then places the lines by the boxes found there and paints contour, fill and, when enabled,
 * shadow. Public setters pass only changed values to the virtual DoSet hooks. FText and
 * FStringList change together, since the lines are what is measured. FFillTexture is filled on
 * demand and emptied by a texture draw.
 */
#include "engine/text/gr32_text.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/text/text_lines.h"
#include "foundation/picture_utils.h"
#include "platform/raster/draw.h"
#include "platform/raster/font_service.h"
#include "platform/raster/glyph_outlines.h"
#include "platform/raster/outline.h"
#include "platform/raster/polygon_filler.h"
#include "platform/raster/resamplers.h"
#include "platform/raster/shadow.h"

namespace zt::engine {

const std::string DefaultTextFontName = "Arial";

namespace {

constexpr double kPi = 3.14159265358979323846;

std::mutex& installedTestLock() {
  static std::mutex lock;
  return lock;
}
TFontInstalledTest& installedTest() {
  static TFontInstalledTest test;
  return test;
}

bool familyInstalled(std::string_view family) {
  TFontInstalledTest test;
  {
    // The test is copied under the lock and called after it is released, so a test that itself
    // calls SetFontInstalledTest does not deadlock.
    std::lock_guard lock(installedTestLock());
    test = installedTest();
  }
  return test ? test(family) : raster::isFontFamilyInstalled(family);
}

std::string lowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return s;
}

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2, 3.5 gives 4.
float roundHalfEven(float v) { return float(std::nearbyint(double(v))); }

// The text object of one measure or draw: the face and the glyph matrix of
// scale, skew, mirror and turn.
struct TextObject {
  std::optional<raster::GlyphFace> face;
  float scaleX = 1, scaleY = 1, skewX = 0, skewY = 0;
  bool mirrored = false, inverted = false;
  int angle = 0;

  // Rows are {xx, xy} and {yx, yy}, so x' = xx x + xy y. Skew acts on scaled points and therefore
  // carries the other axis' scale: skewX 0.5 with scaleY 2 gives xy = 1.
  raster::GlyphMatrix matrix() const {
    // Scale, then skew, then mirror and invert, then turn.
    float xx = scaleX, xy = skewX * scaleY, yx = skewY * scaleX, yy = scaleY;
    if (mirrored) xx = -xx, xy = -xy;
    if (inverted) yx = -yx, yy = -yy;
    if (angle == 0) return {xx, xy, yx, yy};
    const double a = angle * kPi / 180.0;
    const float c = float(std::cos(a)), s = float(std::sin(a));
    // Counter-clockwise on a y-down screen: x' = x c + y s, y' = -x s + y c.
    return {c * xx + s * yx, c * xy + s * yy, -s * xx + c * yx, -s * xy + c * yy};
  }

  raster::LineOutline line(const std::string& text, raster::FloatPoint origin) const {
    raster::LineLayoutOptions options;
    options.matrix = matrix();
    return raster::layoutLine(*face, text, origin, options);
  }
};

// The measured block: line height h, each line's box at (0, 0) and width,
// and the block height.
struct Measure {
  float h = 0;
  std::vector<raster::FloatRect> boxes;
  std::vector<float> widths;
  float width = 0, height = 0;
};

// The first line adds only its ink, r.bottom - r.top, because its h cancels out; a later line adds
// h + r.bottom. With h = 100, tops of -70 and bottoms of 20, one line is 90 high and two are 210.
// Draw advances y by the same terms, so the two must change together.
Measure measureLines(const TextObject& object, const std::vector<std::string>& lines, float h) {
  Measure m;
  m.h = h;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const raster::FloatRect r = object.line(lines[i], {0, 0}).bounds;
    m.boxes.push_back(r);
    m.widths.push_back(r.right - r.left);
    m.width = std::max(m.width, r.right - r.left);
    if (i == 0) m.height -= h + r.top;
    m.height += h + r.bottom;
  }
  return m;
}

}  // namespace

void SetFontInstalledTest(TFontInstalledTest test) {
  std::lock_guard lock(installedTestLock());
  installedTest() = std::move(test);
}

std::string SubstituteFontName(const std::string& name) {
  if (!name.empty() && familyInstalled(name)) return name;
  const std::string lower = lowerAscii(name);
  if (lower == "venecia") return "Majestic";
  if (lower == "elzevir") return "Jikharev";
  return DefaultTextFontName;
}

// A 400 x 200 buffer with a 100 x 50 texture gives height 200 / 100 * 15 = 30 and width 60. A
// non-positive size returns a 1 x 1 tile, which also avoids dividing by zero.
raster::IntRect TextureTileSize(int bufW, int bufH, int texW, int texH) {
  if (bufW <= 0 || bufH <= 0 || texW <= 0 || texH <= 0) return {0, 0, 1, 1};
  float tw, th;
  if (bufH > bufW) {
    tw = roundHalfEven(float(bufW) / 100 * 15);
    th = roundHalfEven(tw * float(texH) / float(texW));
  } else {
    th = roundHalfEven(float(bufH) / 100 * 15);
    tw = roundHalfEven(th * float(texW) / float(texH));
  }
  return {0, 0, std::max(1, int(tw)), std::max(1, int(th))};
}

TGR32_Text::TGR32_Text() {
  SetFontName(DefaultTextFontName);
  FText = std::string(kNewTextText);
  FStringList = {FText};
}

// Only the font name goes through its setter here, so a derived DoSetFontName sees the change
// while the other text hooks do not run.
void TGR32_Text::Assign(const TGR32_Text& Source) {
  if (&Source == this) return;
  SetFontName(Source.FFontName);
  FFontHeight = Source.FFontHeight;
  FFontStyle = Source.FFontStyle;
  FCoreAngle = Source.FCoreAngle;
  FCoreHAlign = Source.FCoreHAlign;
  FCoreVAlign = Source.FCoreVAlign;
  FFillMode = Source.FFillMode;
  FFillSolid = Source.FFillSolid;
  FContureEnable = Source.FContureEnable;
  FContureLength = Source.FContureLength;
  FContureColor = Source.FContureColor;
  FShadowEnable = Source.FShadowEnable;
  FText = Source.FText;
  FFillTextureName = Source.FFillTextureName;
  FFillGradient.Assign(Source.FFillGradient);
  FFillTexture = Source.FFillTexture;
  fillTextureToRead_ = Source.fillTextureToRead_;
  FStringList = Source.FStringList;
}

void TGR32_Text::SetFontName(const std::string& value) {
  if (value != FFontName) DoSetFontName(value);
}
void TGR32_Text::SetFontHeight(float value) {
  if (value != FFontHeight) DoSetFontHeight(value);
}
void TGR32_Text::SetFontStyle(TFontStyles value) {
  if (value != FFontStyle) DoSetFontStyle(value);
}
void TGR32_Text::SetFontScale(raster::FloatPoint value) {
  if (value.x != FFontScale.x || value.y != FFontScale.y) DoSetFontScale(value);
}
void TGR32_Text::SetFontSkew(raster::FloatPoint value) {
  if (value.x != FFontSkew.x || value.y != FFontSkew.y) DoSetFontSkew(value);
}
void TGR32_Text::SetCoreAngle(float value) {
  if (value != FCoreAngle) DoSetCoreAngle(value);
}
void TGR32_Text::SetCoreHAlign(TGR32_TextHAlign value) {
  if (value != FCoreHAlign) DoSetCoreHAlign(value);
}
void TGR32_Text::SetCoreVAlign(TGR32_TextVAlign value) {
  if (value != FCoreVAlign) DoSetCoreVAlign(value);
}
void TGR32_Text::SetFillMode(TGR32_TextFillMode value) {
  if (value != FFillMode) DoSetFillMode(value);
}
void TGR32_Text::SetFillSolid(raster::Color32 value) {
  if (value != FFillSolid) DoSetFillSolid(value);
}
void TGR32_Text::SetContureEnable(bool value) {
  if (value != FContureEnable) DoSetContureEnable(value);
}
void TGR32_Text::SetContureLength(float value) {
  if (value != FContureLength) DoSetContureLength(value);
}
void TGR32_Text::SetContureColor(raster::Color32 value) {
  if (value != FContureColor) DoSetContureColor(value);
}
void TGR32_Text::SetShadowEnable(bool value) {
  if (value != FShadowEnable) DoSetShadowEnable(value);
}
void TGR32_Text::SetText(const std::string& value) {
  if (value != FText) DoSetText(value);
}
void TGR32_Text::SetFillTextureName(const std::string& value) {
  if (value != FFillTextureName) DoSetFillTextureName(value);
}

void TGR32_Text::DoSetFontHeight(float value) {
  // A height that is no number, or below one pixel, draws nothing sensible.
  if (std::isnan(value)) return;
  FFontHeight = std::clamp(value, kMinTextFontHeight, kMaxTextFontHeight);
}

// Empty text becomes one line holding a space, so there is still a line to measure, while Text()
// keeps returning the empty string.
void TGR32_Text::DoSetText(const std::string& value) {
  FStringList = value.empty() ? std::vector<std::string>{" "} : SplitTextLines(value);
  FText = value;
}

// Drops the former pixels at once but only marks the new file for reading, so setting a name reads
// no file.
void TGR32_Text::DoSetFillTextureName(const std::string& value) {
  FFillTextureName = value;
  FFillTexture.setSize(0, 0);
  fillTextureToRead_ = !value.empty();
}

const raster::Bitmap32& TGR32_Text::FillTexture() const {
  if (fillTextureToRead_) {
    // Cleared before loading, so a file that fails to load is tried once and not again at each
    // call.
    fillTextureToRead_ = false;
    LoadPictureToBitmap32(&FFillTexture, FFillTextureName, 0, 0);
  }
  return FFillTexture;
}

void TGR32_Text::LowerFontHeight(float step) { FFontHeight = std::max(kMinTextFontHeight, FFontHeight - step); }

// Zeroing first makes both early returns report 0 x 0. CoreAngle stays out of the measure; skew
// applies even when Scaled is false.
void TGR32_Text::CallSize(float& W, float& H, bool Scaled) const {
  W = 0;
  H = 0;
  if (FStringList.empty()) return;
  TextObject object;
  object.face = raster::GlyphFace::openFamily(DrawnFontName(), roundHalfEven(FFontHeight),
                                              (FFontStyle & fsBold) != 0, (FFontStyle & fsItalic) != 0);
  if (!object.face) return;
  object.scaleX = Scaled ? FFontScale.x : 1;
  object.scaleY = Scaled ? FFontScale.y : 1;
  object.skewX = FFontSkew.x;
  object.skewY = FFontSkew.y;
  const float h = Scaled ? FFontHeight * FFontScale.y : FFontHeight;
  const Measure m = measureLines(object, FStringList, h);
  W = m.width;
  H = m.height;
}

void TGR32_Text::FullSize(float& W, float& H, bool Scaled) const {
  float blockW = 0, blockH = 0;
  BlockAndFullSize(blockW, blockH, W, H, Scaled);
}

void TGR32_Text::BlockAndFullSize(float& W, float& H, float& W2, float& H2, bool Scaled) const {
  CallSize(W, H, Scaled);
  const float h = Scaled ? FFontHeight * FFontScale.y : FFontHeight;
  // A contour of width c adds c / 2 on both sides. Height 100 with ContureLength 3 gives 3 + 1 =
  // 4, so a 200 x 90 block becomes 204 x 94.
  const float grow = ContureWidth(h) + 1;
  W2 = W + grow;
  H2 = H + grow;
}

void TGR32_Text::Draw(raster::Bitmap32& Buffer, const raster::FloatRect& Rect) {
  // 1. Transparent, in the colour the edges should fade to.
  raster::Color32 edge = 0xFFFFFFFFu;
  if (FContureEnable) {
    edge = FContureColor;
  } else if (FFillMode == tfmSolid) {
    edge = FFillSolid;
  } else if (FFillMode == tfmGradient) {
    edge = FFillGradient.Color1();
  }
  Buffer.clear(raster::withAlpha(edge, 0));
  if (FStringList.empty()) return;

  // 3. The fill pattern, tiled from the buffer's origin.
  raster::Bitmap32 pattern;
  // Stays true when the gradient or texture yields no pixels, so the glyphs are then filled with
  // FFillSolid.
  bool solid = true;
  if (FFillMode == tfmGradient) {
    FFillGradient.Draw(pattern, Buffer.boundsRect());
    solid = pattern.empty();
  } else if (FFillMode == tfmTexture) {
    // Replaces a texture held or pending from FillTexture by one read for this buffer's size; it
    // is released again once the tile has been stretched.
    fillTextureToRead_ = false;
    FFillTexture.setSize(0, 0);
    if (!FFillTextureName.empty()) LoadPictureToBitmap32(&FFillTexture, FFillTextureName, Buffer.width(), Buffer.height());
    FFillTexture.setResampler(raster::makeResampler(raster::ResamplerKind::Draft));
    if (!FFillTexture.empty()) {
      const raster::IntRect tile =
          TextureTileSize(Buffer.width(), Buffer.height(), FFillTexture.width(), FFillTexture.height());
      pattern.setSize(tile.width(), tile.height());
      FFillTexture.setDrawMode(raster::DrawMode::Opaque);
      raster::stretch(pattern, tile, FFillTexture);
      solid = false;
    }
    FFillTexture.setSize(0, 0);
  }

  // 4, 5. The text object and the measure with the rectangle's flags.
  TextObject object;
  object.face = raster::GlyphFace::openFamily(DrawnFontName(), roundHalfEven(FFontHeight),
                                              (FFontStyle & fsBold) != 0, (FFontStyle & fsItalic) != 0);
  if (!object.face) return;
  object.scaleX = FFontScale.x;
  object.scaleY = FFontScale.y;
  object.skewX = FFontSkew.x;
  object.skewY = FFontSkew.y;
  // Both flags must be set before measureLines, because the boxes depend on them: mirrored ink
  // runs left from the pen, from about -w to 0.
  object.mirrored = Rect.right < Rect.left;
  object.inverted = Rect.bottom < Rect.top;
  const float h = FFontHeight * FFontScale.y;
  const Measure m = measureLines(object, FStringList, h);

  // 6. Contour width and the centre of the rectangle.
  const float c = ContureWidth(h);
  const raster::FloatPoint centre{Rect.left + (Rect.right - Rect.left) / 2, Rect.top + (Rect.bottom - Rect.top) / 2};
  const double alpha = double(FCoreAngle) * kPi / 180.0;
  const double cosA = std::cos(alpha), sinA = std::sin(alpha);
  // Reduced below a full turn so that it fits an int; an infinite or NaN angle gives NaN here,
  // hence the isfinite test. Glyphs turn by whole degrees but insertion points by the exact angle:
  // 30.4 turns the glyphs by 30.
  const double turns = std::fmod(double(FCoreAngle), 360.0);
  const int wholeDegrees = std::isfinite(turns) ? int(std::nearbyint(turns)) : 0;

  raster::FillOptions fillOptions;  // non-zero, antialiased, merged over
  raster::StrokeStyle pen;
  pen.width = c;
  pen.join = raster::JoinStyle::Round;
  pen.end = raster::EndStyle::Closed;
  raster::PatternFill patternFill;
  patternFill.pattern = &pattern;

  auto drawLine = [&](std::size_t i, float x, float y) {
    // Turn the insertion point about the centre with the block.
    const double qx = x - centre.x + c / 2, qy = y - centre.y + c / 2;
    const raster::FloatPoint at{float(centre.x + qx * cosA + qy * sinA), float(centre.y - qx * sinA + qy * cosA)};
    object.angle = wholeDegrees;
    const raster::LineOutline outline = object.line(FStringList[i], at);
    object.angle = 0;
    if (outline.contours.empty()) return;
    // The contour goes first, so that the fill covers the half of the stroke inside the glyphs.
    if (c > 0) raster::fillPolygon(Buffer, raster::outlinePolygon(outline.contours, pen), FContureColor, fillOptions);
    if (solid) {
      raster::fillPolygon(Buffer, outline.contours, FFillSolid, fillOptions);
    } else {
      raster::fillPolygon(Buffer, outline.contours, patternFill, fillOptions);
    }
  };

  // 7. The lines in order (backwards when upside down).
  const std::size_t n = FStringList.size();
  float y = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = object.inverted ? n - 1 - k : k;
    const raster::FloatRect& r = m.boxes[i];
    const float w = m.widths[i];
    if (i == 0) y -= h + r.top;
    y += h;
    // Where the line's ink begins on the buffer: against the rectangle's
    // left or right edge, which a mirrored rectangle has the other way
    // round. The pen stands r.left before the ink (the first glyph's left
    // bearing, or the mirrored ink's whole width).
    float inkLeft = centre.x - w / 2;
    // A mirrored Rect with left 300 and right 100 and w = 50 puts left-aligned ink at 250 .. 300;
    // r.left is then about -50, so the pen x is 300.
    if (FCoreHAlign == tahLeft) inkLeft = object.mirrored ? Rect.left - w : Rect.left;
    if (FCoreHAlign == tahRight) inkLeft = object.mirrored ? Rect.right : Rect.right - w;
    const float x = inkLeft - r.left;
    const float yy = FCoreVAlign == tavTop      ? Rect.top + y
                     : FCoreVAlign == tavCenter ? centre.y - m.height / 2 + y
                                                : Rect.bottom - m.height + y;
    y += r.bottom;
    drawLine(i, x, yy);
  }

  // 9. The soft shadow below and to the right.
  if (FShadowEnable) {
    // For h = 96 the offset is 3 and the radius 2. At h = 15 the offset of 0.5 rounds to 0 and no
    // shadow is drawn.
    const int offset = int(std::nearbyint(h / 30));
    const float radius = float(std::nearbyint(h / 50));
    if (offset != 0) {
      raster::ShadowStyle style;
      style.color = raster::clBlack32;
      style.radius = radius;
      style.offsetX = offset;
      style.offsetY = offset;
      raster::applyDropShadow(Buffer, style, true);
    }
  }
}

void TGR32_Text::AdaptiveFontHeight(float Scale) {
  if (!FStringList.empty()) FFontHeight = roundHalfEven(FFontHeight * Scale);
}

// Fits in two steps: the height is scaled by rh / H, then FontScale takes up the rest on each
// axis. Both changes stay in the object.
raster::FloatRect TGR32_Text::AdaptiveRect(const raster::FloatRect& Rect) {
  const float rw = roundHalfEven(std::fabs(Rect.right - Rect.left));
  const float rh = roundHalfEven(std::fabs(Rect.bottom - Rect.top));
  auto measured = [&](float& W, float& H) {
    CallSize(W, H, true);
    W = roundHalfEven(W);
    H = roundHalfEven(H);
    // A difference of one pixel counts as a fit, so rounding in the measure does not force a
    // refit: 401 against 400 becomes 400.
    if (std::fabs(W - rw) == 1) W = rw;
    if (std::fabs(H - rh) == 1) H = rh;
  };
  const raster::FloatPoint centre{(Rect.left + Rect.right) / 2, (Rect.top + Rect.bottom) / 2};
  auto centred = [&](float W, float H) {
    return raster::FloatRect{centre.x - W / 2, centre.y - H / 2, centre.x + W / 2, centre.y + H / 2};
  };
  float W = 0, H = 0;
  measured(W, H);
  if (W == rw && H == rh) return Rect;
  if (FStringList.empty()) return centred(W, H);
  // The height first, so that the scale fit below stays near 1.
  if (H > 0) AdaptiveFontHeight(rh / H);
  if (FFontHeight < kMinTextFontHeight) {
    FFontHeight = kMinTextFontHeight;
    measured(W, H);
    return centred(W, H);
  }
  float uw = 0, uh = 0;
  CallSize(uw, uh, false);
  // Taken from the unscaled size, because the new scale replaces the old one: 400 wide from 200
  // gives 2. Zero sizes keep the former scale and avoid a division by zero.
  if (uw > 0 && uh > 0) SetFontScale({rw / uw, rh / uh});
  measured(W, H);
  if (W == rw && H == rh) return Rect;
  return centred(W, H);
}

}  // namespace zt::engine
