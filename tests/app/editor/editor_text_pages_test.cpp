// The 2D and 3D text pages' buttons on the recording render thread: bold,
// italic, underline and the alignment group write the layer after the
// page's timer and rebuild its picture; the colour swatches go through the
// editor's colour dialog (answered by a script) into the text and, for 3D
// text, into every key frame; "Текстура" without a texture opens the
// texture picker, whose OK without a choice is a cancel; the 2D gradient
// combo keeps the stored styles; the editor's pictures are resources of the
// program.

#include <QColorDialog>
#include <QItemSelectionModel>
#include <QListView>
#include <QStandardItemModel>

#include "app/editor/editor_icons.h"
#include "app/editor/fill_controls.h"
#include "editor/editor_layers_fixture.h"
#include "engine/layers/orv_layer_3d_text.h"

namespace zt::app {
namespace {

// Clicks the text pages' buttons and then compares three places: the layer's stored description,
// its key frames and the widgets that show them. A test first adds a text through the fixture,
// which leaves it selected as layer 2 with two key frames, and works on the returned reference
// while that layer exists. Style and alignment clicks start a timer, whose handler the tests call
// themselves instead of waiting. Colour and texture clicks open a dialog, so its scripted answer
// has to be queued before the click. Going the other way, the ...ToComponents calls refill the
// page from the layer.
engine::TOrvLayerText& text2D(engine::TLayer& layer) {
  EXPECT_EQ(layer.kind(), engine::TLayerKind::OrvText);
  return static_cast<engine::TOrvLayerText&>(layer);
}
engine::TOrvLayer3DText& text3D(engine::TLayer& layer) {
  // The kind is compared first because static_cast makes no check of its own at run time.
  EXPECT_EQ(layer.kind(), engine::TLayerKind::Orv3DText);
  return static_cast<engine::TOrvLayer3DText&>(layer);
}

// Answers the next colour dialog with a colour, or cancels it without one.
void answerColour(ModalScript& script, std::optional<QColor> colour) {
  // The colour is captured by value, since the handler runs after answerColour has returned.
  script.then("ColorDialog", [colour](QWidget& window) {
    auto& dialog = static_cast<QColorDialog&>(window);
    if (colour) {
      // The colour has to be set before accept(), which hands over the colour current at that
      // moment.
      dialog.setCurrentColor(*colour);
      dialog.accept();
    } else {
      dialog.reject();
    }
  });
}

// Puts a fresh text on the slide in a known state. Both add functions keep the same order: add,
// settle the style, give a second key frame, select. The second key frame is what lets a test see
// whether a value went into every frame or just the current one.
class EditorTextPagesTest : public EditorTextTest {
 protected:
  // A 2D text (layer 2) with a second key frame, selected on its page.
  engine::TOrvLayerText& add2D() {
    editor->AddTextClick();
    settleStyle();
    secondKeyFrame(layer(2));
    select(2);
    // The tests click widgets of this page, so the selection must already have brought it to the
    // front.
    EXPECT_EQ(editor->PageControlLayer->currentWidget(), editor->PageText);
    return text2D(layer(2));
  }
  // Same steps as add2D, but the layer's page is Page3DText and the result has the fields of a 3D
  // text.
  engine::TOrvLayer3DText& add3D() {
    editor->Add3DTextClick();
    settleStyle();
    secondKeyFrame(layer(2));
    select(2);
    EXPECT_EQ(editor->PageControlLayer->currentWidget(), editor->Page3DText);
    return text3D(layer(2));
  }
  // A new text takes its style after the style timer; that is done here, so
  // that the steps of a test do not meet it in the middle (a slow machine's
  // timer fires inside a later dialog).
  void settleStyle() {
    // Runs the handler directly, and does nothing when no style is pending.
    if (editor->TimerUpdateStyle.isActive()) editor->TimerUpdateStyleTimer();
  }
  // The frames the editor's render thread was asked to draw while paused.
  int frames() { return world->threads->editor != nullptr ? world->threads->editor->framesAsked : -1; }
};

// The steps run on one text and build on each other, so a row gives the state after all clicks so
// far: bold, then italic, gives both styles together. Reordering the rows changes what they must
// expect.
TEST_F(EditorTextPagesTest, StyleAndAlignmentButtonsWriteTheTextAfterItsTimerAndRebuildItsPicture) {
  TFormEditor& e = *editor;
  engine::TOrvLayerText& text = add2D();
  ASSERT_EQ(text.TextData.CoreHAlign(), engine::tahCenter);
  // "down" is the checked state of the left, centre and right buttons, in that order, straight
  // after the click.
  struct Step {
    const char* what;
    QToolButton* button;
    engine::TFontStyles style;
    engine::TGR32_TextHAlign align;
    std::array<bool, 3> down;
  };
  // With left down as {true, false, false}, a click on align[2] gives {false, false, true}; a
  // second click on it leaves all three up, and the text stays at tahRight.
  const Step steps[] = {
      {"bold", e.Text2D.bold, engine::fsBold, engine::tahCenter, {false, true, false}},
      {"italic", e.Text2D.italic, engine::fsBold | engine::fsItalic, engine::tahCenter, {false, true, false}},
      {"left", e.Text2D.align[0], engine::fsBold | engine::fsItalic, engine::tahLeft, {true, false, false}},
      {"right raises left", e.Text2D.align[2], engine::fsBold | engine::fsItalic, engine::tahRight, {false, false, true}},
      // All up: the text keeps its alignment.
      {"right again", e.Text2D.align[2], engine::fsBold | engine::fsItalic, engine::tahRight, {false, false, false}},
      {"bold off", e.Text2D.bold, engine::fsItalic, engine::tahRight, {false, false, false}},
  };
  for (const Step& step : steps) {
    const std::string before = text.TextData.SaveToString();
    const int framesBefore = frames();
    // Cleared in each step, so that a flag left by an earlier step cannot satisfy the check below.
    e.IsModified = false;
    step.button->click();
    // Checked before the timer's handler runs: the buttons raise each other at the click, not when
    // the text is written.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(e.Text2D.align[std::size_t(i)]->isChecked(), step.down[std::size_t(i)]) << step.what;
    // The handler is called by hand below and would write even if the click had started nothing,
    // so the running timer is asserted first.
    ASSERT_TRUE(e.TimerUpdateText.isActive()) << step.what;
    EXPECT_EQ(e.TimerUpdateText.interval(), 400);
    e.TimerUpdateTextTimer();
    EXPECT_EQ(text.TextData.FontStyle(), step.style) << step.what;
    EXPECT_EQ(text.TextData.CoreHAlign(), step.align) << step.what;
    EXPECT_TRUE(e.IsModified) << step.what;
    // Exactly one more frame than before the click: a step may neither skip the redraw nor ask for
    // it twice.
    EXPECT_EQ(frames(), framesBefore + 1) << step.what << ": the preview draws the new picture";
    // The second click on "right" leaves both style and alignment as they were, so its description
    // need not differ. The modified flag and the new frame are still expected of it.
    if (std::string(step.what) != "right again") {
      EXPECT_NE(text.TextData.SaveToString(), before) << step.what << ": a new description is a new picture";
    }
  }
  // The page shows what the layer holds.
  e.TextToComponents();
  // The last alignment click left all three buttons up, yet align[2] is down again here, because
  // the page is refilled from the stored tahRight.
  EXPECT_FALSE(e.Text2D.bold->isChecked());
  EXPECT_TRUE(e.Text2D.italic->isChecked());
  EXPECT_TRUE(e.Text2D.align[2]->isChecked());
}

// The steps accumulate here too. They start from a bold, centred text, which is why the first
// click on "bold" turns it off and the later rows keep it false.
TEST_F(EditorTextPagesTest, The3DStyleAndAlignmentButtonsWriteTheLayerAndRebuildIt) {
  TFormEditor& e = *editor;
  engine::TOrvLayer3DText& text = add3D();
  ASSERT_TRUE(text.fBold) << "a new 3D text is bold";
  // Both pages use the same set of control pointers, so this one is checked before a step clicks
  // it.
  ASSERT_NE(e.Text3D.underline, nullptr);
  EXPECT_TRUE(e.Text3D.bold->isChecked());
  struct Step {
    const char* what;
    QToolButton* button;
    bool bold, italic, underline;
    engine::TLayerTextAlignment align;
  };
  // The left button writes TLayerTextAlignmentSimple; centre and right have values named after
  // them.
  const Step steps[] = {
      {"bold off", e.Text3D.bold, false, false, false, engine::TLayerTextAlignmentCenter},
      {"italic", e.Text3D.italic, false, true, false, engine::TLayerTextAlignmentCenter},
      {"underline", e.Text3D.underline, false, true, true, engine::TLayerTextAlignmentCenter},
      {"left", e.Text3D.align[0], false, true, true, engine::TLayerTextAlignmentSimple},
      {"right", e.Text3D.align[2], false, true, true, engine::TLayerTextAlignmentRight},
  };
  for (const Step& step : steps) {
    // Both counters go on growing through the test, so a step compares against its own starting
    // values.
    const int rebuilds = e.Rebuilds3DText;
    const int framesBefore = frames();
    step.button->click();
    ASSERT_TRUE(e.TimerUpdate3dText.isActive()) << step.what;
    e.TimerUpdate3dTextTimer();
    EXPECT_EQ(text.fBold, step.bold) << step.what;
    EXPECT_EQ(text.fItalic, step.italic) << step.what;
    EXPECT_EQ(text.fUnderline, step.underline) << step.what;
    EXPECT_EQ(text.fAlignment, step.align) << step.what;
    // One click costs one rebuild of the 3D text and one frame.
    EXPECT_EQ(e.Rebuilds3DText, rebuilds + 1) << step.what;
    EXPECT_EQ(frames(), framesBefore + 1) << step.what;
  }
  EXPECT_FALSE(e.Text3D.align[0]->isChecked()) << "one alignment down at a time";
}

TEST_F(EditorTextPagesTest, SwatchesTakeTheDialogsColourAtOnceAndACancelChangesNothing) {
  TFormEditor& e = *editor;
  engine::TOrvLayerText& text = add2D();
  // As 0xAARRGGBB, blue (10, 20, 200) is 0xFF0A14C8 and orange (250, 120, 0) is 0xFFFA7800; these
  // are the numbers compared below.
  const QColor blue(10, 20, 200), orange(250, 120, 0);
  {
    // A script lives in a block around a single click, so each dialog meets its own answer.
    ModalScript script;
    answerColour(script, orange);
    e.Text2D.colour->click();
    EXPECT_TRUE(script.done()) << "the colour dialog opened";
  }
  EXPECT_FALSE(e.TimerUpdateText.isActive()) << "written at once, not after the timer";
  EXPECT_EQ(text.TextData.FillSolid(), 0xFFFA7800u);
  // The gradient's and the contour's colours.
  const std::pair<QToolButton*, std::function<raster::Color32()>> swatches[] = {
      {e.Text2D.gradient1, [&] { return text.TextData.FillGradient().Color1(); }},
      {e.Text2D.gradient2, [&] { return text.TextData.FillGradient().Color2(); }},
      {e.Text2D.contourColour, [&] { return text.TextData.ContureColor(); }},
  };
  // "stored" is a function rather than a value, so the layer is read after the click and not when
  // the table is built.
  for (const auto& [swatch, stored] : swatches) {
    ModalScript script;
    answerColour(script, blue);
    swatch->click();
    EXPECT_TRUE(script.done()) << swatch->objectName().toStdString();
    EXPECT_EQ(stored(), 0xFF0A14C8u) << swatch->objectName().toStdString();
  }
  // A half-transparent colour stays as transparent.
  {
    // The show is locked while the test writes to a layer directly, past the editor.
    std::lock_guard lock(show());
    // The page is not refreshed after this, so its swatch still stands for an opaque fill.
    text.TextData.SetFillSolid(0x80FFFFFFu);
  }
  {
    ModalScript script;
    answerColour(script, blue);
    e.Text2D.colour->click();
  }
  // Alpha 0x80 is kept from the old fill and the lower three bytes come from the dialog:
  // 0x80FFFFFF with blue gives 0x800A14C8.
  EXPECT_EQ(text.TextData.FillSolid(), 0x800A14C8u);
  {
    // Orange once more, so that the cancel below starts from a colour known to the test.
    ModalScript script;
    answerColour(script, orange);
    e.Text2D.colour->click();
  }
  // Cancelled: nothing written.
  e.IsModified = false;
  // The whole description is kept, so a cancel that touched any other part of the text would show
  // as well.
  const std::string description = text.TextData.SaveToString();
  {
    ModalScript script;
    answerColour(script, std::nullopt);
    e.Text2D.colour->click();
    EXPECT_TRUE(script.done());
  }
  EXPECT_EQ(text.TextData.SaveToString(), description);
  EXPECT_FALSE(e.IsModified);
  // The comparison includes alpha: the swatch holds the opaque orange even though the fill behind
  // it was made half transparent above.
  EXPECT_EQ(SwatchColour(e.Text2D.colour), orange) << "the swatch keeps its colour";
}

TEST_F(EditorTextPagesTest, DepthAndContourColoursOfA3DTextGoIntoEveryKeyFrame) {
  TFormEditor& e = *editor;
  engine::TOrvLayer3DText& text = add3D();
  // The loops below visit frames 0 and 1, so both must exist.
  ASSERT_EQ(text.mKeyFrames.Count(), 2);
  // "first" is the red component's place among the key-frame values; green and blue follow it at
  // +1 and +2.
  struct Case {
    QToolButton* swatch;
    engine::TKeyFrameValues first;
    QColor colour;
  };
  const Case cases[] = {
      {e.Text3D.depthColour, engine::KeyFrameValueColorZX, QColor(255, 0, 51)},
      {e.Text3D.contourColour, engine::KeyFrameValueConturColorX, QColor(0, 102, 255)},
  };
  for (const Case& c : cases) {
    ModalScript script;
    answerColour(script, c.colour);
    c.swatch->click();
    ASSERT_TRUE(script.done()) << c.swatch->objectName().toStdString();
    for (int frame = 0; frame < 2; ++frame) {
      // A component from 0 to 255 is stored as a fraction of 1: the depth colour (255, 0, 51)
      // becomes 1.0, 0.0 and 0.2 in both frames.
      EXPECT_DOUBLE_EQ(value(text, frame, c.first), c.colour.red() / 255.0) << frame;
      EXPECT_DOUBLE_EQ(value(text, frame, engine::TKeyFrameValues(c.first + 1)), c.colour.green() / 255.0) << frame;
      EXPECT_DOUBLE_EQ(value(text, frame, engine::TKeyFrameValues(c.first + 2)), c.colour.blue() / 255.0) << frame;
    }
  }
  // The fill's colour goes into the fill description.
  ModalScript script;
  answerColour(script, QColor(1, 2, 3));
  e.Text3D.colour->click();
  // This number has red in its lowest byte, unlike the 2D fill: (1, 2, 3) gives 0x030201.
  EXPECT_EQ(text.BackgroundData.SingleColor, 1 | (2 << 8) | (3 << 16));
  // The page shows the key frame's colours again.
  e.Text3DToComponents();
  // The way back from fractions must be exact: 0.2 * 255 is 51 again.
  EXPECT_EQ(SwatchColour(e.Text3D.depthColour), QColor(255, 0, 51));
  EXPECT_EQ(SwatchColour(e.Text3D.contourColour), QColor(0, 102, 255));
  // Between key frames the page shows the layer's own colours (the first
  // key frame's), not what it showed before, and writes them back unchanged.
  for (int frame = 0; frame < 2; ++frame) {
    // Just the red is cleared, in both frames, while the page still shows 255 for it. A refreshed
    // page therefore reads (0, 0, 51) and a stale one (255, 0, 51).
    text.mKeyFrames.GetItems(frame)->KeyFrameValue[std::size_t(engine::KeyFrameValueColorZX)] = 0;
  }
  // -1 makes no key frame current.
  text.mKeyFrames.SetCurrent(-1);
  e.Text3DToComponents();
  EXPECT_EQ(SwatchColour(e.Text3D.depthColour), QColor(0, 0, 51));
  // Had the page kept its old red of 255, this would put 1.0 into the frames.
  e.ComponentsTo3DText();
  for (int frame = 0; frame < 2; ++frame) EXPECT_DOUBLE_EQ(value(text, frame, engine::KeyFrameValueColorZX), 0) << frame;
}

TEST_F(EditorTextPagesTest, TextureWithoutATextureOpensThePickerAndItsEmptyOkIsACancel) {
  TFormEditor& e = *editor;
  // The picture must be in the folder before the gallery opens; the test later picks it as item 0.
  const std::string stone = folder.picture("Textures", "stone.png", kGreen);
  // The same steps run for both pages, and the layer is deleted at the end of a pass, so the next
  // text is layer 2 again.
  for (TFormEditor::TextControls* page : {&e.Text2D, &e.Text3D}) {
    SCOPED_TRACE(page->threeD ? "3D" : "2D");
    if (page->threeD) {
      add3D();
    } else {
      add2D();
    }
    ASSERT_TRUE(page->textureName->text().isEmpty());
    e.IsModified = false;
    int opened = 0;
    {
      ModalScript script;
      // Capturing by reference works because the handler runs during the click below, while
      // "opened" is still in scope.
      script.then("FormGallery", [&](QWidget& window) {
        ++opened;
        auto& gallery = static_cast<TFormGallery&>(window);
        EXPECT_EQ(gallery.GalleryFolderName, "Textures");
        // -1 means that nothing is selected.
        EXPECT_EQ(gallery.BrowserGallery->selectedIndex(), -1);
        gallery.ButtonOkClick();  // nothing chosen
      });
      // Fill choice 2 is the texture; 0 is the plain colour and 1 the gradient.
      page->fillChoices[2]->click();
      EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(page->texture->isVisibleTo(page->fillBox)) << "the texture row shows";
    // Both timers are looked at, as the loop covers the page of either.
    EXPECT_FALSE(e.TimerUpdateText.isActive() || e.TimerUpdate3dText.isActive()) << "nothing to write";
    EXPECT_FALSE(e.IsModified) << "an OK without a choice is a cancel";
    // "Выбрать..." with a texture chosen writes it at once.
    {
      ModalScript script;
      script.then("FormGallery", [&](QWidget& window) {
        auto& gallery = static_cast<TFormGallery&>(window);
        QListView& view = *gallery.BrowserGallery;
        // Selects through the view's selection model, which is what selectedIndex() must then
        // report.
        view.selectionModel()->select(view.model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
        EXPECT_EQ(gallery.BrowserGallery->selectedIndex(), 0);
        gallery.ButtonOkClick();
      });
      page->texture->click();
      EXPECT_TRUE(script.done());
    }
    EXPECT_EQ(page->textureName->text().toStdString(), stone);
    EXPECT_TRUE(e.IsModified);
    if (page->threeD) {
      engine::TOrvLayer3DText& text = text3D(layer(2));
      EXPECT_EQ(text.BackgroundData.BackgroundType, engine::btTexture);
      EXPECT_EQ(text.BackgroundData.TextureFile, stone);
    } else {
      engine::TOrvLayerText& text = text2D(layer(2));
      EXPECT_EQ(text.TextData.FillMode(), engine::tfmTexture);
      EXPECT_EQ(text.TextData.FillTextureName(), stone);
    }
    // With a texture the choice only restarts the timer.
    page->fillChoices[0]->click();
    page->fillChoices[2]->click();
    EXPECT_TRUE(e.TimerUpdateText.isActive() || e.TimerUpdate3dText.isActive());
    // The layer is about to be deleted, so no delayed write may remain pending for it.
    e.TimerUpdateText.stop();
    e.TimerUpdate3dText.stop();
    {
      std::lock_guard lock(show());
      slide().Delete(2);
    }
    // Lets the editor take in the deletion before the next pass adds its text.
    pump();
  }
}

TEST_F(EditorTextPagesTest, FillChoicesShowTheirRowsAndHeights) {
  TFormEditor& e = *editor;
  add2D();
  TFormEditor::TextControls& page = e.Text2D;
  struct Row {
    int choice;
    bool colour, gradient, texture;
    int rowHeight, groupHeight;
  };
  // The group is 70 higher than its row in both cases: 58 + 70 = 128 and 28 + 70 = 98. The
  // gradient comes first, so the second row also proves that the box shrinks back.
  const Row rows[] = {{1, false, true, false, 58, 128}, {0, true, false, false, 28, 98}};
  for (const Row& row : rows) {
    e.TextFillChoiceClick(page, row.choice);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(page.fillChoices[std::size_t(i)]->isChecked(), i == row.choice) << row.choice;
    EXPECT_EQ(page.colour->isVisibleTo(page.fillBox), row.colour) << row.choice;
    EXPECT_EQ(page.gradientRow->isVisibleTo(page.fillBox), row.gradient) << row.choice;
    EXPECT_EQ(page.texture->isVisibleTo(page.fillBox), row.texture) << row.choice;
    // Measured for the plain colour as well, where the gradient row is hidden but must still have
    // its height of 28.
    EXPECT_EQ(page.gradientRow->height(), row.rowHeight) << row.choice;
    EXPECT_EQ(page.fillBox->height(), row.groupHeight) << row.choice;
  }
  // A click on the checked choice keeps it checked.
  page.fillChoices[0]->click();
  EXPECT_TRUE(page.fillChoices[0]->isChecked());
}

TEST_F(EditorTextPagesTest, TheGradientComboKeepsStoredStylesAndItsFirstItemCannotBeChosen) {
  TFormEditor& e = *editor;
  engine::TOrvLayerText& text = add2D();
  auto* items = qobject_cast<QStandardItemModel*>(e.ComboBoxTextGradient->model());
  // Single items can be disabled through a QStandardItemModel, and the cast gives null for another
  // kind of model.
  ASSERT_NE(items, nullptr);
  // A first item that cannot be chosen, followed by 23 styles.
  ASSERT_EQ(items->rowCount(), 24);
  EXPECT_FALSE(items->item(0)->isEnabled());
  struct Case {
    engine::TGR32_GradientStyle stored;
    const char* item;
  };
  const Case cases[] = {
      {engine::TGR32_GradientStyle::RadialC, "Радиальный центральный"},
      {engine::TGR32_GradientStyle::LinearV, "Вертикальный"},
      {engine::TGR32_GradientStyle::Butterfly, "В форме бабочки"},
  };
  for (const Case& c : cases) {
    {
      std::lock_guard lock(show());
      text.TextData.SetFillMode(engine::tfmGradient);
      text.TextData.FillGradient().SetStyle(c.stored);
    }
    // A round trip: layer to page, then page to layer. A style that the combo could not show would
    // come back as a different one.
    e.TextToComponents();
    EXPECT_EQ(e.ComboBoxTextGradient->currentText().toStdString(), c.item);
    // Written back unchanged: stored styles draw as before.
    e.ComponentsToText();
    EXPECT_EQ(text.TextData.FillGradient().Style(), c.stored) << c.item;
  }
  // Item k chooses style k - 1.
  e.ComboBoxTextGradient->setCurrentIndex(12);
  e.ComponentsToText();
  EXPECT_EQ(int(text.TextData.FillGradient().Style()), 11);
}

TEST_F(EditorTextPagesTest, TheListsAndTheCameraButtonsPicturesAreResourcesOfTheProgram) {
  // Pairs of a picture's number and the side of its square in pixels.
  for (const auto& [number, side] : {std::pair{kListIconPhoto, 16}, {kListIconText, 16}, {kListIconShape, 16},
                                     {kListIconClipart, 16}, {kCameraIconLayers, 24}, {kCameraIconCamera, 24}}) {
    const QPixmap pixmap = EditorPicture(number);
    ASSERT_FALSE(pixmap.isNull()) << number;
    EXPECT_EQ(pixmap.size(), QSize(side, side)) << number;
    // Something is drawn, and not everywhere.
    const QImage image = pixmap.toImage();
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
      // Counts pixels more than half opaque. A 16-pixel picture has 256, so the count must be
      // above 32 and below 256; for 24 pixels the limits are 72 and 576.
      for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
    }
    EXPECT_GT(opaque, side * side / 8) << number;
    EXPECT_LT(opaque, side * side) << number;
  }
  // A number without a picture gives a null pixmap.
  EXPECT_TRUE(EditorPicture(13).isNull());
  for (int which = 0; which < 3; ++which) EXPECT_FALSE(TextAlignIcon(which).isNull()) << which;
  // The camera button shows picture 20 until camera mode shows 19.
  TFormEditor& e = *editor;
  // Both sides are converted to one format, so that the image comparison is about pixels and not
  // about how they are stored.
  const auto shown = [&] { return e.ButtonCamera->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32); };
  const auto picture = [](int number) { return EditorPicture(number).toImage().convertToFormat(QImage::Format_ARGB32); };
  EXPECT_EQ(shown(), picture(kCameraIconCamera));
  e.ButtonCameraClick();
  EXPECT_EQ(shown(), picture(kCameraIconLayers));
}

}  // namespace
}  // namespace zt::app
