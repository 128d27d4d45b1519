// The mosaic meshes: rectangular, rhombus and hexagonal cells shown one at a
// time in a random order.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

#include "engine/base/numeric.h"
#include "engine/show/transition_meshes.h"
#include "engine/show/transition_meshes_internal.h"
#include "foundation/random.h"

namespace zt::engine {

using namespace transition_detail;

namespace {

// Splits the box into cells that each own their vertices and makes them visible in a random order
// as the progress grows. A layout calls beginLayout, sets the cell counts and vertices per cell,
// appends the cells row by row and ends with finishLayout. Updates leave positions alone and
// change only alpha, going from turn to cell through mTurnCell. mNumShow carries over between
// frames, so progress may move forwards or backwards.
constexpr double kDefaultCellPercent = 10;
constexpr double kMinCellPercent = 1;
constexpr double kMaxCellPercent = 100;
constexpr int kMaxCellsAcross = 100;

// How many whole cells of `size` fit `extent`: at least 1, at most
// kMaxCellsAcross (also for a size of 0 on an empty box).
int cellsAcross(double extent, double size) {
  const int cells = truncChecked(extent / size);
  if (cells < 1) return 1;
  return cells > kMaxCellsAcross ? kMaxCellsAcross : cells;
}

const double kSqrt3 = std::sqrt(3.0);

}  // namespace

// ---- TGeometryAnimationMozaik

TGeometryAnimationMozaik::TGeometryAnimationMozaik() {
  mParam[0] = kDefaultCellPercent;
  mFirstShow = true;
}

void TGeometryAnimationMozaik::beginLayout(const TAABB2& aabb) {
  mWasCreated = true;
  // The cell size is a percentage of the box width, whatever the height: 10 on a box 800 wide asks
  // for cells of 80. NaN gives 10, and other values are held between 1 and 100.
  const double percent = paramIn(mParam[0], kDefaultCellPercent, kMinCellPercent, kMaxCellPercent);
  mWidth = (double(aabb.max.x) - aabb.min.x) * percent / 100;
  mGeometry.clear();
}

// Needs the finished vertices and both cell counts. The order table gets one entry per cell, so
// the counts must match the number of cells appended. Cells start transparent, and mFirstShow
// makes the next update draw a new order.
void TGeometryAnimationMozaik::finishLayout(const TAABB2& aabb, double tw, double th) {
  for (TCustomVertex& v : mGeometry.vertices) {
    v.color = {1, 1, 1, 0};
    setStandardTexCoord(v, aabb, tw, th);
    v.texCoord2 = {0, 0};
  }
  mNumShow = 0;
  mFirstShow = true;
  mOrder.assign(std::size_t(mNumPointsFigureX) * std::size_t(mNumPointsFigureY), 0);
  mTurnCell.clear();
  uploadCreated();
}

void TGeometryAnimationMozaik::setCellAlpha(int cell, float alpha) {
  const std::size_t first = std::size_t(cell) * std::size_t(mNumVert);
  // A cell is a run of mNumVert vertices, so cell 3 with 4 vertices covers 12 to 15. Changing the
  // whole run together keeps a cell evenly opaque or clear.
  for (std::size_t k = 0; k < std::size_t(mNumVert) && first + k < mGeometry.vertices.size(); ++k) {
    mGeometry.vertices[first + k].color.w = alpha;
  }
}

void TGeometryAnimationMozaik::setTurnAlpha(int turn, float alpha) {
  // Turns outside the table are ignored, which also covers the time between a new layout and its
  // first update, when the table is empty.
  if (turn < 0 || std::size_t(turn) >= mTurnCell.size()) return;
  setCellAlpha(mTurnCell[std::size_t(turn)], alpha);
}

void TGeometryAnimationMozaik::updateGeometry(int aGpuNum, double time, const TAABB2& /*aabb*/, double /*tw*/,
                                              double /*th*/) {
  const std::size_t count = mOrder.size();
  if (count == 0 || mGeometry.vertices.size() < count * std::size_t(mNumVert)) return;
  const double n = double(count);

  // A new order is drawn on the first update after a layout, and again when progress is back at
  // exactly 0 after cells were shown, so a repeated run differs.
  if (mFirstShow || (mNumShow > 0 && time == 0)) {
    mFirstShow = false;
    mNumShow = 0;
    for (TCustomVertex& v : mGeometry.vertices) v.color.w = 0;
    std::iota(mOrder.begin(), mOrder.end(), 0);
    for (std::size_t c = 0; c < count; ++c) {
      const std::size_t r = zt::randomBelow(std::uint32_t(count));
      // Entries are only swapped, so whatever numbers are drawn, mOrder keeps each cell number
      // once.
      std::swap(mOrder[c], mOrder[r]);
    }
    mTurnCell.assign(count, 0);
    // mOrder gives the turn of a cell and mTurnCell the reverse, which spares a search per change.
    // For example, mOrder {2, 0, 1} gives mTurnCell {1, 2, 0}: cell 1 comes first.
    for (std::size_t c = 0; c < count; ++c) mTurnCell[std::size_t(mOrder[c])] = int(c);
  }

  // Hiding stops at no shown cell, so a progress eased below 0 cannot run
  // the count away.
  while (mNumShow > 0 && double(mNumShow - 1) / n > time) {
    setTurnAlpha(mNumShow, 0);
    --mNumShow;
  }
  // From progress 1 on no cell is added. Below 1 the loop stops at the latest when mNumShow equals
  // the cell count, so an eased progress above 1 cannot push the count past the end.
  if (time < 1) {
    // The margin of 0.001 keeps the first cell hidden at progress 0. With 100 cells, progress 0.5
    // shows turns 0 to 49 and leaves mNumShow at 50.
    while (time - 0.001 >= double(mNumShow) / n) {
      setTurnAlpha(mNumShow, 1);
      ++mNumShow;
    }
  }
  uploadUpdated(aGpuNum);
}

// ---- the layouts

void TGeometryAnimationMozaikBox::createGeometry(const TAABB2& aabb, double tw, double th, double /*tw2*/,
                                                 double /*th2*/) {
  beginLayout(aabb);
  const double w = double(aabb.max.x) - aabb.min.x, h = double(aabb.max.y) - aabb.min.y;
  // The size is only a wish: a box of 800 by 600 with size 80 gives 10 by 7 cells, stretched to 80
  // by about 85.7 so that they fill the box exactly.
  const int nx = cellsAcross(w, mWidth), ny = cellsAcross(h, mWidth);
  mWidthX = w / nx;
  mWidthY = h / ny;
  mNumVert = 4;
  mNumPointsFigureX = nx;
  mNumPointsFigureY = ny;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const double left = aabb.min.x + i * mWidthX, right = aabb.min.x + (i + 1) * mWidthX;
      const double top = aabb.min.y + j * mWidthY, bottom = aabb.min.y + (j + 1) * mWidthY;
      const auto base = std::int32_t(mGeometry.vertices.size());
      mGeometry.vertices.push_back(planeVertex(left, top, {}));
      mGeometry.vertices.push_back(planeVertex(right, top, {}));
      mGeometry.vertices.push_back(planeVertex(right, bottom, {}));
      mGeometry.vertices.push_back(planeVertex(left, bottom, {}));
      addTriangles(mGeometry, base, {0, 2, 1, 0, 3, 2});
    }
  }
  finishLayout(aabb, tw, th);
}

