// The slide editor on a recording render thread and a clock driven by hand:
// its layout on two screen sizes, its modes, the ways it closes (with and
// without changes, Save that fails), template names, the pump's captions
// and the mouse protocol on its panel.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QFormLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/editor/editor_audio_texts.h"
#include "app/editor/editor_cursors.h"
#include "app/editor/form_editor.h"
#include "app/main/main_form.h"
#include "app/main/ui_texts.h"
#include "app/preview/actions_opengl.h"
#include "app/project/actions_project.h"
#include "app/storyboard/actions_story_board.h"
#include "app_fakes.h"
#include "editor_two_slides.h"
#include "controls/model/frame_list.h"
#include "controls/widgets/posbar.h"
#include "controls/widgets/timeline.h"
#include "engine/animation/key_frames.h"
#include "engine/base/playback_clock.h"
#include "engine/base/show_lock_state.h"
#include "engine/layers/layer_adding.h"
#include "engine/scene/layer_background.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/form_placement.h"
#include "foundation/message_box.h"
#include "platform/settings/settings.h"
#include "support/pinned_screen_application.h"

namespace zt::app {
namespace {

using gl::PanelCursor;
using testing::FakeWorld;

// Reads the first key frame only, which is enough here because the tests that move a layer change
// that one.
double translateX(const engine::TLayer& layer) {
  return layer.mKeyFrames.GetItems(0)->KeyFrameValue[std::size_t(engine::KeyFrameValueTranslateX)];
}

// A main window on a show of two slides, the second selected, each a
// background and a rectangle with one key frame; the editor made on it.
class FormEditorTest : public ::testing::Test {
 protected:
  static constexpr int kScreenWidth = 1920;
  static constexpr int kScreenHeight = 1080;

  void SetUp() override {
    zt::testing::pinnedScreenApplication(kScreenWidth, kScreenHeight);
    if (!zt::testing::screenIs(kScreenWidth, kScreenHeight)) GTEST_SKIP() << "needs a screen of its own size";
    world = std::make_unique<FakeWorld>();
    form = std::make_unique<MainForm>(world->context);
    form->show();
    form->FormActivate();
    form->TimerOnActivateTimer();
    preview = form->ActionsOpenGL.get();
    testing::fillTwoSlideShow(*form);
  }

  // The editor refers to the form, so it goes first. The world is left to the member destructors,
  // which run later and so after both.
  void TearDown() override {
    editor.reset();
    form.reset();
  }

  // The editor as ShowEditor makes it: the snapshot first, then the window.
  TFormEditor& open(const std::function<void(TFormEditor&)>& before = {}) {
    preview->PrepareEditor();
    editor = std::make_unique<TFormEditor>(*form, world->context);
    if (before) before(*editor);
    editor->show();
    return *editor;
  }
  engine::TSlideContainer& show() { return *preview->Show(); }
  // Looked up at each call and not kept, so that after a close the tests read whatever the show
  // holds then, including a restored snapshot.
  engine::TSlide& slide() { return *show().Get(1); }
  // The rectangle is the last layer; the background comes before it at index 0.
  engine::TLayer& rectangle() { return *slide().GetItems(slide().Count() - 1); }
  // The pointer is followed without a check, so this may be used only after open() has made the
  // editor's thread.
  testing::FakeRenderThread& thread() { return *world->threads->editor; }
  // Counts journal entries equal to the whole text, since the fakes log their calls there. A test
  // can thus check that a call came exactly once or not at all.
  int count(const std::string& entry) const {
    return int(std::count(world->journal.begin(), world->journal.end(), entry));
  }
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> texts;
    for (const auto& shown : world->boxes.shown()) texts.push_back(shown.text);
    return texts;
  }
  // The rectangle moved, as a drag on the panel would have.
  void moveRectangle(double by) {
    std::lock_guard lock(show());
    rectangle().mKeyFrames.GetItems(0)->KeyFrameValue[std::size_t(engine::KeyFrameValueTranslateX)] += by;
    editor->IsModified = true;
  }

