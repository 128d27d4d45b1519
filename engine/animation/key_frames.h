#pragma once
// Key frames of a layer. A key frame holds the layer's animated values at one
// moment of its slide, given as a fraction 0..1 of the slide's span. Between
// two neighbouring key frames every value is eased by the layer's easing;
// before the first and after the last key frame the values stand still. The
// list also keeps the eased result (the layer's current values), the values
// last applied to the meshes of each GPU slot, the pictures of the current and
// the next key frame, and which key frame the play head is on (the one the
// slide editor edits).
//
// No lock of its own: the render thread updates the list and the editor
// changes it inside the show's lock. The selection is the one exception: the
// render thread moves it with every update while the editor's mouse calls
// read it outside the lock, so it is atomic.

#include "engine/animation/easing.h"
#include "engine/base/gpu_slots.h"
#include "engine/gpu/texture_id.h"
#include "engine/gpu/vectors.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zt::engine {

// The selection's index: atomic, and a list that is copied or moved takes
// its value.
struct TSelectionIndex : std::atomic<int> {
  using std::atomic<int>::atomic;
  using std::atomic<int>::operator=;
  TSelectionIndex(const TSelectionIndex& other) : std::atomic<int>(other.load()) {}
  TSelectionIndex& operator=(const TSelectionIndex& other) {
    store(other.load());
    return *this;
  }
};

// The index of a key-frame value. The ordinals are stored in documents.
enum TKeyFrameValues : std::uint8_t {
  KeyFrameValueAngleOXY,        // rotation in the screen plane (about z), degrees
  KeyFrameValueAngleOYZ,        // rotation about x, degrees
  KeyFrameValueAngleOXZ,        // rotation about y, degrees
  KeyFrameValueTranslateX,      // offset from the layer's place, +x to the right
  KeyFrameValueTranslateY,      // +y down the screen
  KeyFrameValueTranslateZ,      // +z away from the camera
  KeyFrameValueScaleX,          // multipliers of the layer's own box
  KeyFrameValueScaleY,
  KeyFrameValueScaleZ,
  KeyFrameValueAlpha,           // opacity 0..1 of everything the layer draws
  KeyFrameValueAlphaImage,      // a further opacity factor of the picture alone
  KeyFrameValueShadowVecX,      // shadow offset
  KeyFrameValueShadowVecY,
  KeyFrameValueShadowVecZ,
  KeyFrameValueContur,          // soft-edge factor of the picture
  KeyFrameValueBorder,          // border factor (above 1 draws a border band)
  KeyFrameValueShadowContur,    // soft-edge factor of the shadow
  KeyFrameValueShadowColorX,    // shadow colour red, green, blue, opacity 0..1
  KeyFrameValueShadowColorY,
  KeyFrameValueShadowColorZ,
  KeyFrameValueShadowColorW,
  KeyFrameValueLightDirPhi,     // light direction of 3D text, degrees
  KeyFrameValueLightDirTheta,
  KeyFrameValueConturColorX,    // border colour red, green, blue
  KeyFrameValueConturColorY,
  KeyFrameValueConturColorZ,
  KeyFrameValueMaskPosX,        // centre of the mask window, fractions of the picture
  KeyFrameValueMaskPosY,
  KeyFrameValueMaskScaleX,      // size of the mask window relative to the picture
  KeyFrameValueMaskScaleY,
  KeyFrameValueColorX,          // front colour of 3D text
  KeyFrameValueColorY,
  KeyFrameValueColorZ,
  KeyFrameValueColorZX,         // side colour of 3D text
  KeyFrameValueColorZY,
  KeyFrameValueColorZZ,
  KeyFrameValueFormValue1,      // parameters of the 3D text's form
  KeyFrameValueFormValue2,
  // The count of values. Its slot exists in every array and is copied and
  // eased like the others, but carries nothing.
  SizeOfKeyFrameState,
};

inline constexpr std::size_t kKeyFrameValueCount = static_cast<std::size_t>(SizeOfKeyFrameState) + 1;

using TKeyFrameValueArray = std::array<double, kKeyFrameValueCount>;

// The values of a new key frame (the count slot is 0).
extern const TKeyFrameValueArray kDefaultKeyFrameValues;

// A rectangle of single-precision edges.
struct TFloatRect {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TFloatRect&, const TFloatRect&) = default;
};

class TKeyFrames;

class TKeyFrame {
 public:
  // Time 0, no picture, the default values.
  TKeyFrame();

  // Gives the animated values their defaults and clears the waiting
  // placement flag; time, picture, placement rectangle and the count slot
  // stay.
  void AssignDefaults();
  // Copies the values and the waiting placement; unless FromClipboard, also
  // the picture and the time.
  void Assign(const TKeyFrame& other, bool FromClipboard);
  // Takes the list's current eased values and its current picture; no
  // placement is waiting afterwards.
  void Assign(const TKeyFrames& list);

