/*
 * Holds open contours of control points in page units, turns them into lines according to the mode
 * and strokes these into the layer's buffer. Points and client rectangle follow each other:
 * editing points refits the client to their box, while a change of location maps the points into
 * the client. MovePoint and MovePoints also note undo and redo values, and ApplyHistory replays
 * those notes through the same two methods. During a mouse drag Force is on from MouseDown to
 * MouseUp, so the buffer is not redrawn and the refit waits until ForceOff. Drawing and hit
 * testing work in design units, hence the conversions between stored points and what is shown.
 */
#include "vrx/layer_curve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "platform/raster/curves.h"
#include "platform/raster/lines.h"
#include "vrx/grid.h"
#include "vrx/history_scopes.h"
#include "vrx/stroke.h"

namespace zt::vrx {

namespace {

// One unit in 16.16 fixed point, so 1.5 is stored as 98304.
constexpr double kFixedOne = 65536.0;

raster::FloatContour toFloatContour(const raster::FixedContour& contour) {
  raster::FloatContour out;
  out.reserve(contour.size());
  for (const raster::FixedPoint& p : contour) out.push_back(raster::toFloat(p));
  return out;
}

raster::FixedContour toFixedContour(const std::vector<TFloatPoint>& points) {
  raster::FixedContour out;
  out.reserve(points.size());
  for (const TFloatPoint& p : points) out.push_back(raster::toFixed(p));
  return out;
}

// A number of a "Cluster" text, with "." or "," as the decimal mark; 0 when
// it cannot be read.
double readNumber(std::string_view text) {
  // A copy is needed because the decimal comma is replaced in place.
  std::string s(text);
  // std::from_chars accepts only a point, whatever the locale, so a comma has to go first.
  std::replace(s.begin(), s.end(), ',', '.');
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return 0;
  const auto last = s.find_last_not_of(" \t\r\n");
  s = s.substr(first, last - first + 1);
  double value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole text must be a number: "12px" gives 0, not 12. The finite check is needed because
  // std::from_chars also reads "inf" and "nan" successfully.
  if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return 0;
  return value;
}

// Without a format, std::to_chars writes the shortest text that reads back as the same double,
// with a point in any locale. That is the form readNumber expects.
std::string writeNumber(double value) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof(text), value);
  return error == std::errc() ? std::string(text, end) : std::string("0");
}

