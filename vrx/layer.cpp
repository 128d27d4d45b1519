/*
 * Renders page layers into off-screen bitmaps, paints them onto a view and turns mouse input into
 * moves, resizes and rotations. Content is drawn unrotated into a bitmap, run through filters and
 * effects, and then projected onto the layer's corners in a second buffer, which painting and hit
 * testing both read. The drag mode separates two paths: the joint move acts on every selected
 * layer through the view, the single drag on one layer by its handles. A drag needs mouse-down
 * first, since that stores the start state later steps build on, and mouse-up to switch Force off
 * again.
 */
#include "vrx/layer.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "foundation/geometry_helpers.h"
#include "platform/raster/affine.h"
#include "platform/raster/draw.h"
#include "platform/raster/lines.h"
#include "platform/raster/resamplers.h"
#include "vrx/collections.h"
#include "vrx/effect_frame.h"
#include "vrx/effects.h"
#include "vrx/filter_mask.h"
#include "vrx/grid.h"

namespace zt::vrx {

namespace {

constexpr TColor32 kNoViewStroke = 0xFF7F7F7F;
constexpr TColor32 kContentRed = 0xFFFF0000;

// Non-finite values become 0 and large ones are held to one billion either way, because converting
// a float outside the range of int is undefined. Halves go to the even neighbour in the default
// rounding mode: 2.5 gives 2, 3.5 gives 4.
int roundInt(float value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::clamp(std::nearbyint(value), -1.0e9f, 1.0e9f));
}

// Rounds the edges rather than the size, so two rectangles that share an edge still share it in
// pixels.
raster::IntRect roundRect(const TFloatRect& r) {
  return {roundInt(r.left), roundInt(r.top), roundInt(r.right), roundInt(r.bottom)};
}

// A bitmap owns its resampler through a unique pointer, so the other bitmap gets a clone, not a
// shared one.
void copyResampler(raster::Bitmap32& to, const raster::Bitmap32& from) {
  to.setResampler(from.resampler().clone());
}

}  // namespace

// TVrxLayer

VrxViewServices* TVrxLayer::View() const { return mViewObject ? mView : nullptr; }

VrxPageServices* TVrxLayer::Page() const { return mPageObject ? mPage : nullptr; }

// The owner is switched from the page to its layer list before the base class attaches, so the
// base class already works with the list as owner.
void TVrxLayer::AttachToOwner() {
  if (VrxPageServices* page = vrxPageServicesOf(Owner()))
    if (TVrxObjectList* layers = page->LayerList()) SetOwner(layers);
  TVrxGraphic3::AttachToOwner();
}

// The owner may be the page itself or an object the page owns, such as its layer list, so the
// search looks at the owner and then one level up. Without a page both interface pointers stay
// null, and View() and Page() return null.
void TVrxLayer::Construct() {
  TVrxGraphic3::Construct();
  mPage = nullptr;
  mView = nullptr;
  TVrxObject* holder = Owner();
  VrxPageServices* page = vrxPageServicesOf(holder);
  if (!page && holder) page = vrxPageServicesOf(holder->Owner());
  if (page) {
    // The interface pointer is kept together with a reference to the object behind it. Page() and
    // View() test the reference before handing out the pointer, so other code should call them
    // instead of reading mPage or mView.
    mPage = page;
    mPageObject = page->PageGraphic();
    if (VrxViewServices* view = page->View()) {
      mView = view;
      mViewObject = view->ViewGraphic();
    }
  }
  mBuffer = raster::Bitmap32();
  mBuffer.setResampler(std::make_unique<raster::NearestResampler>());
  mBuffer.setDrawMode(raster::DrawMode::Blend);
  mBuffer.setCombineMode(raster::CombineMode::Merge);
  // Replaces the nearest-neighbour resampler set above when a view exists, so the layer is
  // resampled the way the view's own buffer is.
  if (VrxViewServices* view = View()) copyResampler(mBuffer, view->Buffer());
  mTempBuffer = raster::Bitmap32();
  mTransparent = 0;
  mHitAlpha = kDefaultHitAlpha;
  mHitAlphaSize = kDefaultHitAlphaSize;
  mDrag = false;
  mDragMode = ldm_None;
  mDragMouse = {0, 0};
  mDragCorner = kCornerMove;
  mTempPosition = {};
  createCollections();
}

void TVrxLayer::Destruct() {
  freeCollections();
  TVrxGraphic3::Destruct();
}

void TVrxLayer::DetachFromOwner() {
  TVrxGraphic3::DetachFromOwner();
  if (VrxViewServices* view = View()) view->DeSelectLayer(this, true);
}

void TVrxLayer::ChangeVisible(bool NewValue, bool OldValue) {
  // The new value decides: a layer being hidden leaves the selection, one
  // being shown keeps it.
  if (!NewValue)
    if (VrxViewServices* view = View()) view->DeSelectLayer(this, true);
  TVrxGraphic3::ChangeVisible(NewValue, OldValue);
}

