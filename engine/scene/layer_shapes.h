#pragma once
// The shape layers: a rounded rectangle, a regular polygon (the triangle), an
// ellipse and a star. Each builds its outline from its shape parameters
// (radius1, radius2, radius3, numPoints) and uses it both as the picture's
// shape and as the shadow's. The fill is the layer's picture (the concrete
// kinds generate one from their description) or, without a picture, mColor.
//
// Outline points lie at depth z in the colour (mColor, 1); angles grow
// clockwise on the y-down screen from the top. Texture coordinates map the
// shape's box onto the used part of the picture (w, h), mask coordinates
// onto the used part of the mask (wm, hm).
//
// Sizes and counts may come from a document: a size that is not a positive
// number counts as kMinShapeSize, and a point count is held within
// kMinOutlinePoints..kMaxOutlinePoints (a star within half that), so no
// outline divides by zero or grows without bound. The stored fields keep
// what was read.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/gpu/custom_vertex.h"
#include "engine/scene/layer_image.h"

namespace zt::engine {

inline constexpr std::string_view kLayerRoleRectangle = "rectangle";
inline constexpr std::string_view kLayerRoleTriangle = "triangle";
inline constexpr std::string_view kLayerRoleEllipse = "ellipse";
inline constexpr std::string_view kLayerRoleStar = "star";

inline constexpr double kMinShapeSize = 1e-6;
inline constexpr int kMinOutlinePoints = 3;
inline constexpr int kMaxOutlinePoints = 4096;

// A shape size as the outlines use it: v when it is a positive finite
// number, else kMinShapeSize.
double ShapeSize(double v);
// A point count held within lo..hi.
int OutlinePointCount(int n, int lo, int hi);

// What the four shapes share: their construction values and the geometry
// built from the outline.
class TLayerShapeBase : public TLayerImage {
 public:
  // init(aFirstLoad), the outline, loading(outline, outline).
  void createGeometry(bool aFirstLoad) override;
  // The outline for the current shape parameters and picture sizes.
  virtual std::vector<TCustomVertex> outline() const = 0;

 protected:
  // Blur, level 100000, free proportions, the given role.
  TLayerShapeBase(TLayerKind aKind, std::string_view aRole);
  // A point at (x, y) whose texture fractions are (x + halfX) / (2 halfX) and
  // (y + halfY) / (2 halfY) of the used picture and mask.
  TCustomVertex outlinePoint(double x, double y, double halfX, double halfY) const;
  // n points, point i made by `at` for the angle i * 360 / divisor degrees.
  std::vector<TCustomVertex> pointsAround(int n, int divisor,
                                          const std::function<TCustomVertex(int, double)>& at) const;
};

// A rounded rectangle radius1 wide and radius2 high with corner radius
// radius3: numPoints points at angles i * 360 / (numPoints - 1), so the
// first and the last share the angle 0 and are the two ends of the top side.
class TLayerRectangle : public TLayerShapeBase {
 public:
  // radius1 1.0, radius2 0.6, radius3 0.044, 100 points.
  TLayerRectangle();
  std::unique_ptr<TLayer> Allocate() const override;
  std::vector<TCustomVertex> outline() const override;

 protected:
  explicit TLayerRectangle(TLayerKind aKind);
};

// A regular polygon of numPoints corners on a circle of radius1, the first
// at the top: with 3 points an upright equilateral triangle.
class TLayerTriangle : public TLayerShapeBase {
 public:
  // radius1 1.0, 3 points.
  TLayerTriangle();
  std::unique_ptr<TLayer> Allocate() const override;
  std::vector<TCustomVertex> outline() const override;

 protected:
  explicit TLayerTriangle(TLayerKind aKind);
};

// An ellipse of radii radius1 (x) and radius2 (y): numPoints points at
// angles i * 360 / (numPoints - 1), the last repeating the first.
class TLayerEllipce : public TLayerShapeBase {
 public:
  // radius1 1.0, radius2 0.8, 100 points.
  TLayerEllipce();
  std::unique_ptr<TLayer> Allocate() const override;
  std::vector<TCustomVertex> outline() const override;

 protected:
  explicit TLayerEllipce(TLayerKind aKind);
};

// A star of numPoints points: 2 * numPoints outline points alternating
// between the outer radius radius1 and the inner radius radius2, the inner
// ones half-way between their outer neighbours.
class TLayerStar : public TLayerShapeBase {
 public:
  // radius1 1.0, radius2 0.5, 5 points; all four screen-relative placement
  // switches of the key frames on, placed at the middle of the screen at
  // full size.
  TLayerStar();
  std::unique_ptr<TLayer> Allocate() const override;
  std::vector<TCustomVertex> outline() const override;

 protected:
  explicit TLayerStar(TLayerKind aKind);
};

}  // namespace zt::engine
