// The project settings dialog on the main window: the commands that open it
// and on which page, the controls it fills from the settings, the standard
// values, and saving with its two questions.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/main/form_progress.h"
#include "app/start/frame_start.h"
#include "app/project/form_settings.h"
#include "controls/widgets/colour_swatch.h"
#include "controls/widgets/spin_edit.h"
#include "engine/layers/orv_layers.h"
#include "engine/pictures/picture_files.h"
#include "foundation/message_box.h"
#include "modal_script.h"
#include "platform/settings/settings.h"
#include "project_world.h"

namespace zt::app {
namespace {

using testing::ModalScript;
using testing::ProjectWorld;
using testing::tempPath;

// Runs the settings dialog against a project of three slides and compares its controls, the
// project's settings and the slides before and after a save. A test first puts values into the
// project's Settings, then builds TFormSettings, which fills its controls from them, so that order
// matters. Clicks on the dialog's own buttons follow, with ModalScript or ScriptedMessageService
// answering the windows that a click opens. The program's start-up is tested apart from the
// fixture, since there the stored value must exist before the world starts.
class FormSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.start();
    w.form->FrameStart->HideFrame();
    // The lengths match the defaults set next: the first slide lasts the default minus the
    // transition, 7 - 1 = 6, and the others the full 7. The slides therefore count as having kept
    // the defaults, and a save that changes the defaults changes them too.
    w.slides({6, 7, 7});
    w.project().Settings.DefaultTimeLength = 7;
    w.project().Settings.DefaultAnimationLength = 1;
  }
  // TextureQuality is global to the process, and a save can change it, so it is put back to 0 for
  // the tests that follow.
  void TearDown() override { engine::TextureQuality = 0; }

  ProjectWorld w;
};

std::string comboText(QComboBox* combo) { return combo->currentText().toStdString(); }

