/*
 * Draws filled and outlined polygons, and text as a polygon of glyph outlines. Change first sets a
 * margin from the fill band and the stroke, then lets the base go on. DrawContent fits mPolygon
 * into mAdaptivePolygon, has BuildPolygon copy the points, fills them and lays the stroke on top.
 * The text layer refills mPolygon from its text block before handing over to that same path. Fill,
 * stroke and text are owned children, created in Construct and destroyed before the base Destruct.
 */
#include "vrx/layer_polygon.h"

#include <algorithm>
#include <utility>

#include "platform/raster/draw.h"
#include "platform/raster/resamplers.h"
#include "vrx/history_scopes.h"
#include "vrx/stroke.h"

namespace zt::vrx {

// TVrxLayerPolygon

void TVrxLayerPolygon::Construct() {
  TVrxLayerBitmap::Construct();
  mPolygon = TPolygon32();
  mPolygon.SetAntialiased(true);
  mPolygon.SetFillMode(pfWinding);
  mPolygon.SetClosed(true);
  mAdaptivePolygon = TPolygon32();
  mAdaptiveTransform.clear();
  mAdaptive = true;
  mFill = create<TVrxFillPolygon>(this);
  mFill->Updated(kUpdateRebuild, [&] { mFill->SetSolid(kDefaultFillColor); });
  createStroke();
  // The fields are set directly here; the text layer turns mProp on again after this has run.
  mProp = false;
}

void TVrxLayerPolygon::Destruct() {
  freeStroke();
  if (TVrxFillPolygon* fill = std::exchange(mFill, nullptr)) fill->destroy();
  TVrxLayerBitmap::Destruct();
}

void TVrxLayerPolygon::SetAdaptive(bool Value) {
  if (Value == mAdaptive) return;
  Updated(kUpdateRebuild, [&] { mAdaptive = Value; });
}

void TVrxLayerPolygon::Update() {
  // An empty update pair that reports a rebuild, for points edited through Polygon(), which no
  // setter notices.
  BeginUpdate();
  EndUpdate(kUpdateRebuild);
}

void TVrxLayerPolygon::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxLayerBitmap::AssignProperties(From, Target);
  if (!From || !From->Is<TVrxLayerPolygon>()) return;
  const auto* source = static_cast<const TVrxLayerPolygon*>(From);
  if (mFill && source->mFill) mFill->Assign(source->mFill, Target);
  assignStroke(*source, Target);
  // Fill and stroke were already handed Target and are assigned by now; only the points and the
  // adaptive flag are held back from a target of another class.
  if (Target && !Target->Is<TVrxLayerPolygon>()) return;
  Updated(kUpdateRebuild, [&] {
    // Only the points are copied, so this polygon keeps its own antialiasing, fill mode and closed
    // setting.
    mPolygon.Points() = source->mPolygon.Points();
    mAdaptive = source->mAdaptive;
  });
}

bool TVrxLayerPolygon::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxLayerBitmap::LoadNoteProp(Note, Pack)) return false;
  // An element that is absent leaves the fill as it is, and loading goes on.
  if (mFill && Note.FindNote(mFill->ClassName())) mFill->LoadNoteChild(Note, Pack);
  return loadStroke(Note, Pack);
}

bool TVrxLayerPolygon::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxLayerBitmap::SaveNoteProp(Note, Pack)) return false;
  if (mFill && !mFill->SaveNoteChild(Note, Pack)) return false;
  return saveStroke(Note, Pack);
}

void TVrxLayerPolygon::DefaultLocation(float W, float H) {
  VrxPageServices* page = Page();
  TVrxGraphic2* sheet = page ? page->PageGraphic() : nullptr;
  if (!mProp || !sheet) {
    TVrxLayerBitmap::DefaultLocation(W, H);
    return;
  }
  TFloatRect location = sheet->Location(), client = sheet->Client();
  LocalLocation(location, client);
  // The smaller half side wins, so the square fits both ways. With W and H at 0.5 and a client of
  // 800 x 600 from the origin, min(200, 150) gives 150, and the position becomes 250, 150, 550,
  // 450.
  const float half = std::min(W * client.width() / 2, H * client.height() / 2);
  const float cx = (client.left + client.right) / 2, cy = (client.top + client.bottom) / 2;
  SetPosition({cx - half, cy - half, cx + half, cy + half});
}

float TVrxLayerPolygon::outlineReach() const {
  const float grow = mFill && mFill->GrowEnable() ? mFill->GrowWidth() : 0.0f;
  return grow + strokeReach();
}

