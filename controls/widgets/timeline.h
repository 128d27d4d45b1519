#pragma once
// The storyboard timeline control: a thin QWidget over TTimeLineCore with the
// skinned horizontal scroll bar and the two arrow buttons as children. It
// hands the core its size, keys and mouse events and shows the core's back
// buffer.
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

namespace zt::controls {

inline constexpr int kTimeLineScrollBarHeight = 14;
inline constexpr int kTimeLineScrollBarBottom = 8;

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

 private:
  void placeChildren();

  std::unique_ptr<GlyphTextPainter> ownText_;
  TImageScrollBar* scrollBar_;
  TImageButton* arrow1_;
  TImageButton* arrow2_;
  std::unique_ptr<TTimeLineCore> core_;
};

}  // namespace zt::controls
