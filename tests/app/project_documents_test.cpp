// The program's project reader and writer over the preview's show: what a
// project holds besides its slides (music tracks, settings, tracks whose
// files were missing) lives from opening to saving, and nothing but the
// program's show is read into.

#include "app/project/project_documents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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
    state_ = installProjectDocuments(context_);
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
  std::shared_ptr<ProjectDocumentState> state_;
};

TEST_F(ProjectDocuments, AProjectSavedAndOpenedKeepsSlidesTracksSettingsAndMissingTracks) {
  const std::string music = path("music.mp3");
  std::ofstream(music) << "ID3";
  slides(3, 4.0);
  auto track = std::make_unique<controls::TMusicTrack>(&state_->Tracks);
  track->FileName = music;
  track->Duration = 12000;
  state_->Tracks.AddTrack(std::move(track));
  state_->KeptTracks.push_back({0, "E:\\Gone\\lost.mp3", 20000, 1000, 19000});
  state_->Settings.DefaultTimeLength = 5.0f;
  std::string why;
  ASSERT_TRUE(context_.writeProject(show_, path("show.zent"), why)) << why;

  // What the next project leaves behind is replaced on opening.
  slides(1, 9.0);
  state_->Tracks.Clear(true);
  state_->KeptTracks.clear();
  state_->Settings.DefaultTimeLength = 1.0f;
  ASSERT_TRUE(context_.readProject(show_, path("show.zent"), why)) << why;
  ASSERT_EQ(show_.Count(), 3);
  EXPECT_DOUBLE_EQ(show_.GetItems(2)->mTimeLength, 6.0);
  ASSERT_EQ(state_->Tracks.Count(), 1);
  EXPECT_EQ(state_->Tracks.GetTrack(0)->Duration, 12000);
  ASSERT_EQ(state_->KeptTracks.size(), 1u);
  EXPECT_EQ(state_->KeptTracks[0].FileName, "E:\\Gone\\lost.mp3");
  EXPECT_FLOAT_EQ(state_->Settings.DefaultTimeLength, 5.0f);

  // Saved again, the missing track is still in the project.
  ASSERT_TRUE(context_.writeProject(show_, path("again.zent"), why)) << why;
  state_->KeptTracks.clear();
  ASSERT_TRUE(context_.readProject(show_, path("again.zent"), why)) << why;
  ASSERT_EQ(state_->KeptTracks.size(), 1u);
  EXPECT_EQ(state_->KeptTracks[0].Duration, 20000);
}

TEST_F(ProjectDocuments, OnlyTheProgramsShowIsReadAndAFileThatIsNoProjectFails) {
  std::string why;
  engine::TSlideContainer other;
  EXPECT_FALSE(context_.readProject(other, path("show.zent"), why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(context_.writeProject(other, path("show.zent"), why));
  EXPECT_FALSE(std::filesystem::exists(path("show.zent")));

  std::ofstream(path("text.zent")) << "not a project";
  slides(2, 3.0);
  why.clear();
  EXPECT_FALSE(context_.readProject(show_, path("text.zent"), why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(context_.readProject(show_, path("missing.zent"), why));
}

}  // namespace
}  // namespace zt::app