  TKeyFrameValueArray KeyFrameValue{};
  double time = 0;
  TID KeyFrameImage;
  // A placement is waiting in NewPosition: a rectangle in fractions of the
  // screen (0..1, y down) that the layer turns into translation and scale.
  bool IsFoundNewPosition = false;
  TFloatRect NewPosition;
};

struct TAnimationValue {
  double value = 0;                      // the current eased value
  std::array<double, kGpuSlotCount> OldValue{};      // last applied to the meshes of GPU slot 0 and 1
};

using TAnimationValueArray = std::array<TAnimationValue, kKeyFrameValueCount>;

class TKeyFrames {
 public:
  // One default key frame, selection 0, a sine in-out easing, no pictures.
  TKeyFrames();
  // Duplicating goes through Copy; a moved-from list is empty.
  TKeyFrames(const TKeyFrames&) = delete;
  TKeyFrames& operator=(const TKeyFrames&) = delete;
  TKeyFrames(TKeyFrames&&) = default;
  TKeyFrames& operator=(TKeyFrames&&) = default;

  // Takes the other list's selection, current and last-applied values, both
  // pictures and easing mode, and replaces the key frames by copies of its.
  void Copy(const TKeyFrames& el);

  int Count() const { return static_cast<int>(mItems.size()); }
  // The key frame at Index, or null when Index is out of range.
  TKeyFrame* GetItems(int Index);
  const TKeyFrame* GetItems(int Index) const;
  // Replaces (and frees) the key frame at Index; false and nothing done when
  // Index is out of range or the new key frame is null.
  bool SetItems(int Index, std::unique_ptr<TKeyFrame> value);

  // Appends the key frame, then sets the first key frame's time to 0.
  // Returns its index; -1 for null.
  int Add(std::unique_ptr<TKeyFrame> aValue);
  // Appends the key frame, sorts by ascending time (stable: equal times keep
  // their order), selects the added key frame and returns its index; -1 for
  // null. The first key frame's time is left as it is.
  int AddWithSort(std::unique_ptr<TKeyFrame> aValue);
  // Deletes the key frame at aValue (nothing when out of range); the first of
  // those that remain gets time 0.
  void Delete(int aValue);

  // The selected key frame: null when none is selected; a selection at or
  // beyond the end moves to the last key frame first.
  TKeyFrame* GetCurrent();
  void SetCurrent(int aValue) { mCurrentNum.store(aValue); }
  int getSelection() const { return mCurrentNum.load(); }

  // Eases all values for aTime on a span aBeginTime..aEndTime (key frame k
  // lies at aBeginTime + (aEndTime - aBeginTime) * time_k) and moves the
  // selection to the key frame the play head is on, or -1 between them.
  void update(double aTime, double aBeginTime, double aEndTime);

  // The current eased value; 0 for an index past the count slot.
  double GetKeyFrameValue(TKeyFrameValues aId) const;
  // Writes into the selected key frame; nothing when none is selected or the
  // index is past the count slot.
  void SetKeyFrameValue(TKeyFrameValues aId, double aValue);

  // Screen-relative placement. The position and size setters switch their
  // mode on and store the value; SetScreenPosition calls the four in order.
  void SetScreenPosition(double aX, double aY, double aWidth, double aHeight);
  void SetScreenPositionX(double aValue);
  void SetScreenPositionY(double aValue);
  void SetScreenWidth(double aValue);
  void SetScreenHeight(double aValue);
  // These ignore their argument: the position ones switch the position mode
  // off, the scale ones switch the scale mode on.
  void EnableScreenPositionX(bool aValue);
  void EnableScreenPositionY(bool aValue);
  void EnableScreenScaleX(bool aValue);
  void EnableScreenScaleY(bool aValue);

  // Index of the key frame the play head is on, -1 when none.
  TSelectionIndex mCurrentNum{0};
  // The current eased values (all 0 until the first update) and the values
  // last applied per GPU slot.
  TAnimationValueArray KeyFrameValue{};
  TID LayerCurrentImage;  // picture of the key frame in force
  TID LayerNextImage;     // picture of the key frame being eased towards
  bool LayerScaleXMode = false;
  bool LayerScaleYMode = false;
  bool LayerTranslateXMode = false;
  bool LayerTranslateYMode = false;
  TVector2 LayerTranslate;
  TVector2 LayerScale;
  TVector2 LayerTranslateScreen;
  TVector2 LayerScaleScreen;
  // The easing of all values of this layer.
  TVrxEasing animation;
  // Progress between the current and the next key frame: the cross-fade
  // factor of pictures that change per key frame.
  double CurrentTime = 0;

 private:
  std::vector<std::unique_ptr<TKeyFrame>> mItems;
};

}  // namespace zt::engine
