/*
 * Implements a small document in which layer tests can select, drag and paint without a real
 * window. LayerScene builds a root list, a view and a page inside each other, and its mouse
 * methods feed screen points to the page's layer list. The view keeps the selection and derives
 * each selected layer's drag mode from it, which decides how a layer reacts to the mouse. Its
 * handles record what is painted, and its counters and fields are open for tests to read.
 */
#include "layer_fixtures.h"

#include <algorithm>
#include <cmath>

#include "platform/raster/draw.h"
#include "vrx/effects.h"
#include "vrx/filter_mask.h"
#include "vrx/fill.h"
#include "vrx/image.h"
#include "vrx/layer_curve.h"
#include "vrx/layer_image.h"
#include "vrx/layer_polygon.h"
#include "vrx/stroke.h"
#include "vrx/text.h"

namespace zt::vrx::test {

// The edge counts as a hit: with a half size of 5, a handle at (100, 100) answers at (105, 95) but
// not at (106, 100).
TCursor TTestCorner::HitTest(TFloatPoint Mouse, TFloatPoint Point) const {
  return std::fabs(Mouse.x - Point.x) <= rectSize && std::fabs(Mouse.y - Point.y) <= rectSize ? cursor : crNone;
}

void TTestCorner::Paint(raster::Bitmap32& Buffer, TFloatPoint Point, float) const {
  // Points pile up over successive paints, as nothing here clears the list, so a test that counts
  // handles should paint once.
  painted.push_back(Point);
  const int x = static_cast<int>(std::lround(Point.x)), y = static_cast<int>(std::lround(Point.y));
  raster::fillRect(Buffer, {x - 1, y - 1, x + 2, y + 2}, fill);
}

void TTestView::AttachToOwner() {
  // The handlers go in before the base call, so they are already in place while it runs. They read
  // and write the view's own fields, which lets a test set shift or scale directly.
  OnGetPrintMode = [this](TVrxGraphic*, bool& m) { m = printMode; };
  OnSetPrintMode = [this](TVrxGraphic*, bool m) { printMode = m; };
  OnGetViewport = [this](TVrxGraphic*, TFloatPoint& sh, TFloatPoint& sc) {
    sh = shift;
    sc = scale;
  };
  OnSetViewport = [this](TVrxGraphic*, TFloatPoint sh, TFloatPoint sc) {
    shift = sh;
    scale = sc;
  };
  TVrxGraphic::AttachToOwner();
}

void TTestView::Construct() {
  TVrxGraphic::Construct();
  for (int i = 0; i < kCornerCount; ++i) {
    corners[static_cast<std::size_t>(i)].cursor = kCursorBase + i;
    // Adding 1 keeps handle 0 distinct from plain opaque black, so a pixel's colour tells which
    // handle's stroke drew it.
    corners[static_cast<std::size_t>(i)].stroke = 0xFF000000u | static_cast<TColor32>(i + 1);
  }
}

// An index out of range gives null. Otherwise the pointer leads into the view's own array and is
// valid only as long as the view.
VrxCornerStyle* TTestView::Corner(int Index) const {
  if (Index < 0 || Index >= kCornerCount) return nullptr;
  return const_cast<TTestCorner*>(&corners[static_cast<std::size_t>(Index)]);
}

bool TTestView::isSelected(const TVrxLayer* Layer) const {
  return std::any_of(selection.begin(), selection.end(), [&](const VrxRef<TVrxLayer>& r) { return r.get() == Layer; });
}

TVrxLayerDragMode TTestView::singleMode(const TVrxLayer* Layer) {
  return Layer->Is<TVrxLayerBitmap>() ? ldm_Transform : ldm_Polygon;
}

void TTestView::updateModes() {
  // Empty references go first, because the loop below dereferences each one and the mode depends
  // on the number of layers left.
  std::erase_if(selection, [](const VrxRef<TVrxLayer>& r) { return !r; });
  for (auto& r : selection) r->SetDragMode(selection.size() == 1 ? singleMode(r.get()) : ldm_MultyTransform);
}

// Returns true only if the layer was added. A selected layer is toggled off in multi mode and
// otherwise left as it is. Replacing a selection clears the old one silently, so the swap counts
// as one event, not two.
bool TTestView::SelectLayer(TVrxLayer* Layer, bool MultyMode) {
  if (!Layer) return false;
  if (isSelected(Layer)) {
    if (MultyMode) DeSelectLayer(Layer, true);
    return false;
  }
  if (!MultyMode) UnSelectLayer(false);
  selection.emplace_back(Layer);
  updateModes();
  ++layerEvents;
  return true;
}

void TTestView::DeSelectLayer(TVrxLayer* Layer, bool Signal) {
  if (!isSelected(Layer)) return;
  std::erase_if(selection, [&](const VrxRef<TVrxLayer>& r) { return r.get() == Layer; });
  Layer->SetDragMode(ldm_None);
  // The remaining layers need new modes: when two shrink to one, the last goes back from the multi
  // mode to its single mode.
  updateModes();
  if (Signal) ++layerEvents;
}

void TTestView::UnSelectLayer(bool Signal) {
  if (selection.empty()) return;
  for (auto& r : selection)
    if (r) r->SetDragMode(ldm_None);
  selection.clear();
  if (Signal) ++layerEvents;
}

// A missing name gives an empty string and does not add an entry to the table.
std::string TTestView::DatabaseValue(std::string_view Name) const {
  const auto it = table.find(std::string(Name));
  return it == table.end() ? std::string() : it->second;
}

void TTestPage::Construct() {
  TVrxGraphic2::Construct();
  layers = create<TVrxLayerCollection>(this);
  gridRect = create<TVrxGridRect>(this);
  gridAngle = create<TVrxGridAngle>(this);
}

void TTestPage::Destruct() {
  // The page destroys its lists and grids before the base is torn down, and clears the pointers so
  // that the page services answer null afterwards.
  if (layers) layers->destroy();
  if (gridRect) gridRect->destroy();
  if (gridAngle) gridAngle->destroy();
  layers = nullptr;
  gridRect = nullptr;
  gridAngle = nullptr;
  TVrxGraphic2::Destruct();
}

LayerScene::LayerScene() {
  // Registration comes before the first object is created. The page must then be created under the
  // view, since it finds its view services by casting its owner.
  registerLayerTestClasses();
  root = createOwned<TDocumentList>();
  root->Link(&history);
  view = create<TTestView>(root.get());
  page = create<TTestPage>(view);
  page->SetLocation({0, 0, 400, 300});
}

LayerScene::~LayerScene() {
  // Recording stops first, so the teardown adds no history steps. The page goes while its view and
  // root still exist.
  history.SetEnable(false);
  page->destroy();
  root.reset();
}

void LayerScene::press(TFloatPoint At, TShiftState Shift) {
  // A hit test at the same point precedes the button, as with a real mouse that is over a spot
  // before it is pressed.
  page->layers->HitTest(At);
  page->layers->MouseDown(mbLeft, Shift, At);
}

void LayerScene::move(TFloatPoint To, TShiftState Shift) { page->layers->MouseMove(Shift, To); }

void LayerScene::release(TFloatPoint At, TShiftState Shift) { page->layers->MouseUp(mbLeft, Shift, At); }

// Jumps to the end in a single move. Tests that need steps in between call press, move and release
// themselves.
void LayerScene::drag(TFloatPoint From, TFloatPoint To, TShiftState Shift) {
  press(From, Shift);
  move(To, Shift);
  release(To, Shift);
}

void registerLayerTestClasses() {
  // The initializer of a static local runs once per process, so each scene can call this and later
  // calls do nothing.
  static const bool once = [] {
    registerLevelClasses();
    registerGraphicClasses();
    registerGraphicGeometryClasses();
    registerGridClasses();
    registerCollectionClasses();
    registerEffectClasses();
    registerFilterClasses();
    registerFillClasses();
    registerStrokeClasses();
    registerImageClasses();
    registerTextClasses();
    registerLayerClasses();
    registerLayerCurveClasses();
    registerLayerImageClasses();
    registerLayerPolygonClasses();
    RegisterVrxClass<TTestView>();
    RegisterVrxClass<TTestPage>();
    return true;
  }();
  (void)once;
}

}  // namespace zt::vrx::test
