// Every caption of the main window reads whole on the program's own look, on
// a full HD screen and on a small laptop's: on every page and sub-page, and
// in the music cut popup, each visible button and check box shows its
// caption whole or only its picture with the caption as hint.

#include <QApplication>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main/main_form.h"
#include "app/music/form_cut_music.h"
#include "app/start/frame_start.h"
#include "app_fakes.h"
#include "caption_walk.h"
#include "platform/ui/qt/dark_style.h"
#include "support/pinned_screen_application.h"

namespace zt::app {
namespace {

using testing::FakeWorld;

std::string join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

class MainWindowCaptions : public ::testing::Test {
 protected:
  void open(int width, int height) {
    QApplication& application = zt::testing::pinnedScreenApplication(width, height);
    if (!zt::testing::screenIs(width, height)) GTEST_SKIP() << "needs a screen of its own size";
    ui::applyDarkStyle(application);
    world = std::make_unique<FakeWorld>();
    form = std::make_unique<MainForm>(world->context);
    form->showMaximized();
    form->FormActivate();
    form->TimerOnActivateTimer();
    settle();
  }
  void TearDown() override {
    form.reset();
    world.reset();
  }
  void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    if (form) form->FormResize(true);
    QApplication::processEvents();
  }
  // The faults of the window as it shows now, each under its place.
  void walk(const QWidget& window, const std::string& place) {
    for (const std::string& fault : testing::cutCaptions(window)) faults.push_back(place + ": " + fault);
  }
  // Every page and sub-page of the working area, and the cut popup.
  void walkEverything() {
    walk(*form, "start page");
    form->FrameStart->HideFrame();
    settle();
    for (int page = 0; page < form->PageControl->count(); ++page) {
      form->PageControl->setCurrentIndex(page);
      settle();
      if (page == MainForm::kPageAdd) {
        for (int sub = 0; sub < form->PageControlAdd->count(); ++sub) {
          form->LabelAdd1Click(sub);
          settle();
          walk(*form, "page 0." + std::to_string(sub));
        }
      } else if (page == MainForm::kPageTransitions) {
        for (int sub = 0; sub < form->PageControlTransitions->count(); ++sub) {
          form->PageControlTransitions->setCurrentIndex(sub);
          settle();
          walk(*form, "page 2." + std::to_string(sub));
        }
      } else {
        walk(*form, "page " + std::to_string(page));
      }
    }
    ASSERT_NE(form->FormCutMusic, nullptr);
    form->FormCutMusic->show();
    settle();
    walk(*form->FormCutMusic, "cut popup");
    form->FormCutMusic->hide();
  }

  std::unique_ptr<FakeWorld> world;
  std::unique_ptr<MainForm> form;
  std::vector<std::string> faults;
};

TEST_F(MainWindowCaptions, EveryCaptionIsWholeOnAFullHdScreen) {
  open(1920, 1080);
  if (IsSkipped()) return;
  walkEverything();
  EXPECT_TRUE(faults.empty()) << join(faults);
}

TEST_F(MainWindowCaptions, EveryCaptionIsWholeOnASmallLaptopScreen) {
  open(1366, 768);
  if (IsSkipped()) return;
  walkEverything();
  EXPECT_TRUE(faults.empty()) << join(faults);
}

}  // namespace
}  // namespace zt::app
