// Mouse presses, moves and releases of the storyboard block. Selection and
// dragging of cells by mouse are not built yet: a press reaches only the
// timeline's own star and text buttons.

#include "controls/widgets/storyboard_block.h"

namespace zt::controls {

void TStoryBoardBlock::MouseDown(TMouseButton, TShiftState, int X, int Y) {
  FMouseDown = {X, Y};
}

void TStoryBoardBlock::MouseMove(TShiftState, int, int) {}

void TStoryBoardBlock::MouseUp(TMouseButton, TShiftState, int, int) {}

}  // namespace zt::controls
