#pragma once
// The cursor over the editing handles of the selected layer on the editor's
// panel. Handle codes are those of the engine's editing handles: 0 none,
// 1 inside the frame (move), 2-5 the corners (top-left, top-right,
// bottom-left, bottom-right), 6-9 the edge middles (top, bottom, left,
// right), 10 depth by the wheel, 11 the rotation knob. A sizing handle's
// base direction turns with the layer's angle in steps of 45 degrees; the
// bands are open, so an angle on a band limit keeps the base.

#include "platform/gl/panel_input.h"

namespace zt::app {

inline constexpr int kHandleNone = 0;
inline constexpr int kHandleInside = 1;
inline constexpr int kHandleTopLeft = 2;
inline constexpr int kHandleTopRight = 3;
inline constexpr int kHandleBottomLeft = 4;
inline constexpr int kHandleBottomRight = 5;
inline constexpr int kHandleTop = 6;
inline constexpr int kHandleBottom = 7;
inline constexpr int kHandleLeft = 8;
inline constexpr int kHandleRight = 9;
inline constexpr int kHandleDepth = 10;
inline constexpr int kHandleRotate = 11;

// The cursor for a handle code under the pointer and the selected layer's
// rotation in degrees.
gl::PanelCursor HandleCursor(int code, double angle);

}  // namespace zt::app
