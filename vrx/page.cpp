/*
 * Keeps a page's own picture in mBitmap and draws it, the layers and the grids into a target
 * buffer. Change builds the picture from fill, filters and effects when the update level asks for
 * more than a move; Paint only stretches the finished picture, except for printing, where it has
 * it rebuilt first. Construct creates the parts and Destruct frees them and sets their pointers to
 * null, which is why other methods test a part before using it. Selection and default size come
 * from the view, reached through OwnerView.
 */
#include "vrx/page.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "platform/raster/draw.h"
#include "platform/raster/lines.h"
#include "platform/raster/resamplers.h"
#include "vrx/collections.h"
#include "vrx/effects.h"
#include "vrx/fill.h"
#include "vrx/format.h"
#include "vrx/grid.h"
#include "vrx/history_scopes.h"
#include "vrx/layer.h"
#include "vrx/view.h"

namespace zt::vrx {

namespace {

int roundInt(float value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::clamp(std::nearbyint(value), -1.0e9f, 1.0e9f));
}

raster::IntRect roundRect(const TFloatRect& r) {
  return {roundInt(r.left), roundInt(r.top), roundInt(r.right), roundInt(r.bottom)};
}

raster::IntRect intersectRects(const raster::IntRect& a, const raster::IntRect& b) {
  raster::IntRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
  // Rectangles that do not meet give crossed edges: {0,0,10,10} and {20,0,30,10} give
  // {20,0,10,10}, which becomes all zero.
  if (r.isEmpty()) r = {0, 0, 0, 0};
  return r;
}

template <class F>
void forEachLayer(TVrxLayerCollection* layers, F&& f) {
  if (!layers) return;
  // The loop runs over a copy of the handles, so the callback may add or remove entries; a layer
  // destroyed on the way reads as nullptr and is skipped.
  for (const auto& ref : std::vector<VrxRef<TVrxObject>>(layers->Items()))
    if (TVrxObject* entry = ref.get(); entry && entry->Is<TVrxObject2>()) f(static_cast<TVrxObject2*>(entry));
}

}  // namespace

// Entries marked as deleted do not count, so a list that holds nothing else is treated as empty
// and SaveNoteProp leaves it out.
bool vrxHoldsLiveEntry(const TVrxObjectList* List) {
  if (!List) return false;
  for (const auto& ref : List->Items())
    if (ref && !ref->Delete()) return true;
  return false;
}

// mView is a plain pointer and may be used only while mViewObject still answers for the same
// object. Construct sets the two together, and other methods should come through here.
TVrxView* TVrxPage::OwnerView() const { return mViewObject ? mView : nullptr; }

VrxViewServices* TVrxPage::View() const { return OwnerView(); }

TVrxObjectList* TVrxPage::LayerList() { return mLayers; }

void TVrxPage::AttachToOwner() {
  OnSetPrintMode = [this](TVrxGraphic*, bool Mode) { mPrintMode = Mode; };
  OnGetPrintMode = [this](TVrxGraphic*, bool& Mode) { Mode = mPrintMode; };
  // A page created directly under a view moves into the view's page list. This happens before the
  // base call, so that the base attaches to the list and not to the view.
  if (TVrxObject* owner = Owner(); owner && owner->Is<TVrxView>())
    if (TVrxObjectList* pages = static_cast<TVrxView*>(owner)->Pages()) SetOwner(pages);
  TVrxGraphic2::AttachToOwner();
}

void TVrxPage::Construct() {
  TVrxGraphic2::Construct();
  mView = nullptr;
  TVrxObject* holder = Owner();
  // The owner is either the view itself or something the view owns, such as its page list, so one
  // step up is enough.
  if (holder && !holder->Is<TVrxView>()) holder = holder->Owner();
  if (holder && holder->Is<TVrxView>()) {
    mView = static_cast<TVrxView*>(holder);
    mViewObject = holder;
  }
  mFormat = create<TVrxFormatPage>(this);
  mBitmap = raster::Bitmap32();
  mBitmap.setDrawMode(raster::DrawMode::Blend);
  mBitmap.setCombineMode(raster::CombineMode::Merge);
  if (TVrxView* view = OwnerView()) mBitmap.setResampler(view->Buffer().resampler().clone());
  mTempBitmap = raster::Bitmap32();
  mFill = create<TVrxFill>(this);
  mFill->SetBackColor(kBackColor);
  mFilters = create<TVrxFilterCollection>(this);
  mEffects = create<TVrxEffectCollection>(this);
  mLayers = create<TVrxLayerCollection>(this);
  mGridRect = create<TVrxGridRect>(this);
  mGridAngle = create<TVrxGridAngle>(this);
  // A new page starts with these two effects; LoadNoteProp clears them before it reads the stored
  // ones.
  create<TVrxEffectConture>(mEffects);
  create<TVrxEffectBleed>(mEffects);
}

