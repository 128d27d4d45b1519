#pragma once
// The storyboard timeline control: a thin QWidget over TTimeLineCore with the
// skinned horizontal scroll bar and the two arrow buttons as children. It
// hands the core its size, keys, mouse and wheel events and shows the core's
// back buffer, and follows what the core asks for: the cursors, the window
// that follows a dragged cell, the hint window and the duration editor.
//
// The control takes the keyboard focus and keeps Left and Right for itself
// (they move the selection). The timers and the tick clock are the program's
// (ui::QtTimerFactory, ui::SteadyTickClock); texts are drawn with FreeType
// glyphs unless another painter is given.

#include <QWidget>
#include <memory>

#include "controls/widgets/image_button.h"
#include "controls/widgets/image_scroll_bar.h"
#include "controls/widgets/timeline_core.h"

class QMenu;

namespace zt::controls {

class TFormTimeLineMoving;
class TTimeLineDurationEdit;
class TTimeLineHintWindow;

inline constexpr int kTimeLineScrollBarHeight = 14;
inline constexpr int kTimeLineScrollBarBottom = 8;
// The storyboard's band under the music bar: it holds the scroll bar, which
// comes with more cells than fit, so the bar never covers the music line.
inline constexpr int kTimeLineScrollBarBand = kTimeLineScrollBarBottom + kTimeLineScrollBarHeight + 2;

class TTimeLine : public QWidget {
 public:
  TTimeLine(ui::TimerFactory& timers, ui::TickClock& clock, QWidget* parent = nullptr, TextPainter* text = nullptr);
  ~TTimeLine() override;

  TTimeLineCore& core() { return *core_; }
  const TTimeLineCore& core() const { return *core_; }
  TImageScrollBar& scrollBarWidget() { return *scrollBar_; }
  TImageButton& leftArrow() { return *arrow1_; }
  TImageButton& rightArrow() { return *arrow2_; }

  // The arrow pictures go to the core (for the layout) and to the buttons.
  void SetArrowPicture(TTimeLineCore::TArrowPicture which, const raster::Bitmap32& Value);

  // The menu of a right click on the music bar, and the control's own menu
  // elsewhere (not owned; null for none).
  QMenu* PopupTracksMenu = nullptr;
  QMenu* PopupMenu = nullptr;

  // The drag window (null before the first drag), the duration editor and
  // the hint window, as the core last asked for them.
  TFormTimeLineMoving* dragWindow() const { return dragWindow_; }
  TTimeLineDurationEdit& durationEditor() const { return *editor_; }
  TTimeLineHintWindow* hintWindow() const { return hint_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void placeChildren();
  // Follows the core's drag window, cursors, balloon and editor.
  void followCore();
  void rememberPointer(const QPointF& global) { lastGlobal_ = global.toPoint(); }

  std::unique_ptr<GlyphTextPainter> ownText_;
  TImageScrollBar* scrollBar_;
  TImageButton* arrow1_;
  TImageButton* arrow2_;
  std::unique_ptr<TTimeLineCore> core_;
  TTimeLineDurationEdit* editor_ = nullptr;
  TFormTimeLineMoving* dragWindow_ = nullptr;
  TTimeLineHintWindow* hint_ = nullptr;
  QPoint lastGlobal_;
  bool overrideCursor_ = false;
};

}  // namespace zt::controls