TEST_F(FormSettingsTest, TheSettingsCommandsOpenTheDialogOnItsFirstOrItsLogoPage) {
  const struct {
    const char* control;
    bool item;
    int page;
  } cases[] = {
      {"ItemSettings", true, TFormSettings::kPageSettings},  {"ItemSettings1", true, TFormSettings::kPageSettings},
      {"ItemWatermark", true, TFormSettings::kPageLogo},     {"ButtonSettings", false, TFormSettings::kPageSettings},
      {"ButtonWatermark", false, TFormSettings::kPageLogo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    int page = -1;
    bool logoDown = false;
    ModalScript script;
    // The step is registered before the command is triggered, because the dialog is modal and the
    // trigger returns only when it has closed. The Cancel click at the end of the step closes it.
    script.then("FormSettings", [&](QWidget& dialog) {
      auto& settings = static_cast<TFormSettings&>(dialog);
      page = settings.PageControl->currentIndex();
      logoDown = settings.BitBtnWT->isChecked();
      settings.ButtonCancel->click();
    });
    if (c.item) {
      QAction* action = w.form->findChild<QAction*>(c.control);
      ASSERT_NE(action, nullptr);
      // QAction::trigger() does nothing on a disabled action, so the item is enabled first.
      action->setEnabled(true);
      action->trigger();
    } else {
      auto* button = w.form->findChild<QAbstractButton*>(c.control);
      ASSERT_NE(button, nullptr);
      button->click();
    }
    EXPECT_TRUE(script.done());
    EXPECT_EQ(page, c.page);
    EXPECT_EQ(logoDown, c.page == TFormSettings::kPageLogo);
  }
}

TEST_F(FormSettingsTest, TheControlsShowTheSettingsWithTheLogoPositionsKeptOnTheBar) {
  struct Case {
    int size, blend;
    const char* sizeText;
    const char* blendText;
  };
  // Stored values needn't be in the lists. A size of 25 shows as 20% and 3 as 10%, while 0 shows
  // the standard 20% and, for the blend, 100%. Blends of 50 and 100 appear as they are.
  const std::vector<Case> cases = {{0, 0, "20%", "100%"}, {25, 50, "20%", "50%"}, {3, 100, "10%", "100%"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    engine::TSlideShowSettings& s = w.project().Settings;
    s.WTSize = c.size;
    s.WTBlend = c.blend;
    s.WTUse = false;
    s.WTPos = engine::kWatermarkBottomLeft;
    s.DefaultAnimationMode = engine::TVrxEasingMode::em_CubicOut;
    TFormSettings dialog(*w.form);
    EXPECT_EQ(comboText(dialog.ComboBoxWTSize), c.sizeText);
    EXPECT_EQ(comboText(dialog.ComboBoxWTBlend), c.blendText);
    // The track bar holds the index of the entry in the combo box, not the percentage.
    EXPECT_EQ(dialog.TrackBarSizeWT->value(), dialog.ComboBoxWTSize->currentIndex());
    // The corner's handler checks the logo box, but the setting comes last.
    EXPECT_FALSE(dialog.CheckBoxUseWT->isChecked());
    // RadioWT counts from 0 and the corners from 1, so index 2 is the third corner, bottom left.
    // Its radio is checked yet hidden, because the picture of the mark stands in its place.
    EXPECT_TRUE(dialog.RadioWT[2]->isChecked());
    EXPECT_TRUE(dialog.RadioWT[2]->isHidden());
    EXPECT_FALSE(dialog.ImageWTPosAct->isHidden());
    EXPECT_EQ(dialog.ComboBoxAnimation->currentIndex(), 2);
    EXPECT_EQ(dialog.PageControl->currentIndex(), TFormSettings::kPageSettings);
    EXPECT_TRUE(dialog.BitBtnSetting->isChecked());
  }
}

TEST_F(FormSettingsTest, AChosenCornerShowsTheMarkInItsPlaceAndTheOtherCornersRadios) {
  TFormSettings dialog(*w.form);
  // isVisible() is false for a child of a window that isn't shown, so the dialog must be on
  // screen, with the logo page open, for the radio checks below to mean anything.
  dialog.show();
  dialog.BitBtnWT->click();
  for (int corner = 1; corner <= 4; ++corner) {
    SCOPED_TRACE(corner);
    dialog.RadioWT[corner - 1]->click();
    // Lets pending layout work run before the mark's position is read.
    QCoreApplication::processEvents();
    const QRect mark = dialog.ImageWTPosAct->geometry();
    const QSize monitor = dialog.ImageWTPosAct->parentWidget()->size();
    // Corners run left to right, then down: even numbers are on the right, and those above 2 are
    // at the bottom. Corner 3 gives 3 % 2 = 1, so left, and 3 > 2, so the lower half.
    EXPECT_EQ(mark.center().x() > monitor.width() / 2, corner % 2 == 0);
    EXPECT_EQ(mark.center().y() > monitor.height() / 2, corner > 2);
    for (int other = 1; other <= 4; ++other) {
      EXPECT_EQ(dialog.RadioWT[other - 1]->isVisible(), other != corner) << other;
      EXPECT_EQ(dialog.RadioWT[other - 1]->isChecked(), other == corner) << other;
    }
    EXPECT_TRUE(dialog.CheckBoxUseWT->isChecked());
  }
}

TEST_F(FormSettingsTest, StandardValuesResetTheControlsButNotTheSettings) {
  engine::TSlideShowSettings& s = w.project().Settings;
  s.WTUse = true;
  s.WTPath = "/nowhere/logo.png";
  s.WTPos = engine::kWatermarkBottomRight;
  s.WTSize = 60;
  s.WTBlend = 30;
  s.DefaultSecondKeyFrame = 40;
  TFormSettings dialog(*w.form);
  // The ratio and the apply button are moved away from their standard state first, so that
  // ButtonDefault has something to undo besides the values read from the settings.
  dialog.ButtonRatio2->click();
  dialog.ButtonApply1->click();
  dialog.ButtonDefault->click();
  EXPECT_EQ(dialog.EditTimeLength->core().GetValue(), 7);
  EXPECT_EQ(dialog.EditAnimationLength->core().GetValue(), 2);
  EXPECT_EQ(dialog.EditTimeKeyFrame->core().GetValue(), 80);
  EXPECT_EQ(comboText(dialog.ComboBoxWTSize), "20%");
  EXPECT_EQ(comboText(dialog.ComboBoxWTBlend), "100%");
  EXPECT_TRUE(dialog.RadioWT[1]->isChecked());
  EXPECT_FALSE(dialog.RadioWT[3]->isChecked());
  EXPECT_FALSE(dialog.CheckBoxUseWT->isChecked());
  EXPECT_TRUE(dialog.EditWTFileName->text().isEmpty());
  EXPECT_TRUE(dialog.ButtonRatio1->isChecked());
  EXPECT_FALSE(dialog.ButtonRatio2->isChecked());
  EXPECT_FALSE(dialog.ApplyTimeLength);
  // The reset touched the controls alone. The project keeps its old corner, key frame time and
  // logo switch, because nothing has been saved.
  EXPECT_EQ(s.WTPos, engine::kWatermarkBottomRight);
  EXPECT_EQ(s.DefaultSecondKeyFrame, 40);
  EXPECT_TRUE(s.WTUse);
}

TEST_F(FormSettingsTest, ATransitionLongerThanHalfTheSlideIsAskedAbout) {
  // No: the dialog stays open and nothing is saved.
  {
    ScriptedMessageService boxes({IDNO});
    TFormSettings dialog(*w.form);
    // Half of a 3 s slide is 1.5 s, so a 2 s transition is over the limit and the save has to ask.
    dialog.EditTimeLength->core().SetValue(3);
    dialog.EditAnimationLength->core().SetValue(2);
    dialog.ButtonSave->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Длительность перехода должна быть меньше длительности слайда.\nУстановить рекомендуемые значения?");
    EXPECT_EQ(boxes.shown()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    // A result of 0 means that the dialog was neither accepted nor rejected, so the user can still
    // correct the lengths.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(w.project().Settings.DefaultAnimationLength, 1.0f);
  }
  // Yes: saved with the transition at half the slide.
  ScriptedMessageService boxes({IDYES});
  TFormSettings dialog(*w.form);
  dialog.EditTimeLength->core().SetValue(3);
  dialog.EditAnimationLength->core().SetValue(2);
  dialog.ButtonSave->click();
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(dialog.result(), mrOk);
  // The recommended transition is half the slide, 3 / 2 = 1.5, and it replaces the 2 typed above.
  EXPECT_EQ(w.project().Settings.DefaultAnimationLength, 1.5f);
  EXPECT_EQ(w.project().Settings.DefaultTimeLength, 3.0f);
  // The slides that kept the defaults (7 s, 1 s transitions) follow.
  // The first slide lasted default minus transition (6 s): now 3 - 1.5.
  EXPECT_EQ(w.show().Get(0)->mTimeLength, 1.5);
  // Slides after the first take the whole default length, with no transition subtracted.
  EXPECT_EQ(w.show().Get(1)->mTimeLength, 3.0);
  EXPECT_EQ(w.show().Get(2)->mAnimationLength, 1.5);
  EXPECT_TRUE(w.project().IsModified);
}

TEST_F(FormSettingsTest, ALogoOnWithoutItsFileIsAskedAboutWithThreeAnswers) {
  const std::string logo = tempPath("settings_logo.png");
  testing::writeText(logo, "picture");
  struct Case {
    const char* what;
    const char* button;  // "Escape", or nullptr: the question's window is closed
    std::vector<std::string> files;
    bool saved;
    bool use;
    std::string path;
  };
  // Switching the logo off still saves, and keeps the typed path with WTUse false. Choosing a file
  // saves the new path with the logo on. When no file is picked, or the question is closed, the
  // dialog stays open and the settings keep the empty path set at the top of the loop.
  const std::vector<Case> cases = {
      {"switch it off", "ButtonOff", {}, true, false, "/nowhere/logo.png"},
      {"the cancel key switches it off", "Escape", {}, true, false, "/nowhere/logo.png"},
      {"choose a file", "ButtonOpen", {logo}, true, true, logo},
      {"choose nothing", "ButtonOpen", {}, false, false, ""},
      {"close the question", nullptr, {}, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one project, and some of them save into it, so the switch and the path are
    // cleared before each.
    w.project().Settings.WTUse = false;
    w.project().Settings.WTPath.clear();
    // Answers left from an earlier row would be handed to this one. An empty list stands for a
    // file dialog that was left without a choice, as in the "choose nothing" row.
    w.world.dialogs->openAnswers.clear();
    for (const std::string& f : c.files) w.world.dialogs->openAnswers.push_back(f);
    TFormSettings dialog(*w.form);
    dialog.BitBtnWT->click();
    dialog.EditWTFileName->setText("/nowhere/logo.png");
    EXPECT_TRUE(dialog.CheckBoxUseWT->isChecked());  // typing a name switches the logo on
    std::vector<std::string> texts;
    ModalScript script;
    script.then("FormWaterMarkFile", [&](QWidget& question) {
      auto& q = static_cast<TFormWaterMarkFile&>(question);
      texts = {q.windowTitle().toStdString(), q.LabelTitle->text().toStdString(), q.LabelText->text().toStdString(),
               q.ButtonOpen->text().toStdString(), q.ButtonOff->text().toStdString()};
      // close() ends the question without pressing either button and must not count as switching
      // the logo off. Escape, by contrast, gives the same outcome as ButtonOff.
      if (c.button == nullptr) {
        question.close();
      } else if (std::string(c.button) == "Escape") {
        QTest::keyClick(&question, Qt::Key_Escape);
      } else {
        question.findChild<QPushButton*>(c.button)->click();
      }
    });
    dialog.ButtonSave->click();
    EXPECT_TRUE(script.done());
    const std::vector<std::string> expected = {"Выбор логотипа...", "Логотип для видео не выбран",
                                               "Файл логотипа не выбран, что Вы хотите сделать?", "Выбрать файл",
                                               "Отключить логотип"};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(dialog.result(), c.saved ? mrOk : 0);
    EXPECT_EQ(w.project().Settings.WTUse, c.use);
    EXPECT_EQ(w.project().Settings.WTPath, c.path);
  }
}

TEST_F(FormSettingsTest, SavingKeepsAnUnlistedAspectAndEasingAndWritesTheQuality) {
  w.show().SetAspect(1);  // 5:4
  w.project().Settings.DefaultAnimationMode = engine::TVrxEasingMode::em_BounceOut;
  auto* layer = w.show().Get(1)->GetItems(0);
  // The layer starts with the same easing as the project's default, so the save treats it as one
  // that followed the default.
  layer->mKeyFrames.animation.mMode = engine::TVrxEasingMode::em_BounceOut;
  w.project().IsModified = false;

  TFormSettings dialog(*w.form);
  EXPECT_FALSE(dialog.ButtonRatio1->isChecked());
  EXPECT_FALSE(dialog.ButtonRatio2->isChecked());
  // An index of -1 means that the list has no entry for em_BounceOut. Likewise neither ratio
  // button is checked for aspect 1, and a save must not replace either value with a listed one.
  EXPECT_EQ(dialog.ComboBoxAnimation->currentIndex(), -1);
  dialog.ComboBoxQuality->setCurrentIndex(2);
  dialog.ButtonSave->click();

  EXPECT_EQ(dialog.result(), mrOk);
  EXPECT_EQ(w.show().GetAspectType(), 1);
  EXPECT_EQ(static_cast<int>(w.project().Settings.DefaultAnimationMode), 35);
  // Here the two part: the project's default keeps its unlisted easing, while the layer comes out
  // with em_SineInOut.
  EXPECT_EQ(layer->mKeyFrames.animation.mMode, engine::TVrxEasingMode::em_SineInOut);
  EXPECT_EQ(engine::TextureQuality.load(), 2);
  platform::Settings settings;
  ASSERT_TRUE(settings.openKey("\\Software\\Orvane Software\\Zentavo", false));
  // The fallback of -1 can't be mistaken for the expected 2, so a value that was never written
  // fails the check.
  EXPECT_EQ(settings.readInteger("OpenGLMaxTextureType", -1), 2);
  // Unchanged lengths: no slide changed its length.
  EXPECT_EQ(w.show().Get(0)->mTimeLength, 6.0);
  EXPECT_EQ(w.show().Get(1)->mTimeLength, 7.0);
}

TEST_F(FormSettingsTest, ANewDefaultBackgroundReachesTheSlidesThatHadTheOldOneAndTheirThumbnails) {
  {
    // The show is locked while layers are added to its slides. The enclosing braces release the
    // lock before the dialog is built and saved, as that works on the same slides.
    std::lock_guard lock(w.show());
    for (int i = 0; i < w.show().Count(); ++i) {
      w.show().Get(i)->Add(std::make_unique<engine::TOrvLayerBackground>());
    }
  }
  TFormSettings dialog(*w.form);
  // Stands in for the colour picker, so that no modal window opens. Pure green fills the middle
  // byte, so 0x00FF00 is the same colour whichever end red is stored at.
  dialog.chooseColour = [](engine::TColor) { return std::optional<engine::TColor>(0x00FF00); };
  dialog.RadioButtonBg[1]->click();
  EXPECT_FALSE(dialog.ShapeBgGradient1->isHidden());
  EXPECT_TRUE(dialog.ShapeBgSingleColor->isHidden());
  // Choosing a background type opens its row to the full height and shows the swatches that belong
  // to it in place of the single colour's.
  EXPECT_EQ(dialog.PanelBg[1]->height(), TFormSettings::kOpenRowHeight);
  dialog.ShapeBgGradient1MouseDown();
  EXPECT_EQ(dialog.BackgroundData.GradientColor1, 0x00FF00);
  EXPECT_EQ(dialog.ShapeBgGradient1->brushColor(), QColor(0, 255, 0));

  // More than two slides change: their thumbnails are drawn in the progress window.
  ModalScript script;
  dialog.ButtonSave->click();
  EXPECT_EQ(dialog.result(), mrOk);
  EXPECT_EQ(w.project().Settings.DefaultBackgroundData.BackgroundType, engine::btGradient);
  for (int i = 0; i < w.show().Count(); ++i) {
    // Each slide already had an item at index 0, so the background added above is at index 1.
    auto* layer = static_cast<engine::TOrvLayerBackground*>(w.show().Get(i)->GetItems(1));
    ASSERT_EQ(layer->kind(), engine::TLayerKind::OrvBackground);
    EXPECT_EQ(layer->BackgroundData.BackgroundType, engine::btGradient) << i;
    EXPECT_EQ(layer->BackgroundData.GradientColor1, 0x00FF00) << i;
  }
  // The script was given no steps and serves only as a record of the modal windows. One entry
  // shows that the three slides were redrawn under a single progress window and that no question
  // was asked.
  EXPECT_EQ(script.names(), std::vector<std::string>{"FormProgress"});
}

TEST_F(FormSettingsTest, TheLengthEditsDropKeysOtherThanDigitsTheMarkAndBackspace) {
  TFormSettings dialog(*w.form);
  dialog.show();
  QLineEdit* edit = dialog.EditTimeLength->lineEdit();
  edit->setFocus();
  // With the whole text selected, the first key typed replaces the value the dialog put there.
  edit->selectAll();
  // The decimal mark comes from the user's locale, so it is asked for instead of written as a
  // point or a comma. Of the keys sent, a, - and x are dropped, which leaves 12, the mark and 5.
  const QString mark = QString(QChar(controls::userDecimalMark()));
  QTest::keyClicks(edit, "1a-2" + mark + "5x");
  EXPECT_EQ(edit->text(), "12" + mark + "5");
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "12" + mark);
}

// The photo quality saved at an earlier run is the one the program starts
// with; a value it does not know starts with the ordinary quality.
TEST(FormSettingsStartTest, TheProgramStartsWithThePhotoQualitySavedBefore) {
  // Each pair holds the stored value and the quality expected after the start: 2 and 1 are taken
  // over, while 7 and -3 lie outside the known range and give 0.
  for (const auto& [stored, quality] : {std::pair{2, 2}, std::pair{1, 1}, std::pair{7, 0}, std::pair{-3, 0}}) {
    SCOPED_TRACE(stored);
    // Starting from 1 shows that the 0 expected for an unknown value was set by the start and not
    // left from before.
    engine::TextureQuality = 1;
    {
      platform::Settings settings;
      ASSERT_TRUE(settings.openKey("\\Software\\Orvane Software\\Zentavo", true));
      settings.writeInteger("OpenGLMaxTextureType", stored);
      ASSERT_TRUE(settings.closeKey().ok());
    }
    // Each row needs a new world, because the stored quality is read while the program starts. The
    // key has been written and closed by then.
    ProjectWorld w;
    w.start();
    EXPECT_EQ(int(engine::TextureQuality.load()), quality);
  }
  // This test has no fixture to clean up after it, so it resets the global quality and deletes the
  // stored value itself. Otherwise later tests would start with the last row's -3.
  engine::TextureQuality = 0;
  platform::Settings settings;
  ASSERT_TRUE(settings.openKey("\\Software\\Orvane Software\\Zentavo", true));
  settings.deleteValue("OpenGLMaxTextureType");
  (void)settings.closeKey();
}

}  // namespace
}  // namespace zt::app
