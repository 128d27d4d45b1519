#pragma once
// A small document for layer tests: a view that answers the viewport and the
// view services (square handles with a distinct cursor and stroke colour
// each, a selection that sets the drag modes as the real view does, a string
// table), and a page that holds a layer list and the two snap grids.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "level_classes.h"
#include "vrx/collections.h"
#include "vrx/grid.h"
#include "vrx/layer.h"

namespace zt::vrx::test {

// A square handle of half size 5.
class TTestCorner : public VrxCornerStyle {
 public:
  float rectSize = 5;
  TCursor cursor = crNone;
  TColor32 stroke = 0xFF7F7F7F;
  TColor32 fill = 0xFFFF0000;
  mutable std::vector<TFloatPoint> painted;  // screen points

  TCursor HitTest(TFloatPoint Mouse, TFloatPoint Point) const override;
  void Paint(raster::Bitmap32& Buffer, TFloatPoint Point, float Angle) const override;
  TColor32 StrokeColor() const override { return stroke; }
  TCursor Cursor() const override { return cursor; }
};

class TTestView : public TVrxGraphic, public VrxViewServices {
  ZT_VRX_CLASS(TTestView, TVrxGraphic)

  // Handle i answers the cursor kCursorBase + i and strokes 0xFF0000nn
  // with nn = i + 1.
  static constexpr TCursor kCursorBase = 100;

  TFloatPoint shift{0, 0};
  TFloatPoint scale{1, 1};
  bool printMode = false;
  raster::Bitmap32 buffer;
  std::array<TTestCorner, kCornerCount> corners;
  std::vector<VrxRef<TVrxLayer>> selection;
  std::map<std::string, std::string> table;
  int layerEvents = 0;

  bool isSelected(const TVrxLayer* Layer) const;

  TVrxGraphic* ViewGraphic() override { return this; }
  const raster::Bitmap32& Buffer() const override { return buffer; }
  VrxCornerStyle* Corner(int Index) const override;
  bool SelectLayer(TVrxLayer* Layer, bool MultyMode) override;
  void DeSelectLayer(TVrxLayer* Layer, bool Signal) override;
  void UnSelectLayer(bool Signal) override;
  int ActiveLayerCount() const override { return static_cast<int>(selection.size()); }
  TVrxLayer* ActiveLayer(int Index) const override { return selection.at(static_cast<std::size_t>(Index)).get(); }
  std::string DatabaseValue(std::string_view Name) const override;

 protected:
  void AttachToOwner() override;
  void Construct() override;
  // The mode of a layer that is selected alone.
  static TVrxLayerDragMode singleMode(const TVrxLayer* Layer);
  void updateModes();
};

class TTestPage : public TVrxGraphic2, public VrxPageServices {
  ZT_VRX_CLASS(TTestPage, TVrxGraphic2)

  TVrxLayerCollection* layers = nullptr;
  TVrxGridRect* gridRect = nullptr;
  TVrxGridAngle* gridAngle = nullptr;

  TVrxGraphic2* PageGraphic() override { return this; }
  VrxViewServices* View() const override { return dynamic_cast<VrxViewServices*>(Owner()); }
  TVrxObjectList* LayerList() override { return layers; }
  TVrxGridRect* GridRect() const override { return gridRect; }
  TVrxGridAngle* GridAngle() const override { return gridAngle; }

 protected:
  void Construct() override;
  void Destruct() override;
};

// A document: root list (with a history, switched off until a test turns it
// on) > view > page.
struct LayerScene {
  TVrxHistory history;
  VrxOwned<TDocumentList> root;
  TTestView* view = nullptr;
  TTestPage* page = nullptr;

  LayerScene();
  ~LayerScene();

  template <class T>
  T* add(const TFloatRect& Position) {
    T* layer = create<T>(page);
    layer->SetPosition(Position);
    return layer;
  }

  // A mouse gesture through the page's layer list, screen coordinates.
  void press(TFloatPoint At, TShiftState Shift = 0);
  void move(TFloatPoint To, TShiftState Shift = 0);
  void release(TFloatPoint At, TShiftState Shift = 0);
  void drag(TFloatPoint From, TFloatPoint To, TShiftState Shift = 0);

  // View coordinates of a layer point on the screen.
  TFloatPoint screen(TFloatPoint ViewPoint, const TVrxLayer& Layer) const { return Layer.ViewToScreen(ViewPoint); }
};

// Registers the test classes, the layer classes and what they own, once.
void registerLayerTestClasses();

}  // namespace zt::vrx::test