  std::unique_ptr<FakeWorld> world;
  std::unique_ptr<MainForm> form;
  std::unique_ptr<TFormEditor> editor;
  TActionsOpenGL* preview = nullptr;
};

TEST_F(FormEditorTest, FirstShowStartsSlotOnesThreadOnItsOwnClockAtTheSlidesBeginning) {
  TFormEditor& e = open();
  ASSERT_NE(world->threads->editor, nullptr);
  EXPECT_TRUE(e.TimerOpenGL.isActive());
  EXPECT_EQ(e.TimerOpenGL.interval(), 1);
  ASSERT_NE(e.Clock(), nullptr);
  // Slot 1 of the global timers holds the editor's clock. The main preview has another, so moving
  // the editor's time does not move the preview's.
  EXPECT_EQ(engine::GpuTimers[1].load(), e.Clock());
  EXPECT_NE(e.Clock(), preview->Clock());
  EXPECT_DOUBLE_EQ(e.Clock()->Get(), slide().mBeginTime);
  EXPECT_TRUE(e.Clock()->isPause());
  // While mRestore is set, closing brings the snapshot back. It is true from the start and only a
  // successful save clears it, as the tests below show.
  EXPECT_TRUE(e.mRestore);
  EXPECT_FALSE(e.IsModified);
  EXPECT_EQ(count("EditorThread.Start"), 1);
  EXPECT_EQ(count("RenderThread.StopAll"), 1) << "the main preview stops for the editor";
  // The eight timers.
  const std::vector<std::pair<const QTimer*, int>> timers = {
      {&e.TimerOpenGL, 1},       {&e.TimerPlayPreview, 500},  {&e.TimerUpdateKeyFrame, 100},
      {&e.TimerUpdateShape, 100}, {&e.TimerUpdateText, 400},    {&e.TimerUpdate3dText, 400},
      {&e.TimerUpdateStyle, 400}, {&e.TimerCostylFor3dTextBorder, 200}};
  for (const auto& [timer, interval] : timers) EXPECT_EQ(timer->interval(), interval);
}

TEST_F(FormEditorTest, UnchangedCancelAsksNothingAndTheShowEqualsTheSnapshot) {
  TFormEditor& e = open();
  const double before = translateX(rectangle());
  e.ButtonCancel->click();
  EXPECT_EQ(e.result(), kEditorResultCancel);
  EXPECT_FALSE(e.isVisible());
  EXPECT_TRUE(world->boxes.shown().empty());
  // Hiding the window must end the thread as well as the clock, as both belong to one showing of
  // the editor.
  EXPECT_EQ(e.RenderThread, nullptr);
  EXPECT_EQ(engine::GpuTimers[1].load(), nullptr) << "slot 1's clock is freed at hide";
  EXPECT_EQ(count("EditorThread.CanPlayFrames"), 1);
  EXPECT_EQ(count("EditorThread.Close"), 1);
  ASSERT_EQ(show().Count(), 2);
  EXPECT_EQ(show().GetSelectedSlide(), 1);
  EXPECT_DOUBLE_EQ(translateX(rectangle()), before);
  EXPECT_TRUE(form->TimerOpenGL.isActive()) << "the main preview resumed";
}

TEST_F(FormEditorTest, ChangedSlideCloseAnswersCancelNoAndYes) {
  // The cell's picture before the editor: a change thrown away keeps its
  // very bytes in the cell and the slide.
  controls::TFrame* shown = form->TimeLine->core().FrameList().GetFrame(1);
  ASSERT_NE(shown, nullptr);
  // A known picture is put into the cell so that any new grab or re-encoding would show up as a
  // difference.
  shown->SetBitmap32(raster::Bitmap32(142, 80, raster::color32(20, 140, 90)));
  const auto kept = shown->GetPicture().png();
  ASSERT_NE(kept, nullptr);
  {  // Cancel keeps the window open with the change.
    TFormEditor& e = open();
    moveRectangle(1.5);
    const double moved = translateX(rectangle());
    world->boxes.addAnswer(IDCANCEL);
    e.ButtonCancel->click();
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{texts::kEditorSlideChanged});
    EXPECT_DOUBLE_EQ(translateX(rectangle()), moved);
    // No throws the change away: the snapshot comes back.
    world->boxes.addAnswer(IDNO);
    e.ButtonCancel->click();
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(e.result(), kEditorResultCancel);
    // The drag added 1.5, so the snapshot's value is the moved one less 1.5.
    EXPECT_DOUBLE_EQ(translateX(rectangle()), moved - 1.5);
    const controls::TFrame* cell = form->TimeLine->core().FrameList().GetFrame(1);
    ASSERT_NE(cell, nullptr);
    // The cell must hold the very same encoded object, so the pointers are compared. For the
    // slide's picture below, the contents are compared instead.
    EXPECT_EQ(cell->GetPicture().png(), kept);
    ASSERT_NE(show().Get(1)->PreviewBitmap, nullptr);
    ASSERT_NE(show().Get(1)->PreviewBitmap->png(), nullptr);
    EXPECT_TRUE(*show().Get(1)->PreviewBitmap->png() == *kept);
  }
  // The first editor must be gone before open() is called again, so that the new one finds the
  // clock slot free.
  editor.reset();
  {  // Yes saves: result 1, the change stays, the cell gets the 140 x 80 grab.
    TFormEditor& e = open();
    moveRectangle(2);
    const double moved = translateX(rectangle());
    world->boxes.addAnswer(IDYES);
    e.ButtonCancel->click();
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(e.result(), kEditorResultSaved);
    // The save clears the flag, so hiding the window leaves the changed slide in the show.
    EXPECT_FALSE(e.mRestore);
    EXPECT_DOUBLE_EQ(translateX(rectangle()), moved);
    const controls::TFrame* cell = form->TimeLine->core().FrameList().GetFrame(1);
    ASSERT_NE(cell, nullptr);
    // The fake grab is 320 x 180: fitted into 140 x 80 it keeps its aspect.
    EXPECT_EQ(cell->GetBitmap32().width(), 140);
    EXPECT_EQ(cell->GetBitmap32().height(), 79);
    EXPECT_EQ(cell->GetBitmap32().pixel(70, 40), testing::FakeRenderThread::kGrabColour);
  }
}

