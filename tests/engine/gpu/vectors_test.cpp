/*
 * Checks the small geometry helpers behind the GPU data: vector arithmetic, the crossing of two
 * lines, the TAABB2 box, the validity of a TID and the memory layout of TCustomVertex. Many of the
 * helpers write their result through a reference argument, so the tests also cover a result that
 * overwrites an input and one that must stay untouched. The box starts with its bounds reversed
 * and takes its shape from the points given to expandBy.
 */
#include "engine/gpu/vectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/gpu/aabb2.h"
#include "engine/gpu/custom_vertex.h"
#include "engine/gpu/texture_id.h"

namespace zt::engine {
namespace {

TEST(VectorHelpers, ProductsLengthsAndSums) {
  const TVector3 a{1, 2, 3}, b{4, -5, 6};
  EXPECT_DOUBLE_EQ(Dot3(a, b), 4 - 10 + 18);
  EXPECT_DOUBLE_EQ(Dot2(TVector2{3, 4}, TVector2{-2, 0.5f}), -6 + 2);

  TVector3 r;
  Cross3(a, b, r);
  EXPECT_EQ(r, (TVector3{2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4}));
  // The result may overwrite an argument.
  TVector3 x{1, 0, 0};
  // The whole result has to be worked out before any part is stored. If x.x were overwritten with
  // 0 first, the z part would become 0 * 1 - 0 * 0 = 0 instead of 1.
  Cross3(x, TVector3{0, 1, 0}, x);
  EXPECT_EQ(x, (TVector3{0, 0, 1}));

  EXPECT_FLOAT_EQ(Length2(TVector2{3, 4}), 5);
  EXPECT_FLOAT_EQ(Length3(TVector3{2, 3, 6}), 7);
  TVector2 v2{3, 4};
  Normalize2(v2);
  EXPECT_FLOAT_EQ(v2.x, 0.6f);
  EXPECT_FLOAT_EQ(v2.y, 0.8f);
  TVector3 v3{0, -3, 4};
  Normalize3(v3);
  EXPECT_FLOAT_EQ(v3.y, -0.6f);
  EXPECT_FLOAT_EQ(v3.z, 0.8f);

  TVector2 s2;
  Add2(TVector2{1, 2}, TVector2{3, -5}, s2);
  EXPECT_EQ(s2, (TVector2{4, -3}));
  Negate2(s2, s2);
  EXPECT_EQ(s2, (TVector2{-4, 3}));
  TVector3 s3;
  Sub3(a, b, s3);
  EXPECT_EQ(s3, (TVector3{-3, 7, -3}));
  // The result goes into the middle argument and the factor comes last, unlike Sub3, where the
  // result is last.
  Scale3(a, s3, -2);
  EXPECT_EQ(s3, (TVector3{-2, -4, -6}));
  Negate3(a, s3);
  EXPECT_EQ(s3, (TVector3{-1, -2, -3}));
}

TEST(VectorHelpers, NormalOfLengthTurnsAQuarterAndScales) {
  struct Case {
    float x, y, length, nx, ny;
  };
  // The direction (x, y) turns into (y, -x) and is then brought to the wanted length: (3, 4) has
  // length 5, so for 10 the normal is (4, -3) * 10 / 5 = (8, -6).
  const Case cases[] = {
      {1, 0, 2, 0, -2},
      {0, 1, 3, 3, 0},
      {3, 4, 10, 8, -6},
      {-3, 4, 5, 4, 3},
  };
  for (const Case& c : cases) {
    float nx = 99, ny = 99;
    NormalOfLength2(c.x, c.y, c.length, nx, ny);
    EXPECT_NEAR(nx, c.nx, 1e-5) << c.x << "," << c.y;
    EXPECT_NEAR(ny, c.ny, 1e-5) << c.x << "," << c.y;
  }
}

TEST(VectorHelpers, AngleOfMixesDegreesOnTheAxisWithRadiansElsewhere) {
  struct Case {
    double y, x, expected;
  };
  // Away from the axis the values are atan(y / x), with pi added when x is negative, so (-1, -1)
  // gives 5 pi / 4 where atan2 would give -3 pi / 4. With x = 0 the answer is 0 for a positive y
  // and 180 otherwise, the origin included. A caller has to treat x = 0 apart before using the
  // result as radians.
  const Case cases[] = {
      {1, 0, 0},
      {-1, 0, 180},
      {0, 0, 180},
      {1, 1, std::numbers::pi / 4},
      {1, -1, 3 * std::numbers::pi / 4},
      {-1, -1, 5 * std::numbers::pi / 4},
      {-2, 2, -std::numbers::pi / 4},
  };
  for (const Case& c : cases) EXPECT_NEAR(AngleOf2(c.y, c.x), c.expected, 1e-12) << c.y << "," << c.x;
}

TEST(IntersectLines, CrossingPointAndTheParallelThreshold) {
  TVector2 p{-7, -7};
  // y = 0 along x, and the vertical line x = 2 through (2, 5).
  ASSERT_TRUE(IntersectLines2(TLine2{0, 0, 1, 0}, TLine2{2, 5, 0, 1}, p));
  EXPECT_FLOAT_EQ(p.x, 2);
  EXPECT_FLOAT_EQ(p.y, 0);
  // Directions need not be unit length; the point lies on both lines.
  ASSERT_TRUE(IntersectLines2(TLine2{1, 1, 2, 2}, TLine2{0, 4, 3, -3}, p));
  EXPECT_FLOAT_EQ(p.x, 2);
  EXPECT_FLOAT_EQ(p.y, 2);

  // det = l2.dx * l1.dy - l1.dx * l2.dy with l1 = (1, dy) and l2 along x.
  struct Case {
    float l1dy;
    bool crosses;
  };
  // The second line is (1, 0), so det is simply l1dy. Exactly 0.001f still crosses, the next
  // smaller float does not, and the sign plays no part. As directions are not normalised, their
  // length counts too: (10, 0.009) has the slope of (1, 0.0009) but a det of 0.009, above the
  // threshold.
  const Case cases[] = {
      {0.0009f, false}, {-0.0009f, false}, {std::nextafter(0.001f, 0.0f), false},
      {0.001f, true},   {-0.001f, true},   {0.5f, true},
  };
  for (const Case& c : cases) {
    TVector2 out{-7, -7};
    EXPECT_EQ(IntersectLines2(TLine2{0, 1, 1, c.l1dy}, TLine2{0, 0, 1, 0}, out), c.crosses) << c.l1dy;
    if (!c.crosses) {
      EXPECT_EQ(out, (TVector2{-7, -7})) << "a parallel pair must leave the point alone";
    } else {
      // At a slope of 0.001 the crossing lies about 1000 units away, where small rounding errors
      // grow, hence the tolerance.
      EXPECT_NEAR(out.y, 0, 1e-4) << c.l1dy;  // on the second line, y = 0
    }
  }
}

TEST(AABB2, EmptySentinelsAndTheFirstPoint) {
  TAABB2 box;
  EXPECT_EQ(box.min, (TVector2{100000, 100000}));
  EXPECT_EQ(box.max, (TVector2{-100000, -100000}));
  // An empty box has a negative size, so its width must not be used before a point has been added.
  EXPECT_FLOAT_EQ(box.max.x - box.min.x, -200000);
  EXPECT_FALSE(box.contains(0, 0));

  box.expandBy(3, -2);
  EXPECT_EQ(box.min, (TVector2{3, -2}));
  EXPECT_EQ(box.max, (TVector2{3, -2}));

  // Only x and y count; the 99 in z leaves no trace in the box.
  box.expandBy(TVector3{-1, 5, 99});
  box.expandBy(TVector2{2, -4});
  EXPECT_EQ(box.min, (TVector2{-1, -4}));
  EXPECT_EQ(box.max, (TVector2{3, 5}));

  box.clear();
  EXPECT_EQ(box.min, (TVector2{100000, 100000}));
  EXPECT_EQ(box.max, (TVector2{-100000, -100000}));
}

TEST(AABB2, ContainsCountsEdgesAndCornersAsInside) {
  TAABB2 box;
  box.expandBy(-1, -2);
  box.expandBy(3, 4);
  struct Case {
    double x, y;
    bool inside;
  };
  const Case cases[] = {
      {0, 0, true},  {-1, -2, true},      {3, 4, true},       {-1, 4, true},       {3, 0, true},
      {1, -2, true}, {-1.0001, 0, false}, {3.0001, 0, false}, {0, -2.0001, false}, {0, 4.0001, false},
  };
  for (const Case& c : cases) EXPECT_EQ(box.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(AABB2, CornersInOrderAndNegativeIndexCountsAsOdd) {
  TAABB2 box;
  box.expandBy(-1, -2);
  box.expandBy(3, 4);
  struct Case {
    int index;
    float x, y;
  };
  // An odd index takes the larger x, and an index whose half, cut towards zero, is not 0 takes the
  // larger y. So -1 answers like 1, although its two lowest bits would suggest corner 3. The
  // corners run row by row, not around the box: 1 and 2 lie opposite each other.
  const Case cases[] = {
      {0, -1, -2}, {1, 3, -2}, {2, -1, 4}, {3, 3, 4}, {-1, 3, -2}, {-2, -1, 4}, {-3, 3, 4},
  };
  for (const Case& c : cases) {
    const TVector3 corner = box.Corner(c.index);
    EXPECT_EQ(corner.x, c.x) << c.index;
    EXPECT_EQ(corner.y, c.y) << c.index;
  }

  TAABB2 copy;
  copy.Copy(box);
  EXPECT_EQ(copy.min, box.min);
  EXPECT_EQ(copy.max, box.max);
}

TEST(TextureID, EitherFieldAtAllBitsMakesTheHandleInvalid) {
  struct Case {
    std::uint32_t id, group;
    bool valid;
  };
  const Case cases[] = {
      {0, 0, true},
      {7, 3, true},
      {0xFFFFFFFEu, 0xFFFFFFFEu, true},
      {0xFFFFFFFFu, 3, false},
      {7, 0xFFFFFFFFu, false},
      {0xFFFFFFFFu, 0xFFFFFFFFu, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidID(TID{c.id, c.group}), c.valid) << c.id << "," << c.group;

  TID id{5, 6};
  InitID(id);
  EXPECT_FALSE(IsValidID(id));
  EXPECT_EQ(id, (TID{0xFFFFFFFFu, 0xFFFFFFFFu}));
  // A TID made without values is already invalid, so it can stand for no picture.
  EXPECT_FALSE(IsValidID(TID{}));
}

TEST(CustomVertex, BytesFollowTheBufferLayout) {
  // The GPU reads vertices as 14 consecutive floats; check the order the
  // fields land in, beyond the offsets the header asserts.
  TCustomVertex v;
  v.position = {1, 2, 3};
  v.normal = {4, 5, 6};
  v.texCoord = {7, 8};
  v.texCoord2 = {9, 10};
  v.color = {11, 12, 13, 14};
  float floats[14];
  std::memcpy(floats, &v, sizeof floats);
  // The values count up from 1 in field order, so float i must be i + 1: texCoord.x, set to 7,
  // belongs at index 6, after two vectors of three floats. A swapped or padded field would break
  // the sequence.
  for (int i = 0; i < 14; ++i) EXPECT_EQ(floats[i], float(i + 1)) << i;
}

}  // namespace
}  // namespace zt::engine
