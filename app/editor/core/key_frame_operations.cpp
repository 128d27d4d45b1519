/*
 * Edits a key-frame list or a single key frame in place and converts between key-frame times and
 * bar positions. AddKeyFrame may shift existing times to make room, then hands the new frame to
 * the sorted list and selects it. Snapping goes through NearestKeyFrame and back through
 * KeyFrameBarPosition, so both use the same fraction of the bar. The two zooms share one helper
 * and differ in the value pair and the lower limit. The easing lookups run over two parallel
 * tables.
 */
#include "app/editor/core/key_frame_operations.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/layers/layer_kinds.h"
#include "engine/layers/layer_placement.h"
#include "engine/scene/layer.h"

namespace zt::app::editor {

using engine::TKeyFrame;
using engine::TKeyFrames;
using engine::TVrxEasingMode;

int AddKeyFrame(TKeyFrames& list, double barTime, int defaultSecondKeyFrame) {
  auto added = std::make_unique<TKeyFrame>();
  if (const TKeyFrame* current = list.GetCurrent()) {
    added->Assign(*current, false);
    // The time is fixed before the shift below, which may move the current frame too. With times
    // 0, 0.5 and 1 and the last one current, the new time is 1; the others become 0, 0.42 and
    // 0.92.
    double time = list.Count() < 2 ? defaultSecondKeyFrame / 100.0 : std::min(current->time + kAddKeyFrameStep, 1.0);
    if (time > kAddKeyFrameNearEnd) {
      // Make room at the end: the others move left, each keeping a gap to
      // the one before it.
      for (int i = 1; i < list.Count(); ++i) {
        TKeyFrame* item = list.GetItems(i);
        const double previous = list.GetItems(i - 1)->time;
        // `previous` is read after the earlier item has moved, so the gap is measured from its new
        // place and crowded frames keep their order.
        item->time = std::min(1.0, std::max(previous + kAddKeyFrameMinGap, item->time - kAddKeyFrameMaxShift));
      }
    }
    added->time = time;
  } else {
    added->Assign(list);
    added->time = barTime;
  }
  // Overrides the picture taken from the current frame; in an empty list there is no first frame
  // to copy from.
  if (const TKeyFrame* first = list.GetItems(0)) added->KeyFrameImage = first->KeyFrameImage;
  const int index = list.AddWithSort(std::move(added));
  list.SetCurrent(index);
  return index;
}

int NearestKeyFrame(const TKeyFrames& list, double time) {
  int best = -1;
  double bestDistance = 0;
  for (int i = 0; i < list.Count(); ++i) {
    const double distance = std::fabs(list.GetItems(i)->time - time);
    // The strict comparison keeps the earlier frame on a tie, and `best < 0` admits the first
    // frame at whatever distance.
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

std::int64_t KeyFrameBarPosition(double time, std::int64_t min, std::int64_t max) {
  // In the default rounding mode halves go to the even number: time 0.5 on a bar 0..5 gives 2, not
  // 3.
  return min + static_cast<std::int64_t>(std::nearbyint(time * static_cast<double>(max - min)));
}

std::optional<std::int64_t> SnapToNearestKeyFrame(const TKeyFrames& list, std::int64_t position, std::int64_t min,
                                                  std::int64_t max) {
  // A bar without length would divide by zero below.
  if (max == min) return std::nullopt;
  const int index = NearestKeyFrame(list, static_cast<double>(position) / static_cast<double>(max - min));
  if (index < 0) return std::nullopt;
  return KeyFrameBarPosition(list.GetItems(index)->time, min, max);
}

TKeyFrame* CurrentOrPrecedingKeyFrame(TKeyFrames& list, double barTime) {
  if (TKeyFrame* current = list.GetCurrent()) return current;
  if (list.Count() == 0) return nullptr;
  const float bar = static_cast<float>(barTime);
  for (int i = 1; i < list.Count(); ++i) {
    // Relies on the list being in time order. With times 0, 0.42 and 0.92, a bar at 0.5 stops at
    // the third frame and returns the second; a bar before the first frame still returns the
    // first.
    if (list.GetItems(i)->time > bar) return list.GetItems(i - 1);
  }
  return list.GetItems(list.Count() - 1);
}

bool CanDeleteKeyFrame(const TKeyFrames& list, int index) {
  return index >= 1 && index < list.Count() && list.Count() > 1;
}

bool DeleteKeyFrame(TKeyFrames& list, int index) {
  if (!CanDeleteKeyFrame(list, index)) return false;
  list.Delete(index);
  return true;
}

namespace {

// Both scales are tested before either changes, so their ratio survives and a refused zoom leaves
// both alone. The limit is checked before the step, so a result can pass it: 79 zooms in to 85.32.
// The negated tests also refuse NaN.
bool zoomPair(TKeyFrame& keyFrame, engine::TKeyFrameValues x, engine::TKeyFrameValues y, bool zoomIn,
              double minScale) {
  double& sx = keyFrame.KeyFrameValue[x];
  double& sy = keyFrame.KeyFrameValue[y];
  if (zoomIn) {
    if (!(sx < kZoomMaxScale && sy < kZoomMaxScale)) return false;
    sx *= kZoomFactor;
    sy *= kZoomFactor;
  } else {
    if (!(sx > minScale && sy > minScale)) return false;
    sx /= kZoomFactor;
    sy /= kZoomFactor;
  }
  return true;
}

}  // namespace

bool ZoomKeyFrame(TKeyFrame& keyFrame, bool zoomIn) {
  return zoomPair(keyFrame, engine::KeyFrameValueScaleX, engine::KeyFrameValueScaleY, zoomIn, kZoomMinScale);
}

bool ZoomMask(TKeyFrame& keyFrame, bool zoomIn) {
  return zoomPair(keyFrame, engine::KeyFrameValueMaskScaleX, engine::KeyFrameValueMaskScaleY, zoomIn,
                  kMaskZoomMinScale);
}

void QuarterTurn(TKeyFrame& keyFrame, bool left) {
  double& angle = keyFrame.KeyFrameValue[engine::KeyFrameValueAngleOXY];
  const double rounded = std::nearbyint(angle);
  // A value no integer holds (or not a number) turns from 0.
  const long long whole = std::isfinite(rounded) && std::fabs(rounded) < 1e15 ? static_cast<long long>(rounded) : 0;
  // The integer division drops the part beyond a multiple of 90: 100 turned left gives 0, and -45
  // turned left gives -90.
  angle = static_cast<double>(whole / 90 * 90 + (left ? -90 : 90));
}

void ResetKeyFrame(engine::TLayer& layer, TKeyFrame& keyFrame) {
  // Defaults come first, since they would overwrite the scales set below.
  keyFrame.AssignDefaults();
  if (engine::IsPhotoLayer(&layer) || layer.kind() == engine::TLayerKind::OrvClipart) {
    engine::FitLayerToScreen(&layer, kResetFitScale);
  } else if (layer.kind() == engine::TLayerKind::OrvRectangle || layer.kind() == engine::TLayerKind::Rectangle) {
    keyFrame.KeyFrameValue[engine::KeyFrameValueScaleX] = kResetRectangleScale;
    keyFrame.KeyFrameValue[engine::KeyFrameValueScaleY] = kResetRectangleScale;
  }
}

const std::array<std::string_view, kEasingItemCount> kEasingItemTexts = {
    "Постоянная скорость", "Плавное движение",   "Выталкивание",
    "Отскакивание",        "Плавное ускорение", "Плавное замедление",
};

// Paired by index with kEasingItemTexts; reorder both together. Each mode appears once, so item
// and mode convert both ways without loss.
const std::array<TVrxEasingMode, kEasingItemCount> kEasingItemModes = {
    TVrxEasingMode::em_Linear,     TVrxEasingMode::em_SineInOut, TVrxEasingMode::em_BounceOut,
    TVrxEasingMode::em_BounceInOut, TVrxEasingMode::em_CubicOut,  TVrxEasingMode::em_CubicInOut,
};

std::optional<TVrxEasingMode> EasingModeOfItem(int item) {
  if (item < 0 || item >= kEasingItemCount) return std::nullopt;
  return kEasingItemModes[static_cast<std::size_t>(item)];
}

std::optional<int> EasingItemOfMode(TVrxEasingMode mode) {
  for (int i = 0; i < kEasingItemCount; ++i) {
    if (kEasingItemModes[static_cast<std::size_t>(i)] == mode) return i;
  }
  return std::nullopt;
}

}  // namespace zt::app::editor