TEST_F(FormEditorTest, TheCloseQuestionNamesTheTemplateInTemplateMode) {
  TFormEditor& e = open([](TFormEditor& w) { w.SetTemplateMode(""); });
  moveRectangle(1);
  world->boxes.addAnswer(IDCANCEL);
  // reject() is what a dialog does on Escape, so this way out asks the same question as the Cancel
  // button.
  e.reject();
  EXPECT_EQ(boxTexts(), std::vector<std::string>{texts::kEditorTemplateChanged});
  EXPECT_TRUE(e.isVisible());
}

TEST_F(FormEditorTest, FailingSaveSaysWhyAndKeepsTheWindowAndTheSnapshot) {
  TFormEditor& e = open();
  moveRectangle(1);
  // The frame grab is part of saving, so an exception from it stands for any failure on the way;
  // its text must reach the user.
  thread().onSaveFrame = [] { throw std::runtime_error("disk full"); };
  e.ButtonSave->click();
  EXPECT_TRUE(e.isVisible());
  EXPECT_TRUE(e.mRestore);
  EXPECT_NE(e.result(), kEditorResultSaved);
  ASSERT_EQ(world->boxes.shown().size(), 1u);
  EXPECT_EQ(world->boxes.shown()[0].text, std::string(texts::kEditorSaveFailed) + "\ndisk full");
  // The exception must have unwound the show's lock. If this thread still held it, later work on
  // the show could hang.
  EXPECT_FALSE(engine::ShowLockHeldByThisThread());
  // Closing now brings the show back as it was.
  thread().onSaveFrame = nullptr;
  world->boxes.addAnswer(IDNO);
  e.ButtonCancel->click();
  EXPECT_FALSE(e.isVisible());
  // The second slide's rectangle is compared with the first slide's, which no test step touched
  // and which was set up at the same place.
  EXPECT_DOUBLE_EQ(translateX(rectangle()), translateX(*show().Get(0)->GetItems(show().Get(0)->Count() - 1)));
}

TEST_F(FormEditorTest, ATemplateSaveThatFailsKeepsTheWindowOpen) {
  const std::string folder = (std::filesystem::temp_directory_path() / "zt_editor_templates").string();
  std::filesystem::create_directories(folder);
  const std::string file = folder + "/Template.tmplm";
  // The file must exist: TemplateSaveName then returns its path unchanged, and that path is what
  // the save callback is expected to get.
  std::ofstream(file) << "x";
  std::string savedAs;
  TFormEditor& e = open([&](TFormEditor& w) {
    w.SetTemplateMode(file);
    w.SaveAsTemplate = [&](engine::TSlide&, const std::string& name, const raster::Bitmap32& picture, std::string& reason) {
      savedAs = name;
      // The longer side is what counts, so the limit holds for wide and tall pictures alike.
      EXPECT_LE(std::max(picture.width(), picture.height()), kTemplatePreviewSide);
      reason = "read-only folder";
      return false;
    };
  });
  e.ButtonSave->click();
  EXPECT_EQ(savedAs, file);
  EXPECT_TRUE(e.isVisible());
  // A failed template save must leave the snapshot in force, so that a later close can still undo
  // the changes.
  EXPECT_TRUE(e.mRestore);
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_EQ(boxTexts()[0], std::string(texts::kTemplateSaveFailed) + "\nread-only folder");
}

TEST_F(FormEditorTest, AnUnnamedTemplateWhoseNameIsCancelledSavesNothing) {
  int asked = 0;
  bool wrote = false;
  TFormEditor& e = open([&](TFormEditor& w) {
    w.SetTemplateMode("");
    // An empty optional means the user cancelled the name. It is not an error, so no box appears;
    // the save simply ends and the editor stays open.
    w.AskTemplateName = [&] {
      ++asked;
      return std::optional<std::string>();
    };
    w.SaveAsTemplate = [&](engine::TSlide&, const std::string&, const raster::Bitmap32&, std::string&) {
      wrote = true;
      return true;
    };
  });
  e.ButtonSave->click();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(wrote);
  EXPECT_TRUE(e.isVisible());
  EXPECT_TRUE(e.mRestore);
  EXPECT_TRUE(world->boxes.shown().empty());
}

TEST(TemplateSaveName, ExistingFileMissingFileAndEmptyName) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zt_template_names" / "Sunset";
  std::filesystem::create_directories(folder);
  const std::string existing = (folder / "Template.tmplm").string();
  std::ofstream(existing) << "x";
  // For the cases in which the name can be told from the path. ADD_FAILURE marks the test as
  // failed yet lets the lambda return a value, which ASSERT would not allow.
  const auto never = []() -> std::optional<std::string> {
    ADD_FAILURE() << "asked for a name";
    return std::nullopt;
  };
  // An existing file is saved over under its full path. When the file is missing, or only the
  // folder is given with a trailing slash, the folder's name "Sunset" becomes the template's name.
  EXPECT_EQ(TemplateSaveName(existing, never), existing);
  EXPECT_EQ(TemplateSaveName((folder / "Missing.tmplm").string(), never), "Sunset");
  EXPECT_EQ(TemplateSaveName(folder.string() + "/", never), "Sunset");
  // With no path at all the callback decides, and its answer is passed on unchanged, including the
  // empty one for a cancel.
  EXPECT_EQ(TemplateSaveName("", [] { return std::optional<std::string>("Новый шаблон"); }), "Новый шаблон");
  EXPECT_EQ(TemplateSaveName("", [] { return std::optional<std::string>(); }), std::nullopt);
}