void TVrxPage::AfterConstruct() {
  // The fields are written directly, so ChangeVisible and ChangeLocation do not run: the new page
  // is not selected in the view, and no layer is scaled.
  mVisible = false;
  const TVrxView* view = OwnerView();
  const TFloatPoint size = view && view->Format() ? view->Format()->Size() : kDefaultSize;
  mLocation = {0, 0, size.x, size.y};
  mBorderEnable = true;
  mBorder = {1, 1, 1, 1};
  mMarginEnable = true;
  TVrxGraphic2::AfterConstruct();
}

void TVrxPage::Destruct() {
  // The member is null before destroy() runs, so code called back during the destruction finds no
  // half-destroyed part. The parts go in the reverse order of their creation.
  auto free = [](auto*& part) {
    if (part) std::exchange(part, nullptr)->destroy();
  };
  free(mGridAngle);
  free(mGridRect);
  free(mLayers);
  free(mEffects);
  free(mFilters);
  free(mFill);
  mTempBitmap = raster::Bitmap32();
  mBitmap = raster::Bitmap32();
  free(mFormat);
  TVrxGraphic2::Destruct();
}

void TVrxPage::DetachFromOwner() {
  TVrxGraphic2::DetachFromOwner();
  // The view comes from the pointer kept since Construct and not from Owner(), so it is found even
  // after the base has detached the page.
  if (TVrxView* view = OwnerView()) view->DeSelectPage(this, true);
}

void TVrxPage::BeginUpdateLayers() {
  forEachLayer(mLayers, [](TVrxObject2* layer) { layer->BeginUpdate(); });
}

void TVrxPage::EndUpdateLayers(int Level) {
  forEachLayer(mLayers, [Level](TVrxObject2* layer) { layer->EndUpdate(Level); });
}

TCursor TVrxPage::HitTest(TFloatPoint Point, TVrxHitTestFlag) {
  if (!Enable()) return crNone;
  const TCursor cursor = mLayers ? mLayers->HitTest(Point) : crNone;
  // An enabled page without a hit layer answers crDefault, so crNone from here means that the page
  // is disabled.
  return cursor == crNone ? crDefault : cursor;
}

void TVrxPage::MouseDown(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) {
  if (mLayers) mLayers->MouseDown(Button, Shift, Point);
  // The layers have handled the press by now. If none is active afterwards, the click met no
  // layer, and the view drops its layer selection.
  if ((!mLayers || !mLayers->Active()))
    if (TVrxView* view = OwnerView()) view->UnSelectLayer(true);
}

void TVrxPage::MouseUp(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) {
  if (mLayers) mLayers->MouseUp(Button, Shift, Point);
}

void TVrxPage::MouseMove(TShiftState Shift, TFloatPoint Point) {
  if (mLayers) mLayers->MouseMove(Shift, Point);
}

void TVrxPage::Change() {
  // The margin follows the effects at every update level, also when the picture below is kept.
  if (mEffects) mMargin = DesignToOrig(mEffects->CalcBorder(this));
  if (UpdateLevel() > kUpdateMove) {
    TFloatRect position = Position();
    TFloatRect client = Client();
    LocalPosition(position, client);
    const int width = roundInt(position.width());
    const int height = roundInt(position.height());
    bool sized = false;
    if (width > 0 && height > 0) {
      try {
        mBitmap.setSize(width, height);
        // Stays false for a page without area and when memory runs out. The bitmap is then emptied
        // and Paint skips it, instead of the change failing.
        sized = true;
      } catch (const std::bad_alloc&) {
      }
    }
    if (!sized) {
      mBitmap.setSize(0, 0);
    } else {
      // The order matters: pre filters see only the fill, effects draw on the filtered result, and
      // post filters work on everything, over the whole position and not just the client area.
      if (mFill) mFill->Draw(mBitmap);
      if (mFilters) mFilters->Apply(mBitmap, client, ft_Pre);
      if (mEffects) mEffects->Apply(this, mBitmap, client);
      if (mFilters) mFilters->Apply(mBitmap, position, ft_Post);
    }
  }
  TVrxGraphic2::Change();
}

