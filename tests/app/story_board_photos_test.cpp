// Photos become slides on the storyboard: the placeholder, inserting, the
// progress window and its Cancel, thumbnails, empty slides and deleting.

#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>

#include "app/main/commands.h"
#include "app/main/form_progress.h"
#include "app/content/transition_helpers.h"
#include "app/storyboard/main_time_line.h"
#include "controls/widgets/storyboard_skin.h"
#include "platform/raster/draw.h"
#include "story_board_fixture.h"

namespace zt::app {
namespace {

using testing::near;
using testing::photoColour;
using testing::StoryBoardTest;

TEST_F(StoryBoardTest, TheFirstPhotoReusesThePlaceholderAndTheSecondGetsTheFullLength) {
  const auto files = photos({"a", "b"});
  ASSERT_TRUE(story->FirstSlideEmpty);
  ASSERT_EQ(show->Count(), 1);
  // The address is kept to show that the first photo goes into the slide already there and does
  // not replace it with a new one.
  engine::TSlide* placeholder = show->Get(0);
  // Cleared first, so that the flag found set below comes from adding the photo.
  form->ActionsProject->IsModified = false;

  ASSERT_TRUE(story->AddImage(files[0]));
  EXPECT_FALSE(story->FirstSlideEmpty);
  ASSERT_EQ(show->Count(), 1);
  EXPECT_EQ(show->Get(0), placeholder);
  const engine::TSlideShowSettings& defaults = form->ActionsProject->Settings;
  // The first slide is shorter by one transition. The cells further down show it in milliseconds:
  // 7000 - 1000 = 6000 for the first, the full 7000 for the second.
  EXPECT_EQ(show->Get(0)->mTimeLength, double(defaults.DefaultTimeLength) - double(defaults.DefaultAnimationLength));
  EXPECT_EQ(show->Get(0)->mAnimationLength, double(defaults.DefaultAnimationLength));
  EXPECT_TRUE(form->ActionsProject->IsModified);

  ASSERT_TRUE(story->AddImage(files[1]));
  ASSERT_EQ(show->Count(), 2);
  EXPECT_EQ(show->Get(1)->mTimeLength, double(defaults.DefaultTimeLength));
  EXPECT_EQ(showPhotos(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
  expectCellsMatchTheShow();
  EXPECT_EQ(cell(0).Duration, 6000);
  EXPECT_EQ(cell(1).Duration, 7000);
  EXPECT_EQ(timeline().GetFrameIndex(), 1);
  EXPECT_EQ(timeline().IsSelect(), 1);
  // Each slide has its background under its photo, and a picture that is
  // its cell's thumbnail.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(show->Get(i)->Count(), 2);
    // Addresses are compared, not pixels: slide and cell share one picture object. Whoever removes
    // a cell therefore has to clear the slide's PreviewBitmap too, which the test of deleting
    // every cell checks.
    EXPECT_EQ(show->Get(i)->PreviewBitmap.get(), &cell(i).GetPicture());
  }
  // AddImage refuses a file that is not there and makes no slide. AddImages behaves differently:
  // it makes a cell with the background alone for such a file.
  EXPECT_FALSE(story->AddImage(files[0] + ".missing"));
  EXPECT_EQ(show->Count(), 2);
}

TEST_F(StoryBoardTest, InsertedPhotosKeepTheirOrderAndTheFirstIsSelected) {
  add(photos({"p0", "p1", "p2", "p3"}));
  const auto abc = photos({"A", "B", "C"});
  // Index 2 is where the first new photo lands: A, B and C take 2, 3 and 4, and the old p2 moves
  // from 2 to 5. The selection goes to the first of the new ones.
  ASSERT_TRUE(story->InsertImages(2, abc));
  EXPECT_EQ(showPhotos(), (std::vector<std::string>{"p0.jpg", "p1.jpg", "A.jpg", "B.jpg", "C.jpg", "p2.jpg", "p3.jpg"}));
  expectCellsMatchTheShow();
  EXPECT_EQ(timeline().GetFrameIndex(), 2);
  EXPECT_EQ(timeline().IsSelect(), 1);
  EXPECT_TRUE(cell(2).GetSelect());
  EXPECT_EQ(show->GetSelectedSlide(), 2);

  // Past the end the files are appended in their own order, not reversed.
  const auto de = photos({"D", "E"});
  // Seven slides are there, so 40 is past the end and counts as 7: D becomes slide 7 and E slide
  // 8.
  ASSERT_TRUE(story->InsertImages(40, de));
  const auto names = showPhotos();
  ASSERT_EQ(names.size(), 9u);
  EXPECT_EQ(names[7], "D.jpg");
  EXPECT_EQ(names[8], "E.jpg");
  EXPECT_EQ(timeline().GetFrameIndex(), 7);
  expectCellsMatchTheShow();
}

TEST_F(StoryBoardTest, InsertingIntoTheEmptyProjectFillsThePlaceholderFirst) {
  const auto files = photos({"x", "y", "z"});
  // Three files must give three slides. Had the placeholder been kept beside them, there would be
  // four and the names would hold an empty one.
  ASSERT_TRUE(story->InsertImages(0, files));
  EXPECT_EQ(showPhotos(), (std::vector<std::string>{"x.jpg", "y.jpg", "z.jpg"}));
  expectCellsMatchTheShow();
  EXPECT_EQ(timeline().GetFrameIndex(), 0);
}

// Notes whether a progress window was on the screen, and presses its Cancel
// once the timeline has `cancelAt` cells.
class ProgressWatch {
 public:
  // Adding photos does not return to the test until it is done, so the watch has to work from
  // inside the progress window's own event loop. A timer of interval 0 fires whenever that loop is
  // idle. A `cancelAt` below zero means that Cancel is not pressed.
  ProgressWatch(controls::TTimeLineCore& timeline, int cancelAt) : timeline_(timeline), cancelAt_(cancelAt) {
    timer_.setInterval(0);
    // The lambda holds `this`, which is sound because the timer is a member: the connection ends
    // with the watch.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (FormProgress == nullptr || !FormProgress->isVisible()) return;
      shown = true;
      // The count is a lower bound, as several cells may appear between two ticks. A bound the
      // timeline already meets presses Cancel at the first tick that sees the window.
      if (cancelAt_ >= 0 && timeline_.FrameList().Count() >= cancelAt_ && FormProgress->ButtonCancel->isEnabled()) {
        FormProgress->ButtonCancel->click();
      }
    });
    timer_.start();
  }
  bool shown = false;