// NaN has to be caught before the comparison: clamp would pass it through, and NaN differs from
// everything, so each call would count as a change. Out-of-range input is clamped first, so
// setting 1.5 on a layer already at 1 records nothing.
void TVrxLayer::SetTransparent(float Value) {
  const float value = std::isnan(Value) ? 0.0f : std::clamp(Value, 0.0f, 1.0f);
  if (value != mTransparent) ChangeTransparent(mTransparent, value);
}

// The rendered pixels do not depend on this value; Paint applies it as the master alpha of the
// buffer. The old value is recorded before the field is overwritten.
void TVrxLayer::ChangeTransparent(float OldValue, float NewValue) {
  Updated(kUpdateMove, [&] {
    RecordValue("Transparent", double{NewValue}, double{OldValue});
    mTransparent = NewValue;
  });
}

// Writes the field directly instead of going through SetTransparent, which would record the undo
// or redo step as a new change.
void TVrxLayer::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (Action == fha_Undo || Action == fha_Redo) {
    TVrxHistoryValue value;
    if (Note.GetValue(this, "Transparent", Action, value))
      mTransparent = std::clamp(static_cast<float>(VrxValueToDouble(value)), 0.0f, 1.0f);
  }
  TVrxGraphic3::ApplyHistory(Action, Note);
}

// The collections are copied whenever the source is a layer, but the layer's own values only when
// Target is null or a layer too. Transparency goes through its setter and so enters the history;
// the two hit-test settings are plain assignments.
void TVrxLayer::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxGraphic3::AssignProperties(From, Target);
  if (!From || !From->Is<TVrxLayer>()) return;
  const auto* source = static_cast<const TVrxLayer*>(From);
  assignCollections(*source, Target);
  if (Target && !Target->Is<TVrxLayer>()) return;
  SetTransparent(source->mTransparent);
  mHitAlpha = source->mHitAlpha;
  mHitAlphaSize = source->mHitAlphaSize;
}

bool TVrxLayer::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic3::LoadNoteProp(Note, Pack)) return false;
  const float transparent = Note.GetProperty("Transparent", 0.0f);
  // Applies the same limits as SetTransparent but stores directly, so loading leaves no history
  // entry.
  mTransparent = std::isnan(transparent) ? 0.0f : std::clamp(transparent, 0.0f, 1.0f);
  return loadCollections(Note, Pack);
}

bool TVrxLayer::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic3::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("Transparent", mTransparent, 0.0f);
  return saveCollections(Note, Pack);
}

void TVrxLayer::GetViewport(TFloatPoint& Shift, TFloatPoint& Scale) const {
  TVrxGraphic3::GetViewport(Shift, Scale);
  VrxPageServices* page = Page();
  TVrxGraphic2* sheet = page ? page->PageGraphic() : nullptr;
  if (!sheet || !sheet->BorderEnable()) return;
  const TFloatRect border = sheet->Border();
  // The inverse of the subtraction in SetViewport. With a left border of 10 and a scale of 2, a
  // shift of 100 is passed to the base class as 80, and 80 from the base class is returned here as
  // 100. Change the two methods together.
  Shift.x += border.left * Scale.x;
  Shift.y += border.top * Scale.y;
}

void TVrxLayer::SetViewport(TFloatPoint Shift, TFloatPoint Scale) {
  VrxPageServices* page = Page();
  TVrxGraphic2* sheet = page ? page->PageGraphic() : nullptr;
  if (sheet && sheet->BorderEnable()) {
    const TFloatRect border = sheet->Border();
    Shift.x -= border.left * Scale.x;
    Shift.y -= border.top * Scale.y;
  }
  TVrxGraphic3::SetViewport(Shift, Scale);
}

// Only the size of the page rectangle enters the result, and the position is relative to the page.
// On a page 1000 wide, W = 0.5 gives a width of 500, a left edge of 250 and a right edge of 750.
void TVrxLayer::DefaultLocation(float W, float H) {
  VrxPageServices* page = Page();
  TVrxGraphic2* sheet = page ? page->PageGraphic() : nullptr;
  if (!sheet) return;
  TFloatRect sheetRect = sheet->Location();
  TVrxGraphic2::LocalLocation(sheetRect);
  const float width = W * sheetRect.width();
  const float height = H * sheetRect.height();
  const float left = (sheetRect.width() - width) / 2;
  const float top = (sheetRect.height() - height) / 2;
  SetPosition({left, top, left + width, top + height});
}

bool TVrxLayer::BufferHitTest(TFloatPoint Point) const {
  if (mBuffer.empty()) return false;
  const TFloatRect bound = BoundPosition();
  const int x = roundInt(Point.x - bound.left);
  const int y = roundInt(Point.y - bound.top);
  const int half = std::max(0, mHitAlphaSize);
  // The right and bottom edges are exclusive, so a half size of 5 probes 10 by 10 pixels, from x -
  // 5 to x + 4. A half size of 0 or less gives an empty square and therefore no hit.
  const raster::IntRect square =
      raster::intersect({x - half, y - half, x + half, y + half}, mBuffer.boundsRect());
  if (square.isEmpty()) return false;
  // Alpha is the top byte of the colour, so one comparison of the whole value tests it whatever
  // the other channels hold: 0x20FFFFFF misses, 0x21000000 hits. The scan stops at the first hit.
  for (int py = square.top; py < square.bottom; ++py)
    for (int px = square.left; px < square.right; ++px)
      if (mBuffer.pixelS(px, py) > kHitAlphaThreshold) return true;
  return false;
}

