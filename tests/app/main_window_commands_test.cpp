// The main window's commands: every menu item and button of the
// controllers still to come reaches the operation of its name; the keys
// reach their items, the keys several menus show act in the menu of the
// list that has the focus; the menus stand in the bar in their order; the
// two questions; the recent projects' items.

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "app/browser/thumbnail_list_view.h"
#include "app/content/actions_titles.h"
#include "app/main/commands.h"
#include "app/main/main_form_parts.h"
#include "app/start/frame_start.h"
#include "app/main/ui_texts.h"
#include "app/start/review_schedule.h"
#include "platform/settings/settings.h"
#include "modal_script.h"
#include "story_board_fixture.h"
#include "app/start/form_about.h"
#include "app/web/form_update.h"
#include "foundation/date_time.h"
#include "platform/http/http_client.h"
#include "support/loopback_http_server.h"
#include "web_world.h"

namespace zt::app {
namespace {

using testing::StoryBoardTest;

class MainWindowCommandsTest : public StoryBoardTest {
 protected:
  void SetUp() override {
    StoryBoardTest::SetUp();
    // The working area, not the start page, as once a project is open.
    form->FrameStart->HideFrame();
    QApplication::processEvents();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Every item that fires, by its name.
    for (QAction* item : form->Commands().actions()) {
      QObject::connect(item, &QAction::triggered, item, [this, item] { fired.push_back(item->objectName().toStdString()); });
    }
  }
  QAction* item(const std::string& name) {
    QAction* found = form->Commands().action(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // The calls the last step made.
  std::vector<std::string> takeCalls() {
    std::vector<std::string> calls = world->calls;
    world->calls.clear();
    return calls;
  }
  static bool has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  std::vector<std::string> fired;
};

TEST_F(MainWindowCommandsTest, EveryItemOfTheControllersStillToComeReachesItsOperation) {
  const struct {
    const char* item;
    const char* call;
  } cases[] = {
      {"ItemMusicCollection", "ActionsMusic.AddMusicFromCollection"},
      {"ItemMusicFile", "ActionsMusic.AddMusic"},
      {"ItemMusicDel", "ActionsMusic.RemoveMusic"},
      {"ItemMusicCopy", "ActionsMusic.CopyMusic"},
      {"ItemMusicCut", "ActionsMusic.ShowCutForm"},
      {"ItemMusicReplace", "ActionsMusic.ReplaceMusic"},
      {"ItemMusicMove1", "ActionsMusic.MoveMusicToTop"},
      {"ItemMusicMove2", "ActionsMusic.MoveMusicToBottom"},
      {"ItemMusicBegin", "ActionsMusic.MoveMusicToBegin"},
      {"ItemMusicEnd", "ActionsMusic.MoveMusicToEnd"},
      {"ItemMusicClear", "ActionsMusic.ClearMusic"},
      {"ItemMusicFaders", "ActionsMusic.ShowFormFaders"},
      {"ItemMusicSync", "ActionsMusic.SyncMusic"},
      {"ItemBrowserAdd", "ActionsBrowser.AddSelected"},
      {"ItemBrowserAddAll", "ActionsBrowser.AddAll"},
      {"ItemOpenImage", "ActionsBrowser.OpenSelectImage"},
      {"ItemEditImage", "ActionsBrowser.EditSelectImage"},
      {"ItemRotateRight", "ActionsBrowser.RotateSelectImage(1)"},
      {"ItemRotateLeft", "ActionsBrowser.RotateSelectImage(0)"},
      {"ItemSelectAll", "ActionsBrowser.SelectAll"},
      {"ItemDeleteImage", "ActionsBrowser.DeleteSelectImage"},
      {"ItemPropertiesImage", "ActionsBrowser.PropertiesSelectImage"},
      {"ItemAddFavorites", "ActionsBrowser.AddCurrentFolderToFavorites"},
      {"ItemEditFavorites", "ActionsBrowser.ShowFavoritesEditor"},
      {"ItemFavorites", "ActionsBrowser.ShowFavoritesEditor"},
      {"MainItemSelectStyle", "StyleManager.ShowStyleDialog(1,0,1)"},
      {"PopUpItemSelectStyle", "StyleManager.ShowStyleDialog(1,0,1)"},
      {"ItemEditSlide1", "ActionsOpenGL.ShowEditor(0)"},
      {"ItemEditSlide2", "ActionsOpenGL.ShowEditor(0)"},
  };
  // The music collection, the faders, the file properties and the
  // favourites are modal windows: each is closed unanswered whenever it
  // comes (the properties only with a folder shown).
  std::vector<std::string> closed;
  QTimer closer;
  closer.setInterval(5);
  QObject::connect(&closer, &QTimer::timeout, [&closed] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    closed.push_back(dialog->objectName().toStdString());
    dialog->reject();
  });
  closer.start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    takeCalls();
    QAction* action = item(c.item);
    ASSERT_NE(action, nullptr);
    action->setEnabled(true);
    action->trigger();
    EXPECT_TRUE(has(takeCalls(), c.call)) << c.call;
  }
  for (const char* window : {"FormMusicCollection", "FormFaders", "FormEditFavorites"}) {
    EXPECT_NE(std::find(closed.begin(), closed.end(), window), closed.end()) << window;
  }
  // The style dialog answered nothing: no style is applied.
  item("MainItemSelectStyle")->trigger();
  EXPECT_FALSE(has(takeCalls(), "StyleManager.ApplyStylesOk"));
}

// The site answers the update list; the window's context points there.
class MainWindowHelpTest : public MainWindowCommandsTest {
 protected:
  void SetUp() override {
    MainWindowCommandsTest::SetUp();
    server.setRoute("/updates.txt",
                    zt::testing::answerRoute(testing::updateListBody("1.3\r\n01.06.2025\r\nНовые переходы\r\n")));
    world->context.http = platform::makeCurlHttpClient();
    world->context.webHosts.site = server.host();
    world->context.webHosts.siteScheme = "http";
    world->context.now = [] { return TDateTime{2025, 6, 30, 14, 5, 0}; };
  }
  // The update window's answer as the person reads it, then "Напомнить
  // позже".
  std::function<void(QWidget&)> readAndClose() {
    return [this](QWidget& window) {
      auto& update = static_cast<TFormUpdate&>(window);
      owner = update.parentWidget();
      // A window made while its owner's updates were held never paints.
      EXPECT_TRUE(update.updatesEnabled());
      EXPECT_TRUE(testing::processUntil([&] { return update.resultShown(); }));
      shown = update.LabelVersion->text().toStdString() + " | " + update.Labels[0]->text().toStdString();
      update.ButtonClose->click();
    };
  }
  zt::testing::LoopbackHttpServer server;
  QWidget* owner = nullptr;
  std::string shown;
};

TEST_F(MainWindowHelpTest, CheckForUpdatesShowsTheSitesNewVersionAndAboutShowsTheBoxOverTheWindow) {
  testing::ModalScript script;
  QWidget* aboutOwner = nullptr;
  script.then("FormUpdate", readAndClose()).then("FormAbout", [&](QWidget& window) {
    aboutOwner = window.parentWidget();
    EXPECT_TRUE(window.updatesEnabled());
    static_cast<TFormAbout&>(window).CloseButton->click();
  });
  item("ItemCheckUpdates")->trigger();
  EXPECT_EQ(shown, "1.3 | • Новые переходы");
  EXPECT_EQ(owner, form.get());
  EXPECT_EQ(server.requestCount(), 1u);
  item("ItemAbout")->trigger();
  EXPECT_TRUE(script.done());
  EXPECT_EQ(aboutOwner, form.get());
  EXPECT_FALSE(QApplication::activeModalWidget());
}

TEST_F(MainWindowHelpTest, TheStartUpCheckAsksTheSiteOnlyWhenItIsDueAndShowsANewerVersion) {
  platform::Settings settings;
  ASSERT_TRUE(settings.openKey(std::string(kSettingsKey), true));
  WriteSettingsDateTime(settings, web::kCheckUpdatesValue, {2025, 6, 27, 9, 0, 0});
  ASSERT_TRUE(settings.closeKey().ok());
  form->TimerCheckUpdatesTimer();
  QApplication::processEvents();
  EXPECT_EQ(server.requestCount(), 0u) << "three days since the last check";

  ASSERT_TRUE(settings.openKey(std::string(kSettingsKey), true));
  WriteSettingsDateTime(settings, web::kCheckUpdatesValue, {2025, 6, 24, 9, 0, 0});
  ASSERT_TRUE(settings.closeKey().ok());
  testing::ModalScript script;
  script.then("FormUpdate", readAndClose());
  form->TimerCheckUpdatesTimer();
  EXPECT_TRUE(testing::processUntil([&] { return script.done(); }));
  EXPECT_EQ(shown, "1.3 | • Новые переходы");
  EXPECT_EQ(owner, form.get());
}

TEST_F(MainWindowCommandsTest, EveryButtonOfThePagesReachesItsOperation) {
  const struct {
    const char* button;
    const char* call;
  } cases[] = {
      {"ButtonFavorites", "ActionsBrowser.ShowFavorites"},
      {"ButtonBack", "ActionsBrowser.Back"},
      {"ButtonNext", "ActionsBrowser.Next"},
      {"ButtonAdd", "ActionsBrowser.AddSelected"},
      {"ButtonAddAll", "ActionsBrowser.AddAll"},
      {"ButtonEditCollage", "ActionsTitles.EditTemplate(BrowserCollages,0)"},
      {"ButtonNewSlide", "ActionsTitles.EditTemplate(new,0)"},
      {"ButtonEditSlide", "ActionsTitles.EditTemplate(BrowserSlides,0)"},
      {"ButtonMusicFaders", "ActionsMusic.ShowFormFaders"},
      {"ButtonMusicSync", "ActionsMusic.SyncMusic"},
      {"ButtonDelMusic", "ActionsMusic.RemoveMusic"},
      {"ButtonClearMusic", "ActionsMusic.ClearMusic"},
      {"ButtonMoveMusic1", "ActionsMusic.MoveMusicToTop"},
      {"ButtonMoveMusic2", "ActionsMusic.MoveMusicToBottom"},
      {"BtnImgApplyStyle", "StyleManager.ShowStyleDialog(1,0,1)"},
      {"ButtonEdit", "ActionsOpenGL.ShowEditor(0)"},
  };
  // The faders dialog is modal: it is closed unanswered.
  testing::ModalScript modal;
  modal.then("FormFaders", [](QWidget& window) { static_cast<QDialog&>(window).reject(); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    takeCalls();
    auto* button = form->findChild<QAbstractButton*>(c.button);
    ASSERT_NE(button, nullptr);
    // The wiring is tested here, not the enabling rules (the music page's
    // buttons wait for tracks; the photo page disables Back, Next and the
    // add buttons with nothing to act on).
    button->setEnabled(true);
    button->click();
    EXPECT_TRUE(has(takeCalls(), c.call)) << c.call;
  }
  // "Шаблоны" lists the factory templates; one added becomes a slide and
  // the pages' buttons follow.
  form->findChild<QAbstractButton*>("ButtonSlidesFolder2")->click();
  ASSERT_GT(form->BrowserSlides->count(), 0);
  form->BrowserSlides->SelectOnly(0);
  form->ActionsTitles->UpdateButtons();
  takeCalls();
  form->ButtonAddSlide->click();
  EXPECT_EQ(cells(), 1);
  const std::vector<std::string> after = takeCalls();
  for (const char* call : {"ActionsBrowser.UpdateButtons", "ActionsBrowser.UpdateBrowserAddedImage"}) {
    EXPECT_TRUE(has(after, call)) << call;
  }
}

TEST_F(MainWindowCommandsTest, TheHelpItemsOpenTheSitesPagesAndTheProposalsForm) {
  const struct {
    const char* item;
    std::string url;
  } cases[] = {{"ItemTutorial", world->context.productSite + "/tutorial.php"},
               {"ItemExamples", world->context.productSite + "/presentations.php"},
               {"ItemSite", world->context.productSite + "/"},
               {"ItemSupport", world->context.productSite + "/support.php"},
               {"ItemProposal", ProposalFormUrl(world->context.webHosts)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    world->urls.clear();
    item(c.item)->trigger();
    ASSERT_EQ(world->urls.size(), 1u);
    EXPECT_EQ(world->urls[0], c.url);
  }
}

TEST_F(MainWindowCommandsTest, TheMenusStandInTheBarAndOpeningOneRefreshesTheItems) {
  std::vector<std::string> titles;
  for (QAction* menu : form->menuBar()->actions()) titles.push_back(menu->text().toStdString());
  const std::vector<std::string> expected = {"Файл", "Правка", "Проект", "Слайд", "Настройки", "Справка"};
  EXPECT_EQ(titles, expected);
  // An item in each menu and the menu it is in.
  const std::map<std::string, std::vector<std::string>> menus = {
      {kMenuFile, {"ItemNewProject", "ItemOpenProject", "ItemRecentProjects", "ItemSaveProject", "ItemExit"}},
      {kMenuEdit, {"ItemCutSlide1", "ItemCopySlide1", "ItemPasteSlide1", "ItemDoubleSlide1", "ItemSlideDelete1",
                   "ItemClearSlides1"}},
      {kMenuProject, {"ItemAddImages1", "ItemPasteEmpty1", "ItemProjectMusic", "ItemFullscreen1", "ItemSaveVideo"}},
      {kMenuSlide, {"ItemEditSlide1", "ItemClearAnimation", "ItemMoveSlides1", "ItemTimeLength1", "ItemFitAll1"}},
      {kMenuSettings, {"ItemSettings", "ItemWatermark", "ItemFavorites"}},
      {kMenuHelp, {"ItemTutorial", "ItemProposal", "ItemAbout"}},
      {kPopupTimeLine, {"ItemEditSlide2", "ItemEdit", "ItemMoveSlides3", "ItemFullscreen3", "ItemAnimationMode"}},
      {kPopupTimeLineEdit, {"ItemCutSlide2", "ItemCopySlide2", "ItemPasteSlide2", "ItemDoubleSlide2"}},
      {kPopupFit, {"ItemStretchAll2", "ItemFitAll2", "ItemFitSettings2"}},
  };
  for (const auto& [menu, items] : menus) {
    QMenu* found = form->Commands().findMenu(menu);
    ASSERT_NE(found, nullptr) << menu;
    for (const std::string& name : items) EXPECT_TRUE(found->actions().contains(item(name))) << menu << " " << name;
  }
  EXPECT_EQ(form->TimeLine->PopupMenu, form->Commands().findMenu(kPopupTimeLine));
  // The timeline's menu shows the Edit menu's keys it shares.
  EXPECT_EQ(item("ItemCopySlide2")->text().toStdString(), "Копировать слайд\tCtrl+C");

  for (const char* menu : {kMenuFile, kMenuHelp, kPopupTimeLine, kPopupFit}) {
    SCOPED_TRACE(menu);
    // The effects' buttons follow the (empty) selection.
    form->ButtonApplyEffect->setEnabled(true);
    emit form->Commands().findMenu(menu)->aboutToShow();
    EXPECT_FALSE(form->ButtonApplyEffect->isEnabled());
  }
  // "Тип анимации" asks the transitions which easing to check: with no
  // slide selected, none.
  item("ItemAnimationMode3")->setChecked(true);
  emit form->Commands().findMenu(kMenuAnimationMode)->aboutToShow();
  for (int k = 1; k <= 6; ++k) EXPECT_FALSE(item("ItemAnimationMode" + std::to_string(k))->isChecked()) << k;
}

TEST_F(MainWindowCommandsTest, KeysReachTheirItems) {
  {
    // The notice before a first save has been seen (it is a modal window).
    platform::Settings settings;
    ASSERT_TRUE(settings.openKey("\\Software\\Orvane Software\\Zentavo", true));
    settings.writeBool("ShowFirstSave", false);
    ASSERT_TRUE(settings.closeKey().ok());
  }
  add(photos({"a", "b", "c"}));
  timeline().SetFrameIndex(1);
  cell(1).SetSelect(true);
  const struct {
    QKeySequence key;
    const char* item;
  } cases[] = {
      {QKeySequence(Qt::Key_F5), "ItemFullscreen1"},
      {QKeySequence(Qt::Key_Escape), ""},  // leaves full screen again
      {QKeySequence("Ctrl+F5"), "ItemFullscreen2"},
      {QKeySequence(Qt::Key_Escape), ""},
      {QKeySequence(Qt::Key_F9), "ItemSaveVideo"},
      {QKeySequence(Qt::Key_F10), "ItemSaveDvd"},
      {QKeySequence(Qt::Key_F11), "ItemSaveToWeb"},
      {QKeySequence("Ctrl+N"), "ItemNewProject"},
      {QKeySequence("Ctrl+O"), "ItemOpenProject"},
      {QKeySequence("Ctrl+S"), "ItemSaveProject"},
      {QKeySequence("Ctrl+H"), "ItemStretchAll1"},
      {QKeySequence("Ctrl+J"), "ItemFitAll1"},
      {QKeySequence("Ctrl+M"), "ItemProjectMusic"},
      {QKeySequence("Ctrl+P"), "ItemSettings"},
      {QKeySequence("Ctrl+Insert"), "ItemPasteEmpty1"},
      {QKeySequence("Ctrl+C"), "ItemCopySlide1"},
      {QKeySequence("Ctrl+V"), "ItemPasteSlide1"},
      {QKeySequence("Ctrl+D"), "ItemDoubleSlide1"},
      {QKeySequence("Ctrl+X"), "ItemCutSlide1"},
  };
  ScriptedMessageService boxes;  // the video items ask to save first: cancelled
  // Ctrl+P opens the settings dialog: closed again.
  testing::ModalScript settingsDialog;
  settingsDialog.then("FormSettings", [](QWidget& dialog) { static_cast<QDialog&>(dialog).reject(); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key.toString().toStdString());
    for (QAction* action : form->Commands().actions()) action->setEnabled(true);
    // The progress window of the photos and the full-screen switches take
    // the activation away.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->TimeLine->setFocus();
    fired.clear();
    QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), c.key);
    if (std::string(c.item).empty()) {
      EXPECT_TRUE(fired.empty());
    } else {
      // The key's own item ("Вырезать слайд" also runs the copy item's).
      EXPECT_TRUE(has(fired, c.item));
    }
    // The full-screen keys leave the window in full screen, Escape leaves it.
    if (std::string(c.item).rfind("ItemFullscreen", 0) == 0) {
      EXPECT_TRUE(form->ButtonFullscreen->isChecked());
    }
    if (std::string(c.item).empty()) {
      EXPECT_FALSE(form->ButtonFullscreen->isChecked());
    }
  }
}

TEST_F(MainWindowCommandsTest, SharedKeysActInTheMenuOfTheFocusedList) {
  add(photos({"a", "b"}));
  form->ListBoxMusic->addItem("track");
  const struct {
    QWidget* focus;
    QKeySequence key;
    const char* item;
  } cases[] = {
      {form->TimeLine, QKeySequence("Ctrl+Home"), "ItemMoveSlides1"},
      {form->TimeLine, QKeySequence("Ctrl+End"), "ItemMoveSlides2"},
      {form->TimeLine, QKeySequence(Qt::Key_Insert), "ItemAddImages1"},
      {form->TimeLine, QKeySequence(Qt::Key_Delete), "ItemSlideDelete1"},
      {form->TimeLine, QKeySequence("Ctrl+A"), "ItemSelectAllSlides"},
      {form->ListBoxMusic, QKeySequence("Ctrl+Home"), "ItemMusicBegin"},
      {form->ListBoxMusic, QKeySequence("Ctrl+End"), "ItemMusicEnd"},
      {form->ListBoxMusic, QKeySequence(Qt::Key_Insert), "ItemMusicAdd"},
      {form->ListBoxMusic, QKeySequence(Qt::Key_Delete), "ItemMusicDel"},
      {form->BrowserImages, QKeySequence("Ctrl+A"), "ItemSelectAll"},
      {form->BrowserImages, QKeySequence(Qt::Key_Delete), "ItemDeleteImage"},
      {form->ShellTreeView, QKeySequence(Qt::Key_Delete), "ItemDeleteImage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + c.key.toString().toStdString());
    for (QAction* action : form->Commands().actions()) action->setEnabled(true);
    // The page of the list shows, so that the list can hold the focus.
    form->PageControl->setCurrentIndex(MainForm::kPageAdd);
    if (c.focus == form->ListBoxMusic) form->LabelAdd1Click(MainForm::kSubPageMusic);
    if (c.focus == form->BrowserImages || c.focus == form->ShellTreeView) form->LabelAdd1Click(MainForm::kSubPageBrowser);
    c.focus->setFocus();
    ASSERT_TRUE(c.focus->hasFocus());
    fired.clear();
    QTest::keySequence(c.focus, c.key);
    // The item of the focused list (told first, as it runs inside the
    // forwarding action), and only it.
    const std::vector<std::string> expected = {c.item, "Shortcut" + std::string(c.key == QKeySequence(Qt::Key_Insert)   ? "Insert"
                                                                        : c.key == QKeySequence(Qt::Key_Delete) ? "Delete"
                                                                        : c.key == QKeySequence("Ctrl+A")       ? "CtrlA"
                                                                        : c.key == QKeySequence("Ctrl+Home")    ? "CtrlHome"
                                                                                                                : "CtrlEnd")};
    EXPECT_EQ(fired, expected);
    // "Добавить музыку" pops its menu up; it is closed for the next key.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  }
  // The storyboard's Ctrl+A selects every cell.
  EXPECT_EQ(timeline().IsSelect(), cells());
  // A disabled item is not reached.
  form->TimeLine->setFocus();
  item("ItemMoveSlides1")->setEnabled(false);
  fired.clear();
  QTest::keySequence(form->TimeLine, QKeySequence("Ctrl+Home"));
  EXPECT_EQ(fired, std::vector<std::string>{"ShortcutCtrlHome"});
}

TEST_F(MainWindowCommandsTest, TheSlideItemsOfTheStoryboardAndTheTwoQuestions) {
  add(photos({"a", "b", "c"}));
  // "Очистить список слайдов" asks first: No keeps every slide, Yes deletes them.
  {
    ScriptedMessageService boxes({IDNO, IDYES});
    item("ItemClearSlides1")->trigger();
    EXPECT_EQ(cells(), 3);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, texts::kDeleteAllSlides);
    EXPECT_EQ(boxes.shown()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    form->findChild<QPushButton*>("ButtonDelAll")->click();
    EXPECT_EQ(cells(), 0);
  }
  // With no slides nothing is asked.
  {
    ScriptedMessageService boxes;
    item("ItemClearSlides2")->trigger();
    EXPECT_TRUE(boxes.shown().empty());
  }
  // "Случайные переходы": only Yes gives the cells new transitions.
  add(photos({"r"}));
  {
    ScriptedMessageService boxes({IDNO, IDYES});
    cell(0).EffectGroup = -5;
    form->ButtonRandomTransitions->click();
    EXPECT_EQ(cell(0).EffectGroup, -5);
    form->ButtonRandomTransitions->click();
    EXPECT_NE(cell(0).EffectGroup, -5);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, texts::kRandomTransitions);
  }
  ASSERT_TRUE(form->ActionsStoryBoard->DeleteSlide(0));
  ASSERT_EQ(cells(), 0);
  // "Вставить пустой слайд" puts one behind the current cell; "Удалить" takes
  // the selected ones.
  add(photos({"d", "e"}));
  timeline().SetFrameIndex(0);
  item("ItemPasteEmpty1")->trigger();
  ASSERT_EQ(cells(), 3);
  EXPECT_EQ(photoName(show->Get(1)), "");
  timeline().DeselectAll(-1);
  cell(1).SetSelect(true);
  item("ItemSlideDelete2")->trigger();
  EXPECT_EQ(cells(), 2);
  EXPECT_EQ(showPhotos(), (std::vector<std::string>{"d.jpg", "e.jpg"}));
  // "Вырезать слайд" copies, then deletes the selection.
  timeline().DeselectAll(-1);
  cell(0).SetSelect(true);
  fired.clear();
  item("ItemCutSlide1")->trigger();
  EXPECT_EQ(fired, (std::vector<std::string>{"ItemCopySlide1", "ItemCutSlide1"}));
  EXPECT_EQ(showPhotos(), (std::vector<std::string>{"e.jpg"}));
}

TEST_F(MainWindowCommandsTest, TheRecentProjectItemsAreFilledByTheirIndexAndOpenByTheirTag) {
  QMenu* recent = form->Commands().findMenu(kMenuRecent);
  ASSERT_NE(recent, nullptr);
  ASSERT_EQ(recent->actions().size(), kRecentProjectItems);
  EXPECT_FALSE(form->Commands().isEnabled(kMenuRecent)) << "no recent projects yet";
  for (int i = 0; i < kRecentProjectItems; ++i) {
    QAction* entry = recent->actions()[i];
    EXPECT_EQ(entry->objectName().toStdString(), "ItemRecentProject" + std::to_string(i + 1));
    EXPECT_EQ(entry->data().toInt(), i);
    EXPECT_FALSE(entry->isVisible());
  }
  form->SetRecentProjectItem(0, "1. Demo & Co.zent", true);
  form->SetRecentProjectItem(9, "ignored", true);
  form->SetRecentProjectItem(-1, "ignored", true);
  EXPECT_TRUE(form->Commands().isEnabled(kMenuRecent));
  EXPECT_TRUE(recent->actions()[0]->isVisible());
  EXPECT_EQ(recent->actions()[0]->text().toStdString(), "1. Demo && Co.zent");
  form->SetRecentProjectItem(0, "", false);
  EXPECT_FALSE(form->Commands().isEnabled(kMenuRecent));
}

TEST_F(MainWindowCommandsTest, AltF4ClosesTheWindow) {
  EXPECT_EQ(item("ItemExit")->shortcut(), QKeySequence("Alt+F4"));
  form->TimeLine->setFocus();
  QTest::keySequence(form->TimeLine, QKeySequence("Alt+F4"));
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace zt::app
