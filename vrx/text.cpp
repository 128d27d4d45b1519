/*
 * Holds a text with its font, scale, skew, angle and alignment, measures it, lays its lines out as
 * polygon contours and fits it to a rectangle. The text is split into mStrings whenever it
 * changes, and measuring and drawing read those lines, not mText. Both go through measure(), so
 * the size reported and the layout drawn follow the same sums. Setters call Change methods, which
 * record the change and, where the size depends on the value, resize the owner through FitOwner.
 * The Adaptive methods, copying, undo and loading write the fields directly.
 */
#include "vrx/text.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry_helpers.h"
#include "vrx/graphic_geometry.h"
#include "vrx/history_scopes.h"
#include "vrx/text_outliner.h"

namespace zt::vrx {

namespace {

const char* const kDefaultFont = "Arial";
constexpr float kDefaultHeight = 10.0f;
constexpr TFloatPoint kUnitScale{1, 1};
constexpr TFloatPoint kNoSkew{0, 0};
// What an element without the attribute holds.
constexpr float kStoredLineOffset = 0.0f;
// Centre differs from the left and top that Construct gives a new text. Loading and saving must
// share these stored defaults and not take Construct's, or an element without the attributes would
// be read as something else.
constexpr int kStoredHAlign = tah_Center;
constexpr int kStoredVAlign = tav_Center;

bool undoOrRedo(TVrxHistoryAction Action) { return Action == fha_Undo || Action == fha_Redo; }

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
float roundHalfEven(float v) { return float(std::nearbyint(double(v))); }

// The lines' boxes and the block's size for one outliner.
struct Block {
  std::vector<TFloatRect> boxes;
  float width = 0, height = 0;
};

Block measure(const VrxTextOutliner& outliner, const std::vector<std::string>& lines, float h, float g) {
  Block b;
  b.boxes.reserve(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const TFloatRect r = outliner.LineRect(lines[k]);
    b.boxes.push_back(r);
    b.width = std::max(b.width, r.right - r.left);
    // The first line counts from the top of its own box, as h cancels out and bottom - top
    // remains. Each later line adds g + h + bottom. With h 10, g 1 and two lines of top -8 and
    // bottom 2, the height is 10 after the first and 23 after the second.
    if (k == 0)
      b.height -= h + r.top;
    else
      b.height += g;
    b.height += h + r.bottom;
  }
  return b;
}

// A measured size rounded, each side snapped to the target when it misses it
// by exactly 1.
void roundToTarget(float& W, float& H, float RW, float RH) {
  W = roundHalfEven(W);
  H = roundHalfEven(H);
  // Takes up a rounding step between measured and wanted size: 99.4 rounds to 99 and becomes 100
  // for a target of 100, while 98 stays 98.
  if (std::fabs(W - RW) == 1) W = RW;
  if (std::fabs(H - RH) == 1) H = RH;
}

// Only the centre of Rect is used, so the result runs from left to right and top to bottom even
// when Rect is mirrored or inverted.
TFloatRect centredOn(const TFloatRect& Rect, float W, float H) {
  const float cx = Rect.left + (Rect.right - Rect.left) / 2, cy = Rect.top + (Rect.bottom - Rect.top) / 2;
  return {cx - W / 2, cy - H / 2, cx + W / 2, cy + H / 2};
}

TFloatPoint clampScale(TFloatPoint v) { return ClampFloatPoint(v, 0, TVrxText::kMaxScale); }
TFloatPoint clampSkew(TFloatPoint v) { return ClampFloatPoint(v, 0, 1); }
// ClampFloat takes the value between its limits, whereas ClampFloatPoint above takes it first.
float clampHeight(float v) { return ClampFloat(0, v, TVrxText::kMaxHeight); }
float clampLineOffset(float v) { return ClampFloat(-1, v, 1); }

}  // namespace

// CR, LF and CR LF each end a line. Empty lines inside the text are kept, but a break at the very
// end adds none: "a\r\n\r\nb" gives "a", "" and "b", and "a\n" gives just "a". An empty text has
// no lines at all, a case that measuring and drawing test for.
std::vector<std::string> VrxTextLines(std::string_view Text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < Text.size()) {
    const std::size_t cut = Text.find_first_of("\r\n", start);
    if (cut == std::string_view::npos) {
      lines.emplace_back(Text.substr(start));
      break;
    }
    lines.emplace_back(Text.substr(start, cut - start));
    start = cut + (Text[cut] == '\r' && cut + 1 < Text.size() && Text[cut + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

// TVrxText

void TVrxText::Construct() {
  TVrxGraphic::Construct();
  mFont = kDefaultFont;
  mHeight = kDefaultHeight;
  mStyle = 0;
  mScale = kUnitScale;
  mSkew = kNoSkew;
  mAngle = 0;
  mLineOffset = kBaseLineOffset;
  mHAlign = tah_Left;
  mVAlign = tav_Top;
  mText = "Text";
  // mStrings must be rebuilt wherever mText is set, since nothing else brings the two together.
  mStrings = VrxTextLines(mText);
}

void TVrxText::Destruct() {
  mStrings.clear();
  TVrxGraphic::Destruct();
}

void TVrxText::SetHeight(float Value) {
  const float v = clampHeight(Value);
  if (v != mHeight) ChangeHeight(v, mHeight);
}

void TVrxText::SetScale(TFloatPoint Value) {
  const TFloatPoint v = clampScale(Value);
  if (v != mScale) ChangeScale(v, mScale);
}

void TVrxText::SetSkew(TFloatPoint Value) {
  const TFloatPoint v = clampSkew(Value);
  if (v != mSkew) ChangeSkew(v, mSkew);
}

void TVrxText::SetAngle(float Value) {
  // Normalised before the comparison, so an angle that comes to the current one records nothing.
  const float v = NormalizeAngle360(Value);
  if (v != mAngle) ChangeAngle(v, mAngle);
}

void TVrxText::SetLineOffset(float Value) {
  const float v = clampLineOffset(Value);
  if (v != mLineOffset) ChangeLineOffset(v, mLineOffset);
}

// Measuring and layout

void TVrxText::CallSize(float& W, float& H, bool Scaled) const {
  // The size is that of the unturned block: mAngle plays no part, while the skew counts with or
  // without Scaled. A text without lines measures 0 by 0.
  W = 0;
  H = 0;
  if (mStrings.empty()) return;
  VrxTextOutliner outliner(mFont, mHeight, (mStyle & fsBold) != 0, (mStyle & fsItalic) != 0);
  float h = mHeight;
  if (Scaled) {
    outliner.SetScale(mScale.x, mScale.y);
    h = mHeight * mScale.y;
  }
  // The extra space between lines is a share of the line height, and is 0 when mLineOffset equals
  // kBaseLineOffset. DrawPolygon uses the same formula with the scaled height, so the two must
  // change together.
  const float g = (mLineOffset - kBaseLineOffset) * h;
  outliner.SetSkew(mSkew.x, mSkew.y);
  const Block block = measure(outliner, mStrings, h, g);
  W = block.width;
  H = block.height;
}

void TVrxText::DrawPolygon(raster::FixedPolygon& Polygon, const TFloatRect& Rect) const {
  if (mStrings.empty()) return;
  const float L = Rect.left, T = Rect.top, R = Rect.right, B = Rect.bottom;
  // A rectangle with its sides swapped asks for flipped text. The outliner is told before
  // measure() runs, so the boxes already belong to the flipped lines.
  const bool mirrored = R < L, inverted = B < T;
  VrxTextOutliner outliner(mFont, mHeight, (mStyle & fsBold) != 0, (mStyle & fsItalic) != 0);
  outliner.SetScale(mScale.x, mScale.y);
  outliner.SetSkew(mSkew.x, mSkew.y);
  outliner.SetMirrored(mirrored);
  outliner.SetInverted(inverted);
  const float h = mHeight * mScale.y;
  const float g = (mLineOffset - kBaseLineOffset) * h;
  const Block block = measure(outliner, mStrings, h, g);
  const float P = block.height;
  const TFloatPoint c{L + (R - L) / 2, T + (B - T) / 2};
  const raster::Matrix2x3 turn = raster::Matrix2x3::rotation(mAngle);

  const std::size_t n = mStrings.size();
  float r = 0;
  for (std::size_t step = 0; step < n; ++step) {
    // Inverted text is placed from the last line to the first. The correction for the first line
    // below is therefore tied to k and not to step, as it is in measure().
    const std::size_t k = inverted ? n - 1 - step : step;
    const TFloatRect& box = block.boxes[k];
    const float w = box.right - box.left;
    if (k == 0) r -= h + box.top;
    r += h;
    float x = L;
    switch (mHAlign) {
      case tah_Left: x = mirrored ? L + w : L; break;
      // Uses the width of this line, not of the block, so every line is centred by itself.
      case tah_Center: x = mirrored ? c.x + w / 2 : c.x - w / 2; break;
      case tah_Right: x = mirrored ? R : R - w; break;
    }
    float y = T + r;
    switch (mVAlign) {
      case tav_Top: y = T + r; break;
      // The block is moved as a whole here, so P must be the full height from measure(): a block
      // 20 high around a centre at 50 starts at 40.
      case tav_Center: y = r + (c.y - P / 2); break;
      case tav_Bottom: y = r + (B - P); break;
    }
    r += g + box.bottom;
    // Turns the line's position about the centre of Rect, while SetAngle turns the glyphs. Both
    // are needed for the block to turn as one piece.
    const TFloatPoint at = turn.map(TFloatPoint{x - c.x, y - c.y});
    outliner.SetAngle(mAngle);
    outliner.Get(mStrings[k], TFloatPoint{at.x + c.x, at.y + c.y}, Polygon);
    outliner.SetAngle(0);
  }
}

void TVrxText::DrawPolygon(TPolygon32& Polygon, const TFloatRect& Rect) const {
  raster::FixedPolygon contours;
  DrawPolygon(contours, Rect);
  for (raster::FixedContour& c : contours) {
    Polygon.NewLine();
    for (const raster::FixedPoint& p : c) Polygon.Add(p);
  }
  // Starts a fresh contour after the last glyph, so that points added later do not join it.
  if (!contours.empty()) Polygon.NewLine();
}

// Fitting

void TVrxText::AdaptiveFontWidth(float Width, float Height) {
  if (mStrings.empty()) return;
  // Starts at the wanted height and goes down in steps of 1 until the widest line fits or the
  // height is 1. If 9 is the first that fits, a Height of 12 tries 12, 11, 10 and 9. A start below
  // 1 skips the loop, and AdaptiveRect raises it. The field is set directly, so nothing is
  // recorded and the owner keeps its size.
  mHeight = std::min(Height, kMaxHeight);
  float W, H;
  CallSize(W, H, false);
  while (W > Width && mHeight > 1) {
    mHeight = std::max(1.0f, mHeight - 1);
    CallSize(W, H, false);
  }
}

void TVrxText::AdaptiveFontHeight(float Width, float Height) {
  (void)Width;
  if (mStrings.empty()) return;
  float W, H;
  CallSize(W, H, false);
  // Guards the division below; a NaN height fails this test too.
  if (!(H > 0)) return;
  const float n = float(mStrings.size());
  mHeight = H * (Height / H / n) / n;
}

void TVrxText::AdaptiveFont(float Width, float Height, bool Prop) {
  if (Prop)
    AdaptiveFontWidth(Width, Height);
  else
    AdaptiveFontHeight(Width, Height);
}

TFloatRect TVrxText::AdaptiveRect(const TFloatRect& Rect, bool Prop) {
  float W, H;
  CallSize(W, H, true);
  if (!(H > 0)) return Rect;
  // Absolute sizes, because a mirrored or inverted Rect has negative ones.
  const float RW = roundHalfEven(std::fabs(Rect.right - Rect.left));
  const float RH = roundHalfEven(std::fabs(Rect.bottom - Rect.top));
  roundToTarget(W, H, RW, RH);
  // A text that already fits keeps its height and scale, so fitting the same rectangle again
  // changes nothing.
  if ((W == RW && H == RH) || mStrings.empty()) return Rect;
  AdaptiveFont(RW, RH, Prop);
  if (mHeight < 1) {
    mHeight = 1;
    CallSize(W, H, false);
    return centredOn(Rect, W, H);
  }
  CallSize(W, H, false);
  if (!(H > 0)) return Rect;
  if (Prop) {
    mScale = kUnitScale;
  } else {
    // The scale is the ratio to the unscaled size, which is why CallSize ran with false: 80 by 20
    // in a target of 120 by 30 gives 1.5 for both. A width of 0 makes the ratio infinite or NaN,
    // and the unit scale is used instead.
    const TFloatPoint scale{RW / W, RH / H};
    mScale = std::isfinite(scale.x) && std::isfinite(scale.y) ? scale : kUnitScale;
  }
  CallSize(W, H, true);
  roundToTarget(W, H, RW, RH);
  if (W == RW && H == RH) return Rect;
  return centredOn(Rect, W, H);
}

// Resizing the owner

void TVrxText::FitOwner() {
  TVrxObject* owner = Owner();
  auto* g3 = dynamic_cast<TVrxGraphic3*>(owner);
  struct CornerScope {
    TVrxGraphic3* graphic = nullptr;
    ~CornerScope() {
      // Runs on every way out, also when the resize throws, so the corner chosen here does not
      // stay set on the owner.
      if (graphic) graphic->SetCornerAlign(TVrxGraphic3::kNoCorner);
    }
  } corner;
  // A corner that is already set is left alone and not cleared at the end, since graphic stays
  // null.
  if (g3 && g3->CornerAlign() == TVrxGraphic3::kNoCorner) {
    // Corners are numbered in rows of three: a step in HAlign adds 1, a step in VAlign adds 3.
    g3->SetCornerAlign(int(mVAlign) * 3 + int(mHAlign));
    corner.graphic = g3;
  }
  if (auto* g2 = dynamic_cast<TVrxGraphic2*>(owner)) {
    g2->Updated(kUpdateRebuild, [&] {
      float W, H;
      CallSize(W, H, true);
      const TFloatRect client = g2->Client();
      // Left and top are passed on unchanged and only the far sides follow the measured size. A
      // text without lines asks for a client of size 0.
      g2->SetClient({client.left, client.top, client.left + W, client.top + H});
    });
  }
}

// Change steps: the recorded change and the owner's resize are one undo step.

void TVrxText::ChangeFont(const std::string& NewValue, const std::string& OldValue) {
  // Declared before the change, so that it is still open when FitOwner resizes the owner.
  VrxChangeBracket bracket(mHistory, this);
  recordedChange<std::string>(kUpdateRebuild, "Font", mFont, NewValue, OldValue);
  FitOwner();
}

void TVrxText::ChangeHeight(float NewValue, float OldValue) {
  VrxChangeBracket bracket(mHistory, this);
  Updated(kUpdateRebuild, [&, NewValue, OldValue] {
    RecordValue("Height", double{NewValue}, double{OldValue});
    mHeight = NewValue;
  });
  FitOwner();
}

void TVrxText::ChangeStyle(TFontStyles NewValue, TFontStyles OldValue) {
  VrxChangeBracket bracket(mHistory, this);
  Updated(kUpdateRebuild, [&, NewValue, OldValue] {
    // The pair of zeros only marks that a style change was recorded. ApplyHistory looks for this
    // name first and then rebuilds mStyle from the two flags.
    RecordValue("Style", std::int64_t{0}, std::int64_t{0});
    RecordValue("Style.Bold", (NewValue & fsBold) != 0, (OldValue & fsBold) != 0);
    RecordValue("Style.Italic", (NewValue & fsItalic) != 0, (OldValue & fsItalic) != 0);
    mStyle = NewValue;
  });
  FitOwner();
}

void TVrxText::ChangeScale(TFloatPoint NewValue, TFloatPoint OldValue) {
  VrxChangeBracket bracket(mHistory, this);
  recordedChange(kUpdateRebuild, "Scale", mScale, NewValue, OldValue);
  FitOwner();
}

void TVrxText::ChangeSkew(TFloatPoint NewValue, TFloatPoint OldValue) {
  VrxChangeBracket bracket(mHistory, this);
  recordedChange(kUpdateRebuild, "Skew", mSkew, NewValue, OldValue);
  FitOwner();
}

void TVrxText::ChangeAngle(float NewValue, float OldValue) {
  // No bracket and no FitOwner, unlike the steps above: CallSize does not depend on the angle. The
  // same holds for the two alignments.
  Updated(kUpdateRebuild, [&, NewValue, OldValue] {
    RecordValue("Angle", double{NewValue}, double{OldValue});
    mAngle = NewValue;
  });
}

void TVrxText::ChangeLineOffset(float NewValue, float OldValue) {
  VrxChangeBracket bracket(mHistory, this);
  Updated(kUpdateRebuild, [&, NewValue, OldValue] {
    RecordValue("LineOffset", double{NewValue}, double{OldValue});
    mLineOffset = NewValue;
  });
  FitOwner();
}

void TVrxText::ChangeHAlign(TVrxTextHAlign NewValue, TVrxTextHAlign OldValue) {
  Updated(kUpdateRebuild, [&, NewValue, OldValue] {
    RecordValue("HAlign", std::int64_t{NewValue}, std::int64_t{OldValue});
    mHAlign = NewValue;
  });
}

void TVrxText::ChangeVAlign(TVrxTextVAlign NewValue, TVrxTextVAlign OldValue) {
  Updated(kUpdateRebuild, [&, NewValue, OldValue] {
    RecordValue("VAlign", std::int64_t{NewValue}, std::int64_t{OldValue});
    mVAlign = NewValue;
  });
}

void TVrxText::ChangeText(const std::string& NewValue, const std::string& OldValue) {
  // The references may point at mText itself, which the step overwrites, so it works on copies.
  const std::string value = NewValue, old = OldValue;
  VrxChangeBracket bracket(mHistory, this);
  Updated(kUpdateRebuild, [&] {
    RecordValue("Text", value, old);
    mText = value;
    mStrings = VrxTextLines(mText);
  });
  FitOwner();
}

// Copies, history and persistence

void TVrxText::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxGraphic::AssignProperties(From, Target);
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  // The cast relies on the CopiesLevel test above. The fields are then copied in one update
  // without records, and mStrings comes along with mText.
  const auto* source = static_cast<const TVrxText*>(From);
  Updated(kUpdateRebuild, [&] {
    mFont = source->mFont;
    mHeight = source->mHeight;
    mStyle = source->mStyle;
    mScale = source->mScale;
    mSkew = source->mSkew;
    mAngle = source->mAngle;
    mLineOffset = source->mLineOffset;
    mHAlign = source->mHAlign;
    mVAlign = source->mVAlign;
    mText = source->mText;
    mStrings = source->mStrings;
  });
}

void TVrxText::AfterChange() {
  // The owning layer counts a change of its text as its own.
  if (UpdateLevel() > 0)
    if (auto* owner = dynamic_cast<TVrxObject2*>(Owner())) owner->SetUpdateLevel(kUpdateRebuild);
  TVrxGraphic::AfterChange();
}

void TVrxText::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (undoOrRedo(Action)) {
    TVrxHistoryValue value;
    if (Note.GetValue(this, "Font", Action, value)) mFont = VrxValueToString(value);
    if (Note.GetValue(this, "Height", Action, value)) mHeight = clampHeight(float(VrxValueToDouble(value)));
    // The flags are cleared only when the note holds a style change; otherwise undoing another
    // property would lose bold and italic.
    if (Note.GetValue(this, "Style")) {
      mStyle = 0;
      if (Note.GetValue(this, "Style.Bold", Action, value) && VrxValueToBool(value)) mStyle |= fsBold;
      if (Note.GetValue(this, "Style.Italic", Action, value) && VrxValueToBool(value)) mStyle |= fsItalic;
    }
    Note.GetValue(this, "Scale", Action, mScale);
    Note.GetValue(this, "Skew", Action, mSkew);
    if (Note.GetValue(this, "Angle", Action, value)) mAngle = NormalizeAngle360(float(VrxValueToDouble(value)));
    if (Note.GetValue(this, "LineOffset", Action, value))
      mLineOffset = clampLineOffset(float(VrxValueToDouble(value)));
    if (Note.GetValue(this, "HAlign", Action, value)) {
      const std::int64_t v = VrxValueToInt(value);
      if (v >= tah_Left && v <= tah_Right) mHAlign = TVrxTextHAlign(v);
    }
    if (Note.GetValue(this, "VAlign", Action, value)) {
      const std::int64_t v = VrxValueToInt(value);
      if (v >= tav_Top && v <= tav_Bottom) mVAlign = TVrxTextVAlign(v);
    }
    if (Note.GetValue(this, "Text", Action, value)) {
      mText = VrxValueToString(value);
      // The lines are rebuilt with the text. FitOwner is not called, because the owner's resize
      // belongs to the same undo step.
      mStrings = VrxTextLines(mText);
    }
  }
  TVrxGraphic::ApplyHistory(Action, Note);
}

bool TVrxText::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic::LoadNoteProp(Note, Pack)) return false;
  // Stored values are held to the setters' ranges.
  mStyle = 0;
  mFont = Note.GetProperty("Font", kDefaultFont);
  mHeight = clampHeight(Note.GetProperty("Height", kDefaultHeight));
  if (Note.GetProperty("Bold", false)) mStyle |= fsBold;
  if (Note.GetProperty("Italic", false)) mStyle |= fsItalic;
  mScale = clampScale(Note.GetProperty("Scale", kUnitScale));
  mSkew = clampSkew(Note.GetProperty("Skew", kNoSkew));
  mAngle = NormalizeAngle360(Note.GetProperty("Angle", 0.0f));
  mLineOffset = clampLineOffset(Note.GetProperty("LineOffset", kStoredLineOffset));
  const int hAlign = Note.GetProperty("HAlign", kStoredHAlign);
  // An unknown number gives the stored default, centre, whereas ApplyHistory keeps the current
  // alignment in that case.
  mHAlign = hAlign >= tah_Left && hAlign <= tah_Right ? TVrxTextHAlign(hAlign) : TVrxTextHAlign(kStoredHAlign);
  const int vAlign = Note.GetProperty("VAlign", kStoredVAlign);
  mVAlign = vAlign >= tav_Top && vAlign <= tav_Bottom ? TVrxTextVAlign(vAlign) : TVrxTextVAlign(kStoredVAlign);
  // The text is the content of the element, not an attribute, so SaveNoteProp has to write it with
  // setText.
  mText = Note.Element().text();
  mStrings = VrxTextLines(mText);
  return true;
}

bool TVrxText::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic::SaveNoteProp(Note, Pack)) return false;
  // Defaults here must be those LoadNoteProp uses, including the stored ones for line offset and
  // alignment.
  Note.SetProperty("Font", mFont, std::string(kDefaultFont));
  Note.SetProperty("Height", mHeight, kDefaultHeight);
  Note.SetProperty("Bold", (mStyle & fsBold) != 0, false);
  Note.SetProperty("Italic", (mStyle & fsItalic) != 0, false);
  Note.SetProperty("Scale", mScale, kUnitScale);
  Note.SetProperty("Skew", mSkew, kNoSkew);
  Note.SetProperty("Angle", mAngle, 0.0f);
  Note.SetProperty("LineOffset", mLineOffset, kStoredLineOffset);
  Note.SetProperty("HAlign", int{mHAlign}, kStoredHAlign);
  Note.SetProperty("VAlign", int{mVAlign}, kStoredVAlign);
  Note.Element().setText(mText);
  return true;
}

void registerTextClasses() { RegisterVrxClass<TVrxText>(); }

}  // namespace zt::vrx
