#pragma once
// A timeline core (800 x 150 unless told) with the flat storyboard skin and named frames,
// driven by synthetic mouse events; the screen is the client moved by
// (1000, 500).

#include <string>
#include <vector>

#include "storyboard_flat_skin.h"
#include "timeline_fixture.h"

namespace zt::controls::testing {

// The flat skin and n frames named "0", "1", ..., with recorded selection events.
struct MouseFixture : TimelineFixture {
  explicit MouseFixture(int n, int height = 150, int width = 800) {
    setFlatStoryBoardSkin(timeline);
    timeline.setSize(width, height);
    addFrames(n);
    for (int i = 0; i < n; ++i) timeline.FrameList().GetFrame(i)->Name = std::to_string(i);
    timeline.SetOnSelectFrame([this](TFrame* frame) { selected.push_back(timeline.FrameList().IndexOf(frame)); });
    timeline.globalPointer = [this] { return Point{mouse.x + 1000, mouse.y + 500}; };
    g = block().geometry();
  }
  // A point on the slide part and on the transition part of cell i.
  Point slide(int i) const { return {g.Q(i, timeline.scrollPosition()) + g.LR + 10, g.T + 10}; }
  Point effect(int i) const { return {g.Q(i, timeline.scrollPosition()) + g.LR + g.FW + 5, g.T + 10}; }
  void press(Point p, TShiftState shift = 0, TMouseButton button = mbLeft) {
    mouse = p;
    timeline.MouseDown(button, shift | (button == mbLeft ? ssLeft : ssRight), p.x, p.y);
  }
  void move(Point p) {
    mouse = p;
    timeline.MouseMove(ssLeft, p.x, p.y);
  }
  // A move without a press.
  void hover(Point p) {
    mouse = p;
    timeline.MouseMove(0, p.x, p.y);
  }
  void release(Point p, TShiftState shift = 0, TMouseButton button = mbLeft) {
    mouse = p;
    timeline.MouseUp(button, shift, p.x, p.y);
  }
  void click(Point p, TShiftState shift = 0) {
    press(p, shift);
    release(p, shift);
  }
  void doubleClick(Point p) {
    click(p);
    press(p, ssDouble);
    release(p);
  }
  std::vector<int> selection() {
    std::vector<int> out;
    for (int i = 0; i < timeline.FrameList().Count(); ++i) {
      if (timeline.FrameList().GetFrame(i)->GetSelect()) out.push_back(i);
    }
    return out;
  }
  std::vector<int> order() {
    std::vector<int> out;
    for (int i = 0; i < timeline.FrameList().Count(); ++i) out.push_back(std::stoi(timeline.FrameList().GetFrame(i)->Name));
    return out;
  }

  TStoryBoardGeometry g;
  std::vector<int> selected;  // OnSelectFrame, by index
};

}  // namespace zt::controls::testing
