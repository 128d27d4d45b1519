// The content pages in the real program with real X input: three photos
// become slides, every slide is animated with the first effect of
// "Движения", the first transition cell gets the first 3D transition by a
// double click on its thumbnail (with the cell chosen first); the cell shows that transition's picture,
// a title collage without photos is dragged between the second and the
// third cell, where its cell shows it as the page's preview did, and one on
// a texture between the first and the second; the saved project holds the
// effect slides, the transition and the collages, and the player shows, at
// the start of every slide, the frames this test renders from that file on
// EGL (the backgrounds of the slides the insertions moved included). Last,
// in the slide editor a clip-art picture of "Animals" is added from the
// gallery and replaced through "Заменить", which opens the gallery on that
// category: the saved project holds the second animal.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/document/project_document.h"
#include "engine/render_fixtures.h"
#include "engine/scene/slide_animation.h"
#include "engine/text/generated_pictures.h"
#include "foundation/picture_utils.h"
#include "platform/raster/color.h"
#include "platform/shell/places.h"
#include "support/control_map_file.h"
#include "support/picture_files.h"
#include "support/saved_files.h"
#include "support/x11_program.h"
#include "editor_x11_panel.h"

namespace zt::testing {
namespace {

constexpr raster::Color32 kRed = 0xFFE61E28u;
constexpr raster::Color32 kGreen = 0xFF14C83Cu;
constexpr raster::Color32 kBlue = 0xFF2846E6u;

// Frames of the saved project at the times given, rendered on EGL at the
// player's size, as the program's own render thread draws them.
::testing::AssertionResult renderSavedShow(const std::string& project, int width, int height,
                                           const std::vector<int>& slides, std::vector<double>& times,
                                           std::vector<raster::Bitmap32>& frames) {
  engine::testing::EngineWorld world;
  engine::InstallGeneratedPictures();
  engine::SlideShow = world.show.get();
  struct Forget {
    ~Forget() { engine::SlideShow = nullptr; }
  } forget;
  engine::TSlideShowSettings settings;
  if (!engine::LoadSlideShow(project, nullptr, &settings, nullptr, false)) {
    return ::testing::AssertionFailure() << "the saved project does not load";
  }
  engine::TSlideContainer& show = *world.show;
  show.updateSlideTime();
  times.clear();
  for (int k : slides) {
    const engine::TSlide* slide = show.Get(k);
    if (slide == nullptr) return ::testing::AssertionFailure() << "no slide " << k;
    // Where choosing the slide's cell puts the player: past the transition
    // that brings the slide in.
    const engine::TSlide* previous = show.Get(k - 1);
    times.push_back(slide->mBeginTime + (previous != nullptr ? previous->mAnimationLength + 0.0001 : 0.0));
  }
  engine::testing::EglContexts contexts(width, height);
  engine::TRenderThread thread(true, false, show, contexts.factory());
  thread.SetFrameLimit(0);
  engine::TRenderThreadLimits limits;
  limits.oneFramePolls = 12000;
  limits.closeWait = std::chrono::seconds(60);
  limits.createWait = std::chrono::seconds(120);
  thread.SetLimits(limits);
  thread.Resize(width, height);
  thread.Start();
  if (!thread.waitUntilCreated()) return ::testing::AssertionFailure() << "no render thread on EGL";
  frames.clear();
  for (double t : times) {
    world.clock(0).SetTime(t);
    raster::Bitmap32 frame;
    const bool saved = thread.saveFrame(&frame);
    // The picture keeps the show's aspect: a pixel may go in rounding.
    if (!saved || std::abs(frame.width() - width) > 1 || std::abs(frame.height() - height) > 1) {
      engine::testing::closeOrderly(thread);
      return ::testing::AssertionFailure() << "no frame at " << t << " (" << saved << ", " << frame.width() << " x "
                                           << frame.height() << " for " << width << " x " << height << ")";
    }
    frames.push_back(std::move(frame));
  }
  if (!engine::testing::closeOrderly(thread)) return ::testing::AssertionFailure() << "the render thread did not stop";
  return ::testing::AssertionSuccess();
}

// Points of a frame inside areas of one colour (so that a pixel's shift
// between two renderers does not matter), on a grid over its middle.
std::vector<ScreenPoint> evenPoints(const raster::Bitmap32& frame) {
  std::vector<ScreenPoint> points;
  constexpr int kAround = 4;
  for (int j = 1; j < 8; ++j) {
    for (int i = 1; i < 8; ++i) {
      const int x = frame.width() * i / 8;
      const int y = frame.height() * j / 8;
      const raster::Color32 centre = frame.pixel(x, y);
      bool even = true;
      for (int dy = -kAround; dy <= kAround && even; ++dy) {
        for (int dx = -kAround; dx <= kAround && even; ++dx) {
          const raster::Color32 c = frame.pixel(x + dx, y + dy);
          for (int shift : {0, 8, 16}) even = even && std::abs(int((c >> shift) & 0xFF) - int((centre >> shift) & 0xFF)) <= 4;
        }
      }
      if (even) points.push_back({x, y});
    }
  }
  return points;
}

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The player, at the start of each slide of the saved project (chosen by
// its cell), shows the frame rendered from that file on EGL.
void expectPlayerShowsTheSavedShow(X11Program& program, const std::string& project, int slides) {
  // Choosing a cell puts the player back in the page's preview's place.
  ScreenRect cell, player;
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame0", cell));
  ASSERT_TRUE(program.display().click({cell.x + cell.width / 2, cell.y + cell.height / 3}));
  ASSERT_TRUE(program.waitForControl("PanelPlayer", player)) << program.controlMap().text();
  std::vector<int> probed;
  for (int k = 0; k < slides; ++k) probed.push_back(k);
  std::vector<double> times;
  std::vector<raster::Bitmap32> frames;
  ASSERT_TRUE(renderSavedShow(project, player.width, player.height, probed, times, frames));
  for (std::size_t n = 0; n < probed.size(); ++n) {
    const std::vector<ScreenPoint> points = evenPoints(frames[n]);
    ASSERT_GE(points.size(), 4u) << "slide " << probed[n];
    std::vector<ScreenPoint> onScreen;
    std::vector<raster::Color32> colours;
    for (const ScreenPoint& p : points) {
      onScreen.push_back({player.x + p.x, player.y + p.y});
      colours.push_back(frames[n].pixel(p.x, p.y));
    }
    ASSERT_TRUE(program.waitForControl("TimeLine.Frame" + std::to_string(probed[n]), cell));
    ASSERT_TRUE(program.display().click({cell.x + cell.width / 2, cell.y + cell.height / 3}));
    raster::Bitmap32 screen;
    EXPECT_TRUE(program.display().waitForColours(onScreen, colours, screen, 24))
        << "the player at " << times[n] << " s (slide " << probed[n] << " of " << slides
        << ") shows the frame rendered on EGL";
    EXPECT_TRUE(X11Driver::keepForAPerson(screen));
  }
}

TEST(ContentPagesX11, PhotosGetAnEffectAndATransitionFromThePagesAndKeepThemInTheSavedProject) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  const std::string folder = temporaryFolder() + "/content_pages";
  std::filesystem::create_directories(folder);
  const std::vector<std::string> photos = {
      pictureFile("content_pages/red.jpg", 640, 360, kRed),
      pictureFile("content_pages/green.jpg", 640, 360, kGreen),
      pictureFile("content_pages/blue.jpg", 640, 360, kBlue),
  };
  for (const std::string& photo : photos) ASSERT_FALSE(photo.empty());
  const std::string project = folder + "/dressed.zent";

  X11Program program;
  ASSERT_TRUE(program.writeSetting("MainForm_PageW", 500));
  ASSERT_TRUE(program.writeSetting("ShowHowToStart", 0));
  ASSERT_TRUE(program.writeSetting("FormStart", 0));
  ASSERT_TRUE(program.start());
  ASSERT_TRUE(program.focusWindow("Проект 1 - Zentavo")) << program.printed();
  ASSERT_TRUE(program.waitForLogLine("I: TimerActivate.END"));
  ASSERT_TRUE(program.display().key("Insert"));
  ASSERT_TRUE(program.answerFileDialog("Добавить фотографии", quotedFileList(photos)));
  ScreenRect cells[3];
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame2", cells[2])) << program.controlMap().text();
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame0", cells[0]));

  // The effects page, "Движения", its first effect; every slide, applied.
  ScreenRect pages, tabs, button, browser;
  ASSERT_TRUE(program.focusWindow("Проект 1 - Zentavo"));
  ASSERT_TRUE(program.waitForControl("PageControl", pages));
  ASSERT_TRUE(program.waitForControl("PageControlTabs", tabs));
  ASSERT_TRUE(program.display().click({tabs.x + pages.width * 3 / 10, tabs.y + tabs.height / 2}));
  ASSERT_TRUE(program.waitForControl("ButtonEffects2", button));
  ASSERT_TRUE(program.display().click(button.centre()));
  ASSERT_TRUE(program.waitForControl("BrowserEffects", browser));
  // The first cell starts within half a thumbnail of the browser's left.
  ASSERT_TRUE(program.display().click({browser.x + 75, browser.y + 50}));
  ASSERT_TRUE(program.display().click({cells[0].x + cells[0].width / 2, cells[0].y + cells[0].height / 3}));
  ASSERT_TRUE(program.display().key("ctrl+a"));
  ASSERT_TRUE(program.waitForControl("ButtonApplyEffect", button));
  ASSERT_TRUE(program.display().click(button.centre()));
  ASSERT_TRUE(program.waitForLogLine("I: ApplyEffect - End 3")) << program.printed();

  // The transitions page, "3D переходы": the first transition cell chosen,
  // then the first thumbnail double-clicked.
  ScreenRect effect;
  ASSERT_TRUE(program.focusWindow("Проект 1 - Zentavo"));
  ASSERT_TRUE(program.display().click({tabs.x + pages.width * 5 / 10, tabs.y + tabs.height / 2}));
  // Choosing a cell shows the page of its own transition: the 3D page
  // after it.
  ASSERT_TRUE(program.waitForControl("TimeLine.Effect0", effect));
  ASSERT_TRUE(program.display().click(effect.centre()));
  ASSERT_TRUE(program.waitForControl("ButtonTransitions2", button));
  ASSERT_TRUE(program.display().click(button.centre()));
  ASSERT_TRUE(program.waitForControl("BrowserTransitions2", browser));
  ASSERT_TRUE(program.display().doubleClick({browser.x + 60, browser.y + 42}));
  ASSERT_TRUE(program.waitForLogLine("I: Transitions changed")) << program.printed();

  // The cell shows the picture of the first 3D transition (the run's 24th).
  raster::Bitmap32 cellPicture;
  ASSERT_EQ(LoadPictureToBitmap32(&cellPicture, platform::programFolder() + "/Resources/Skin/TimeLineEffects1/24.png", 0, 0),
            "");
  const raster::Color32 middle = cellPicture.pixel(cellPicture.width() / 2, cellPicture.height() / 2);
  raster::Bitmap32 screen;
  ASSERT_TRUE(program.waitForControl("TimeLine.Effect0", effect));
  ASSERT_TRUE(program.display().waitForColours({effect.centre()}, {middle}, screen))
      << "the first transition cell shows the 3D transition";
  EXPECT_TRUE(X11Driver::keepForAPerson(screen));
  ASSERT_TRUE(X11Driver::savePng(screen, program.dataHome() + "/content_pages.png"));

  // "Добавить", its ready slides, "Титульные": "Презентация компании"
  // (titles and shapes on a gradient, no photo) chosen, then dragged between
  // the second and the third cell.
  ScreenRect groups, collage, player;
  ASSERT_TRUE(program.display().click({tabs.x + pages.width / 10, tabs.y + tabs.height / 2}));
  ASSERT_TRUE(program.waitForControl("LabelAdd1", button));
  ASSERT_TRUE(program.display().click(button.centre()));
  ASSERT_TRUE(program.waitForControl("ListBoxCollageGroup", groups));
  ASSERT_TRUE(program.display().click({groups.x + groups.width / 2, groups.y + 28 + 14}));
  ASSERT_TRUE(program.waitForLogLine("I: ShowCollages - 1")) << program.printed();
  ASSERT_TRUE(program.waitForControl("BrowserCollages.Item3", collage)) << program.controlMap().text();
  ASSERT_TRUE(program.display().click(collage.centre()));
  ASSERT_TRUE(program.waitForLogLine("I: TemplatePreview - animated")) << program.printed();
  ASSERT_TRUE(program.waitForControl("Image32Preview", player)) << program.controlMap().text();
  // The preview's picture at points of the cell's picture (the play
  // button covers the middle), once two grabs in a row agree on them.
  // Points of the collage's own background, away from its titles and
  // shapes (which the cell shows at the slide's start, before they come in).
  const double spots[][2] = {{0.08, 0.1}, {0.92, 0.1}, {0.08, 0.6}, {0.92, 0.6}};
  std::vector<raster::Color32> previewColours;
  {
    std::vector<raster::Color32> last;
    const auto deadline = std::chrono::steady_clock::now() + program.display().limit();
    while (std::chrono::steady_clock::now() < deadline) {
      raster::Bitmap32 grab;
      ASSERT_TRUE(program.display().grab(grab));
      std::vector<raster::Color32> colours;
      for (const auto& spot : spots) {
        colours.push_back(grab.pixel(player.x + int(player.width * spot[0]), player.y + int(player.height * spot[1])));
      }
      if (colours == last) {
        previewColours = colours;
        break;
      }
      last = colours;
    }
  }
  ASSERT_FALSE(previewColours.empty()) << "the preview keeps changing";
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame2", cells[2]));
  const ScreenPoint grip{collage.centre().x + 12, collage.centre().y + 6};
  ASSERT_TRUE(program.display().drag(grip, {cells[2].x + cells[2].width / 6, cells[2].y + cells[2].height / 2}, 20));
  ASSERT_TRUE(program.waitForLogLine("I: PasteTemplate - End 2")) << program.printed();
  ScreenRect added;
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame3", added)) << program.controlMap().text();
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame2", added));
  std::vector<ScreenPoint> cellSpots;
  for (const auto& spot : spots) {
    cellSpots.push_back({added.x + int(added.width * spot[0]), added.y + int(added.height * 4 / 5 * spot[1])});
  }
  ASSERT_TRUE(program.display().waitForColours(cellSpots, previewColours, screen))
      << "the new cell shows the collage as its preview did";
  EXPECT_TRUE(X11Driver::keepForAPerson(screen));
  ASSERT_TRUE(X11Driver::savePng(screen, program.dataHome() + "/content_pages_collage.png"));

  ASSERT_TRUE(program.display().key("ctrl+s"));
  ASSERT_TRUE(program.focusWindow("Сохранение проекта"));
  ASSERT_TRUE(program.display().key("Return"));
  ASSERT_TRUE(program.answerFileDialog("Сохранить проект", project));
  ASSERT_TRUE(waitForFile(project, program.display().limit()));
  ASSERT_TRUE(program.focusWindow("dressed - Zentavo"));
  // The photo slides after the collage keep their gradient as well.
  expectPlayerShowsTheSavedShow(program, project, 4);
  if (::testing::Test::HasFatalFailure()) return;

  // "Годовой отчёт" (a marble texture of the program folder behind a title)
  // dragged between the first and the second cell, so that every slide
  // after it moves on by one; saved again under the project's name.
  ScreenRect textured;
  ASSERT_TRUE(program.waitForControl("BrowserCollages.Item0", textured)) << program.controlMap().text();
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame1", cells[1]));
  ASSERT_TRUE(program.display().drag({textured.centre().x + 12, textured.centre().y + 6},
                                     {cells[1].x + cells[1].width / 6, cells[1].y + cells[1].height / 2}, 20));
  ASSERT_TRUE(program.waitForLogLine("I: PasteTemplate - End 1")) << program.printed();
  ASSERT_TRUE(program.waitForControl("TimeLine.Frame4", added)) << program.controlMap().text();
  ASSERT_TRUE(std::filesystem::remove(project));
  ASSERT_TRUE(program.display().key("ctrl+s"));
  ASSERT_TRUE(waitForFile(project, program.display().limit()));
  expectPlayerShowsTheSavedShow(program, project, 5);
  if (::testing::Test::HasFatalFailure()) return;

  // The slide editor on the slide the player shows: a clip-art picture of
  // the fifth category, "Animals", added from the gallery, then replaced by
  // the gallery's second picture of the category "Заменить" opens it on.
  ScreenRect main, panel, gallery, picture;
  ASSERT_TRUE(program.waitForControl("PanelPlayer", main));
  ASSERT_TRUE(openEditor(program, main, panel));
  ASSERT_TRUE(program.waitForControl("ButtonAddLayer", button));
  ASSERT_TRUE(program.display().click(button.centre()));
  ASSERT_TRUE(program.waitForControl("PopupMenuLayers.ItemAddClipart", button)) << program.controlMap().text();
  ASSERT_TRUE(program.display().click(button.centre()));
  ASSERT_TRUE(program.focusWindow("Клипарт"));
  ASSERT_TRUE(program.waitForControl("FormClipartGallery", gallery)) << program.controlMap().text();
  ASSERT_TRUE(program.waitForControl("ListBoxCollageGroup", groups));
  ASSERT_GE(groups.x, gallery.x) << "the gallery's own category list";
  ASSERT_TRUE(program.display().click({groups.x + groups.width / 2, groups.y + 4 * 28 + 14}));
  ASSERT_TRUE(program.waitForControl("BrowserGallery.Item4", picture)) << program.controlMap().text();
  ASSERT_TRUE(program.waitForControl("BrowserGallery.Item0", picture));
  ASSERT_TRUE(program.display().doubleClick(picture.centre()));
  ASSERT_TRUE(program.focusWindow("Редактор слайда"));
  ASSERT_TRUE(program.waitForControl("ButtonReplaceClipart", button)) << program.controlMap().text();
  ASSERT_TRUE(program.display().click(button.centre()));
  ASSERT_TRUE(program.focusWindow("Клипарт"));
  ASSERT_TRUE(program.waitForControl("ButtonOK", button));
  ASSERT_TRUE(program.waitForControl("BrowserGallery.Item1", picture)) << program.controlMap().text();
  ASSERT_TRUE(program.display().doubleClick(picture.centre()));
  ASSERT_TRUE(program.focusWindow("Редактор слайда"));
  ASSERT_TRUE(program.waitForControl("ButtonSave", button));
  ASSERT_TRUE(program.display().click(button.centre()));
  ASSERT_TRUE(program.waitForLogLine("I: DlgEditor - FormHideEnd")) << program.printed();
  ASSERT_TRUE(program.focusWindow("dressed - Zentavo"));
  ASSERT_TRUE(std::filesystem::remove(project));
  ASSERT_TRUE(program.display().key("ctrl+s"));
  ASSERT_TRUE(waitForFile(project, program.display().limit()));
  ASSERT_TRUE(program.terminate());
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();

  const std::string saved = readWhole(project);
  // Five slides; the collages are not ones made by an effect, nor is the
  // slide changed in the editor any more.
  EXPECT_EQ(occurrences(saved, utf16le("<IsEffectApply>")), 5);
  EXPECT_EQ(occurrences(saved, utf16le("<IsEffectApply>-1</IsEffectApply>")), 2);
  // The first slide's; the collage's own transition is a random one.
  EXPECT_GE(occurrences(saved, utf16le("<Transition>" + std::to_string(int(engine::sa3DBarabanLeft)) + "</Transition>")),
            1);
  for (const char* name : {"red.jpg", "green.jpg", "blue.jpg", "white-marble.jpg"}) EXPECT_NE(saved.find(utf16le(name)), std::string::npos) << name;
  // The replaced clip-art: the second picture of "Animals" by name, the
  // first one gone.
  EXPECT_TRUE(saved.find(utf16le("005.Animals/Кошка 01.png")) != std::string::npos ||
              saved.find(utf16le("005.Animals\\Кошка 01.png")) != std::string::npos);
  EXPECT_EQ(saved.find(utf16le("Конь 05.png")), std::string::npos);
}

}  // namespace
}  // namespace zt::testing