TEST_F(FormEditorTest, TheKeyFrameEditsStandUnderTheirRussianCaptions) {
  TFormEditor& e = open();
  const struct {
    const char* edit;
    const char* caption;
  } cases[] = {
      {"EditPosLayerX", "Положение"},     {"EditPosLayerY", ""},           {"EditAlpha", "Прозрачность:"},
      {"EditRotate", "Поворот:"},         {"EditRotateY", "3D поворот"},   {"EditScaleX", "Масштаб"},
      {"EditSoftShadow", "Мягкость:"},    {"EditMaskX", "Положение маски"}, {"EditMaskW", "Размер маски"},
  };
  for (const auto& c : cases) {
    // Names the edit in any failure message of this round, since the checks below are the same for
    // each row.
    SCOPED_TRACE(c.edit);
    auto* edit = e.findChild<QWidget*>(c.edit);
    ASSERT_NE(edit, nullptr);
    // The caption is found through the form layout that holds the edit, so an edit moved to
    // another kind of layout fails here.
    auto* form = qobject_cast<QFormLayout*>(edit->parentWidget()->layout());
    ASSERT_NE(form, nullptr);
    auto* label = qobject_cast<QLabel*>(form->labelForField(edit));
    // labelForField gives null for a row without a label. That counts as an empty caption, as
    // expected for EditPosLayerY, which stands under the caption of the X edit.
    EXPECT_EQ(label != nullptr ? label->text().toStdString() : std::string(), c.caption);
  }
  e.ButtonCancel->click();
}

TEST_F(FormEditorTest, ModesCaptionsAndModalResults) {
  {
    TFormEditor& e = open();
    EXPECT_EQ(e.windowTitle().toStdString(), texts::kEditorCaption);
    EXPECT_EQ(e.ButtonCancel->text().toStdString(), texts::kEditorCancel);
    EXPECT_TRUE(e.ButtonSave->isVisibleTo(&e));
    EXPECT_TRUE(e.ButtonSaveAsTemplate->isVisibleTo(&e));
    EXPECT_FALSE(e.ButtonAddToPresentation->isVisibleTo(&e));
    // The default button is the one Enter presses in a dialog, so Enter saves.
    EXPECT_TRUE(e.ButtonSave->isDefault());
    e.ButtonCancel->click();
  }
  editor.reset();
  {
    // The path does not exist, yet the mode takes it as it is: the file is not looked for until
    // something is saved.
    TFormEditor& e = open([](TFormEditor& w) { w.SetTemplateMode("/nowhere/T/Template.tmplm"); });
    EXPECT_EQ(e.windowTitle().toStdString(), texts::kEditorTemplateCaption);
    EXPECT_TRUE(e.IsEditTemplateMode);
    EXPECT_EQ(e.TemplateName, "/nowhere/T/Template.tmplm");
    EXPECT_FALSE(e.ButtonSaveAsTemplate->isVisibleTo(&e));
    e.ButtonCancel->click();
  }
  editor.reset();
  {
    TFormEditor& e = open([](TFormEditor& w) {
      // Both modes are set together. The preview's caption wins over the template's, and the
      // controls for saving and editing go.
      w.SetTemplateMode("");
      w.SetOnlyPreviewMode(true);
    });
    EXPECT_EQ(e.windowTitle().toStdString(), texts::kEditorPreviewCaption);
    EXPECT_EQ(e.ButtonCancel->text().toStdString(), texts::kEditorClose);
    EXPECT_FALSE(e.ButtonSave->isVisibleTo(&e));
    EXPECT_FALSE(e.PageControl->isVisibleTo(&e));
    EXPECT_FALSE(e.PanelPlayerTop->isVisibleTo(&e));
    EXPECT_TRUE(e.ButtonAddToPresentation->isVisibleTo(&e));
    EXPECT_EQ(e.size(), QSize(TFormEditor::kMinWidth, TFormEditor::kMinHeight));
    // It plays by itself once every picture is in.
    thread().allLoaded = false;
    e.TimerPlayPreviewTimer();
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_TRUE(e.TimerPlayPreview.isActive());
    thread().allLoaded = true;
    e.TimerPlayPreviewTimer();
    EXPECT_TRUE(e.IsPlaying());
    // A change asks nothing in this mode, and nothing is restored.
    moveRectangle(1);
    const double moved = translateX(rectangle());
    e.ButtonAddToPresentation->click();
    EXPECT_EQ(e.result(), kEditorResultAddToShow);
    EXPECT_TRUE(world->boxes.shown().empty());
    EXPECT_DOUBLE_EQ(translateX(rectangle()), moved);
  }
}

TEST_F(FormEditorTest, WithoutAContextForItsPanelTheEditorSaysSoAndTheShowStays) {
  // Set before open(), because the editor asks for its context while it is being shown.
  world->threads->noEditorOpenGL = true;
  const double before = translateX(rectangle());
  TFormEditor& e = open();
  EXPECT_EQ(boxTexts(), std::vector<std::string>{texts::kEditorNoOpenGL});
  // Events are run before the checks, so that a close posted from within the showing of the window
  // has been carried out.
  QCoreApplication::processEvents();
  EXPECT_FALSE(e.isVisible());
  EXPECT_EQ(e.result(), kEditorResultCancel);
  EXPECT_EQ(count("EditorThread.Start"), 0);
  EXPECT_DOUBLE_EQ(translateX(rectangle()), before);
  EXPECT_EQ(show().Count(), 2);
  EXPECT_TRUE(form->TimerOpenGL.isActive()) << "the main preview resumed";
}