void TVrxLayerPolygon::Change() {
  try {
    // A grow width of 5 and a stroke width of 7 give 12 / 1.2 + 1 = 11. With both switched off a
    // margin of 1 remains. It is set before the base call, which draws with it.
    const float m = outlineReach() / 1.2f + 1;
    SetMargin({m, m, m, m});
  } catch (...) {
  }
  TVrxLayerBitmap::Change();
}

void TVrxLayerPolygon::fitPolygon(const TFloatRect& Client) {
  // Each fit starts from the untouched mPolygon, so repeated draws do not stretch an already
  // stretched shape.
  mAdaptivePolygon = mPolygon;
  mAdaptiveTransform.clear();
  if (!mAdaptive) return;
  const TFloatRect box = raster::polygonBounds(mPolygon.Points());
  // A box without width or height, such as a straight horizontal line, would divide by zero below.
  // The negated test also catches NaN. The shape then keeps its own coordinates and the map stays
  // cleared.
  if (!(box.width() > 0) || !(box.height() > 0)) return;
  // Moves the box to the origin, scales it, then moves it to the client. For a box 10, 20, 30, 60
  // and a client 5, 5, 105, 85 the scales are 5 and 2, so point (20, 40) goes to (10, 20), (50,
  // 40) and finally (55, 45).
  mAdaptiveTransform.translate(-box.left, -box.top);
  mAdaptiveTransform.scale(Client.width() / box.width(), Client.height() / box.height());
  mAdaptiveTransform.translate(Client.left, Client.top);
  for (auto& contour : mAdaptivePolygon.Points())
    for (TFixedPoint& p : contour) p = raster::toFixed(mAdaptiveTransform.transform(raster::toFloat(p)));
}

void TVrxLayerPolygon::BuildPolygon(TPolygon32& Polygon, const TFloatRect&, const TFloatRect&) {
  Polygon.Points() = mAdaptivePolygon.Points();
}

void TVrxLayerPolygon::DrawContent(const TFloatRect& Location, const TFloatRect& Client) {
  try {
    fitPolygon(Client);
    TPolygon32 polygon;
    BuildPolygon(polygon, Location, Client);
    // Applied after BuildPolygon, so an override has to supply points only.
    polygon.CopySettings(mPolygon);
    if (mFill) {
      const TRect whole = mBitmap.boundsRect();
      mFill->BeginCache(&mBitmap, whole);
      // Closes the fill's cache before the stroke is drawn, also when drawing throws.
      struct Close {
        TVrxFill* fill;
        ~Close() { fill->EndCache(); }
      } close{mFill};
      mFill->PrepareSurface(mBitmap, whole);
      mFill->DrawPolygon(mBitmap, polygon);
    }
    drawStroke(polygon);
  } catch (...) {
    // What was drawn so far stays.
  }
}

// The stroke's part.

void TVrxLayerPolygon::createStroke() {
  mStroke = create<TVrxStrokePolygon>(this);
  mStroke->Updated(kUpdateRebuild, [&] { mStroke->SetSolid(kDefaultStrokeColor); });
}

void TVrxLayerPolygon::freeStroke() {
  if (TVrxStrokePolygon* stroke = std::exchange(mStroke, nullptr)) stroke->destroy();
}

void TVrxLayerPolygon::assignStroke(const TVrxLayerPolygon& From, const TVrxObject* Target) {
  if (mStroke && From.mStroke) mStroke->Assign(From.mStroke, Target);
}

float TVrxLayerPolygon::strokeReach() const { return mStroke && mStroke->Enable() ? mStroke->Width() : 0.0f; }

void TVrxLayerPolygon::drawStroke(const TPolygon32& Polygon) {
  if (!mStroke || !mStroke->Enable() || !(mStroke->Width() > 0) || mBitmap.empty()) return;
  // The outline goes onto a bitmap of its own, laid over the fill.
  raster::Bitmap32 outline(mBitmap.width(), mBitmap.height());
  outline.setResampler(mBitmap.resampler().clone());
  outline.setDrawMode(mBitmap.drawMode());
  outline.setCombineMode(mBitmap.combineMode());
  {
    // The inner block ends the stroke's cache before the finished outline is drawn onto the layer.
    const TRect whole = outline.boundsRect();
    mStroke->BeginCache(&outline, whole);
    struct Close {
      TVrxFill* fill;
      ~Close() { fill->EndCache(); }
    } close{mStroke};
    mStroke->PrepareSurface(outline, whole);
    // DrawPolygon works on a copy, which keeps the caller's polygon unchanged.
    TPolygon32 lines = Polygon;
    mStroke->DrawPolygon(outline, lines);
  }
  raster::draw(mBitmap, 0, 0, outline);
}