// Rounds to the nearest 1/65536 and clamps before the cast, since casting a double outside the
// integer's range is undefined. For example, 40000 scales to 2621440000 and is stored as
// 2147483647, just under 32768 units.
raster::Fixed fixedFromUnits(double value) {
  const double scaled = std::nearbyint(value * kFixedOne);
  return static_cast<raster::Fixed>(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

}  // namespace

void TVrxLayerCurve::Construct() {
  TVrxLayer::Construct();
  mPolygon.clear();
  mMode = lcm_Flat;
  // -1 in both drag indices means that no control point is held.
  mDragCluster = -1;
  mDragVertex = -1;
  mTempBound = {};
  mTempPoint = {};
  createStroke();
}

void TVrxLayerCurve::Destruct() {
  // The stroke goes before the inherited teardown, the reverse of the order in Construct.
  freeStroke();
  TVrxLayer::Destruct();
}

void TVrxLayerCurve::AssignProperties(const TVrxObject* From, const TVrxObject* Target) {
  TVrxLayer::AssignProperties(From, Target);
  // Any source may pass on the inherited properties; points, mode and stroke need a source that is
  // a curve too.
  if (!From || !From->Is<TVrxLayerCurve>()) return;
  const auto* source = static_cast<const TVrxLayerCurve*>(From);
  assignStroke(*source, Target);
  // A Target of another class stops here, after the stroke was assigned, so points and mode stay
  // as they were.
  if (Target && !Target->Is<TVrxLayerCurve>()) return;
  Updated(kUpdateRebuild, [&] {
    mPolygon = source->mPolygon;
    // Goes through SetMode, so a differing mode is recorded, while the points above are copied
    // without a note.
    SetMode(source->mMode);
  });
}

TFloatRect TVrxLayerCurve::pointsBound() const {
  // Contours may exist and still be empty, so the test looks for a contour with points rather than
  // for an empty polygon.
  bool any = false;
  for (const auto& contour : mPolygon) any = any || !contour.empty();
  if (!any) return {};
  return raster::polygonBounds(mPolygon);
}

// Should the new client come back through ChangeLocation, the points are mapped from their box
// onto that same box and so stay in place, apart from rounding.
void TVrxLayerCurve::clientToPoints() { SetClient(OrigToDesign(pointsBound())); }

void TVrxLayerCurve::mapPointsInto(const TFloatRect& Client) {
  // Measured once before the loop, because the loop changes the points the box is computed from.
  const TFloatRect box = pointsBound();
  const TFloatRect client = DesignToOrig(Client);
  // A vertical line has a box of width 0. Dividing by 1 instead is harmless: each point then has
  // f.x equal to box.left, so all land on client.left whatever the scale.
  const double boxWidth = box.width() != 0 ? box.width() : 1.0;
  const double boxHeight = box.height() != 0 ? box.height() : 1.0;
  const double sx = client.width() / boxWidth, sy = client.height() / boxHeight;
  for (auto& contour : mPolygon)
    for (raster::FixedPoint& p : contour) {
      const TFloatPoint f = raster::toFloat(p);
      // With a box from 10 to 30 and a client from 100 to 140, sx is 2 and a point at 15 goes to
      // (15 - 10) * 2 + 100 = 110.
      p.x = fixedFromUnits((f.x - box.left) * sx + client.left);
      p.y = fixedFromUnits((f.y - box.top) * sy + client.top);
    }
}

void TVrxLayerCurve::setClusters(const std::vector<std::vector<TFloatPoint>>& Clusters) {
  Updated(kUpdateRebuild, [&] {
    mPolygon.clear();
    for (const auto& cluster : Clusters) mPolygon.push_back(toFixedContour(cluster));
    // Must follow the replacement of the points, as it measures the new ones.
    clientToPoints();
  });
}

void TVrxLayerCurve::ChangeLocation(const TFloatRect& NewValue, const TFloatRect& OldValue) {
  Updated(kUpdateMove, [&] {
    // The inherited step comes first so that Client() below gives the new rectangle. The old one
    // is not needed, because the points still lie in their old box and mapPointsInto measures
    // that.
    TVrxLayer::ChangeLocation(NewValue, OldValue);
    mapPointsInto(Client());
  });
}

void TVrxLayerCurve::ForceOff() {
  // Inside the drag's history bracket, which the inherited step closes.
  try {
    clientToPoints();
  } catch (...) {
    // Even when the refit fails, the inherited step has to run, or the history bracket would stay
    // open; the exception then goes on to the caller.
    TVrxLayer::ForceOff();
    throw;
  }
  TVrxLayer::ForceOff();
}

void TVrxLayerCurve::ChangeMode(TVrxLayerCurveMode NewValue, TVrxLayerCurveMode OldValue) {
  Updated(kUpdateRebuild, [&] {
    RecordValue("Mode", std::int64_t{NewValue}, std::int64_t{OldValue});
    mMode = NewValue;
  });
}

// Does not check its indices; MovePoint does so before calling.
void TVrxLayerCurve::storePoint(int Cluster, int Vertex, TFloatPoint Point) {
  auto& contour = mPolygon[static_cast<std::size_t>(Cluster)];
  raster::FixedPoint& target = contour[static_cast<std::size_t>(Vertex)];
  const raster::FixedPoint now = raster::toFixed(Point);
  // The shift is taken before the point is overwritten and in fixed point, so the neighbours move
  // by exactly the same number of steps.
  const raster::Fixed dx = now.x - target.x, dy = now.y - target.y;
  target = now;
  // On-curve points of a cubic Bezier sit at multiples of 3. Moving vertex 3 takes 2 and 4 along,
  // which keeps the tangent there; moving vertex 2 changes that point alone.
  if (mMode != lcm_CubicBezier || Vertex % 3 != 0) return;
  auto follow = [&](int index) {
    // The last on-curve point has no control point after it.
    if (index < 0 || index >= static_cast<int>(contour.size())) return;
    raster::FixedPoint& p = contour[static_cast<std::size_t>(index)];
    p.x += dx;
    p.y += dy;
  };
  if (Vertex > 1) follow(Vertex - 1);
  follow(Vertex + 1);
}

void TVrxLayerCurve::MovePoint(int Cluster, int Vertex, TFloatPoint Point) {
  // Indices out of range are ignored without an error; ApplyHistory relies on this when a note
  // lacks them.
  if (Cluster < 0 || Vertex < 0 || Cluster >= static_cast<int>(mPolygon.size())) return;
  const auto& contour = mPolygon[static_cast<std::size_t>(Cluster)];
  if (Vertex >= static_cast<int>(contour.size())) return;
  const TFloatPoint old = raster::toFloat(contour[static_cast<std::size_t>(Vertex)]);
  // A move to the same place leaves no history note and causes no rebuild.
  if (old.x - Point.x == 0 && old.y - Point.y == 0) return;
  Updated(kUpdateRebuild, [&] {
    VrxChangeBracket bracket(mHistory, this);
    if (TVrxHistoryNote* note = bracket.note()) {
      // Only a marker: ApplyHistory checks that it is present and takes the data from the entries
      // below.
      note->SetValue(this, "MovePoint", std::int64_t{0}, std::int64_t{0});
      note->SetValue(this, "MovePointCluster", std::int64_t{Cluster}, std::int64_t{Cluster});
      note->SetValue(this, "MovePointVertex", std::int64_t{Vertex}, std::int64_t{Vertex});
      // The new position is the redo value and the old one the undo value. The neighbours are not
      // noted: moving the point back in the same mode shifts them back by the opposite amount.
      note->SetValue(this, "MovePointCoord", Point, old);
    }
    // The note already describes the whole move, so the history is paused to keep the refit of the
    // client from being recorded as well.
    VrxHistoryPause pause(bracket.note() ? mHistory : nullptr);
    storePoint(Cluster, Vertex, Point);
    // During a drag the client is left alone; ForceOff refits it at the end.
    if (!mDrag) clientToPoints();
  });
}

void TVrxLayerCurve::MovePoints(int Cluster, TFloatPoint Offset) {
  if (Offset.x == 0 && Offset.y == 0) return;
  // -1 is valid here and means all clusters.
  if (Cluster < -1 || Cluster >= static_cast<int>(mPolygon.size())) return;
  Updated(kUpdateRebuild, [&] {
    VrxChangeBracket bracket(mHistory, this);
    if (TVrxHistoryNote* note = bracket.note()) {
      // Moves of one step add up, so that undo takes all of them back.
      TFloatPoint undo{-Offset.x, -Offset.y}, redo = Offset;
      TFloatPoint earlierUndo{}, earlierRedo{};
      // If an earlier move by (3, 0) is in the note and this one is (2, 0), redo becomes (5, 0)
      // and undo (-5, 0).
      if (note->GetValue(this, "MovePointsOffset", fha_Undo, earlierUndo) &&
          note->GetValue(this, "MovePointsOffset", fha_Redo, earlierRedo)) {
        undo = {undo.x + earlierUndo.x, undo.y + earlierUndo.y};
        redo = {redo.x + earlierRedo.x, redo.y + earlierRedo.y};
      }
      note->SetValue(this, "MovePoints", std::int64_t{0}, std::int64_t{0});
      note->SetValue(this, "MovePointsCluster", std::int64_t{Cluster}, std::int64_t{Cluster}, true);
      // This entry holds no offset itself; the numbers go into the .X and .Y entries, and the
      // offset is read back as one point under the parent name.
      note->SetValue(this, "MovePointsOffset", std::int64_t{0}, std::int64_t{0}, true);
      note->SetValue(this, "MovePointsOffset.X", double{redo.x}, double{undo.x}, true);
      note->SetValue(this, "MovePointsOffset.Y", double{redo.y}, double{undo.y}, true);
    }
    VrxHistoryPause pause(bracket.note() ? mHistory : nullptr);
    // Converted once, so all points shift by the same number of steps and the shape is not altered
    // by rounding.
    const raster::Fixed dx = fixedFromUnits(Offset.x), dy = fixedFromUnits(Offset.y);
    for (std::size_t c = 0; c < mPolygon.size(); ++c) {
      if (Cluster != -1 && static_cast<int>(c) != Cluster) continue;
      for (raster::FixedPoint& p : mPolygon[c]) {
        p.x += dx;
        p.y += dy;
      }
    }
    if (!mDrag) clientToPoints();
  });
}

void TVrxLayerCurve::ApplyHistory(TVrxHistoryAction Action, TVrxHistoryNote& Note) {
  const bool undoOrRedo = Action == fha_Undo || Action == fha_Redo;
  if (!undoOrRedo) {
    TVrxLayer::ApplyHistory(Action, Note);
    return;
  }
  Updated(kUpdateRebuild, [&] {
    TVrxHistoryValue value;
    if (Note.GetValue(this, "MovePoint")) {
      // Without stored indices these stay -1, which MovePoint rejects.
      int cluster = -1, vertex = -1;
      if (Note.GetValue(this, "MovePointCluster", Action, value)) cluster = static_cast<int>(VrxValueToInt(value));
      if (Note.GetValue(this, "MovePointVertex", Action, value)) vertex = static_cast<int>(VrxValueToInt(value));
      TFloatPoint coord{};
      Note.GetValue(this, "MovePointCoord", Action, coord);
      MovePoint(cluster, vertex, coord);
    }
    if (Note.GetValue(this, "MovePoints")) {
      int cluster = -1;
      if (Note.GetValue(this, "MovePointsCluster", Action, value)) cluster = static_cast<int>(VrxValueToInt(value));
      TFloatPoint offset{};
      Note.GetValue(this, "MovePointsOffset", Action, offset);
      // The undo offset was stored already negated, so undo and redo both simply add what they
      // read.
      MovePoints(cluster, offset);
    }
    if (Note.GetValue(this, "Mode", Action, value)) {
      const auto mode = VrxValueToInt(value);
      // Set directly rather than through SetMode, so that replaying a note does not record a new
      // mode change. Numbers outside the enumeration are ignored.
      if (mode >= lcm_Flat && mode <= lcm_QuadraticSpline) mMode = static_cast<TVrxLayerCurveMode>(mode);
    }
    TVrxLayer::ApplyHistory(Action, Note);
    // The location comes back without ChangeLocation: the points follow it
    // here, so that undoing a move of the curve moves its points back.
    if (Note.GetValue(this, "Location")) mapPointsInto(Client());
  });
}

raster::FixedPolygon TVrxLayerCurve::BuildCurve(const raster::FixedPolygon& Points, TVrxLayerCurveMode Mode) {
  // No rule is applied here, so even empty or single-point contours are passed on.
  if (Mode == lcm_Flat) return Points;
  raster::FixedPolygon out;
  for (const auto& contour : Points) {
    const raster::FloatContour points = toFloatContour(contour);
    std::vector<TFloatPoint> line;
    switch (Mode) {
      case lcm_CubicBezier:
        line = raster::flattenCubicBezier(points);
        break;
      case lcm_CubicSpline:
        line = raster::flattenCubicSpline(points);
        break;
      case lcm_QuadraticBezier:
        line = raster::flattenQuadraticBezier(points);
        break;
      case lcm_QuadraticSpline:
        line = raster::flattenQuadraticSpline(points);
        break;
      default:
        break;
    }
    // An empty result means that the cluster did not fit the mode. Since it is dropped, contour
    // indices of the result need not match those of Points.
    if (!line.empty()) out.push_back(toFixedContour(line));
  }
  return out;
}

void TVrxLayerCurve::Change() {
  try {
    // Comes before the location is read, so that the buffer is sized with the margin the stroke
    // needs now.
    setStrokeMargin();
    // An update of level kUpdateRedraw or lower keeps the buffer's content; only a stronger one
    // draws it anew.
    if (!mForce && UpdateLevel() > kUpdateRedraw) {
      TFloatRect location = Location(), client = Client();
      LocalLocation(location, client);
      if (sizeBitmap(mBuffer, location.width(), location.height())) {
        mBuffer.clear(raster::clTransparent32);
        try {
          DrawContent(location, client);
        } catch (...) {
        }
        TFloatRect position = Position();
        LocalPosition(position);
        applyFiltersAndEffects(mBuffer, client, position);
      }
    }
  } catch (...) {
  }
  // Runs even if building the buffer threw, so the inherited handling of the change is not lost.
  TVrxLayer::Change();
}

void TVrxLayerCurve::DrawContent(const TFloatRect&, const TFloatRect& Client) {
  const TFloatRect box = OrigToDesign(pointsBound());
  // Scaled as a copy: mPolygon has to stay in page units.
  raster::FixedPolygon q = mPolygon;
  const float scale = GetDesign();
  // Brings the corner of the scaled box onto Client. With scale 2 and a box starting at 10, the
  // scaled box starts at 20; for Client.left 5, dx is -15 and the first point lands on 5.
  const raster::Fixed dx = fixedFromUnits(Client.left - box.left);
  const raster::Fixed dy = fixedFromUnits(Client.top - box.top);
  for (auto& contour : q)
    for (raster::FixedPoint& p : contour) {
      p.x = fixedFromUnits(p.x / kFixedOne * scale) + dx;
      p.y = fixedFromUnits(p.y / kFixedOne * scale) + dy;
    }
  // Curves are flattened after scaling, so the flattening works on points at the size at which
  // they are drawn.
  drawStroke(BuildCurve(q, mMode));
}

// Where handles overlap, the lower cluster and then the lower vertex wins. Cluster and Vertex are
// not written when nothing is hit, so callers may read them only after true.
bool TVrxLayerCurve::findPoint(TFloatPoint Mouse, int& Cluster, int& Vertex) const {
  for (std::size_t c = 0; c < mPolygon.size(); ++c)
    for (std::size_t v = 0; v < mPolygon[c].size(); ++v) {
      const TFloatPoint point = OrigToDesign(raster::toFloat(mPolygon[c][v]));
      if (cornerHit(kCornerVertex, Mouse, point) != crNone) {
        Cluster = static_cast<int>(c);
        Vertex = static_cast<int>(v);
        return true;
      }
    }
  return false;
}

TCursor TVrxLayerCurve::HitTest(TFloatPoint Point, TVrxHitTestFlag Flag) {
  const TFloatPoint p = toView(Point);
  VrxViewServices* view = View();
  TCursor result = crNone;
  if (Flag & htf_Bitmap) {
    bool hit;
    if (mHitAlpha) {
      hit = BufferHitTest(p);
    } else {
      const TFloatRect r = BoundPosition();
      // Left and top edges belong to the rectangle, right and bottom do not.
      hit = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    }
    if (hit) result = cornerCursor(kCornerBody);
  }
  if (!(Flag & htf_Corner) || mDragMode != ldm_Polygon || !view) return result;
  int cluster, vertex;
  // Control points are tested before the body, otherwise a handle lying on the stroke could not be
  // grabbed.
  if (findPoint(p, cluster, vertex)) return cornerCursor(kCornerVertex);
  if (mHitAlpha && BufferHitTest(p)) return cornerCursor(kCornerMove);
  return result;
}

void TVrxLayerCurve::MouseDown(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) {
  TVrxLayer::MouseDown(Button, Shift, Point);
  if (mDragMode != ldm_Polygon || !View()) return;
  mDrag = true;
  mDragMouse = toView(Point);
  mDragCorner = kCornerVertex;
  mDragCluster = -1;
  mDragVertex = -1;
  // The box at the start of the drag; MouseMove shifts this copy and not the layer's own client.
  mTempBound = OrigToDesign(pointsBound());
  mTempPoint = {0, 0};
  SetForce(true);
  int cluster, vertex;
  if (findPoint(mDragMouse, cluster, vertex)) {
    // Starts from the point's own position, not the mouse, so a handle grabbed off its centre does
    // not jump.
    mTempPoint = OrigToDesign(raster::toFloat(mPolygon[static_cast<std::size_t>(cluster)][static_cast<std::size_t>(vertex)]));
    mDragCluster = cluster;
    mDragVertex = vertex;
  }
}

void TVrxLayerCurve::MouseMove(TShiftState Shift, TFloatPoint Point) {
  TVrxLayer::MouseMove(Shift, Point);
  if (!mDrag || mDragMode != ldm_Polygon || mDragCorner != kCornerVertex) return;
  const TFloatPoint p = toView(Point);
  // Previous minus current position, which is why it is subtracted below: a mouse going from 10 to
  // 13 gives -3, and a left edge at 100 becomes 103.
  const TFloatPoint d{mDragMouse.x - p.x, mDragMouse.y - p.y};
  VrxPageServices* page = Page();
  TVrxGridRect* grid = page ? page->GridRect() : nullptr;
  if (mDragCluster == -1 || mDragVertex == -1) {
    // Sums up the movement without snapping; only the value handed to SetClient is aligned. If the
    // aligned box were kept instead, moves smaller than half a grid step could be swallowed each
    // time and the curve would never leave its place.
    mTempBound = {mTempBound.left - d.x, mTempBound.top - d.y, mTempBound.right - d.x, mTempBound.bottom - d.y};
    SetClient(grid ? grid->Align(mTempBound, kCornerMove, false) : mTempBound);
  } else {
    mTempPoint = {mTempPoint.x - d.x, mTempPoint.y - d.y};
    const TFloatPoint snapped = grid ? grid->Align(mTempPoint) : mTempPoint;
    MovePoint(mDragCluster, mDragVertex, DesignToOrig(snapped));
  }
  mDragMouse = p;
}

void TVrxLayerCurve::MouseUp(TVrxMouseButton Button, TShiftState Shift, TFloatPoint Point) {
  TVrxLayer::MouseUp(Button, Shift, Point);
  if (!mDrag || mDragMode != ldm_Polygon) return;
  Updated(kUpdateRebuild, [&] {
    // Switching Force off ends the drag's history step, and with it ForceOff fits the client to
    // the moved points.
    SetForce(false);
    mDrag = false;
  });
  mDragCluster = -1;
  mDragVertex = -1;
}

void TVrxLayerCurve::Paint(raster::Bitmap32& Buffer, TVrxPaintFlag Flag) {
  TVrxLayer::Paint(Buffer, Flag);
  if (!(Flag & pf_Corner) || mDragMode != ldm_Polygon || !View()) return;
  try {
    const TColor32 color = cornerStroke(kCornerVertex);
    for (const auto& contour : mPolygon) {
      for (std::size_t j = 1; j < contour.size(); ++j) {
        // Leaves out the line between the two control points of a segment. For points 0 to 3, j =
        // 2 is skipped, so only 0-1 and 2-3 are drawn, the two tangents.
        if (mMode == lcm_CubicBezier && (j + 1) % 3 == 0) continue;
        const TFloatPoint a = ViewToScreen(OrigToDesign(raster::toFloat(contour[j - 1])));
        const TFloatPoint b = ViewToScreen(OrigToDesign(raster::toFloat(contour[j])));
        raster::lineF(Buffer, a.x, a.y, b.x, b.y, color);
      }
    }
    // A second pass, so that handles lie on top of the lines of all clusters.
    for (const auto& contour : mPolygon)
      for (const raster::FixedPoint& p : contour) paintCorner(Buffer, kCornerVertex, OrigToDesign(raster::toFloat(p)));
  } catch (...) {
  }
}

bool TVrxLayerCurve::LoadNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxLayer::LoadNoteProp(Note, Pack)) return false;
  mPolygon.clear();
  for (platform::XmlElement child = Note.Element().firstChildElement(); child; child = child.nextSiblingElement()) {
    // The stroke is stored among the same children, so other names are passed over.
    if (child.nameView() != "Cluster") continue;
    raster::FixedContour contour;
    const std::string text = child.text();
    std::vector<std::string_view> parts;
    std::string_view rest = text;
    while (true) {
      const auto at = rest.find(';');
      // The parts are views into text, which must therefore outlive them.
      parts.push_back(rest.substr(0, at));
      if (at == std::string_view::npos) break;
      rest.remove_prefix(at + 1);
    }
    if (text.empty()) parts.clear();
    // Coordinates come in pairs. An odd number of parts, as in "1;2;" with its empty third part,
    // gives no points at all instead of shifted pairs.
    if (parts.size() % 2 == 0)
      for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        contour.push_back({fixedFromUnits(readNumber(parts[i])), fixedFromUnits(readNumber(parts[i + 1]))});
    // An empty cluster is kept too, so that the clusters after it keep their indices.
    mPolygon.push_back(std::move(contour));
  }
  const int mode = Note.GetProperty("Mode", 0);
  // An unknown number falls back to straight lines, so mMode never leaves the enumeration.
  mMode = mode >= lcm_Flat && mode <= lcm_QuadraticSpline ? static_cast<TVrxLayerCurveMode>(mode) : lcm_Flat;
  return loadStroke(Note, Pack);
}