TEST_F(FormEditorTest, ShowEditorRunsTheEditorOnTheSelectedCellAndResumesThePreview) {
  int runs = 0;
  // The hook replaces running the editor modally: it opens a real window, marks a change, clicks
  // Save and returns the result. PrepareEditor is not called here, unlike in open(), since
  // ShowEditor has done it by then.
  world->context.runSlideEditor = [&](MainForm& owner, bool AudioPage) {
    ++runs;
    EXPECT_FALSE(AudioPage);
    EXPECT_FALSE(owner.TimerOpenGL.isActive()) << "the preview waits while the editor is open";
    TFormEditor window(owner, world->context);
    window.show();
    window.IsModified = true;
    window.ButtonSave->click();
    return window.result();
  };
  // Cleared first, so that the check below proves it was the saved edit that marked the project as
  // changed.
  form->ActionsProject->IsModified = false;
  EXPECT_EQ(preview->ShowEditor(false), kEditorResultSaved);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(form->ActionsProject->IsModified);
  EXPECT_TRUE(form->TimerOpenGL.isActive());
  // No cell selected: nothing opens.
  form->TimeLine->core().SetFrameIndex(-1);
  EXPECT_EQ(preview->ShowEditor(false), 0);
  EXPECT_EQ(runs, 1);
}

TEST_F(FormEditorTest, ThePumpShowsTheTimesFollowsTheClockAndStopsAtTheEnd) {
  TFormEditor& e = open();
  e.TimerOpenGLTimer();
  EXPECT_EQ(e.LabelTime1->text().toStdString(), "00:00.000");
  EXPECT_EQ(e.LabelTime2->text().toStdString(), "00:04.000");
  e.ButtonPlay->click();
  EXPECT_TRUE(e.IsPlaying());
  EXPECT_EQ(count("EditorThread.Play"), 1);
  // Time moves only by hand here: 1250 ms of a 4 s slide is 1.25 / 4 = 0.3125 of the bar, position
  // 3125.
  world->ticks->advanceMs(1250);
  e.TimerOpenGLTimer();
  EXPECT_EQ(e.LabelTime1->text().toStdString(), "00:01.250");
  EXPECT_EQ(e.TrackBar->core().GetPosition(), 3125);
  EXPECT_TRUE(e.ButtonPlay->isChecked());
  // The total is now 4250 ms, past the slide's 4000. The tick notices this, pauses and puts the
  // bar at its maximum instead of running beyond it.
  world->ticks->advanceMs(3000);
  e.TimerOpenGLTimer();
  EXPECT_FALSE(e.IsPlaying()) << "the slide's end pauses";
  EXPECT_EQ(e.TrackBar->core().GetPosition(), kEditorTrackBarMax);
  // Play at the bar's end starts the slide again.
  e.ButtonPlay->click();
  EXPECT_NEAR(e.Clock()->Get(), slide().mBeginTime, 1e-9);
  // This click pauses again, so that the clock stands still for the check of the long slide.
  e.ButtonPlay->click();
  // Hours appear only for slides above an hour.
  slide().mTimeLength = 3700;
  e.TimerOpenGLTimer();
  EXPECT_EQ(e.LabelTime2->text().toStdString(), "1:01:40.000");
}

TEST_F(FormEditorTest, TheIdlePumpRebuildsNothingAndTheLayerListSkipsBackgroundLayers) {
  TFormEditor& e = open();
  EXPECT_EQ(e.ListBoxLayers->count(), 1) << "only the rectangle is listed";
  QListWidgetItem* item = e.ListBoxLayers->item(0);
  e.TimerOpenGLTimer();
  // The item's address is compared: a list cleared and filled again would look the same but hold
  // another item.
  EXPECT_EQ(e.ListBoxLayers->item(0), item) << "an idle tick keeps the list";
  const int frames = thread().framesAsked;
  e.TimerOpenGLTimer();
  EXPECT_EQ(thread().framesAsked, frames);
  // A selection is taken up on the next tick, with the layer's key frames.
  slide().setSelected(slide().Count() - 1);
  e.TimerOpenGLTimer();
  EXPECT_EQ(e.mSelectedLayer, slide().Count() - 1);
  EXPECT_EQ(e.ListBoxKeyFrames->count(), rectangle().mKeyFrames.Count());
}

// ---- the mouse on the panel

