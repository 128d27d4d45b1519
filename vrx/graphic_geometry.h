#pragma once
// The place of a graphic on its page, in three levels:
//   TVrxGraphic1  the Location rectangle;
//   TVrxGraphic2  a Border band around it and a Margin band inside it, which
//                 give the Position (outer) and Client (inner) rectangles;
//   TVrxGraphic3  a rotation Angle and the ten corner points of the Location
//                 and of the Position, with an optional anchored corner that
//                 stays in place while the graphic is resized or rotated.
// Fields are stored units; the properties give and take design units.
//
// Corner points (for a box of width W and height H before rotation):
//   0 (0, 0)    1 (W/2, 0)    2 (W, 0)
//   3 (0, H/2)  4 (W/2, H/2)  5 (W, H/2)
//   6 (0, H)    7 (W/2, H)    8 (W, H)
//   9 (W/2, -D) the rotation handle, D = 35 screen pixels in view units.
// Both sets turn by Angle (counter-clockwise on the screen) about the centre
// of the Position and are moved to its top left. The Location box sits at
// its own place inside the Position (offset by the border), so with a border
// the two sets differ by the band. The handles are drawn on the Position
// corners, and anchoring takes and measures those same corners.

#include <array>

#include "vrx/graphic.h"

namespace zt::vrx {

using TVrxGraphicCorner = std::array<TFloatPoint, 10>;

inline constexpr float kVrxMaxCoordinate = 10000.0f;
inline constexpr float kVrxRotationHandleDistance = 35.0f;

class TVrxGraphic1 : public TVrxGraphic {
  ZT_VRX_CLASS(TVrxGraphic1, TVrxGraphic)

  static inline const TFloatRect kDefaultLocation{0, 0, 100, 100};

  TFloatRect Location() const { return OrigToDesign(mLocation); }
  // Design units; each coordinate is kept within -10000..10000 stored units.
  void SetLocation(const TFloatRect& Value);
  TFloatPoint LocationSize() const;
  void SetLocationSize(TFloatPoint Value);
  float LocationWidth() const { return Location().width(); }
  void SetLocationWidth(float Value);
  float LocationHeight() const { return Location().height(); }
  void SetLocationHeight(float Value);
  // (width / height, height / width), each 1 when its divisor is 0.
  TFloatPoint LocationProp() const;

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

  // The ratios of a rectangle's sides, as LocationProp.
  static TFloatPoint RectProp(const TFloatRect& Rect);

 protected:
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  bool printExtent(TFloatPoint& Size) const override;
  // Recorded as "Location"; the update ends with kUpdateRebuild when the
  // rounded width or height changes, else with kUpdateMove.
  virtual void ChangeLocation(const TFloatRect& NewValue, const TFloatRect& OldValue);
  // Writes a Location in stored units: clamped, and through ChangeLocation
  // when it differs.
  void writeLocation(const TFloatRect& Value);

  TFloatRect mLocation;
};

class TVrxGraphic2 : public TVrxGraphic1 {
  ZT_VRX_CLASS(TVrxGraphic2, TVrxGraphic1)

  static inline const TFloatRect kNoBand{0, 0, 0, 0};

  TFloatRect Border() const { return OrigToDesign(mBorder); }
  // Each width kept within 0..10000 stored units. Not recorded.
  void SetBorder(const TFloatRect& Value);
  bool BorderEnable() const { return mBorderEnable; }
  void SetBorderEnable(bool Value);
  TFloatRect Margin() const { return OrigToDesign(mMargin); }
  void SetMargin(const TFloatRect& Value);
  bool MarginEnable() const { return mMarginEnable; }
  void SetMarginEnable(bool Value);

  // The Location grown by the Border (when enabled).
  TFloatRect Position() const { return OrigToDesign(storedPosition()); }
  void SetPosition(const TFloatRect& Value);
  TFloatPoint PositionSize() const;
  void SetPositionSize(TFloatPoint Value);
  float PositionWidth() const { return Position().width(); }
  void SetPositionWidth(float Value);
  float PositionHeight() const { return Position().height(); }
  void SetPositionHeight(float Value);
  TFloatPoint PositionProp() const { return RectProp(Position()); }

