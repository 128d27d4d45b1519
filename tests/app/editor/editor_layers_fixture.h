/*
 * Gives the editor tests a ready editor on a known slide, where layer 0 is the background and
 * layer 1 the rectangle, so that the first layer a test adds gets index 2. ProgramFolder points
 * the program at a temporary folder through an environment variable and fills it with small
 * pictures. EditorLayersTest builds the fakes, the main window and the editor in that order and
 * takes them down in reverse. Tests change the slide directly or through the editor's handlers,
 * then call select() or pump() to bring the buttons and pages up to date. EditorTextTest adds a
 * screen box of known size and a second key frame.
 */
#pragma once
// The slide editor open on a main window's show of one slide (a background
// and a rectangle), on the recording render thread, with a program folder
// of the test's own holding the pickers' folders.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/browser/thumbnail_list_view.h"
#include "app/editor/editor_texts.h"
#include "app/editor/form_editor.h"
#include "app/editor/form_gallery.h"
#include "app/editor/form_input.h"
#include "app/main/ui_texts.h"
#include "app/main/main_form.h"
#include "app/preview/actions_opengl.h"
#include "app/storyboard/actions_story_board.h"
#include "app_fakes.h"
#include "controls/widgets/timeline.h"
#include "engine/layers/layer_adding.h"
#include "engine/layers/orv_layers.h"
#include "engine/text/text_data.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/slide.h"
#include "engine/text/background_data.h"
#include "engine/show/slide_container.h"
#include "foundation/message_box.h"
#include "modal_script.h"
#include "support/picture_files.h"
#include "support/pinned_screen_application.h"

namespace zt::app {

using testing::FakeWorld;
using testing::ModalScript;

constexpr raster::Color32 kRed = 0xFFFF0000;
constexpr raster::Color32 kGreen = 0xFF00FF00;

inline double value(const engine::TLayer& layer, int frame, engine::TKeyFrameValues id) {
  return layer.mKeyFrames.GetItems(frame)->KeyFrameValue[std::size_t(id)];
}

// Slot 0 is the main preview's manager and slot 1 the editor's. A manager that does not exist
// gives an empty path, so a comparison with a real file fails instead of crashing.
inline std::string pathIn(int slot, const engine::TID& id) {
  const auto& textures = engine::TEXTURES[std::size_t(slot)];
  return textures ? textures->getPath(id) : std::string();
}

// A program folder of the test's own with the pickers' folders.
class ProgramFolder {
 public:
  ProgramFolder() {
    // The process id keeps test programs that run at the same time out of each other's folders.
    // What an earlier process with the same id left there is removed first.
    root_ = std::filesystem::temp_directory_path() / ("zt_layers_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    for (const char* sub : {"Masks", "Textures", "Resources/Shapes", "Resources/Backgrounds"}) {
      std::filesystem::create_directories(root_ / sub);
    }
    ::setenv("ZENTAVO_HOME", root_.c_str(), 1);
  }
  ~ProgramFolder() {
    ::unsetenv("ZENTAVO_HOME");
    // The error code keeps the removal from throwing, which would end the program when it happens
    // in a destructor.
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }
  // A picture written into a folder of the program.
  std::string picture(const std::string& folder, const std::string& name, raster::Color32 colour) const {
    // The picture is written elsewhere and then moved, which works only within one file system.
    // The target folder must exist already; tests create those the constructor does not.
    const std::string written = zt::testing::pictureFile(name, 24, 16, colour);
    const std::filesystem::path target = root_ / folder / name;
    std::filesystem::rename(written, target);
    return target.string();
  }
  std::string path(const std::string& relative) const { return (root_ / relative).string(); }

