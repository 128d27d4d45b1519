// The main window's layout: the pages and the sub-page bar, the buttons
// whose captions collapse on narrow panels, the player side's minimum, the
// debounced relayout, the full-screen player bar, the hint panels and their
// flags, the statistics page, cells dropped on the pages and the lists'
// own drawing and clicks.

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/browser/thumbnail_list_view.h"
#include "app/content/actions_titles.h"
#include "app/main/commands.h"
#include "app/start/frame_start.h"
#include "app/web/frame_analitics.h"
#include "controls/widgets/posbar.h"
#include "platform/settings/settings.h"
#include "platform/ui/qt/caption_fit.h"
#include "story_board_fixture.h"

namespace zt::app {
namespace {

using testing::StoryBoardTest;

constexpr char kKey[] = "\\Software\\Orvane Software\\Zentavo";

std::optional<bool> storedFlag(const char* name) {
  platform::Settings settings;
  if (!settings.openKey(kKey, false)) return std::nullopt;
  return settings.readBool(name);
}

class MainWindowLayoutTest : public StoryBoardTest {
 protected:
  void SetUp() override {
    StoryBoardTest::SetUp();
    // The working area, not the start page, as once a project is open.
    form->FrameStart->HideFrame();
    QApplication::processEvents();
  }
  int count(const std::string& call) const {
    return int(std::count(world->calls.begin(), world->calls.end(), call));
  }
};

TEST_F(MainWindowLayoutTest, PagesAndSubPagesHaveTheirCaptionsAndTheBarFollowsTheWidth) {
  const char* pages[] = {"Добавить  ", "Эффекты   ", "Переходы  ", "Создать  ", "Аналитика   "};
  ASSERT_EQ(form->PageControl->count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(form->PageControl->tabText(i).toStdString(), pages[i]);
  const char* subPages[] = {"Слайды", "Фотографии", "Шаблоны", "Музыка"};
  ASSERT_EQ(form->PageControlAdd->count(), 4);
  EXPECT_FALSE(form->PageControlAdd->tabBar()->isVisible());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form->PageControlAdd->tabText(i).toStdString(), subPages[i]);
  EXPECT_EQ(form->PageControlTransitions->count(), 4);
  EXPECT_FALSE(form->PageControlTransitions->tabBar()->isVisible());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form->BrowserTransitions[i]->Tag, i + 1);

  form->SplitterLeft->setSizes({643, 500});
  QApplication::processEvents();
  const int width = form->PageControl->width();
  EXPECT_EQ(form->PageControl->tabBar()->tabRect(0).width(), width / 5 - 1);

