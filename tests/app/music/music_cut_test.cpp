// The cut popup: typed times clamped by the bar, placement under the music
// list's line, reset, the handles seeking the player, saving and closing
// without saving, and a track whose file is missing.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "app/music/core/music_texts.h"
#include "app/music/form_cut_music.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "controls/widgets/posbar.h"
#include "engine/audio/bass_player.h"
#include "engine/scene/slide_sound.h"
#include "music_world.h"

namespace zt::app::testing {
namespace {

class CutPopup : public MusicPageTest {
 protected:
  void SetUp() override {
    MusicPageTest::SetUp();
    form->ActionsStoryBoard->InsertEmptySlide(0);
    ASSERT_TRUE(form->ActionsStoryBoard->AddTracks(
        {soundFile("a.wav", 120000), soundFile("b.wav", 60000), soundFile("c.wav", 30000)}));
    popup = form->FormCutMusic;
    ASSERT_NE(popup, nullptr);
  }
  // Opens the popup on a line as a click on its scissors would.
  void open(int line) {
    music->SelectMusic(line);
    music->ShowCutForm();
    ASSERT_TRUE(popup->isVisible());
  }
  controls::TPosbarCore& bar() { return popup->ProgressBar->core(); }
  TFormCutMusic* popup = nullptr;
};

TEST_F(CutPopup, OpensUnderTheSelectedLineWithTheTracksRange) {
  open(2);
  QListWidget* list = form->ListBoxMusic;
  const QRect line = list->visualItemRect(list->item(2));
  const QPoint corner = list->viewport()->mapToGlobal(QPoint(line.right() + 1, line.bottom() + 1));
  EXPECT_EQ(popup->geometry().right() + 1, corner.x() + 2);
  EXPECT_EQ(popup->y(), corner.y() - 12);
  EXPECT_EQ(popup->size(), QSize(495, 135));
  EXPECT_EQ(bar().GetMax(), 30000);
  EXPECT_EQ(popup->EditBeginTime->displayText().toStdString(), " 0:00:00");
  EXPECT_EQ(popup->EditEndTime->displayText().toStdString(), " 0:00:30");
  EXPECT_EQ(popup->LabelDuration->text().toStdString(), "0:00:30");
  EXPECT_EQ(popup->TimerProgress.interval(), 55);
  EXPECT_TRUE(popup->TimerProgress.isActive());
  // The whole file: nothing to reset.
  EXPECT_FALSE(popup->ButtonClear->isEnabled());
}

TEST_F(CutPopup, TypedTimesAreClampedByTheBarAndSaved) {
  open(0);
  popup->EditBeginTime->setText(" 0:01:30");
  popup->EditEndTime->setText(" 0:00:10");
  EXPECT_EQ(bar().GetCutBegin(), 90000);
  EXPECT_EQ(bar().GetCutEnd(), 90050);
  EXPECT_EQ(popup->EditTrack.CutBegin, 90000);
  EXPECT_EQ(popup->EditTrack.CutEnd, 90050);
  popup->TimerProgressTimer();
  EXPECT_TRUE(popup->ButtonClear->isEnabled());
  EXPECT_EQ(popup->LabelCutTime->text().toStdString(), "0:00:00");
  // Minutes and seconds above 59 count 59.
  popup->EditEndTime->setText(" 0:75:99");
  EXPECT_EQ(bar().GetCutEnd(), 3599000 > 120000 ? 120000 : 3599000);
  EXPECT_EQ(tracks().GetTrack(0)->CutBegin, 0);  // nothing written before Save
  form->ActionsProject->IsModified = false;
  popup->ButtonSave->click();
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(tracks().GetTrack(0)->CutBegin, 90000);
  EXPECT_EQ(tracks().GetTrack(0)->CutEnd, 120000);
  EXPECT_TRUE(form->ActionsProject->IsModified);
  EXPECT_EQ(form->LabelMusicTime1->text().toStdString(), "Общая длительность: 0:02:00");
}

TEST_F(CutPopup, ResetTakesTheWholeFileAndCancelWritesNothing) {
  open(1);
  bar().SetPosition(20000);
  popup->ButtonCutLeftClick();
  bar().SetPosition(45000);
  popup->ButtonCutRightClick();
  EXPECT_EQ(popup->EditTrack.CutBegin, 20000);
  EXPECT_EQ(popup->EditTrack.CutEnd, 45000);
  popup->ButtonClearClick();
  EXPECT_EQ(popup->EditTrack.CutBegin, 0);
  EXPECT_EQ(popup->EditTrack.CutEnd, 60000);
  popup->EditBeginTime->setText(" 0:00:05");
  popup->ButtonCancel->click();
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(tracks().GetTrack(1)->CutBegin, 0);
}

TEST_F(CutPopup, ReleasingTheLeftHandleMovesThePlayer) {
  open(0);
  engine::TBassPlayer& player = music->BassPlayerSimple();
  popup->ButtonPlayClick();
  EXPECT_EQ(player.Mode(), engine::bsmPlay);
  ASSERT_TRUE(audio->play(1000));
  popup->TimerProgressTimer();
  EXPECT_TRUE(popup->ButtonPlay->isChecked());
  EXPECT_NEAR(static_cast<double>(bar().GetPosition()), 1000.0, 60.0);
  // Dragging the handle to 10 s: the position marker follows it, and the
  // release seeks the player there.
  bar().SetCutBegin(10000);
  popup->ProgressBarChangePos(controls::msLeftCut);
  EXPECT_EQ(bar().GetPosition(), 10000);
  popup->ProgressBarChangePosEnd(controls::msLeftCut);
  EXPECT_NEAR(static_cast<double>(player.Position()), 10000.0, 30.0);
  ASSERT_TRUE(audio->play(500));
  EXPECT_NEAR(static_cast<double>(player.Position()), 10500.0, 60.0);
  popup->ButtonPlayClick();
  EXPECT_NE(player.Mode(), engine::bsmPlay);
  popup->close();
  EXPECT_EQ(player.Mode(), engine::bsmClose);
}

TEST_F(CutPopup, ATimeTypedOverASelectionOrAfterErasingIsTaken) {
  open(0);
  QLineEdit* begin = popup->EditBeginTime;
  QLineEdit* end = popup->EditEndTime;
  // The whole end selected and typed over: the text stays as typed and the
  // bar follows it.
  end->setFocus();
  end->selectAll();
  QTest::keyClicks(end, "0:01:10");
  EXPECT_EQ(bar().GetCutEnd(), 70000);
  EXPECT_EQ(popup->EditTrack.CutEnd, 70000);
  EXPECT_EQ(end->displayText().remove(' ').toStdString(), "0:01:10");
  // Enter shows it as the popup writes times.
  QTest::keyClick(end, Qt::Key_Return);
  EXPECT_EQ(end->displayText().toStdString(), " 0:01:10");

  // The begin erased key by key, then typed.
  begin->setFocus();
  begin->setCursorPosition(8);
  for (int i = 0; i < 8; ++i) QTest::keyClick(begin, Qt::Key_Backspace);
  QTest::keyClicks(begin, "0:00:25");
  EXPECT_EQ(bar().GetCutBegin(), 25000);

  // Digits over the selected seconds; a field typed short of its second
  // digit reads as the one typed.
  end->setFocus();
  end->setSelection(6, 2);
  QTest::keyClicks(end, "45");
  EXPECT_EQ(bar().GetCutEnd(), 105000);
  end->selectAll();
  QTest::keyClicks(end, "0:1:5");
  EXPECT_EQ(bar().GetCutEnd(), 65000);

  // A begin typed past the end is held before it; leaving the edit shows
  // what the bar keeps.
  begin->setFocus();
  begin->selectAll();
  QTest::keyClicks(begin, "0:01:50");
  EXPECT_EQ(bar().GetCutBegin(), 65000 - 50);
  EXPECT_EQ(begin->displayText().remove(' ').toStdString(), "0:01:50");
  end->setFocus();
  EXPECT_EQ(begin->displayText().toStdString(), " 0:01:04");

  popup->ButtonSave->click();
  EXPECT_EQ(tracks().GetTrack(0)->CutBegin, 64950);
  EXPECT_EQ(tracks().GetTrack(0)->CutEnd, 65000);
}

TEST_F(CutPopup, TheEndHandleDragsTheCutEnd) {
  open(0);
  QWindow* window = popup->windowHandle();
  ASSERT_NE(window, nullptr);
  (void)popup->ProgressBar->grab();  // a paint places the handles
  controls::TPosbar* widget = popup->ProgressBar;
  // The handle shows whole, and a press on its middle takes it.
  const controls::TPoint64 corner = bar().LastCutRight();
  const raster::Bitmap32& picture = bar().picture(controls::TPosbarPicture::CutRightImage);
  const QRect handle(int(corner.X), int(corner.Y), picture.width(), picture.height());
  ASSERT_FALSE(handle.isEmpty());
  EXPECT_TRUE(widget->rect().contains(handle)) << handle.y() << " + " << handle.height() << " in " << widget->height();
  const QPoint on = widget->mapTo(popup, handle.center());
  const int dx = -150;
  const std::int64_t expected = bar().PixelToValue(bar().ValueToPixel(bar().GetCutEnd()) + dx);
  QTest::mousePress(window, Qt::LeftButton, {}, on);
  for (int step = 1; step <= 5; ++step) QTest::mouseMove(window, on + QPoint(dx * step / 5, 0));
  QTest::mouseRelease(window, Qt::LeftButton, {}, on + QPoint(dx, 0));
  EXPECT_EQ(bar().GetCutEnd(), expected);
  EXPECT_LT(bar().GetCutEnd(), 120000 * 3 / 4);
  EXPECT_EQ(bar().GetCutBegin(), 0);
  EXPECT_EQ(bar().Moving(), controls::msNone);
  EXPECT_EQ(popup->EditTrack.CutEnd, expected);
  EXPECT_EQ(popup->EditEndTime->displayText().toStdString(), CutEditText(expected));
  // The player waits at the new end.
  EXPECT_NEAR(static_cast<double>(music->BassPlayerSimple().Position()), static_cast<double>(expected), 30.0);
}

TEST_F(CutPopup, AClickOutsideClosesItUnsaved) {
  open(0);
  popup->EditBeginTime->setText(" 0:00:07");
  // The popup has the mouse while it shows: a press outside its rectangle
  // arrives at it from there.
  QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-20, -20));
  QApplication::processEvents();
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(tracks().GetTrack(0)->CutBegin, 0);
}