bool TVrxLayer::BufferHitTest(const TFloatRect& Rect) const {
  if (mBuffer.empty()) return false;
  const TFloatRect bound = BoundPosition();
  auto clampX = [&](float v) { return std::clamp(roundInt(v - bound.left), 0, mBuffer.width()); };
  auto clampY = [&](float v) { return std::clamp(roundInt(v - bound.top), 0, mBuffer.height()); };
  // The sides are ordered first, so a rectangle dragged out leftwards or upwards works too.
  // Clamping to the buffer makes a rectangle wholly outside it collapse to zero size, which the
  // empty check then rejects.
  const raster::IntRect r{clampX(std::min(Rect.left, Rect.right)), clampY(std::min(Rect.top, Rect.bottom)),
                          clampX(std::max(Rect.left, Rect.right)), clampY(std::max(Rect.top, Rect.bottom))};
  if (r.isEmpty()) return false;
  for (int py = r.top; py < r.bottom; ++py)
    for (int px = r.left; px < r.right; ++px)
      if (mBuffer.pixelS(px, py) > kHitAlphaThreshold) return true;
  return false;
}

TCursor TVrxLayer::cornerHit(int Index, TFloatPoint Mouse, TFloatPoint Point) const {
  VrxViewServices* view = View();
  VrxCornerStyle* corner = view ? view->Corner(Index) : nullptr;
  return corner ? corner->HitTest(Mouse, Point) : crNone;
}

TCursor TVrxLayer::cornerCursor(int Index) const {
  VrxViewServices* view = View();
  VrxCornerStyle* corner = view ? view->Corner(Index) : nullptr;
  return corner ? corner->Cursor() : crDefault;
}

TColor32 TVrxLayer::cornerStroke(int Index) const {
  VrxViewServices* view = View();
  VrxCornerStyle* corner = view ? view->Corner(Index) : nullptr;
  return corner ? corner->StrokeColor() : kNoViewStroke;
}

void TVrxLayer::paintCorner(raster::Bitmap32& Buffer, int Index, TFloatPoint Point) const {
  VrxViewServices* view = View();
  VrxCornerStyle* corner = view ? view->Corner(Index) : nullptr;
  if (corner) corner->Paint(Buffer, ViewToScreen(Point), mAngle);
}

// Joins the corners in order round the rectangle, so the frame of a turned layer is turned with
// it. Positions are numbered row by row from 0, with 4 in the centre, and a handle's number is its
// position plus one.
void TVrxLayer::paintFrame(raster::Bitmap32& Buffer) const {
  const TFloatPoint p0 = ViewToScreen(mCornerPosition[0]);
  const TFloatPoint p2 = ViewToScreen(mCornerPosition[2]);
  const TFloatPoint p8 = ViewToScreen(mCornerPosition[8]);
  const TFloatPoint p6 = ViewToScreen(mCornerPosition[6]);
  raster::lineF(Buffer, p0.x, p0.y, p2.x, p2.y, cornerStroke(kCornerTop));
  raster::lineF(Buffer, p2.x, p2.y, p8.x, p8.y, cornerStroke(kCornerRight));
  raster::lineF(Buffer, p8.x, p8.y, p6.x, p6.y, cornerStroke(kCornerBottom));
  raster::lineF(Buffer, p6.x, p6.y, p0.x, p0.y, cornerStroke(kCornerLeft));
}

TCursor TVrxLayer::HitTest(TFloatPoint Point, TVrxHitTestFlag) {
  const TFloatPoint p = toView(Point);
  const TFloatRect r = Position();
  // Written as a negated condition so that a NaN coordinate counts as a miss. The rectangle is the
  // unturned position; the angle plays no part here.
  if (!(p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)) return crNone;
  return cornerCursor(kCornerBody);
}

namespace {

// Every live layer the view has selected.
template <class Body>
void forEachActiveLayer(VrxViewServices& view, Body&& body) {
  // The count is read again on each pass and null entries are skipped, so the loop copes with a
  // selection that shrinks while the body runs.
  for (int i = 0; i < view.ActiveLayerCount(); ++i)
    if (TVrxLayer* layer = view.ActiveLayer(i)) body(*layer);
}

// Body inside the view's update bracket.
template <class Body>
void insideView(VrxViewServices& view, Body&& body) {
  if (TVrxGraphic* root = view.ViewGraphic())
    root->Updated(kUpdateMove, body);
  else
    body();
}

}  // namespace

// The layer that receives the event prepares all selected layers, itself included. Each one stores
// its own start position but the same mouse point, so that later steps can apply one offset to all
// of them.
void TVrxLayer::MouseDown(TVrxMouseButton, TShiftState, TFloatPoint Point) {
  VrxViewServices* view = View();
  if (mDragMode != ldm_MultyTransform || !view) return;
  const TFloatPoint p = toView(Point);
  insideView(*view, [&] {
    forEachActiveLayer(*view, [&](TVrxLayer& layer) {
      layer.SetForce(true);
      layer.mDrag = true;
      layer.mDragMouse = p;
      layer.mDragCorner = kCornerMove;
      layer.mTempPosition = layer.Position();
    });
  });
}

