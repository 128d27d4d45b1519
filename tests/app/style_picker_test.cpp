// The style picker on the main window: its layout, the style the current
// slide carries preselected, the selected cells or all of them styled, the
// slide editor's current slide alone, an empty library, the hint closed for
// good, the lesson's page, the progress window for more than ten cells, and
// the message when there is nothing to style.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/browser/thumbnail_list_view.h"
#include "app/content/form_style_manager.h"
#include "app/content/style_manager.h"
#include "app/content/style_rules.h"
#include "app/main/form_progress.h"
#include "app/start/frame_start.h"
#include "engine/layers/orv_layers.h"
#include "foundation/scripted_message_service.h"
#include "modal_script.h"
#include "platform/imaging/image_writer.h"
#include "story_board_fixture.h"

namespace zt::app {
namespace {

using testing::ModalScript;
using testing::StoryBoardTest;

constexpr char kOwnFont[] = "Own Font";

class StylePickerTest : public StoryBoardTest {
 protected:
  void SetUp() override {
    StoryBoardTest::SetUp();
    form->FrameStart->HideFrame();
    manager = form->StyleManager.get();
    // The library is the test's own, whatever the program folder holds.
    manager->ClearAllStyles();
    folder_ = ::testing::TempDir() + "style_picker_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  // A style of that name whose title font is Font, with a picture.
  void addStyle(const std::string& name, const std::string& font) {
    auto style = std::make_unique<engine::TSlideStyle>();
    style->StyleName = name;
    style->StyleTitle().TextData.SetFontName(font);
    style->PreviewPath = folder_ + "-" + std::to_string(manager->StylesCount()) + ".jpg";
    ASSERT_TRUE(imaging::saveImage(raster::Bitmap32(40, 40, 0xFF336699u), style->PreviewPath).ok());
    manager->SlideStyles.push_back(std::move(style));
  }
  // The show becomes Count slides, each with a 2D title in kOwnFont, one
  // cell each.
  void slides(int count) {
    {
      engine::TShowLock lock(*show);
      show->Clear();
      for (int i = 0; i < count; ++i) {
        auto slide = std::make_unique<engine::TSlide>();
        auto title = std::make_unique<engine::TOrvLayerText>();
        title->StyleType = kStyleTypeTitle;
        title->TextData.SetFontName(kOwnFont);
        slide->AddWithoutSort(std::move(title));
        show->Add(std::move(slide));
      }
      show->SetSelectedSlide(0);
    }
    story->FirstSlideEmpty = false;
    story->UpdateAttachSlides();
    ASSERT_EQ(cells(), count);
  }
  void select(const std::vector<int>& which) {
    timeline().DeselectAll(-1);
    for (int k : which) cell(k).SetSelect(true);
    timeline().SetFrameIndex(which.front());
    show->SetSelectedSlide(which.front());
  }
  std::string titleFont(int slide) {
    return static_cast<engine::TOrvLayerText*>(show->Get(slide)->GetItems(0))->TextData.FontName();
  }
  std::vector<std::string> fonts() {
    std::vector<std::string> all;
    for (int i = 0; i < show->Count(); ++i) all.push_back(titleFont(i));
    return all;
  }
  static TFormStyleManager& picker(QWidget& window) { return static_cast<TFormStyleManager&>(window); }
  // The style button, with the picker answered by Act.
  void pressStyleButton(std::function<void(TFormStyleManager&)> act) {
    ModalScript script;
    script.then("FormStyleManager", [act](QWidget& window) { act(picker(window)); });
    auto* button = form->findChild<QAbstractButton*>("BtnImgApplyStyle");
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_TRUE(script.done());
  }

  TStyleManager* manager = nullptr;
  std::string folder_;
};

TEST_F(StylePickerTest, TheStyleButtonStylesTheSelectedCellsWithThePreselectedStyle) {
  addStyle("Закат", "Sunset Font");
  addStyle("Море", "Sea Font");
  slides(3);
  select({0, 2});
  show->Get(0)->StyleName = "МОРЕ";  // the slide's style, other letter case
  pressStyleButton([](TFormStyleManager& window) {
    EXPECT_EQ(window.size(), QSize(820, 527));
    EXPECT_EQ(window.windowTitle().toStdString(), "Менеджер стилей");
    EXPECT_EQ(window.ImageEnStyleBrowser->thumbnailSize(), QSize(180, 160));
    ASSERT_EQ(window.ImageEnStyleBrowser->count(), 2);
    EXPECT_EQ(window.ImageEnStyleBrowser->item(0).caption, "Закат");
    EXPECT_FALSE(window.ImageEnStyleBrowser->item(0).picture.isNull());
    EXPECT_EQ(window.ImageEnStyleBrowser->Tag, 0);
    EXPECT_EQ(window.ImageEnStyleBrowser->selectedIndex(), 1);
    EXPECT_TRUE(window.BtnOk->isEnabled());
    EXPECT_EQ(window.BtnOk->text().toStdString(), "Применить стиль");
    EXPECT_TRUE(window.CheckBoxAllSlide->isEnabled());
    EXPECT_FALSE(window.CheckBoxAllSlide->isChecked());
    window.BtnOk->click();
  });
  EXPECT_EQ(fonts(), (std::vector<std::string>{"Sea Font", kOwnFont, "Sea Font"}));
  EXPECT_EQ(show->Get(0)->StyleName, "Море");
  EXPECT_TRUE(show->Get(2)->Styled);
  EXPECT_FALSE(show->Get(1)->Styled);
  EXPECT_TRUE(form->ActionsProject->IsModified);
  EXPECT_EQ(FormStyleManager, nullptr);  // freed once applied
  // The styled cells got their pictures drawn again.
  EXPECT_FALSE(show->Get(0)->Modified);
  EXPECT_FALSE(show->Get(2)->Modified);
}

TEST_F(StylePickerTest, TheCheckBoxStylesEveryCellAndCancelNone) {
  addStyle("Закат", "Sunset Font");
  slides(3);
  select({1});
  pressStyleButton([](TFormStyleManager& window) {
    EXPECT_EQ(window.ImageEnStyleBrowser->selectedIndex(), 0);  // no style on the slide: the first
    window.CheckBoxAllSlide->setChecked(true);
    window.BtnClose->click();
  });
  EXPECT_EQ(fonts(), (std::vector<std::string>(3, kOwnFont)));
  EXPECT_FALSE(form->ActionsProject->IsModified);

  ModalScript script;
  script.then("FormStyleManager", [](QWidget& window) { picker(window).BtnClose->click(); });
  EXPECT_EQ(manager->ShowStyleDialog(true, false, true), mrClose);

  pressStyleButton([](TFormStyleManager& window) {
    window.CheckBoxAllSlide->setChecked(true);
    window.BtnOk->click();
  });
  EXPECT_EQ(fonts(), (std::vector<std::string>(3, "Sunset Font")));
}

TEST_F(StylePickerTest, FromTheEditorOnlyTheCurrentSlideIsStyled) {
  addStyle("Закат", "Sunset Font");
  slides(3);
  select({0, 1, 2});
  show->SetSelectedSlide(1);
  ModalScript script;
  script.then("FormStyleManager", [](QWidget& window) {
    EXPECT_FALSE(picker(window).CheckBoxAllSlide->isEnabled());
    picker(window).CheckBoxAllSlide->setChecked(true);
    picker(window).BtnOk->click();
  });
  ASSERT_EQ(manager->ShowStyleDialog(false, true, false), mrOk);
  ASSERT_NE(manager->picker(), nullptr);
  EXPECT_TRUE(manager->picker()->OpenFromEditor);
  manager->picker()->ApplyAllStyleEvent(nullptr);
  EXPECT_EQ(manager->picker()->StyledCount, 0);
  EXPECT_EQ(fonts(), (std::vector<std::string>{kOwnFont, "Sunset Font", kOwnFont}));

  // The editor's own call applies and frees the picker.
  show->SetSelectedSlide(2);
  script.then("FormStyleManager", [](QWidget& window) { picker(window).BtnOk->click(); });
  EXPECT_EQ(manager->ShowEditorStyleDialog(form.get()), mrOk);
  EXPECT_EQ(titleFont(2), "Sunset Font");
  EXPECT_EQ(titleFont(0), kOwnFont);
  EXPECT_EQ(manager->picker(), nullptr);
}

TEST_F(StylePickerTest, AnEmptyLibraryLeavesNothingToApply) {
  slides(2);
  select({0});
  pressStyleButton([](TFormStyleManager& window) {
    EXPECT_EQ(window.ImageEnStyleBrowser->count(), 0);
    EXPECT_FALSE(window.BtnOk->isEnabled());
    // Even a forced press applies nothing: no style is chosen.
    window.BtnOk->setEnabled(true);
    window.BtnOk->click();
  });
  EXPECT_FALSE(show->Get(0)->Styled);
  EXPECT_EQ(FormStyleManager, nullptr);
}

TEST_F(StylePickerTest, TheHintClosedOnceStaysClosedAndTheLessonOpensItsPage) {
  addStyle("Закат", "Sunset Font");
  slides(1);
  select({0});
  pressStyleButton([](TFormStyleManager& window) {
    EXPECT_TRUE(window.PanelHint->isVisible());
    window.ButtonVideo->click();
    window.ButtonCloseVideo->click();
    EXPECT_FALSE(window.PanelHint->isVisible());
    window.BtnClose->click();
  });
  ASSERT_FALSE(world->urls.empty());
  EXPECT_EQ(world->urls.back(), world->context.productSite + "/styles.php");
  // A new window (as after a restart) reads the stored choice.
  TFormStyleManager again(world->context, *manager, &timeline(), form.get());
  again.show();
  EXPECT_FALSE(again.PanelHint->isVisible());
}

// More than ten cells are styled inside the progress window (where events
// are served between the cells); ten are styled at once.
TEST_F(StylePickerTest, ElevenCellsAreStyledInTheProgressWindowAndTenWithout) {
  addStyle("Закат", "Sunset Font");
  for (const int count : {10, 11}) {
    SCOPED_TRACE(count);
    slides(count);
    select({0});
    bool progressSeen = false;
    int lastBar = -1;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (FormProgress != nullptr && FormProgress->isVisible()) {
        progressSeen = true;
        EXPECT_FALSE(FormProgress->ButtonCancel->isEnabled());
        lastBar = FormProgress->ProgressBar->value();
      }
    });
    watch.start();
    // Only the styling: no cell pictures drawn afterwards (their own
    // progress window is another matter).
    ModalScript script;
    script.then("FormStyleManager", [](QWidget& window) {
      picker(window).CheckBoxAllSlide->setChecked(true);
      picker(window).BtnOk->click();
    });
    ASSERT_EQ(manager->ShowStyleDialog(true, false, true), mrOk);
    manager->NeedRepaint = false;
    manager->ApplyStylesOk();
    watch.stop();
    EXPECT_EQ(progressSeen, count > 10);
    if (count > 10) {
      EXPECT_EQ(lastBar, 100);  // the last cell fills the bar
    }
    EXPECT_EQ(fonts(), (std::vector<std::string>(std::size_t(count), "Sunset Font")));
  }
}

TEST_F(StylePickerTest, WithoutASlideTheUserIsToldThereIsNothingToStyle) {
  addStyle("Закат", "Sunset Font");
  {
    engine::TShowLock lock(*show);
    show->Clear();
  }
  story->UpdateAttachSlides();
  ASSERT_EQ(cells(), 0);
  ModalScript script;  // a picker that should not come is closed
  script.then("FormStyleManager", [](QWidget& window) { picker(window).BtnClose->click(); });
  ScriptedMessageService boxes({IDOK});
  EXPECT_EQ(manager->ShowStyleDialog(true, false, true), 0);
  EXPECT_FALSE(script.done());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Не обнаружено слайдов для применения стиля.");
  EXPECT_EQ(manager->picker(), nullptr);
  manager->ApplyStylesOk();  // no picker: nothing
}

}  // namespace
}  // namespace zt::app