class EditorMouseTest : public FormEditorTest {
 protected:
  void SetUp() override {
    FormEditorTest::SetUp();
    // GTEST_SKIP in the base class returns only from the base's SetUp. Without this check open()
    // would go on with a form that was never made.
    if (IsSkipped()) return;
    open();
    // The panel's viewport and the world box as the render thread leaves
    // them: the rectangle, at its own size, sits in the middle of the panel.
    {
      std::lock_guard lock(show());
      auto& values = rectangle().mKeyFrames.GetItems(0)->KeyFrameValue;
      // At a scale of 1 the rectangle covers the middle of the panel but not its corner, which the
      // tests use as a hit and a miss.
      values[std::size_t(engine::KeyFrameValueScaleX)] = 1;
      values[std::size_t(engine::KeyFrameValueScaleY)] = 1;
    }
    thread().Resize(kPanelWidth, kPanelHeight);
    // The box measures 16.8 by 9.45, a ratio of 16 to 9 like the 800 x 450 panel, so the scene is
    // not stretched when positions are converted.
    show().mBox.min = {-8.4f, -4.725f};
    show().mBox.max = {8.4f, 4.725f};
    show().resize(0, 0, kPanelWidth, kPanelHeight, kPanelWidth, kPanelHeight);
    // One tick lets the editor take up the new sizes. The journal is then emptied, so each test
    // counts from zero.
    editor->TimerOpenGLTimer();
    world->journal.clear();
  }
  // The left button is given both as the one that changed and as one held down, so the same event
  // serves for presses and drags.
  static gl::PanelMouseEvent at(int x, int y) {
    gl::PanelMouseEvent e;
    e.x = x;
    e.y = y;
    e.button = gl::MouseButton::Left;
    e.buttons = gl::buttonBit(gl::MouseButton::Left);
    return e;
  }
  static constexpr int kPanelWidth = 800;
  static constexpr int kPanelHeight = 450;
};

TEST_F(EditorMouseTest, APressOnTheLayerStartsADragThatPlaysUntilTheRelease) {
  editor->PanelPlayerMouseDown(at(kPanelWidth / 2, kPanelHeight / 2));
  EXPECT_TRUE(editor->mWasMouseDown);
  EXPECT_EQ(count("EditorThread.Play"), 1) << "the drag is drawn continuously";
  // No question about a new key frame: the clock stands at the slide's beginning, where the
  // rectangle already has one.
  EXPECT_TRUE(world->boxes.shown().empty());
  editor->PanelPlayerMouseMove(at(kPanelWidth / 2 + 30, kPanelHeight / 2));
  EXPECT_TRUE(editor->IsModified) << "a drag changes the slide";
  const int frames = thread().framesAsked;
  editor->PanelPlayerMouseUp(at(kPanelWidth / 2 + 30, kPanelHeight / 2));
  EXPECT_FALSE(editor->mWasMouseDown);
  EXPECT_EQ(thread().framesAsked, frames + 1) << "one more frame, then a pause";
  // The mouse handlers only raise this mark; it asks for the selection's controls to be refreshed
  // later.
  EXPECT_EQ(editor->mSelectedUpdate.load(), 1);
  EXPECT_EQ(editor->PanelCursor(), PanelCursor::Default);
}

TEST_F(EditorMouseTest, APressOnAnEmptyPlaceDeselectsAndRefreshes) {
  slide().setSelected(slide().Count() - 1);
  // No frame was drawn here, so the handles have no place on the panel yet.
  slide().mSelected.setLayer(nullptr);
  // The point lies near the corner, outside the rectangle in the middle.
  editor->PanelPlayerMouseDown(at(5, 5));
  EXPECT_EQ(slide().getSelected(), -1);
  EXPECT_EQ(editor->mSelectedUpdate.load(), 1);
  EXPECT_EQ(count("EditorThread.Play"), 0);
}

TEST_F(EditorMouseTest, APressWhilePlayingOrInCameraModeDoesNothing) {
  editor->ButtonPlay->click();
  EXPECT_EQ(slide().getSelected(), -1) << "play deselects";
  // Selected again while playing, so that a press that wrongly deselected would be noticed. The
  // point is the empty one that deselects when nothing plays.
  slide().setSelected(slide().Count() - 1);
  // Drops the Play entry of the click above; the count at the end is then about the presses alone.
  world->journal.clear();
  editor->PanelPlayerMouseDown(at(5, 5));
  EXPECT_EQ(slide().getSelected(), slide().Count() - 1);
  EXPECT_FALSE(editor->mWasMouseDown);
  editor->ButtonPlay->click();
  slide().UseCamera = true;
  // This press lands on the rectangle, where it would start a drag without the camera.
  editor->PanelPlayerMouseDown(at(kPanelWidth / 2, kPanelHeight / 2));
  EXPECT_FALSE(editor->mWasMouseDown);
  EXPECT_EQ(count("EditorThread.Play"), 0);
}