 private:
  controls::TTimeLineCore& timeline_;
  int cancelAt_;
  QTimer timer_;
};

// The steps build on one another, so the counts run on: 2 cells after two photos, 5 after three
// more, 6 after the add cancelled at its first cell, and still 6 after the one cancelled before
// any.
TEST_F(StoryBoardTest, TheProgressWindowShowsFromThreeFilesAndItsCancelKeepsTheSlidesMade) {
  {
    ProgressWatch watch(timeline(), -1);
    add(photos({"one", "two"}));
    EXPECT_FALSE(watch.shown);
    EXPECT_EQ(cells(), 2);
  }
  {
    ProgressWatch watch(timeline(), -1);
    add(photos({"t1", "t2", "t3"}));
    EXPECT_TRUE(watch.shown);
    EXPECT_EQ(cells(), 5);
    // The global pointer must be null again once the add is over; the watch and other code take a
    // non-null one for a window that exists.
    EXPECT_EQ(FormProgress, nullptr);
  }
  {
    // Cancel once the first of four photos made its cell.
    ProgressWatch watch(timeline(), cells() + 1);
    add(photos({"c1", "c2", "c3", "c4"}));
    EXPECT_TRUE(watch.shown);
  }
  // Five cells and the one made before Cancel. The slide c1 stays with its cell and is selected;
  // c2, c3 and c4 leave neither slide nor cell.
  EXPECT_EQ(cells(), 6);
  EXPECT_EQ(show->Count(), 6);
  EXPECT_EQ(showPhotos().back(), "c1.jpg");
  EXPECT_EQ(timeline().GetFrameIndex(), 5);
  expectCellsMatchTheShow();
  // A cancelled add has to give the window back like a finished one: while the form is disabled,
  // further adds are refused.
  EXPECT_TRUE(form->isEnabled());
  EXPECT_TRUE(form->updatesEnabled());
  {
    // Cancel before the window ran its task: nothing is added, and the
    // thumbnails already on their way are dropped.
    ProgressWatch watch(timeline(), cells());
    add(photos({"n1", "n2", "n3", "n4"}));
    EXPECT_TRUE(watch.shown);
  }
  EXPECT_EQ(cells(), 6);
  EXPECT_EQ(show->Count(), 6);
  EXPECT_EQ(showPhotos().back(), "c1.jpg");
  EXPECT_EQ(FormProgress, nullptr);
  EXPECT_TRUE(form->isEnabled());
}

// Forty photos of their own sizes and colours added through the thumbnail
// pool, then ten inserted among them: every slide and every cell, in order,
// is what decoding each thumbnail on the UI thread in turn makes.
TEST_F(StoryBoardTest, PhotosThroughThePoolMakeTheSlidesAndCellsOfTheOneThreadRoad) {
  std::vector<std::string> files;
  for (int k = 0; k < 40; ++k) {
    // Photo colours repeat after eight, so photos 0 and 8 share the first one; the second colour,
    // k / 8 + 3, tells them apart (3 and 4). Widths run from 40 to 391 and heights from 30 to 96,
    // which gives the thumbnails different shapes to fit.
    files.push_back(zt::testing::pictureFile("pool" + std::to_string(k) + ".jpg", 40 + 9 * k, 30 + 11 * (k % 7),
                                             photoColour(k), photoColour(k / 8 + 3)));
    ASSERT_FALSE(files.back().empty());
  }
  // Photos 12 to 21, ten files that the show already holds; the same file may thus make two
  // slides.
  const std::vector<std::string> inserted(files.begin() + 12, files.begin() + 22);
  // What one run leaves behind, copied out of the window, because the next run destroys the window
  // with its slides and cells.
  struct Made {
    std::vector<std::string> slides;
    std::vector<std::vector<raster::Color32>> cells;
  };
  const auto make = [&](bool inTurn) {
    // Each run starts from a fresh window with its placeholder. SetUp also renews `story` and
    // `show`, so the two thumbnail settings have to be made after it; set before, they would go
    // with the old window.
    TearDown();
    SetUp();
    story->ThumbnailsInTurn = inTurn;
    story->ThumbnailWorkers = 4;
    add(files);
    EXPECT_TRUE(story->InsertImages(7, inserted));
    expectCellsMatchTheShow();
    Made made;
    for (int i = 0; i < show->Count(); ++i) {
      const engine::TSlide& slide = *show->Get(i);
      // One line of text holds all that is compared of a slide, so a mismatch prints both versions
      // in full.
      made.slides.push_back(photoName(&slide) + " layers " + std::to_string(slide.Count()) + " length " +
                            std::to_string(slide.mTimeLength) + " transition " + std::to_string(slide.mAnimationLength) +
                            " " + std::to_string(int(slide.mAnimation)) + " " + std::to_string(slide.mGradientNum));
    }
    for (int i = 0; i < cells(); ++i) {
      const raster::Bitmap32& picture = cell(i).GetBitmap32();
      // The size goes in front of the pixels. Otherwise two pictures of different shape but the
      // same run of pixels, such as 2 x 3 and 3 x 2 in one colour, would pass as equal.
      std::vector<raster::Color32> pixels{raster::Color32(picture.width()), raster::Color32(picture.height())};
      for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) pixels.push_back(picture.pixel(x, y));
      }
      made.cells.push_back(std::move(pixels));
    }
    return made;
  };
  const Made inTurn = make(true);
  const Made pooled = make(false);
  ASSERT_EQ(inTurn.slides.size(), 50u);
  // The ten went in at index 7, so slide 7 is the first of them, photo 12. Eleven characters take
  // in the space after the name, which ends it.
  EXPECT_EQ(inTurn.slides[7].substr(0, 11), "pool12.jpg ");
  ASSERT_EQ(pooled.slides.size(), inTurn.slides.size());
  ASSERT_EQ(pooled.cells.size(), inTurn.cells.size());
  for (std::size_t i = 0; i < inTurn.slides.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pooled.slides[i], inTurn.slides[i]);
    EXPECT_TRUE(pooled.cells[i] == inTurn.cells[i]) << "the cell's thumbnail differs";
  }
  // The cells differ from one another: a photo put in the wrong cell shows.
  EXPECT_NE(inTurn.cells[0], inTurn.cells[1]);
}

