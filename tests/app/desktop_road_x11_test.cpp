// A person's road through the real program on a desktop (the display has a
// window manager, which frames and maximises the main window), with X input
// only and reading only what the screen shows: a new project from the start
// page; twenty photos of distinct flat colours added through the picture
// dialog, so that the progress window comes, and, with no menu opened, the
// cells show the photos' colours and the status bar tells about the slides;
// a style applied to every slide (another long command in the progress
// window), and the cells show its background at once; a track from the
// music collection through the music page's big button, whose line in the
// music list shows its name and length, cut in the cut popup by an end time
// typed over the selected one; saved with Ctrl+S; started again, the
// project opened from the start page shows its cells, and the file holds
// the twenty slides, the track and its cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main/app_context.h"
#include "app/project/project_documents.h"
#include "controls/model/track_list.h"
#include "engine/layers/show_settings.h"
#include "engine/show/slide_container.h"
#include "platform/raster/bitmap32.h"
#include "platform/raster/color.h"
#include "platform/ui/qt/dark_style.h"
#include "style_files.h"
#include "support/control_map_file.h"
#include "support/eventually.h"
#include "support/picture_files.h"
#include "support/saved_files.h"
#include "support/x11_program.h"

namespace zt::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 20;
constexpr char kCaption[] = "Проект 1 - Zentavo";
constexpr char kStyle[] = "Кобальт";
// The style's background (0x00BBGGRR) and as the screen shows it.
constexpr engine::TColor kStyleColour = 0xA05010;
constexpr raster::Color32 kStyleShown = raster::color32(0x10, 0x50, 0xA0);

// Photo k's colour: hues round the circle, bright and saturated, so that no
// two are alike and none is like the style's background or the skin.
raster::Color32 photoColour(int k) {
  const double hue = 360.0 * k / kPhotos;
  const auto channel = [hue](double n) {
    const double h = std::fmod(n + hue / 60.0, 6.0);
    const double f = std::clamp(std::min(h, 4.0 - h), 0.0, 1.0);
    return static_cast<std::uint8_t>(std::lround(235 - 190 * f));
  };
  return raster::color32(channel(5), channel(3), channel(1));
}

// A point well inside a cell's thumbnail, and one in the band the 4:3
// photo leaves of the 16:9 cell at its left, where the background shows.
ScreenPoint photoPoint(const ScreenRect& cell) { return {cell.x + cell.width / 2, cell.y + cell.height * 2 / 5}; }
ScreenPoint backgroundPoint(const ScreenRect& cell) { return {cell.x + cell.width / 20 + 1, cell.y + cell.height * 2 / 5}; }

// The storyboard's cells wholly on the screen now, by slide.
std::vector<std::pair<int, ScreenRect>> shownCells(const X11Program& program) {
  const std::vector<ProgramControl> controls = program.controlMap().controls();
  ScreenRect timeline;
  for (const ProgramControl& control : controls) {
    if (control.name == "TimeLine") timeline = control.rect;
  }
  std::vector<std::pair<int, ScreenRect>> cells;
  for (const ProgramControl& control : controls) {
    int index = -1;
    const ScreenRect& r = control.rect;
    if (std::sscanf(control.name.c_str(), "TimeLine.Frame%d", &index) == 1 && timeline.contains({r.x, r.y}) &&
        timeline.contains({r.x + r.width - 1, r.y + r.height - 1}))
      cells.emplace_back(index, r);
  }
  return cells;
}

// Waits until each cell on the screen shows, at its point, the colour the
// slide's photo (or the style) gives it; at least `least` cells.
::testing::AssertionResult waitForCells(X11Program& program, std::size_t least, bool styled,
                                        raster::Bitmap32& screen) {
  std::vector<std::pair<int, ScreenRect>> cells;
  const bool listed = eventually(
      [&] {
        cells = shownCells(program);
        return cells.size() >= least;
      },
      program.display().limit());
  if (!listed) return ::testing::AssertionFailure() << "the storyboard shows " << cells.size() << " cells:\n"
                                                    << program.controlMap().text();
  std::vector<ScreenPoint> points;
  std::vector<raster::Color32> colours;
  for (const auto& [index, rect] : cells) {
    points.push_back(photoPoint(rect));
    colours.push_back(photoColour(index));
    if (styled) {
      points.push_back(backgroundPoint(rect));
      colours.push_back(kStyleShown);
    }
  }
  return program.display().waitForColours(points, colours, screen);
}

