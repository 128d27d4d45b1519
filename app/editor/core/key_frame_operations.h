#pragma once
// What the slide editor does to a layer's key frames: add one for the
// position bar's time, snap the bar to the nearest key frame, pick the key
// frame a button works on, delete, reset, zoom, quarter turns and the mask
// zoom, and the easing items of the layer pages.
//
// Times: a key frame's time is a fraction 0..1 of its slide; the position
// bar runs from Min to Max (the editor's is 0..10000), and "the bar's time"
// is Position / Max. The caller holds the show's lock around every call that
// changes a list or a key frame of the show; nothing here locks, moves the
// bar or renders.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/animation/easing.h"
#include "engine/animation/key_frames.h"

namespace zt::engine {
class TLayer;
}

namespace zt::app::editor {

// Adding puts the new key frame at least this far after the current one,
// and moving the others left to make room keeps this gap.
inline constexpr double kAddKeyFrameStep = 0.1;
inline constexpr double kAddKeyFrameNearEnd = 0.995;
inline constexpr double kAddKeyFrameMinGap = 0.01;
inline constexpr double kAddKeyFrameMaxShift = 0.08;

// Adds a key frame to `list` and selects it; returns its index. With a
// current key frame the new one is a copy of it, at DefaultSecondKeyFrame /
// 100 when the list has fewer than 2 key frames, else at min(current + 0.1,
// 1); at a time above 0.995 the key frames from the second on first move
// left, in order, each to min(1, max(previous + 0.01, own - 0.08)). Without
// a current key frame the new one takes the list's current eased values at
// `barTime`. Its picture is the first key frame's.
int AddKeyFrame(engine::TKeyFrames& list, double barTime, int defaultSecondKeyFrame);

// The key frame whose time is nearest to `time` (the earlier on a tie); -1
// for an empty list.
int NearestKeyFrame(const engine::TKeyFrames& list, double time);
// SnapToNearestKeyFrame: the bar position of the key frame nearest to
// position / (max - min): min + round(time * (max - min)). None for an
// empty list or a bar without length (max == min).
std::optional<std::int64_t> SnapToNearestKeyFrame(const engine::TKeyFrames& list, std::int64_t position,
                                                  std::int64_t min, std::int64_t max);

// The bar position that shows key-frame time `time`: min + round(time *
// (max - min)).
std::int64_t KeyFrameBarPosition(double time, std::int64_t min, std::int64_t max);

// The current key frame; else the one before the first key frame (from the
// second on) whose time lies after `barTime` (compared in single
// precision), or the last key frame when none does. Null for an empty list.
engine::TKeyFrame* CurrentOrPrecedingKeyFrame(engine::TKeyFrames& list, double barTime);

// Whether the key frame at `index` may be deleted: never the first one, nor
// one of a list of a single key frame, nor an index outside the list.
bool CanDeleteKeyFrame(const engine::TKeyFrames& list, int index);
// Deletes it when it may be (the first key frame then keeps time 0); true
// when deleted.
bool DeleteKeyFrame(engine::TKeyFrames& list, int index);

// The zoom buttons: in multiplies both scales by 1.08 while both are below
// 80; out divides them by 1.08 while both are above 0.2. True when changed.
inline constexpr double kZoomFactor = 1.08;
inline constexpr double kZoomMaxScale = 80;
inline constexpr double kZoomMinScale = 0.2;
inline constexpr double kMaskZoomMinScale = 0.05;
bool ZoomKeyFrame(engine::TKeyFrame& keyFrame, bool zoomIn);
// "Увеличить маску" / "Уменьшить маску": the same on the mask scales, with
// 0.05 as the lower limit.
bool ZoomMask(engine::TKeyFrame& keyFrame, bool zoomIn);
// A quarter turn: AngleOXY = (round(AngleOXY) div 90) * 90 -/+ 90, the
// division truncating toward zero (left -90, right +90).
void QuarterTurn(engine::TKeyFrame& keyFrame, bool left);

// "Сбросить параметры": the default values; then a photo or clip-art layer
// is fitted to the screen at 0.4 and a rectangle gets scales of 2. The key
// frame is the layer's selected one.
inline constexpr double kResetFitScale = 0.4;
inline constexpr double kResetRectangleScale = 2.0;
void ResetKeyFrame(engine::TLayer& layer, engine::TKeyFrame& keyFrame);

// The easing items of the layer pages.
inline constexpr int kEasingItemCount = 6;
extern const std::array<std::string_view, kEasingItemCount> kEasingItemTexts;
extern const std::array<engine::TVrxEasingMode, kEasingItemCount> kEasingItemModes;
// The mode of an item; none for an index outside the list.
std::optional<engine::TVrxEasingMode> EasingModeOfItem(int item);
// The item that shows a mode; none for a mode outside the table (the combo
// then stays as it was).
std::optional<int> EasingItemOfMode(engine::TVrxEasingMode mode);

}  // namespace zt::app::editor
