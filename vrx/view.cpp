/*
 * Keeps a document of pages together with its undo history, string table, page and layer selection
 * and view transform, and paints it into a buffer that goes to a canvas. Edits run inside Updated
 * with a flag for how much must be redone; those meant as one undo step add a VrxChangeBracket.
 * Change fits the active pages into the buffer and AfterChange paints it, after which Flush adds
 * the corners on a copy. The selection methods share mInSelection, which stops them from
 * re-entering each other, and mDestroying, which turns them off during teardown.
 */
#include "vrx/view.h"

#include <algorithm>
#include <cmath>

#include "platform/raster/affine.h"
#include "platform/raster/draw.h"
#include "platform/raster/resamplers.h"
#include "vrx/collections.h"
#include "vrx/history_scopes.h"
#include "vrx/image.h"
#include "vrx/layer.h"
#include "vrx/layer_curve.h"
#include "vrx/layer_polygon.h"
#include "vrx/page.h"
#include "vrx/text.h"

namespace zt::vrx {

namespace {

// Copies the entries out, leaving out empty references and objects of another class. Callers may
// therefore change the list while they walk the result, as UnSelectLayer does; a null list gives
// an empty vector.
template <class T>
std::vector<T*> liveEntries(const TVrxObjectList* list) {
  std::vector<T*> result;
  if (!list) return result;
  for (const auto& ref : list->Items())
    if (TVrxObject* entry = ref.get(); entry && entry->Is<T>()) result.push_back(static_cast<T*>(entry));
  return result;
}

// Keeps entries of whatever class and leaves out only the empty references. The list itself must
// exist, as it is not tested here.
std::vector<TVrxObject*> asObjects(const TVrxObjectList* list) {
  std::vector<TVrxObject*> result;
  for (const auto& ref : list->Items())
    if (ref) result.push_back(ref.get());
  return result;
}

// Sets a flag for a scope and puts its old value back.
struct FlagScope {
  bool& flag;
  bool old;
  explicit FlagScope(bool& f) : flag(f), old(f) { flag = true; }
  // The old value goes back rather than false, so an inner scope leaves the flag set for the outer
  // one.
  ~FlagScope() { flag = old; }
};

}  // namespace

// TVrxViewCorner

void TVrxViewCorner::Construct() {
  TVrxObject::Construct();
  mStyle = vcs_Rect;
  mRectSize = kDefaultRectSize;
  mFillColor = kDefaultFill;
  mStrokeColor = kDefaultStroke;
  mCursor = kDefaultCursor;
  mImage = create<TVrxImage>(this);
  raster::Bitmap32& bitmap = mImage->Bitmap();
  auto resampler = std::make_unique<raster::DraftResampler>();
  resampler->setAccessMode(raster::PixelAccessMode::TransparentEdge);
  // The resampler and the two modes belong to this bitmap and are set once here; Paint relies on
  // them when it draws the turned image, so that its transparent parts let the buffer show
  // through.
  bitmap.setResampler(std::move(resampler));
  bitmap.setDrawMode(raster::DrawMode::Blend);
  bitmap.setCombineMode(raster::CombineMode::Blend);
}

void TVrxViewCorner::Destruct() {
  // The member is cleared before the image is destroyed, so ImageFileName and the other methods
  // that test mImage find null instead of an object being torn down.
  if (mImage) std::exchange(mImage, nullptr)->destroy();
  TVrxObject::Destruct();
}

std::string TVrxViewCorner::ImageFileName() const { return mImage ? mImage->FileName() : std::string(); }

void TVrxViewCorner::SetImageFileName(const std::string& Value) {
  if (mImage) (void)mImage->LoadImageEn(Value, false);
}

TCursor TVrxViewCorner::HitTest(TFloatPoint Mouse, TFloatPoint Point) const {
  const float dx = std::fabs(Mouse.x - Point.x);
  const float dy = std::fabs(Mouse.y - Point.y);
  bool hit = false;
  if (mStyle == vcs_Rect) {
    // mRectSize is half the side of the square, both ends included: with Point.x 100 and mRectSize
    // 4, a mouse x from 96 to 104 hits.
    hit = dx <= mRectSize && dy <= mRectSize;
  } else if (mImage) {
    const raster::Bitmap32& image = mImage->Bitmap();
    hit = dx <= float(image.width()) && dy <= float(image.height());
  }
  return hit ? mCursor : crNone;
}

void TVrxViewCorner::Paint(raster::Bitmap32& Buffer, TFloatPoint Point, float Angle) const {
  try {
    if (mStyle == vcs_Rect) {
      // Rounded outwards, so a fractional Point does not shrink the square. With mRectSize 4,
      // Point.x 100 gives left 96 and right 105, and 100.5 gives 96 and 106.
      const raster::IntRect r{static_cast<int>(std::floor(Point.x - mRectSize)),
                              static_cast<int>(std::floor(Point.y - mRectSize)),
                              static_cast<int>(std::ceil(Point.x + mRectSize)) + 1,
                              static_cast<int>(std::ceil(Point.y + mRectSize)) + 1};
      raster::fillRect(Buffer, r, mFillColor, raster::DrawMode::Blend);
      raster::frameRect(Buffer, r, mStrokeColor, raster::DrawMode::Blend);
      return;
    }
    if (!mImage || mImage->Bitmap().empty()) return;
    const raster::Bitmap32& image = mImage->Bitmap();
    const int hw = image.width() / 2, hh = image.height() / 2;
    raster::AffineTransform t;
    // The image's middle is moved to the origin before the turn and to Point after it, so Angle
    // turns the image about its own centre. In another order it would swing round a corner or
    // round the buffer's origin.
    t.translate(-hw, -hh);
    t.rotate(Angle);
    t.translate(Point.x, Point.y);
    raster::drawTransformed(Buffer, image, t);
  } catch (...) {
  }
}

// TVrxView

void TVrxView::AttachToOwner() {
  // A view has no owner to ask for units, resolution or viewport, so it answers these itself.
  // Units and resolution are fixed and attempts to set them are dropped; design scale, shift and
  // scale live in the view's fields and are written here without an Updated of their own.
  OnGetUnits = [](TVrxGraphic*, TVrxUnits& Units) { Units = u_Px; };
  OnSetUnits = [](TVrxGraphic*, TVrxUnits) {};
  OnGetDpi = [](TVrxGraphic*, float& Dpi) { Dpi = TVrxFormat::kDefaultDpi; };
  OnSetDpi = [](TVrxGraphic*, float) {};
  OnGetDesign = [this](TVrxGraphic*, float& Scale) { Scale = mDesignScale; };
  OnSetDesign = [this](TVrxGraphic*, float Scale) { mDesignScale = Scale; };
  OnGetViewport = [this](TVrxGraphic*, TFloatPoint& Shift, TFloatPoint& Scale) {
    Shift = mViewShift;
    Scale = mViewScale;
  };
  OnSetViewport = [this](TVrxGraphic*, TFloatPoint Shift, TFloatPoint Scale) {
    mViewShift = Shift;
    mViewScale = Scale;
  };
  TVrxGraphic::AttachToOwner();
  // The view owns the document's history; everything below links to it.
  mOwnHistory = std::make_unique<TVrxHistory>();
  // OnHistoryAction is looked up at each call, so a handler assigned after this point is still
  // reached.
  mOwnHistory->OnAction = [this](TVrxHistory* Sender, TVrxHistoryAction Action) {
    if (OnHistoryAction) OnHistoryAction(Sender, Action);
  };
  mHistory = mOwnHistory.get();
}

void TVrxView::Construct() {
  TVrxGraphic::Construct();
  mBuffer = raster::Bitmap32();
  auto resampler = std::make_unique<raster::LinearResampler>();
  resampler->setAccessMode(raster::PixelAccessMode::TransparentEdge);
  mBuffer.setResampler(std::move(resampler));
  mBuffer.setDrawMode(raster::DrawMode::Opaque);
  mBuffer.setCombineMode(raster::CombineMode::Blend);
  mDesignScale = 1;
  mColor = kDefaultColor;
  mViewMode = vm_Fit;
  mViewShift = {0, 0};
  mViewScale = {1, 1};
  for (auto& corner : mCorner) corner = create<TVrxViewCorner>(this);
  mPages = create<TVrxPageCollection>(this);
  // These two lists only refer to pages and layers; the pages themselves belong to mPages. That is
  // why the selection has to be emptied before pages are cleared or destroyed.
  mActivePages = create<TVrxObjectRefList>(this);
  mActiveLayers = create<TVrxObjectRefList>(this);
  mFormat = create<TVrxFormatPrint>(this);
  mDatabase.clear();
  OnChangeActivePage = nullptr;
  OnChangeActiveLayer = nullptr;
  OnHistoryAction = nullptr;
}

void TVrxView::BeforeDestruct() {
  // Set before the base class starts, so that SelectPage, SelectLayer and their counterparts
  // return at once when parts being torn down call back into the view.
  mDestroying = true;
  TVrxGraphic::BeforeDestruct();
}

void TVrxView::Destruct() {
  mDestroying = true;
  // The selection lists let go of their entries first, because freeing mPages ends the objects
  // they refer to.
  if (mActivePages) mActivePages->Clear(false);
  if (mActiveLayers) mActiveLayers->Clear(false);
  auto free = [](auto*& part) {
    // Clearing the pointer before destroy() matters: accessors such as ActivePage, ActiveLayer and
    // HitTest test for null and so stay callable while the part goes away.
    if (part) std::exchange(part, nullptr)->destroy();
  };
  free(mFormat);
  free(mPages);
  free(mActivePages);
  free(mActiveLayers);
  for (auto& corner : mCorner) free(corner);
  mBuffer = raster::Bitmap32();
  TVrxGraphic::Destruct();
  // The history outlives the base class's Destruct, which may still reach it through mHistory. The
  // plain pointer is cleared before its owner lets go, so it never dangles.
  mHistory = nullptr;
  mOwnHistory.reset();
}

// A port set on the view takes precedence over the shared one; the result can be null, which
// IsPaste and Paste test for.
ClipboardPort* TVrxView::Clipboard() const { return mClipboard ? mClipboard : VrxClipboard(); }

// Document

void TVrxView::Empty() {
  // Old steps refer to pages that are about to go, so the history is cleared first, and the pause
  // keeps the clearing and the new page from being recorded. The selection is dropped before
  // mPages is cleared, since its lists refer to those pages. The document ends with one visible
  // page, not with none.
  Updated(kUpdateMove, [&] {
    if (mOwnHistory) mOwnHistory->Clear();
    const VrxHistoryPause pause(mOwnHistory.get());
    UnSelectLayer(false);
    UnSelectPage(false);
    mPages->Clear(true);
    TVrxPage* page = create<TVrxPage>(this);
    page->SetVisible(true);
  });
}

bool TVrxView::Load(const std::string& FileName, TVrxPacked* Pack) {
  // The history is gone even when loading then fails. The pause covers the whole load, so that
  // reading the file adds no undo steps.
  if (mOwnHistory) mOwnHistory->Clear();
  const VrxHistoryPause pause(mOwnHistory.get());
  bool result = false;
  try {
    Updated(kUpdateRedraw, [&] { result = TVrxGraphic::Load(FileName, Pack); });
  } catch (...) {
    return false;
  }
  return result;
}

void TVrxView::Resize(int Width, int Height) {
  // Negative sizes become 0, which gives an empty buffer; Change then skips the fitting and leaves
  // shift and scale as they are.
  Updated(kUpdateRedraw, [&] { mBuffer.setSize(std::max(0, Width), std::max(0, Height)); });
}

void TVrxView::ApplyPageSize(TFloatPoint Size) {
  Updated(kUpdateRebuild, [&] {
    const VrxChangeBracket bracket(mHistory, this);
    for (TVrxPage* page : liveEntries<TVrxPage>(mPages)) {
      // The size is set with print mode on, and each page gets its former mode back, also when
      // SetLocationSize throws. A page already in print mode is not switched at all. The bracket
      // joins the new sizes of all pages into one undo step.
      const bool wasPrinting = page->PrintMode();
      if (!wasPrinting) page->SetPrintMode(true);
      try {
        page->SetLocationSize(Size);
      } catch (...) {
        if (!wasPrinting) page->SetPrintMode(false);
        throw;
      }
      if (!wasPrinting) page->SetPrintMode(false);
    }
  });
}

// The setters from here to SetViewScale follow one pattern: an equal value does nothing, another
// goes through a Change method that stores it inside Updated. They use no bracket and no
// RecordValue, so view settings are not undone with the document.
void TVrxView::SetDesignScale(float Value) {
  if (Value != mDesignScale) ChangeDesignScale(Value, mDesignScale);
}
void TVrxView::ChangeDesignScale(float NewValue, float) {
  Updated(kUpdateRedraw, [&] { mDesignScale = NewValue; });
}
void TVrxView::SetColor(TColor32 Value) {
  if (Value != mColor) ChangeColor(Value, mColor);
}
void TVrxView::ChangeColor(TColor32 NewValue, TColor32) {
  Updated(kUpdateRedraw, [&] { mColor = NewValue; });
}
void TVrxView::SetViewMode(TVrxViewMode Value) {
  if (Value != mViewMode) ChangeViewMode(Value, mViewMode);
}
void TVrxView::ChangeViewMode(TVrxViewMode NewValue, TVrxViewMode) {
  Updated(kUpdateRedraw, [&] { mViewMode = NewValue; });
}
void TVrxView::SetViewShift(TFloatPoint Value) {
  if (!(Value == mViewShift)) ChangeViewShift(Value, mViewShift);
}
void TVrxView::ChangeViewShift(TFloatPoint NewValue, TFloatPoint) {
  Updated(kUpdateRedraw, [&] { mViewShift = NewValue; });
}
void TVrxView::SetViewScale(TFloatPoint Value) {
  if (!(Value == mViewScale)) ChangeViewScale(Value, mViewScale);
}
void TVrxView::ChangeViewScale(TFloatPoint NewValue, TFloatPoint) {
  Updated(kUpdateRedraw, [&] { mViewScale = NewValue; });
}

// The string table

void TVrxView::SetDatabase(const std::string& Value) {
  if (Value == mDatabase) return;
  Updated(kUpdateRebuild, [&] {
    // The bracket spans the refill too, so the new table and the layer texts that follow from it
    // form one undo step. RecordValue needs the old table and so comes before the assignment.
    const VrxChangeBracket bracket(mHistory, this);
    RecordValue("Database", Value, mDatabase);
    mDatabase = Value;
    refillTaggedLayers();
  });
}

// Looks Name up in lines of the form name=value and returns the first match, or an empty string.
// The comparison is exact, with no trimming and no change of case. The value starts after the
// first equals sign, so the line "a=1=2" gives "1=2" for "a".
std::string TVrxView::DatabaseValue(std::string_view Name) const {
  std::string_view rest = mDatabase;
  while (!rest.empty()) {
    // Each CR or LF ends a line by itself. A CR LF pair thus yields an extra empty line, which has
    // no equals sign and is passed over; the last line needs no break.
    const std::size_t end = rest.find_first_of("\r\n");
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos && line.substr(0, equals) == Name) return std::string(line.substr(equals + 1));
  }
  return {};
}

