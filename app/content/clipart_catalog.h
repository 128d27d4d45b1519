#pragma once
// The clip-art the slide editor offers: 18 categories of read-only pictures
// in the program folder, and the column rule of the gallery that shows them.
//
// Category n (1 .. 18) is the folder ClipartFolder(n) under the program
// folder ("Clipart/001.Arrows/" …, no blank after the number); any other
// number shows the first category.

#include <array>
#include <string>
#include <vector>

namespace zt {
class ThumbnailView;
}

namespace zt::app {

inline constexpr int kClipartCategoryCount = 18;

struct TClipartCategory {
  const char* caption;
  const char* folder;
};

// In list order: item i is category i + 1.
extern const std::array<TClipartCategory, kClipartCategoryCount> ClipartCategories;

// "Clipart/<folder>/" of the category, relative to the program folder.
std::string ClipartFolder(int Category);

// The category's pictures as full paths under programFolder (no final "/"),
// sorted by name ignoring case; empty when the folder is missing.
std::vector<std::string> ClipartFiles(const std::string& programFolder, int Category);

// Spreads the gallery's thumbnails over its width: columns = (client width −
// vertical scroll bar width) div thumbnail width; with a column or more the
// remainder divided by (columns + 1) is the horizontal border and the grid
// has as many columns as fit, else the border is 0 and there is one column.
// Nothing for no view.
void FitClipartGrid(ThumbnailView* view);

}  // namespace zt::app