// The pixels of a rectangle of a grab that differ from another grab's.
int changedPixels(const raster::Bitmap32& before, const raster::Bitmap32& after, const ScreenRect& rect) {
  int changed = 0;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    for (int x = rect.x; x < rect.x + rect.width; ++x) {
      if ((before.pixel(x, y) & 0xFFFFFFu) != (after.pixel(x, y) & 0xFFFFFFu)) ++changed;
    }
  }
  return changed;
}

// The picture dialog answered as a person does with many files: the folder
// typed first (the dialog goes there), then the files' names.
::testing::AssertionResult choosePhotos(X11Program& program, const std::string& folder,
                                        const std::vector<std::string>& names) {
  X11Driver& display = program.display();
  WindowId dialog = 0;
  if (auto r = display.waitForWindow("Добавить фотографии", dialog, program.pid()); !r) return r;
  if (auto r = display.focus(dialog); !r) return r;
  ScreenRect field;
  if (auto r = program.waitForControl("fileNameEdit", field); !r) return r;
  if (auto r = display.click(field.centre()); !r) return r;
  if (auto r = display.key("ctrl+a"); !r) return r;
  if (auto r = display.type(folder + "/"); !r) return r;
  if (auto r = display.key("Return"); !r) return r;
  if (auto r = display.key("ctrl+a"); !r) return r;
  if (auto r = display.type(quotedFileList(names)); !r) return r;
  if (auto r = display.key("Return"); !r) return r;
  return program.waitForNoControl("fileNameEdit");
}

// What the saved project holds: its slides, and each track's file and cut.
struct SavedShow {
  int slides = 0;
  std::vector<std::string> files;
  std::vector<std::int64_t> cutEnds;
};

::testing::AssertionResult readShow(const std::string& path, SavedShow& saved) {
  engine::TSlideContainer show;
  engine::TSlideContainer* previous = engine::SlideShow.exchange(&show);
  app::AppContext context;
  app::installProjectDocuments(context);
  controls::TTrackList tracks(nullptr);
  engine::TSlideShowSettings settings;
  std::string why;
  const bool read = context.readProject(show, path, app::ProjectParts{&tracks, &settings, nullptr}, nullptr, why);
  saved.slides = show.Count();
  for (int i = 0; i < tracks.Count(); ++i) {
    saved.files.push_back(tracks.GetTrack(i)->FileName);
    saved.cutEnds.push_back(tracks.GetTrack(i)->CutEnd);
  }
  engine::SlideShow = previous;
  if (!read) return ::testing::AssertionFailure() << path << ": " << why;
  return ::testing::AssertionSuccess();
}

// The pixels of a part of a grab far from the part's most frequent colour
// (its ground): the ink of what is written there.
int inkIn(const raster::Bitmap32& screen, const ScreenRect& part) {
  std::vector<raster::Color32> pixels;
  for (int y = part.y; y < part.y + part.height; ++y) {
    for (int x = part.x; x < part.x + part.width; ++x) pixels.push_back(screen.pixel(x, y) & 0xFFFFFFu);
  }
  if (pixels.empty()) return 0;
  std::vector<raster::Color32> sorted = pixels;
  std::sort(sorted.begin(), sorted.end());
  raster::Color32 ground = sorted[0];
  std::size_t best = 0;
  for (std::size_t i = 0, run = 0; i < sorted.size(); ++i) {
    run = i > 0 && sorted[i] == sorted[i - 1] ? run + 1 : 1;
    if (run > best) best = run, ground = sorted[i];
  }
  int ink = 0;
  for (const raster::Color32 c : pixels) {
    const int d = std::abs(raster::redOf(c) - raster::redOf(ground)) + std::abs(raster::greenOf(c) - raster::greenOf(ground)) +
                  std::abs(raster::blueOf(c) - raster::blueOf(ground));
    if (d > 120) ++ink;
  }
  return ink;
}

