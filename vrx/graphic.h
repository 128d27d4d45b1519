#pragma once
// The base of everything the 2D library draws or edits with the mouse, and
// the list that routes hit tests, mouse events and painting to its entries.
//
// Coordinate spaces
// -----------------
//   stored units   what objects keep in their fields;
//   design units   stored units times the design scale (GetDesign);
//   view units     the same as design units;
//   screen         view units times the viewport scale plus the viewport
//                  shift (GetViewport).
// A graphic keeps no display state of its own: it asks for the print mode,
// the measuring units, the resolution, the design scale and the viewport
// through its eleven events, which it takes at construction from the nearest
// graphic up its owner chain. So one object at the root of a document (the
// view) answers for every graphic in it. In print mode the design scale is 1
// and the viewport neutral, so a print draws at the stored size.

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/number_helpers.h"
#include "vrx/object_levels.h"

namespace zt::vrx {

using zt::TVrxUnits;
using zt::u_Cm;
using zt::u_Inch;
using zt::u_Mm;
using zt::u_Px;

// The cursor a hit test answers: 0 the default cursor (a hit), -1 none (no
// hit); other values name the platform's cursors.
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;

// What a Paint call is to draw (a set of these bits).
using TVrxPaintFlag = unsigned;
inline constexpr TVrxPaintFlag pf_Bitmap = 1u << 0;
inline constexpr TVrxPaintFlag pf_Corner = 1u << 1;
inline constexpr TVrxPaintFlag pf_Print = 1u << 2;

// What a hit test is to consider (a set of these bits).
using TVrxHitTestFlag = unsigned;
inline constexpr TVrxHitTestFlag htf_Bitmap = 1u << 0;
inline constexpr TVrxHitTestFlag htf_Corner = 1u << 1;

enum TVrxMouseButton : unsigned { mbLeft = 1u << 0, mbRight = 1u << 1, mbMiddle = 1u << 2 };
// A set of mouse buttons.
using TVrxMouseButtons = unsigned;

// Keys (and buttons) held during a mouse event (a set of these bits).
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1u << 0;
inline constexpr TShiftState ssAlt = 1u << 1;
inline constexpr TShiftState ssCtrl = 1u << 2;

// Pixels per unit at a resolution, and back. A resolution that is not above
// 0 (or not a number) counts as 96 dots per inch.
float vrxUnitsToPixels(float value, TVrxUnits units, float dpi);
float vrxPixelsToUnits(float pixels, TVrxUnits units, float dpi);

class TVrxGraphic;

using TVrxSetPrintModeEvent = std::function<void(TVrxGraphic* Sender, bool Mode)>;
using TVrxGetPrintModeEvent = std::function<void(TVrxGraphic* Sender, bool& Mode)>;
using TVrxSetUnitsEvent = std::function<void(TVrxGraphic* Sender, TVrxUnits Units)>;
using TVrxGetUnitsEvent = std::function<void(TVrxGraphic* Sender, TVrxUnits& Units)>;
using TVrxSetDpiEvent = std::function<void(TVrxGraphic* Sender, float Dpi)>;
using TVrxGetDpiEvent = std::function<void(TVrxGraphic* Sender, float& Dpi)>;
using TVrxSetDesignEvent = std::function<void(TVrxGraphic* Sender, float Scale)>;
using TVrxGetDesignEvent = std::function<void(TVrxGraphic* Sender, float& Scale)>;
using TVrxSetViewportEvent = std::function<void(TVrxGraphic* Sender, TFloatPoint Shift, TFloatPoint Scale)>;
using TVrxGetViewportEvent = std::function<void(TVrxGraphic* Sender, TFloatPoint& Shift, TFloatPoint& Scale)>;
using TVrxUpdateArea = std::function<void(TVrxGraphic* Sender, const TFloatRect& Rect)>;

class TVrxGraphic : public TVrxObject6 {
  ZT_VRX_CLASS(TVrxGraphic, TVrxObject6)

  // Free text for the application, stored as "Data".
  const std::string& Data() const { return mData; }
  void SetData(std::string Value) { mData = std::move(Value); }

  // Through the events; false, u_Px and 96 when no handler answers.
  bool PrintMode() const;
  void SetPrintMode(bool Value);
  TVrxUnits Units() const;
  void SetUnits(TVrxUnits Value);
  float Dpi() const;
  void SetDpi(float Value);
  // Asks for an area of the document (design units) to be painted again.
  void UpdateArea(const TFloatRect& Rect);

  // The design scale: 1 in print mode, without OnGetDesign, or when the
  // handler answers a value that is not above 0.
  void SetDesign(float Scale);
  float GetDesign() const;

  float OrigToDesign(float Value) const;
  TFloatPoint OrigToDesign(TFloatPoint Value) const;
  TFloatRect OrigToDesign(const TFloatRect& Value) const;
  float DesignToOrig(float Value) const;
  TFloatPoint DesignToOrig(TFloatPoint Value) const;
  TFloatRect DesignToOrig(const TFloatRect& Value) const;

