#pragma once
// Vector shape layers and text layers.
//
// TVrxLayerPolygon fills a polygon with its fill and outlines it with its
// stroke. The polygon's points are set by the program and not saved; with
// Adaptive on they are stretched from their bounding box onto the client
// area before every draw. The margin leaves room for the grown fill band and
// the stroke: (grow width + stroke width) / 1.2 + 1 on every side.
//
// TVrxLayerText draws the glyph outlines of its text block (TVrxText) as the
// polygon, fitted to the client area. With a DatabaseTag it takes its text
// from the view's string table.

#include <string>

#include "platform/raster/affine.h"
#include "vrx/fill.h"
#include "vrx/layer.h"
#include "vrx/polygon32.h"
#include "vrx/text.h"

namespace zt::vrx {

class TVrxStrokePolygon;

class TVrxLayerPolygon : public TVrxLayerBitmap {
  ZT_VRX_CLASS(TVrxLayerPolygon, TVrxLayerBitmap)

  static constexpr TColor32 kDefaultFillColor = 0xFF000000u;
  static constexpr TColor32 kDefaultStrokeColor = 0xFF7F0000u;

  // The shape, in any coordinates when Adaptive is on. After changing its
  // points call Update so that the layer is drawn again.
  TPolygon32& Polygon() { return mPolygon; }
  const TPolygon32& Polygon() const { return mPolygon; }
  // The polygon as fitted for the last draw, and its map.
  const TPolygon32& AdaptivePolygon() const { return mAdaptivePolygon; }
  const raster::AffineTransform& AdaptiveTransform() const { return mAdaptiveTransform; }
  bool Adaptive() const { return mAdaptive; }
  void SetAdaptive(bool Value);
  // Draws the layer again after its polygon changed.
  void Update();

  // Owned.
  TVrxFillPolygon* Fill() const { return mFill; }
  // Owned; switched off at creation.
  TVrxStrokePolygon* Stroke() const { return mStroke; }

  // With Prop and a page: a square centred on the page's client area, of
  // half side min(W x client width / 2, H x client height / 2).
  void DefaultLocation(float W, float H) override;

  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void Destruct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  // Sets the margin for the fill band and the stroke, then renders.
  void Change() override;
  void DrawContent(const TFloatRect& Location, const TFloatRect& Client) override;
  // The polygon to draw: a copy of the fitted polygon.
  virtual void BuildPolygon(TPolygon32& Polygon, const TFloatRect& Location, const TFloatRect& Client);

  // mAdaptivePolygon := mPolygon, stretched onto Client with Adaptive on
  // when its box has a width and a height.
  void fitPolygon(const TFloatRect& Client);
  // How far the fill band and the stroke reach outside the outline.
  float outlineReach() const;

  // The stroke's part.
  void createStroke();
  void freeStroke();
  void assignStroke(const TVrxLayerPolygon& From, const TVrxObject* Target);
  float strokeReach() const;
  void drawStroke(const TPolygon32& Polygon);
  bool loadStroke(TVrxXmlNote Note, TVrxPacked* Pack);
  bool saveStroke(TVrxXmlNote Note, TVrxPacked* Pack);

  TPolygon32 mPolygon;
  TPolygon32 mAdaptivePolygon;
  raster::AffineTransform mAdaptiveTransform;
  bool mAdaptive = true;
  TVrxFillPolygon* mFill = nullptr;
  TVrxStrokePolygon* mStroke = nullptr;
};

class TVrxLayerText : public TVrxLayerPolygon {
  ZT_VRX_CLASS(TVrxLayerText, TVrxLayerPolygon)

  static constexpr float kTextStrokeWidth = 0.3f;

  // Owned.
  TVrxText* Text() const { return mText; }

  // The name of the string-table line the text comes from; recorded. A
  // non-empty tag sets the text to the table's value for it (empty when the
  // table lacks the name).
  const std::string& DatabaseTag() const { return mDatabaseTag; }
  void SetDatabaseTag(const std::string& Value) {
    if (Value != mDatabaseTag) ChangeDatabaseTag(Value, mDatabaseTag);
  }
  // The view that holds the string table, nullptr without one.
  VrxViewServices* Database() const { return View(); }

  // The square of the polygon layer, whose client then becomes the rectangle
  // the text takes in it with its proportions.
  void DefaultLocation(float W, float H) override;

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void Destruct() override;
  // The text only; the tag is not copied.
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  void DrawContent(const TFloatRect& Location, const TFloatRect& Client) override;
  virtual void ChangeDatabaseTag(const std::string& NewValue, const std::string& OldValue);

  TVrxText* mText = nullptr;
  std::string mDatabaseTag;
};

// Registers TVrxLayerPolygon and TVrxLayerText.
void registerLayerPolygonClasses();

}  // namespace zt::vrx
