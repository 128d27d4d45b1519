#include "controls/widgets/timeline.h"

#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zt::controls {

namespace {

TMouseButton buttonOf(Qt::MouseButton b) {
  return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

TShiftState shiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons held) {
  TShiftState s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (held & Qt::LeftButton) s |= ssLeft;
  if (held & Qt::RightButton) s |= ssRight;
  if (held & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

}  // namespace

TTimeLine::TTimeLine(ui::TimerFactory& timers, ui::TickClock& clock, QWidget* parent, TextPainter* text)
    : QWidget(parent),
      ownText_(text ? nullptr : std::make_unique<GlyphTextPainter>()),
      scrollBar_(new TImageScrollBar(timers, this)),
      arrow1_(new TImageButton(this)),
      arrow2_(new TImageButton(this)) {
  core_ = std::make_unique<TTimeLineCore>(TTimeLineServices{
      timers, clock, text ? *text : *ownText_, scrollBar_->core(),
      [this] {
        const QPoint p = mapFromGlobal(QCursor::pos());
        return Point{p.x(), p.y()};
      },
      [this] { update(); }});
  core_->onTakeFocus = [this] {
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  };
  core_->onScrollTakeFocus = [this] {
    if (!hasFocus() && isEnabled() && isVisible() && window()->isEnabled() && window()->isVisible()) {
      setFocus(Qt::OtherFocusReason);
    }
  };
  arrow1_->setCursor(Qt::PointingHandCursor);
  arrow2_->setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  placeChildren();
}

TTimeLine::~TTimeLine() = default;

void TTimeLine::SetArrowPicture(TTimeLineCore::TArrowPicture which, const raster::Bitmap32& Value) {
  core_->SetArrowPicture(which, Value);
  TImageButton* button = which <= TTimeLineCore::ArrowLeft3 ? arrow1_ : arrow2_;
  static constexpr TImageButtonPicture looks[] = {TImageButtonPicture::NormalImage, TImageButtonPicture::MoveImage,
                                                 TImageButtonPicture::DownImage};
  button->setPicture(looks[which % 3], Value);
  placeChildren();
}

void TTimeLine::placeChildren() {
  const int aw = core_->GetArrowPicture(TTimeLineCore::ArrowLeft1).width();
  const int ar = core_->GetArrowPicture(TTimeLineCore::ArrowRight1).width();
  arrow1_->setGeometry(0, 0, aw, height());
  arrow2_->setGeometry(width() - ar, 0, ar, height());
  // The bar's margins leave room for the arrows.
  const int left = aw - 4, right = ar - 4;
  scrollBar_->setGeometry(left, height() - kTimeLineScrollBarBottom - kTimeLineScrollBarHeight,
                          std::max(0, width() - left - right), kTimeLineScrollBarHeight);
}

bool TTimeLine::event(QEvent* e) {
  // Left and Right belong to the control, never to focus navigation.
  if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right) {
      e->accept();
      if (e->type() == QEvent::ShortcutOverride) return true;
    }
  }
  return QWidget::event(e);
}

void TTimeLine::paintEvent(QPaintEvent*) {
  core_->Paint();
  const bool barVisible = core_->scrollBarVisible();
  if (scrollBar_->isVisible() != barVisible) scrollBar_->setVisible(barVisible);
  if (arrow1_->isVisible() != core_->leftArrowVisible()) arrow1_->setVisible(core_->leftArrowVisible());
  if (arrow2_->isVisible() != core_->rightArrowVisible()) arrow2_->setVisible(core_->rightArrowVisible());
  const raster::Bitmap32& buffer = core_->GetBuffer();
  QPainter painter(this);
  if (buffer.empty()) return;
  const QImage image(reinterpret_cast<const uchar*>(buffer.bits()), buffer.width(), buffer.height(),
                     buffer.width() * 4, QImage::Format_ARGB32);
  painter.fillRect(rect(), QColor(192, 192, 192));  // the panel's silver where nothing is drawn
  painter.drawImage(0, 0, image);
}

void TTimeLine::resizeEvent(QResizeEvent*) {
  core_->setSize(width(), height());
  placeChildren();
}

void TTimeLine::keyPressEvent(QKeyEvent* event) {
  TTimeLineKey key = kOtherKey;
  if (event->key() == Qt::Key_Left) key = kKeyLeft;
  else if (event->key() == Qt::Key_Right) key = kKeyRight;
  else if (event->key() == Qt::Key_Delete) key = kKeyDelete;
  if (core_->KeyDown(key, shiftOf(event->modifiers(), Qt::NoButton))) event->accept();
  else QWidget::keyPressEvent(event);
}

void TTimeLine::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  core_->MouseDown(buttonOf(event->button()), shiftOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TTimeLine::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  core_->MouseDown(buttonOf(event->button()), shiftOf(event->modifiers(), event->buttons()) | ssDouble, p.x(), p.y());
}

void TTimeLine::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  core_->MouseMove(shiftOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TTimeLine::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  core_->MouseUp(buttonOf(event->button()), shiftOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TTimeLine::enterEvent(QEnterEvent*) { core_->RepaintNow(); }

void TTimeLine::leaveEvent(QEvent*) { core_->RepaintNow(); }

}  // namespace zt::controls