namespace {

// The cell sides of the rhombus and hexagon layouts: the box cells' sides,
// both made the larger one.
void squareCell(const TAABB2& aabb, double size, double& widthX, double& widthY) {
  const double w = double(aabb.max.x) - aabb.min.x, h = double(aabb.max.y) - aabb.min.y;
  widthX = w / cellsAcross(w, size);
  widthY = h / cellsAcross(h, size);
  // The larger side is used for both, which keeps the figures regular. The cells then no longer
  // fit the box a whole number of times, so the layouts add spare rows and columns.
  widthX = widthY = std::max(widthX, widthY);
}

}  // namespace

void TGeometryAnimationMozaikRomb::createGeometry(const TAABB2& aabb, double tw, double th, double /*tw2*/,
                                                  double /*th2*/) {
  beginLayout(aabb);
  squareCell(aabb, mWidth, mWidthX, mWidthY);
  const double w = double(aabb.max.x) - aabb.min.x, h = double(aabb.max.y) - aabb.min.y;
  // Rows are half a cell apart and odd rows shift by half a cell, so the rhombi interlock. A box
  // of 100 by 100 with size 10 gets 29 by 49 cells. Many lie outside the box, and they take their
  // turns too.
  const int nx = 2 * cellsAcross(w, mWidthX) + 9, ny = 4 * cellsAcross(h, mWidthY) + 9;
  mNumVert = 4;
  mNumPointsFigureX = nx;
  mNumPointsFigureY = ny;
  const double halfX = mWidthX / 2, halfY = mWidthY / 2;
  for (int j = 0; j < ny; ++j) {
    const double offset = j % 2 != 0 ? halfX : 0;
    for (int i = 0; i < nx; ++i) {
      const double cx = aabb.min.x + i * mWidthX + offset, cy = aabb.min.y + j * halfY;
      const auto base = std::int32_t(mGeometry.vertices.size());
      mGeometry.vertices.push_back(planeVertex(cx, cy - halfY, {}));
      mGeometry.vertices.push_back(planeVertex(cx + halfX, cy, {}));
      mGeometry.vertices.push_back(planeVertex(cx, cy + halfY, {}));
      mGeometry.vertices.push_back(planeVertex(cx - halfX, cy, {}));
      addTriangles(mGeometry, base, {0, 2, 1, 0, 3, 2});
    }
  }
  finishLayout(aabb, tw, th);
}