bool TVrxLayerCurve::SaveNoteProp(TVrxXmlNote Note, TVrxPacked* Pack) {
  if (!TVrxLayer::SaveNoteProp(Note, Pack)) return false;
  for (const auto& contour : mPolygon) {
    std::string text;
    for (const raster::FixedPoint& p : contour) {
      if (!text.empty()) text += ';';
      // Dividing by 65536 is exact in a double, and writeNumber loses nothing, so saving and
      // loading repeatedly does not make the points drift.
      text += writeNumber(p.x / kFixedOne);
      text += ';';
      text += writeNumber(p.y / kFixedOne);
    }
    Note.CreateNote("Cluster").Element().setText(text);
  }
  // The default 0 is the same one LoadNoteProp uses for a missing "Mode", and it equals lcm_Flat.
  Note.SetProperty("Mode", static_cast<int>(mMode), 0);
  return saveStroke(Note, Pack);
}

// The stroke.

void TVrxLayerCurve::createStroke() {
  mFill = create<TVrxStrokePolygon>(this);
  mFill->Updated(kUpdateRebuild, [&] {
    mFill->SetEnable(true);
    mFill->SetSolid(kDefaultColor);
  });
}

void TVrxLayerCurve::freeStroke() {
  // mFill is cleared before the stroke is destroyed, so code reached during destruction sees no
  // stroke, and a second call does nothing.
  if (TVrxStrokePolygon* stroke = std::exchange(mFill, nullptr)) stroke->destroy();
}