void TVrxView::refillTaggedLayers() {
  // Every text layer with a tag takes the table's value for it.
  for (TVrxPage* page : liveEntries<TVrxPage>(mPages)) {
    // The page's layer updates are held back until its tagged layers are done, so the page is
    // rebuilt once and not for each text. A tag without an entry in the table empties its layer's
    // text.
    page->BeginUpdateLayers();
    for (TVrxLayerText* layer : liveEntries<TVrxLayerText>(page->Layers())) {
      if (!layer->DatabaseTag().empty() && layer->Text() != nullptr)
        layer->Text()->SetText(DatabaseValue(layer->DatabaseTag()));
    }
    page->EndUpdateLayers(kUpdateRebuild);
  }
}

void TVrxView::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  TVrxGraphic::ApplyHistory(Action, Note);
  if (Action != fha_Undo && Action != fha_Redo) return;
  TVrxHistoryValue value;
  // Writes mDatabase directly, because SetDatabase would open a bracket and record the value again
  // while a step is being undone or redone. Notes without a table value for this view change
  // nothing here.
  if (Note.GetValue(this, "Database", Action, value)) {
    // Undo and redo put the table back and refill the tagged layers.
    mDatabase = VrxValueToString(value);
    Updated(kUpdateRebuild, [&] { refillTaggedLayers(); });
  }
}