void TVrxPage::Paint(raster::Bitmap32& Buffer, TVrxPaintFlag Flag) {
  const bool printing = (Flag & pf_Print) != 0;
  const raster::IntRect clip = Buffer.clipRect();
  // Puts back the clip rectangle and, after printing, the screen picture on every way out of the
  // painting below.
  struct Restore {
    TVrxPage* page;
    raster::Bitmap32& buffer;
    raster::IntRect clip;
    bool printing;
    ~Restore() {
      if (printing) {
        page->mBitmap = std::move(page->mTempBitmap);
        page->mTempBitmap = raster::Bitmap32();
      }
      buffer.setClipRect(clip);
    }
  };
  try {
    mBitmap.setResampler(Buffer.resampler().clone());
    if (printing) {
      // The print picture is built in mBitmap, so the screen picture waits in mTempBitmap
      // meanwhile.
      mTempBitmap.assign(mBitmap);
      SetUpdateLevel(kUpdateRebuild);
      Change();
    }
  } catch (...) {
    // Restore does not exist yet at this point, so a failed rebuild has to put the saved picture
    // back here.
    if (printing) {
      mBitmap = std::move(mTempBitmap);
      mTempBitmap = raster::Bitmap32();
    }
    return;
  }
  const Restore restore{this, Buffer, clip, printing};
  try {
    TFloatRect position = Position();
    TFloatRect location = Location();
    TFloatRect client = Client();
    LocalPosition(position, location, client);
    position = ViewToScreen(position);
    location = ViewToScreen(location);
    const raster::IntRect screen = roundRect(position);
    if ((Flag & (pf_Bitmap | pf_Print)) && !mBitmap.empty()) raster::stretch(Buffer, screen, mBitmap);
    // Layers that reach beyond the page are cut at its edge. The old clip is intersected, not
    // replaced, so the caller's limits still hold.
    if (Flag & pf_Bitmap) Buffer.setClipRect(intersectRects(screen, Buffer.clipRect()));
    if (mLayers) mLayers->Paint(Buffer, Flag);
    if (Flag & pf_Corner) {
      // The band is the strip between location and the larger position. It needs one whole pixel
      // on at least one side: a gap of 0.6 gives 0 and no band, 1.4 gives 1.
      const bool band = std::floor(location.left - position.left) > 0 || std::floor(location.top - position.top) > 0 ||
                        std::floor(position.right - location.right) > 0 ||
                        std::floor(position.bottom - location.bottom) > 0;
      if (BorderEnable() && band) {
        const raster::IntRect inner = roundRect(location);
        const raster::IntRect outer = screen;
        const auto fill = [&](raster::IntRect r) {
          if (!r.isEmpty()) raster::fillRect(Buffer, r, kBandColor, raster::DrawMode::Blend);
        };
        // Top and bottom take the full width, left and right only the height between them, so no
        // corner is blended twice. Outer {0,0,100,80} and inner {5,5,95,75} give {0,0,100,5},
        // {0,75,100,80}, {0,5,5,75} and {95,5,100,75}.
        fill({outer.left, outer.top, outer.right, inner.top});
        fill({outer.left, inner.bottom, outer.right, outer.bottom});
        fill({outer.left, inner.top, inner.left, inner.bottom});
        fill({inner.right, inner.top, outer.right, inner.bottom});
        raster::Stipple stipple({kStippleDark, kStippleDark, kStippleDark, kStippleLight, kStippleLight, kStippleLight});
        // Right and bottom edges lie just outside the rectangle, so the last pixel inside is one
        // less: an inner right of 95 puts the line at 94.
        const float l = float(inner.left), t = float(inner.top), r = float(inner.right - 1),
                    b = float(inner.bottom - 1);
        raster::lineStipple(Buffer, l, t, r, t, stipple);
        raster::lineStipple(Buffer, r, t, r, b, stipple);
        raster::lineStipple(Buffer, r, b, l, b, stipple);
        raster::lineStipple(Buffer, l, b, l, t, stipple);
      }
      raster::frameRect(Buffer, screen, kOutlineColor, raster::DrawMode::Blend);
    }
    if (mGridRect) mGridRect->Paint(Buffer, Flag);
    if (mGridAngle) mGridAngle->Paint(Buffer, Flag);
  } catch (...) {
    // Painting leaves the target as far as it got.
  }
}

void TVrxPage::Print(raster::Bitmap32& Buffer) {
  const bool wasEnabled = BorderEnable();
  BeginUpdate();
  BeginUpdateLayers();
  struct Restore {
    TVrxPage* page;
    bool wasEnabled;
    // Undoes the steps in reverse order. Exceptions stop here, because one that leaves a
    // destructor ends the program.
    ~Restore() {
      try {
        page->mBorderEnable = wasEnabled;
        page->EndUpdateLayers(kUpdateMove);
        page->EndUpdate(kUpdateMove);
      } catch (...) {
      }
    }
  } restore{this, wasEnabled};
  // The border is switched on for the printout only. Writing the field directly avoids the setter,
  // and Restore brings back the old value.
  mBorderEnable = true;
  TVrxGraphic2::Print(Buffer);
}

