#pragma once
// Dragging items of the main window's browsers (photos, templates, effects,
// transitions) onto the storyboard timeline.
//
// TDragGesture is the mouse side, one per thumbnail view: a press on an item
// that may be dragged arms it (DragDropProcess, with the press point
// DragDropBegin and the press offset inside the thumbnail MouseDxDy); a move
// of more than 3 px in either direction with the left button held starts the
// drag, once; a release or a move without the button disarms it.
//
// TDragDropForm, made right after the main window and living until exit,
// runs the drag: it makes the picture that follows the pointer (a copy of the
// pressed thumbnail, or a fixed "several items" picture, at alpha 125, held at
// MouseDxDy), and while the pointer is over the timeline has the timeline mark
// the drop place (StartMoving in the source's mode); away from it the mark
// goes (StopMoving). A release over the timeline answers StopMoving's index;
// a release elsewhere, or Escape, answers nothing and the source does
// nothing.
//
// The drag itself is a QDrag started through `runner`: the program's runs
// QDrag::exec; gui tests put their own that plays the pointer over the
// timeline through dragOver/dragLeave/drop.
//
//   if (gesture.move(event->pos(), event->buttons() & Qt::LeftButton)) {
//     std::optional<int> index = context.dragDrop->runDrag(
//         view, controls::mmFrame, view->item(i).picture, several, gesture.MouseDxDy);
//     if (index) addAt(*index);
//   }

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPoint>

#include <functional>
#include <optional>

#include "controls/widgets/timeline_types.h"

class QDrag;
class QWidget;

namespace zt::controls {
class TTimeLine;
}

namespace zt::app {

class TDragGesture {
 public:
  // More than this many pixels away from the press in either direction
  // starts the drag.
  static constexpr int kStartDistance = 3;

  // A press at pos, offset inside the pressed thumbnail; armed only when the
  // press may drag (the left button on an item that can be dragged).
  void press(QPoint pos, QPoint offset, bool mayDrag);
  // A move: true exactly once per press, when the drag is to start.
  bool move(QPoint pos, bool leftHeld);
  void release() { DragDropProcess = false; }

  bool DragDropProcess = false;
  QPoint DragDropBegin;
  QPoint MouseDxDy;
};

class TDragDropForm : public QObject {
 public:
  static constexpr int kAlphaBlendValue = 125;
  static constexpr int kClientSize = 121;
  // The drag's data type: the timeline takes drags of this type only.
  static constexpr const char* kMimeType = "application/x-zentavo-browser-drag";

  explicit TDragDropForm(controls::TTimeLine& timeLine);
  ~TDragDropForm() override;

  // Runs a drag from source. Answers the timeline's drop index when the
  // drag ended over the timeline, nothing otherwise. A drag already running
  // answers nothing at once.
  std::optional<int> runDrag(QWidget* source, controls::TMovingMode mode, const QImage& thumbnail,
                             bool several, QPoint hotSpot);

  // The picture that follows the pointer: the thumbnail, or with several
  // the several-items picture, at alpha 125.
  QPixmap dragPicture(const QImage& thumbnail, bool several) const;
  // The fixed picture of a drag of several items.
  const QImage& severalPicture() const { return several_; }

  // The pointer of a running drag over the timeline at pos (timeline
  // coordinates), leaving it, and released over it.
  void dragOver(QPoint pos);
  void dragLeave();
  void drop(QPoint pos);

  bool dragging() const { return running_; }

  // Plays a started drag; the program's runs QDrag::exec.
  std::function<void(QDrag& drag)> runner;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  controls::TTimeLine& timeLine_;
  QImage several_;
  controls::TMovingMode mode_ = controls::mmNone;
  bool running_ = false;
  std::optional<int> dropped_;
};

}  // namespace zt::app