 private:
  std::filesystem::path root_;
};

// A main window on a show of one slide (a background and a rectangle), the
// editor open on it.
class EditorLayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::testing::pinnedScreenApplication(1920, 1080);
    // The skip leaves only this function. A derived SetUp goes on after it and has to ask
    // IsSkipped() itself, since preview is still null then.
    if (!zt::testing::screenIs(1920, 1080)) GTEST_SKIP() << "needs a screen of its own size";
    world = std::make_unique<FakeWorld>();
    form = std::make_unique<MainForm>(world->context);
    form->show();
    form->FormActivate();
    form->TimerOnActivateTimer();
    preview = form->ActionsOpenGL.get();
    engine::TSlideContainer& s = show();
    {
      std::lock_guard lock(s);
      s.Clear();
      auto slide = std::make_unique<engine::TSlide>();
      slide->mTimeLength = 4;
      slide->Add(std::make_unique<engine::TLayerBackground>());
      s.Add(std::move(slide));
      ASSERT_NE(engine::AddRectangleLayer(s.Get(0), nullptr), nullptr);
      s.updateSlideTime();
    }
    form->ActionsStoryBoard->FirstSlideEmpty = false;
    form->ActionsStoryBoard->UpdateAttachSlides();
    s.SetSelectedSlide(0);
    preview->UpdateTimer();
    // PrepareEditor() comes before the editor is built, and a test that opens a second editor has
    // to repeat both steps.
    preview->PrepareEditor();
    editor = std::make_unique<TFormEditor>(*form, world->context);
    // One fixed font name makes the 3D text tests independent of the fonts on the machine; with an
    // empty list no 3D text is added.
    editor->VectorFontNames = [] { return std::vector<std::string>{"Font"}; };
    editor->show();
  }

  void TearDown() override {
    // The editor was built with a reference to the main window, so it has to go first.
    editor.reset();
    form.reset();
  }

  engine::TSlideContainer& show() { return *preview->Show(); }
  engine::TSlide& slide() { return *show().Get(0); }
  engine::TLayer& layer(int index) { return *slide().GetItems(index); }
  // Selects the layer with its first key frame current, as the pump sees it.
  void select(int index) {
    slide().setSelected(index);
    // A current key frame is set before the pump, because the controls it fills show the values of
    // that frame.
    layer(index).mKeyFrames.SetCurrent(0);
    pump();
  }
  void pump() {
    // The flag asks for a refresh, and the timer's handler is then called by hand, so tests need
    // not wait for the event loop.
    editor->mSelectedUpdate = 1;
    editor->TimerOpenGLTimer();
    editor->UpdateLayerButtons();
  }
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> texts;
    for (const auto& shown : world->boxes.shown()) texts.push_back(shown.text);
    return texts;
  }
  engine::TLayerImage& photoLayer(const std::string& file) {
    engine::TLayerImage* photo = nullptr;
    {
      std::lock_guard lock(show());
      photo = engine::AddPhotoLayer(&slide(), file, nullptr, 0.4, engine::fpmFit);
    }
    EXPECT_NE(photo, nullptr);
    return *photo;
  }

  // Members are destroyed in reverse order, so the folder, declared first, outlives the windows
  // that use its files.
  ProgramFolder folder;
  std::unique_ptr<FakeWorld> world;
  std::unique_ptr<MainForm> form;
  std::unique_ptr<TFormEditor> editor;
  TActionsOpenGL* preview = nullptr;
};

class EditorTextTest : public EditorLayersTest {
 protected:
  void SetUp() override {
    EditorLayersTest::SetUp();
    if (IsSkipped()) return;
    // The box is 16 units wide and 9 high with its centre at zero. The text tests hand it to
    // GetPosition() to turn key frames into rectangles.
    show().mBox.min = {-8.0f, -4.5f};
    show().mBox.max = {8.0f, 4.5f};
  }
  // A second key frame elsewhere on the screen.
  void secondKeyFrame(engine::TLayer& l) {
    auto frame = std::make_unique<engine::TKeyFrame>();
    // All values are copied from the first key frame, which must exist, and only the X position
    // differs, by 2 units.
    frame->KeyFrameValue = l.mKeyFrames.GetItems(0)->KeyFrameValue;
    frame->time = 0.5;
    frame->KeyFrameValue[std::size_t(engine::KeyFrameValueTranslateX)] += 2;
    l.mKeyFrames.Add(std::move(frame));
  }
};

}  // namespace zt::app
