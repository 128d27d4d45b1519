// The small windows of the program's start (offscreen): the tour's five
// screens and its ring, the about box, the review prompt and the error
// report that every exception of a slot opens.

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/main/commands.h"
#include "app/main/form_progress.h"
#include "app/main/guarded.h"
#include "app/main/main_form.h"
#include "app/main/ui_texts.h"
#include "app/start/form_about.h"
#include "app/start/form_exception.h"
#include "app/start/form_how_to_start.h"
#include "app/start/form_review.h"
#include "app/start/frame_start.h"
#include "app/start/review_schedule.h"
#include "foundation/date_time.h"
#include "foundation/identity.h"
#include "modal_script.h"
#include "platform/settings/settings.h"
#include "project_world.h"

namespace zt::app {
namespace {

using testing::FakeWorld;
using testing::ModalScript;
using testing::ProjectWorld;

// Opens the store through a Settings object of its own, so a test sees what a window has stored
// and not what its controls hold. An empty result stands for no answer and is kept apart from a
// stored false: the tour test relies on that to tell an untouched setting from one turned off.
std::optional<bool> readBool(const char* name) {
  platform::Settings settings;
  if (!settings.openKey(std::string(kSettingsKey), false)) return std::nullopt;
  return settings.readBool(name);
}

// The report prints the exception's class with its namespaces, so this type's name and its place
// in the anonymous namespace are part of the text expected below; renaming or moving it changes
// the "Class:" line.
struct DiskFull : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Compares pixels, not handles, so two pixmaps drawn apart can be equal. Two null pixmaps would
// compare equal as images, hence the null check; testing `a` is enough, as a picture with pixels
// does not equal a null one.
bool samePicture(const QPixmap& a, const QPixmap& b) { return !a.isNull() && a.toImage() == b.toImage(); }

// GoogleTest builds a new fixture for each test, so opened addresses and a replaced clock stay
// within their test. The application is brought up in the constructor's body, after `world` is
// built and before a test body makes its first window.
struct Windows : ::testing::Test {
  Windows() { zt::testing::offscreenApplication(); }
  FakeWorld world;
};

TEST_F(Windows, TheTourTurnsItsFiveScreensEverySixteenTicksAndWrapsAfterTheFifth) {
  TFormHowToStart tour(world.context);
  tour.show();
  EXPECT_EQ(tour.windowTitle().toStdString(), "Как начать работу в программе Zentavo?");
  EXPECT_EQ(tour.TimerLoad.interval(), 312) << "5000 / 16 = 312.5, rounded to even";
  EXPECT_TRUE(tour.TimerLoad.isActive());
  ASSERT_EQ(tour.PageControl->count(), 5);
  for (int i = 0; i < 16; ++i) ASSERT_FALSE(tour.Circle[i].isNull()) << "Circle" << i;
  EXPECT_FALSE(samePicture(tour.Circle[0], tour.Circle[15])) << "the ring fills";
  ASSERT_FALSE(tour.ImagePreview->pixmap().isNull()) << "Screen_1.png";

  std::vector<QImage> screens;
  for (int page = 0; page < 5; ++page) {
    SCOPED_TRACE(page);
    // Calls the timer's handler by hand instead of waiting 5 seconds a screen. Call n shows
    // Circle[(n - 1) % 16]: the 16th call shows Circle[15] still on page 0, the 17th shows
    // Circle[0] on page 1. Checking the page at every tick catches a turn that comes one tick
    // early or late.
    for (int tick = 0; tick < 16; ++tick) {
      // The first tick of every screen but the first turns to it.
      tour.TimerLoadTimer();
      ASSERT_EQ(tour.PagesIndex, page) << "tick " << tick;
      EXPECT_TRUE(samePicture(tour.ImageCircleDraw->pixmap(), tour.Circle[tick])) << "tick " << tick;
    }
    EXPECT_EQ(tour.PageControl->currentIndex(), page);
    EXPECT_EQ(static_cast<QLabel*>(tour.PageControl->currentWidget())->text().toStdString(), texts::kHowToStartSteps[page]);
    // Kept after the page's last tick, when the preview must still belong to this page; the
    // comparisons after the loop need all five.
    screens.push_back(tour.ImagePreview->pixmap().toImage());
  }
  // The 81st call, after 5 x 16 = 80: the page would become 5 and has to wrap to 0.
  tour.TimerLoadTimer();
  EXPECT_TRUE(samePicture(tour.ImageCircleDraw->pixmap(), tour.Circle[0])) << "the ring starts again";
  EXPECT_EQ(tour.PagesIndex, 0) << "after the fifth screen the first";
  for (int i = 1; i < 5; ++i) EXPECT_NE(screens[i], screens[i - 1]) << "screen " << i + 1 << " is its own";
  EXPECT_EQ(tour.ImagePreview->pixmap().toImage(), screens[0]);
}

TEST_F(Windows, TheArrowsMoveOneScreenStayAtTheEndsAndRestartTheRing) {
  TFormHowToStart tour(world.context);
  tour.show();
  // Five ticks leave the ring part filled. Without them DrawIndex could be 0 anyway, and the check
  // after Back would not show that the arrow restarts the ring even where the page cannot change.
  for (int i = 0; i < 5; ++i) tour.TimerLoadTimer();
  tour.ImageBack->click();
  EXPECT_EQ(tour.PagesIndex, 0) << "no screen before the first";
  EXPECT_EQ(tour.DrawIndex, 0);
  // Four clicks reach index 4 from 0; the other two have nowhere to go and must leave it there.
  for (int i = 0; i < 6; ++i) tour.ImageNext->click();
  EXPECT_EQ(tour.PagesIndex, 4) << "Next on screen 5 stays on 5";
  EXPECT_EQ(tour.PageControl->currentIndex(), 4);
  // Three ticks stay well short of the sixteen that turn a page, so they move the ring alone.
  for (int i = 0; i < 3; ++i) tour.TimerLoadTimer();
  tour.ImageNext->click();
  EXPECT_EQ(tour.DrawIndex, 0) << "and restarts the ring";
  EXPECT_TRUE(tour.TimerLoad.isActive());
  tour.ImageBack->click();
  EXPECT_EQ(tour.PagesIndex, 3);
}

TEST_F(Windows, ClosingTheTourWithDoNotShowAgainTurnsItOffForNewProjects) {
  // The unticked run has to come first: it expects no stored value at all, and the ticked run
  // leaves a false behind.
  for (const bool tick : {false, true}) {
    SCOPED_TRACE(tick);
    TFormHowToStart tour(world.context);
    tour.show();
    tour.CheckBoxDoNotShowAgain->setChecked(tick);
    tour.ButtonCancel->click();
    // The result is read after the click, so the window object has to outlive its closing; here it
    // is a local of the loop's body.
    EXPECT_EQ(tour.result(), mrClose);
    EXPECT_FALSE(tour.TimerLoad.isActive());
    EXPECT_EQ(readBool(kShowHowToStartValue), tick ? std::optional<bool>(false) : std::nullopt);
  }
  world.urls.clear();
  TFormHowToStart tour(world.context);
  tour.sBitBtn1->click();
  EXPECT_EQ(world.urls, (std::vector<std::string>{world.context.productSite + "/tutorial.php"}));
}

TEST_F(Windows, ANewProjectShowsTheTourUntilTheUserTurnsItOff) {
  ProjectWorld w;
  w.start();
  ModalScript script;
  // The answer is queued before the command, because the tour must be found and closed by the time
  // CommandNewProject returns.
  script.then("FormHowToStart", [](QWidget& tour) {
    static_cast<TFormHowToStart&>(tour).CheckBoxDoNotShowAgain->setChecked(true);
    static_cast<TFormHowToStart&>(tour).ButtonCancel->click();
  });
  w.project().CommandNewProject();
  EXPECT_TRUE(script.done());
  EXPECT_EQ(script.names(), (std::vector<std::string>{"FormHowToStart"}));
  // No step is queued for this second project; the list of names staying at one entry shows that
  // no further window came.
  w.project().CommandNewProject();
  EXPECT_EQ(script.names().size(), 1u) << "turned off: no tour";
}

TEST_F(Windows, TheAboutBoxNamesTheProgramAndItsVersionAndOpensTheSiteAndSupport) {
  TFormAbout about(world.context);
  EXPECT_EQ(about.windowTitle().toStdString(), "О программе...");
  EXPECT_EQ(about.LabelAppName->text().toStdString(), "Zentavo");
  EXPECT_EQ(about.LabelVersion->text().toStdString(), "Версия: 1.25");
  EXPECT_EQ(about.LabelInfoTitle->text().toStdString(),
            "Zentavo - программа для создания презентаций и видеороликов из фотографий, текста и музыки: готовые "
            "слайды, стили, переходы и эффекты помогают быстро сделать яркое видео для вашего дела.");
  EXPECT_EQ(about.CloseButton->text().toStdString(), "Закрыть");
  // The signal is emitted directly with "#" as its link, so the address that opens has to come
  // from the context's productSite and not from the label's text.
  emit about.LabelSite->linkActivated("#");
  emit about.LabelSupport->linkActivated("#");
  EXPECT_EQ(world.urls, (std::vector<std::string>{world.context.productSite, world.context.productSite + "/support.php"}));
}

TEST_F(Windows, TheReviewPromptOpensEitherFormAndCloses) {
  // Two different hosts, so that an address built from the wrong one fails: both forms are
  // expected on the second.
  WebHosts hosts{"site.example", "forms.example.org"};
  for (const bool propose : {false, true}) {
    world.urls.clear();
    // A click ends the prompt with result 1, so each button gets a window of its own and an
    // emptied list of addresses.
    TFormReview review(world.context, hosts);
    EXPECT_EQ(review.windowTitle().toStdString(), "Оставьте ваш отзыв о программе");
    review.show();
    (propose ? review.ButtonReview2 : review.ButtonReview1)->click();
    EXPECT_EQ(review.result(), 1);
    EXPECT_EQ(world.urls, (std::vector<std::string>{propose ? "https://forms.example.org/proposal"
                                                            : "https://forms.example.org/review"}));
  }
}

TEST_F(Windows, TheProgramsReviewPromptIsOfferedWhenDueAndItsCheckBoxEndsThem) {
  TDateTime clock = *DaysToDateTime(46000);
  // The lambda holds `clock` by reference: assigning to it later moves the program's time without
  // setting `now` again.
  world.context.now = [&] { return clock; };
  ModalScript script;
  // At day 46000 nothing is due and no step is queued. Five days later, at 46005, the prompt is
  // expected.
  EXPECT_FALSE(ShowReviewIfDue(world.context));
  clock = *DaysToDateTime(46005);
  script.then("FormReview", [](QWidget& window) {
    auto& review = static_cast<TFormReview&>(window);
    review.CheckBoxNoShow->setChecked(true);
    review.ButtonCancel->click();
  });
  EXPECT_TRUE(ShowReviewIfDue(world.context));
  EXPECT_TRUE(script.done());
  EXPECT_EQ(readBool(kReviewNoShowValue), true);
  // A hundred days after the first call the date alone would no longer hold the prompt back; the
  // stored check box must.
  clock = *DaysToDateTime(46100);
  EXPECT_FALSE(ShowReviewIfDue(world.context));
}

TEST_F(Windows, AnExceptionInASlotOpensTheReportWithItsLinesInOrder) {
  ProjectWorld w;
  w.start();
  w.slides({3, 4, 5});
  // The report names the focused control, so the start page is hidden, the window activated and
  // the focus put on the timeline; the events are then processed for the focus to settle before
  // the throw.
  w.form->FrameStart->HideFrame();
  w.form->activateWindow();
  w.form->TimeLine->setFocus();
  QApplication::processEvents();
  std::string report;
  ModalScript script;
  script.then("FormException", [&](QWidget& window) {
    auto& form = static_cast<TFormException&>(window);
    // The text is copied while the window is open, as it is closed at the end of this step.
    // Support is pressed before Cancel, and its address is checked afterwards.
    report = form.Memo->toPlainText().toStdString();
    EXPECT_EQ(form.windowTitle().toStdString(), "Zentavo");
    EXPECT_TRUE(form.ButtonSupport->isDefault());
    form.ButtonSupport->click();
    form.ButtonCancel->click();
  });
  w.world.urls.clear();
  // `guarded` swallows the exception and answers false, so the test goes on after the throw.
  EXPECT_FALSE(guarded([] { throw DiskFull("no space left"); }));
  EXPECT_TRUE(script.done());
  const std::string expected =
      "App: Zentavo\nVersion: 1.25\n"
      "Class: zt::app::(anonymous namespace)::DiskFull\n"
      "Message: no space left\nSlidesCount: 3\nPlaying: False\nForm: zt::app::MainForm\n"
      "Control: TimeLine | zt::controls::TTimeLine\nfake";
  // The whole text is compared at once, which fixes the order of the lines as well as their
  // values; the three slides made above give "SlidesCount: 3".
  EXPECT_EQ(report, expected);
  EXPECT_EQ(w.world.urls, (std::vector<std::string>{w.world.context.productSite + "/support.php"}));
}

TEST_F(Windows, AnExceptionWhileAReportIsOpenOnlyGoesToTheLog) {
  ModalScript script;
  // Counts the runs of the inner call, so the test cannot pass because the second fault was never
  // raised.
  int inner = 0;
  script.then("FormException", [&](QWidget& window) {
    // A second fault while the first is reported opens no second window.
    guarded([&] {
      ++inner;
      throw std::logic_error("again");
    });
    static_cast<TFormException&>(window).ButtonCancel->click();
  });
  EXPECT_FALSE(guarded([] { throw std::runtime_error("first"); }));
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(script.names(), (std::vector<std::string>{"FormException"}));
}

TEST_F(Windows, AnExceptionOnAWorkerThreadIsOnlyLogged) {
  ProjectWorld w;
  w.start();
  ModalScript script;
  // Starts as true, so the false checked below can only come from `guarded`. It is read after the
  // join, when the worker no longer writes it.
  bool finished = true;
  std::thread worker([&] { finished = guarded([] { throw std::runtime_error("in the worker"); }); });
  worker.join();
  // Gives a window that the worker might have posted to the UI thread its chance to open before
  // the test looks for one.
  QApplication::processEvents();
  EXPECT_FALSE(finished);
  EXPECT_TRUE(script.seen.empty()) << "no window opens off the UI thread";
}

}  // namespace
}  // namespace zt::app