  // The labels switch the sub-pages; the current one is light on its marker.
  form->LabelAdd1Click(MainForm::kSubPageClips);
  EXPECT_EQ(form->PageControlAdd->currentIndex(), MainForm::kSubPageClips);
  EXPECT_TRUE(form->ActionsTitles->SlidesIsCopy) << "the label brings the factory templates up to date";
  EXPECT_EQ(form->BrowserSlides->Tag, 2) << "an empty template view shows its group";
  EXPECT_GT(form->BrowserSlides->count(), 0);
  const int bar = form->PanelSubPageControl->width();
  EXPECT_EQ(bar, width - 4);
  EXPECT_EQ(form->LabelAdd1->width(), bar / 4);
  EXPECT_EQ(form->LabelAdd2->width(), bar / 4 - 1);
  EXPECT_EQ(form->LabelAdd3->width(), bar / 4 - 1);
  EXPECT_EQ(form->LabelAdd4->width(), bar / 4);
  EXPECT_EQ(form->ImageSelectPage->width(), bar / 4 + 3);
  EXPECT_EQ(form->ImageSelectPage->x(), form->LabelAdd3->x() - 1);
  EXPECT_EQ(form->LabelAdd3->palette().color(QPalette::WindowText), QColor(0xE8, 0xE8, 0xE8));
  EXPECT_EQ(form->LabelAdd1->palette().color(QPalette::WindowText), QColor(0x21, 0x21, 0x21));
  // A mouse press on a label does the same.
  QTest::mouseClick(form->LabelAdd4, Qt::LeftButton);
  EXPECT_EQ(form->PageControlAdd->currentIndex(), MainForm::kSubPageMusic);
  // The bar shows on the Add page only.
  EXPECT_TRUE(form->PanelSubPageControl->isVisibleTo(form.get()));
  form->PageControl->setCurrentIndex(MainForm::kPageEffects);
  EXPECT_FALSE(form->PanelSubPageControl->isVisibleTo(form->PageAdd));
  // Changing the page clears the browser's preview and stops the music's.
  EXPECT_GE(count("ActionsBrowser.ClearImagePreview"), 1);
  EXPECT_GE(count("ActionsMusic.PlayPauseMusic(1)"), 1);
}

TEST_F(MainWindowLayoutTest, ButtonsCollapseBelowTheirPanelWidths) {
  struct Case {
    int page;
    int subPage;
    QWidget* panel;
    const char* button;
    int threshold;
    int wideWidth;
  };
  const Case cases[] = {
      {MainForm::kPageAdd, MainForm::kSubPageClips, form->PanelClipsBottom, "ButtonAddSlide", 326, 197},
      {MainForm::kPageAdd, MainForm::kSubPageClips, form->PanelClipsBottom, "ButtonDeleteSlide", 500, 98},
      {MainForm::kPageAdd, MainForm::kSubPageClips, form->PanelClipsBottom, "ButtonEditSlide", 440, 98},
      {MainForm::kPageAdd, MainForm::kSubPageClips, form->PanelClipsBottom, "ButtonNewSlide", 380, 98},
      {MainForm::kPageAdd, MainForm::kSubPageMusic, form->PanelMusicBottom, "ButtonMusicFaders", 564, 178},
      {MainForm::kPageAdd, MainForm::kSubPageMusic, form->PanelMusicBottom, "ButtonMusicSync", 426, 160},
      {MainForm::kPageEffects, -1, form->PanelEffectsBottom, "ButtonResetAnimation", 534, 170},
      {MainForm::kPageEffects, -1, form->PanelEffectsBottom, "ButtonRandomEffects", 404, 180},
      {MainForm::kPageTransitions, -1, form->PanelTransitionsBottom, "ButtonRandomTransitions", 360, 180},
      {-1, -1, form->PanelRight, "ButtonFitImages", 378, 145},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    if (c.page >= 0) form->PageControl->setCurrentIndex(c.page);
    if (c.subPage >= 0) form->LabelAdd1Click(c.subPage);
    auto* button = form->findChild<QAbstractButton*>(c.button);
    ASSERT_NE(button, nullptr);
    const QString caption = button->property("caption").toString();
    ASSERT_FALSE(caption.isEmpty());
    // Where the fonts need more than the designed width, the button and its
    // threshold grow by as much.
    const int growth = std::max(0, ui::widthForCaption(*button, caption) - c.wideWidth);
    // The music bar's buttons also give way while the rest of the bar does
    // not fit beside them.
    const bool inMusicBar = c.panel == form->PanelMusicBottom;
    const int threshold = c.threshold + growth;
    for (const int width : {threshold - 1, threshold, threshold + 600}) {
      if (inMusicBar && width == threshold) continue;
      SCOPED_TRACE(width);
      c.panel->resize(width, c.panel->height());
      const bool wide = width >= threshold;
      EXPECT_EQ(button->width(), wide ? c.wideWidth + growth : MainForm::kCollapsedButtonWidth);
      EXPECT_EQ(button->text() == caption, wide);
      EXPECT_EQ(button->toolTip(), wide ? QString() : caption);
    }
  }
  // "Создать" stays first and "Удалить" last of the aligned buttons, inside
  // their panel, at any width.
  form->PageControl->setCurrentIndex(MainForm::kPageAdd);
  form->LabelAdd1Click(MainForm::kSubPageClips);
  for (const int width : {300, 420, 480, 700}) {
    SCOPED_TRACE(width);
    form->PanelClipsBottom->resize(width, form->PanelClipsBottom->height());
    form->PanelClipsBottom->layout()->activate();
    EXPECT_LT(form->ButtonNewSlide->x(), form->ButtonEditSlide->x());
    EXPECT_LT(form->ButtonEditSlide->x(), form->ButtonDeleteSlide->x());
    EXPECT_GE(form->ButtonNewSlide->x(), 0);
    EXPECT_LE(form->ButtonDeleteSlide->geometry().right(), width);
  }
}

TEST_F(MainWindowLayoutTest, ThePlayerSideKeepsItsMinimumAndResizesGiveOneRelayout) {
  auto* thread = world->threads->last;
  ASSERT_NE(thread, nullptr);
  form->showNormal();
  form->resize(1100, 700);
  QApplication::processEvents();
  ASSERT_GT(form->SplitterLeft->width(), 900);
  form->SplitterLeft->setSizes({form->SplitterLeft->width() - 200, 200});
  QApplication::processEvents();
  EXPECT_EQ(form->PanelRight->width(), MainForm::kMinPanelRightWidth) << "the splitter is pushed back";

  // Several resizes within the wait: the preview is laid out once, when the
  // timer fires.
  form->FormResize(true);
  const int before = thread->resizes;
  const QRect player = form->PanelPlayer->geometry();
  for (const int width : {420, 460, 500, 540}) {
    form->SplitterLeft->setSizes({form->SplitterLeft->width() - width, width});
    EXPECT_TRUE(form->TimerResize.isActive());
  }
  EXPECT_EQ(thread->resizes, before);
  EXPECT_EQ(form->PanelPlayer->geometry(), player);
  form->FormResize(true);  // the timer's tick
  EXPECT_EQ(thread->resizes, before + 1);
  EXPECT_FALSE(form->TimerResize.isActive());
  EXPECT_NE(form->PanelPlayer->geometry(), player);
  EXPECT_LE(form->PanelPlayer->geometry().right(), form->PanelRight->width());
}

TEST_F(MainWindowLayoutTest, FullScreenPlayerBarComesWithAClickAndGoesAfterTheTimerUnlessTheMouseRestsOnIt) {
  add(photos({"a", "b"}));
  form->TrackBar->core().SetPosition(5000);
  form->Commands().action("ItemFullscreen1")->trigger();  // "Просмотр": from the start
  ASSERT_TRUE(form->ButtonFullscreen->isChecked());
  EXPECT_EQ(form->TrackBar->core().GetPosition(), 0);
  EXPECT_FALSE(form->PanelPlayerBottom->isVisible());
  EXPECT_EQ(form->TimerFullscreen.interval(), 4000);

  // A click on the picture shows the bar and starts the timer.
  QCursor::setPos(form->mapToGlobal(QPoint(5, 5)));
  QTest::mouseClick(form->PanelPlayer, Qt::LeftButton);
  EXPECT_TRUE(form->PanelPlayerBottom->isVisible());
  EXPECT_TRUE(form->TimerFullscreen.isActive());
  // The timer hides it while the mouse is elsewhere.
  form->TimerFullscreenTimer();
  EXPECT_FALSE(form->PanelPlayerBottom->isVisible());
  EXPECT_FALSE(form->TimerFullscreen.isActive());
  // With the mouse resting on the bar it stays, and the timer goes on.
  form->PanelPlayerMouseDown(false);
  ASSERT_TRUE(form->PanelPlayerBottom->isVisible());
  QCursor::setPos(form->PanelPlayerBottom->mapToGlobal(form->PanelPlayerBottom->rect().center()));
  form->TimerFullscreenTimer();
  EXPECT_TRUE(form->PanelPlayerBottom->isVisible());
  EXPECT_TRUE(form->TimerFullscreen.isActive());
  // A second click hides it; a press that is part of a double click does
  // nothing.
  form->PanelPlayerMouseDown(false);
  EXPECT_FALSE(form->PanelPlayerBottom->isVisible());
  form->PanelPlayerMouseDown(true);
  EXPECT_FALSE(form->PanelPlayerBottom->isVisible());
  // A double click leaves full screen.
  QTest::mouseDClick(form->PanelPlayer, Qt::LeftButton);
  EXPECT_FALSE(form->ButtonFullscreen->isChecked());
  EXPECT_TRUE(form->PanelPlayerBottom->isVisible());
  // Outside full screen a click on the picture leaves the bar alone.
  form->PanelPlayerMouseDown(false);
  EXPECT_TRUE(form->PanelPlayerBottom->isVisible());

  // "Просмотр с выделенного слайда" plays from where the bar is.
  form->TrackBar->core().SetPosition(3000);
  form->Commands().action("ItemFullscreen2")->trigger();
  EXPECT_TRUE(form->ButtonFullscreen->isChecked());
  EXPECT_EQ(form->TrackBar->core().GetPosition(), 3000);
  form->FormKeyDown(Qt::Key_Escape);
  EXPECT_FALSE(form->ButtonFullscreen->isChecked());
}

TEST_F(MainWindowLayoutTest, FullScreenNeedsSlides) {
  form->Commands().action("ItemFullscreen1")->trigger();
  EXPECT_FALSE(form->ButtonFullscreen->isChecked());
  form->ButtonFullscreen->click();
  EXPECT_FALSE(form->ButtonFullscreen->isChecked()) << "the button's own toggle is taken back";
}

TEST_F(MainWindowLayoutTest, TheReadySlidesShowTheirFirstGroupAtTheFirstOpening) {
  // No label clicked: the sub-page the window starts on is the ready slides.
  EXPECT_EQ(form->PageControlAdd->currentIndex(), MainForm::kSubPageCollages);
  EXPECT_EQ(form->ListBoxCollageGroup->currentRow(), 0);
  EXPECT_EQ(form->BrowserCollages->Tag, 0);
  EXPECT_GT(form->BrowserCollages->count(), 0) << "the view is empty until a group is clicked";
}

TEST_F(MainWindowLayoutTest, HintPanelsCloseForGoodAndTheActionsHintFollowsItsGroup) {
  EXPECT_TRUE(form->PanelHint_Effects->isVisibleTo(form->PageEffects));
  form->findChild<QToolButton*>("sSpeedButton1")->click();
  EXPECT_FALSE(form->PanelHint_Effects->isVisibleTo(form->PageEffects));
  EXPECT_EQ(storedFlag("ShowHintEffects"), std::optional<bool>(false));

  const auto chooseGroup = [&](int row) {
    form->ListBoxCollageGroup->setCurrentRow(row);
    form->ListBoxCollageGroupClick();
  };
  chooseGroup(MainForm::kCollageGroupActions);
  EXPECT_TRUE(form->PanelHintCollageActions->isVisibleTo(form->PageCollages));
  EXPECT_EQ(world->calls.back(), "ActionsBrowser.ClearImagePreview");
  EXPECT_EQ(form->BrowserCollages->Tag, MainForm::kCollageGroupActions);
  chooseGroup(1);
  EXPECT_FALSE(form->PanelHintCollageActions->isVisibleTo(form->PageCollages));
  chooseGroup(MainForm::kCollageGroupActions);
  form->findChild<QToolButton*>("sSpeedButton2")->click();
  EXPECT_FALSE(form->PanelHintCollageActions->isVisibleTo(form->PageCollages));
  EXPECT_EQ(storedFlag("ShowHintCollageActions"), std::optional<bool>(false));
  chooseGroup(MainForm::kCollageGroupActions);
  EXPECT_FALSE(form->PanelHintCollageActions->isVisibleTo(form->PageCollages));

  // The animation hint counts its closing as a press of the play button.
  const int count = form->PreviewCount;
  form->findChild<QToolButton*>("ButtonCloseVideo")->click();
  EXPECT_EQ(form->PreviewCount, count + 1);
  EXPECT_FALSE(form->PanelHintAnimation->isVisible());

  // The next start reads both flags.
  form.reset();
  form = std::make_unique<MainForm>(world->context);
  EXPECT_FALSE(form->ShowHintEffects);
  EXPECT_FALSE(form->ShowHintCollageActions);
  EXPECT_FALSE(form->PanelHint_Effects->isVisibleTo(form->PageEffects));
}

TEST_F(MainWindowLayoutTest, TheStatisticsPageIsMadeOnceOnItsFirstVisit) {
  EXPECT_EQ(form->FrameAnalitics, nullptr);
  form->PageControl->setCurrentIndex(MainForm::kPageAnalytics);
  ASSERT_NE(form->FrameAnalitics, nullptr);
  TFrameAnalitics* made = form->FrameAnalitics;
  form->PageControl->setCurrentIndex(MainForm::kPageAdd);
  form->PageControl->setCurrentIndex(MainForm::kPageAnalytics);
  EXPECT_EQ(form->FrameAnalitics, made);
  EXPECT_EQ(form->findChildren<QWidget*>("FrameAnalitics").size(), 1);
  EXPECT_TRUE(form->PageAnalytics->isAncestorOf(made));
}

TEST_F(MainWindowLayoutTest, ACellDroppedOnThePagesIsDeletedAndBelowTheTimelineNothingHappens) {
  add(photos({"a", "b"}));
  timeline().DeselectAll(-1);
  cell(0).SetSelect(true);
  QCursor::setPos(form->TimeLine->mapToGlobal(QPoint(10, form->TimeLine->height() + 5)));
  form->TimeLineMoveFrames(false);
  EXPECT_EQ(cells(), 2);
  QCursor::setPos(form->PageControl->mapToGlobal(form->PageControl->rect().center()));
  form->TimeLineMoveFrames(false);
  EXPECT_EQ(cells(), 1);
  EXPECT_EQ(showPhotos(), std::vector<std::string>{"b.jpg"});
  form->ActionsOpenGL->LogTimer = false;
  form->TimeLineMoveFrames(true);
  EXPECT_TRUE(form->ActionsOpenGL->LogTimer);
}

TEST_F(MainWindowLayoutTest, MusicLinesPlayOnTheLeftAndCutOnTheRight) {
  form->ItemMusicProjectClick();
  EXPECT_EQ(form->PageControlAdd->currentIndex(), MainForm::kSubPageMusic);
  form->ListBoxMusic->resize(400, 200);
  for (const char* line : {"one", "two"}) form->ListBoxMusic->addItem(line);
  const QRect line = form->ListBoxMusic->visualItemRect(form->ListBoxMusic->item(1));
  const struct {
    int x;
    std::vector<std::string> calls;
  } cases[] = {
      // Selecting a track refreshes the photo browser's buttons.
      {line.left() + 10, {"ActionsMusic.SelectMusic(1)", "ActionsBrowser.UpdateButtons", "ActionsMusic.PlayPauseMusic(0)"}},
      {line.left() + 150, {"ActionsMusic.SelectMusic(1)", "ActionsBrowser.UpdateButtons"}},
      {line.right() - 20, {"ActionsMusic.SelectMusic(1)", "ActionsBrowser.UpdateButtons", "ActionsMusic.ShowCutForm"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    world->calls.clear();
    QTest::mouseClick(form->ListBoxMusic->viewport(), Qt::LeftButton, {}, QPoint(c.x, line.center().y()));
    EXPECT_EQ(world->calls, c.calls);
  }
}

TEST_F(MainWindowLayoutTest, TheReadySlideGroupsAreDrawnInTheirColours) {
  form->SplitterLeft->setSizes({640, 500});
  form->LabelAdd1Click(MainForm::kSubPageCollages);
  QListWidget* groups = form->ListBoxCollageGroup;
  ASSERT_EQ(groups->count(), 6);
  EXPECT_EQ(groups->item(2)->text().toStdString(), "Призывы");
  groups->setCurrentRow(1);
  QApplication::processEvents();
  const QImage picture = groups->viewport()->grab().toImage();
  const QRect chosen = groups->visualItemRect(groups->item(1));
  const QRect other = groups->visualItemRect(groups->item(3));
  EXPECT_EQ(chosen.height(), 28);
  const QPoint inChosen(chosen.right() - 4, chosen.top() + 4);
  const QPoint inOther(other.right() - 4, other.top() + 4);
  EXPECT_EQ(picture.pixelColor(inChosen * picture.devicePixelRatio()), QColor(46, 169, 209));
  EXPECT_EQ(picture.pixelColor(inOther * picture.devicePixelRatio()), QColor(Qt::white));
}

}  // namespace
}  // namespace zt::app
