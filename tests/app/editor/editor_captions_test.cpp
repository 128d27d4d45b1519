// Every caption of the slide editor reads whole on the program's own look:
// on each of its pages, for a background, a shape, a 2D and a 3D text
// layer, every visible button and check box shows its caption whole or
// only its picture with the caption as hint. Its one-line input speaks
// Russian before it is prepared.

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/editor/form_editor.h"
#include "app/editor/form_input.h"
#include "app/main/main_form.h"
#include "app/preview/actions_opengl.h"
#include "app_fakes.h"
#include "caption_walk.h"
#include "editor_two_slides.h"
#include "engine/layers/layer_adding.h"
#include "engine/show/slide_container.h"
#include "platform/ui/qt/dark_style.h"
#include "support/pinned_screen_application.h"

namespace zt::app {
namespace {

using testing::FakeWorld;

class EditorCaptions : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication& application = zt::testing::pinnedScreenApplication(1920, 1080);
    if (!zt::testing::screenIs(1920, 1080)) GTEST_SKIP() << "needs a screen of its own size";
    ui::applyDarkStyle(application);
    world = std::make_unique<FakeWorld>();
    form = std::make_unique<MainForm>(world->context);
    form->show();
    form->FormActivate();
    form->TimerOnActivateTimer();
    testing::fillTwoSlideShow(*form);
  }
  void TearDown() override {
    editor.reset();
    form.reset();
  }

  std::unique_ptr<FakeWorld> world;
  std::unique_ptr<MainForm> form;
  std::unique_ptr<TFormEditor> editor;
};

TEST_F(EditorCaptions, EveryCaptionOfEveryPageIsWhole) {
  engine::TSlideContainer& show = *form->ActionsOpenGL->Show();
  {
    std::lock_guard lock(show);
    ASSERT_NE(engine::AddTextLayer(show.Get(1), "Заголовок", nullptr), nullptr);
    ASSERT_NE(engine::Add3DTextLayer(show.Get(1), "Объём", nullptr), nullptr);
  }
  form->ActionsOpenGL->PrepareEditor();
  editor = std::make_unique<TFormEditor>(*form, world->context);
  editor->show();
  QApplication::processEvents();
  std::vector<std::string> faults;
  const int layers = editor->ListBoxLayers->count();
  ASSERT_GE(layers, 3) << "the shape and both texts";
  for (int row = 0; row < layers; ++row) {
    editor->ListBoxLayers->setCurrentRow(row);
    editor->ListBoxLayersClick(row);
    for (int page = 0; page < editor->PageControl->count(); ++page) {
      editor->PageControl->setCurrentIndex(page);
      for (int i = 0; i < 5; ++i) QApplication::processEvents();
      for (const std::string& fault : testing::cutCaptions(*editor))
        faults.push_back("layer " + std::to_string(row) + ", page " + std::to_string(page) + ": " + fault);
    }
  }
  std::string all;
  for (const std::string& fault : faults) all += "\n  " + fault;
  EXPECT_TRUE(faults.empty()) << all;
}

TEST_F(EditorCaptions, TheOneLineInputsButtonsAreRussianBeforeItIsPrepared) {
  TFormInput input(form.get());
  EXPECT_EQ(input.ButtonCancel->text().toStdString(), "Отмена");
}

}  // namespace
}  // namespace zt::app
