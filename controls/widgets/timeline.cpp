/*
 * Puts the timeline core into a Qt widget. Qt's mouse, key, wheel and size events are translated
 * and passed to the core, which reports back through hooks: one asks for a repaint, another calls
 * followCore to bring the cursor, drag window, hint and duration editor in line with the core's
 * state. paintEvent lets the core paint into its buffer and copies that to the screen. The scroll
 * bar and arrow buttons are child widgets placed around the core's picture, and the arrows report
 * presses straight to the core.
 */
#include "controls/widgets/timeline.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "controls/widgets/storyboard_block.h"
#include "controls/widgets/timeline_drag_window.h"
#include "controls/widgets/timeline_duration_edit.h"
#include "controls/widgets/timeline_hint_window.h"

namespace zt::controls {

namespace {

// A button other than right or middle counts as the left one.
TMouseButton buttonOf(Qt::MouseButton b) {
  return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

// Qt's set of held buttons includes the button just pressed but not the one just released, so
// ssLeft is set on a left press and missing on its release.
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
  // The scroll bar must exist by now, as the core is given the bar's own core. The widget's own
  // text painter is made only when the caller passes none.
  core_ = std::make_unique<TTimeLineCore>(TTimeLineServices{
      timers, clock, text ? *text : *ownText_, scrollBar_->core(),
      [this] {
        const QPoint p = mapFromGlobal(QCursor::pos());
        return Point{p.x(), p.y()};
      },
      [this] { update(); }});
  core_->StoryBoardBottom = kTimeLineScrollBarBand;
  core_->onTakeFocus = [this] {
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  };
  core_->onScrollTakeFocus = [this] {
    // Focus is taken only when the widget and its window are both enabled and visible.
    if (!hasFocus() && isEnabled() && isVisible() && window()->isEnabled() && window()->isVisible()) {
      setFocus(Qt::OtherFocusReason);
    }
  };
  core_->globalPointer = [this] { return Point{lastGlobal_.x(), lastGlobal_.y()}; };
  core_->onShellChanged = [this] { followCore(); };
  const QString mark = QLocale().decimalPoint();
  // The core holds the mark in a single char, so only a one-character ASCII mark is taken over.
  // With any other the core keeps the separator it has.
  if (mark.size() == 1 && mark[0].unicode() < 128) core_->decimalSeparator = static_cast<char>(mark[0].unicode());
  editor_ = new TTimeLineDurationEdit(*core_, this);
  core_->editorHeight = editor_->sizeHint().height();
  arrow1_->setCursor(Qt::PointingHandCursor);
  arrow2_->setCursor(Qt::PointingHandCursor);
  arrow1_->OnMouseDown = [this] { core_->ArrowMouseDown(false); };
  arrow1_->OnMouseUp = [this] { core_->ArrowMouseUp(false); };
  arrow2_->OnMouseDown = [this] { core_->ArrowMouseDown(true); };
  arrow2_->OnMouseUp = [this] { core_->ArrowMouseUp(true); };
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // Tells Qt not to clear the background first, which avoids flicker and leaves filling the area
  // to paintEvent.
  setAttribute(Qt::WA_OpaquePaintEvent);
  placeChildren();
}

// The hooks are cut first, so the core cannot call into a half-destroyed widget. An override
// cursor belongs to the whole application and would outlive the widget if it were not restored
// here.
TTimeLine::~TTimeLine() {
  core_->onShellChanged = nullptr;
  core_->onTakeFocus = nullptr;
  if (overrideCursor_) QGuiApplication::restoreOverrideCursor();
}

// Compares the core's state with what the widgets show and changes what differs, so it can run
// after any change and any number of times.
void TTimeLine::followCore() {
  TTimeLineCore& t = *core_;
  setCursor(t.controlCursor() == crHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
  const bool dragCursor = t.screenCursor() == crDrag;
  // Qt stacks override cursors, so each set needs exactly one restore. The flag lets only a change
  // through, and repeated calls during a drag add nothing to the stack.
  if (dragCursor != overrideCursor_) {
    if (dragCursor) QGuiApplication::setOverrideCursor(Qt::DragMoveCursor);
    else QGuiApplication::restoreOverrideCursor();
    overrideCursor_ = dragCursor;
  }

  const TDragWindowState& drag = t.dragWindow();
  if (drag.created && !dragWindow_) dragWindow_ = new TFormTimeLineMoving(this, windowsCannotBePlaced());
  if (dragWindow_) {
    if (drag.visible) {
      // While the window is shown, the picture is replaced only when its width changes; other
      // calls just move the window.
      if (dragWindow_->picture().width() != drag.picture.width() || !dragWindow_->isVisible()) {
        dragWindow_->setPicture(drag.picture);
      }
      // Moved before it is shown, so it does not flash at its old place.
      dragWindow_->moveToScreen(QPoint(drag.topLeft.x, drag.topLeft.y));
      if (!dragWindow_->isVisible()) {
        dragWindow_->show();
        if (dragWindow_->isOverlay()) dragWindow_->raise();  // above the scroll bar and the editor
      }
    } else if (dragWindow_->isVisible()) {
      dragWindow_->hide();
      dragWindow_->setPicture(drag.picture);
    }
  }

  TBalloonHintCore& balloon = t.balloon();
  if (balloon.visible()) {
    if (!hint_) hint_ = new TTimeLineHintWindow(this);
    hint_->setTitle(QString::fromStdString(balloon.Title()));
    hint_->move(balloon.position().x, balloon.position().y);
    hint_->show();
  } else if (hint_) {
    hint_->hide();
  }

  const TDurationEditorState& edit = t.editor();
  if (edit.visible) {
    const QString text = QString::fromStdString(edit.text);
    // Place, focus and selection are set only on opening. Later calls write the text only if it
    // differs, so they leave the selection alone while someone is typing.
    if (!editor_->isVisible()) {
      editor_->setGeometry(edit.bounds.left, edit.bounds.top, edit.bounds.width(), edit.bounds.height());
      editor_->setText(text);
      editor_->show();
      editor_->setFocus(Qt::OtherFocusReason);
      editor_->selectAll();
    } else if (editor_->text() != text) {
      editor_->setText(text);
    }
  } else if (editor_->isVisible()) {
    editor_->hide();
  }
}

void TTimeLine::SetArrowPicture(TTimeLineCore::TArrowPicture which, const raster::Bitmap32& Value) {
  core_->SetArrowPicture(which, Value);
  // Relies on the enum's order, the three left pictures first and then the three right ones. The
  // remainder by 3 picks the look, so value 4 gives 1, the MoveImage of the right arrow.
  TImageButton* button = which <= TTimeLineCore::ArrowLeft3 ? arrow1_ : arrow2_;
  static constexpr TImageButtonPicture looks[] = {TImageButtonPicture::NormalImage, TImageButtonPicture::MoveImage,
                                                 TImageButtonPicture::DownImage};
  button->setPicture(looks[which % 3], Value);
  // The widths of the first arrow pictures set the layout, so a new picture may move the buttons
  // and the bar.
  placeChildren();
}

void TTimeLine::placeChildren() {
  const int aw = core_->GetArrowPicture(TTimeLineCore::ArrowLeft1).width();
  const int ar = core_->GetArrowPicture(TTimeLineCore::ArrowRight1).width();
  arrow1_->setGeometry(0, 0, aw, height());
  arrow2_->setGeometry(width() - ar, 0, ar, height());
  // The bar's margins leave room for the arrows.
  const int left = aw - 4, right = ar - 4;
  // The bar reaches 4 pixels under each arrow: with arrows 20 wide in a widget of 400 it starts at
  // 16 and is 368 wide. A widget narrower than the margins gives a width of 0, not a negative one.
  scrollBar_->setGeometry(left, height() - kTimeLineScrollBarBottom - kTimeLineScrollBarHeight,
                          std::max(0, width() - left - right), kTimeLineScrollBarHeight);
}

bool TTimeLine::event(QEvent* e) {
  // Left and Right belong to the control, never to focus navigation.
  if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right) {
      e->accept();
      // Accepting the override makes Qt deliver the key as an ordinary press and not as a
      // shortcut. That press then goes on to keyPressEvent through QWidget::event.
      if (e->type() == QEvent::ShortcutOverride) return true;
    }
  }
  return QWidget::event(e);
}

void TTimeLine::paintEvent(QPaintEvent*) {
  // The core paints first, so the visibility flags and the buffer read below belong to this frame.
  core_->Paint();
  const bool barVisible = core_->scrollBarVisible();
  // Changed only on a difference, so a frame that needs no change does not call setVisible from
  // inside a paint.
  if (scrollBar_->isVisible() != barVisible) scrollBar_->setVisible(barVisible);
  if (arrow1_->isVisible() != core_->leftArrowVisible()) arrow1_->setVisible(core_->leftArrowVisible());
  if (arrow2_->isVisible() != core_->rightArrowVisible()) arrow2_->setVisible(core_->rightArrowVisible());
  const raster::Bitmap32& buffer = core_->GetBuffer();
  QPainter painter(this);
  if (buffer.empty()) return;
  // The image uses the buffer's memory without copying it, so the buffer must stay unchanged until
  // drawImage is done. Rows are taken as packed, 4 bytes a pixel.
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
  // Other keys reach the core too, as kOtherKey. One it does not take goes to the base class,
  // which leaves it to the parent.
  if (core_->KeyDown(key, shiftOf(event->modifiers(), Qt::NoButton))) event->accept();
  else QWidget::keyPressEvent(event);
}

void TTimeLine::mousePressEvent(QMouseEvent* event) {
  // Stored before the core runs, because the core may ask for the global position through its
  // globalPointer hook while it handles the press.
  rememberPointer(event->globalPosition());
  const QPoint p = event->position().toPoint();
  core_->MouseDown(buttonOf(event->button()), shiftOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TTimeLine::mouseDoubleClickEvent(QMouseEvent* event) {
  rememberPointer(event->globalPosition());
  const QPoint p = event->position().toPoint();
  // Qt sends this event in place of the second press, so the core gets it as a MouseDown marked
  // with ssDouble.
  core_->MouseDown(buttonOf(event->button()), shiftOf(event->modifiers(), event->buttons()) | ssDouble, p.x(), p.y());
}

void TTimeLine::mouseMoveEvent(QMouseEvent* event) {
  rememberPointer(event->globalPosition());
  const QPoint p = event->position().toPoint();
  core_->MouseMove(shiftOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TTimeLine::mouseReleaseEvent(QMouseEvent* event) {
  rememberPointer(event->globalPosition());
  const QPoint p = event->position().toPoint();
  core_->MouseUp(buttonOf(event->button()), shiftOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

// No position is passed on entering or leaving; the core can ask for the pointer through the
// function given to it in the constructor.
void TTimeLine::enterEvent(QEnterEvent*) { core_->RepaintNow(); }

void TTimeLine::leaveEvent(QEvent*) { core_->RepaintNow(); }

void TTimeLine::wheelEvent(QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  // Sideways movement counts only when there is no vertical one.
  core_->MouseWheel(delta.y() != 0 ? delta.y() : delta.x());
  event->accept();
}

void TTimeLine::contextMenuEvent(QContextMenuEvent* event) {
  const TStoryBoardBlock* block = core_->StoryBoard();
  // The tracks menu needs all three: a menu set, a block present and the pointer mode sbmMusic.
  // Otherwise PopupMenu is used, which may be null; the event is accepted even then, so it does
  // not travel on to the parent.
  QMenu* menu = PopupTracksMenu && block && block->GetMouseMode() == sbmMusic ? PopupTracksMenu : PopupMenu;
  if (menu) menu->popup(event->globalPos());
  event->accept();
}

}  // namespace zt::controls
