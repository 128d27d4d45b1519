// The start page on the main window (offscreen): the recent-project labels
// follow the project controller's list, "Пусто" and disabled where it has
// none, underlined under the mouse only when enabled, and a click asks for
// the project of its label; the two buttons run the window's New and Open
// commands; the site picture sits 16 px from the corner and opens the site;
// showing and hiding swap it with the working area, whose photo browser
// lists the tree's folder once; FormStart keeps the check box.

#include <QAction>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QEnterEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/browser/actions_browser.h"
#include "app/browser/folder_tree.h"
#include "app/browser/thread_preview.h"
#include "app/browser/thumbnail_list_view.h"
#include "app/main/commands.h"
#include "app/main/scope_exit.h"
#include "app/project/actions_project.h"
#include "app/start/frame_start.h"
#include "app/start/form_how_to_start.h"
#include "foundation/identity.h"
#include "platform/settings/settings.h"
#include "platform/shell/places.h"
#include "project_world.h"
#include "support/picture_files.h"

namespace zt::app {
namespace {

using testing::ProjectWorld;

// Drives the main window that ProjectWorld builds and reads the start page's widgets back. A test
// writes any stored flags first, then calls w.start(), and only then takes the page from frame().
// Mouse input is sent straight to the widgets, and effects are read from the world's records of
// calls and opened addresses or from the browser's count of listings. The settings store is shared
// by the helpers and the window and outlives the window, which lets the last test carry the check
// box from one world to the next.
void writeBool(const char* name, bool value) {
  platform::Settings settings;
  // A failed ASSERT returns from this helper only, so the caller runs on with the value unwritten,
  // though the test is already marked as failed.
  ASSERT_TRUE(settings.openKey(std::string(kSettingsKey), true));
  settings.writeBool(name, value);
}

// An empty result means the key could not be opened. It differs from a stored false, so a
// comparison with false fails on it.
std::optional<bool> readBool(const char* name) {
  platform::Settings settings;
  if (!settings.openKey(std::string(kSettingsKey), false)) return std::nullopt;
  return settings.readBool(name);
}

// sendEvent delivers at once and does not take ownership, so the events can live on the stack and
// the label's font can be checked right after the call.
void hover(QLabel* label, bool in) {
  if (in) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(label, &enter);
  } else {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
  }
}

struct StartPage : ::testing::Test {
  // The member w is constructed before this body runs, and the window is started later by the
  // test, so the flag is in the store before start-up work begins.
  StartPage() {
    // New projects bring no tour here.
    writeBool(kShowHowToStartValue, false);
  }
  // Needs a window in w.form, from w.start() or built by hand. The reference dies with that
  // window, so it must not be used after w.form.reset().
  TFrameStart& frame() const { return *w.form->FrameStart; }
  ProjectWorld w;
};

TEST_F(StartPage, LabelsMirrorTheRecentListEmptyOnesAreDisabledAndDoNotUnderline) {
  w.start();
  TFrameStart& page = frame();
  for (QLabel* label : page.LabelProject) {
    EXPECT_EQ(label->text().toStdString(), "Пусто");
    EXPECT_FALSE(label->isEnabled());
  }
  w.project().RecentProjects = {"/home/u/Shows/Демо.zent", "/tmp/trip.zent"};
  // Assigning the list does not refresh the labels in this test; the call does. A caption is the
  // position counted from 1 and the file name without its folder, so the second path gives "2.
  // trip.zent".
  page.UpdateRecentFiles();
  const std::vector<std::string> expected = {"1. Демо.zent", "2. trip.zent", "Пусто", "Пусто"};
  for (int i = 0; i < kStartRecentCount; ++i) {
    SCOPED_TRACE(i);
    QLabel* label = page.LabelProject[i];
    EXPECT_EQ(label->objectName().toStdString(), "LabelProject" + std::to_string(i + 1));
    EXPECT_EQ(label->text().toStdString(), expected[i]);
    EXPECT_EQ(label->isEnabled(), i < 2);
    hover(label, true);
    EXPECT_EQ(label->font().underline(), i < 2) << "underlined only when enabled";
    hover(label, false);
    EXPECT_FALSE(label->font().underline());
  }
  // A list that shrinks leaves no stale caption nor underline behind.
  hover(page.LabelProject[1], true);
  // No leave event is sent before the list drops from two entries to one, so the second label
  // enters the update still underlined, and the update itself has to clear that.
  w.project().RecentProjects = {"/tmp/trip.zent"};
  page.UpdateRecentFiles();
  EXPECT_EQ(page.LabelProject[0]->text().toStdString(), "1. trip.zent");
  EXPECT_EQ(page.LabelProject[1]->text().toStdString(), "Пусто");
  EXPECT_FALSE(page.LabelProject[1]->font().underline());
}

TEST_F(StartPage, AClickOnALabelAsksForItsProjectAndTheButtonsRunNewAndOpen) {
  w.start();
  TFrameStart& page = frame();
  std::vector<int> asked;
  // Replaces the page's handler with a recorder, so no project is really opened and the page stays
  // up for the next clicks. Indexes count from 0 although the captions count from 1.
  page.OpenRecentProject = [&](int index) { asked.push_back(index); };
  w.project().RecentProjects = {"/tmp/a.zent", "/tmp/b.zent"};
  page.UpdateRecentFiles();
  ASSERT_TRUE(page.IsShown());
  for (QLabel* label : page.LabelProject) QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(4, 4));
  QTest::mouseClick(page.LabelProject[0], Qt::RightButton, {}, QPoint(4, 4));
  EXPECT_EQ(asked, (std::vector<int>{0, 1})) << "the empty labels ask for nothing";