// The listed rectangle of a control, if the map the program last wrote
// holds it.
bool listed(const X11Program& program, const std::string& name, ScreenRect& rect) {
  for (const ProgramControl& control : program.controlMap().controls()) {
    if (control.name == name) {
      rect = control.rect;
      return true;
    }
  }
  return false;
}

// A point of a browser cell that shows the selection's fill when the cell
// is selected: its left edge, beside the centred picture and before the
// caption's text.
ScreenPoint selectionPoint(const ScreenRect& cell) { return {cell.x + 1, cell.y + cell.height / 2}; }

// In the style manager's browser, as a person does: the first style
// clicked, End pressed, the style at `index` of the `count` clicked. A map
// written before the key's scroll still lists the cells where they were, and
// a click read from it would land on whatever style has scrolled there; the
// browser has scrolled once its last cell lies whole in it, and the screen
// shows the key's selection there. Done when the clicked style shows
// selected.
::testing::AssertionResult chooseStyleAtTheEnd(X11Program& program, int index, int count) {
  X11Driver& display = program.display();
  const std::string item = "ImageEnStyleBrowser.Item";
  const raster::Color32 selected = ui::dark::kHighlight;
  ScreenRect first, last, chosen;
  if (!program.waitForControl(item + "0", first) || !display.click(first.centre()) || !display.key("End"))
    return ::testing::AssertionFailure() << "no first style to click:\n" << program.controlMap().text();
  const std::string lastName = item + std::to_string(count - 1);
  const bool scrolled = eventually(
      [&] { return listed(program, lastName, last) && last.width == first.width && last.height == first.height; },
      display.limit());
  if (!scrolled) {
    return ::testing::AssertionFailure() << "after End the last style does not lie whole in the browser:\n"
                                         << program.controlMap().text();
  }
  raster::Bitmap32 screen;
  if (::testing::AssertionResult shown = display.waitForColours({selectionPoint(last)}, {selected}, screen); !shown)
    return ::testing::AssertionFailure() << "after End the last style does not show selected: " << shown.message();
  if (!listed(program, item + std::to_string(index), chosen)) {
    return ::testing::AssertionFailure() << "the browser scrolled to its end hides style " << index << ":\n"
                                         << program.controlMap().text();
  }
  if (!display.click(chosen.centre())) return ::testing::AssertionFailure() << "no click";
  if (::testing::AssertionResult shown = display.waitForColours({selectionPoint(chosen)}, {selected}, screen); !shown)
    return ::testing::AssertionFailure() << "the clicked style " << index << " does not show selected: " << shown.message()
                                         << "\n" << program.controlMap().text();
  return ::testing::AssertionSuccess();
}

void expectEnd(X11Program& program) {
  ASSERT_TRUE(program.terminate());
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();
}

