#pragma once
// The key-frame strip under the slide editor's 3D panel: a time scale of the
// edited slide with its transition bands and one numbered mark per key frame
// of the selected layer. A press or drag moves through the slide's time; a
// drag on a mark other than the first moves that key frame in time. The
// rules live in TKeyFrameBrowserCore (app/editor/core/key_frame_strip.h);
// this widget paints its layout and hands it the mouse.
//
// The owner sets the times, the key frames and the show, listens to
// OnChangeKeyFrame (every pointer movement with the button down) and to
// OnDblClick, and reads ActiveKeyFrame and MousePosition there: a double
// click off every mark leaves ActiveKeyFrame at -1.

#include <QImage>
#include <QWidget>
#include <functional>

#include "app/editor/core/key_frame_strip.h"

namespace zt::app {

class TKeyFrameBrowser : public QWidget {
 public:
  explicit TKeyFrameBrowser(QWidget* parent = nullptr);

  int StartTime() const { return core_.StartTime; }
  void SetStartTime(int value);
  int EndTime() const { return core_.EndTime; }
  void SetEndTime(int value);
  int OffsetLeftTime() const { return core_.OffsetLeftTime; }
  void SetOffsetLeftTime(int value);
  int OffsetRightTime() const { return core_.OffsetRightTime; }
  void SetOffsetRightTime(int value);
  engine::TKeyFrames* KeyFrames() const { return core_.KeyFrames; }
  void SetKeyFrames(engine::TKeyFrames* value);
  engine::TSlideContainer* SlideShow() const { return core_.SlideShow; }
  void SetSlideShow(engine::TSlideContainer* value) { core_.SlideShow = value; }
  bool ShowKeyFrames() const { return core_.ShowKeyFrames; }
  void SetShowKeyFrames(bool value);
  // The mark's picture; the strip keeps its own copy.
  const QImage& ImageKeyFrame() const { return image_; }
  void SetImageKeyFrame(const QImage& value);
  int ActiveKeyFrame() const { return core_.ActiveKeyFrame; }
  void SetActiveKeyFrame(int value) { core_.ActiveKeyFrame = value; }
  float MousePosition() const { return core_.MousePosition; }

  std::function<void()> OnChangeKeyFrame;
  std::function<void()> OnDblClick;

  int KeyFrameAtPoint(int x, int y) const { return core_.KeyFrameAtPoint(x, y); }
  const editor::TKeyFrameBrowserCore& core() const { return core_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  editor::TKeyFrameBrowserCore core_;
  QImage image_;
};

}  // namespace zt::app