  // The Location shrunk by the Margin (when enabled).
  TFloatRect Client() const { return OrigToDesign(storedClient()); }
  void SetClient(const TFloatRect& Value);
  TFloatPoint ClientSize() const;
  void SetClientSize(TFloatPoint Value);
  float ClientWidth() const { return Client().width(); }
  void SetClientWidth(float Value);
  float ClientHeight() const { return Client().height(); }
  void SetClientHeight(float Value);
  TFloatPoint ClientProp() const { return RectProp(Client()); }

  // Moves Position to the origin (and the other rectangles by as much).
  static void LocalPosition(TFloatRect& Position);
  static void LocalPosition(TFloatRect& Position, TFloatRect& Client);
  static void LocalPosition(TFloatRect& Position, TFloatRect& Location, TFloatRect& Client);
  // Moves Location to the origin (and Client by as much).
  static void LocalLocation(TFloatRect& Location);
  static void LocalLocation(TFloatRect& Location, TFloatRect& Client);

  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  bool printExtent(TFloatPoint& Size) const override;
  virtual void ChangeBorder(const TFloatRect& NewValue, const TFloatRect& OldValue);
  virtual void ChangeBorderEnable(bool NewValue, bool OldValue);
  virtual void ChangeMargin(const TFloatRect& NewValue, const TFloatRect& OldValue);
  virtual void ChangeMarginEnable(bool NewValue, bool OldValue);

  TFloatRect storedPosition() const;
  TFloatRect storedClient() const;

  TFloatRect mBorder;
  bool mBorderEnable = true;
  TFloatRect mMargin;
  bool mMarginEnable = true;
};

class TVrxGraphic3 : public TVrxGraphic2 {
  ZT_VRX_CLASS(TVrxGraphic3, TVrxGraphic2)

  static constexpr int kNoCorner = -1;

  float Angle() const { return mAngle; }
  // Brought into 0 <= angle < 360; recorded as "Angle".
  virtual void SetAngle(float Value);

  const TVrxGraphicCorner& CornerLocation() const { return mCornerLocation; }
  const TVrxGraphicCorner& CornerPosition() const { return mCornerPosition; }
  // Throws std::out_of_range outside 0..9.
  TFloatPoint GetCornerPosition(int Index) const;

  int CornerAlign() const { return mCornerAlign; }
  // 0..9 anchors that Position corner where it is now (CornerAligned); -1,
  // or any other value, anchors none.
  void SetCornerAlign(int Value);
  TFloatPoint CornerAligned() const { return mCornerAligned; }
  void SetCornerAligned(TFloatPoint Value) { mCornerAligned = Value; }

  // The smallest rectangles holding corners 0 to 8.
  TFloatRect BoundLocation() const;
  TFloatRect BoundPosition() const;

  virtual void UpdateCorners();
  // UpdateCorners, then the anchored corner is brought back to its anchor by
  // moving the Location.
  virtual void AlignCorners();

  void ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) override;
  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

 protected:
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  void ChangeLocation(const TFloatRect& NewValue, const TFloatRect& OldValue) override;
  void ChangeBorder(const TFloatRect& NewValue, const TFloatRect& OldValue) override;
  void ChangeBorderEnable(bool NewValue, bool OldValue) override;
  void ChangeMargin(const TFloatRect& NewValue, const TFloatRect& OldValue) override;
  void ChangeMarginEnable(bool NewValue, bool OldValue) override;
  // Recorded as "Angle"; ends with kUpdateRedraw.
  virtual void ChangeAngle(float NewValue, float OldValue);

  float mAngle = 0;
  TVrxGraphicCorner mCornerLocation{};
  TVrxGraphicCorner mCornerPosition{};
  TFloatPoint mCornerAligned;
  int mCornerAlign = kNoCorner;
};

// Registers TVrxGraphic1, TVrxGraphic2 and TVrxGraphic3.
void registerGraphicGeometryClasses();

}  // namespace zt::vrx
