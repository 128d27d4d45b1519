#pragma once
// One rule for every button that carries a caption: the caption is shown
// only when it fits whole into the room the button leaves for its label;
// otherwise the button shows its picture alone and carries the caption as
// its hint. A caption is never cut.
//
// Buttons that a layout rule widens and narrows with their panel (a width
// with the caption from some panel width on, a narrow picture-only width
// below it) keep their designed widths where the caption fits them; where
// the program's fonts need more, the button grows to what the caption needs
// and the panel width from which it shows the caption grows by as much, so
// the buttons beside it keep their room.

namespace zt::ui {

// A caption of captionWidth pixels fits whole into a label room of
// roomWidth pixels.
bool captionFits(int captionWidth, int roomWidth);

// Where a collapsing button shows its caption and how wide it is then.
struct CaptionLayout {
  int fromPanelWidth;  // the panel width from which the caption shows
  int captionedWidth;  // the button's width with its caption
};

// The designed layout widened to the width the caption needs whole (the
// caption's own width plus what the button's frame and padding take).
CaptionLayout widenedCaptionLayout(CaptionLayout designed, int neededWidth);

// Whether a collapsing button shows its caption in a panel of panelWidth.
bool showsCaption(CaptionLayout layout, int panelWidth);

}  // namespace zt::ui
