/*
 * Turns a mouse press and move on a thumbnail into a drag that the timeline answers with a drop
 * index. TDragGesture decides when a drag starts, and runDrag then waits in runner while the event
 * filter on the timeline passes pointer events to dragOver, dragLeave and drop. These share
 * running_, mode_ and dropped_, which matter only during a run: drop stores the index and runDrag
 * returns it once runner ends.
 */
#include "app/browser/drag_drop_form.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

#include <cstdlib>

#include "controls/widgets/timeline.h"

namespace zt::app {

namespace {

// Three stacked sheets: the picture of a drag of several items.
QImage makeSeveralPicture() {
  const int size = TDragDropForm::kClientSize;
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor fills[] = {QColor(160, 172, 190), QColor(196, 206, 222), QColor(240, 244, 250)};
  for (int i = 0; i < 3; ++i) {
    // Each sheet sits 12 px right of and above the one before, from (10, 34) to (34, 10), and
    // covers part of it.
    const QRect sheet(10 + i * 12, 34 - i * 12, 70, 56);
    painter.setPen(QPen(QColor(70, 80, 96), 2));
    painter.setBrush(fills[i]);
    painter.drawRoundedRect(sheet, 4, 4);
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(46, 169, 209));
  painter.drawEllipse(QRect(70, 70, 40, 40));
  painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(90, 79, 90, 101);
  painter.drawLine(79, 90, 101, 90);
  return image;
}

controls::Point timeLinePoint(QPoint pos) { return controls::Point{pos.x(), pos.y()}; }

}  // namespace

void TDragGesture::press(QPoint pos, QPoint offset, bool mayDrag) {
  DragDropProcess = mayDrag;
  DragDropBegin = pos;
  MouseDxDy = offset;
}

bool TDragGesture::move(QPoint pos, bool leftHeld) {
  // The button may have been released outside the view, so a move without it also disarms.
  if (!leftHeld) DragDropProcess = false;
  if (!DragDropProcess) return false;
  // A move of 3 px on both axes does not start the drag yet; 4 px on one axis does.
  if (std::abs(pos.x() - DragDropBegin.x()) <= kStartDistance &&
      std::abs(pos.y() - DragDropBegin.y()) <= kStartDistance)
    return false;
  DragDropProcess = false;
  return true;
}

TDragDropForm::TDragDropForm(controls::TTimeLine& timeLine) : timeLine_(timeLine), several_(makeSeveralPicture()) {
  setObjectName("DragDropForm");
  runner = [](QDrag& drag) { drag.exec(Qt::CopyAction); };
  timeLine_.setAcceptDrops(true);
  timeLine_.installEventFilter(this);
}

TDragDropForm::~TDragDropForm() { timeLine_.removeEventFilter(this); }

QPixmap TDragDropForm::dragPicture(const QImage& thumbnail, bool several) const {
  // A missing thumbnail falls back to the several-items picture, so the drag has something to
  // show.
  const QImage& source = several || thumbnail.isNull() ? several_ : thumbnail;
  QImage picture(source.size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setOpacity(kAlphaBlendValue / 255.0);
  painter.drawImage(0, 0, source);
  painter.end();
  return QPixmap::fromImage(picture);
}

std::optional<int> TDragDropForm::runDrag(QWidget* source, controls::TMovingMode mode, const QImage& thumbnail,
                                          bool several, QPoint hotSpot) {
  if (running_ || source == nullptr) return std::nullopt;
  // source is the parent, so the drag can be deleted with it while runner is going; the QPointer
  // then reads null.
  QPointer<QDrag> drag = new QDrag(source);
  auto* data = new QMimeData;
  data->setData(kMimeType, QByteArray());
  drag->setMimeData(data);
  drag->setPixmap(dragPicture(thumbnail, several));
  drag->setHotSpot(several ? QPoint(kClientSize / 2, kClientSize / 2) : hotSpot);
  mode_ = mode;
  running_ = true;
  dropped_.reset();
  runner(*drag);
  running_ = false;
  mode_ = controls::mmNone;
  if (drag) drag->deleteLater();
  // Without a drop the timeline may still show its mark, so it is cleared here.
  if (!dropped_) timeLine_.core().StopMoving();
  return dropped_;
}

void TDragDropForm::dragOver(QPoint pos) {
  if (running_) timeLine_.core().StartMoving(mode_, timeLinePoint(pos));
}

void TDragDropForm::dragLeave() {
  if (running_) timeLine_.core().StopMoving();
}

void TDragDropForm::drop(QPoint pos) {
  if (!running_) return;
  // The mark is moved to the release point first, so that StopMoving answers for this place and
  // not for the last move.
  timeLine_.core().StartMoving(mode_, timeLinePoint(pos));
  dropped_ = timeLine_.core().StopMoving();
}

bool TDragDropForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &timeLine_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* move = static_cast<QDragMoveEvent*>(event);
      if (!running_ || !move->mimeData()->hasFormat(kMimeType)) return false;
      move->acceptProposedAction();
      dragOver(move->position().toPoint());
      return true;
    }
    case QEvent::DragLeave:
      dragLeave();
      // A leave event carries no data to check, so running_ alone tells this form's drag from
      // others.
      return running_;
    case QEvent::Drop: {
      auto* dropped = static_cast<QDropEvent*>(event);
      if (!running_ || !dropped->mimeData()->hasFormat(kMimeType)) return false;
      dropped->acceptProposedAction();
      drop(dropped->position().toPoint());
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace zt::app
