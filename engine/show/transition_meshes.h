#pragma once
// The meshes of the transitions that lay a captured slide over another one.
// Each mesh is built over the world box of the preview (createGeometry),
// moved or faded for a progress value between 0 and 1 (updateGeometry) and
// drawn (render). All geometry lies in the slide plane z = -5, inside the
// world box whose min is the top-left corner (world y grows downwards). Every
// mesh is a triangle list.
//
// The standard texture mapping of the captured picture, whose first row is
// its bottom row: u = tw * (x - min.x) / (max.x - min.x),
// v = th - th * (y - min.y) / (max.y - min.y). Along an axis where the box has
// no extent the fraction is 0.
//
// Uploads go to the process-wide GeometryContainers of the GPU slots; a slot
// without a container is skipped. createGeometry places or refreshes the mesh
// in both slots with one batch, updateGeometry in the given slot only: when
// the stored batch covers as many indices and vertices as the new mesh has,
// its vertices are rewritten in place, otherwise the mesh is loaded anew as
// GL_TRIANGLES with GL_DYNAMIC_DRAW.
//
// Parameters come from documents, so the meshes never trust them: a value
// that is not a number counts as the mesh's default, and every value that
// divides or becomes a count is held in a range (see each class). mParam
// itself keeps what the caller stored, so comparing it with a slide's
// parameters stays exact.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gpu/aabb2.h"
#include "engine/gpu/geometry.h"
#include "engine/gpu/geometry_batch.h"

namespace zt::engine {

// The fixed-function state the meshes set around their draws. The default
// acts on the current OpenGL context; tests install a recorder.
class TMeshRenderState {
 public:
  virtual ~TMeshRenderState() = default;
  virtual void enable(std::uint32_t capability) = 0;
  virtual void disable(std::uint32_t capability) = 0;
  virtual void blendFunc(std::uint32_t source, std::uint32_t destination) = 0;
  virtual void alphaFunc(std::uint32_t function, float reference) = 0;
  virtual void cullFace(std::uint32_t face) = 0;
  // GL_TEXTURE_ENV_MODE of the active texture unit.
  virtual void texEnvMode(std::int32_t mode) = 0;
};

// Installs the state the meshes use (nullptr: OpenGL) and returns the one
// installed before (nullptr when that was OpenGL).
TMeshRenderState* SetMeshRenderState(TMeshRenderState* state);

class TGeometryAnimation {
 public:
  TGeometryAnimation() = default;
  virtual ~TGeometryAnimation() = default;
  TGeometryAnimation(const TGeometryAnimation&) = delete;
  TGeometryAnimation& operator=(const TGeometryAnimation&) = delete;

  TGeometry mGeometry;
  TGeometryBatch mBatch;  // one batch for both GPU slots
  std::array<double, 4> mParam{0, 0, 0, 0};
  bool mWasCreated = false;
  TAABB2 aabbCreated;  // kept for the layout of the record; nothing reads it

  // Builds the mesh for the box. tw and th are the texture-coordinate extents
  // of the captured picture, tw2 and th2 those of the gradient mask (read by
  // the gradient mesh only).
  virtual void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2) = 0;
  // Sets the mesh for progress `time` (already eased) and uploads it to the
  // container of slot aGpuNum.
  virtual void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) = 0;
  // Alpha blending and an alpha test that drops fully transparent fragments,
  // then the container of slot aGpuNum draws the mesh.
  virtual void render(int aGpuNum);

  bool wasCreated() const { return mWasCreated; }
  void setNotCreated() { mWasCreated = false; }
  bool isValid() const { return IsValidBatch(mBatch); }

 protected:
  // The two upload rules of the header comment.
  void uploadCreated();
  void uploadUpdated(int aGpuNum);
};

// A soft-edged diagonal wipe from the box's first corner. The sweep runs
// from 0 at (x0, y0) to 1 at (x1, y1); the region behind the trailing edge
// is opaque, alpha falls to 0 between the trailing and the leading edge, and
// the rest is transparent. mParam[0] is the width of the soft edge in sweep
// units (default 0.1), held in [0, 100].
class TGeometryAnimationLine : public TGeometryAnimation {
 public:
  TGeometryAnimationLine();