void TVrxLayer::MouseMove(TShiftState, TFloatPoint Point) {
  VrxViewServices* view = View();
  if (mDragMode != ldm_MultyTransform || !mDrag || !view) return;
  const TFloatPoint p = toView(Point);
  // The offset is old point minus new point, hence the subtractions below: a mouse going from 100
  // to 110 gives -10, and the edges grow by 10.
  const TFloatPoint d{mDragMouse.x - p.x, mDragMouse.y - p.y};
  if (d.x == 0 && d.y == 0) return;
  insideView(*view, [&] {
    forEachActiveLayer(*view, [&](TVrxLayer& layer) {
      if (layer.mDragCorner != kCornerMove) return;
      TFloatRect& r = layer.mTempPosition;
      r.left -= d.x;
      r.right -= d.x;
      r.top -= d.y;
      r.bottom -= d.y;
      // The position is accumulated in mTempPosition and not read back from the layer, so whatever
      // SetPosition does to the rectangle does not feed into the next step.
      layer.SetPosition(r);
      // Every layer is given the new mouse point, so the drag goes on without a jump if another
      // selected layer receives the next event.
      layer.mDragMouse = p;
    });
  });
  mDragMouse = p;
}

void TVrxLayer::MouseUp(TVrxMouseButton, TShiftState, TFloatPoint) {
  VrxViewServices* view = View();
  if (mDragMode != ldm_MultyTransform || !mDrag || !view) return;
  insideView(*view, [&] {
    forEachActiveLayer(*view, [&](TVrxLayer& layer) {
      layer.Updated(kUpdateMove, [&] {
        // Force is switched off inside the layer's own update bracket, so an update that runs when
        // the bracket closes is no longer held to the old rendering.
        layer.mDrag = false;
        layer.SetForce(false);
      });
    });
  });
}

void TVrxLayer::MouseClick(TVrxMouseButton, TShiftState Shift, TFloatPoint Point) {
  VrxViewServices* view = View();
  if (!view) return;
  // Both flags are passed so that a click on a handle lying outside the body still selects the
  // layer.
  if (HitTest(Point, htf_Bitmap | htf_Corner) != crNone) view->SelectLayer(this, (Shift & ssShift) != 0);
}

void TVrxLayer::Paint(raster::Bitmap32& Buffer, TVrxPaintFlag Flag) {
  try {
    copyResampler(mBuffer, Buffer);
    const bool print = (Flag & pf_Print) != 0;
    // Puts the screen buffer back when the enclosing try block is left, also by an exception, and
    // so before the handles are painted. It acts only once the copy in mTempBuffer has succeeded;
    // otherwise an empty bitmap would replace the buffer.
    struct RestoreBuffer {
      TVrxLayer* self;
      bool active;
      ~RestoreBuffer() {
        if (!active) return;
        self->mBuffer = std::move(self->mTempBuffer);
        self->mTempBuffer = raster::Bitmap32();
      }
    } restore{this, false};
    if (print) {
      mTempBuffer = mBuffer;
      restore.active = true;
      copyResampler(mBuffer, Buffer);
      // The level is raised so that Change renders the content anew for the print instead of
      // projecting what was drawn for the screen, and is lowered again afterwards.
      SetUpdateLevel(kUpdateRebuild);
      Change();
      SetUpdateLevel(kUpdateMove);
    }
    if (Flag & (pf_Bitmap | pf_Print)) {
      try {
        const raster::IntRect target = roundRect(ViewToScreen(BoundPosition()));
        // Turns transparency into opacity: 0 gives 255, 0.25 gives 255 - 64 = 191, and 1 gives 0.
        mBuffer.setMasterAlpha(static_cast<std::uint8_t>(255 - roundInt(mTransparent * 255)));
        if (!mBuffer.empty() && !target.isEmpty()) raster::stretch(Buffer, target, mBuffer);
      } catch (...) {
      }
    }
  } catch (...) {
  }
  if ((Flag & pf_Corner) && mDragMode == ldm_MultyTransform) {
    try {
      paintFrame(Buffer);
      paintCorner(Buffer, kCornerTopLeft, mCornerPosition[0]);
      paintCorner(Buffer, kCornerTopRight, mCornerPosition[2]);
      paintCorner(Buffer, kCornerBottomRight, mCornerPosition[8]);
      paintCorner(Buffer, kCornerBottomLeft, mCornerPosition[6]);
    } catch (...) {
    }
  }
}