// Selection

void TVrxView::firePageEvent() {
  if (OnChangeActivePage) OnChangeActivePage(this);
}

void TVrxView::fireLayerEvent() {
  if (OnChangeActiveLayer) OnChangeActiveLayer(this);
}

int TVrxView::GetActivePageCount() const { return mActivePages ? mActivePages->Count() : 0; }

TVrxPage* TVrxView::ActivePage(int Index) const {
  if (!mActivePages || Index < 0 || Index >= mActivePages->Count()) return nullptr;
  TVrxObject* entry = mActivePages->Item(Index);
  return entry && entry->Is<TVrxPage>() ? static_cast<TVrxPage*>(entry) : nullptr;
}

// The selection is sorted after each change, so with several pages selected this is the first in
// sorted order and not necessarily the one picked last.
TVrxPage* TVrxView::GetActivePage() const { return ActivePage(0); }

// Adds Page to the selection and shows it; without MultyMode it replaces the pages selected
// before. With MultyMode a page already selected is taken out again. The result is true only when
// Page was newly added, so toggling off and picking a selected page again both give false.
bool TVrxView::SelectPage(TVrxPage* Page, bool MultyMode) {
  if (!Page || mInSelection || mDestroying) return false;
  bool result = false;
  Updated(kUpdateRedraw, [&] {
    // SetVisible may lead back into the selection methods; while the flag is set, SelectPage and
    // DeSelectPage return at once.
    const FlagScope busy(mInSelection);
    const bool selected = mActivePages->IndexOf(Page) >= 0;
    if (!selected) {
      if (!MultyMode) UnSelectPage(false);
      mActivePages->Add(Page);
      Page->SetVisible(true);
      result = true;
    } else if (MultyMode) {
      // DeSelectPage would return without doing anything while the flag is set, so it is lowered
      // for this call.
      mInSelection = false;
      DeSelectPage(Page, true);
    }
    mActivePages->Sort();
  });
  // Sent after the block has ended, when the list is sorted and the busy flag is back at its old
  // value, so a handler sees the finished selection and can select in turn.
  firePageEvent();
  return result;
}