  double mWidth = 0;
  // Texture mapping of the box the wipe runs over: 0 as given, 1 mirrored in
  // x, 2 mirrored in both, 3 mirrored in y; every mode maps the picture
  // upright onto the unmirrored box.
  int mTcMode = 0;

  // The box passed here is (x0, y0) = aabb.min, (x1, y1) = aabb.max; the
  // variants pass a mirrored box.
  void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2) override;
  void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
};

// The wipe from the top-right corner.
class TGeometryAnimationLine2 : public TGeometryAnimationLine {
 public:
  void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2) override;
  void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
};

// The wipe from the bottom-right corner.
class TGeometryAnimationLine3 : public TGeometryAnimationLine {
 public:
  void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2) override;
  void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
};

// The wipe from the bottom-left corner.
class TGeometryAnimationLine4 : public TGeometryAnimationLine {
 public:
  void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2) override;
  void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
};

// Two wipes from the top-left and bottom-right corners meeting in the
// middle. A composite has no geometry of its own (its isValid answers
// false): it hands mParam[0] to its parts, which upload and draw themselves.
class TGeometryAnimationDoubleLine : public TGeometryAnimationLine {
 public:
  TGeometryAnimationDoubleLine();

  std::unique_ptr<TGeometryAnimationLine> mLine1;
  std::unique_ptr<TGeometryAnimationLine3> mLine2;

  void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2) override;
  // Both parts get (0.5 + the first part's edge width) * time.
  void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
  void render(int aGpuNum) override;
};

// Two wipes from the top-right and bottom-left corners.
class TGeometryAnimationDoubleLine2 : public TGeometryAnimationLine {
 public:
  TGeometryAnimationDoubleLine2();

  std::unique_ptr<TGeometryAnimationLine2> mLine1;
  std::unique_ptr<TGeometryAnimationLine4> mLine2;

  void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2) override;
  void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
  void render(int aGpuNum) override;
};

// Four wipes from the four corners: the two double wipes, each given `time`
// unchanged.
class TGeometryAnimationFourLine : public TGeometryAnimationLine {
 public:
  TGeometryAnimationFourLine();

  std::unique_ptr<TGeometryAnimationDoubleLine> mLine1;
  std::unique_ptr<TGeometryAnimationDoubleLine2> mLine2;

  void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2) override;
  void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
  void render(int aGpuNum) override;
};

// A soft-rimmed disc of the captured picture that grows from a centre until
// its inner edge reaches the farthest corner (or, with mDirection false,
// shrinks to nothing). mParam[0] is the rim width in world units (default
// 0.4), held in [0, mRadius]; mParam[1..3] the centre (0, 0 is the middle of
// the picture), each held in [-1e6, 1e6]. mRadius is at least 1e-6, and the
// rim's share of it (k) stays below 1.
class TGeometryAnimationCircle : public TGeometryAnimation {
 public:
  TGeometryAnimationCircle();

  double mWidth = 0;
  TVector3 mCenter;
  double mRadius = 0;
  bool mDirection = true;
  int mNumPoints = 100;  // contour points; the last repeats the first

  void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2) override;
  void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
};

// Cells of the captured picture that appear one at a time in a random order
// drawn from the process-wide generator. mParam[0] is the cell size in
// percent of the box width (default 10), held in [1, 100]; the number of
// cells across either side of the box is held in [1, 100] before a layout
// derives its counts from it. Cell c owns the vertices c * mNumVert ..
// c * mNumVert + mNumVert - 1; cells are numbered row by row.
class TGeometryAnimationMozaik : public TGeometryAnimation {
 public:
  TGeometryAnimationMozaik();

  double mWidth = 0;
  double mWidthX = 0;
  double mWidthY = 0;
  int mNumVert = 0;
  int mNumPointsFigureX = 0;  // columns
  int mNumPointsFigureY = 0;  // rows
  int mNumShow = 0;
  std::vector<int> mOrder;  // cell -> its turn
  bool mFirstShow = true;