TEST_F(CutPopup, AMissingFileShowsItsOwnRangeAndCannotBeSavedOrPlayed) {
  open(0);
  popup->EditBeginTime->setText(" 0:00:40");
  popup->ButtonCancel->click();
  controls::TMusicTrack& track = *tracks().GetTrack(2);
  std::filesystem::remove(track.FileName);
  track.CutBegin = 2000;
  track.CutEnd = 25000;
  open(2);
  EXPECT_EQ(bar().GetMax(), 30000);
  EXPECT_EQ(bar().GetCutBegin(), 2000);
  EXPECT_EQ(bar().GetCutEnd(), 25000);
  EXPECT_FALSE(popup->ButtonPlay->isEnabled());
  EXPECT_FALSE(popup->ButtonSave->isEnabled());
  popup->ButtonClearClick();
  popup->ButtonSaveClick();
  EXPECT_EQ(track.CutBegin, 2000);
  EXPECT_EQ(track.CutEnd, 25000);
}

TEST_F(CutPopup, TrimsASlideSoundBesideTheMusic) {
  engine::TBassTrack sound;
  ASSERT_TRUE(sound.SetFileName(soundFile("s.wav", 8000)));
  sound.CutEnd = 8000;
  QPushButton anchor(form.get());
  anchor.setGeometry(100, 100, 80, 30);
  anchor.show();
  popup->OnHide = nullptr;
  popup->StartCutMusic(&anchor, &sound, &music->BassPlayerSimple());
  const QPoint under = anchor.mapToGlobal(QPoint(40, 30));
  EXPECT_EQ(popup->x(), under.x() - 495 + 52);
  EXPECT_EQ(popup->y(), under.y() - 2);
  popup->EditBeginTime->setText(" 0:00:03");
  popup->ButtonSaveClick();
  EXPECT_EQ(sound.CutBegin, 3000);
  EXPECT_EQ(sound.CutEnd, 8000);
}

}  // namespace
}  // namespace zt::app::testing