// The progress window runs its task a delay after it shows; the thumbnails
// are decoded meanwhile. Inside the window's loop, before the task runs, the
// decoder has been asked for a photo; each decode then waits for the check.
TEST_F(StoryBoardTest, ThumbnailsAreDecodedWhileTheProgressWindowWaitsToRunTheWorker) {
  const auto files = photos({"w1", "w2", "w3", "w4", "w5", "w6"});
  std::mutex lock;
  std::condition_variable changed;
  // Both flags are shared between the decoding threads and the UI thread, and are read and written
  // under `lock`.
  bool asked = false, released = false;
  story->ThumbnailWorkers = 2;
  // Stands in for the decoder: it reports that it was asked, waits for the check, then does the
  // real decoding. The inner block gives up the lock before that, so the two workers can decode
  // side by side.
  story->ThumbnailDecoder = [&](const std::string& file) {
    {
      std::unique_lock guard(lock);
      asked = true;
      changed.notify_all();
      changed.wait(guard, [&] { return released; });
    }
    return DecodeThumbnailPhoto(file);
  };
  bool checked = false, askedBeforeTheTask = false;
  // Runs on the UI thread and puts itself back in the queue until the progress window is visible.
  // It captures itself by reference, so the function object must live until the last queued call
  // has run; `add` below does not return before the window is done.
  std::function<void()> check = [&] {
    if (FormProgress == nullptr || !FormProgress->isVisible()) {
      QTimer::singleShot(0, check);
      return;
    }
    std::unique_lock guard(lock);
    checked = true;
    // The task's state is looked at first, and the wait then blocks the UI thread, so the task
    // cannot begin in between: a request seen here came before it. The wait lets go of the mutex,
    // without which the decoder could not set `asked`. Ten seconds bound it.
    askedBeforeTheTask = !FormProgress->TaskRunning() &&
                         changed.wait_for(guard, std::chrono::seconds(10), [&] { return asked; });
    // Set whatever the result was. If it depended on the check, a failure would leave the decoders
    // waiting and the add would hang instead of failing.
    released = true;
    changed.notify_all();
  };
  QTimer::singleShot(0, check);
  add(files);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(askedBeforeTheTask);
  // Two workers may finish in any order; the slides must still follow the order of the files.
  EXPECT_EQ(showPhotos(), (std::vector<std::string>{"w1.jpg", "w2.jpg", "w3.jpg", "w4.jpg", "w5.jpg", "w6.jpg"}));
  expectCellsMatchTheShow();
}