void TVrxView::DeSelectPage(TVrxPage* Page, bool Signal) {
  if (mInSelection || mDestroying || !mActivePages) return;
  if (Page && mActivePages->IndexOf(Page) >= 0) {
    Updated(kUpdateRedraw, [&] {
      const FlagScope busy(mInSelection);
      Page->SetVisible(false);
      mActivePages->Remove(Page);
      mActivePages->Sort();
    });
    if (Signal) firePageEvent();
  }
  // Every selected layer is dropped, not just those on Page, and this happens even when Page is
  // null or was not selected.
  UnSelectLayer(true);
}

void TVrxView::UnSelectPage(bool Signal) {
  if (!mActivePages || mActivePages->Count() == 0) return;
  Updated(kUpdateRedraw, [&] {
    mActivePages->Compact();
    for (TVrxPage* page : liveEntries<TVrxPage>(mActivePages)) {
      // SelectPage calls this with the flag already set, under which DeSelectPage would do
      // nothing. The flag is lowered for each page and then put back, so the caller's guard still
      // holds.
      const bool busy = mInSelection;
      mInSelection = false;
      DeSelectPage(page, false);
      mInSelection = busy;
    }
    mActivePages->Clear(false);
  });
  if (Signal) firePageEvent();
}

int TVrxView::ActiveLayerCount() const { return mActiveLayers ? mActiveLayers->Count() : 0; }