  // Draws the order at the first use after createGeometry (and again when
  // the progress returns to exactly 0), then hides and shows cells until
  // about `time` of them are visible.
  void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;

 protected:
  // The common part of the layouts: the cell size from mParam[0].
  void beginLayout(const TAABB2& aabb);
  // Hidden cells, standard texture coordinates, counters reset, upload.
  void finishLayout(const TAABB2& aabb, double tw, double th);
  void setCellAlpha(int cell, float alpha);
  // The cell whose turn it is (nothing for a turn outside the order).
  void setTurnAlpha(int turn, float alpha);

 private:
  std::vector<int> mTurnCell;  // turn -> its cell: mOrder inverted when drawn
};

// Rectangular cells: as many whole cells of the size as fit each side,
// stretched to fill it.
class TGeometryAnimationMozaikBox : public TGeometryAnimationMozaik {
 public:
  void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2) override;
};

// Rhombus cells in rows half a cell apart, more than the box needs.
class TGeometryAnimationMozaikRomb : public TGeometryAnimationMozaik {
 public:
  void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2) override;
};

// Hexagonal cells with a corner at the top, more than the box needs.
class TGeometryAnimationMozaikAngle : public TGeometryAnimationMozaik {
 public:
  void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2) override;
};

// Strips of the captured picture that turn about their middle lines and
// darken; drawn with face culling, so each strip vanishes once it has turned
// a quarter turn. mParam[0] is the number of strips (default 20), truncated
// and held in [1, 1000].
class TGeometryAnimationJaluzeVert : public TGeometryAnimation {
 public:
  TGeometryAnimationJaluzeVert();

  double mWidth = 0;
  int mNumJaluze = 0;

  // Full-width strips one above the other.
  void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2) override;
  void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
  void render(int aGpuNum) override;

 protected:
  // Strip positions laid flat; the texture coordinates when `withTexture`.
  virtual void layStrips(const TAABB2& aabb, double tw, double th, bool withTexture);
  virtual void turnStrips(const TAABB2& aabb, double theta);
  virtual std::uint32_t culledFace() const;
};

// Full-height strips side by side, wound the other way.
class TGeometryAnimationJaluzeHor : public TGeometryAnimationJaluzeVert {
 protected:
  void layStrips(const TAABB2& aabb, double tw, double th, bool withTexture) override;
  void turnStrips(const TAABB2& aabb, double theta) override;
  std::uint32_t culledFace() const override;
};

// One quad for the gradient-mask transition; texCoord2 maps the mask, whose
// first row is its top row.
class TGeometryAnimationGradient : public TGeometryAnimation {
 public:
  void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2) override;
  // Vertex alpha 1 - 2 * time in the first half, 2 * (time - 0.5) after.
  void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
};

// One quad that stretches a lower-resolution capture over the box.
class TGeometryAnimationBlur : public TGeometryAnimation {
 public:
  void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2) override;
  // Texture coordinates recomputed with the extents given; `time` unused.
  void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
};

// Columns of vertex pairs over the box bent onto a half sine (a turning
// page). No transition kind draws it; its update only uploads the mesh.
class TGeometryAnimationPage : public TGeometryAnimation {
 public:
  TGeometryAnimationPage();

  double mMaxRadius = 0.5;
  int mNumLines = 1000;  // columns, at least 2 are built
  double mWidth = 0;

  void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2) override;
  void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
  // Face culling off and the picture modulated by the vertex colour.
  void render(int aGpuNum) override;

 protected:
  void buildColumns(const TAABB2& aabb, double tw, double th, bool rolled);
};

// The page bent into depth as well (a roll).
class TGeometryAnimationRulon : public TGeometryAnimationPage {
 public:
  int mNum = 0;

  void createGeometry(const TAABB2& aabb, double tw, double th, double tw2, double th2) override;
  void updateGeometry(int aGpuNum, double time, const TAABB2& aabb, double tw, double th) override;
};

}  // namespace zt::engine
