#pragma once
// Fills: the paint of a page background or of a shape.
//
// A fill is a solid colour, a gradient, a tiled texture or a placed picture,
// with a transparency. It renders itself into a bitmap of the target's size
// once per paint (its cache, between the outermost BeginCache and its
// EndCache) and then serves as the pattern polygons and rectangles are filled
// with: pattern pixel (x, y) lies under target pixel (x, y).
//
// Transparency: with a transparent BackColor the cache's master alpha becomes
// 255 - Round(Transparent * 255) and takes effect where the cache is blended;
// with a visible BackColor the painted fill is tinted towards BackColor
// instead (BlendColorFill).
//
// TVrxFillPolygon adds "grow": instead of a polygon's area it fills a band of
// GrowWidth along the polygon's contours, with a join and an end style.
//
// Painting never throws and leaves the target as far as it got.

#include <cstdint>
#include <memory>

#include "vrx/graphic.h"
#include "vrx/polygon32.h"

namespace zt::vrx {

class TVrxGradient;
class TVrxTexture;
class TVrxPicture;

enum TVrxFillMode : std::uint8_t { fm_Solid, fm_Gradient, fm_Texture, fm_Picture };
enum TVrxFillJoinStyle : std::uint8_t { fjs_Bevelled, fjs_Rounded, fjs_Mitered };
enum TVrxFillEndStyle : std::uint8_t { fes_Butt, fes_Squared, fes_Rounded, fes_Closed };

// Tints every pixel inside Bitmap's clip rectangle towards Color by the
// weight w = Clamp(A(Color) - Opacity, 0, 255): 255 replaces the pixel by
// Color (alpha included), 0 leaves it, otherwise each of R, G, B becomes
// ((255 - w) * pixel) div 256 + (w * Color) div 256 and alpha stays.
void BlendColorFill(raster::Bitmap32& Bitmap, TColor32 Color, int Opacity);

// The opacity of a transparency: 255 - Round(Transparent * 255), ties to
// even.
int VrxFillOpacity(float Transparent);

class TVrxFill : public TVrxGraphic {
  ZT_VRX_CLASS(TVrxFill, TVrxGraphic)

  static constexpr TColor32 kDefaultSolid = 0xFFFFFFFFu;

  TVrxFillMode Mode() const { return mMode; }
  void SetMode(TVrxFillMode Value) {
    if (Value != mMode) ChangeMode(Value, mMode);
  }
  TColor32 Solid() const { return mSolid; }
  void SetSolid(TColor32 Value) {
    if (Value != mSolid) ChangeSolid(Value, mSolid);
  }
  // 0 (opaque) to 1; a value outside is clamped.
  float Transparent() const { return mTransparent; }
  void SetTransparent(float Value);

  // Owned for the fill's whole life.
  TVrxGradient* Gradient() const { return mGradient; }
  TVrxTexture* Texture() const { return mTexture; }
  TVrxPicture* Picture() const { return mPicture; }

  // The colour behind a gradient, texture or picture and the tint of the
  // transparency (see above); set by the owner, never saved nor recorded.
  TColor32 BackColor() const { return mBackColor; }
  void SetBackColor(TColor32 Value) { mBackColor = Value; }

  // The cache of the current paint, nullptr outside one.
  const raster::Bitmap32* Cache() const { return mCache.get(); }

  // When the count has just become 1: a cache of Rect's size with Surface's
  // resampler, draw and combine modes, painted by Draw. A failure leaves no
  // cache.
  void BeginCache(raster::Bitmap32* Surface, const TRect& Rect) override;
  void EndCache() override;