TEST(DesktopRoad, TwentyPhotosAStyleAndACutTrackSavedAndOpenedAgainShowAtOnceOnADesktop) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  const std::string folder = temporaryFolder() + "/road";
  fs::create_directories(folder);
  std::vector<std::string> names;
  for (int k = 0; k < kPhotos; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "photo%02d.jpg", k + 1);
    ASSERT_FALSE(pictureFile(std::string("road/") + name, 480, 360, photoColour(k)).empty());
    names.emplace_back(name);
  }
  const std::string project = folder + "/road.zent";

  X11Program program;
  // Not a first run (that would open the product's site); no tour after a
  // new project.
  ASSERT_TRUE(program.writeSetting("MainForm_PageW", 500));
  ASSERT_TRUE(program.writeSetting("ShowHowToStart", 0));
  ASSERT_TRUE(copyFactoryStyles(program.programDataFolder()));
  ASSERT_TRUE(writeStyle(program.programDataFolder() + "Templates/Styles/" + kStyle, kStyle, kStyleColour));
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(program.focusWindow(kCaption)) << program.printed();
  ASSERT_TRUE(program.waitForLogLine("I: TimerActivate.END"));
  X11Driver& display = program.display();

  // A new project from the start page.
  ScreenRect rect, status;
  ASSERT_TRUE(program.waitForControl("ButtonNewProject", rect)) << program.controlMap().text();
  ASSERT_TRUE(display.click(rect.centre()));
  // The new project's working area, its picture preview over the player.
  ASSERT_TRUE(program.waitForControl("Image32Preview", rect)) << program.controlMap().text();
  ASSERT_TRUE(program.waitForControl("StatusBar", status));
  ASSERT_TRUE(program.focusWindow(kCaption));
  raster::Bitmap32 before, screen;
  ASSERT_TRUE(display.grab(before));

  // Twenty photos through the picture dialog (Insert): the progress window
  // runs; when it has gone the cells show the photos with no menu opened.
  ASSERT_TRUE(display.key("Insert"));
  ASSERT_TRUE(choosePhotos(program, folder, names));
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame" + std::to_string(kPhotos - 1), rect))
      << "the storyboard was not painted with the last photo's cell:\n" << program.controlMap().text();
  ASSERT_TRUE(waitForCells(program, 5, false, screen)) << "the cells show their photos";
  EXPECT_GT(changedPixels(before, screen, status), 20) << "the status bar tells about the new slides";
  EXPECT_TRUE(X11Driver::keepForAPerson(screen));

  // A style onto every slide ("Слайд", "Выбрать стиль для слайда", with the
  // check box "Применить ко всем слайдам"): twenty slides restyled in the
  // progress window, and the cells show the style's background at once.
  ASSERT_TRUE(program.focusWindow(kCaption));
  ASSERT_TRUE(program.waitForControl("MainMenu.MenuSlide", rect));
  ASSERT_TRUE(display.click(rect.centre()));
  ASSERT_TRUE(program.waitForControl("MenuSlide.MainItemSelectStyle", rect)) << program.controlMap().text();
  ASSERT_TRUE(display.click(rect.centre()));
  ASSERT_TRUE(program.focusWindow("Менеджер стилей"));
  ASSERT_TRUE(chooseStyleAtTheEnd(program, userStyleIndex(kStyle), int(pickerStyles(kStyle).size())));
  ASSERT_TRUE(program.waitForControl("CheckBoxAllSlide", rect));
  ASSERT_TRUE(display.click(rect.centre()));
  ASSERT_TRUE(program.waitForControl("BtnOk", rect));
  ASSERT_TRUE(display.click(rect.centre()));
  ASSERT_TRUE(program.waitForNoControl("ImageEnStyleBrowser")) << program.controlMap().text();
  ASSERT_TRUE(waitForCells(program, 5, true, screen)) << "the cells show the style's background";
  EXPECT_TRUE(X11Driver::keepForAPerson(screen));

  // The music page ("Добавить", "МУЗЫКА"): "Добавить музыкальный файл..."
  // pops up the music source menu; "Коллекция музыки", its first track,
  // "Добавить"; the hint after the first track is closed.
  ASSERT_TRUE(program.focusWindow(kCaption));
  ScreenRect tabs, pages;
  ASSERT_TRUE(program.waitForControl("PageControlTabs", tabs));
  ASSERT_TRUE(program.waitForControl("PageControl", pages));
  ASSERT_TRUE(display.click({tabs.x + pages.width / 10, tabs.y + tabs.height / 2}));
  ASSERT_TRUE(program.waitForControl("LabelAdd4", rect));
  ASSERT_TRUE(display.click(rect.centre()));
  ASSERT_TRUE(program.waitForControl("ButtonAddMusicBig", rect)) << program.controlMap().text();
  ASSERT_TRUE(display.click(rect.centre()));
  ASSERT_TRUE(program.waitForControl("PopupMenuMusic.ItemMusicCollection", rect)) << program.controlMap().text();
  ASSERT_TRUE(display.click(rect.centre()));
  ASSERT_TRUE(program.focusWindow("Коллекция музыки"));
  ASSERT_TRUE(program.waitForControl("ListBoxAudio", rect)) << program.controlMap().text();
  ASSERT_TRUE(display.click({rect.x + 40, rect.y + 10}));
  ASSERT_TRUE(program.waitForControl("ButtonAdd", rect));
  ASSERT_TRUE(display.click(rect.centre()));
  ASSERT_TRUE(program.focusWindow("Музыка"));
  ASSERT_TRUE(program.waitForControl("ButtonClose", rect)) << program.controlMap().text();
  ASSERT_TRUE(display.click(rect.centre()));
  ASSERT_TRUE(program.display().waitForNoWindow("Музыка", program.pid()));

  // Its line in the music list shows ink where the name and the length go.
  ASSERT_TRUE(program.focusWindow(kCaption));
  ScreenRect list;
  ASSERT_TRUE(program.waitForControl("ListBoxMusic", list)) << program.controlMap().text();
  const ScreenRect name{list.x + 40, list.y + 4, list.width - 140, 26};
  const ScreenRect length{list.x + list.width - 80, list.y + 4, 52, 26};
  const bool written = eventually(
      [&] { return display.grab(screen) && inkIn(screen, name) > 30 && inkIn(screen, length) > 15; }, display.limit());
  EXPECT_TRUE(written) << "the track's line shows no name or no length: " << inkIn(screen, name) << ", "
                       << inkIn(screen, length);
  EXPECT_TRUE(X11Driver::keepForAPerson(screen));

  // The cut popup from the line's scissors: the end typed over the selected
  // one, "Сохранить".
  ASSERT_TRUE(display.click({list.x + list.width - 14, list.y + 15}));
  ASSERT_TRUE(program.waitForControl("EditEndTime", rect)) << program.controlMap().text();
  ASSERT_TRUE(display.click(rect.centre()));
  ASSERT_TRUE(display.key("ctrl+a"));
  ASSERT_TRUE(display.type("0:00:20"));
  ASSERT_TRUE(program.waitForControl("ButtonSave", rect));
  ASSERT_TRUE(display.click(rect.centre()));
  ASSERT_TRUE(program.waitForNoControl("EditEndTime")) << program.controlMap().text();

  // Saved: the notice of the first save, then the save dialog.
  ASSERT_TRUE(program.focusWindow(kCaption));
  ASSERT_TRUE(display.key("ctrl+s"));
  ASSERT_TRUE(program.focusWindow("Сохранение проекта"));
  ASSERT_TRUE(display.key("Return"));
  ASSERT_TRUE(program.answerFileDialog("Сохранить проект", project));
  ASSERT_TRUE(waitForFile(project, display.limit()));
  ASSERT_TRUE(program.focusWindow("road - Zentavo")) << "the caption names the saved project";
  expectEnd(program);

  // The file holds the twenty photos, the track and its cut.
  const std::string saved = readWhole(project);
  for (const std::string& name : names) EXPECT_NE(saved.find(utf16le(name)), std::string::npos) << name;
  SavedShow show;
  ASSERT_TRUE(readShow(project, show));
  EXPECT_EQ(show.slides, kPhotos);
  ASSERT_EQ(show.files.size(), 1u);
  EXPECT_NE(show.files[0].find(".mp3"), std::string::npos) << show.files[0];
  EXPECT_EQ(show.cutEnds[0], 20000);

  // Started again: the start page lists the project; a click opens it with
  // its twenty cells in their style.
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(program.focusWindow(kCaption)) << program.printed();
  ASSERT_TRUE(program.waitForLogLine("I: TimerActivate.END"));
  ASSERT_TRUE(program.waitForControl("LabelProject1", rect)) << program.controlMap().text();
  ASSERT_TRUE(display.click({rect.x + 12, rect.centre().y}));
  ASSERT_TRUE(program.focusWindow("road - Zentavo")) << "the caption names the opened project";
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame0", rect)) << program.controlMap().text();
  ASSERT_TRUE(waitForCells(program, 5, true, screen)) << "the opened project shows its cells";
  EXPECT_TRUE(X11Driver::keepForAPerson(screen));
  expectEnd(program);
}

}  // namespace
}  // namespace zt::testing