TVrxLayer* TVrxView::ActiveLayer(int Index) const {
  if (!mActiveLayers || Index < 0 || Index >= mActiveLayers->Count()) return nullptr;
  TVrxObject* entry = mActiveLayers->Item(Index);
  return entry && entry->Is<TVrxLayer>() ? static_cast<TVrxLayer*>(entry) : nullptr;
}

TVrxLayer* TVrxView::GetActiveLayer() const { return ActiveLayer(0); }

std::vector<TVrxLayer*> TVrxView::selectedLayers() const { return liveEntries<TVrxLayer>(mActiveLayers); }

// A layer selected alone gets its own handles: polygon editing for a curve, transforming for other
// classes. As soon as there are two or more, all of them switch to the shared transform mode. Must
// run after the list has changed, since it reads the selection from there.
void TVrxView::updateDragModes() {
  const std::vector<TVrxLayer*> layers = selectedLayers();
  if (layers.size() == 1) {
    TVrxLayer* layer = layers.front();
    layer->SetDragMode(layer->Is<TVrxLayerCurve>() ? ldm_Polygon : ldm_Transform);
  } else {
    for (TVrxLayer* layer : layers) layer->SetDragMode(ldm_MultyTransform);
  }
}

// With MultyMode a layer already selected is toggled off and the result is false. Without it the
// old selection is cleared first, also when Layer was part of it, and Layer is then added afresh.
// Unlike pages, layers are not shown or hidden by this.
bool TVrxView::SelectLayer(TVrxLayer* Layer, bool MultyMode) {
  if (!Layer || mDestroying) return false;
  const bool selected = mActiveLayers->IndexOf(Layer) >= 0;
  if (selected && MultyMode) {
    DeSelectLayer(Layer, true);
    return false;
  }
  Updated(kUpdateRedraw, [&] {
    if (!MultyMode) UnSelectLayer(false);
    mActiveLayers->Add(Layer);
    updateDragModes();
    mActiveLayers->Sort();
  });
  fireLayerEvent();
  return true;
}