bool TVrxLayer::sizeBitmap(raster::Bitmap32& Bitmap, float Width, float Height) {
  constexpr float kMaxSide = 1 << 15;
  try {
    const float w = std::nearbyint(Width), h = std::nearbyint(Height);
    // The comparisons are negated so that NaN is refused along with zero and negative sizes.
    // Rounding comes first, so a side of 0.4 becomes 0 and is refused, while a side of exactly
    // 32768 is still accepted.
    if (!(w > 0) || !(h > 0) || w > kMaxSide || h > kMaxSide) {
      Bitmap.setSize(0, 0);
      return false;
    }
    Bitmap.setSize(static_cast<int>(w), static_cast<int>(h));
    return true;
  } catch (const std::bad_alloc&) {
    // A failed allocation ends in the same state as a refused size, so callers need only the
    // result or a check for an empty bitmap.
    Bitmap.setSize(0, 0);
    return false;
  }
}

// The filter and effect collections.

void TVrxLayer::createCollections() {
  mFilters = create<TVrxFilterCollection>(this);
  create<TVrxFilterMask>(mFilters);
  mEffects = create<TVrxEffectCollection>(this);
  create<TVrxEffectConture>(mEffects);
  create<TVrxEffectFrame>(mEffects);
  create<TVrxEffectGlow>(mEffects);
  create<TVrxEffectShadow>(mEffects);
  create<TVrxEffectReflect>(mEffects);
}

// The fields are cleared before anything is destroyed. Code reached during the destruction then
// finds null, which the other collection methods check for, and a second call does nothing.
void TVrxLayer::freeCollections() {
  TVrxEffectCollection* effects = std::exchange(mEffects, nullptr);
  TVrxFilterCollection* filters = std::exchange(mFilters, nullptr);
  if (effects) effects->destroy();
  if (filters) filters->destroy();
}

void TVrxLayer::assignCollections(const TVrxLayer& From, const TVrxObject* Target) {
  if (mFilters && From.mFilters) mFilters->Assign(From.mFilters, Target);
  if (mEffects && From.mEffects) mEffects->Assign(From.mEffects, Target);
}

bool TVrxLayer::loadCollections(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (mFilters) {
    // Clearing does not depend on the note, so entries from construction or an earlier load do not
    // mix with the loaded ones. A note without this child is normal, since saveCollections writes
    // none for an empty collection.
    mFilters->Clear(true);
    if (Note.FindNote(mFilters->ClassName())) mFilters->LoadNoteChild(Note, Pack);
  }
  if (mEffects) {
    mEffects->Clear(true);
    if (Note.FindNote(mEffects->ClassName())) mEffects->LoadNoteChild(Note, Pack);
  }
  return true;
}

bool TVrxLayer::saveCollections(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (mFilters && mFilters->Count() > 0 && !mFilters->SaveNoteChild(Note, Pack)) return false;
  if (mEffects && mEffects->Count() > 0 && !mEffects->SaveNoteChild(Note, Pack)) return false;
  return true;
}

void TVrxLayer::updateEffectBorder() {
  if (mEffects) SetBorder(mEffects->CalcBorder(this));
}

// The order matters: effects see content the pre filters have already changed, and post filters
// also reach what the effects drew outside the client area.
void TVrxLayer::applyFiltersAndEffects(raster::Bitmap32& Bitmap, const TFloatRect& Client, const TFloatRect& Whole) {
  if (mFilters) mFilters->Apply(Bitmap, Client, ft_Pre);
  if (mEffects) mEffects->Apply(this, Bitmap, Client);
  if (mFilters) mFilters->Apply(Bitmap, Whole, ft_Post);
}

// TVrxLayerBitmap

void TVrxLayerBitmap::Construct() {
  // Must come first: the lines below copy the resampler and the drawing modes from mBuffer, which
  // the base class sets up.
  TVrxLayer::Construct();
  mBitmap = raster::Bitmap32();
  copyResampler(mBitmap, mBuffer);
  mBitmap.setDrawMode(mBuffer.drawMode());
  mBitmap.setCombineMode(mBuffer.combineMode());
  mTempBitmap = raster::Bitmap32();
  mProps = {1, 1};
  mPropSwap = false;
  mProp = false;
  mTempAngle = 0;
}

void TVrxLayerBitmap::Destruct() {
  mBitmap = raster::Bitmap32();
  mTempBitmap = raster::Bitmap32();
  TVrxLayer::Destruct();
}

void TVrxLayerBitmap::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxLayer::AssignProperties(From, Target);
  // This check has to pass before the cast below, which treats From as a bitmap layer.
  if (!CopiesLevel(StaticClass(), From, Target)) return;
  SetProp(static_cast<const TVrxLayerBitmap*>(From)->mProp);
}

void TVrxLayerBitmap::ChangeProp(bool NewValue, bool OldValue) {
  recordedChange(kUpdateMove, "Prop", mProp, NewValue, OldValue);
}

void TVrxLayerBitmap::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (Action == fha_Undo || Action == fha_Redo) {
    TVrxHistoryValue value;
    if (Note.GetValue(this, "Prop", Action, value)) mProp = VrxValueToBool(value);
  }
  TVrxLayer::ApplyHistory(Action, Note);
}

