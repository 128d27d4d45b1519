// The project's dialogs and what they change: the notice before the first
// save, the proportions with the thumbnails drawn again, the fit mode of new
// photos, and the captions of the window and the proportions button.

#include <QCommandLinkButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

#include "app/main/form_progress.h"
#include "app/main/ui_texts.h"
#include "app/project/project_dialogs.h"
#include "engine/base/playback_clock.h"
#include "foundation/message_box.h"
#include "modal_script.h"
#include "platform/settings/settings.h"
#include "project_world.h"

namespace zt::app {
namespace {

using testing::FakeRenderThread;
using testing::ModalScript;
using testing::ProjectWorld;
using testing::tempPath;

// Both parts must hold: a store whose key does not open counts as one without the value, and the
// && keeps valueExists from being asked then. Only the presence of the value counts, not what it
// says.
bool settingsHoldShowFirstSave() {
  platform::Settings settings;
  return settings.openKey("\\Software\\Orvane Software\\Zentavo", false) && settings.valueExists("ShowFirstSave");
}

// Holds no state of its own. Each test builds its own ProjectWorld, so slides, queued answers and
// recorded calls do not carry over from one test to the next.
class ProjectDialogsTest : public ::testing::Test {};

TEST_F(ProjectDialogsTest, TheNoticeComesOncePerSettingsStoreAndItsCancelCancelsThatSave) {
  ProjectWorld w;
  w.start();
  w.slides({3, 4});
  // Set by hand so that a save that went through would show: a successful save clears the flag,
  // and the check after Cancel expects it still set.
  w.project().IsModified = true;

  // Its texts, and Cancel: nothing saved, no save dialog, the value written.
  std::vector<std::string> texts;
  // The handler is queued before the save, because SaveProject stays inside the modal notice until
  // something answers it. It writes to texts by reference, so texts is declared first.
  ModalScript script;
  script.then("FormFirstSave", [&](QWidget& notice) {
    for (const char* name : {"LabelTitle", "LabelText1", "LabelText2", "LabelText3"}) {
      texts.push_back(notice.findChild<QLabel*>(name)->text().toStdString());
    }
    texts.push_back(notice.findChild<QPushButton*>("ButtonSave")->text().toStdString());
    texts.push_back(notice.windowTitle().toStdString());
    EXPECT_EQ(notice.size(), QSize(577, 210));
    // The value is already in the store while the notice is up, before a button is pressed. Cancel
    // therefore does not bring the notice back at the next save.
    EXPECT_TRUE(settingsHoldShowFirstSave());
    notice.findChild<QPushButton*>("ButtonCancel")->click();
  });
  EXPECT_FALSE(w.project().SaveProject(false, true));
  // Cancel ended the save before a file name was asked for.
  EXPECT_TRUE(w.world.dialogs->asked.empty());
  EXPECT_TRUE(w.project().IsModified);
  const std::vector<std::string> expected = {
      "Сохранение проекта",
      "Сохранить проект - это значит сохранить все настройки вашей презентации\nдля дальнейшей работы.",
      "Чтобы сохранить презентацию в видео формате (для отправки по e-mail,\nразмещения на YouTube, в социальных сетях "
      "и т.п.) используйте",
      "вкладку \"СОЗДАТЬ\" в верхней части окна программы.",
      "Сохранить проект",
      "Сохранение проекта",
  };
  EXPECT_EQ(texts, expected);

  // The next save goes straight to the dialog.
  w.world.dialogs->saveAnswers = {tempPath("after.zent")};
  EXPECT_TRUE(w.project().SaveProject(true, true));
  EXPECT_EQ(w.world.dialogs->asked.size(), 1u);
  // The list covers both saves, so a second notice would have added a second name here.
  EXPECT_EQ(script.names(), std::vector<std::string>{"FormFirstSave"});
}

TEST_F(ProjectDialogsTest, SavingAtCloseOrBeforeAVideoNeverShowsTheNotice) {
  ProjectWorld w;
  w.start();
  w.slides({3, 4});
  w.project().IsModified = true;
  ModalScript script;
  // Yes to the question at closing starts a save. The project has no file yet, so the save goes on
  // to the file dialog, which gets its path from saveAnswers.
  w.world.boxes.addAnswer(IDYES);
  w.world.dialogs->saveAnswers = {tempPath("closing.zent")};
  EXPECT_TRUE(w.form->FormCloseQuery());
  EXPECT_EQ(w.world.dialogs->asked.size(), 1u);
  EXPECT_TRUE(script.seen.empty());
  // The store is untouched as well: skipping the notice here does not use up its one showing, and
  // a later ordinary save can still bring it.
  EXPECT_FALSE(settingsHoldShowFirstSave());
}

TEST_F(ProjectDialogsTest, ProportionsCaptions) {
  // Types 0 to 5 have their own captions; 6 and -1 lie just outside that range on either side and
  // fall back to the 4:3 of type 0.
  const std::pair<int, const char*> table[] = {{0, "4:3"},   {1, "5:4"},   {2, "16:9"}, {3, "16:10"},
                                               {4, "15:9"},  {5, "15:10"}, {6, "4:3"},  {-1, "4:3"}};
  for (const auto& [type, caption] : table) EXPECT_EQ(ProportionsCaption(type), caption) << type;
  ProjectWorld w;
  w.start();
  // The same types again, now through the show and UpdateProportions, so the button's text is
  // checked as well as the function's result.
  for (const auto& [type, caption] : table) {
    w.show().SetAspect(type);
    w.project().UpdateProportions();
    EXPECT_EQ(w.proportions->text().toStdString(), caption) << type;
  }
}

// The proportions dialog answered by clicks; what it showed is noted.
struct RatioAnswer {
  // How the two ratio buttons stood when the dialog opened, before the scripted clicks.
  bool wideDown = false, narrowDown = false;
  std::vector<std::string> clicks;  // object names, in order
  std::string texts;
};

// The answer is captured by reference and its clicks are read only when the dialog appears, so it
// must outlive the call that opens the dialog.
void answerRatio(ModalScript& script, RatioAnswer& answer) {
  script.then("FormRatio", [&answer](QWidget& dialog) {
    auto* wide = dialog.findChild<QCommandLinkButton*>("ButtonRatio1");
    auto* narrow = dialog.findChild<QCommandLinkButton*>("ButtonRatio2");
    // Read before the loop below, since a click on a ratio button changes which one is down.
    answer.wideDown = wide->isChecked();
    answer.narrowDown = narrow->isChecked();
    answer.texts = dialog.windowTitle().toStdString() + "|" + dialog.findChild<QGroupBox*>()->title().toStdString() +
                   "|" + narrow->text().toStdString() + "|" + narrow->description().toStdString() + "|" +
                   wide->text().toStdString() + "|" + wide->description().toStdString() + "|" +
                   dialog.findChild<QPushButton*>("ButtonOK")->text().toStdString();
    // The last name has to be a button that closes the dialog, or the modal call would not return.
    // QAbstractButton covers both the ratio buttons and the plain push buttons.
    for (const std::string& name : answer.clicks) {
      dialog.findChild<QAbstractButton*>(QString::fromStdString(name))->click();
    }
  });
}

TEST_F(ProjectDialogsTest, The16To10ProjectShowsNeitherButtonDownAndApplyMakesIt4To3) {
  ProjectWorld w;
  w.start();
  w.slides({3, 4});
  // Type 3 is 16:10, for which the dialog has no button, so neither can be down.
  w.show().SetAspect(3);
  ModalScript script;
  RatioAnswer answer;
  // No ratio is clicked: applying with neither button down gives 4:3, not the old 16:10.
  answer.clicks = {"ButtonOK"};
  answerRatio(script, answer);
  w.project().ShowSelectProportions();
  EXPECT_FALSE(answer.wideDown);
  EXPECT_FALSE(answer.narrowDown);
  EXPECT_EQ(answer.texts,
            "Презентация|Выбор пропорций:|4:3|Формат для старых телевизоров и мониторов|16:9|Широкоформатное видео|"
            "Применить");
  EXPECT_EQ(w.show().GetAspectType(), 0);
  EXPECT_EQ(w.timeLine().GetStoryBoardRatioX(), 4);
  EXPECT_EQ(w.timeLine().GetStoryBoardRatioY(), 3);
  EXPECT_TRUE(w.project().IsModified);
  EXPECT_EQ(w.proportions->text().toStdString(), "4:3");
  // Two slides: the thumbnails are drawn again without a progress window.
  EXPECT_EQ(script.names(), std::vector<std::string>{"FormRatio"});
  // Two slides make three grabs, because slide zero is grabbed twice.
  EXPECT_EQ(w.thread().grabTimes.size(), 3u);
}

TEST_F(ProjectDialogsTest, ChangingProportionsOfThreeSlidesRedrawsTheThumbnailsInTheProgressWindow) {
  ProjectWorld w;
  w.start();
  w.slides({3, 4, 5});
  ModalScript script;
  RatioAnswer answer;
  answer.clicks = {"ButtonRatio2", "ButtonOK"};
  answerRatio(script, answer);
  // Starts true and turns false at the first frame that finds the Cancel button disabled. A false
  // at the end thus also shows that a frame was drawn while the progress window existed.
  bool cancelEnabled = true;
  w.thread().onSaveFrame = [&] {
    if (FormProgress != nullptr) cancelEnabled = cancelEnabled && FormProgress->ButtonCancel->isEnabled();
  };
  w.project().ShowSelectProportions();
  EXPECT_TRUE(answer.wideDown);
  EXPECT_FALSE(answer.narrowDown);
  EXPECT_EQ(w.show().GetAspectType(), 0);
  ASSERT_EQ(script.seen.size(), 2u);
  EXPECT_EQ(script.seen[1].name, "FormProgress");
  EXPECT_EQ(script.seen[1].caption, "Обновление превью слайдов");
  EXPECT_FALSE(cancelEnabled);
  // Three slides and the second grab of slide zero make four.
  EXPECT_EQ(w.thread().grabTimes.size(), 4u);

  // Cancel changes nothing.
  w.project().IsModified = false;
  // The wide button is pressed before Cancel, so the test shows that a choice reaches the show
  // only through OK.
  RatioAnswer cancel;
  cancel.clicks = {"ButtonRatio1", "ButtonCancel"};
  answerRatio(script, cancel);
  w.project().ShowSelectProportions();
  EXPECT_FALSE(cancel.wideDown);
  EXPECT_TRUE(cancel.narrowDown);
  EXPECT_EQ(w.show().GetAspectType(), 0);
  EXPECT_FALSE(w.project().IsModified);
  EXPECT_EQ(w.thread().grabTimes.size(), 4u);
}

TEST_F(ProjectDialogsTest, OnlyModifiedSlidesAreGrabbedAtTheirMiddleSlideZeroTwiceFittedInto140By80) {
  ProjectWorld w;
  w.start();
  w.slides({4, 6, 8});
  engine::TSlideContainer& show = w.show();
  // Brings the begin times up to date before begin2 is read from the third slide below.
  show.updateSlideTime();
  // Slides 0 and 2 are marked and slide 1 is not, so a grab of the middle one would be an error.
  for (int i = 0; i < 3; ++i) show.Get(i)->Modified = i != 1;
  const double begin2 = show.Get(2)->mBeginTime;
  // A time that is none of the grab times, so that the check at the end can tell whether the clock
  // was put back.
  w.form->ActionsOpenGL->Clock()->SetTime(1.5);
  FakeRenderThread& thread = w.thread();
  thread.grabTimes.clear();
  w.world.journal.clear();
  controls::TFrame* untouched = w.timeLine().FrameList().GetFrame(1);
  const int untouchedWidth = untouched->GetBitmap32().width();

  EXPECT_TRUE(w.project().UpdatePreviewSlides(false));
  // Slide 0 lasts 4 s, so its middle is 2.0, listed twice for its two grabs. Slide 2 lasts 8 s, so
  // its middle is 4 s after its own beginning. Slide 1 has no entry.
  const std::vector<double> expected = {2.0, 2.0, begin2 + 4.0};
  ASSERT_EQ(thread.grabTimes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(thread.grabTimes[i], expected[i], 1e-6) << i;
  for (const bool presenting : thread.grabPresenting) EXPECT_FALSE(presenting);
  EXPECT_EQ(thread.swapBufferEnabled(), 1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(show.Get(i)->Modified) << i;
  for (const int i : {0, 2}) {
    const raster::Bitmap32& picture = w.timeLine().FrameList().GetFrame(i)->GetBitmap32();
    EXPECT_EQ(picture.width(), 140) << i;
    // The width fills the 140 limit and the height follows the shape of the grabbed frame; one
    // pixel is allowed for rounding.
    EXPECT_NEAR(picture.height(), 140.0 * FakeRenderThread::kGrabHeight / FakeRenderThread::kGrabWidth, 1.0) << i;
    EXPECT_EQ(picture.pixel(70, 40), FakeRenderThread::kGrabColour) << i;
  }
  EXPECT_EQ(untouched->GetBitmap32().width(), untouchedWidth);
  EXPECT_DOUBLE_EQ(w.form->ActionsOpenGL->Clock()->Get(), 1.5);
  ASSERT_FALSE(w.world.journal.empty());
  // The work ends with an ordinary rendered frame and not with a grab.
  EXPECT_EQ(w.world.journal.back(), "RenderThread.renderOneFrameAndWait");
}

TEST_F(ProjectDialogsTest, APictureClickChecksItsChoiceAndCancelKeepsTheFitMode) {
  ProjectWorld w;
  w.start();
  // The mode of the second radio button, and not the one clicked below, so a choice that leaked
  // through Cancel would show.
  w.project().FitPhotosMode = engine::fmpStretch;
  std::vector<std::string> captions;
  bool secondCheckedFirst = false;
  ModalScript script;
  script.then("FormFitSettings", [&](QWidget& dialog) {
    // Noted before the picture is clicked, because the click moves the check mark to the third
    // button.
    secondCheckedFirst = dialog.findChild<QRadioButton*>("RadioButtonMode2")->isChecked();
    captions.push_back(dialog.windowTitle().toStdString());
    captions.push_back(dialog.findChild<QGroupBox*>()->title().toStdString());
    for (const char* name : {"RadioButtonMode1", "RadioButtonMode2", "RadioButtonMode3"}) {
      captions.push_back(dialog.findChild<QRadioButton*>(name)->text().toStdString());
    }
    // The pictures are labels, not buttons, so a real mouse click is sent to one and the radio
    // button beside it must follow.
    QTest::mouseClick(dialog.findChild<QLabel*>("ImageMode3"), Qt::LeftButton);
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("RadioButtonMode3")->isChecked());
    dialog.findChild<QPushButton*>("ButtonCancel")->click();
  });
  w.project().ShowFormFitPhotosMode();
  EXPECT_TRUE(secondCheckedFirst);
  EXPECT_EQ(w.project().FitPhotosMode, engine::fmpStretch);
  // The last two captions end in a space, which the exact comparison requires.
  const std::vector<std::string> expected = {"Настройка положения", "Выберите вариант расположения фото:",
                                             "Умещать все фотографии после добавления",
                                             "Размещать все фото на весь экран ",
                                             "Размещать на весь экран только горизонтальные "};
  EXPECT_EQ(captions, expected);

  // A picture click, then OK: that mode.
  const std::pair<const char*, engine::TFitPhotosMode> clicks[] = {{"ImageMode1", engine::fpmFit},
                                                                   {"ImageMode3", engine::fmpStretchOnlyHorz}};
  for (const auto& [picture, mode] : clicks) {
    // The init-capture copies the pointer under its own name, since a structured binding cannot be
    // captured directly before C++20. Each round queues one answer for the one dialog it opens.
    script.then("FormFitSettings", [picture = picture](QWidget& dialog) {
      QTest::mouseClick(dialog.findChild<QLabel*>(picture), Qt::LeftButton);
      dialog.findChild<QPushButton*>("ButtonOK")->click();
    });
    w.project().ShowFormFitPhotosMode();
    EXPECT_EQ(w.project().FitPhotosMode, mode) << picture;
  }
}

}  // namespace
}  // namespace zt::app
