#pragma once
// Shared handling of the program's thumbnail views (a scrolling grid of
// picture thumbnails): spreading the columns over the width, and what a mouse
// press does. The views themselves live in the user interface; these helpers
// see them through ThumbnailView.

namespace zt {

struct ThumbPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const ThumbPoint&, const ThumbPoint&) = default;
};

// A cell in content coordinates: y grows downwards from the top of the whole
// grid, independent of the scroll position. right and bottom are exclusive.
struct ThumbRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class ThumbnailView {
 public:
  virtual ~ThumbnailView() = default;

  // The image whose cell is under the view point (x, y), or -1.
  virtual int ImageAt(int x, int y) const = 0;
  virtual ThumbRect CellRect(int index) const = 0;
  // Height of the visible part of the grid, in pixels.
  virtual int VisibleHeight() const = 0;
  // The content y shown at the view's top, and scrolling to another.
  virtual int ScrollY() const = 0;
  virtual void ScrollTo(int y) = 0;

  virtual int ThumbnailWidth() const = 0;
  virtual int ClientWidth() const = 0;
  // The system's width of a vertical scroll bar.
  virtual int VerticalScrollBarWidth() const = 0;
  // Space left of, between and right of the columns.
  virtual void SetHorizontalBorder(int border) = 0;
  // Number of columns; -1 for as many as fit.
  virtual void SetGridWidth(int columns) = 0;

  virtual void ClearSelection() = 0;
  virtual void SelectOnly(int index) = 0;
  virtual bool IsSelected(int index) const = 0;
  // The per-image integer the view's owner keeps (1 marks the entry that
  // leads to the parent folder).
  virtual int ImageTag(int index) const = 0;
};

enum class MouseButton { Left, Right, Middle };

// Keys and buttons held at a press, as flags.
enum ShiftFlags : unsigned {
  kShiftNone = 0,
  kShiftShift = 1u << 0,
  kShiftAlt = 1u << 1,
  kShiftCtrl = 1u << 2,
  kShiftLeft = 1u << 3,
  kShiftRight = 1u << 4,
  kShiftMiddle = 1u << 5,
  kShiftDouble = 1u << 6,  // the press is the second of a double click
};

// Spreads the columns over the view's width: usable = client width − the
// vertical scroll bar's width − 4; columns = usable div thumbnail width. With
// a column or more the horizontal border becomes (usable mod thumbnail width)
// div (columns + 1) and the grid width -1; with none the border is 0 and the
// grid width 1. Nothing for no view.
void FitThumbnailGrid(ThumbnailView* view);

// Whether the image is among the view's selected images (false for no view).
bool IsThumbnailSelected(const ThumbnailView* view, int index);

struct ThumbnailPress {
  int index = -1;        // the image pressed, -1 for none
  ThumbPoint offset;     // the press position inside the image's cell on screen
  bool mayDrag = false;  // the press may start dragging the image
};

// A mouse press at the view point (x, y). A double click answers false and
// changes nothing. Otherwise the image under the point is scrolled fully
// into view; a press on no image clears the selection; a press on an image
// that is not selected, with neither Ctrl nor Shift held, makes it the only
// selected image (with them the view's own multiple selection applies). The
// offset is measured after the scroll, so it is where the pointer is inside
// the cell as the view now shows it. Dragging may start from the left button
// on an image whose tag is not 1. Answers true. No view answers false.
bool SelectThumbnailAt(ThumbnailView* view, MouseButton button, unsigned shift, int x, int y,
                       ThumbnailPress& press);

}  // namespace zt
