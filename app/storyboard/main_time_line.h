#pragma once
// The main window's storyboard timeline: the timeline control with the
// program's skin, its hints, its timers on the event loop, and the pictures
// of the transition cells, so that each cell shows its transition (a cell's
// EffectGroup 1, 2, 3 and EffectIndex pick the picture).
//
// The cell pictures are the program folder's
// Resources/Skin[/2x]/TimeLineEffects<group>/<index>.png, read once per
// process and scale and kept for every timeline after (the timeline does not
// own its lists).

#include <array>

#include "controls/widgets/timeline_core.h"

class QWidget;

namespace zt::controls {
class TTimeLine;
}

namespace zt::app {

// The skin's scale of the main window (1 at 96 dpi).
inline constexpr int kMainSkinScale = 1;

// A new timeline, named "TimeLine", child of parent, without its cells'
// pictures yet.
controls::TTimeLine* makeMainTimeLine(QWidget* parent);
// Gives the timeline's cells their transitions' pictures (each read when a
// cell first shows it) and repaints it; the main window does it once it has
// painted.
void showTransitionCellPictures(controls::TTimeLine& timeline);

// The three lists of cell pictures at a skin scale (2 reads the "2x"
// folder), every picture read. A picture that cannot be read stays empty in
// its place, so the cell of that transition draws no picture.
const std::array<controls::TBitmap32List, 3>& transitionCellPictures(int scale);

}  // namespace zt::app