  // With a cache: Surface is cleared to 0 and gets the cache's colours under
  // alpha 0 (a polygon drawn on it afterwards shows the fill). Rect is not
  // used.
  virtual void PrepareSurface(raster::Bitmap32& Surface, const TRect& Rect) noexcept;
  // Paints the fill over the whole of Buffer; nothing when disabled.
  virtual void Draw(raster::Bitmap32& Buffer) noexcept;
  // Renders the fill at Buffer's size and stretches it into Rect (rounded);
  // nothing when disabled.
  virtual void Draw(raster::Bitmap32& Buffer, const TFloatRect& Rect) noexcept;
  // Fills Polygon on Buffer with the fill as pattern, by the polygon's
  // antialiasing and fill rule; the cache's draw mode chooses between copy
  // and blend. Nothing when disabled.
  virtual void DrawPolygon(raster::Bitmap32& Buffer, TPolygon32& Polygon) noexcept;

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void Destruct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  void AfterChange() override;
  virtual void ChangeMode(TVrxFillMode NewValue, TVrxFillMode OldValue);
  virtual void ChangeSolid(TColor32 NewValue, TColor32 OldValue);
  virtual void ChangeTransparent(float NewValue, float OldValue);

  // Fills Polygon on Buffer with the open cache as pattern.
  void fillWithCache(raster::Bitmap32& Buffer, const TPolygon32& Polygon) const;
  // The children's elements, between the fill's own attributes.
  bool loadChildren(TVrxXmlNote Note, TVrxPacked* Pack);
  bool saveChildren(TVrxXmlNote Note, TVrxPacked* Pack);

  TVrxFillMode mMode = fm_Solid;
  TColor32 mSolid = kDefaultSolid;
  TVrxGradient* mGradient = nullptr;
  TVrxTexture* mTexture = nullptr;
  TVrxPicture* mPicture = nullptr;
  TColor32 mBackColor = 0;
  float mTransparent = 0.0f;
  std::unique_ptr<raster::Bitmap32> mCache;
};

class TVrxFillPolygon : public TVrxFill {
  ZT_VRX_CLASS(TVrxFillPolygon, TVrxFill)

  static constexpr float kMinGrowWidth = 1.0f;
  static constexpr float kMaxGrowWidth = 10000.0f;

  bool GrowEnable() const { return mGrowEnable; }
  void SetGrowEnable(bool Value) {
    if (Value != mGrowEnable) ChangeGrowEnable(Value, mGrowEnable);
  }
  // Design units, clamped to 1..10000; stored in stored units.
  float GrowWidth() const { return OrigToDesign(mGrowWidth); }
  void SetGrowWidth(float Value);
  TVrxFillJoinStyle JoinStyle() const { return mJoinStyle; }
  void SetJoinStyle(TVrxFillJoinStyle Value) {
    if (Value != mJoinStyle) ChangeJoinStyle(Value, mJoinStyle);
  }
  TVrxFillEndStyle EndStyle() const { return mEndStyle; }
  void SetEndStyle(TVrxFillEndStyle Value) {
    if (Value != mEndStyle) ChangeEndStyle(Value, mEndStyle);
  }

  // With GrowEnable the polygon is first replaced by the outline of a pen of
  // GrowWidth along each of its contours (a ring for closed ends, caps for
  // open ones; alternate fill rule), and stays so for the caller.
  void DrawPolygon(raster::Bitmap32& Buffer, TPolygon32& Polygon) noexcept override;

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

  // The band polygon of Polygon's contours at pen Width; Polygon takes it
  // (its settings stay, the fill rule becomes alternate), also with the
  // contours made so far when outlining fails.
  static void GrowPolygon(TPolygon32& Polygon, float Width, TVrxFillJoinStyle Join, TVrxFillEndStyle End);

 protected:
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  virtual void ChangeGrowEnable(bool NewValue, bool OldValue);
  virtual void ChangeGrowWidth(float NewValue, float OldValue);
  virtual void ChangeJoinStyle(TVrxFillJoinStyle NewValue, TVrxFillJoinStyle OldValue);
  virtual void ChangeEndStyle(TVrxFillEndStyle NewValue, TVrxFillEndStyle OldValue);

  bool mGrowEnable = false;
  float mGrowWidth = 1.0f;
  TVrxFillJoinStyle mJoinStyle = fjs_Rounded;
  TVrxFillEndStyle mEndStyle = fes_Closed;
};

// Registers TVrxFill and TVrxFillPolygon.
void registerFillClasses();

}  // namespace zt::vrx
