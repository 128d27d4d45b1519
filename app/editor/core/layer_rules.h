#pragma once
// The slide editor's layer rules without Qt: the picture picker's columns
// and scrolling, the clip-art category of a picture, the seven alignments, the text pages' gradient
// items, the shape options and the shown text size.

#include <optional>
#include <string>

#include "engine/animation/key_frames.h"

namespace zt {
class ThumbnailView;
}

namespace zt::app::editor {

// ---- the picture picker

struct GalleryGrid {
  int border = 0;      // space left of, between and right of the columns
  int gridWidth = -1;  // -1: as many columns as fit
  int columns = 0;
};
// columns = (client width - scroll bar width) div thumbnail width; with a
// column or more the border is the remainder div (columns + 1) and the grid
// width automatic; with none the border is 0 and the grid one column wide.
// No margin is kept beside the scroll bar.
GalleryGrid GalleryGridFor(int clientWidth, int scrollBarWidth, int thumbWidth);
// The same applied to a view (nothing for null).
void FitGalleryGrid(ThumbnailView* view);
// The view's new top so that a cell from cellTop, thumbHeight high, shows:
// below the view the bottom comes to the view's bottom, above it the top
// to the view's top; none when it already shows.
std::optional<int> GalleryScrollTop(int cellTop, int thumbHeight, int viewTop, int viewHeight);

// ---- paths

// The index of a clip-art picture's category: the first three characters of
// the name of the folder holding it read as a number n (0 when they are not
// one); n - 1 when n > 0, else 0.
int ClipartCategoryIndex(const std::string& Path);

// ---- alignment

enum class LayerAlign : int {
  Left = 0,
  Right = 1,
  Top = 2,
  Bottom = 3,
  CentreHorizontal = 4,
  CentreVertical = 5,
  Centre = 6,
};
inline constexpr int kLayerAlignCount = 7;
// How far from the screen's edges the edge alignments place a layer.
inline constexpr float kAlignMargin = 0.02f;
// The rectangle (fractions 0..1 of the screen) moved by the alignment with
// its width and height kept.
engine::TFloatRect AlignedRect(const engine::TFloatRect& rect, LayerAlign align);

// ---- gradients of the text page

// The 24 gradient items of every fill group.
inline constexpr int kGradientItemCount = 24;
// The 23 gradient styles a 2D text's fill draws.
inline constexpr int kTextGradientStyleCount = 23;
// Item k (k >= 1) names style k - 1; item 0 has no style of its own (none).
std::optional<int> TextGradientStyleOfItem(int item);
// The item naming a stored style (held inside the styles first).
int TextGradientItemOfStyle(int style);

// ---- shape options

// The value a percentage edit reads ("50%", " 50 "); none when unreadable.
std::optional<int> PercentEditValue(const std::string& text);
// A rectangle's corner radius from its edit (unreadable reads 50).
double RectangleCornerRadius(const std::string& text);
// A rectangle's corner radius as the option's position 0..100.
int RectangleCornerPosition(double radius3);
// A star's inner radius from its thickness edit (unreadable reads 50).
double StarInnerRadius(const std::string& text);
// A star's rays from its edit (unreadable reads 5).
int StarRays(const std::string& text);
inline constexpr double kMaxCornerRadius = 0.3;
inline constexpr int kDefaultStarRays = 5;
inline constexpr int kDefaultShapeOption = 50;

// ---- text sizes

// The size a 2D text shows: round(|screen height| x font size / picture
// height x 120); 0 when the picture has no height.
int ShownTextSize(double screenHeight, double fontSize, double pictureHeight);
// The factor a size choice multiplies the key frame's scales by: none when
// the typed text is not a number above 1 or it lies within 0.5 of the
// shown size.
std::optional<double> TextSizeScale(const std::string& typed, double shown);

}  // namespace zt::app::editor
