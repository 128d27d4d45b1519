#pragma once
// A block of text (font, height, bold and italic, scale, skew, angle, line
// spacing, alignment and the text) and what the text layer does with it:
// measuring, glyph outlines laid out in a rectangle, and choosing a font
// height that makes the text fit a rectangle.
//
// Layout. Every line is measured by its box at the insertion point (0, 0)
// (the text outliner's LineRect). With the line height h = Height x Scale.Y
// and the gap g = (LineOffset - 0.3) x h, the block is the first line's box
// plus, for each further line, g + h and that line's descent: the first
// line's top touches the top of the block and lines stand one line height
// plus the gap plus the previous line's descent apart. The block is aligned in
// its rectangle and turned by Angle about the rectangle's centre; a rectangle
// whose right is left of its left mirrors the glyphs, one whose bottom is
// above its top turns them upside down and takes the lines last to first.
//
// Setting Font, Height, Style, Scale, Skew, LineOffset or Text resizes the
// owning graphic to the block's new size (the change and the resize are one
// undo step); a TVrxGraphic3 owner without an anchored corner keeps the
// corner named by the alignment in place meanwhile.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster/polygon.h"
#include "vrx/graphic.h"
#include "vrx/polygon32.h"

namespace zt::vrx {

enum TVrxTextHAlign : std::uint8_t { tah_Left, tah_Center, tah_Right };
enum TVrxTextVAlign : std::uint8_t { tav_Top, tav_Center, tav_Bottom };

// A set of font style bits.
using TFontStyles = std::uint8_t;
inline constexpr TFontStyles fsBold = 1u << 0;
inline constexpr TFontStyles fsItalic = 1u << 1;

// The lines of a text, split at CR LF, LF or CR; a line break at the very end
// starts no further line, and an empty text has no lines.
std::vector<std::string> VrxTextLines(std::string_view Text);

class TVrxText : public TVrxGraphic {
  ZT_VRX_CLASS(TVrxText, TVrxGraphic)

  static constexpr float kMaxHeight = 10000.0f;
  static constexpr float kMaxScale = 100.0f;
  // LineOffset at which lines stand one line height apart.
  static constexpr float kBaseLineOffset = 0.3f;

  const std::string& Font() const { return mFont; }
  void SetFont(const std::string& Value) {
    if (Value != mFont) ChangeFont(Value, mFont);
  }
  float Height() const { return mHeight; }
  // Clamped to 0..10000.
  void SetHeight(float Value);
  TFontStyles Style() const { return mStyle; }
  void SetStyle(TFontStyles Value) {
    if (Value != mStyle) ChangeStyle(Value, mStyle);
  }
  TFloatPoint Scale() const { return mScale; }
  // Each coordinate clamped to 0..100.
  void SetScale(TFloatPoint Value);
  TFloatPoint Skew() const { return mSkew; }
  // Each coordinate clamped to 0..1.
  void SetSkew(TFloatPoint Value);
  float Angle() const { return mAngle; }
  // Brought into 0..360.
  void SetAngle(float Value);
  float LineOffset() const { return mLineOffset; }
  // Clamped to -1..1.
  void SetLineOffset(float Value);
  TVrxTextHAlign HAlign() const { return mHAlign; }
  void SetHAlign(TVrxTextHAlign Value) {
    if (Value != mHAlign) ChangeHAlign(Value, mHAlign);
  }
  TVrxTextVAlign VAlign() const { return mVAlign; }
  void SetVAlign(TVrxTextVAlign Value) {
    if (Value != mVAlign) ChangeVAlign(Value, mVAlign);
  }
  const std::string& Text() const { return mText; }
  // Replaces the lines too.
  void SetText(const std::string& Value) {
    if (Value != mText) ChangeText(Value, mText);
  }
  const std::vector<std::string>& Strings() const { return mStrings; }

  // The block's width and height, scaled by Scale when Scaled; 0 and 0
  // without lines.
  void CallSize(float& W, float& H, bool Scaled) const;
  // Appends the glyph contours of every line, laid out in Rect, one contour
  // for each glyph contour; nothing without lines.
  void DrawPolygon(raster::FixedPolygon& Polygon, const TFloatRect& Rect) const;
  // The same into a polygon of the library: each glyph contour closed off
  // with a new line.
  void DrawPolygon(TPolygon32& Polygon, const TFloatRect& Rect) const;

  // Choose the font height (and scale) for a target size. They write the
  // fields directly: nothing is recorded and the owner keeps its size.
  // Lowers the height from Height in steps of 1 while the unscaled block is
  // wider than Width, not below 1 (and not from above 10000).
  void AdaptiveFontWidth(float Width, float Height);
  // Height / n^2 for n lines (Scale makes up the rest).
  void AdaptiveFontHeight(float Width, float Height);
  void AdaptiveFont(float Width, float Height, bool Prop);
  // The rectangle the text takes when fitted into Rect: with Prop the text
  // keeps its proportions and is centred in Rect, without it is stretched by
  // Scale to fill Rect. A block within 1 pixel of Rect leaves Rect.
  TFloatRect AdaptiveRect(const TFloatRect& Rect, bool Prop);

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void Destruct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  void AfterChange() override;
  virtual void ChangeFont(const std::string& NewValue, const std::string& OldValue);
  virtual void ChangeHeight(float NewValue, float OldValue);
  virtual void ChangeStyle(TFontStyles NewValue, TFontStyles OldValue);
  virtual void ChangeScale(TFloatPoint NewValue, TFloatPoint OldValue);
  virtual void ChangeSkew(TFloatPoint NewValue, TFloatPoint OldValue);
  virtual void ChangeAngle(float NewValue, float OldValue);
  virtual void ChangeLineOffset(float NewValue, float OldValue);
  virtual void ChangeHAlign(TVrxTextHAlign NewValue, TVrxTextHAlign OldValue);
  virtual void ChangeVAlign(TVrxTextVAlign NewValue, TVrxTextVAlign OldValue);
  virtual void ChangeText(const std::string& NewValue, const std::string& OldValue);
  // Sizes the owner's Client to the scaled block, from its top left (or the
  // aligned corner).
  void FitOwner();

  std::string mFont;
  float mHeight = 10;
  TFontStyles mStyle = 0;
  TFloatPoint mScale{1, 1};
  TFloatPoint mSkew{0, 0};
  float mAngle = 0;
  float mLineOffset = kBaseLineOffset;
  TVrxTextHAlign mHAlign = tah_Left;
  TVrxTextVAlign mVAlign = tav_Top;
  std::string mText;
  std::vector<std::string> mStrings;
};

void registerTextClasses();

}  // namespace zt::vrx