TEST_F(StoryBoardTest, TheWorkersFollowTheChangeProtocol) {
  add(photos({"a", "b"}));
  // The journal and the counter are emptied after the first two photos, so what is checked belongs
  // to the single add of "c".
  world->journal.clear();
  form->ActionsOpenGL->mUpdateSlides = 0;
  add(photos({"c"}));
  // The whole journal is compared: the render thread is stopped once before the show changes, and
  // one frame is drawn and waited for afterwards. Changing the show without the stop would let the
  // render thread read slides while they are altered.
  EXPECT_EQ(world->journal, (std::vector<std::string>{"RenderThread.Stop", "RenderThread.renderOneFrameAndWait"}));
  EXPECT_EQ(form->ActionsOpenGL->mUpdateSlides.load(), 1);
}

TEST_F(StoryBoardTest, NothingIsAddedWhileTheWindowIsBusyOrWithoutFiles) {
  EXPECT_FALSE(story->AddImages({}));
  EXPECT_FALSE(story->InsertImages(0, {}));
  // A disabled main window is what counts as busy; the file offered is a good one, so the refusal
  // can have no other cause.
  form->setEnabled(false);
  EXPECT_FALSE(story->AddImages(photos({"a"})));
  form->setEnabled(true);
  EXPECT_EQ(cells(), 0);
  EXPECT_TRUE(story->FirstSlideEmpty);
}