void TVrxView::DeSelectLayer(TVrxLayer* Layer, bool Signal) {
  if (!Layer || mDestroying || !mActiveLayers || mActiveLayers->IndexOf(Layer) < 0) return;
  Updated(kUpdateRedraw, [&] {
    mActiveLayers->Remove(Layer);
    mActiveLayers->Compact();
    Layer->SetDragMode(ldm_None);
    // When one layer is left over it goes back from the shared mode to its own. With two or more
    // left the mode stays right as it is.
    if (mActiveLayers->Count() == 1) updateDragModes();
    mActiveLayers->Sort();
  });
  if (Signal) fireLayerEvent();
}

void TVrxView::UnSelectLayer(bool Signal) {
  if (mDestroying || !mActiveLayers || mActiveLayers->Count() == 0) return;
  Updated(kUpdateRedraw, [&] {
    // Works on a copy of the selection, since DeSelectLayer takes entries out of mActiveLayers.
    // The inner calls are silent, so listeners get one event at most.
    for (TVrxLayer* layer : selectedLayers()) DeSelectLayer(layer, false);
    mActiveLayers->Clear(false);
  });
  if (Signal) fireLayerEvent();
}

// Clipboard

bool TVrxView::Copy(TVrxViewClipboardMode Mode) {
  try {
    if (Mode == vcm_ActivePage) return VrxClipboardCopy(Clipboard(), VrxClipboardPageFormat(), asObjects(mActivePages));
    if (Mode == vcm_ActiveLayer)
      return VrxClipboardCopy(Clipboard(), VrxClipboardLayerFormat(), asObjects(mActiveLayers));
  } catch (...) {
  }
  return false;
}

bool TVrxView::Cut(TVrxViewClipboardMode Mode) {
  bool result = false;
  try {
    Updated(kUpdateMove, [&] {
      // The deletions are one undo step.
      const VrxChangeBracket bracket(mHistory, this);
      // The objects are gathered before anything is deleted, and nothing is deleted unless the
      // copy succeeded, so a failed cut leaves the document as it was.
      const std::vector<TVrxObject*> cut = asObjects(Mode == vcm_ActivePage ? mActivePages : mActiveLayers);
      result = Copy(Mode);
      if (!result) return;
      // Handles instead of plain pointers: an object that goes away while the others are being
      // deleted is then passed over.
      std::vector<VrxRef<TVrxObject>> handles(cut.begin(), cut.end());
      for (const auto& handle : handles)
        if (TVrxObject* object = handle.get()) object->SetDelete(true);
    });
  } catch (...) {
    return false;
  }
  return result;
}

// Modes is a set of bits, and one matching format is enough. A format with an empty name does not
// count, and an exception from the port is taken as nothing to paste.
bool TVrxView::IsPaste(TVrxViewClipboardModes Modes) const {
  const ClipboardPort* port = Clipboard();
  if (!port) return false;
  try {
    if ((Modes & vcm_ActivePage) && !VrxClipboardPageFormat().empty() && port->hasFormat(VrxClipboardPageFormat()))
      return true;
    if ((Modes & vcm_ActiveLayer) && !VrxClipboardLayerFormat().empty() && port->hasFormat(VrxClipboardLayerFormat()))
      return true;
  } catch (...) {
  }
  return false;
}

