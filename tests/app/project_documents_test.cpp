// The program's project reader and writer over the preview's show: what a
// project holds besides its slides (music tracks, settings, tracks whose
// files were missing) goes into and comes from the parts the caller owns,
// the reading reports to its progress and stops when told, and nothing but
// the program's show is read into.

#include "app/project/project_documents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/main/app_context.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"

namespace zt::app {
namespace {

class ProjectDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("project_documents_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    previous_ = engine::SlideShow.exchange(&show_);
    installProjectDocuments(context_);
  }
  void TearDown() override {
    engine::SlideShow = previous_;
    std::filesystem::remove_all(folder_);
  }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  void slides(int count, double seconds) {
    show_.Clear();
    for (int i = 0; i < count; ++i) {
      auto slide = std::make_unique<engine::TSlide>();
      slide->mTimeLength = seconds + i;
      show_.Add(std::move(slide));
    }
  }

  std::filesystem::path folder_;
  engine::TSlideContainer show_;
  engine::TSlideContainer* previous_ = nullptr;
  AppContext context_;
  controls::TTrackList tracks_{nullptr};
  engine::TSlideShowSettings settings_;
  engine::TKeptTracks kept_;
  const ProjectParts parts_{&tracks_, &settings_, &kept_};
};

TEST_F(ProjectDocuments, AProjectSavedAndOpenedKeepsSlidesTracksSettingsAndMissingTracks) {
  const std::string music = path("music.mp3");
  std::ofstream(music) << "ID3";
  slides(3, 4.0);
  auto track = std::make_unique<controls::TMusicTrack>(&tracks_);
  track->FileName = music;
  track->Duration = 12000;
  tracks_.AddTrack(std::move(track));
  kept_.push_back({0, "E:\\Gone\\lost.mp3", 20000, 1000, 19000});
  settings_.DefaultTimeLength = 5.0f;
  std::string why;
  ASSERT_TRUE(context_.writeProject(show_, path("show.zent"), parts_, why)) << why;

  // What the next project leaves behind is replaced on opening: the tracks
  // are emptied first.
  slides(1, 9.0);
  tracks_.Clear(true);
  tracks_.AddTrack(std::make_unique<controls::TMusicTrack>(&tracks_));
  kept_.clear();
  settings_.DefaultTimeLength = 1.0f;
  ASSERT_TRUE(context_.readProject(show_, path("show.zent"), parts_, nullptr, why)) << why;
  ASSERT_EQ(show_.Count(), 3);
  EXPECT_DOUBLE_EQ(show_.GetItems(2)->mTimeLength, 6.0);
  ASSERT_EQ(tracks_.Count(), 1);
  EXPECT_EQ(tracks_.GetTrack(0)->Duration, 12000);
  ASSERT_EQ(kept_.size(), 1u);
  EXPECT_EQ(kept_[0].FileName, "E:\\Gone\\lost.mp3");
  EXPECT_FLOAT_EQ(settings_.DefaultTimeLength, 5.0f);

  // Saved again, the missing track is still in the project.
  ASSERT_TRUE(context_.writeProject(show_, path("again.zent"), parts_, why)) << why;
  kept_.clear();
  ASSERT_TRUE(context_.readProject(show_, path("again.zent"), parts_, nullptr, why)) << why;
  ASSERT_EQ(kept_.size(), 1u);
  EXPECT_EQ(kept_[0].Duration, 20000);
}

TEST_F(ProjectDocuments, OnlyTheProgramsShowIsReadAndAFileThatIsNoProjectFails) {
  std::string why;
  engine::TSlideContainer other;
  EXPECT_FALSE(context_.readProject(other, path("show.zent"), parts_, nullptr, why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(context_.writeProject(other, path("show.zent"), parts_, why));
  EXPECT_FALSE(std::filesystem::exists(path("show.zent")));

  std::ofstream(path("text.zent")) << "not a project";
  slides(2, 3.0);
  why.clear();
  EXPECT_FALSE(context_.readProject(show_, path("text.zent"), parts_, nullptr, why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(context_.readProject(show_, path("missing.zent"), parts_, nullptr, why));
}

TEST_F(ProjectDocuments, TheReadingMovesTheBarLetsEventsThroughBeforeEachSlideAndStopsWhenTold) {
  slides(5, 2.0);
  std::string why;
  ASSERT_TRUE(context_.writeProject(show_, path("five.zent"), parts_, why)) << why;

  engine::TLoadProgress progress;
  std::vector<int> positions;
  int passes = 0;
  progress.SetPosition = [&](int position) { positions.push_back(position); };
  progress.ProcessMessages = [&] { ++passes; };
  ASSERT_TRUE(context_.readProject(show_, path("five.zent"), parts_, &progress, why)) << why;
  EXPECT_EQ(passes, 5);
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(positions.back(), 100);

  // Told to stop while the third slide is being reached: no more slides are
  // read and the reading fails with its reason.
  passes = 0;
  progress.ProcessMessages = [&] {
    if (++passes == 3) progress.Stop = true;
  };
  EXPECT_FALSE(context_.readProject(show_, path("five.zent"), parts_, &progress, why));
  EXPECT_EQ(passes, 3);
  EXPECT_LE(show_.Count(), 2);
  EXPECT_NE(why.find("stopped"), std::string::npos);
}

}  // namespace
}  // namespace zt::app