TEST_F(StoryBoardTest, AMissingOrUnreadablePhotoLeavesItsCellWithTheBackground) {
  const std::string missing = zt::testing::temporaryFolder() + "/gone.jpg";
  const std::string broken = zt::testing::temporaryFolder() + "/broken.jpg";
  { std::ofstream(broken) << "no picture"; }
  // Both adds succeed as far as the caller can tell: a bad file costs its photo layer, not its
  // slide.
  add({missing, broken});
  ASSERT_EQ(cells(), 2);
  // Neither a file that is not there nor one that cannot be read gives a
  // photo layer: each slide keeps only its background.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(show->Get(i)->Count(), 1) << "slide " << i;
  for (int i = 0; i < 2; ++i) {
    const raster::Bitmap32& thumbnail = cell(i).GetBitmap32();
    // Three points across row 40, the middle of the 80: near the left edge, the centre and near
    // the right edge. A sign drawn in place of the missing photo would show at the centre.
    for (const int x : {1, thumbnail.width() / 2, thumbnail.width() - 2}) {
      EXPECT_EQ(thumbnail.pixel(x, 40), raster::clWhite32) << "cell " << i << " x " << x;
    }
  }
  EXPECT_TRUE(world->boxes.shown().empty());
}

TEST_F(StoryBoardTest, ThumbnailsFollowTheAspectAndTheFitMode) {
  // 16:9 gives 142 x 80, 4:3 106 x 80.
  const auto files = photos({"wide"}, 400, 100);
  // The colour goes by the place in the list, and each call here has one name, so both files are
  // in photoColour(0) and one colour serves for all the cases.
  const auto tall = photos({"tall"}, 100, 400);
  add(files);
  EXPECT_EQ(cell(0).GetBitmap32().width(), 142);
  EXPECT_EQ(cell(0).GetBitmap32().height(), 80);
  // Aspect 0 is the 4:3 one. The ratio of 53 x 40 is half the thumbnail's 106 x 80, and
  // UpdateRatio has to run before the drawing for the new size to be used.
  show->SetAspect(0);
  story->UpdateRatio();
  EXPECT_EQ(timeline().GetStoryBoardRatioX(), 53);
  EXPECT_EQ(timeline().GetStoryBoardRatioY(), 40);
  DrawTimelineThumbnail(timeline(), 0, files[0], engine::fpmFit, nullptr);
  EXPECT_EQ(cell(0).GetBitmap32().width(), 106);
  EXPECT_EQ(cell(0).GetBitmap32().height(), 80);
  // Back to 16:9, on which the 142 pixels of width and the points read below depend.
  show->SetAspect(2);
  story->UpdateRatio();

  // The top-left corner shows the photo when it covers the cell, the white
  // background when it is fitted inside; the centre always shows it.
  const struct {
    engine::TFitPhotosMode mode;
    bool wide;
    bool covers;
  } cases[] = {{engine::fpmFit, true, false},          {engine::fpmFit, false, false},
               {engine::fmpStretch, true, true},       {engine::fmpStretch, false, true},
               {engine::fmpStretchOnlyHorz, true, true}, {engine::fmpStretchOnlyHorz, false, false}};
  // The wide photo, 400 x 100, fitted into 142 x 80 becomes about 142 x 35 and leaves white above
  // and below; the tall one, 100 x 400, becomes 20 x 80 and leaves white at the sides. The mode
  // that stretches only horizontal photos covers the cell with the first and fits the second.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << (c.wide ? " wide" : " tall"));
    DrawTimelineThumbnail(timeline(), 0, c.wide ? files[0] : tall[0], c.mode, nullptr);
    const raster::Bitmap32& b = cell(0).GetBitmap32();
    ASSERT_EQ(b.width(), 142);
    EXPECT_TRUE(near(b.pixel(71, 40), photoColour(0)));
    EXPECT_EQ(near(b.pixel(1, 1), photoColour(0)), c.covers);
    if (!c.covers) {
      EXPECT_EQ(b.pixel(1, 1), raster::clWhite32);
    }
  }
  DrawTimelineThumbnail(timeline(), 5, files[0], engine::fpmFit, nullptr);  // no such cell: nothing
}