TEST_F(EditorMouseTest, APressBetweenKeyFramesAsksAndNoSnapsWithoutADrag) {
  {
    // A second key frame at 0.8; the clock between the two.
    std::lock_guard lock(show());
    auto frame = std::make_unique<engine::TKeyFrame>();
    // Copied from the first key frame, so the rectangle looks the same at both and stays under the
    // middle of the panel at any time between them.
    frame->Assign(*rectangle().mKeyFrames.GetItems(0), false);
    frame->time = 0.8;
    rectangle().mKeyFrames.AddWithSort(std::move(frame));
    rectangle().mKeyFrames.SetCurrent(-1);
  }
  // 3000 of the bar's 10000 is 0.3 of the slide: 0.3 away from the key frame at 0 and 0.5 away
  // from the one at 0.8. The No below therefore takes the bar to 0.
  editor->TrackBar->core().SetPosition(3000);
  editor->SetTimeFromTrackBar();
  world->boxes.addAnswer(IDNO);
  editor->PanelPlayerMouseDown(at(kPanelWidth / 2, kPanelHeight / 2));
  EXPECT_EQ(boxTexts(), std::vector<std::string>{texts::kEditorAddKeyFrameHere});
  EXPECT_EQ(editor->TrackBar->core().GetPosition(), 0) << "0.3 is nearer to the key frame at 0";
  EXPECT_EQ(count("EditorThread.Play"), 0);
  EXPECT_FALSE(editor->mWasMouseDown);
  EXPECT_EQ(rectangle().mKeyFrames.Count(), 2);
  // Yes adds a key frame there.
  rectangle().mKeyFrames.SetCurrent(-1);
  editor->TrackBar->core().SetPosition(6000);
  editor->SetTimeFromTrackBar();
  world->boxes.addAnswer(IDYES);
  editor->PanelPlayerMouseDown(at(kPanelWidth / 2, kPanelHeight / 2));
  EXPECT_EQ(rectangle().mKeyFrames.Count(), 3);
  EXPECT_TRUE(editor->IsModified);
  // Even after Yes the press does not go on into a drag; the user has to press again to move the
  // layer.
  EXPECT_EQ(count("EditorThread.Play"), 0);
}

TEST_F(EditorMouseTest, ArrowKeysNudgeTheSelectedLayerButNotTheBackground) {
  slide().setSelected(slide().Count() - 1);
  const double x = translateX(rectangle());
  gl::PanelKeyEvent key;
  key.key = gl::PanelKey::Right;
  editor->PanelPlayerKeyDown(key);
  editor->PanelPlayerKeyDown(key);
  key.key = gl::PanelKey::Left;
  editor->PanelPlayerKeyDown(key);
  // Two steps right and one left leave one step, 0.05.
  EXPECT_NEAR(translateX(rectangle()), x + 0.05, 1e-9);
  key.key = gl::PanelKey::Up;
  const double y = rectangle().mKeyFrames.GetItems(0)->KeyFrameValue[std::size_t(engine::KeyFrameValueTranslateY)];
  editor->PanelPlayerKeyDown(key);
  EXPECT_NEAR(rectangle().mKeyFrames.GetItems(0)->KeyFrameValue[std::size_t(engine::KeyFrameValueTranslateY)],
              y - 0.05, 1e-9);
  EXPECT_TRUE(editor->IsModified);
  // The handler changes the key frame under the show's lock and must have released it on return.
  EXPECT_FALSE(engine::ShowLockHeldByThisThread());

  slide().setSelected(0);  // the background
  // Cleared so that a mark set by the background's key press would be seen.
  editor->IsModified = false;
  key.key = gl::PanelKey::Right;
  const double background = translateX(*slide().GetItems(0));
  editor->PanelPlayerKeyDown(key);
  EXPECT_DOUBLE_EQ(translateX(*slide().GetItems(0)), background);
  EXPECT_FALSE(editor->IsModified);
}

TEST_F(EditorMouseTest, DoubleClicksSwitchPages) {
  // Starts on a third page, so that both switches below are real changes.
  editor->PageControl->setCurrentWidget(editor->PageAnimation);
  editor->PanelPlayerDblClick();
  EXPECT_EQ(editor->PageControl->currentWidget(), editor->PageSlide) << "no layer: the slide page";
  slide().setSelected(slide().Count() - 1);
  editor->PanelPlayerDblClick();
  EXPECT_EQ(editor->PageControl->currentWidget(), editor->PageLayer);
}

TEST(HandleCursor, TheTableWithItsOpenBandLimits) {
  // The angle is the layer's rotation in degrees. Turning a layer turns its handles, so the top
  // left corner goes from SizeNWSE at 0 to SizeNS at 45, SizeNESW at 90 and SizeWE at 135. Half a
  // turn changes nothing: -135 gives the same as 45. The angles 67, 113 and 157 fall between two
  // bands and give the corner's unturned cursor, SizeNWSE, so a change of the limits shows up
  // there.
  const struct {
    int code;
    double angle;
    PanelCursor cursor;
  } cases[] = {
      {kHandleNone, 0, PanelCursor::Default},         {kHandleDepth, 0, PanelCursor::Default},
      {kHandleInside, 45, PanelCursor::SizeAll},      {kHandleRotate, 45, PanelCursor::PointingHand},
      {kHandleTopLeft, 0, PanelCursor::SizeNWSE},     {kHandleTopLeft, 22, PanelCursor::SizeNWSE},
      {kHandleTopLeft, 23, PanelCursor::SizeNS},      {kHandleTopLeft, 45, PanelCursor::SizeNS},
      {kHandleTopLeft, 67, PanelCursor::SizeNWSE},    {kHandleBottomRight, -45, PanelCursor::SizeWE},
      {kHandleTopLeft, 90, PanelCursor::SizeNESW},    {kHandleTopLeft, 113, PanelCursor::SizeNWSE},
      {kHandleTopLeft, 135, PanelCursor::SizeWE},     {kHandleTopLeft, -135, PanelCursor::SizeNS},
      {kHandleTopLeft, 157, PanelCursor::SizeNWSE},   {kHandleTopLeft, 180, PanelCursor::SizeNWSE},
      {kHandleTopRight, 45, PanelCursor::SizeWE},     {kHandleBottomLeft, -90, PanelCursor::SizeNWSE},
      {kHandleTop, 0, PanelCursor::SizeNS},           {kHandleBottom, 45, PanelCursor::SizeNESW},
      {kHandleTop, -100, PanelCursor::SizeWE},        {kHandleLeft, 0, PanelCursor::SizeWE},
      {kHandleRight, 22, PanelCursor::SizeWE},        {kHandleRight, 30, PanelCursor::SizeNWSE},
      {kHandleLeft, -150, PanelCursor::SizeNWSE},     {kHandleLeft, 100, PanelCursor::SizeNS},
  };
  for (const auto& c : cases) EXPECT_EQ(HandleCursor(c.code, c.angle), c.cursor) << c.code << " at " << c.angle;
}