bool TVrxLayerBitmap::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxLayer::LoadNoteProp(Note, Pack)) return false;
  // The two hit-test settings are fields of the base class but are stored at this level, so a
  // plain TVrxLayer neither loads nor saves them.
  mHitAlpha = Note.GetProperty("HitAlpha", kDefaultHitAlpha);
  mHitAlphaSize = Note.GetProperty("HitAlphaSize", kDefaultHitAlphaSize);
  mProp = Note.GetProperty("Prop", false);
  return true;
}

bool TVrxLayerBitmap::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxLayer::SaveNoteProp(Note, Pack)) return false;
  Note.SetProperty("HitAlpha", mHitAlpha, kDefaultHitAlpha);
  Note.SetProperty("HitAlphaSize", mHitAlphaSize, kDefaultHitAlphaSize);
  Note.SetProperty("Prop", mProp, false);
  return true;
}

void TVrxLayerBitmap::DrawContent(const TFloatRect& Location, const TFloatRect&) {
  raster::fillRect(mBitmap, roundRect(Location), kContentRed);
}

// Works in two stages: the content is rendered into mBitmap only when needed, then projected into
// mBuffer on every call. Errors are swallowed, and the base class's Change runs in either case.
void TVrxLayerBitmap::Change() {
  try {
    UpdateCorners();
    updateEffectBorder();
    // The rectangles are read after the corners and the effect border have been updated, so that
    // they reflect both.
    TFloatRect position = Position(), location = Location(), client = Client();
    LocalPosition(position, location, client);
    const TFloatRect bound = BoundPosition();
    // When this is skipped, mBitmap keeps its old size and pixels, and the projection below
    // stretches them to the new geometry. That keeps a drag cheap, at the price of scaled content
    // until the release.
    if (!mForce && UpdateLevel() > kUpdateRedraw) {
      if (sizeBitmap(mBitmap, position.width(), position.height())) {
        copyResampler(mBitmap, mBuffer);
        try {
          DrawContent(location, client);
        } catch (...) {
        }
        // Runs even if DrawContent threw, on whatever had been drawn by then.
        applyFiltersAndEffects(mBitmap, client, position);
      }
    }
    // The buffer covers the upright box around the turned layer, so it is resized and cleared each
    // time; otherwise the area beside the turned content would show old pixels.
    if (sizeBitmap(mBuffer, bound.width(), bound.height())) mBuffer.clear(raster::clTransparent32);
    if (!mBitmap.empty() && !mBuffer.empty()) {
      // Onto the rotated rectangle of corners 0, 2, 8 and 6: an affine map.
      const TFloatPoint c0{mCornerPosition[0].x - bound.left, mCornerPosition[0].y - bound.top};
      const TFloatPoint c2{mCornerPosition[2].x - bound.left, mCornerPosition[2].y - bound.top};
      const TFloatPoint c6{mCornerPosition[6].x - bound.left, mCornerPosition[6].y - bound.top};
      const double w = mBitmap.width(), h = mBitmap.height();
      // The bitmap's x axis runs from corner 0 to corner 2 over w pixels, its y axis from corner 0
      // to corner 6 over h, and corner 8 follows from those. For an unturned layer 400 wide with a
      // bitmap still 200 wide, the first factor is 400 / 200 = 2, so the old content is doubled in
      // width.
      const raster::AffineTransform t((c2.x - c0.x) / w, (c2.y - c0.y) / w, (c6.x - c0.x) / h, (c6.y - c0.y) / h,
                                      c0.x, c0.y);
      raster::drawTransformed(mBuffer, mBitmap, t);
    }
  } catch (...) {
  }
  TVrxLayer::Change();
}

void TVrxLayerBitmap::Paint(raster::Bitmap32& Buffer, TVrxPaintFlag Flag) {
  const bool print = (Flag & pf_Print) != 0;
  try {
    // Printing makes the base class call Change, which renders into mBitmap as well. The base
    // class restores only mBuffer, so the content bitmap is kept and put back here.
    if (print) mTempBitmap = mBitmap;
  } catch (...) {
  }
  TVrxLayer::Paint(Buffer, Flag);
  if (print) {
    mBitmap = std::move(mTempBitmap);
    mTempBitmap = raster::Bitmap32();
  }
  // The handles of the joint move are painted by the base class; the two modes exclude each other,
  // so no handle is painted twice.
  if (!(Flag & pf_Corner) || mDragMode != ldm_Transform) return;
  try {
    const TFloatPoint top = ViewToScreen(mCornerPosition[1]);
    const TFloatPoint handle = ViewToScreen(mCornerPosition[9]);
    raster::lineF(Buffer, top.x, top.y, handle.x, handle.y, cornerStroke(kCornerTop));
    paintFrame(Buffer);
    for (int i = 0; i < 10; ++i) paintCorner(Buffer, i + 1, mCornerPosition[static_cast<std::size_t>(i)]);
  } catch (...) {
  }
}