  int news = 0, opens = 0;
  QObject::connect(w.form->Commands().action("ItemNewProject"), &QAction::triggered, [&] { ++news; });
  QObject::connect(w.form->Commands().action("ItemOpenProject"), &QAction::triggered, [&] { ++opens; });
  w.world.dialogs->openAnswers = {};  // the open dialog is cancelled
  // Open goes before New because a cancelled open leaves the page up, while New hides it.
  page.ButtonOpenProject->click();
  EXPECT_EQ(opens, 1);
  EXPECT_TRUE(page.IsShown()) << "a cancelled open keeps the page";
  page.ButtonNewProject->click();
  EXPECT_EQ(news, 1);
  EXPECT_FALSE(page.IsShown()) << "a new project hides the page";
}

TEST_F(StartPage, TheSitePictureSitsSixteenPixelsFromTheCornerAndOpensTheSite) {
  w.start();
  TFrameStart& page = frame();
  for (const QSize size : {QSize(1000, 700), QSize(1400, 900)}) {
    w.form->resize(size);
    QApplication::processEvents();
    const QRect panel = page.PanelClient->rect();
    const QRect image = page.ImageStart->geometry();
    // QRect::right() is the last column inside the rectangle, hence the extra 1: in a panel 1000
    // px wide, a picture whose right() is 983 leaves 1000 - 983 - 1 = 16 px.
    EXPECT_EQ(panel.width() - image.right() - 1, kStartImageMargin) << size.width();
    EXPECT_EQ(panel.height() - image.bottom() - 1, kStartImageMargin) << size.height();
  }
  w.world.urls.clear();
  QTest::mouseClick(page.ImageStart, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(w.world.urls, (std::vector<std::string>{w.world.context.productSite}));
}

TEST_F(StartPage, ItsPicturesAreDrawnWhenItIsFirstShownNotBeforeTheWindow) {
  // The window is shown before the page: the page's pictures cost nothing
  // until the page comes.
  w.form = std::make_unique<MainForm>(w.world.context);
  // This window is built without w.start(), so nothing has shown its page yet and its pictures
  // must still be empty.
  EXPECT_TRUE(frame().ImageStart->pixmap().isNull());
  for (QLabel* image : frame().ImageProject) EXPECT_TRUE(image->pixmap().isNull());
  w.form.reset();

  w.start();
  TFrameStart& page = frame();
  ASSERT_TRUE(page.IsShown());
  EXPECT_EQ(page.ImageStart->pixmap().size(), page.ImageStart->size()) << "the site's picture";
  // The project icons come from a file beside the program, which may be absent where the test
  // runs. The labels must then stay empty, so the expectation follows the file.
  const bool iconFile = std::filesystem::is_regular_file(platform::programFolder() + "/Resources/Project.png");
  for (QLabel* image : page.ImageProject) {
    EXPECT_EQ(image->pixmap().isNull(), !iconFile) << image->objectName().toStdString();
  }
}

TEST_F(StartPage, ShowingCoversTheWorkingAreaAndHidingBringsItBack) {
  w.start();
  TFrameStart& page = frame();
  ASSERT_TRUE(page.IsShown()) << "the start-up work shows the page";
  EXPECT_FALSE(w.form->PanelMain->isVisible());
  EXPECT_FALSE(w.form->StatusBar->isVisible());
  EXPECT_GE(page.geometry().height(), w.form->height() - 40) << "the page covers the client area";
  // Started by hand so that the check after HideFrame means something: a timer that never ran
  // would be inactive anyway.
  w.form->TimerUpdatePreview.start();
  page.HideFrame();
  EXPECT_FALSE(page.IsShown());
  EXPECT_TRUE(w.form->PanelMain->isVisible());
  EXPECT_TRUE(w.form->StatusBar->isVisible());
  EXPECT_FALSE(w.form->TimerUpdatePreview.isActive());
  page.ShowFrame();
  EXPECT_TRUE(page.IsShown());
  EXPECT_FALSE(w.form->PanelMain->isVisible());
}

TEST_F(StartPage, HidingLoadsThePhotoBrowsersFolderWhicheverTheBox) {
  w.start();
  TFrameStart& page = frame();
  const struct {
    const char* name;
    bool checked;
    bool show;
    bool loads;
  } cases[] = {
      {"shown, checked", true, true, false},
      {"hidden, checked", true, false, true},
      {"hidden, unchecked", false, false, true},
  };
  // The order of the cases matters: the third hides a page the second has already hidden, and the
  // folder must be opened all the same. The calls are cleared after the box is set, so only the
  // show or hide itself is counted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page.CheckBoxStart->setChecked(c.checked);
    w.world.calls.clear();
    if (c.show) {
      page.ShowFrame();
    } else {
      page.HideFrame();
    }
    const auto count = [&](const std::string& prefix) {
      // rfind with position 0 matches only at the start of the entry, so a recorded call is
      // counted whatever arguments follow its name.
      return std::count_if(w.world.calls.begin(), w.world.calls.end(),
                           [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("ActionsBrowser.ShellTreeViewChange"), c.loads ? 1 : 0);
    EXPECT_EQ(count("ActionsBrowser.OpenFolder("), c.loads ? 1 : 0) << "the tree's folder is opened";
  }
}

TEST_F(StartPage, ShownWithTheBoxUncheckedThePageStaysAwayAndTheBrowserListsTheTreesFolder) {
  w.start();
  TFrameStart& page = frame();
  page.HideFrame();
  TActionsBrowser& browser = *w.form->ActionsBrowser;
  const std::string folder = zt::testing::temporaryFolder() + "/zt_start_tree_" + std::to_string(::getpid());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // Removes the folder on every way out of the test, including the early return of a failed
  // ASSERT.
  ScopeExit gone([&] { std::filesystem::remove_all(folder); });
  for (int i = 0; i < 2; ++i) {
    const std::string name = "zt_start_tree_" + std::to_string(::getpid()) + "/" + std::to_string(i) + ".png";
    ASSERT_FALSE(zt::testing::pictureFile(name, 16, 12, raster::color32(200, 40, 40)).empty());
  }
  // The tree moves to the folder while the browser is not told.
  auto* tree = dynamic_cast<TFolderTree*>(w.form->ShellTreeView->model());
  ASSERT_NE(tree, nullptr);
  // While WorkShell is set, the browser ignores the tree's change of folder. That leaves the tree
  // ahead of the browser, so the one new listing counted below has to come from ShowFrame.
  browser.WorkShell = true;
  ASSERT_TRUE(tree->setPath(folder));
  browser.WorkShell = false;
  const std::int64_t listings = browser.preview().listings();

  page.CheckBoxStart->setChecked(false);
  page.ShowFrame();
  EXPECT_FALSE(page.IsShown());
  EXPECT_EQ(browser.CurrentFolder, tree->path());
  EXPECT_EQ(browser.preview().listings(), listings + 1);
  EXPECT_EQ(w.form->BrowserImages->count(), 3) << "the parent entry and the two photos";
}

TEST_F(StartPage, AtStartWithTheBoxUncheckedTheTreesFolderIsListedOnceAndNotPreviewedAgain) {
  // Has to be written before w.start(), since the choice between page and working area is made at
  // start.
  writeBool(kFormStartValue, false);
  w.start();
  const TThreadPreview& preview = w.form->ActionsBrowser->preview();
  EXPECT_EQ(preview.listings(), 1) << "the start folder, shown at start, not listed by the page again";
  EXPECT_FALSE(w.form->TimerUpdatePreview.isActive()) << "the picture preview does not cover the player";
  frame().ShowFrame();
  frame().HideFrame();
  // Hiding asks the browser to open the tree's folder each time, but that folder is already the
  // listed one, so the count stays at 1. In the test above the tree had moved on, and the count
  // rose by one.
  EXPECT_EQ(preview.listings(), 1);
}

TEST_F(StartPage, WithFormStartOffTheWorkingAreaShowsAtStartAndTheCheckBoxIsKept) {
  w.start();
  EXPECT_TRUE(frame().CheckBoxStart->isChecked()) << "checked when nothing is stored";
  frame().CheckBoxStart->setChecked(false);
  // Destroying the window takes the page with it, and that is when the box is stored; reading the
  // value before this line would be too early.
  w.form.reset();
  EXPECT_EQ(readBool(kFormStartValue), false) << "written when the page goes";

  // A second world on the same settings store stands for the next start of the program, so its box
  // must come up unchecked without being touched.
  ProjectWorld again;
  again.start();
  EXPECT_FALSE(again.form->FrameStart->CheckBoxStart->isChecked());
  EXPECT_FALSE(again.form->FrameStart->IsShown());
  EXPECT_TRUE(again.form->PanelMain->isVisible());
  EXPECT_TRUE(again.form->PanelMain->isEnabled());
}

}  // namespace
}  // namespace zt::app
