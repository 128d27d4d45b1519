#pragma once
// The rules of the storyboard timeline, without Qt.
//
// The timeline owns the frames (one per slide of the show) and the music
// tracks of the project, and a list of drawing blocks; the one block that
// exists, TStoryBoardBlock, lays the cells out and paints them. This class
// keeps the properties and their defaults, the frame and selection
// operations, the events, the keyboard and the routing of the mouse, the star
// and text buttons, the scroll range and the repaint throttle. The QWidget
// shell (timeline.h) hands it sizes, keys and mouse events and shows its back
// buffer; the tick clock, the timers, the pointer position, the text painter
// and the scroll bar are handed in, so the rules run on fakes in tests.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/model/frame_list.h"
#include "controls/model/timeline_host.h"
#include "controls/model/track_list.h"
#include "controls/widgets/balloon_hint_core.h"
#include "controls/widgets/custom_block.h"
#include "controls/widgets/duration_editor_text.h"
#include "controls/widgets/image_scroll_bar_core.h"
#include "controls/widgets/storyboard_pictures.h"
#include "controls/widgets/text_painter.h"
#include "controls/widgets/timeline_types.h"
#include "platform/raster/bitmap32.h"
#include "platform/ui/timer.h"

namespace zt::controls {

class TStoryBoardBlock;

// A list of transition pictures the host gives the timeline (not owned).
using TBitmap32List = std::vector<raster::Bitmap32>;

// Repaint requests closer than this to the last one are dropped (CheckTime).
inline constexpr std::int64_t kRepaintThrottleMs = 55;
inline constexpr int kHelperTimerInterval = 55;  // ms
inline constexpr int kTimeLineSmallChange = 13;  // px

// The window that follows the mouse while slide cells are dragged: the shell
// shows it with `picture`, its sky-blue pixels transparent, at `topLeft`.
struct TDragWindowState {
  bool created = false;
  bool visible = false;
  raster::Bitmap32 picture;
  Point topLeft;  // screen pixels
};

// The in-place duration editor as the shell should show it; `text` follows
// the user's typing (EditorTextChanged).
struct TDurationEditorState {
  bool visible = false;
  raster::IntRect bounds = kNoRect;  // client pixels
  float MinValue = kSlideMinSeconds;
  float MaxValue = kEditorMaxSeconds;
  std::string text;
};

inline constexpr int kArrowFirstDelay = 200;  // ms before a held arrow repeats
inline constexpr int kWheelNotch = 120;       // angle units of one wheel notch
inline constexpr int kHintBelowHand = 38;     // px below the cursor
inline constexpr int kHintBelowArrow = 28;

struct TTimeLineServices {
  ui::TimerFactory& timers;
  ui::TickClock& clock;
  TextPainter& text;
  // The horizontal scroll bar; its Position is the storyboard's scroll offset.
  TImageScrollBarCore& scrollBar;
  // The mouse cursor in client coordinates, now.
  std::function<Point()> pointer;
  // Asks the shell to repaint.
  std::function<void()> invalidate;
};

class TTimeLineCore final : public ITimelineHost {
 public:
  explicit TTimeLineCore(TTimeLineServices services);
  ~TTimeLineCore() override;
  TTimeLineCore(const TTimeLineCore&) = delete;
  TTimeLineCore& operator=(const TTimeLineCore&) = delete;

  // ---- size, painting ----
  // The client size changed: the scroll range, the arrows' places and every
  // block follow; the back buffer takes the new size when it is next painted
  // or read, so that a timeline not yet shown holds none.
  void setSize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Resize();
  // Paints the blocks of the current mode into the back buffer.
  void Paint();
  // The back buffer at the client size: as the last paint left it, or clear
  // when none ran since the last resize.
  const raster::Bitmap32& GetBuffer() const {
    makeBuffer();
    return Buffer;
  }
  raster::Bitmap32& GetBuffer() {
    makeBuffer();
    return Buffer;
  }
  // The bytes of the back buffer as it is now, without making it.
  std::size_t bufferBytes() const { return Buffer.empty() ? 0 : std::size_t(Buffer.width()) * Buffer.height() * 4; }
  // The arrow buttons as the last paint left them: shown or hidden, with their
  // places (the left one at 0, 0, the right one at the right edge).
  bool leftArrowVisible() const { return leftArrowVisible_; }
  bool rightArrowVisible() const { return rightArrowVisible_; }

