#pragma once
// A started main window on the fakes (the render thread records, texture
// requests only register), with helpers that write small photo files of
// their own colours and tell which photo a slide shows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main/main_form.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "app_fakes.h"
#include "controls/widgets/timeline.h"
#include "engine/layers/layer_kinds.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/layer_image.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "platform/raster/color.h"
#include "support/offscreen_application.h"
#include "support/picture_files.h"

namespace zt::app::testing {

// The colour of photo k: far apart from the others, none white.
inline raster::Color32 photoColour(int k) {
  static const raster::Color32 colours[] = {
      raster::color32(200, 30, 30),  raster::color32(30, 160, 40),  raster::color32(30, 40, 200),
      raster::color32(220, 200, 20), raster::color32(20, 190, 200), raster::color32(180, 30, 190),
      raster::color32(90, 60, 20),   raster::color32(10, 10, 10),
  };
  return colours[k % 8];
}

class StoryBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::testing::offscreenApplication();
    world = std::make_unique<FakeWorld>();
    form = std::make_unique<MainForm>(world->context);
    form->show();
    form->FormActivate();
    form->TimerOnActivateTimer();
    story = form->ActionsStoryBoard.get();
    show = form->ActionsOpenGL->Show();
  }
  void TearDown() override {
    form.reset();
    world.reset();
  }

  controls::TTimeLineCore& timeline() { return form->TimeLine->core(); }
  int cells() { return timeline().FrameList().Count(); }
  controls::TFrame& cell(int i) { return *timeline().FrameList().GetFrame(i); }

  // Photo files named <name>.jpg of width x height in photoColour(k) for the
  // k-th name.
  std::vector<std::string> photos(const std::vector<std::string>& names, int width = 64, int height = 48) {
    std::vector<std::string> paths;
    for (std::size_t k = 0; k < names.size(); ++k) {
      paths.push_back(zt::testing::pictureFile(names[k] + ".jpg", width, height, photoColour(int(k))));
      EXPECT_FALSE(paths.back().empty()) << names[k];
    }
    return paths;
  }
  // The file names of the photos of the show's slides, in order ("" for a
  // slide without one, "*" for one with several).
  std::vector<std::string> showPhotos() {
    std::vector<std::string> names;
    for (int i = 0; i < show->Count(); ++i) names.push_back(photoName(show->Get(i)));
    return names;
  }
  static std::string photoName(const engine::TSlide* slide) {
    std::string name;
    int photos = 0;
    for (int l = 0; l < slide->Count(); ++l) {
      const auto* layer = slide->GetItems(l);
      if (!engine::IsPhotoLayer(layer)) continue;
      const std::string path = engine::TEXTURES[0]->getPath(static_cast<const engine::TLayerImage*>(layer)->mTextureId);
      name = path.substr(path.find_last_of('/') + 1);
      ++photos;
    }
    return photos > 1 ? "*" : name;
  }
  // Every cell shows the slide at its index, with that slide's times.
  void expectCellsMatchTheShow() {
    ASSERT_EQ(cells(), story->FirstSlideEmpty ? 0 : show->Count());
    for (int i = 0; i < cells(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(cell(i).DataPointer, show->Get(i));
      EXPECT_EQ(cell(i).Duration, SecondsToMs(show->Get(i)->mTimeLength));
      EXPECT_EQ(cell(i).EffectDuration, SecondsToMs(show->Get(i)->mAnimationLength));
    }
  }
  // Adds the photos and says so.
  void add(const std::vector<std::string>& files) { ASSERT_TRUE(story->AddImages(files)); }

  std::unique_ptr<FakeWorld> world;
  std::unique_ptr<MainForm> form;
  TActionsStoryBoard* story = nullptr;
  engine::TSlideContainer* show = nullptr;
};

// The pixel's colour is within a JPEG's error of c.
inline bool near(raster::Color32 p, raster::Color32 c, int tolerance = 24) {
  return std::abs(raster::redOf(p) - raster::redOf(c)) <= tolerance &&
         std::abs(raster::greenOf(p) - raster::greenOf(c)) <= tolerance &&
         std::abs(raster::blueOf(p) - raster::blueOf(c)) <= tolerance;
}

}  // namespace zt::app::testing
