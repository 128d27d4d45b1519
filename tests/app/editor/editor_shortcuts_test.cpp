// The editor's shortcuts and the commands a person cancels: the double
// click on the panel by the page and the layer, a slide without length, the
// one-line input's cancel, and "Другие фигуры" and "Клипарт" with nothing
// chosen.

#include <QApplication>

#include "controls/widgets/posbar.h"
#include "editor_layers_fixture.h"
#include "editor_two_slides.h"
#include "engine/base/playback_clock.h"
#include "engine/layers/orv_layers.h"

namespace zt::app {
namespace {

// Drives an open slide editor by calling its handlers directly, then checks which dialogs were
// asked for, where the focus went, which page shows and what the slide holds. Answers are prepared
// before the command runs: file dialogs take theirs from openAnswers, the clip-art gallery is a
// callback on the world's context, and modal forms are worked by a ModalScript. The log of asked
// dialogs grows through a test, so the counts checked are running totals.
class EditorShortcutsTest : public EditorLayersTest {
 protected:
  std::size_t asked(const std::string& kind) const {
    return std::size_t(std::count_if(world->dialogs->asked.begin(), world->dialogs->asked.end(),
                                     [&](const auto& a) { return a.kind == kind; }));
  }
  // A layer added through the engine and selected, as the pump sees it.
  engine::TLayer& added(engine::TLayer* l) {
    EXPECT_NE(l, nullptr);
    editor->mWasCreate = 1;
    // Selects by position, not by l: the new layer has to be the last one on the slide.
    select(slide().Count() - 1);
    return *l;
  }
};

// The layers pile up on one slide, and each step selects the layer whose page it needs. The
// asserts on the current page make sure the double click meets the intended kind of layer.
TEST_F(EditorShortcutsTest, ADoubleClickOnTheLayerPageRunsThatPagesOwnCommand) {
  const std::string red = folder.picture("Textures", "red.png", kRed);
  const std::string green = folder.picture("Textures", "green.png", kGreen);
  editor->PageControl->setCurrentWidget(editor->PageLayer);

  // A photo: its picture is replaced.
  engine::TLayerImage& photo = photoLayer(red);
  added(&photo);
  ASSERT_EQ(editor->PageControlLayer->currentWidget(), editor->PagePhoto);
  world->dialogs->openAnswers.push_back(green);
  editor->PanelPlayerDblClick();
  EXPECT_EQ(asked("open"), 1u);
  EXPECT_EQ(TFormEditor::LayerPicturePath(photo, false), green);

  // A text and a 3D text: the focus goes into their text.
  editor->AddTextClick();
  // Set again after each add, so the double click is tried on the layer page whatever page the add
  // left open.
  editor->PageControl->setCurrentWidget(editor->PageLayer);
  ASSERT_EQ(editor->PageControlLayer->currentWidget(), editor->PageText);
  editor->PanelPlayerDblClick();
  EXPECT_EQ(editor->focusWidget(), editor->MemoText);
  editor->Add3DTextClick();
  editor->PageControl->setCurrentWidget(editor->PageLayer);
  ASSERT_EQ(editor->PageControlLayer->currentWidget(), editor->Page3DText);
  editor->PanelPlayerDblClick();
  EXPECT_EQ(editor->focusWidget(), editor->Memo3DText);

  // A clip-art: the gallery opens to replace it.
  std::vector<std::string> galleryAsked;
  // Records the current picture and the button caption as one string, so a single comparison
  // checks both. The empty result means nothing was chosen, which leaves the clip-art as it is.
  world->context.chooseClipart = [&](QWidget*, const std::string& current, int, const std::string& okCaption) {
    galleryAsked.push_back(current + "|" + okCaption);
    return std::optional<std::string>();
  };
  engine::TLayer* clipart = nullptr;
  {
    // The show is locked only while the layer goes in; the block ends before added() selects it.
    std::lock_guard lock(show());
    clipart = engine::AddClipartLayer(&slide(), red, nullptr, 0.4);
  }
  added(clipart);
  editor->PageControl->setCurrentWidget(editor->PageLayer);
  ASSERT_EQ(editor->PageControlLayer->currentWidget(), editor->PageClipart);
  editor->PanelPlayerDblClick();
  EXPECT_EQ(galleryAsked, std::vector<std::string>{red + "|" + texts::kReplace});

  // A shape: nothing.
  select(1);
  // Counts dialogs of every kind, since the photo step has already left an entry in the log.
  const std::size_t before = world->dialogs->asked.size();
  editor->PanelPlayerDblClick();
  EXPECT_EQ(world->dialogs->asked.size(), before);
  EXPECT_EQ(editor->PageControl->currentWidget(), editor->PageLayer);
}

TEST_F(EditorShortcutsTest, OnAnotherPageThePlaceholderPhotoAsksForItsPictureAtOnce) {
  std::filesystem::create_directories(folder.path("Resources"));
  const std::string placeholder = folder.picture("Resources", "DoubleClick.jpg", kRed);
  const std::string green = folder.picture("Textures", "green.png", kGreen);
  engine::TLayerImage& template_photo = photoLayer(placeholder);
  added(&template_photo);
  editor->PageControl->setCurrentWidget(editor->PageAnimation);
  world->dialogs->openAnswers.push_back(green);
  editor->PanelPlayerDblClick();
  EXPECT_EQ(asked("open"), 1u);
  EXPECT_EQ(TFormEditor::LayerPicturePath(template_photo, false), green);
  // A photo of the user's own only switches to its page.
  editor->PageControl->setCurrentWidget(editor->PageAnimation);
  // The same layer now holds green.png instead of the placeholder, so this double click takes the
  // other path: the total of open dialogs stays at 1 and the page changes.
  editor->PanelPlayerDblClick();
  EXPECT_EQ(asked("open"), 1u);
  EXPECT_EQ(editor->PageControl->currentWidget(), editor->PageLayer);
}

TEST_F(EditorShortcutsTest, ASlideWithoutLengthPutsTheBarAtItsStart) {
  // Starts away from zero, so that the 0 expected below can only come from a reset.
  editor->TrackBar->core().SetPosition(5000);
  editor->SetTimeFromTrackBar();
  slide().mTimeLength = 0;
  editor->ButtonPlay->click();
  ASSERT_TRUE(editor->IsPlaying());
  // One tick is run by hand; it has to both rewind and stop the playback started above.
  editor->TimerOpenGLTimer();
  EXPECT_EQ(editor->TrackBar->core().GetPosition(), 0);
  EXPECT_FALSE(editor->IsPlaying());
  // The clock is compared with the slide's begin time, while the bar counts from 0 within the
  // slide.
  EXPECT_DOUBLE_EQ(editor->Clock()->Get(), slide().mBeginTime);
}

TEST_F(EditorShortcutsTest, TheOneLineInputGivesTwoForItsCancel) {
  for (const bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "Отмена" : "Escape");
    TFormInput input(editor.get());
    ModalScript script;
    // The steps are set up before ShowModalEx, which returns only once the form is closed. done()
    // then confirms that the step really ran.
    script.then("FormInput", [byButton](QWidget& window) {
      auto& dialog = static_cast<TFormInput&>(window);
      if (byButton) {
        dialog.ButtonCancel->click();
      } else {
        dialog.reject();
      }
    });
    EXPECT_EQ(input.ShowModalEx("Заголовок", "Введите имя", {}, "Сохранить", "Имя"), kInputResultCancel);
    EXPECT_TRUE(script.done());
  }
}

TEST_F(EditorShortcutsTest, OtherShapesAndClipartWithNothingChosenChangeNothing) {
  folder.picture("Resources/Shapes", "heart.png", kRed);
  const int layers = slide().Count();
  // Cleared first, so a true at the end could only come from the commands below.
  editor->IsModified = false;
  for (const bool cancel : {true, false}) {
    ModalScript script;
    script.then("FormGallery", [cancel](QWidget& window) {
      auto& gallery = static_cast<TFormGallery&>(window);
      if (cancel) {
        gallery.reject();
      } else {
        gallery.ButtonOkClick();  // OK with no picture selected
      }
    });
    editor->AddOtherShapeClick();
    EXPECT_TRUE(script.done());
  }
  world->context.chooseClipart = [](QWidget*, const std::string&, int, const std::string&) {
    return std::optional<std::string>();
  };
  editor->AddClipartClick();
  // Checked once after all three attempts: a layer added by any of them would raise the count.
  EXPECT_EQ(slide().Count(), layers);
  EXPECT_FALSE(editor->IsModified);
}

}  // namespace
}  // namespace zt::app