  // ---- properties ----
  TTimeLineMode GetMode() const { return FMode; }
  void SetMode(TTimeLineMode Value);
  int StoryBoardLeftRight = 4;
  int StoryBoardTop = 4;
  int StoryBoardBottom = 4;
  int StoryBoardOutBorder = 4;
  int StoryboardMusicSize = 24;
  int StoryboardMusicBorder = 4;
  int GetStoryBoardRatioX() const { return FStoryBoardRatio.x; }
  int GetStoryBoardRatioY() const { return FStoryBoardRatio.y; }
  // Either relayouts at once.
  void SetStoryBoardRatioX(int Value);
  void SetStoryBoardRatioY(int Value);
  bool GetMusicBarVisible() const;
  void SetMusicBarVisible(bool Value);
  bool LumaretProMode = false;

  // The transition picture lists for EffectGroup 1, 2 and 3 (not owned).
  const TBitmap32List* EffectBitmaps1 = nullptr;
  const TBitmap32List* EffectBitmaps2 = nullptr;
  const TBitmap32List* EffectBitmaps3 = nullptr;
  // Told of a group and index before its picture is read from the lists,
  // so that their owner may make the pictures as cells first need them.
  std::function<void(int Group, int Index)> OnEffectBitmapNeeded;
  // The picture for a group and index; null for none.
  const raster::Bitmap32* GetEffectBitmap(int Group, int Index) const;

  // The storyboard's skin pictures ("StoryBoardFrameL", ...): reading gives
  // the block's picture, writing copies it into the block and repaints.
  const raster::Bitmap32& GetStoryBoardPicture(TStoryBoardPicture which) const;
  void SetStoryBoardPicture(TStoryBoardPicture which, const raster::Bitmap32& Value);
  // The arrow pictures: 1 normal, 2 hover, 3 pressed. The shell gives them
  // to its buttons; the layout uses the widths of ArrowLeft1 and ArrowRight1.
  enum TArrowPicture { ArrowLeft1, ArrowLeft2, ArrowLeft3, ArrowRight1, ArrowRight2, ArrowRight3 };
  const raster::Bitmap32& GetArrowPicture(TArrowPicture which) const { return arrows_[which]; }
  void SetArrowPicture(TArrowPicture which, const raster::Bitmap32& Value);

  // The font of the cells' texts.
  TextFont Font;
  TextPainter& text() const { return services_.text; }

  std::string HintAddFrame, HintStarButton, HintTextButton, HintDuration, HintEffectDuration, HintMusic;

  // ---- events ----
  TOnFrameEvent OnChangeFrame;
  TOnFrameEvent OnStarClick;
  TOnFrameEvent OnTextClick;
  TTimeLineNotifyEvent OnDblClickHintFrame;
  TOnDblClickFrameEvent OnDblClickFrame;
  TOnMoveFramesEvent OnMoveFrames;
  TTimeLineNotifyEvent OnAddTrackClick;
  TTimeLineNotifyEvent OnTracksDblClick;
  TTimeLineNotifyEvent OnDeleteDown;
  // Fired with the frame when it goes from unselected to selected; writing it
  // hooks it into every frame.
  const TFrameNotifyEvent& GetOnSelectFrame() const { return FOnSelectFrame; }
  void SetOnSelectFrame(TFrameNotifyEvent Value);

  // ---- lists and indexes ----
  TFrameList& FrameList() { return *FFrameList; }
  const TFrameList& FrameList() const { return *FFrameList; }
  TTrackList& TrackList() { return *FTrackList; }
  const TTrackList& TrackList() const { return *FTrackList; }
  // The block of the storyboard list whose class is TStoryBoardBlock.
  TStoryBoardBlock* StoryBoard() const;
  int GetTrackIndex() const { return FTrackIndex; }
  int GetFrameIndex() const override { return FFrameIndex; }
  void SetFrameIndex(int Value) override { FFrameIndex = Value; }
  void SetTrackIndex(int Value) override { FTrackIndex = Value; }
  // FrameIndex when that frame's transition cell is selected, else -1.
  int GetEffectIndex() const;