bool TVrxLayerPolygon::loadStroke(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (mStroke && Note.FindNote(mStroke->ClassName())) mStroke->LoadNoteChild(Note, Pack);
  return true;
}

bool TVrxLayerPolygon::saveStroke(TVrxXmlNote Note, TVrxPacked* Pack) {
  // Having no stroke counts as success; only a failed write stops the save.
  return !mStroke || mStroke->SaveNoteChild(Note, Pack);
}

// TVrxLayerText

void TVrxLayerText::Construct() {
  // Must run first: it creates the stroke adjusted below and sets the defaults that this layer
  // overrides.
  TVrxLayerPolygon::Construct();
  mText = create<TVrxText>(this);
  mDatabaseTag.clear();
  // The pen's narrowest width is 1, so the 0.3 asked for becomes 1.
  if (mStroke) mStroke->SetWidth(kTextStrokeWidth);
  mProp = true;
  mHitAlpha = false;
  // The text is laid out for the client area itself, so fitPolygon has to pass its points on
  // unstretched.
  mAdaptive = false;
}

void TVrxLayerText::Destruct() {
  if (TVrxText* text = std::exchange(mText, nullptr)) text->destroy();
  TVrxLayerPolygon::Destruct();
}

void TVrxLayerText::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxLayerPolygon::AssignProperties(From, Target);
  if (!From || !From->Is<TVrxLayerText>()) return;
  const auto* source = static_cast<const TVrxLayerText*>(From);
  if (mText && source->mText) mText->Assign(source->mText);
}

void TVrxLayerText::ChangeDatabaseTag(const std::string& NewValue, const std::string& OldValue) {
  // SetDatabaseTag passes mDatabaseTag itself as OldValue, so copies keep both values steady while
  // the field is overwritten.
  const std::string value = NewValue, old = OldValue;
  Updated(kUpdateRebuild, [&] {
    // The tag and the text it brings are one undo step.
    VrxChangeBracket bracket(mHistory, this);
    if (TVrxHistoryNote* note = bracket.note()) note->SetValue(this, "DatabaseTag", value, old);
    mDatabaseTag = value;
    VrxViewServices* view = Database();
    // An empty tag, or a layer without a view, keeps the current text.
    if (!value.empty() && view && mText) mText->SetText(view->DatabaseValue(value));
  });
}

void TVrxLayerText::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  if (Action == fha_Undo || Action == fha_Redo) {
    TVrxHistoryValue value;
    // Restores the tag alone, without a new lookup in the string table.
    if (Note.GetValue(this, "DatabaseTag", Action, value)) mDatabaseTag = VrxValueToString(value);
  }
  TVrxLayerPolygon::ApplyHistory(Action, Note);
}

bool TVrxLayerText::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxLayerPolygon::LoadNoteProp(Note, Pack)) return false;
  if (mText && Note.FindNote(mText->ClassName())) mText->LoadNoteChild(Note, Pack);
  // Set directly, so loading keeps the text just read instead of fetching it by tag.
  mDatabaseTag = Note.GetProperty("DatabaseTag", "");
  return true;
}

bool TVrxLayerText::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxLayerPolygon::SaveNoteProp(Note, Pack)) return false;
  if (mText && !mText->SaveNoteChild(Note, Pack)) return false;
  Note.SetProperty("DatabaseTag", mDatabaseTag, std::string());
  return true;
}

void TVrxLayerText::DefaultLocation(float W, float H) {
  TVrxLayerPolygon::DefaultLocation(W, H);
  // Client() is read after the base call has placed the square, so the text is fitted into the new
  // position.
  if (mText) SetClient(mText->AdaptiveRect(Client(), true));
}

void TVrxLayerText::DrawContent(const TFloatRect& Location, const TFloatRect& Client) {
  try {
    // The outlines are rebuilt for every draw, so points put into Polygon() from outside do not
    // last. Without a text block the polygon stays empty.
    mPolygon.Clear();
    if (mText) {
      mText->AdaptiveRect(Client, false);
      mText->DrawPolygon(mPolygon.Points(), Client);
    }
  } catch (...) {
  }
  TVrxLayerPolygon::DrawContent(Location, Client);
}

void registerLayerPolygonClasses() {
  RegisterVrxClass<TVrxLayerPolygon>();
  RegisterVrxClass<TVrxLayerText>();
}

}  // namespace zt::vrx
