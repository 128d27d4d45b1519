#pragma once
// What layers ask of the page that holds them and of the view at the root of
// the document. Layers are built before pages and the view, so they see both
// only through these two interfaces: the page class implements
// VrxPageServices and the view class VrxViewServices. A layer finds its page
// as the owner of the collection it lives in (vrxPageServicesOf) and the view
// through the page.
//
// Handle styles. The view keeps twelve handle styles, numbered as below; a
// layer's corner points 0 to 9 (vrx/graphic_geometry.h) carry handles 1 to 10.
// Handles 1 to 9 are laid out like a numeric keypad from the top left, with 5
// the centre for moving. The stroke colours of handles 2, 4, 6 and 8 also
// colour the top, left, right and bottom edges of a selection frame.

#include <string>
#include <string_view>

#include "vrx/graphic.h"
#include "vrx/vrx_types.h"

namespace zt::vrx {

class TVrxLayer;
class TVrxGraphic2;
class TVrxGridRect;
class TVrxGridAngle;

inline constexpr int kCornerBody = 0;        // the layer itself
inline constexpr int kCornerTopLeft = 1;
inline constexpr int kCornerTop = 2;
inline constexpr int kCornerTopRight = 3;
inline constexpr int kCornerLeft = 4;
inline constexpr int kCornerMove = 5;        // the centre: moves the layer
inline constexpr int kCornerRight = 6;
inline constexpr int kCornerBottomLeft = 7;
inline constexpr int kCornerBottom = 8;
inline constexpr int kCornerBottomRight = 9;
inline constexpr int kCornerRotate = 10;     // the rotation handle
inline constexpr int kCornerVertex = 11;     // each point of a curve
inline constexpr int kCornerCount = 12;

// One handle style of the view.
class VrxCornerStyle {
 public:
  virtual ~VrxCornerStyle() = default;

  // Cursor when the mouse (view coordinates) is on a handle drawn at Point,
  // else -1.
  virtual TCursor HitTest(TFloatPoint Mouse, TFloatPoint Point) const = 0;
  // Draws the handle centred on Point (screen pixels of Buffer), turned by
  // Angle degrees where the style can turn. Never throws.
  virtual void Paint(raster::Bitmap32& Buffer, TFloatPoint Point, float Angle) const = 0;
  // Outline colour; for handles 2, 4, 6 and 8 also the colour of that edge
  // of a selection frame, and for handle 11 of a curve's control lines.
  virtual TColor32 StrokeColor() const = 0;
  // The cursor a hit on this handle answers.
  virtual TCursor Cursor() const = 0;
};

// The view as layers see it.
class VrxViewServices {
 public:
  virtual ~VrxViewServices() = default;

  // The view itself, for its update bracket (BeginUpdate / EndUpdate) around
  // a change of several selected layers at once.
  virtual TVrxGraphic* ViewGraphic() = 0;

  // The back buffer; new layer buffers take its resampler settings.
  virtual const raster::Bitmap32& Buffer() const = 0;

  // Handle style 0 to 11 (kCorner*); nullptr outside that range.
  virtual VrxCornerStyle* Corner(int Index) const = 0;

  // Selects Layer. Without MultyMode it becomes the only selected layer;
  // with MultyMode it is added, or deselected (with notification) when it
  // was selected already, and then the answer is false. Sets the drag mode
  // of every selected layer: one selected layer edits alone (a curve its
  // points, any other layer its frame), two or more move together. Fires
  // the view's layer-selection event. False for nullptr.
  virtual bool SelectLayer(TVrxLayer* Layer, bool MultyMode) = 0;
  // Removes Layer from the selection when it is there (its drag mode
  // becomes none, a single remaining layer goes back to editing alone);
  // fires the layer-selection event when Signal is true. Does nothing for a
  // layer that is not selected, also while the view is being destroyed.
  virtual void DeSelectLayer(TVrxLayer* Layer, bool Signal) = 0;
  // Deselects every layer; fires the event once when Signal is true and
  // layers were selected.
  virtual void UnSelectLayer(bool Signal) = 0;
  // The selected layers, top-most first. Entries may read as nullptr once
  // their layer is gone.
  virtual int ActiveLayerCount() const = 0;
  virtual TVrxLayer* ActiveLayer(int Index) const = 0;

  // The string table of name=value lines that text layers read through
  // their tag: the value of Name, empty when the table has no such name.
  virtual std::string DatabaseValue(std::string_view Name) const = 0;
};

// The page as layers see it.
class VrxPageServices {
 public:
  virtual ~VrxPageServices() = default;

  // The page itself: its location (the sheet), border band and client area.
  virtual TVrxGraphic2* PageGraphic() = 0;
  // The view that holds the page, nullptr when there is none.
  virtual VrxViewServices* View() const = 0;
  // The list a layer made with the page as owner enters.
  virtual TVrxObjectList* LayerList() = 0;
  // The snap grids of the page; nullptr when it has none.
  virtual TVrxGridRect* GridRect() const = 0;
  virtual TVrxGridAngle* GridAngle() const = 0;
};

// Object as a page, nullptr when it is none (or is nullptr).
inline VrxPageServices* vrxPageServicesOf(TVrxObject* Object) {
  return dynamic_cast<VrxPageServices*>(Object);
}

}  // namespace zt::vrx