TEST_F(StoryBoardTest, EachCellShowsThePictureOfItsTransition) {
  add(photos({"a", "b"}));
  const struct {
    int group, index;  // browser numbering
    int cellGroup, cellIndex;
  } transitions[] = {{2, 3, 1, 27}, {4, 5, 3, 5}};
  // The transition is set on the slides, in the browser's numbers; UpdateAttachSlides then brings
  // it to the cells in theirs, so that 2, 3 becomes 1, 27.
  for (int i = 0; i < 2; ++i) SetSlideTransition(show->Get(i), transitions[i].group, transitions[i].index);
  story->UpdateAttachSlides();
  timeline().setSize(900, 160);
  // Painting has to come first: the boxes in CurrentFrames and the pixels of the buffer are read
  // from what it drew.
  timeline().Paint();
  ASSERT_GE(timeline().CurrentFrames.size(), 2u);
  // Read after the cells were drawn, as the cells may read each picture
  // only when they first show it.
  const auto& lists = transitionCellPictures(kMainSkinScale);
  for (int group = 0; group < 3; ++group) {
    ASSERT_EQ(lists[group].size(), std::size_t(controls::kTransitionCellCounts[group]));
    for (const raster::Bitmap32& picture : lists[group]) ASSERT_FALSE(picture.empty()) << "group " << group + 1;
  }
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cell(i).EffectGroup, transitions[i].cellGroup);
    EXPECT_EQ(cell(i).EffectIndex, transitions[i].cellIndex);
    // Cell groups count from 1 and the lists from 0, hence the minus one; the index within the
    // group is used as it is. Group 1, index 27 is lists[0][27].
    const raster::Bitmap32& picture = lists[transitions[i].cellGroup - 1][transitions[i].cellIndex];
    // The picture as the cell's box shows it.
    const raster::IntRect box = timeline().CurrentFrames[i].EffectRect;
    ASSERT_FALSE(box.isEmpty());
    raster::Bitmap32 expected(box.width(), box.height());
    raster::stretch(expected, expected.boundsRect(), picture);
    int same = 0;
    // The outermost pixel on each side is skipped, as the cell may draw its frame there. The mask
    // leaves out the top byte, so colours alone are compared.
    for (int y = 1; y < box.height() - 1; ++y) {
      for (int x = 1; x < box.width() - 1; ++x) {
        const raster::Color32 shown = timeline().GetBuffer().pixel(box.left + x, box.top + y);
        same += (shown & 0xFFFFFFu) == (expected.pixel(x, y) & 0xFFFFFFu);
      }
    }
    // Nine tenths of the inner pixels must match, leaving room for marks drawn over the picture. A
    // box of 40 x 20 would have 38 x 18 = 684 of them and need more than 615.
    EXPECT_GT(same, (box.width() - 2) * (box.height() - 2) * 9 / 10);
  }
}

TEST_F(StoryBoardTest, AnEmptySlideGoesInAtItsPlaceSelected) {
  add(photos({"a", "b"}));
  world->journal.clear();
  // Index 1 puts the slide between a and b. It has its background layer and no photo, which is why
  // its name is empty, and it follows the same stop and redraw as an added photo.
  story->InsertEmptySlide(1);
  ASSERT_EQ(show->Count(), 3);
  EXPECT_EQ(showPhotos(), (std::vector<std::string>{"a.jpg", "", "b.jpg"}));
  EXPECT_EQ(show->Get(1)->Count(), 1);
  expectCellsMatchTheShow();
  EXPECT_EQ(timeline().GetFrameIndex(), 1);
  EXPECT_EQ(cell(1).GetBitmap32().pixel(5, 5), raster::clWhite32);
  EXPECT_EQ(show->Get(1)->PreviewBitmap.get(), &cell(1).GetPicture());
  EXPECT_EQ(world->journal, (std::vector<std::string>{"RenderThread.Stop", "RenderThread.renderOneFrameAndWait"}));
  EXPECT_TRUE(form->isEnabled());
}

