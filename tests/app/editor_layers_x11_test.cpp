// The slide editor's layer commands in the real program with real X input:
// a project of one dark slide with a red photo is opened; in the editor the
// photo is replaced by a green picture through the picture dialog, a
// rectangle is added from "Добавить слой" and aligned "По левому краю", and
// the slide saved: the main preview shows green and the light rectangle 2 %
// of the picture's width in from its left edge. A second round deletes the
// rectangle (answering "Да") and saves: it is gone.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/document/project_document.h"
#include "engine/layers/layer_adding.h"
#include "engine/layers/show_settings.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/text/background_data.h"
#include "platform/raster/bitmap32.h"
#include "support/picture_files.h"
#include "editor_x11_panel.h"
#include "support/x11_program.h"

namespace zt::testing {
namespace {

constexpr raster::Color32 kRed = 0xFFFF0000;
constexpr raster::Color32 kGreen = 0xFF00FF00;

bool green(raster::Color32 c) { return ((c >> 8) & 0xFF) > 180 && ((c >> 16) & 0xFF) < 80 && (c & 0xFF) < 80; }
bool red(raster::Color32 c) { return ((c >> 16) & 0xFF) > 180 && ((c >> 8) & 0xFF) < 80 && (c & 0xFF) < 80; }

// The show's 16:9 picture letter-boxed into a panel.
struct Picture {
  int left = 0;
  int width = 0;
};
Picture pictureIn(const ScreenRect& panel) {
  const int width = std::min(panel.width, panel.height * 16 / 9);
  return {panel.x + (panel.width - width) / 2, width};
}

// Whether the light begins where a layer whose rectangle's left edge lies 2 %
// of the picture's width in from its left shows it: the rectangle includes
// the layer's soft edge, which fades in over up to 1 % of the width.
bool alignedLeft(const std::optional<int>& lightLeft, const Picture& picture) {
  if (!lightLeft) return false;
  const double edge = picture.left + 0.02 * picture.width;
  return *lightLeft >= edge - 2 && *lightLeft <= edge + 0.01 * picture.width + 1;
}

struct RowLook {
  std::optional<int> lightLeft;  // the first light pixel of the middle row
  int greens = 0;
  int reds = 0;
};
RowLook lookAtRow(const raster::Bitmap32& screen, const ScreenRect& panel) {
  RowLook look;
  const int y = panel.y + panel.height / 2;
  for (int x = panel.x + 2; x < panel.x + panel.width - 2; ++x) {
    const raster::Color32 c = screen.pixel(x, y);
    if (light(c) && !look.lightLeft) look.lightLeft = x;
    look.greens += green(c);
    look.reds += red(c);
  }
  return look;
}

// The screen of the last look that was wanted.
raster::Bitmap32& lastScreen() {
  static raster::Bitmap32 screen;
  return screen;
}

::testing::AssertionResult waitForLook(X11Driver& display, const ScreenRect& panel,
                                       const std::function<bool(const RowLook&)>& wanted, RowLook& look,
                                       const std::string& keepAs) {
  const auto until = std::chrono::steady_clock::now() + display.limit();
  raster::Bitmap32 screen;
  do {
    // A grab that fails (a window being mapped) is tried again.
    if (!display.grab(screen)) continue;
    look = lookAtRow(screen, panel);
    if (wanted(look)) {
      if (const char* keep = std::getenv("ZT_KEEP_SCREEN_GRAB"); keep != nullptr && *keep != '\0') {
        (void)X11Driver::savePng(screen, std::string(keep) + keepAs);
      }
      lastScreen() = screen;
      return ::testing::AssertionSuccess();
    }
    std::this_thread::yield();
  } while (std::chrono::steady_clock::now() < until);
  if (const char* keep = std::getenv("ZT_KEEP_SCREEN_GRAB"); keep != nullptr && *keep != '\0') {
    (void)X11Driver::savePng(screen, std::string(keep) + keepAs + ".failed.png");
  }
  return ::testing::AssertionFailure() << "light from " << (look.lightLeft ? std::to_string(*look.lightLeft) : "nowhere")
                                       << ", " << look.greens << " green and " << look.reds << " red pixels";
}


// A project of one slide: a dark background and a red photo over the middle.
bool writeProject(const std::string& path, const std::string& photo) {
  engine::CreateTextureManagers();
  engine::TEXTURES[0]->Init(false, 4096);
  const bool ok = writeDarkSlideProject(path, [&photo](engine::TSlide* slide) {
    return engine::AddPhotoLayer(slide, photo, nullptr, 1.0, engine::fpmFit) != nullptr;
  });
  engine::FreeTextureManagers();
  return ok;
}

// Clicks a control of the program by its name in the control map.
::testing::AssertionResult clickControl(X11Program& program, const std::string& name) {
  ScreenRect rect;
  if (::testing::AssertionResult found = program.waitForControl(name, rect); !found) {
    return found << "\n" << program.controlMap().text();
  }
  return program.display().click(rect.centre());
}

// Opens the editor from the main preview, focused, with its panel.
::testing::AssertionResult saveEditor(X11Program& program) {
  if (auto r = clickControl(program, "ButtonSave"); !r) return r;
  if (auto r = program.waitForLogLine("I: DlgEditor.SaveEnd"); !r) return r;
  if (auto r = program.waitForLogLine("I: DlgEditor - FormHideEnd"); !r) return r;
  return program.focusWindow("show - Zentavo");
}

TEST(EditorLayersX11, ReplacedPhotoAndAlignedRectangleShowInThePreviewAndADeletedLayerIsGone) {
  if (::testing::AssertionResult display = X11Driver::available(); !display) GTEST_SKIP() << display.message();
  const std::string folder = temporaryFolder() + "/editor_layers";
  std::filesystem::create_directories(folder);
  const std::string redPhoto = pictureFile("editor_layers_red.png", 160, 90, kRed);
  const std::string greenPhoto = pictureFile("editor_layers_green.png", 160, 90, kGreen);
  ASSERT_FALSE(redPhoto.empty());
  ASSERT_FALSE(greenPhoto.empty());
  const std::string project = folder + "/show.zent";
  ASSERT_TRUE(writeProject(project, redPhoto));

  X11Program program;
  ScreenRect main;
  ASSERT_TRUE(startOnProject(program, project, "show", main));
  X11Driver& display = program.display();
  RowLook look;
  ASSERT_TRUE(waitForLook(display, main, [](const RowLook& l) { return l.reds > 20; }, look, ".start.png"))
      << "the red photo in the preview";

  // ---- round 1: replace the photo, add a rectangle, align it left, save.
  ScreenRect panel;
  ASSERT_TRUE(openEditor(program, main, panel));
  ASSERT_TRUE(waitForLook(display, panel, [](const RowLook& l) { return l.reds > 20; }, look, ".editor.png"));
  // A double click on the photo selects it and shows its page.
  ASSERT_TRUE(display.doubleClick(panel.centre()));
  ASSERT_TRUE(program.waitForLogLine("I: DlgEditor - SelectedLayer 1"));
  ASSERT_TRUE(clickControl(program, "ButtonReplacePhoto"));
  ASSERT_TRUE(program.answerFileDialog("Открыть изображение", greenPhoto));
  ASSERT_TRUE(program.focusWindow("Редактор слайда"));
  ASSERT_TRUE(waitForLook(display, panel, [](const RowLook& l) { return l.greens > 20 && l.reds == 0; }, look,
                          ".replaced.png"))
      << "the editor shows the green picture";

  ASSERT_TRUE(clickControl(program, "ButtonAddLayer"));
  ASSERT_TRUE(clickControl(program, "PopupMenuLayers.ItemAddRectangle"));
  ASSERT_TRUE(program.waitForLogLine("I: DlgEditor - SelectedLayer 2"));
  ASSERT_TRUE(waitForLook(display, panel, [](const RowLook& l) { return l.lightLeft.has_value(); }, look, ".added.png"))
      << "the new rectangle is light";
  ASSERT_TRUE(clickControl(program, "ButtonAlign"));
  ASSERT_TRUE(clickControl(program, "PopupMenuAlign.ItemAlign0"));
  const Picture inEditor = pictureIn(panel);
  const double editorLeft = inEditor.left + 0.02 * inEditor.width;
  ASSERT_TRUE(waitForLook(display, panel, [&](const RowLook& l) { return alignedLeft(l.lightLeft, inEditor); }, look,
                          ".aligned.png")) << "aligned 2 % in from the left at " << editorLeft << " of the panel at " << panel.x << " "
                             << panel.y << " " << panel.width << " x " << panel.height;
  ASSERT_TRUE(saveEditor(program));

  const Picture inMain = pictureIn(main);
  const double mainLeft = inMain.left + 0.02 * inMain.width;
  EXPECT_TRUE(waitForLook(display, main, [&](const RowLook& l) {
    return l.greens > 20 && l.reds == 0 && alignedLeft(l.lightLeft, inMain);
  }, look, ".saved.png")) << "green, and the rectangle from " << mainLeft;

  // ---- round 2: select the rectangle, delete it ("Да"), save.
  ASSERT_TRUE(openEditor(program, main, panel));
  ASSERT_TRUE(waitForLook(display, panel, [](const RowLook& l) { return l.lightLeft.has_value(); }, look, ".again.png"));
  ASSERT_TRUE(display.click({*look.lightLeft + 12, panel.y + panel.height / 2}));
  ASSERT_TRUE(program.waitForLogLine("I: DlgEditor - SelectedLayer 2"));
  ASSERT_TRUE(clickControl(program, "ButtonDelete"));
  ASSERT_TRUE(clickControl(program, "MessageButtonYes"));
  ASSERT_TRUE(waitForLook(display, panel, [](const RowLook& l) { return !l.lightLeft.has_value(); }, look, ".deleted.png"));
  ASSERT_TRUE(saveEditor(program));
  EXPECT_TRUE(waitForLook(display, main, [](const RowLook& l) { return !l.lightLeft && l.greens > 20; }, look,
                          ".gone.png"))
      << "the rectangle is gone, the green photo stays";
  EXPECT_TRUE(X11Driver::keepForAPerson(lastScreen()));

  // The end of the session asks nothing: the changes go to the backup.
  ASSERT_TRUE(program.terminate());
  int status = -1;
  ASSERT_TRUE(program.waitForExit(status));
  EXPECT_EQ(status, 0) << program.printed();
  EXPECT_TRUE(std::filesystem::exists(folder + "/show.backup"));
}

}  // namespace
}  // namespace zt::testing