TCursor TVrxLayerBitmap::HitTest(TFloatPoint Point, TVrxHitTestFlag Flag) {
  const TFloatPoint p = toView(Point);
  VrxViewServices* view = View();
  TCursor result = crNone;
  if (Flag & htf_Bitmap) {
    const bool hit = mHitAlpha ? BufferHitTest(p)
                               : PointInQuad(mCornerPosition[0], mCornerPosition[2], mCornerPosition[8],
                                             mCornerPosition[6], p);
    if (hit) result = cornerCursor(kCornerBody);
  }
  if ((Flag & htf_Corner) && mDragMode == ldm_Transform && view) {
    // Handles are tested after the body and override its cursor, and the first one hit wins.
    for (int i = 0; i < 10; ++i) {
      const TCursor cursor = cornerHit(i + 1, p, mCornerPosition[static_cast<std::size_t>(i)]);
      if (cursor == crNone) continue;
      result = cursor;
      // A resize handle shows the cursor of the handle that lies where it
      // would lie on an unturned layer.
      const int handle = i + 1;
      // Each 45 degrees moves the cursor one place along the ring. At 90 degrees the turn is 2, so
      // the top handle, at index 0, shows the cursor at index 2, that of the left handle. The
      // double remainder keeps negative turns in range: -1 becomes 7.
      const int turn = roundInt(mAngle / 45);
      for (int j = 0; j < 8; ++j)
        if (kCursorRing[j] == handle) result = cornerCursor(kCursorRing[((j + turn) % 8 + 8) % 8]);
      break;
    }
  }
  return result;
}

// The base class acts only in the joint-move mode and the rest only in the single-layer mode, so
// one press starts one kind of drag.
void TVrxLayerBitmap::MouseDown(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) {
  TVrxLayer::MouseDown(Button, Shift, Point);
  if (mDragMode != ldm_Transform || !View()) return;
  mDrag = true;
  mDragMouse = toView(Point);
  mDragCorner = kCornerMove;
  SetForce(true);
  mTempAngle = mAngle;
  mTempPosition = Position();
  // The proportions are taken once, at the start, so a long drag keeps the original ratio instead
  // of gathering rounding errors from step to step.
  mProps = RectProp(mTempPosition);
  mPropSwap = false;
  // The first handle hit in number order is dragged. When none is hit, the drag stays the plain
  // move set above.
  for (int i = 0; i < 10; ++i)
    if (cornerHit(i + 1, mDragMouse, mCornerPosition[static_cast<std::size_t>(i)]) != crNone) {
      mDragCorner = i + 1;
      break;
    }
}

// The minimum is the content size plus the margins and borders that are enabled: with margins of 5
// on both sides and no border, the width is at least 20. The minimum content height follows the
// ratio, so with Prop on both sides fall to their minimum together. A handle pulled past the
// opposite side gives a negative size, which ends at the minimum too, so the layer does not flip
// over.
void TVrxLayerBitmap::clampMinimumSize(TFloatRect& Rect) const {
  const TFloatRect margin = mMarginEnable ? Margin() : kNoBand;
  const TFloatRect border = mBorderEnable ? Border() : kNoBand;
  const float minWidth = kMinContentSize + margin.left + margin.right + border.left + border.right;
  const float minHeight = kMinContentSize * mProps.y + margin.top + margin.bottom + border.top + border.bottom;
  float width = Rect.width(), height = Rect.height();
  if (width < minWidth) {
    width = minWidth;
    if (mProp) height = minHeight;
  }
  if (height < minHeight) {
    height = minHeight;
    if (mProp) width = minWidth;
  }
  Rect.right = Rect.left + width;
  Rect.bottom = Rect.top + height;
}

// Applies one mouse step to mTempPosition without storing it. The corner to hold is the one
// opposite the handle, 9 minus the handle number: handle 1 holds corner 8, handle 6 holds corner
// 3.
TFloatRect TVrxLayerBitmap::dragRect(int Handle, TFloatPoint d, int& FixedCorner) const {
  TFloatRect r = mTempPosition;
  // Resizing works along the layer's own axes, so the mouse offset is turned by the layer's angle
  // first. The plain move uses the unturned offset d.
  const TFloatPoint o = RotatePointDeg(d, mAngle);
  const float s = o.y * mProps.x;  // width / height
  const float p = o.x * mProps.y;  // height / width
  // With Prop on, a corner handle follows the mouse along the longer side, and the other side is
  // derived from the ratio.
  const bool wide = std::fabs(r.right - r.left) >= std::fabs(r.bottom - r.top);
  FixedCorner = kNoCorner;
  switch (Handle) {
    case kCornerTopLeft:
      FixedCorner = 8;
      if (!mProp) {
        r.top -= o.y;
        r.left -= o.x;
      } else if (wide) {
        r.left -= o.x;
        r.top -= p;
      } else {
        r.left -= s;
        r.top -= o.y;
      }
      break;
    case kCornerTop:
      FixedCorner = 7;
      // An edge handle with Prop on spreads the derived change evenly over the two neighbouring
      // sides, so the layer grows or shrinks about its middle line.
      if (mProp) {
        r.left -= s / 2;
        r.right += s / 2;
      }
      r.top -= o.y;
      break;
    case kCornerTopRight:
      FixedCorner = 6;
      if (!mProp) {
        r.top -= o.y;
        r.right -= o.x;
      } else if (wide) {
        r.top += p;
        r.right -= o.x;
      } else {
        r.top -= o.y;
        r.right += s;
      }
      break;
    case kCornerLeft:
      FixedCorner = 5;
      r.left -= o.x;
      if (mProp) {
        r.top -= p / 2;
        r.bottom += p / 2;
      }
      break;
    // Returns before the size check, since a move does not alter the size, and leaves no corner
    // fixed.
    case kCornerMove:
      r.left -= d.x;
      r.right -= d.x;
      r.top -= d.y;
      r.bottom -= d.y;
      return r;
    case kCornerRight:
      FixedCorner = 3;
      r.right -= o.x;
      if (mProp) {
        r.top += p / 2;
        r.bottom -= p / 2;
      }
      break;
    case kCornerBottomLeft:
      FixedCorner = 2;
      if (!mProp) {
        r.bottom -= o.y;
        r.left -= o.x;
      } else if (wide) {
        r.left -= o.x;
        r.bottom += p;
      } else {
        r.left += s;
        r.bottom -= o.y;
      }
      break;
    case kCornerBottom:
      FixedCorner = 1;
      if (mProp) {
        r.left += s / 2;
        r.right -= s / 2;
      }
      r.bottom -= o.y;
      break;
    case kCornerBottomRight:
      FixedCorner = 0;
      if (!mProp) {
        r.bottom -= o.y;
        r.right -= o.x;
      } else if (wide) {
        // For a layer of 200 by 100 and a mouse going 10 to the right, o.x is -10 and p is -10 *
        // 0.5 = -5, so the right edge moves by 10 and the bottom by 5, giving 210 by 105.
        r.right -= o.x;
        r.bottom -= p;
      } else {
        r.right -= s;
        r.bottom -= o.y;
      }
      break;
    default:
      return r;
  }
  clampMinimumSize(r);
  return r;
}