void TVrxLayerCurve::assignStroke(const TVrxLayerCurve& From, const TVrxObject* Target) {
  if (mFill && From.mFill) mFill->Assign(From.mFill, Target);
}

void TVrxLayerCurve::setStrokeMargin() {
  const float reach = mFill && mFill->Enable() ? mFill->Width() : 0.0f;
  // A stroke of width 12 gives 12 / 1.2 + 1 = 11 on each side; without an enabled stroke, 1
  // remains.
  const float m = reach / 1.2f + 1;
  SetMargin({m, m, m, m});
}

void TVrxLayerCurve::drawStroke(const raster::FixedPolygon& Lines) {
  if (!mFill || mBuffer.empty()) return;
  TPolygon32 polygon;
  polygon.Points() = Lines;
  polygon.SetAntialiased(true);
  polygon.SetFillMode(pfWinding);
  // Keeps the stroke from joining the last point of a contour back to its first.
  polygon.SetClosed(false);
  const TRect whole = mBuffer.boundsRect();
  mFill->BeginCache(&mBuffer, whole);
  // Ends the cache on leaving the function, also when drawing throws. It is declared after
  // BeginCache, so a failed begin is not followed by an end.
  struct Close {
    TVrxFill* fill;
    ~Close() { fill->EndCache(); }
  } close{mFill};
  mFill->PrepareSurface(mBuffer, whole);
  mFill->DrawPolygon(mBuffer, polygon);
}

bool TVrxLayerCurve::loadStroke(TVrxXmlNote Note, TVrxPacked* Pack) {
  // Without a note of the stroke's class, the stroke keeps its present settings and loading still
  // counts as successful.
  if (mFill && Note.FindNote(mFill->ClassName())) mFill->LoadNoteChild(Note, Pack);
  return true;
}

bool TVrxLayerCurve::saveStroke(TVrxXmlNote Note, TVrxPacked* Pack) {
  // Having no stroke counts as success; a stroke that fails to save makes the whole save fail.
  return !mFill || mFill->SaveNoteChild(Note, Pack);
}

void registerLayerCurveClasses() { RegisterVrxClass<TVrxLayerCurve>(); }

}  // namespace zt::vrx