  // Screen to view: (X - Shift.X) / Scale.X and likewise Y; a single number
  // uses the smaller shift and scale components.
  float ScreenToView(float Value) const;
  TFloatPoint ScreenToView(TFloatPoint Value) const;
  TFloatRect ScreenToView(const TFloatRect& Value) const;
  // View to screen: X * Scale.X + Shift.X and likewise Y; with Mini both axes
  // use the smaller components, as a single number always does.
  float ViewToScreen(float Value) const;
  TFloatPoint ViewToScreen(TFloatPoint Value, bool Mini = false) const;
  TFloatRect ViewToScreen(const TFloatRect& Value, bool Mini = false) const;

  // A length in the document's measuring units at its resolution, in pixels,
  // and back.
  float unitsToPixels(float Value) const { return vrxUnitsToPixels(Value, Units(), Dpi()); }
  float pixelsToUnits(float Value) const { return vrxPixelsToUnits(Value, Units(), Dpi()); }

  virtual void SetViewport(TFloatPoint Shift, TFloatPoint Scale);
  // (0, 0) and (1, 1) in print mode or without OnGetViewport.
  virtual void GetViewport(TFloatPoint& Shift, TFloatPoint& Scale) const;
  virtual TCursor HitTest(TFloatPoint Point, TVrxHitTestFlag Flag);
  virtual void MouseDown(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point);
  virtual void MouseUp(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point);
  virtual void MouseClick(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point);
  virtual void MouseMove(TShiftState Shift, TFloatPoint Point);
  virtual void Paint(raster::Bitmap32& Buffer, TVrxPaintFlag Flag);
  // Paints with pf_Print, in print mode (switched on for the call when it
  // was off, and off again also on failure). An empty buffer is first sized
  // to printExtent rounded to whole pixels (ties to even); a graphic without
  // an extent leaves it empty and paints nothing.
  virtual void Print(raster::Bitmap32& Buffer);

  bool LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;
  bool SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) override;

  TVrxSetPrintModeEvent OnSetPrintMode;
  TVrxGetPrintModeEvent OnGetPrintMode;
  TVrxSetUnitsEvent OnSetUnits;
  TVrxGetUnitsEvent OnGetUnits;
  TVrxSetDpiEvent OnSetDpi;
  TVrxGetDpiEvent OnGetDpi;
  TVrxSetDesignEvent OnSetDesign;
  TVrxGetDesignEvent OnGetDesign;
  TVrxSetViewportEvent OnSetViewport;
  TVrxGetViewportEvent OnGetViewport;
  TVrxUpdateArea OnUpdateArea;

 protected:
  // Takes the handlers this object has not set yet from the nearest graphic
  // up the owner chain.
  void Construct() override;
  void AssignProperties(const TVrxObject* From, const TVrxObject* Target) override;
  // The size a print of this graphic takes, in design units; false when it
  // has none.
  virtual bool printExtent(TFloatPoint& Size) const;

  std::string mData;
};

// A history-aware list of graphics. While no mouse button is held every hit
// test chooses the entry that receives the mouse (Active); from a MouseDown
// to the MouseUp of the last held button Active stays and gets the moves.
// Active is forgotten when its entry leaves the list or is destroyed.
class TVrxGraphicList : public TVrxObjectList2 {
  ZT_VRX_CLASS(TVrxGraphicList, TVrxObjectList2)

  const VrxClassInfo& ItemClass() const override { return TVrxGraphic::StaticClass(); }

  TVrxGraphic* Active() const { return mActive.get(); }
  void SetActive(TVrxGraphic* Value);
  TVrxMouseButtons Buttons() const { return mButtons; }
  TCursor Cursor() const { return mCursor; }

  // While a button is held the cursor found last; otherwise the front-most
  // visible graphic hit with htf_Corner, else with htf_Bitmap, becomes Active
  // and its cursor is the answer (none: Active cleared, -1).
  virtual TCursor HitTest(TFloatPoint Point);
  virtual void MouseDown(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point);
  // Active's MouseUp, then MouseClick, then the button is released.
  virtual void MouseUp(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point);
  virtual void MouseClick(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point);
  // Reaches Active only while a button is held.
  virtual void MouseMove(TShiftState Shift, TFloatPoint Point);
  // Every visible graphic, back to front.
  virtual void Paint(raster::Bitmap32& Buffer, TVrxPaintFlag Flag);

 protected:
  void Construct() override;
  void entryLeft(TVrxObject* Item) override;

  VrxRef<TVrxGraphic> mActive;
  TVrxMouseButtons mButtons = 0;
  TCursor mCursor = crNone;
};

// Registers TVrxGraphic and TVrxGraphicList.
void registerGraphicClasses();

}  // namespace zt::vrx
