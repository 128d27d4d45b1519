#include "foundation/thumbnail_view.h"

namespace zt {

void FitThumbnailGrid(ThumbnailView* view) {
  if (view == nullptr) return;
  const int usable = view->ClientWidth() - view->VerticalScrollBarWidth() - 4;
  const int thumb = view->ThumbnailWidth();
  const int columns = (thumb > 0 && usable > 0) ? usable / thumb : 0;
  if (columns >= 1) {
    view->SetHorizontalBorder((usable % thumb) / (columns + 1));
    view->SetGridWidth(-1);
  } else {
    view->SetHorizontalBorder(0);
    view->SetGridWidth(1);
  }
}

bool IsThumbnailSelected(const ThumbnailView* view, int index) {
  return view != nullptr && view->IsSelected(index);
}

bool SelectThumbnailAt(ThumbnailView* view, MouseButton button, unsigned shift, int x, int y,
                       ThumbnailPress& press) {
  press = ThumbnailPress{};
  if (view == nullptr || (shift & kShiftDouble) != 0) return false;

  const int index = view->ImageAt(x, y);
  press.index = index;
  if (index < 0) {
    press.index = -1;
    view->ClearSelection();
    return true;
  }

  const ThumbRect cell = view->CellRect(index);
  const int scroll = view->ScrollY();
  if (cell.bottom - scroll > view->VisibleHeight()) {
    view->ScrollTo(cell.bottom - view->VisibleHeight());
  } else if (cell.top < scroll) {
    view->ScrollTo(cell.top);
  }
  press.offset = ThumbPoint{x - cell.left, y - (cell.top - view->ScrollY())};

  if (!view->IsSelected(index) && (shift & (kShiftCtrl | kShiftShift)) == 0) view->SelectOnly(index);

  press.mayDrag = view->ImageTag(index) != 1 && button == MouseButton::Left;
  return true;
}

}  // namespace zt
