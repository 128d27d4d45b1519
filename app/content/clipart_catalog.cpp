/*
 * Maps a clip-art category number to its folder, its files and the layout of the gallery that
 * shows them. The numbers start at 1, and ClipartFiles goes through ClipartFolder, so both treat a
 * number out of range the same way.
 */
#include "app/content/clipart_catalog.h"

#include "foundation/folder_helpers.h"
#include "foundation/thumbnail_view.h"

namespace zt::app {

const std::array<TClipartCategory, kClipartCategoryCount> ClipartCategories = {{
    {"Стрелки", "001.Arrows"},
    {"Выноски", "002.Callouts"},
    {"Персонажи", "003.Characters"},
    {"Компьютеры", "004.Computers"},
    {"Животные", "005.Animals"},
    {"Автомобили", "006.Auto"},
    {"Красота, стиль", "007.Beauty"},
    {"Строительство", "008.Construction"},
    {"Образование", "009.Education"},
    {"Цветы", "010.Flowers"},
    {"Продукты", "011.Foods"},
    {"Государство", "012.Gover"},
    {"Медицина", "013.Medical"},
    {"Разное", "014.Misc"},
    {"Недвижимость", "015.Realty"},
    {"Спорт", "016.Sport"},
    {"Техника", "017.Technic"},
    {"Туризм", "018.Tourism"},
}};

std::string ClipartFolder(int Category) {
  if (Category < 1 || Category > kClipartCategoryCount) Category = 1;
  return std::string("Clipart/") + ClipartCategories[std::size_t(Category - 1)].folder + "/";
}

std::vector<std::string> ClipartFiles(const std::string& programFolder, int Category) {
  const std::string folder = programFolder + "/" + ClipartFolder(Category);
  std::vector<std::string> names;
  // A failed listing gives an empty result, the same answer as a folder without pictures.
  if (!ListFolder(folder, nullptr, &names, true)) return {};
  std::vector<std::string> files;
  files.reserve(names.size());
  for (const std::string& name : names) files.push_back(folder + name);
  return files;
}

void FitClipartGrid(ThumbnailView* view) {
  if (view == nullptr) return;
  const int width = view->ThumbnailWidth();
  const int usable = view->ClientWidth() - view->VerticalScrollBarWidth();
  // The zero checks guard the division and the remainder below. With 520 of client width, a 20
  // wide scroll bar and 120 wide thumbnails, usable is 500, four columns fit and the 20 left over
  // make borders of 20 / 5 = 4.
  const int columns = width > 0 && usable > 0 ? usable / width : 0;
  if (columns >= 1) {
    view->SetHorizontalBorder((usable % width) / (columns + 1));
    view->SetGridWidth(-1);
  } else {
    view->SetHorizontalBorder(0);
    view->SetGridWidth(1);
  }
}

}  // namespace zt::app