void TVrxLayerBitmap::MouseMove(TShiftState Shift, TFloatPoint Point) {
  TVrxLayer::MouseMove(Shift, Point);
  if (!mDrag || mDragMode != ldm_Transform) return;
  const bool ctrl = (Shift & ssCtrl) != 0;
  // mPropSwap remembers that Prop is inverted at the moment, so holding Ctrl over many mouse
  // events toggles it once and letting go toggles it back. This comes before the check for an
  // unmoved mouse, so Ctrl also works without movement.
  if (ctrl && !mPropSwap) {
    SetProp(!mProp);
    mPropSwap = true;
  } else if (!ctrl && mPropSwap) {
    SetProp(!mProp);
    mPropSwap = false;
  }
  const TFloatPoint p = toView(Point);
  const TFloatPoint d{mDragMouse.x - p.x, mDragMouse.y - p.y};
  if (d.x == 0 && d.y == 0) return;
  VrxPageServices* page = Page();
  if (mDragCorner == kCornerRotate) {
    // mTempAngle gathers the unaligned angle about the centre, and only the value given to
    // SetAngle is aligned to the grid. Small turns therefore add up instead of being rounded away
    // at each step.
    mTempAngle = NormalizeAngle360(mTempAngle + AngleBetweenDeg(mDragMouse, mCornerPosition[4], p));
    Updated(kUpdateMove, [&] {
      TVrxGridAngle* grid = page ? page->GridAngle() : nullptr;
      SetAngle(grid ? grid->Align(mTempAngle) : mTempAngle);
    });
  } else if (mDragCorner >= kCornerTopLeft && mDragCorner <= kCornerBottomRight) {
    int fixedCorner = kNoCorner;
    mTempPosition = dragRect(mDragCorner, d, fixedCorner);
    Updated(kUpdateMove, [&] {
      TFloatRect r = mTempPosition;
      TVrxGridRect* grid = page ? page->GridRect() : nullptr;
      // Aligns a copy, so mTempPosition keeps the exact drag position for the next step. The grid
      // is used only on an unturned layer, whose edges run parallel to it.
      if (grid && mAngle == 0) r = grid->Align(r, mDragCorner, mProp);
      SetCornerAlign(fixedCorner);
      // The fixed corner must hold only for this SetPosition. The guard clears it even when that
      // call throws, so later position changes are not tied to it.
      struct ResetAlign {
        TVrxLayerBitmap* self;
        ~ResetAlign() { self->SetCornerAlign(kNoCorner); }
      } reset{this};
      SetPosition(r);
    });
  }
  mDragMouse = p;
}

void TVrxLayerBitmap::MouseUp(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) {
  TVrxLayer::MouseUp(Button, Shift, Point);
  if (!mDrag || mDragMode != ldm_Transform) return;
  // During the drag Force kept the content from being rendered again, so the release asks for a
  // rebuild. Force goes off within the bracket, because Change renders nothing while it is on.
  Updated(kUpdateRebuild, [&] {
    // Ctrl still held at the release: its proportion toggle ends with the
    // drag.
    if (mPropSwap) {
      SetProp(!mProp);
      mPropSwap = false;
    }
    SetForce(false);
    mDrag = false;
  });
}

void registerLayerClasses() {
  RegisterVrxClass<TVrxLayer>();
  RegisterVrxClass<TVrxLayerBitmap>();
}

}  // namespace zt::vrx