TEST_F(StoryBoardTest, DeletingEveryCellLeavesTheEmptyPlaceholder) {
  add(photos({"a", "b", "c"}));
  // Shown by hand, so that finding it hidden afterwards is the work of the deletion.
  form->PanelButtonEdit->show();
  timeline().SelectAll();
  EXPECT_TRUE(story->DeleteSelected());
  EXPECT_EQ(cells(), 0);
  // The show keeps one slide even with no cells. That placeholder has no layers at all, unlike an
  // inserted empty slide, which has its background.
  ASSERT_EQ(show->Count(), 1);
  EXPECT_EQ(show->Get(0)->Count(), 0);
  EXPECT_EQ(show->Get(0)->PreviewBitmap, nullptr) << "the picture of a cell that is gone";
  EXPECT_TRUE(story->FirstSlideEmpty);
  EXPECT_FALSE(form->PanelButtonEdit->isVisible());
  // With no cell left there is nothing selected, and the answer is false.
  EXPECT_FALSE(story->DeleteSelected());

  // The next photo fills the placeholder again.
  add(photos({"d"}));
  EXPECT_EQ(show->Count(), 1);
  EXPECT_EQ(showPhotos(), (std::vector<std::string>{"d.jpg"}));
}

TEST_F(StoryBoardTest, DeletingSelectedCellsKeepsTheOthersAndSelectsNearTheOldPlace) {
  add(photos({"a", "b", "c", "d", "e"}));
  // Selects cell 3 alone; cells 1 and 4 are then added to it. Removing 1, 3 and 4 from a to e
  // leaves a and c, so gaps and neighbours are both covered.
  timeline().SelectFrame(3, false);
  cell(1).SetSelect(true);
  cell(4).SetSelect(true);
  timeline().SetFrameIndex(4);
  EXPECT_TRUE(story->DeleteSelected());
  EXPECT_EQ(showPhotos(), (std::vector<std::string>{"a.jpg", "c.jpg"}));
  expectCellsMatchTheShow();
  // The remembered cell 4 is past the end: the last one, with its event
  // (the storyboard sought the player to it).
  EXPECT_EQ(timeline().GetFrameIndex(), 1);
  EXPECT_EQ(show->GetSelectedSlide(), 1);

  // Two slides are left, so 2 is the first index past the end; it and -1 are refused and change
  // nothing.
  EXPECT_FALSE(story->DeleteSlide(2));
  EXPECT_FALSE(story->DeleteSlide(-1));
  EXPECT_TRUE(story->DeleteSlide(0));
  EXPECT_EQ(showPhotos(), (std::vector<std::string>{"c.jpg"}));
  expectCellsMatchTheShow();
}

TEST_F(StoryBoardTest, TheDeleteKeyDeletesAndADoubleClickOnTheHintCellAddsPhotos) {
  // The hint cell asks for photos through the picture dialog.
  world->dialogs->openManyAnswers.push_back(photos({"a", "b"}));
  ASSERT_TRUE(timeline().OnDblClickHintFrame);
  timeline().OnDblClickHintFrame(&timeline());
  ASSERT_EQ(world->dialogs->asked.size(), 1u);
  EXPECT_EQ(world->dialogs->asked[0].kind, "openMany");
  // With 0 as its position, rfind matches at the start or not at all, so this checks how the
  // filter begins and leaves the list of extensions open.
  EXPECT_EQ(world->dialogs->asked[0].filter.rfind("Все изображения (", 0), 0u);
  EXPECT_EQ(world->dialogs->asked[0].files, DialogFiles::Pictures) << "it opens where the user keeps photos";
  EXPECT_EQ(showPhotos(), (std::vector<std::string>{"a.jpg", "b.jpg"}));

  // The first cell is selected explicitly, so that the key removes a.jpg whatever the add left
  // selected.
  timeline().SelectFrame(0, false);
  EXPECT_TRUE(timeline().KeyDown(controls::kKeyDelete, 0));
  EXPECT_EQ(showPhotos(), (std::vector<std::string>{"b.jpg"}));
}

}  // namespace
}  // namespace zt::app
