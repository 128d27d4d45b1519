#pragma once
// The slide cells of the storyboard timeline.
//
// A TFrame is one slide cell: the slide's duration, the duration and picture
// of the transition that follows it, a thumbnail, the looks of the cell's two
// buttons and the selection flags. The frames live in a TFrameList in
// storyboard order; the list owns them and frees each one it removes. The
// timeline does not know what a frame stands for: the application keeps one
// frame per slide and puts its slide object into DataPointer.
//
// Durations are milliseconds in 32 bits. The list calls back into its
// timeline (ITimelineHost) only to move the current frame index when a frame
// is selected. A frame outside any list, or a list without a timeline,
// touches no timeline.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/model/timeline_host.h"
#include "platform/imaging/packed_picture.h"
#include "platform/raster/bitmap32.h"

namespace zt::controls {

class TFrame;
class TFrameList;

// Called with the frame that became selected.
using TFrameNotifyEvent = std::function<void(TFrame* Sender)>;

inline constexpr int kNewFrameDuration = 4000;        // ms
inline constexpr int kNewFrameEffectDuration = 2000;  // ms

// Transition picture lists of the timeline a frame's transition picture can
// come from; kNoEffectPicture for none (group and index alike).
inline constexpr int kNoEffectPicture = -1;

class TFrame {
 public:
  // The frame is not added to Parent; Parent's AddFrame or InsertFrame does.
  explicit TFrame(TFrameList* Parent);
  TFrame(const TFrame&) = delete;
  TFrame& operator=(const TFrame&) = delete;

  TFrameList* GetParent() const { return FParent; }

  // The slide cell is selected. Writing it drops the transition mark, moves
  // the timeline's current frame here when Value is true, and fires OnSelect
  // when the frame goes from unselected to selected.
  bool GetSelect() const { return FSelect; }
  void SetSelect(bool Value);

  // The transition cell after the slide is selected; it is only ever set
  // together with Select. Writing it sets both flags, moves the timeline's
  // current frame here whether Value is true or false, and fires OnSelect
  // when the frame is selected and the transition mark changed.
  bool GetSelectEffect() const { return FSelectEffect; }
  void SetSelectEffect(bool Value);

  const TFrameNotifyEvent& GetOnSelect() const { return FOnSelect; }
  void SetOnSelect(TFrameNotifyEvent Value) { FOnSelect = std::move(Value); }

  // The thumbnail, kept packed (cells are many, and only those on screen
  // are drawn). Writing a bitmap packs a copy of it; writing a packed
  // picture shares its bytes. Either way the frame's picture unpacks with
  // the draft resampler, so it is scaled with that wherever it is drawn.
  // GetBitmap32 unpacks the picture for callers that need its pixels; the
  // timeline draws through its cache of unpacked cells.
  raster::Bitmap32 GetBitmap32() const { return FPicture.unpack(); }
  void SetBitmap32(const raster::Bitmap32& Value);
  const imaging::PackedPicture& GetPicture() const { return FPicture; }
  void SetPicture(const imaging::PackedPicture& Value);

  // Plain fields: writing them stores the value only (no repaint, no event).
  std::string Name;
  std::string DataString;
  void* DataPointer = nullptr;  // the application's object for the cell; not owned
  std::int32_t Duration = kNewFrameDuration;              // slide, ms
  std::int32_t EffectDuration = kNewFrameEffectDuration;  // the following transition, ms
  bool StarEnabled = false;     // the star button in its on look
  bool TextEnabled = false;     // the text (sounds) button in its on look
  bool EffectIconShow = false;  // the overlay icon over the transition picture
  int EffectGroup = kNoEffectPicture;  // 1, 2 or 3
  int EffectIndex = kNoEffectPicture;

 private:
  friend class TFrameList;
  // The frame's index in its list, -1 without one.
  int indexInParent() const;
  // The timeline of the frame's list, null without one.
  ITimelineHost* host() const;

  TFrameList* FParent;
  bool FSelect = false;
  bool FSelectEffect = false;
  TFrameNotifyEvent FOnSelect;
  imaging::PackedPicture FPicture;
};

class TFrameList {
 public:
  // Parent is the owning timeline; null for a list of no timeline.
  explicit TFrameList(ITimelineHost* Parent);
  ~TFrameList();
  TFrameList(const TFrameList&) = delete;
  TFrameList& operator=(const TFrameList&) = delete;

  ITimelineHost* GetParent() const { return FParent; }
  int Count() const { return static_cast<int>(FList.size()); }
  // Null when Index < 0 or >= Count.
  TFrame* GetFrame(int Index) const;
  // -1 when the frame is not in the list.
  int IndexOf(const TFrame* Frame) const;

  // Appends a new frame of this list; returns its index.
  int AddEmptyFrame();
  // Appends and takes the frame (which then belongs to this list); returns
  // the new index. Null is refused with -1.
  int AddFrame(std::unique_ptr<TFrame>&& Frame);
  // InsertFrame with a new frame of this list.
  int InsertEmptyFrame(int Index);
  // Inserts at Index and returns Index; Index >= Count appends. Null and a
  // negative Index are refused with -1, the list unchanged and the frame
  // left with the caller.
  int InsertFrame(int Index, std::unique_ptr<TFrame>&& Frame);
  // Frees and removes the frame; false when Index is out of range.
  bool DelFrame(int Index);
  // False when the frame is not in this list.
  bool DelFrame(const TFrame* Frame);
  // False when OldIndex is out of range or equals NewIndex (compared before
  // clamping); else NewIndex is clamped to 0 .. Count - 1 and the frame
  // moved there, the frames between shifting by one.
  bool MoveFrame(int OldIndex, int NewIndex);
  // Frees every frame.
  void Clear();

 private:
  int adopt(std::unique_ptr<TFrame>&& Frame, int Index);

  ITimelineHost* FParent;
  std::vector<std::unique_ptr<TFrame>> FList;
};

}  // namespace zt::controls