bool TVrxView::Paste(float Offset) {
  ClipboardPort* port = Clipboard();
  if (!port) return false;
  bool result = false;
  try {
    Updated(kUpdateMove, [&] {
      // Pages come before layers when the clipboard holds both. Offset applies to layers only.
      if (IsPaste(vcm_ActivePage))
        result = pastePages(port);
      else if (IsPaste(vcm_ActiveLayer))
        result = pasteLayers(port, Offset);
    });
  } catch (...) {
    return false;
  }
  return result;
}

bool TVrxView::pastePages(ClipboardPort* Port) {
  auto read = createOwned<TVrxClipboardList>();
  if (!VrxClipboardPaste(Port, VrxClipboardPageFormat(), TVrxPage::StaticClass(), *read)) return false;
  // Reached only once the clipboard has been read, so a failed paste keeps the selection.
  UnSelectPage(false);
  for (int i = read->Count() - 1; i >= 0; --i) {
    TVrxObject* source = read->Item(i);
    if (!source) continue;
    // Built from the source's own class, so a derived page stays what it was. The source belongs
    // to the temporary list and goes with it; the document keeps the assigned copy.
    TVrxObject* page = CreateObject(source->ClassType(), this);
    page->Assign(source);
  }
  return true;
}

bool TVrxView::pasteLayers(ClipboardPort* Port, float Offset) {
  // Layers need a page to go on, so without an active page the clipboard is not even read.
  TVrxPage* page = GetActivePage();
  if (!page) return false;
  auto read = createOwned<TVrxClipboardList>();
  if (!VrxClipboardPaste(Port, VrxClipboardLayerFormat(), TVrxLayer::StaticClass(), *read)) return false;
  UnSelectLayer(false);
  for (int i = read->Count() - 1; i >= 0; --i) {
    TVrxObject* source = read->Item(i);
    if (!source) continue;
    auto* layer = static_cast<TVrxLayer*>(CreateObject(source->ClassType(), page));
    layer->Assign(source);
    const TFloatRect r = layer->Location();
    // Both corners move by the same amount, so the size stays: {10, 20, 110, 70} with Offset 15
    // becomes {25, 35, 125, 85}.
    layer->SetLocation({r.left + Offset, r.top + Offset, r.right + Offset, r.bottom + Offset});
    SelectLayer(layer, true);
  }
  return true;
}

// Centring and alignment

void TVrxView::applyPositions(const std::vector<TVrxLayer*>& Layers, const std::vector<TFloatRect>& Positions) {
  Updated(kUpdateMove, [&] {
    const VrxChangeBracket bracket(mHistory, this);
    // Positions[i] belongs to Layers[i], so callers must build both in the same order. All moves
    // together make one undo step.
    for (std::size_t i = 0; i < Layers.size() && i < Positions.size(); ++i) Layers[i]->SetPosition(Positions[i]);
  });
}

void TVrxView::LayerCenter(const TFloatRect& Rect, TVrxViewLayerCenter Mode) {
  const std::vector<TVrxLayer*> layers = selectedLayers();
  std::vector<VrxAlignItem> items;
  for (TVrxLayer* layer : layers) items.push_back({layer->BoundPosition(), layer->Position()});
  // No result means nothing to move, and then no update or undo step is started either.
  if (const auto positions = vrxCenterLayers(items, Rect, Mode)) applyPositions(layers, *positions);
}

// The rectangle is not used: the layers are aligned by their own boxes alone.
void TVrxView::LayerAlign(const TFloatRect&, TVrxViewLayerAlign Mode) {
  const std::vector<TVrxLayer*> layers = selectedLayers();
  std::vector<VrxAlignItem> items;
  for (TVrxLayer* layer : layers) items.push_back({layer->BoundPosition(), layer->Position()});
  if (const auto positions = vrxAlignLayers(items, Mode)) applyPositions(layers, *positions);
}

// Fitting, mouse and painting