  // ---- frames ----
  TFrame* AddEmptyFrame();
  int AddFrame(std::unique_ptr<TFrame>&& Frame);
  TFrame* InsertEmptyFrame(int Index);
  int InsertFrame(int Index, std::unique_ptr<TFrame>&& Frame);
  bool DelFrame(int Index);
  bool DelFrame(const TFrame* Frame);
  bool Clear();
  bool ClearSelection();
  bool MoveFrame(int OldIndex, int NewIndex);
  // Moves the selected frames as one block so that the block lands at
  // NewIndex; true when the order changed.
  bool MoveSelection(int OldIndex, int NewIndex);
  void LockOnChange();
  void UnlockOnChange();

  // ---- selection ----
  bool SelectFrame(int Index, bool CallEvent);
  // As SelectFrame, the transition cell after the slide cell selected.
  bool SelectEffect(int Index, bool CallEvent);
  bool SelectMusic(int Index);
  bool SelectAll();
  bool DeselectAll(int IgnoreIndex);
  void DeselectTracks();
  int IsSelect() const;
  void ScrollToFrame(int Index);
  void StartMoving(TMovingMode Mode, Point Pos);
  int StopMoving();
  // Closes the duration editor, applying it unless OnlyHide.
  void ApplyEditor(bool OnlyHide);
  // Throttled repaint request.
  void InvalidateComponent(bool CheckTime) override;
  // Mouse enter and leave: always repaint.
  void RepaintNow();

  // ---- scrolling ----
  // The mouse wheel turned by angleDelta (Qt units, 120 a notch, positive
  // away from the user); fractions of a notch add up. Always handled.
  bool MouseWheel(int angleDelta);
  // An arrow button went down or up.
  void ArrowMouseDown(bool rightArrow);
  void ArrowMouseUp(bool rightArrow);
  // A tick of the auxiliary timer: the job its tag names.
  void TimerHelperTimer();
  int scrollPosition() const { return services_.scrollBar.GetPosition(); }
  void setScrollPosition(int Value) { services_.scrollBar.SetPosition(Value); }
  TImageScrollBarCore& scrollBar() { return services_.scrollBar; }
  bool scrollBarVisible() const { return scrollBarVisible_; }
  void UpdateScrollRange();
  void UpdateArrowButtons();
  // The scroll bar moved: keep the page inside the content, repaint at once.
  void ScrollBarChange();
  // Asked to take the focus when the scroll bar moves (the shell checks that
  // the control and its window are enabled and showing).
  std::function<void()> onScrollTakeFocus;

  // ---- input ----
  // A key went down; true when the control consumed it.
  bool KeyDown(TTimeLineKey Key, TShiftState Shift);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseMove(TShiftState Shift, int X, int Y);
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  bool StarButtonAt(int X, int Y, bool Fire);
  bool TextButtonAt(int X, int Y, bool Fire);
  // The shell's own mouse handlers, run where the inherited handling runs.
  std::function<void(TMouseButton, TShiftState, int, int)> onMouseDownHook;
  std::function<void(TShiftState, int, int)> onMouseMoveHook;
  std::function<void(TMouseButton, TShiftState, int, int)> onMouseUpHook;
  // Asked to take the keyboard focus.
  std::function<void()> onTakeFocus;
  // The mouse cursor in screen pixels, now (the client position without it).
  std::function<Point()> globalPointer;
  Point globalPointerNow() const { return globalPointer ? globalPointer() : pointer(); }
  // Called when the drag window, the cursors, the balloon or the duration
  // editor changed, for the shell to follow.
  std::function<void()> onShellChanged;

  // ---- hover ----
  // Mouse moves without a press: the hover kind, the control's cursor and
  // the balloon hint.
  void UpdateHoverCursor(int X, int Y);
  void ShowHoverHint();
  TCursorKind controlCursor() const { return controlCursor_; }
  TBalloonHintCore& balloon() { return balloon_; }

