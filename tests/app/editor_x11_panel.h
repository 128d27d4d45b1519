#pragma once
// The slide editor as an X test reaches it: the program started on a
// project, the editor opened by a double click on the preview, and its panel
// found (the control named PanelPlayer that is not the main window's).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <thread>

#include "engine/document/project_document.h"
#include "engine/layers/layer_adding.h"
#include "engine/layers/show_settings.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/text/background_data.h"
#include "platform/raster/bitmap32.h"

#include "support/picture_files.h"
#include "support/x11_program.h"

namespace zt::testing {

// A project of one slide with a dark background, and what `more` adds to
// the slide.
inline bool writeDarkSlideProject(const std::string& path, const std::function<bool(engine::TSlide*)>& more = {}) {
  engine::TSlideContainer show;
  engine::TSlideContainer* previous = engine::SlideShow.exchange(&show);
  show.Clear();
  auto slide = std::make_unique<engine::TSlide>();
  engine::TSlide* raw = slide.get();
  show.Add(std::move(slide));
  engine::TBackgroundData dark;
  dark.BackgroundType = engine::btColor;
  dark.SingleColor = 0x302020;
  bool ok = engine::AddBackgroundLayer(raw, &dark, &show);
  ok = ok && (!more || more(raw));
  engine::TSlideShowSettings settings;
  std::string error;
  ok = ok && engine::SaveSlideShow(path, nullptr, &settings, nullptr, &error);
  engine::SlideShow = previous;
  if (!error.empty()) ADD_FAILURE() << error;
  return ok;
}

// A project of one slide: a dark background and the default light
// rectangle in the middle, at its own size.
inline bool writeLightRectangleProject(const std::string& path) {
  return writeDarkSlideProject(path, [](engine::TSlide* slide) {
    engine::TLayer* rectangle = engine::AddRectangleLayer(slide, nullptr);
    if (rectangle == nullptr) return false;
    auto& values = rectangle->mKeyFrames.GetItems(0)->KeyFrameValue;
    values[std::size_t(engine::KeyFrameValueScaleX)] = 1;
    values[std::size_t(engine::KeyFrameValueScaleY)] = 1;
    return true;
  });
}

inline bool light(raster::Color32 c) { return ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200; }

// The light run of the row through the panel's middle: its left and right
// ends in screen pixels, none when the row has no light pixel.
inline std::optional<std::pair<int, int>> lightRun(const raster::Bitmap32& screen, const ScreenRect& panel) {
  const int y = panel.y + panel.height / 2;
  int left = -1, right = -1;
  for (int x = panel.x + 2; x < panel.x + panel.width - 2; ++x) {
    if (!light(screen.pixel(x, y))) continue;
    if (left < 0) left = x;
    right = x;
  }
  if (left < 0) return std::nullopt;
  return std::make_pair(left, right);
}

// Waits until the panel's light run satisfies the test; the last run seen.
inline ::testing::AssertionResult waitForRun(X11Driver& display, const ScreenRect& panel,
                                             const std::function<bool(std::pair<int, int>)>& wanted,
                                             std::pair<int, int>& run) {
  const auto until = std::chrono::steady_clock::now() + display.limit();
  raster::Bitmap32 screen;
  std::string last = "no light run";
  do {
    if (auto grabbed = display.grab(screen); !grabbed) return grabbed << " (the screen could not be grabbed)";
    if (const auto found = lightRun(screen, panel)) {
      run = *found;
      if (wanted(run)) {
        if (const char* keep = std::getenv("ZT_KEEP_SCREEN_GRAB"); keep != nullptr && *keep != '\0') {
          (void)X11Driver::savePng(screen, keep);
        }
        return ::testing::AssertionSuccess();
      }
      last = "light from " + std::to_string(run.first) + " to " + std::to_string(run.second);
    }
    std::this_thread::yield();
  } while (std::chrono::steady_clock::now() < until);
  if (const char* keep = std::getenv("ZT_KEEP_SCREEN_GRAB"); keep != nullptr && *keep != '\0') {
    (void)X11Driver::savePng(screen, keep);
  }
  return ::testing::AssertionFailure() << last;
}

inline ::testing::AssertionResult waitForEditorPanel(X11Program& program, const ScreenRect& main, ScreenRect& panel) {
  const auto until = std::chrono::steady_clock::now() + program.display().limit();
  do {
    for (const ProgramControl& control : program.controlMap().controls()) {
      if (control.name != "PanelPlayer") continue;
      if (control.rect.x == main.x && control.rect.y == main.y && control.rect.width == main.width) continue;
      panel = control.rect;
      return ::testing::AssertionSuccess();
    }
    std::this_thread::yield();
  } while (std::chrono::steady_clock::now() < until);
  return ::testing::AssertionFailure() << "no second PanelPlayer: " << program.controlMap().text();
}

// The program started on a project as a person who knows it works (narrow
// pages, no tour, no start page), its main window "<title> - Zentavo"
// focused and set up, and the main preview found.
inline ::testing::AssertionResult startOnProject(X11Program& program, const std::string& project,
                                                 const std::string& title, ScreenRect& main) {
  for (const char* setting : {"ShowHowToStart", "FormStart"}) {
    if (!program.writeSetting(setting, 0)) return ::testing::AssertionFailure() << "setting " << setting;
  }
  if (!program.writeSetting("MainForm_PageW", 500)) return ::testing::AssertionFailure() << "setting MainForm_PageW";
  if (auto r = program.start({project}); !r) return r;
  if (auto r = program.focusWindow(title + " - Zentavo"); !r) return r << program.printed();
  if (auto r = program.waitForLogLine("I: TimerActivate.END"); !r) return r;
  if (auto r = program.waitForControl("PanelPlayer", main); !r) return r << program.controlMap().text();
  return ::testing::AssertionSuccess();
}

// A project of the light rectangle written into the test folder `name` and
// the program started on it (its main window titled "show").
inline ::testing::AssertionResult startOnLightRectangle(X11Program& program, const std::string& name,
                                                        std::string& project, ScreenRect& main) {
  const std::string folder = temporaryFolder() + "/" + name;
  std::filesystem::create_directories(folder);
  project = folder + "/show.zent";
  if (!writeLightRectangleProject(project)) return ::testing::AssertionFailure() << "the project was not written";
  return startOnProject(program, project, "show", main);
}

// A double click on the main preview opens the editor on the slide shown;
// done when its window is focused and its panel is found.
inline ::testing::AssertionResult openEditor(X11Program& program, const ScreenRect& main, ScreenRect& panel) {
  if (auto r = program.display().doubleClick(main.centre()); !r) return r;
  if (auto r = program.waitForLogLine("I: DlgEditor - FormShowEnd"); !r) return r << program.printed();
  if (auto r = program.focusWindow("Редактор слайда"); !r) return r;
  return waitForEditorPanel(program, main, panel);
}

}  // namespace zt::testing
