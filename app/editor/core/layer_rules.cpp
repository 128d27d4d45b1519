/*
 * Collects small independent calculations for the slide editor; they share no state, and only
 * FitGalleryGrid changes an object it is given. PercentEditValue is the common parser for typed
 * numbers: the shape options replace an unreadable text with their own default, while
 * TextSizeScale answers none. The gradient functions and the corner radius functions come in pairs
 * that convert in opposite directions, so a change to one side needs the same change to the other.
 */
#include "app/editor/core/layer_rules.h"

#include <cctype>
#include <cmath>
#include <filesystem>

#include "foundation/thumbnail_view.h"

namespace zt::app::editor {

// With a client width of 520, a scroll bar of 20 and thumbnails of 150, 500 pixels hold 3 columns;
// the 50 left over are split among 4 gaps, giving a border of 12. A thumbnail width of 0 gives no
// columns instead of a division by zero.
GalleryGrid GalleryGridFor(int clientWidth, int scrollBarWidth, int thumbWidth) {
  GalleryGrid grid;
  const int usable = clientWidth - scrollBarWidth;
  grid.columns = thumbWidth > 0 && usable > 0 ? usable / thumbWidth : 0;
  if (grid.columns >= 1) {
    grid.border = (usable % thumbWidth) / (grid.columns + 1);
    grid.gridWidth = -1;
  } else {
    grid.border = 0;
    grid.gridWidth = 1;
  }
  return grid;
}

void FitGalleryGrid(ThumbnailView* view) {
  if (view == nullptr) return;
  const GalleryGrid grid = GalleryGridFor(view->ClientWidth(), view->VerticalScrollBarWidth(), view->ThumbnailWidth());
  view->SetHorizontalBorder(grid.border);
  view->SetGridWidth(grid.gridWidth);
}

std::optional<int> GalleryScrollTop(int cellTop, int thumbHeight, int viewTop, int viewHeight) {
  // A cell at 300 that is 100 high, in a view 250 high from 0, ends at 400 and moves the view's
  // top to 150.
  if (cellTop + thumbHeight > viewTop + viewHeight) return cellTop + thumbHeight - viewHeight;
  if (cellTop < viewTop) return cellTop;
  return std::nullopt;
}

int ClipartCategoryIndex(const std::string& Path) {
  std::string normalised = Path;
  for (char& c : normalised) {
    // Only Windows treats a backslash as a separator in std::filesystem, so both forms are made
    // the same before the split.
    if (c == '\\') c = '/';
  }
  const std::string folder = std::filesystem::path(normalised).parent_path().filename().string();
  int n = 0;
  if (folder.size() >= 3 && std::isdigit(static_cast<unsigned char>(folder[0])) &&
      std::isdigit(static_cast<unsigned char>(folder[1])) && std::isdigit(static_cast<unsigned char>(folder[2]))) {
    n = (folder[0] - '0') * 100 + (folder[1] - '0') * 10 + (folder[2] - '0');
  }
  // A folder beginning "007" gives 6. Index 0 is shared by "001", "000", folders without three
  // leading digits and paths without a folder.
  return n > 0 ? n - 1 : 0;
}

engine::TFloatRect AlignedRect(const engine::TFloatRect& rect, LayerAlign align) {
  const float width = rect.Right - rect.Left;
  const float height = rect.Bottom - rect.Top;
  engine::TFloatRect r = rect;
  // Both edges are set from the saved size, so moving never stretches the layer. For Right, a
  // width of 0.3 gives left 0.68 and right 0.98; the other axis keeps its place.
  const auto placeLeft = [&](float left) {
    r.Left = left;
    r.Right = left + width;
  };
  const auto placeTop = [&](float top) {
    r.Top = top;
    r.Bottom = top + height;
  };
  switch (align) {
    case LayerAlign::Left: placeLeft(kAlignMargin); break;
    case LayerAlign::Right: placeLeft(1.0f - kAlignMargin - width); break;
    case LayerAlign::Top: placeTop(kAlignMargin); break;
    case LayerAlign::Bottom: placeTop(1.0f - kAlignMargin - height); break;
    case LayerAlign::CentreHorizontal: placeLeft((1.0f - width) / 2); break;
    case LayerAlign::CentreVertical: placeTop((1.0f - height) / 2); break;
    case LayerAlign::Centre:
      placeLeft((1.0f - width) / 2);
      placeTop((1.0f - height) / 2);
      break;
  }
  return r;
}

std::optional<int> TextGradientStyleOfItem(int item) {
  if (item < 1 || item >= kGradientItemCount) return std::nullopt;
  return item - 1;
}

// Styles 0 to 22 become items 1 to 23, the reverse of TextGradientStyleOfItem; a stored 40 is held
// to 22 and gives item 23.
int TextGradientItemOfStyle(int style) {
  if (style < 0) style = 0;
  if (style > kTextGradientStyleCount - 1) style = kTextGradientStyleCount - 1;
  return style + 1;
}

std::optional<int> PercentEditValue(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const std::size_t digits = i;
  long value = 0;
  // The limit stops reading after a value of 100000 or more, which keeps it far from overflow. In
  // "1234567" the 7 is left unread, so the end check below rejects the text.
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 100000) {
    value = value * 10 + (text[i++] - '0');
  }
  // No digit was read: the text is empty, blank, a lone sign or does not start with a number.
  if (i == digits) return std::nullopt;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && text[i] == '%') ++i;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i != text.size()) return std::nullopt;
  return int(negative ? -value : value);
}

double RectangleCornerRadius(const std::string& text) {
  return PercentEditValue(text).value_or(kDefaultShapeOption) / 100.0 * kMaxCornerRadius;
}

// Rounding matters because fractions such as 0.3 are inexact in binary, and a plain cast could
// turn a radius meant as 50 into 49.
int RectangleCornerPosition(double radius3) { return int(std::nearbyint(radius3 / kMaxCornerRadius * 100.0)); }

double StarInnerRadius(const std::string& text) { return PercentEditValue(text).value_or(kDefaultShapeOption) / 100.0; }

int StarRays(const std::string& text) {
  return PercentEditValue(text).value_or(kDefaultStarRays);
}

int ShownTextSize(double screenHeight, double fontSize, double pictureHeight) {
  // Written as a negation so that NaN also gives 0.
  if (!(pictureHeight > 0)) return 0;
  return int(std::nearbyint(std::fabs(screenHeight) * (fontSize / pictureHeight) * 120.0));
}

std::optional<double> TextSizeScale(const std::string& typed, double shown) {
  const auto n = PercentEditValue(typed);
  // The parser accepts a percent sign, but a size is not a percentage, so it is refused here.
  if (!n || typed.find('%') != std::string::npos || *n <= 1) return std::nullopt;
  if (!(shown > 0) || std::fabs(shown - *n) <= 0.5) return std::nullopt;
  // Typing "45" over a shown size of 30 gives 1.5.
  return *n / shown;
}

}  // namespace zt::app::editor
