#pragma once
// The picture's place in a render window: the show's aspect letter-boxed into
// the window, centred, with bars left and right or above and below. Pixels
// in GL window coordinates (the bars are symmetric, so the origin's corner
// does not matter).

namespace zt::engine {

struct TRenderViewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int windowWidth = 0;
  int windowHeight = 0;
  friend bool operator==(const TRenderViewport&, const TRenderViewport&) = default;
};

// The window's full width and the height that width calls for; when the
// window is lower than that, its full height and the width it calls for.
// Sizes and offsets are rounded half to even. An aspect that is not a
// positive finite number counts as 4:3; negative sizes count as 0.
TRenderViewport LetterBox(int aWidth, int aHeight, double aAspect);

}  // namespace zt::engine
