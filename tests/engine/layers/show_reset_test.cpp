// Making the process's show a new, empty show while no render thread serves
// the releases: every wait runs out on a clock the test drives, and the show
// still ends as one empty 16:9 slide.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gpu/geometry_container.h"
#include "engine/layers/described_picture.h"
#include "engine/layers/layer_adding.h"
#include "engine/layers/show_reset.h"
#include "engine/scene/slide.h"
#include "engine/show/render_thread.h"
#include "fake_buffer_backend.h"
#include "kinds_world.h"
#include "log_capture.h"
#include "picture_fixtures.h"
#include "support/null_context.h"

namespace zt::engine {
namespace {

using testing::KindsWorld;
using testing::LogCapture;

TEST(ShowReset, LeavesOneEmptySlideOfAspectTwoEvenWhenTheReleasesFail) {
  KindsWorld world;
  TGeometryContainer geometries(std::make_shared<testing::FakeBufferBackend>(), world.clock.clock());
  geometries.Init(65535, 65535);
  GeometryContainers[0] = &geometries;

  for (int i = 0; i < 2; ++i) world.show.Add(std::make_unique<TSlide>());
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(AddRectangleLayer(world.show.Get(i), nullptr), nullptr);
  }
  world.show.SetAspect(0);
  world.show.SetSelectedSlide(2);

  TRenderThread thread(true, false, world.show, [](int) {
    return std::make_unique<zt::testing::NullContext>(gl::DrawableSize{64, 64});
  });
  thread.mStopFrames.store(1);

  LogCapture log;
  EXPECT_TRUE(ClearSlideContainer(&thread));
  EXPECT_EQ(thread.mStopFrames.load(), 0);
  ASSERT_EQ(world.show.Count(), 1);
  EXPECT_EQ(world.show.Get(0)->Count(), 0);
  EXPECT_EQ(world.show.GetAspectType(), 2);
  EXPECT_EQ(world.show.GetSelectedSlide(), 0);

  std::vector<std::string> steps;
  for (const std::string& line : log.lines()) {
    if (line.find("ClearSlideContainer") != std::string::npos) steps.push_back(line);
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"I: ClearSlideContainer - TEXTURES.releaseAll",
                                             "I: ClearSlideContainer - GEOMETRIES.Release",
                                             "I: ClearSlideContainer - SlideShow.Clear"}));
  // Both waits ran out (nobody answered) and said so.
  EXPECT_EQ(log.linesStartingWith("W: ").size(), 2u);

  // Pictures load again: the manager may bind after the reset.
  const std::string path = testing::png24("after_reset.png", testing::filled(8, 8, 0xFFFF0000u));
  TLayerImage layer;
  ASSERT_TRUE(LoadLayerPicture(layer, path));
  layer.AddRef(0);
  EXPECT_TRUE(world.loadFully(layer.mTextureId, 0));
  layer.Release(0);
  GeometryContainers[0] = nullptr;
}

TEST(ShowReset, WithoutAShowOrRenderThread) {
  EXPECT_FALSE(ClearSlideContainer(nullptr));
  // Without managers and a render thread only the show is reset.
  TSlideContainer show;
  show.Add(std::make_unique<TSlide>());
  SlideShow = &show;
  EXPECT_TRUE(ClearSlideContainer(nullptr));
  EXPECT_EQ(show.Count(), 1);
  SlideShow = nullptr;
}

}  // namespace
}  // namespace zt::engine
