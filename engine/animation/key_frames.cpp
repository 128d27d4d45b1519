/*
 * Keeps the key frames of a layer in a list and turns a time into one set of current values.
 * `update` finds the two neighbours around the time, runs every value through the single
 * `animation` easing, picks the pictures and moves the selection. Writes go the other way:
 * `SetKeyFrameValue` changes the selected key frame, and the next `update` carries that into the
 * current values. The search walks the list from the front and relies on ascending times.
 * `AddWithSort` sorts by time, while `Add` and `SetItems` leave the order to the caller.
 */
#include "engine/animation/key_frames.h"

#include <algorithm>
#include <numbers>
#include <utility>

namespace zt::engine {

// The braces zero the whole array first, so a value without a line here, such as an angle or a
// translation, defaults to 0.
const TKeyFrameValueArray kDefaultKeyFrameValues = [] {
  TKeyFrameValueArray v{};
  v[KeyFrameValueScaleX] = 1;
  v[KeyFrameValueScaleY] = 1;
  v[KeyFrameValueScaleZ] = 1;
  v[KeyFrameValueAlpha] = 1;
  v[KeyFrameValueAlphaImage] = 1;
  v[KeyFrameValueShadowVecX] = 0.16;
  v[KeyFrameValueShadowVecY] = 0.16;
  v[KeyFrameValueContur] = 1;
  v[KeyFrameValueBorder] = 1;
  v[KeyFrameValueShadowContur] = 1.2;
  v[KeyFrameValueLightDirPhi] = 30;
  v[KeyFrameValueLightDirTheta] = -50;
  v[KeyFrameValueConturColorX] = 1;
  v[KeyFrameValueConturColorY] = 1;
  v[KeyFrameValueConturColorZ] = 1;
  v[KeyFrameValueMaskPosX] = 0.5;
  v[KeyFrameValueMaskPosY] = 0.5;
  v[KeyFrameValueMaskScaleX] = 1;
  v[KeyFrameValueMaskScaleY] = 1;
  v[KeyFrameValueColorX] = 1;
  v[KeyFrameValueColorY] = 1;
  v[KeyFrameValueColorZ] = 1;
  v[KeyFrameValueColorZX] = 0.7;
  v[KeyFrameValueColorZY] = 0.7;
  v[KeyFrameValueColorZZ] = 0.7;
  v[KeyFrameValueFormValue1] = 2 * std::numbers::pi;
  return v;
}();

TKeyFrame::TKeyFrame() { AssignDefaults(); }

void TKeyFrame::AssignDefaults() {
  // Copies 38 of the 39 slots; the one left out is the count slot.
  std::copy_n(kDefaultKeyFrameValues.begin(), static_cast<std::size_t>(SizeOfKeyFrameState),
              KeyFrameValue.begin());
  IsFoundNewPosition = false;
}

void TKeyFrame::Assign(const TKeyFrame& other, bool FromClipboard) {
  KeyFrameValue = other.KeyFrameValue;
  IsFoundNewPosition = other.IsFoundNewPosition;
  NewPosition = other.NewPosition;
  // Pasted values must not move the target: it keeps its own time, and with it its place in the
  // ascending order.
  if (!FromClipboard) {
    KeyFrameImage = other.KeyFrameImage;
    time = other.time;
  }
}

void TKeyFrame::Assign(const TKeyFrames& list) {
  // Before the list's first `update` these are all 0, not the defaults, so scale and opacity would
  // be 0 too. `time` is untouched and has to be set before the key frame goes to `AddWithSort`.
  for (std::size_t i = 0; i < kKeyFrameValueCount; ++i) KeyFrameValue[i] = list.KeyFrameValue[i].value;
  KeyFrameImage = list.LayerCurrentImage;
  IsFoundNewPosition = false;
}

TKeyFrames::TKeyFrames() { Add(std::make_unique<TKeyFrame>()); }

void TKeyFrames::Copy(const TKeyFrames& el) {
  // Without this test `mItems.clear()` below would destroy the source of a self-copy.
  // `CurrentTime` and the screen placement fields are not copied.
  if (&el == this) return;
  mCurrentNum.store(el.mCurrentNum.load());
  KeyFrameValue = el.KeyFrameValue;
  LayerCurrentImage = el.LayerCurrentImage;
  LayerNextImage = el.LayerNextImage;
  animation.Copy(el.animation);
  mItems.clear();
  for (const auto& item : el.mItems) {
    auto copy = std::make_unique<TKeyFrame>();
    copy->Assign(*item, false);
    // Going through `Add` puts the first copy at time 0, even if the source's first key frame lies
    // later.
    Add(std::move(copy));
  }
}

TKeyFrame* TKeyFrames::GetItems(int Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  return mItems[static_cast<std::size_t>(Index)].get();
}

const TKeyFrame* TKeyFrames::GetItems(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return mItems[static_cast<std::size_t>(Index)].get();
}

bool TKeyFrames::SetItems(int Index, std::unique_ptr<TKeyFrame> value) {
  if (!value || Index < 0 || Index >= Count()) return false;
  // Frees the old key frame, so pointers to it from `GetItems` or `GetCurrent` dangle. The list is
  // not sorted again for the new one's time.
  mItems[static_cast<std::size_t>(Index)] = std::move(value);
  return true;
}

int TKeyFrames::Add(std::unique_ptr<TKeyFrame> aValue) {
  if (!aValue) return -1;
  mItems.push_back(std::move(aValue));
  mItems.front()->time = 0;
  return Count() - 1;
}

int TKeyFrames::AddWithSort(std::unique_ptr<TKeyFrame> aValue) {
  if (!aValue) return -1;
  // Sorting moves the owning pointers but not the key frames themselves, so the address still
  // identifies the added one afterwards.
  const TKeyFrame* added = aValue.get();
  mItems.push_back(std::move(aValue));
  std::stable_sort(mItems.begin(), mItems.end(),
                   [](const auto& a, const auto& b) { return a->time < b->time; });
  const auto it = std::find_if(mItems.begin(), mItems.end(),
                               [added](const auto& item) { return item.get() == added; });
  const int index = static_cast<int>(it - mItems.begin());
  mCurrentNum.store(index);
  return index;
}

void TKeyFrames::Delete(int aValue) {
  if (aValue < 0 || aValue >= Count()) return;
  // The selection index is not adjusted; `GetCurrent` deals with one that now lies past the end.
  mItems.erase(mItems.begin() + aValue);
  if (!mItems.empty()) mItems.front()->time = 0;
}

TKeyFrame* TKeyFrames::GetCurrent() {
  int current = mCurrentNum.load();
  if (current < 0) return nullptr;
  // With 3 key frames a selection of 5 becomes 2. In an empty list `last` is -1, so the selection
  // is cleared and null is returned.
  if (current >= Count()) {
    // An update that moved the selection meanwhile wins.
    const int last = Count() - 1;
    // If the exchange fails, `current` receives the newer selection, but the next line overwrites
    // it: this call still returns the last key frame.
    mCurrentNum.compare_exchange_strong(current, last);
    current = last;
  }
  return GetItems(current);
}

void TKeyFrames::update(double aTime, double aBeginTime, double aEndTime) {
  if (mItems.empty()) {
    mCurrentNum = -1;
    return;
  }
  const double span = aEndTime - aBeginTime;
  auto at = [&](std::size_t k) { return aBeginTime + span * mItems[k]->time; };
  // The play head counts as on a key frame at T from 0.1 % of T before it up
  // to 0.001 * (T + aEndTime) after it.
  auto within = [&](double t) { return aTime < t + 0.001 * (t + aEndTime); };

  // `k` ends as the first key frame at or after `aTime`. With times 0, 0.5 and 1 on a span
  // 1000..5000 they lie at 1000, 3000 and 5000; both 2000 and exactly 3000 give k = 1.
  std::size_t k = 0;
  while (k < mItems.size() && aTime > at(k)) ++k;

  if (k == 0) {
    const TKeyFrame& first = *mItems.front();
    for (std::size_t i = 0; i < kKeyFrameValueCount; ++i) KeyFrameValue[i].value = first.KeyFrameValue[i];
    LayerCurrentImage = first.KeyFrameImage;
    if (mItems.size() >= 2) LayerNextImage = mItems[1]->KeyFrameImage;
    CurrentTime = aTime;
    const double t0 = at(0);
    mCurrentNum = aTime <= t0 + 0.001 * (t0 + aEndTime) ? 0 : -1;
    return;
  }

  if (k == mItems.size()) {
    const std::size_t last = mItems.size() - 1;
    const TKeyFrame& item = *mItems[last];
    for (std::size_t i = 0; i < kKeyFrameValueCount; ++i) KeyFrameValue[i].value = item.KeyFrameValue[i];
    LayerCurrentImage = item.KeyFrameImage;
    LayerNextImage = item.KeyFrameImage;
    const double tLast = at(last);
    // A last key frame at 3000 on a span ending at 5000 stays selected until just before 3000 +
    // 0.001 * 8000 = 3008.
    mCurrentNum = within(tLast) ? static_cast<int>(last) : -1;
    CurrentTime = (aTime - tLast) / (aEndTime - tLast);
    return;
  }

  const TKeyFrame& from = *mItems[k - 1];
  const TKeyFrame& to = *mItems[k];
  const double tFrom = at(k - 1);
  const double tTo = at(k);
  // The search guarantees tFrom < aTime <= tTo, so the divisor is above 0 and the result lies
  // above 0 and up to 1. This progress is linear; only the values below are eased.
  CurrentTime = (aTime - tFrom) / (tTo - tFrom);
  for (std::size_t i = 0; i < kKeyFrameValueCount; ++i) {
    KeyFrameValue[i].value =
        animation.CallValue(aTime, tFrom, tTo, from.KeyFrameValue[i], to.KeyFrameValue[i]);
  }
  // The else branch is reached only when `aTime` equals `tTo` exactly.
  if (aTime < tTo) {
    LayerCurrentImage = from.KeyFrameImage;
    LayerNextImage = to.KeyFrameImage;
  } else {
    LayerCurrentImage = to.KeyFrameImage;
    LayerNextImage = to.KeyFrameImage;
  }
  // The earlier key frame is tested first and wins where the two ranges overlap. With neighbours
  // at 1000 and 3000 and an end of 5000, the first is selected below 1006 and the second above
  // 2997.
  if (within(tFrom)) {
    mCurrentNum = static_cast<int>(k - 1);
  } else if (aTime > 0.999 * tTo) {
    mCurrentNum = static_cast<int>(k);
  } else {
    mCurrentNum = -1;
  }
}

double TKeyFrames::GetKeyFrameValue(TKeyFrameValues aId) const {
  const auto index = static_cast<std::size_t>(aId);
  return index < kKeyFrameValueCount ? KeyFrameValue[index].value : 0.0;
}

void TKeyFrames::SetKeyFrameValue(TKeyFrameValues aId, double aValue) {
  const auto index = static_cast<std::size_t>(aId);
  if (index >= kKeyFrameValueCount) return;
  // Writes into the key frame, not the eased result, so `GetKeyFrameValue` shows the change only
  // after an `update`.
  if (TKeyFrame* current = GetCurrent()) current->KeyFrameValue[index] = aValue;
}

void TKeyFrames::SetScreenPosition(double aX, double aY, double aWidth, double aHeight) {
  SetScreenPositionX(aX);
  SetScreenPositionY(aY);
  SetScreenWidth(aWidth);
  SetScreenHeight(aHeight);
}

// The placement belongs to the list, not to a key frame, and `update` leaves it alone.
void TKeyFrames::SetScreenPositionX(double aValue) {
  LayerTranslateXMode = true;
  LayerTranslateScreen.x = static_cast<float>(aValue);
}

void TKeyFrames::SetScreenPositionY(double aValue) {
  LayerTranslateYMode = true;
  LayerTranslateScreen.y = static_cast<float>(aValue);
}

void TKeyFrames::SetScreenWidth(double aValue) {
  LayerScaleXMode = true;
  LayerScaleScreen.x = static_cast<float>(aValue);
}

void TKeyFrames::SetScreenHeight(double aValue) {
  LayerScaleYMode = true;
  LayerScaleScreen.y = static_cast<float>(aValue);
}

void TKeyFrames::EnableScreenPositionX(bool) { LayerTranslateXMode = false; }

void TKeyFrames::EnableScreenPositionY(bool) { LayerTranslateYMode = false; }

void TKeyFrames::EnableScreenScaleX(bool) { LayerScaleXMode = true; }

void TKeyFrames::EnableScreenScaleY(bool) { LayerScaleYMode = true; }

}  // namespace zt::engine
