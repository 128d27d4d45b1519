#pragma once
// Pixels read back from the current GL context, and the tolerances the GL
// tests compare them with. Rows count from the bottom in GL window
// coordinates; the "at row" reads count from the top of a drawable.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace zt::testing {

// How far a read channel may lie from the expected value:
// one conversion or rounding step,
inline constexpr int kColourRounding = 1;
// a blend of a few passes,
inline constexpr int kColourBlended = 2;
// a filtered (mip-mapped or scaled) texture,
inline constexpr int kColourFiltered = 3;
// a whole frame of the show drawn by the render thread and grabbed.
inline constexpr int kColourWholeFrame = 4;

// A channel of -1 is not compared.
struct Rgba {
  int r = -1, g = -1, b = -1, a = -1;
};

inline Rgba readPixel(int x, int y) {
  std::array<std::uint8_t, 4> p{};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  return {p[0], p[1], p[2], p[3]};
}

// The pixel of column x, row `row` from the top of a drawable `height` tall.
inline Rgba readPixelAtRow(int x, int row, int height) { return readPixel(x, height - 1 - row); }

inline void expectColourNear(const Rgba& got, const Rgba& want, int tolerance, const std::string& where) {
  if (want.r >= 0) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
  }
  if (want.g >= 0) {
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
  }
  if (want.b >= 0) {
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
  }
  if (want.a >= 0) {
    EXPECT_NEAR(got.a, want.a, tolerance) << where;
  }
}

}  // namespace zt::testing
