#pragma once
// The slide editor's panel as an X test finds it: the control named
// PanelPlayer that is not the main window's.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/document/project_document.h"
#include "engine/layers/layer_adding.h"
#include "engine/layers/show_settings.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "engine/text/background_data.h"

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

}  // namespace zt::testing