  // ---- dragging ----
  TCursorKind screenCursor() const { return screenCursor_; }
  void SetScreenCursor(TCursorKind Value);
  TDragWindowState& dragWindow() { return dragWindow_; }
  void dragWindowChanged() { shellChanged(); }

  // ---- duration editor ----
  // Opens the editor over the duration box under P; false when there is none.
  bool EditTimeAt(int X, int Y);
  const TDurationEditorState& editor() const { return editor_; }
  void EditorTextChanged(std::string Text) { editor_.text = std::move(Text); }
  // Enter applies, Escape closes without applying; true when handled.
  bool EditorKeyDown(TEditorKey Key);
  // A typed character as the editor takes it, 0 to discard it.
  char EditorKeyPress(char Typed) const { return filterEditorChar(Typed, decimalSeparator); }
  // The editor lost the focus: it applies.
  void EditorExit() {
    if (editor_.visible || FEditFrame.Index != -1) ApplyEditor(false);
  }
  // The shell's editor height, for placing it on the box's bottom.
  int editorHeight = 21;
  // The user's decimal mark, in the editor only.
  char decimalSeparator = '.';

  // The mouse point in client coordinates, now.
  Point pointer() const { return services_.pointer ? services_.pointer() : Point{-1, -1}; }
  bool clickStar() const { return FClickStar; }
  bool clickText() const { return FClickText; }
  bool mouseDownNow() const { return FMouseDown; }
  TMouseButton mouseButton() const { return FMouseButton; }

  // The cells of the last paint, left to right, and the first placeholder's
  // box (kNoRect when it was not drawn with its hint picture).
  std::vector<TFrameImageInfo> CurrentFrames;
  raster::IntRect FAddFrameRect = kNoRect;

  // The auxiliary timer (drag auto-scroll, held arrows) and its job.
  ui::Timer& timerHelper() { return *FTimerHelper; }
  int timerHelperTag = kHelperDragScroll;
  // The open duration editor's cell (Index -1 while closed) and kind.
  TFrameImageInfo FEditFrame;
  bool FIsEditEffect = false;
  int CursorDragTag = kHoverNone;

  TBlockItems& blocks(TTimeLineMode mode) { return mode == tlmStoryBoard ? FStoryBoard : FTimeLine; }
  TBlockItems& currentBlocks() { return blocks(FMode); }

 private:
  bool selectCell(int Index, bool CallEvent, bool Transition);
  void hookOnSelect(TFrame* frame);
  // The frame index after frame `removed` went.
  void adjustFrameIndexAfterDelete(int removed);
  void rescale() { UpdateScrollRange(); }

  TTimeLineServices services_;
  int width_ = 0, height_ = 0;
  // Made at its size by the first paint or read after a resize.
  mutable raster::Bitmap32 Buffer;
  mutable bool bufferResized_ = false;
  void makeBuffer() const;
  std::array<raster::Bitmap32, 6> arrows_;
  bool leftArrowVisible_ = false, rightArrowVisible_ = false;
  bool scrollBarVisible_ = false;
  Point FStoryBoardRatio{4, 3};
  TBlockItems FStoryBoard{this};
  TBlockItems FTimeLine{this};
  int FFrameIndex = -1;
  TTimeLineMode FMode = tlmStoryBoard;
  std::unique_ptr<TFrameList> FFrameList;
  int FTrackIndex = -1;
  std::unique_ptr<TTrackList> FTrackList;
  int FOnChageLock = 0;
  TFrameNotifyEvent FOnSelectFrame;
  std::int64_t LastInvalidate = 0;
  TCustomBlock* FActiveBlock = nullptr;
  TMouseButton FMouseButton = mbLeft;
  bool FMouseDown = false;
  bool FClickStar = false, FClickText = false;
  std::unique_ptr<ui::Timer> FTimerHelper;
  void shellChanged() {
    if (onShellChanged) onShellChanged();
  }
  void setControlCursor(TCursorKind Value);
  TCursorKind controlCursor_ = crDefault;
  TCursorKind screenCursor_ = crDefault;
  TDragWindowState dragWindow_;
  TBalloonHintCore balloon_;
  TDurationEditorState editor_;
  bool applyingEditor_ = false;
  int wheelDelta_ = 0;
};

}  // namespace zt::controls
