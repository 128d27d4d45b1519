#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QResizeEvent>

#include <cstdlib>
#include <string>
#include <vector>

#include "controls/widgets/image_scroll_bar.h"
#include "controls/widgets/picture_controls_skin.h"
#include "controls/widgets/storyboard_block.h"
#include "controls/widgets/storyboard_skin.h"
#include "controls/widgets/timeline.h"
#include "platform/imaging/image_reader.h"
#include "platform/imaging/image_writer.h"
#include "platform/shell/places.h"
#include "platform/ui/manual_timers.h"
#include "storyboard_flat_skin.h"
#include "support/offscreen_application.h"

namespace zt::controls {
namespace {

using namespace testing;
using raster::Color32;

bool near(Color32 a, Color32 b, int tolerance) {
  return std::abs(raster::redOf(a) - raster::redOf(b)) <= tolerance &&
         std::abs(raster::greenOf(a) - raster::greenOf(b)) <= tolerance &&
         std::abs(raster::blueOf(a) - raster::blueOf(b)) <= tolerance;
}

// True when some pixel of r in the widget's picture is within tolerance of c.
bool anyNear(const QImage& image, const raster::IntRect& r, Color32 c, int tolerance) {
  for (int y = std::max(0, r.top); y < std::min(image.height(), r.bottom); ++y) {
    for (int x = std::max(0, r.left); x < std::min(image.width(), r.right); ++x) {
      if (near(image.pixel(x, y), c, tolerance)) return true;
    }
  }
  return false;
}

bool sendKey(QWidget& w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(&w, &press);
  return press.isAccepted();
}

void addFrames(TTimeLineCore& t, int n) {
  for (int i = 0; i < n; ++i) t.AddFrame(std::make_unique<TFrame>(&t.FrameList()));
}

void addTrack(TTimeLineCore& t, std::int64_t length, const std::string& name) {
  auto track = std::make_unique<TMusicTrack>(&t.TrackList());
  track->FileName = name;
  track->Duration = length;
  track->CutEnd = length;
  t.TrackList().AddTrack(std::move(track));
}

TEST(TimeLineWidget, PaintsFlatSkinnedCellsAndTakesTheArrowKeys) {
  zt::testing::offscreenApplication();
  ui::ManualTimers timers;
  TTimeLine w(timers, timers);
  TTimeLineCore& t = w.core();
  setFlatStoryBoardSkin(t);
  // 20 px over the cells and the music bar: the scroll bar's band.
  w.resize(800, 170);
  addFrames(t, 3);
  addTrack(t, 9000, "/music/a.mp3");
  t.SelectFrame(1, true);
  w.show();
  const QImage image = w.grab().toImage();
  ASSERT_EQ(t.CurrentFrames.size(), 3u);
  const TFrameImageInfo& cell = t.CurrentFrames[1];
  EXPECT_EQ(image.pixel(cell.FrameRect.left + 20, cell.FrameRect.top - 2), kFrameSelColor);
  EXPECT_EQ(image.pixel(t.CurrentFrames[0].FrameRect.left + 20, 2), kFrameColor);
  EXPECT_TRUE(anyNear(image, cell.FrameIndexRect, kSlideNumberColor, 12));
  EXPECT_FALSE(anyNear(image, cell.FrameRect, kSlideNumberColor, 12));
  EXPECT_TRUE(anyNear(image, t.CurrentFrames[0].FrameTimeRect, raster::clWhite32, 40));
  // The track band under the cells: 9000 ms over slide 1, transition 1 and most of slide 2.
  EXPECT_EQ(image.pixel(20, 134), kTrackColor);  // left of the track's label
  EXPECT_EQ(image.pixel(250, 134), kTrackColor);
  EXPECT_NE(image.pixel(20, 100), kTrackColor);

  w.setFocus();
  EXPECT_TRUE(sendKey(w, Qt::Key_Right));
  EXPECT_EQ(t.GetFrameIndex(), 2);
  EXPECT_TRUE(sendKey(w, Qt::Key_Left));
  EXPECT_TRUE(sendKey(w, Qt::Key_Left));
  EXPECT_EQ(t.GetFrameIndex(), 0);
  int deletes = 0;
  t.OnDeleteDown = [&](TTimeLineCore*) { ++deletes; };
  EXPECT_FALSE(sendKey(w, Qt::Key_Delete, Qt::ControlModifier));
  EXPECT_TRUE(sendKey(w, Qt::Key_Delete));
  EXPECT_EQ(deletes, 1);
}

// The program's skin as the build wrote it into the program folder.
void loadProgramSkin(TTimeLine& w) {
  const std::string root = platform::programFolder() + "/Resources/Skin/";
  const auto read = [&](std::string_view name) {
    const imaging::DecodedImage file = imaging::decodeImage(root + std::string(name) + ".png");
    EXPECT_TRUE(file.status.ok()) << name << ": " << file.status.message;
    return file.bitmap;
  };
  for (int i = 0; i < kStoryBoardPictureCount; ++i) {
    w.core().SetStoryBoardPicture(static_cast<TStoryBoardPicture>(i), read(kStoryBoardPictureNames[i]));
  }
  const char* arrows[] = {"ArrowLeft1", "ArrowLeft2", "ArrowLeft3", "ArrowRight1", "ArrowRight2", "ArrowRight3"};
  for (int i = 0; i < 6; ++i) w.SetArrowPicture(static_cast<TTimeLineCore::TArrowPicture>(i), read(arrows[i]));
  for (int i = 0; i < 15; ++i) {
    w.core().scrollBar().setPicture(static_cast<TScrollBarPicture>(i),
                                    read(pictureControlsSkinFiles(1)[static_cast<std::size_t>(i)].first));
  }
}

// Ten transition pictures, one colour each.
TBitmap32List tenTransitions() {
  TBitmap32List transitions;
  for (int i = 0; i < 10; ++i) transitions.emplace_back(65, 50, raster::color32(40, 60 + 15 * i, 200 - 12 * i));
  return transitions;
}

// A storyboard as the program fills it: its skin, ten slides with their
// transitions and durations, and two tracks.
void fillTenSlides(TTimeLine& w, const TBitmap32List& transitions) {
  TTimeLineCore& t = w.core();
  loadProgramSkin(w);
  t.EffectBitmaps1 = &transitions;
  addFrames(t, 10);
  for (int i = 0; i < 10; ++i) {
    TFrame& f = *t.FrameList().GetFrame(i);
    f.SetBitmap32(raster::Bitmap32(160, 120, raster::color32(200 - 15 * i, 80 + 12 * i, 60)));
    f.EffectGroup = 1;
    f.EffectIndex = i;
    f.Duration = 4000 + 250 * i;
  }
  addTrack(t, 20000, "/music/Первая.mp3");
  addTrack(t, 25000, "/music/second.ogg");
}

TEST(TimeLineWidget, TenSlidesAndTwoTracksWithTheProgramSkin) {
  zt::testing::offscreenApplication();
  ui::ManualTimers timers;
  TTimeLine w(timers, timers);
  TTimeLineCore& t = w.core();
  w.resize(1600, 180);
  const TBitmap32List transitions = tenTransitions();
  fillTenSlides(w, transitions);
  t.HintMusic = "Дважды кликните для добавления музыки";
  t.FrameList().GetFrame(3)->StarEnabled = true;
  w.show();
  w.grab();  // paints
  // The back buffer itself.
  const raster::Bitmap32& buffer = t.GetBuffer();
  const QImage image(reinterpret_cast<const uchar*>(buffer.bits()), buffer.width(), buffer.height(),
                     buffer.width() * 4, QImage::Format_ARGB32);
  const std::string png = std::string(ZT_TEST_OUTPUT_DIR) + "/storyboard.png";
  ASSERT_TRUE(imaging::saveImage(t.GetBuffer(), png).ok());

  const TStoryBoardGeometry g = t.StoryBoard()->geometry();
  ASSERT_EQ(g.C, 188);
  ASSERT_EQ(t.CurrentFrames.size(), 9u);  // 1600 px show cells 0 to 8
  for (const TFrameImageInfo& cell : t.CurrentFrames) {
    SCOPED_TRACE(cell.Index);
    const int X = g.Q(cell.Index, 0) + g.LR;
    EXPECT_EQ(cell.FrameRect, (raster::IntRect{X, 4, X + g.FW, 4 + g.CH - kSkinFramePanelHeight}));
    const raster::IntRect& F = cell.FrameRect;
    EXPECT_EQ(image.pixel(F.left + F.width() / 2, F.top + F.height() / 2),
              raster::color32(200 - 15 * cell.Index, 80 + 12 * cell.Index, 60));
    const raster::IntRect& P = cell.EffectRect;
    EXPECT_EQ(P.left, X + g.FW + g.LR);
    if (cell.FrameTimeRect.right <= image.width()) {
      EXPECT_TRUE(anyNear(image, cell.FrameTimeRect, raster::clWhite32, 60));
    }
    if (cell.EffectTimeRect.right <= image.width()) {  // the last cell's transition lies past the edge
      EXPECT_EQ(image.pixel(P.left + P.width() / 2, P.top + P.height() / 2),
                raster::color32(40, 60 + 15 * cell.Index, 200 - 12 * cell.Index));
      EXPECT_TRUE(anyNear(image, cell.EffectTimeRect, raster::clWhite32, 60));
    }
    EXPECT_TRUE(anyNear(image, cell.FrameIndexRect, kSlideNumberColor, 30));
  }
  // The two tracks end to end in the band under the cells, in the skin's track colour.
  const TMusicTrack& first = *t.TrackList().GetTrack(0);
  const TMusicTrack& second = *t.TrackList().GetTrack(1);
  EXPECT_DOUBLE_EQ(second.PaintX, first.PaintX + first.PaintW);
  const Color32 track = t.GetStoryBoardPicture(TStoryBoardPicture::TrackCenter).pixel(0, 9);
  const int bandMiddle = 4 + g.CH + g.MB + g.MS / 2;
  for (const TMusicTrack* tr : {&first, &second}) {
    const int x = g.AW + static_cast<int>(tr->PaintX) + 12;
    EXPECT_TRUE(near(image.pixel(x, bandMiddle), track, 4)) << x;
  }
  EXPECT_FALSE(near(image.pixel(20, 4 + g.CH - 30), track, 4));
}

// A layout pass resizes a hidden widget as the window is laid out.
void layOut(QWidget& w, QSize size) {
  const QSize old = w.size();
  w.resize(size);
  QResizeEvent event(size, old);
  QApplication::sendEvent(&w, &event);
}

// A timeline resized while the window is built holds no back buffer until it
// first paints, and then paints what it did when every resize made one.
TEST(TimeLineWidget, HoldsNoBackBufferUntilItPaintsAndThenPaintsTheSame) {
  zt::testing::offscreenApplication();
  const TBitmap32List transitions = tenTransitions();
  const QSize shown(1600, 180);
  const struct {
    const char* name;
    std::vector<QSize> sizes;  // the layout's passes before the first paint
  } cases[] = {
      {"once", {shown}},
      {"growing", {QSize(400, 120), QSize(1000, 150), shown}},
      {"shrinking", {QSize(2400, 260), shown}},
      {"through nothing", {shown, QSize(0, 0), shown}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ManualTimers timers;
    TTimeLine lazy(timers, timers), eager(timers, timers);
    fillTenSlides(lazy, transitions);
    fillTenSlides(eager, transitions);
    for (const QSize& size : c.sizes) {
      layOut(lazy, size);
      layOut(eager, size);
      (void)eager.core().GetBuffer();  // made at each size, as a reader finds it
      EXPECT_EQ(lazy.core().Width(), size.width());
      EXPECT_EQ(lazy.core().bufferBytes(), 0u);
    }
    ASSERT_EQ(eager.core().bufferBytes(), std::size_t(shown.width()) * shown.height() * 4);
    lazy.show();
    eager.show();
    const QImage lazyImage = lazy.grab().toImage(), eagerImage = eager.grab().toImage();
    EXPECT_EQ(lazy.core().bufferBytes(), std::size_t(shown.width()) * shown.height() * 4);
    ASSERT_EQ(lazyImage.size(), shown);
    EXPECT_TRUE(lazyImage == eagerImage);
    ASSERT_FALSE(lazy.core().CurrentFrames.empty());
    const raster::IntRect& cell = lazy.core().CurrentFrames[0].FrameRect;
    EXPECT_EQ(lazyImage.pixel(cell.left + cell.width() / 2, cell.top + cell.height() / 2), raster::color32(200, 80, 60));
    // A resize after the first paint is painted at the new size.
    layOut(lazy, QSize(1200, 170));
    layOut(eager, QSize(1200, 170));
    (void)eager.core().GetBuffer();
    EXPECT_TRUE(lazy.grab().toImage() == eager.grab().toImage());
    EXPECT_EQ(lazy.core().GetBuffer().width(), 1200);
  }
}

// With more cells than the control shows the scroll bar comes; it lies in
// the band under the music bar, which stays whole on the screen, so that
// the track can be seen and double-clicked.
TEST(TimeLineWidget, TheScrollBarOfTwentySlidesLeavesTheMusicBarWhole) {
  zt::testing::offscreenApplication();
  ui::ManualTimers timers;
  TTimeLine w(timers, timers);
  TTimeLineCore& t = w.core();
  loadProgramSkin(w);
  w.resize(1366, 170);
  addFrames(t, 20);
  addTrack(t, 200000, "/music/long.mp3");
  w.show();
  const QImage shown = w.grab().toImage();  // the control with its scroll bar
  ASSERT_TRUE(t.scrollBarVisible());
  const TImageScrollBar* bar = w.findChild<TImageScrollBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isVisible());
  const int barTop = bar->y();
  const TStoryBoardGeometry g = t.StoryBoard()->geometry();
  const int musicTop = 4 + g.CH + g.MB;
  EXPECT_LE(musicTop + g.MS, barTop) << "the scroll bar covers the music bar";
  // Every row of the music bar shows the track where it lies.
  const Color32 track = t.GetStoryBoardPicture(TStoryBoardPicture::TrackCenter).pixel(0, 9);
  const TMusicTrack& music = *t.TrackList().GetTrack(0);
  const int x = g.AW + static_cast<int>(music.PaintX) + 40;
  EXPECT_TRUE(near(shown.pixel(x, musicTop + g.MS / 2), track, 4));
  EXPECT_TRUE(near(shown.pixel(x, musicTop + g.MS - 6), track, 40));
}

}  // namespace
}  // namespace zt::controls