void TVrxPage::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxGraphic2::AssignProperties(From, Target);
  // The base has copied its share by now; the parts exist only when the source is a page, and
  // assigning a page to itself must not touch them. The parts are copied in content, so each page
  // keeps its own objects.
  if (!From || !From->Is<TVrxPage>() || From == this) return;
  const auto* source = static_cast<const TVrxPage*>(From);
  if (mFill && source->mFill) mFill->Assign(source->mFill, Target);
  if (mLayers && source->mLayers) mLayers->Assign(source->mLayers, Target);
  if (mFilters && source->mFilters) mFilters->Assign(source->mFilters, Target);
  if (mEffects && source->mEffects) mEffects->Assign(source->mEffects, Target);
  if (mGridRect && source->mGridRect) mGridRect->Assign(source->mGridRect, Target);
  if (mGridAngle && source->mGridAngle) mGridAngle->Assign(source->mGridAngle, Target);
}

void TVrxPage::ChangeVisible(bool NewValue, bool OldValue) {
  Updated(kUpdateMove, [&] {
    TVrxGraphic2::ChangeVisible(NewValue, OldValue);
    if (TVrxView* view = OwnerView()) {
      if (NewValue)
        view->SelectPage(this, false);
      else
        view->DeSelectPage(this, true);
    }
  });
}

void TVrxPage::ChangeLocation(const TFloatRect& NewValue, const TFloatRect& OldValue) {
  Updated(kUpdateRebuild, [&] {
    // One undo step for the page and its layers: the layers' new places are
    // recorded in the note of the resize.
    const VrxChangeBracket bracket(mHistory, this);
    TVrxGraphic2::ChangeLocation(NewValue, OldValue);
    const float oldWidth = OldValue.width(), oldHeight = OldValue.height();
    // An old width or height of 0 gives no ratio, so that direction keeps the factor 1.
    const bool scaleX = oldWidth != 0 && NewValue.width() != oldWidth;
    const bool scaleY = oldHeight != 0 && NewValue.height() != oldHeight;
    // A page that only moves leaves its layers as they are.
    if (!scaleX && !scaleY) return;
    const float sx = scaleX ? NewValue.width() / oldWidth : 1.0f;
    const float sy = scaleY ? NewValue.height() / oldHeight : 1.0f;
    forEachLayer(mLayers, [&](TVrxObject2* entry) {
      if (!entry->Is<TVrxGraphic1>()) return;
      auto* layer = static_cast<TVrxGraphic1*>(entry);
      const TFloatRect r = layer->Location();
      // Both edges are scaled from the origin, so place and size change together. When a page goes
      // from 100 x 200 to 150 x 200, a layer at {10,20,30,40} moves to {15,20,45,40}.
      layer->SetLocation({r.left * sx, r.top * sy, r.right * sx, r.bottom * sy});
    });
  });
}

bool TVrxPage::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic2::LoadNoteProp(Note, Pack)) return false;
  try {
    // The lists are emptied first, or the stored entries would join the present ones, among them
    // the effects made in Construct. The results of the children are not checked, since
    // SaveNoteProp leaves out empty lists; such a list simply stays empty after loading.
    if (mFilters) mFilters->Clear(true);
    if (mEffects) mEffects->Clear(true);
    if (mLayers) mLayers->Clear(true);
    if (mFill) mFill->LoadNoteChild(Note, Pack);
    if (mFilters) mFilters->LoadNoteChild(Note, Pack);
    if (mEffects) mEffects->LoadNoteChild(Note, Pack);
    if (mLayers) mLayers->LoadNoteChild(Note, Pack);
    return true;
  } catch (...) {
    return false;
  }
}

bool TVrxPage::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic2::SaveNoteProp(Note, Pack)) return false;
  // The fill is written whenever it exists, the lists only with a live entry. The first part that
  // fails ends the saving.
  if (mFill && !mFill->SaveNoteChild(Note, Pack)) return false;
  if (vrxHoldsLiveEntry(mFilters) && !mFilters->SaveNoteChild(Note, Pack)) return false;
  if (vrxHoldsLiveEntry(mEffects) && !mEffects->SaveNoteChild(Note, Pack)) return false;
  if (vrxHoldsLiveEntry(mLayers) && !mLayers->SaveNoteChild(Note, Pack)) return false;
  return true;
}

void registerPageClasses() { RegisterVrxClass<TVrxPage>(); }

}  // namespace zt::vrx
