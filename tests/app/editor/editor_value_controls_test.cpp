// The editor's value controls as a person uses them: every control it is
// told of found by its name, the track bars moving their edits and back, the
// spin edits' arrows and key filters, the toolbar's captions by its width,
// and the lesson panel's and camera hint's close buttons remembered by the
// next opening.

#include <QApplication>
#include <QLayout>
#include <QRadioButton>
#include <QTest>

#include "app/editor/core/key_frame_controls.h"
#include "app/editor/core/toolbar_captions.h"
#include "app/editor/form_after_3d_text.h"
#include "app/editor/key_frame_browser.h"
#include "controls/widgets/spin_edit.h"
#include "editor_layers_fixture.h"
#include "engine/scene/layer_camera.h"
#include "engine/text3d/layer_text.h"
#include "foundation/form_placement.h"
#include "platform/settings/settings.h"
#include "platform/ui/qt/caption_fit.h"

namespace zt::app {
namespace {

using editor::KeyControl;

// Works the editor's controls and follows a value along its path: control, debounce timer, key
// frame, and back into the control. A test selects a layer, makes its key frame 0 current, changes
// a control, then calls settle() in place of waiting for the timer, and compares the raw stored
// number with the text shown. Controls are addressed by KeyControl, which the editor turns into an
// edit or a track bar and the control table into a key-frame value. The toolbar test resizes a
// panel instead, and the last test opens a second editor to see what was remembered.
class EditorValueControlsTest : public EditorLayersTest {
 protected:
  // The slide's background is layer 0 and the rectangle comes after it.
  static constexpr int kRectangle = 1;
  QLineEdit* edit(KeyControl control) const { return editor->KeyEdit(control); }
  QSlider* track(KeyControl control) const { return editor->KeyTrack(control); }
  // The spin edit's shell is the parent of the line edit, so the control must have an edit; the
  // cast gives null if that parent is another kind of widget.
  controls::SpinEditShell* spin(KeyControl control) const {
    return dynamic_cast<controls::SpinEditShell*>(edit(control)->parentWidget());
  }
  engine::TKeyFrame& frameOf(engine::TLayer& l) { return *l.mKeyFrames.GetItems(0); }
  // Gives the number as the key frame keeps it, not as the edit shows it: an opacity of "99%" is
  // 0.99 here.
  double stored(engine::TLayer& l, KeyControl control) {
    return frameOf(l).KeyFrameValue[std::size_t(editor::keyControlRow(control).value)];
  }
  // The debounce runs out: the controls go into the key frame and come back.
  void settle() { editor->TimerUpdateKeyFrameTimer(); }
  // The slide in camera mode with its camera's key frame current.
  engine::TLayer& cameraMode() {
    editor->ButtonCameraClick();
    engine::TLayer& camera = *slide().GetCurrentLayer();
    EXPECT_NE(dynamic_cast<engine::TLayerCamera*>(&camera), nullptr);
    // The controls show and write the current key frame, so one is chosen before the page is
    // refreshed.
    camera.mKeyFrames.SetCurrent(0);
    pump();
    return camera;
  }
  // A new editor on the same show, as at the next opening.
  void reopen() {
    // The old editor is destroyed before the preview is prepared again, so two editors never exist
    // side by side.
    editor.reset();
    preview->PrepareEditor();
    editor = std::make_unique<TFormEditor>(*form, world->context);
    // A fixed font list, set before the window is shown, keeps the test independent of the fonts
    // installed.
    editor->VectorFontNames = [] { return std::vector<std::string>{"Font"}; };
    editor->show();
  }
};

TEST_F(EditorValueControlsTest, EveryControlTheEditorIsToldOfIsFoundByItsName) {
  std::vector<std::string> names = {
      "PanelPlayerTop",  "ButtonCamera",   "ButtonChooseStyle", "PanelLayerButtons", "PanelPlayer",
      "PanelPlayerBottom", "ButtonPlay",   "ButtonStop",        "TrackBar",          "KeyFrameBrowser",
      "ImageKeyFrame",   "LabelTime1",     "LabelTime2",        "PageControl",       "PageSlide",
      "PageLayer",       "PageAnimation",  "PageAudio",         "ListBoxLayers",     "ListBoxKeyFrames",
      "PanelKeyFrames",  "LabelKeyFrames", "PanelLesson",       "ButtonLesson",      "ButtonCloseLesson",
      "PanelCameraHint", "ButtonLessonCameraHint", "ButtonCloseCameraHint", "ButtonSave", "ButtonCancel",
      "ButtonSaveAsTemplate", "ButtonAddToPresentation", "Image32Photo", "Image32Clipart", "ButtonAddLayer",
      "ButtonLayerUp",   "ButtonLayerDown", "ButtonPaste",      "ButtonCopy",        "ButtonCut",
      "ButtonDelete",    "ButtonAlign",    "CheckBoxShadow",    "ComboBoxAnimation", "PanelCamera",
      "Panel3dTextParams", "ButtonAddKeyFrame", "ButtonDeleteKeyFrame", "ButtonCopyKeyFrame",
      "ButtonPasteKeyFrame", "ButtonResetKeyFrame", "MemoText", "Memo3DText", "TrackBarAlphaShadow",
      "TrackBarSoftShadow", "TrackBarSizeBorder", "TrackBar3dTextFormValue1", "TrackBar3dTextLight1",
      "TrackBar3dTextLight2", "TrackBarCameraRotate", "TrackBarCameraScaleZ", "PopupMenuEdit",
      "PopupMenuLayers", "PopupMenuAlign", "PopupMenuAudioSlide", "CheckBox3dTextForm", "Button3dTextForm1",
      "Button3dTextForm2", "Button3dTextForm3", "CheckBox3dTextLighting"};
  // Every key-frame control of the table, by the name the table gives it.
  for (const editor::KeyControlRow& row : editor::keyControlTable()) names.emplace_back(row.objectName);
  EXPECT_EQ(editor->objectName().toStdString(), "FormEditor");
  // findChild searches the whole tree below the editor, so a control may move to another panel but
  // may not lose its name. Asking for QObject leaves its class open.
  for (const std::string& name : names) {
    EXPECT_NE(editor->findChild<QObject*>(QString::fromStdString(name)), nullptr) << name;
  }
  // The small dialogs' own controls.
  TFormGallery gallery(editor.get(), world->context);
  EXPECT_NE(gallery.findChild<QWidget*>("BrowserGallery"), nullptr);
  TFormInput input(editor.get());
  for (const char* name : {"Edit", "ButtonOk", "ButtonCancel"}) EXPECT_NE(input.findChild<QWidget*>(name), nullptr) << name;
  TFormAfter3dText notice(editor.get(), world->context);
  EXPECT_NE(notice.findChild<QWidget*>("CheckBoxNoShow"), nullptr);
}

// A track bar moved shows its position in its edit and, once the debounce
// ran, in the key frame; a value typed into the edit moves the track bar.
TEST_F(EditorValueControlsTest, EachTrackBarMovesItsEditAndTheEditMovesItBack) {
  // "typed" may lie outside the track bar's range, and "shown" is then the end at which the track
  // bar stops.
  struct Case {
    KeyControl control;
    int moved;      // a position of the track bar
    double stored;  // what the key frame then holds
    std::string typed;
    int shown;      // where the typed value puts the track bar
  };
  auto run = [&](engine::TLayer& l, const Case& c) {
    SCOPED_TRACE(std::string(editor::keyControlRow(c.control).objectName));
    ASSERT_NE(track(c.control), nullptr);
    track(c.control)->setValue(c.moved);
    // The wave count has a track bar but no edit, so its case skips the text here and ends before
    // the typed part.
    if (edit(c.control) != nullptr) {
      // The edit follows the track bar at once, before the debounce has run.
      EXPECT_EQ(edit(c.control)->text().toStdString(), editor::UnitEditText(editor::keyControlRow(c.control), c.moved));
    }
    EXPECT_TRUE(editor->TimerUpdateKeyFrame.isActive());
    settle();
    EXPECT_NEAR(stored(l, c.control), c.stored, 1e-12);
    // Without an edit there is no way back to test, and the case's last two fields go unused.
    if (edit(c.control) == nullptr) return;
    edit(c.control)->setText(QString::fromStdString(c.typed));
    settle();
    // The typed value reaches the track bar in settle(): "400°" on a light ends at 360, and "500°"
    // on the camera's rotation at 180.
    EXPECT_EQ(track(c.control)->value(), c.shown);
  };
  select(kRectangle);
  // The shadow's controls work once "Тень" is on.
  editor->CheckBoxShadow->setChecked(true);
  settle();
  // Turning the shadow on gives it an opacity of 0.8 without any track bar being moved.
  EXPECT_DOUBLE_EQ(stored(layer(kRectangle), KeyControl::EditAlphaShadow), 0.8);
  // Opacity is stored as a plain fraction, 35 as 0.35. Softness and border are stored as 1 plus
  // the fraction: 40 gives 1.4 and 30 gives 1.3.
  for (const Case& c : {Case{KeyControl::EditAlphaShadow, 35, 0.35, "60%", 60},
                        Case{KeyControl::EditSoftShadow, 40, 1.4, "15%", 15},
                        Case{KeyControl::EditSizeBorder, 30, 1.3, "75%", 75}}) {
    run(layer(kRectangle), c);
  }

  editor->Add3DTextClick();
  // The text just added is the current layer.
  engine::TLayer& text = *slide().GetCurrentLayer();
  text.mKeyFrames.SetCurrent(0);
  pump();
  // The bend is a signed fraction, -40 as -0.4, while the wave count and the light angles are
  // stored as they stand.
  for (const Case& c : {Case{KeyControl::Edit3dTextFormValue1, -40, -0.4, "25%", 25},
                        Case{KeyControl::TrackBar3dTextWaves, 7, 7, "", 0},
                        Case{KeyControl::Edit3dTextLight1, 120, 120, "200°", 200},
                        Case{KeyControl::Edit3dTextLight2, 45, 45, "400°", 360}}) {
    run(text, c);
  }

  engine::TLayer& camera = cameraMode();
  // The camera's scale is stored with the opposite sign, at 25 percent to the unit: 50 gives -2.
  // The rotation is kept in degrees.
  for (const Case& c : {Case{KeyControl::EditCameraRotate, -90, -90, "500°", 180},
                        Case{KeyControl::EditCameraScaleZ, 50, -2, "-50%", -50}}) {
    run(camera, c);
  }
  // The camera's rotation edit reaches beyond its track bar.
  EXPECT_EQ(edit(KeyControl::EditCameraRotate)->text().toStdString(), "500°");
  // The typed 500 goes into the key frame whole, although the track bar stands at 180.
  EXPECT_DOUBLE_EQ(stored(camera, KeyControl::EditCameraRotate), 500);
}

// The page reacts to a click at once, while the layer's fields change in settle(). That is why the
// widget checks come before it and the layer checks after it.
TEST_F(EditorValueControlsTest, BendingAndLightingOfA3DTextGoIntoTheLayer) {
  editor->Add3DTextClick();
  // A cast to a reference throws if the new layer is not a TLayerText, so the test ends there.
  auto& text = dynamic_cast<engine::TLayerText&>(*slide().GetCurrentLayer());
  text.mKeyFrames.SetCurrent(0);
  pump();
  ASSERT_TRUE(editor->Panel3dTextParams->isVisibleTo(editor->PageAnimation));
  EXPECT_FALSE(editor->CheckBox3dTextForm->isChecked());
  EXPECT_FALSE(editor->Button3dTextForm[0]->isEnabled()) << "no bending: no form to choose";
  // "Искривление" on: a wave of half strength.
  editor->CheckBox3dTextForm->setChecked(true);
  EXPECT_TRUE(editor->Button3dTextForm[0]->isChecked());
  // Half strength is already in the edit before anything is written; it becomes 0.5 in the key
  // frame below.
  EXPECT_EQ(edit(KeyControl::Edit3dTextFormValue1)->text().toStdString(), "50%");
  EXPECT_TRUE(track(KeyControl::TrackBar3dTextWaves)->isVisibleTo(editor->Panel3dTextParams));
  settle();
  EXPECT_EQ(text.fForm, engine::TLayerTextFormSin);
  EXPECT_DOUBLE_EQ(stored(text, KeyControl::Edit3dTextFormValue1), 0.5);
  // "Изгиб": another form, without the wave count.
  editor->findChild<QRadioButton*>("Button3dTextForm3")->click();
  // The forms exclude each other, and the wave count belongs to the first one, so its track bar
  // goes away with it.
  EXPECT_FALSE(editor->Button3dTextForm[0]->isChecked());
  EXPECT_FALSE(track(KeyControl::TrackBar3dTextWaves)->isVisibleTo(editor->Panel3dTextParams));
  editor->CheckBox3dTextLighting->setChecked(true);
  settle();
  EXPECT_EQ(text.fForm, engine::TLayerTextFormIzgib);
  EXPECT_TRUE(text.fUseLighting);
  // The angle's controls can be used now that lighting is on.
  EXPECT_TRUE(edit(KeyControl::Edit3dTextLight1)->parentWidget()->isEnabled());
  // Off again: straight.
  editor->CheckBox3dTextForm->setChecked(false);
  settle();
  // Clearing the check box resets the form itself; it does not merely hide the choice.
  EXPECT_EQ(text.fForm, engine::TLayerTextFormSimple);
  EXPECT_FALSE(editor->CheckBox3dTextForm->isChecked());
}

TEST_F(EditorValueControlsTest, TheSpinEditsStepTakeTheirKeysAndRefuseAMinusWhereTheyHaveNoNegativeValues) {
  select(kRectangle);
  // The page is brought to the front before its edits are given focus, keys and mouse clicks.
  editor->PageControl->setCurrentWidget(editor->PageAnimation);
  QLineEdit* alpha = edit(KeyControl::EditAlpha);
  ASSERT_EQ(alpha->text().toStdString(), "100%");
  alpha->setFocus();
  // With the cursor at the start, an accepted minus would give "-100%". Elsewhere in the text it
  // could be refused for its position alone.
  alpha->setCursorPosition(0);
  QTest::keyClicks(alpha, "-a.");
  EXPECT_EQ(alpha->text().toStdString(), "100%") << "no minus, letter or mark in the opacity";
  QTest::mouseClick(spin(KeyControl::EditAlpha)->downButton(), Qt::LeftButton);
  EXPECT_EQ(alpha->text().toStdString(), "99%");
  settle();
  EXPECT_DOUBLE_EQ(stored(layer(kRectangle), KeyControl::EditAlpha), 0.99);
  QTest::mouseClick(spin(KeyControl::EditAlpha)->upButton(), Qt::LeftButton);
  // Two steps up from 99%: the first reaches 100% and the second must change nothing.
  QTest::mouseClick(spin(KeyControl::EditAlpha)->upButton(), Qt::LeftButton);
  EXPECT_EQ(alpha->text().toStdString(), "100%") << "not past its maximum";

  // The rotation takes a minus: "-12" stores -12 and shows "-12°".
  QLineEdit* rotate = edit(KeyControl::EditRotate);
  rotate->setFocus();
  // The old text is selected so that the typed keys replace it; the degree sign is put back by the
  // edit, as it was not typed.
  rotate->selectAll();
  QTest::keyClicks(rotate, "-12");
  EXPECT_EQ(rotate->text().toStdString(), "-12°");
  settle();
  EXPECT_DOUBLE_EQ(stored(layer(kRectangle), KeyControl::EditRotate), -12);
  QTest::mouseClick(spin(KeyControl::EditRotate)->downButton(), Qt::LeftButton);
  // The arrow steps on from the typed value, from -12 down to -13.
  EXPECT_EQ(rotate->text().toStdString(), "-13°");

  // The position edits step by one in their own units.
  QLineEdit* x = edit(KeyControl::EditPosLayerX);
  ASSERT_EQ(x->text().toStdString(), "0.00");
  QTest::mouseClick(spin(KeyControl::EditPosLayerX)->upButton(), Qt::LeftButton);
  EXPECT_EQ(x->text().toStdString(), "1.00");
  settle();
  // One unit in the edit is 0.084 in the key frame.
  EXPECT_NEAR(stored(layer(kRectangle), KeyControl::EditPosLayerX), 0.084, 1e-12);
}

// Writing the page back must not round values nobody touched. A stored 1 is shown as "11.90"; at
// the 0.084 per unit of the layer's position, reading that text back would give 0.9996. The test
// therefore changes another edit and looks at this one's stored value.
TEST_F(EditorValueControlsTest, AnEditLeftAloneKeepsItsValueExactly) {
  engine::TLayer& camera = cameraMode();
  {
    std::lock_guard lock(show());
    // Written straight into the key frame under the show's lock, because typing could not produce
    // a value that its own text rounds.
    frameOf(camera).KeyFrameValue[std::size_t(engine::KeyFrameValueTranslateX)] = 1;
  }
  pump();
  EXPECT_EQ(edit(KeyControl::EditPosCameraX)->text().toStdString(), "11.90");
  edit(KeyControl::EditCameraScaleZ)->setText("25%");
  settle();
  // Compared with EXPECT_EQ, which allows no rounding difference at all, unlike the check after
  // it.
  EXPECT_EQ(frameOf(camera).KeyFrameValue[std::size_t(engine::KeyFrameValueTranslateX)], 1.0);
  // The scale's 25% lands in TranslateZ as -1, in line with 50 giving -2 in the track bar test.
  EXPECT_DOUBLE_EQ(frameOf(camera).KeyFrameValue[std::size_t(engine::KeyFrameValueTranslateZ)], -1);
}

TEST_F(EditorValueControlsTest, TheCameraButtonHasItsCaptionFrom670OnAndTheStyleButtonWhileItHasRoom) {
  QToolButton* camera = editor->ButtonCamera;
  QToolButton* style = editor->ButtonChooseStyle;
  const QString caption = ui::buttonCaption(*camera);
  // 670 and 175 as designed, or as much more as our fonts need for the caption.
  const ui::CaptionLayout layout =
      ui::widenedCaptionLayout(editor::kCameraButtonCaption, ui::widthForCaption(*camera, caption));
  editor->PanelPlayerTop->resize(layout.fromPanelWidth, editor->PanelPlayerTop->height());
  EXPECT_EQ(camera->width(), layout.captionedWidth);
  EXPECT_EQ(camera->text(), caption);
  EXPECT_TRUE(camera->toolTip().isEmpty());
  // One pixel below the limit the button turns narrow and its caption moves into the tooltip; at
  // the limit the tooltip was empty.
  editor->PanelPlayerTop->resize(layout.fromPanelWidth - 1, editor->PanelPlayerTop->height());
  EXPECT_EQ(camera->width(), editor::kToolbarButtonNarrowWidth);
  EXPECT_TRUE(camera->text().isEmpty());
  EXPECT_EQ(camera->toolTip(), caption);
  // The hint follows the caption into camera mode.
  editor->ButtonCameraClick();
  // The button is still narrow, so the caption for camera mode can be read from its tooltip.
  EXPECT_EQ(camera->toolTip().toStdString(), texts::kCameraLayers);
  editor->ButtonCameraClick();
  EXPECT_EQ(camera->toolTip(), caption);

  // The style button: its caption until it would reach the layer buttons,
  // and back once there is room for it again.
  const int wide = ui::fitCaptionWidth(*style, editor::kStyleButtonWideWidth);
  const int group = editor->PanelLayerButtons->sizeHint().width();
  // Where the style button starts: a margin of 2, the camera button with its caption, and two
  // layout spacings.
  const int beforeStyle = 2 + layout.captionedWidth + 2 * editor->PanelPlayerTop->layout()->spacing();
  // Leaves about 100 pixels between the camera button and the layer buttons, too few for the
  // caption. The maximum keeps the panel wide enough for the camera's caption, on which
  // beforeStyle is based.
  editor->PanelPlayerTop->resize(std::max(layout.fromPanelWidth, beforeStyle + 100 + group),
                                 editor->PanelPlayerTop->height());
  EXPECT_EQ(style->width(), editor::kToolbarButtonNarrowWidth);
  EXPECT_TRUE(style->text().isEmpty());
  EXPECT_EQ(style->toolTip().toStdString(), texts::kChooseStyle);
  // Room for the full style button and 40 pixels more. The first operand is 701 when the caption
  // fits the designed width, and grows by whatever the font needs beyond it.
  editor->PanelPlayerTop->resize(std::max(701 + wide - editor::kStyleButtonWideWidth, beforeStyle + wide + 40 + group),
                                 editor->PanelPlayerTop->height());
  EXPECT_EQ(style->width(), wide);
  EXPECT_EQ(style->text().toStdString(), texts::kChooseStyle);
  EXPECT_TRUE(style->toolTip().isEmpty());
}

TEST_F(EditorValueControlsTest, TheLessonPanelAndTheCameraHintCloseForGood) {
  ASSERT_TRUE(editor->PanelLesson->isVisibleTo(editor->PageSlide));
  // Cleared so that the comparison below sees just the two pages opened here, in the order of the
  // clicks.
  world->urls.clear();
  editor->findChild<QPushButton*>("ButtonLesson")->click();
  // Entering camera mode is what brings up the hint, so its buttons are used after this click.
  editor->ButtonCamera->click();
  ASSERT_TRUE(editor->PanelCameraHint->isVisibleTo(editor->PageAnimation));
  editor->findChild<QPushButton*>("ButtonLessonCameraHint")->click();
  EXPECT_EQ(world->urls, (std::vector<std::string>{world->context.productSite + "/editing.php",
                                                   world->context.productSite + "/camera.php"}));
  editor->findChild<QToolButton*>("ButtonCloseCameraHint")->click();
  EXPECT_FALSE(editor->PanelCameraHint->isVisibleTo(editor->PageAnimation));
  // Leaves camera mode again before the lesson panel is closed.
  editor->ButtonCamera->click();
  editor->findChild<QToolButton*>("ButtonCloseLesson")->click();
  EXPECT_FALSE(editor->PanelLesson->isVisibleTo(editor->PageSlide));

  // Closing must outlive the window, so the rest is checked on a new editor over the same show.
  reopen();
  {
    auto settings = world->context.settings();
    ASSERT_TRUE(OpenSettingsKey(settings.get()));
    EXPECT_TRUE(settings->valueExists("FormEditorPV"));
    // The default of 0 makes a missing value fail the check.
    EXPECT_EQ(settings->readInteger("FormEditorVHC", 0), 1);
  }
  EXPECT_FALSE(editor->PanelLesson->isVisibleTo(editor->PageSlide));
  // The hint belongs to camera mode, so its absence proves something once that mode is on.
  editor->ButtonCamera->click();
  EXPECT_FALSE(editor->PanelCameraHint->isVisibleTo(editor->PageAnimation)) << "closed for good";
}

}  // namespace
}  // namespace zt::app