void TVrxView::Change() {
  const std::vector<TVrxPage*> pages = liveEntries<TVrxPage>(mActivePages);
  if (!pages.empty() && !mBuffer.empty()) {
    for (TVrxPage* page : pages) {
      // The pages are held back while shift and scale change, then brought up to date with them.
      // The end calls run in the opposite order of the begin calls.
      page->BeginUpdate();
      page->BeginUpdateLayers();
    }
    try {
      std::vector<TFloatRect> positions;
      for (TVrxPage* page : pages) positions.push_back(page->Position());
      // Works on the view's fields directly; going through SetViewShift or SetViewScale would
      // start another Updated from inside Change.
      vrxFitView(positions, {float(mBuffer.width()), float(mBuffer.height())}, mViewMode, mViewShift, mViewScale);
    } catch (...) {
      // The brackets below are closed all the same.
    }
    for (TVrxPage* page : pages) {
      page->EndUpdateLayers(kUpdateMove);
      page->EndUpdate(kUpdateMove);
    }
  }
  TVrxGraphic::Change();
}

void TVrxView::AfterChange() {
  Paint(mBuffer, pf_Bitmap);
  TVrxGraphic::AfterChange();
}

TCursor TVrxView::HitTest(TFloatPoint Point, TVrxHitTestFlag) { return mPages ? mPages->HitTest(Point) : crNone; }

void TVrxView::MouseDown(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) {
  if (mPages) mPages->MouseDown(Button, Shift, Point);
}

void TVrxView::MouseUp(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) {
  if (mPages) mPages->MouseUp(Button, Shift, Point);
}

void TVrxView::MouseMove(TShiftState Shift, TFloatPoint Point) {
  if (mPages) mPages->MouseMove(Shift, Point);
}

void TVrxView::Paint(raster::Bitmap32& Buffer, TVrxPaintFlag Flag) {
  try {
    if (Flag & pf_Bitmap) raster::fillRect(Buffer, Buffer.boundsRect(), mColor, raster::DrawMode::Opaque);
    // Corners may lie outside the area that page painting was clipped to, so the clip is lifted
    // for them.
    if (Flag & pf_Corner) Buffer.resetClipRect();
    if (mPages) mPages->Paint(Buffer, Flag);
    if (Flag & pf_Bitmap) Flush();
  } catch (...) {
  }
}

void TVrxView::Flush() {
  if (!mCanvas) return;
  // The corners go on a copy, so mBuffer keeps the plain picture without them. This Paint call
  // carries pf_Corner alone and therefore neither fills the background nor comes back to Flush.
  raster::Bitmap32 copy;
  copy.assign(mBuffer);
  Paint(copy, pf_Corner);
  mCanvas->DrawBitmap(copy, 0, 0);
}

VrxCornerStyle* TVrxView::Corner(int Index) const { return ViewCorner(Index); }

TVrxViewCorner* TVrxView::ViewCorner(int Index) const {
  if (Index < 0 || Index >= kCornerCount) return nullptr;
  return mCorner[static_cast<std::size_t>(Index)];
}

// Persistence

bool TVrxView::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  try {
    // The selection refers to the pages that are cleared below, so it goes first. If the base
    // class fails, the old pages stay but are no longer selected.
    UnSelectLayer(false);
    UnSelectPage(false);
    if (!TVrxGraphic::LoadNoteProp(Note, Pack)) return false;
    mPages->Clear(true);
    mPages->LoadNoteChild(Note, Pack);
    // Assigned directly, with no record and no refill: tagged layers keep the text they were
    // loaded with until the table is next changed.
    mDatabase = Note.GetProperty("Database", std::string());
    mFormat->LoadNoteChild(Note, Pack);
    return true;
  } catch (...) {
    return false;
  }
}

bool TVrxView::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxGraphic::SaveNoteProp(Note, Pack)) return false;
  if (vrxHoldsLiveEntry(mPages) && !mPages->SaveNoteChild(Note, Pack)) return false;
  Note.SetProperty("Database", mDatabase, std::string());
  return mFormat->SaveNoteChild(Note, Pack);
}

void registerViewClasses() {
  RegisterVrxClass<TVrxView>();
  RegisterVrxClass<TVrxViewCorner>();
}

}  // namespace zt::vrx