TEST_F(EditorMouseTest, TheCursorFollowsTheHandleUnlessADragRuns) {
  // Without a frame drawn the handles report nothing: the default cursor.
  editor->PanelPlayerMouseMove(at(10, 10));
  EXPECT_EQ(editor->PanelCursor(), PanelCursor::Default);
  editor->PanelPlayerMouseLeave();
  EXPECT_EQ(editor->PanelCursor(), PanelCursor::Default);
}

// ---- the layout on two screens

struct LayoutCase {
  // The size the screen must have for the case; the test is skipped when it has another.
  int screenWidth, screenHeight;
};

class EditorLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(EditorLayoutTest, NineTenthsOfTheScreenAndTheKeyFrameListByScreenHeight) {
  const LayoutCase c = GetParam();
  zt::testing::pinnedScreenApplication(c.screenWidth, c.screenHeight);
  if (!zt::testing::screenIs(c.screenWidth, c.screenHeight)) GTEST_SKIP() << "needs a screen of its own size";
  // The world and the form are made here and not in a fixture, because they have to be built after
  // the screen's size for this case is set.
  FakeWorld world;
  MainForm form(world.context);
  form.show();
  form.FormActivate();
  form.TimerOnActivateTimer();
  {
    // A stored minimised state is ignored.
    auto settings = world.context.settings();
    ASSERT_TRUE(OpenSettingsKey(settings.get()));
    // The stored state says minimised, so the stored 1000 x 700 must be ignored with it and the
    // window must come up at its default size.
    settings->writeInteger("FormEditorWS", 1);
    settings->writeInteger("FormEditorW", 1000);
    settings->writeInteger("FormEditorH", 700);
  }
  {
    TFormEditor editor(form, world.context);
    // The division comes first and drops the remainder: 1366 / 10 * 9 is 136 * 9 = 1224, where
    // nine tenths would be 1229. The window's minimum applies when it is larger.
    const QSize expected(std::max(TFormEditor::kMinWidth, c.screenWidth / 10 * 9),
                         std::max(TFormEditor::kMinHeight, c.screenHeight / 10 * 9));
    EXPECT_EQ(editor.size(), expected);
    // A height of 768 is not above the limit and 1080 is, so the two cases lie on either side of
    // it.
    EXPECT_EQ(editor.PanelKeyFrames->isVisibleTo(editor.PageAnimation), c.screenHeight > 768);
    EXPECT_EQ(editor.minimumSize(), QSize(TFormEditor::kMinWidth, TFormEditor::kMinHeight));
    // A size unlike the default, which the destructor at the end of this block stores.
    editor.resize(1000, 700);
  }
  // Stored at destruction; read back at the next opening.
  auto settings = world.context.settings();
  ASSERT_TRUE(OpenSettingsKey(settings.get()));
  EXPECT_EQ(settings->readInteger("FormEditorWS", -1), 0);
  EXPECT_EQ(settings->readInteger("FormEditorW", -1), 1000);
  EXPECT_EQ(settings->readInteger("FormEditorH", -1), 700);
  // The default passed in is the opposite of the expected value, so a setting that was never
  // written fails the check. The -1 defaults above do the same.
  EXPECT_EQ(settings->readBool("FormEditorKFP", !(c.screenHeight > 768)), c.screenHeight > 768);
  settings.reset();
  {
    TFormEditor again(form, world.context);
    EXPECT_EQ(again.size(), QSize(1000, 700));
    // Preview-only shrinks the window and stores nothing.
    again.SetOnlyPreviewMode(true);
    EXPECT_EQ(again.size(), QSize(TFormEditor::kMinWidth, TFormEditor::kMinHeight));
  }
  settings = world.context.settings();
  ASSERT_TRUE(OpenSettingsKey(settings.get()));
  // Still the 1000 of the earlier editor, although the one just destroyed had shrunk to its
  // minimum.
  EXPECT_EQ(settings->readInteger("FormEditorW", -1), 1000);
}

INSTANTIATE_TEST_SUITE_P(Screens, EditorLayoutTest,
                         ::testing::Values(LayoutCase{1920, 1080}, LayoutCase{1366, 768}),
                         [](const auto& info) {
                           // Names each case by its screen, such as 1920x1080. The x is used since
                           // test names may hold only letters, digits and underscores.
                           return std::to_string(info.param.screenWidth) + "x" + std::to_string(info.param.screenHeight);
                         });

}  // namespace
}  // namespace zt::app