void TGeometryAnimationMozaikAngle::createGeometry(const TAABB2& aabb, double tw, double th, double /*tw2*/,
                                                   double /*th2*/) {
  beginLayout(aabb);
  squareCell(aabb, mWidth, mWidthX, mWidthY);
  const double w = double(aabb.max.x) - aabb.min.x, h = double(aabb.max.y) - aabb.min.y;
  const int nx = 2 * cellsAcross(w, mWidth) + 1, ny = 2 * cellsAcross(h, mWidth) + 1;
  // One centre and seven corners; the last corner repeats the first, so the sixth triangle can use
  // 6, 7 and 0 without wrapping round.
  mNumVert = 8;
  mNumPointsFigureX = nx;
  mNumPointsFigureY = ny;
  const double radius = mWidthX / 2;
  for (int j = 0; j < ny; ++j) {
    const double offset = j % 2 != 0 ? kSqrt3 / 4 * mWidthX : 0;
    for (int i = 0; i < nx; ++i) {
      // With a radius of half a cell, a hexagon standing on its point is sqrt(3)/2 cells wide, and
      // rows follow at 0.75 cells. Odd rows shift by half a column to close the gaps.
      const double cx = aabb.min.x - mWidthX / 2 + kSqrt3 / 2 * i * mWidthX + offset;
      const double cy = aabb.min.y - mWidthY / 2 + 0.75 * j * mWidthY;
      const auto base = std::int32_t(mGeometry.vertices.size());
      mGeometry.vertices.push_back(planeVertex(cx, cy, {}));
      for (int corner = 0; corner <= 6; ++corner) {
        const double angle = corner * kPi / 3;
        mGeometry.vertices.push_back(
            planeVertex(cx + std::sin(angle) * radius, cy - std::cos(angle) * radius, {}));
      }
      for (std::int32_t k = 0; k < 6; ++k) addTriangles(mGeometry, base, {k + 1, k + 2, 0});
    }
  }
  finishLayout(aabb, tw, th);
}

}  // namespace zt::engine
