// The slide editor's layer operations on the recording render thread: the
// buttons' enabling, the layer clipboard, delete, duplicate, the list's
// captions and clicks, replacing pictures and masks (registered with both
// texture managers), the 3D text notice, unreadable photos, and the picture
// picker and the one-line input on their own.

#include "editor/editor_layers_fixture.h"

namespace zt::app {
namespace {

TEST_F(EditorLayersTest, ButtonsFollowTheSelectionTheListEndsAndCameraMode) {
  TFormEditor& e = *editor;
  // The background is not listed, so the two rows of the list are layers 1 and 2, and the rows
  // below name layer indexes, not list rows.
  e.AddEllipseClick();  // a second listed layer, on top
  ASSERT_EQ(e.ListBoxLayers->count(), 2);
  struct Row {
    int layerIndex;  // -1: none selected
    bool camera;
    bool add, cut, paste, align, up, down;
  };
  e.ButtonCopyClick();  // nothing selected yet: the clipboard stays as it was
  select(1);
  // This fills the clipboard, which is why paste is expected to be enabled in the rows below even
  // when no layer is selected.
  e.ButtonCopyClick();
  ASSERT_NE(TFormEditor::LayerClipboard(), nullptr);
  const Row rows[] = {
      {-1, false, true, false, true, false, false, false},
      {1, false, true, true, true, true, true, false},  // the first item: not down
      {2, false, true, true, true, true, false, true},  // the last item: not up
      {2, true, false, true, false, false, false, true},
  };
  for (const Row& row : rows) {
    // The camera flag is set directly, because the camera button would also select a camera layer
    // and the ellipse has to stay selected.
    slide().UseCamera = row.camera;
    if (row.layerIndex < 0) {
      // select() cannot be used here: it reaches for the key frames of the chosen layer, and -1
      // names none.
      slide().setSelected(-1);
      pump();
    } else {
      select(row.layerIndex);
    }
    const std::string at = "layer " + std::to_string(row.layerIndex) + (row.camera ? " camera" : "");
    EXPECT_EQ(e.ButtonAddLayer->isEnabled(), row.add) << at;
    EXPECT_EQ(e.ButtonCut->isEnabled(), row.cut) << at;
    EXPECT_EQ(e.ButtonCopy->isEnabled(), row.cut) << at;
    EXPECT_EQ(e.ButtonDelete->isEnabled(), row.cut) << at;
    EXPECT_EQ(e.ButtonPaste->isEnabled(), row.paste) << at;
    EXPECT_EQ(e.ButtonAlign->isEnabled(), row.align) << at;
    EXPECT_EQ(e.ButtonLayerUp->isEnabled(), row.up) << at;
    EXPECT_EQ(e.ButtonLayerDown->isEnabled(), row.down) << at;
    // The panel menu's items follow their buttons ("Дублировать" that of copy).
    EXPECT_EQ(e.PopupMenuEdit->findChild<QAction*>("ItemDuplicate")->isEnabled(), row.cut) << at;
    EXPECT_EQ(e.PopupMenuEdit->findChild<QAction*>("ItemPaste")->isEnabled(), row.paste) << at;
  }
}

TEST_F(EditorLayersTest, PastingTwiceStacksTheSecondCopyAboveTheFirst) {
  TFormEditor& e = *editor;
  select(1);
  e.ButtonCopyClick();
  e.ButtonPasteClick();
  const engine::TLayer* first = slide().GetCurrentLayer();
  e.ButtonPasteClick();
  const engine::TLayer* second = slide().GetCurrentLayer();
  // The four are the background, the rectangle and the two copies. Each paste selects its copy,
  // which is how the pointers above were obtained.
  ASSERT_EQ(slide().Count(), 4);
  ASSERT_NE(first, second);
  EXPECT_GT(first->renderLevel, layer(1).renderLevel);
  EXPECT_GT(second->renderLevel, first->renderLevel);
  EXPECT_EQ(slide().GetItems(3), second) << "the slide is sorted by level: the second copy is drawn last";
  EXPECT_EQ(second->kind(), engine::TLayerKind::OrvRectangle);
  EXPECT_TRUE(e.IsModified);
}

TEST_F(EditorLayersTest, CutAsksNothingDeleteAsksAndNoKeepsTheLayer) {
  TFormEditor& e = *editor;
  select(1);
  e.ButtonCutClick();
  EXPECT_TRUE(world->boxes.shown().empty());
  EXPECT_EQ(slide().Count(), 1);
  EXPECT_TRUE(e.IsModified);
  // The cut has put the rectangle on the clipboard, so the paste brings it back, selected, as the
  // layer the delete button acts on.
  e.ButtonPasteClick();
  ASSERT_EQ(slide().Count(), 2);
  e.IsModified = false;
  // The answer is queued before the click, since the question is put and answered inside the
  // handler.
  world->boxes.addAnswer(IDNO);
  e.ButtonDeleteClick();
  // The list holds each box shown since the test began, so a single entry also shows that cut and
  // paste asked nothing.
  ASSERT_EQ(boxTexts(), std::vector<std::string>{texts::kDeleteLayerQuestion});
  EXPECT_EQ(slide().Count(), 2);
  EXPECT_FALSE(e.IsModified);
  world->boxes.addAnswer(IDYES);
  e.ButtonDeleteClick();
  EXPECT_EQ(slide().Count(), 1);
  EXPECT_TRUE(e.IsModified);
}

TEST_F(EditorLayersTest, DuplicateLiesRightAndBelowOnTopAndSelected) {
  TFormEditor& e = *editor;
  e.AddEllipseClick();
  select(1);  // the rectangle, below the ellipse
  // The position is read before the click and compared with the copy's. The rectangle is chosen
  // because it lies below the ellipse: a copy placed just above its source would not be last.
  const double x = value(layer(1), 0, engine::KeyFrameValueTranslateX);
  const double y = value(layer(1), 0, engine::KeyFrameValueTranslateY);
  e.ButtonDuplicateClick();
  ASSERT_EQ(slide().Count(), 4);
  const engine::TLayer* copy = slide().GetCurrentLayer();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy, slide().GetItems(3)) << "on top of the others";
  EXPECT_EQ(copy->kind(), engine::TLayerKind::OrvRectangle);
  // Both offsets are positive 0.15, since X grows to the right and Y downwards.
  EXPECT_NEAR(value(*copy, 0, engine::KeyFrameValueTranslateX), x + 0.15, 1e-9);
  EXPECT_NEAR(value(*copy, 0, engine::KeyFrameValueTranslateY), y + 0.15, 1e-9);
  EXPECT_TRUE(e.IsModified);
}

TEST_F(EditorLayersTest, ListCaptionsByKind) {
  TFormEditor& e = *editor;
  const std::string clipart = folder.picture("Textures", "sunny day.png", kRed);
  const std::string photo = folder.picture("Textures", "beach.png", kGreen);
  {
    std::lock_guard lock(show());
    ASSERT_NE(engine::AddClipartLayer(&slide(), clipart, nullptr, 0.4), nullptr);
    ASSERT_NE(engine::AddPhotoLayer(&slide(), photo, nullptr, 0.4, engine::fpmFit), nullptr);
    ASSERT_NE(engine::AddTextLayer(&slide(), "a", nullptr), nullptr);
    ASSERT_NE(engine::AddStarLayer(&slide(), nullptr), nullptr);
    ASSERT_NE(engine::AddEllipseLayer(&slide(), nullptr), nullptr);
    ASSERT_NE(engine::AddTriangleLayer(&slide(), nullptr), nullptr);
  }
  // Layers put straight into the slide have not gone through the editor's own handlers, so the
  // flag is raised by hand and the next pump lists them. Other tests that add layers this way do
  // the same.
  e.mWasCreate = 1;
  pump();
  std::vector<std::string> captions;
  for (int row = 0; row < e.ListBoxLayers->count(); ++row) captions.push_back(e.ListBoxLayers->item(row)->text().toStdString());
  // The rectangle of the fixture comes first. A clipart shows the first word of its file name, so
  // "sunny day.png" gives "sunny", while a photo shows the whole name with its extension. A text
  // layer shows its kind and not its text, which is "a" here.
  const std::vector<std::string> expected = {"Прямоугольник", "Клипарт - sunny", "beach.png", "Текст",
                                             "Звезда",        "Овал",            "Треугольник"};
  EXPECT_EQ(captions, expected) << "the background is not listed";
}

TEST_F(EditorLayersTest, AClickTakesLayerIndexZeroAndAsksBetweenKeyFrames) {
  TFormEditor& e = *editor;
  {
    std::lock_guard lock(show());
    // Index 0 is a valid layer and -1 means none, so code that took 0 for "nothing selected" would
    // fail here.
    slide().Delete(0);  // no background: the rectangle is layer 0
  }
  e.mWasCreate = 1;
  pump();
  ASSERT_EQ(e.ListBoxLayers->count(), 1);
  // Each row carries the index of its layer as user data, because row and layer numbers differ
  // whenever an unlisted layer lies below.
  ASSERT_EQ(e.ListBoxLayers->item(0)->data(Qt::UserRole).toInt(), 0);
  layer(0).mKeyFrames.SetCurrent(0);
  e.ListBoxLayersClick(0);
  EXPECT_EQ(slide().getSelected(), 0);
  EXPECT_TRUE(world->boxes.shown().empty()) << "on a key frame nothing is asked";
  slide().setSelected(-1);
  // A current key frame of -1 means that the time lies between key frames, which is when the click
  // asks whether to add one.
  layer(0).mKeyFrames.SetCurrent(-1);
  world->boxes.addAnswer(IDNO);
  e.ListBoxLayersClick(0);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{texts::kEditorAddKeyFrameHere});
  // Answering no refuses the key frame only; the clicked layer is selected all the same.
  EXPECT_EQ(slide().getSelected(), 0);
}

TEST_F(EditorLayersTest, ReplacingAPhotoRegistersTheNewPictureInBothManagersAndTheSameOneChangesNothing) {
  TFormEditor& e = *editor;
  const std::string red = folder.picture("Textures", "red.png", kRed);
  const std::string green = folder.picture("Textures", "green.png", kGreen);
  engine::TLayerImage& photo = photoLayer(red);
  e.mWasCreate = 1;
  select(2);
  ASSERT_EQ(&layer(2), &photo);
  e.IsModified = false;
  // The same file named in other letters.
  std::string upper = red;
  // The last seven characters are "red.png", so only the file name changes case and the folder
  // stays as it is. The picker's answer then differs from the stored path in letters alone, which
  // must count as the same picture.
  upper.replace(upper.size() - 7, 7, "RED.PNG");
  world->dialogs->openAnswers.push_back(upper);
  e.ButtonReplacePhotoClick();
  EXPECT_FALSE(e.IsModified);
  EXPECT_EQ(pathIn(1, photo.mTextureId), red);
  world->dialogs->openAnswers.push_back(green);
  e.ButtonReplacePhotoClick();
  EXPECT_TRUE(e.IsModified);
  // The layer holds one id, and both managers have to know it: slot 1 for the editor and slot 0
  // for the main preview, which draws the same slide.
  EXPECT_EQ(pathIn(1, photo.mTextureId), green);
  EXPECT_EQ(pathIn(0, photo.mTextureId), green) << "the main preview knows it too";
  EXPECT_EQ(TFormEditor::LayerPicturePath(photo, false), green);
}

TEST_F(EditorLayersTest, AClipartIsReplacedFromItsOwnCategoryAndTheListNamesTheNewPicture) {
  TFormEditor& e = *editor;
  // The numbers differ from the folders' places in the list: Nature comes second by name but is
  // number 5. A category taken from the position would therefore be noticed below.
  for (const char* category : {"Clipart/005.Nature", "Clipart/003.Buildings"}) {
    std::filesystem::create_directories(folder.path(category));
  }
  const std::string sun = folder.picture("Clipart/005.Nature", "sunny day.png", kRed);
  const std::string house = folder.picture("Clipart/003.Buildings", "house two.png", kGreen);
  engine::TLayer* clipart = nullptr;
  {
    std::lock_guard lock(show());
    clipart = engine::AddClipartLayer(&slide(), sun, nullptr, 0.4);
  }
  ASSERT_NE(clipart, nullptr);
  e.mWasCreate = 1;
  select(2);
  ASSERT_EQ(&layer(2), clipart);
  // The row is found by the layer index it carries. An empty string means that the layer is not
  // listed.
  const auto caption = [&e] {
    for (int row = 0; row < e.ListBoxLayers->count(); ++row) {
      if (e.ListBoxLayers->item(row)->data(Qt::UserRole).toInt() == 2) return e.ListBoxLayers->item(row)->text().toStdString();
    }
    return std::string();
  };
  ASSERT_EQ(caption(), "Клипарт - sunny");
  struct Asked {
    std::string current;
    int category;
    std::string ok;
  };
  std::vector<Asked> asked;
  world->context.chooseClipart = [&](QWidget*, const std::string& current, int category, const std::string& ok) {
    asked.push_back({current, category, ok});
    return std::optional<std::string>(house);
  };
  e.ButtonReplaceClipartClick();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].current, sun);
  EXPECT_EQ(asked[0].category, 5) << "categories are numbered from 1";
  EXPECT_EQ(asked[0].ok, "Заменить");
  EXPECT_EQ(TFormEditor::LayerPicturePath(*clipart, false), house);
  // No pump runs between the click and this check, so the handler itself has to renew the line in
  // the list.
  EXPECT_EQ(caption(), "Клипарт - house");

  // A replaced photo's line names its new file as well.
  const std::string green = folder.picture("Textures", "green.png", kGreen);
  // The clipart is layer 2 by now, so the photo becomes layer 3.
  engine::TLayerImage& photo = photoLayer(folder.picture("Textures", "red.png", kRed));
  e.mWasCreate = 1;
  select(3);
  ASSERT_EQ(&layer(3), &photo);
  world->dialogs->openAnswers.push_back(green);
  e.ButtonReplacePhotoClick();
  bool named = false;
  for (int row = 0; row < e.ListBoxLayers->count(); ++row) {
    if (e.ListBoxLayers->item(row)->data(Qt::UserRole).toInt() == 3) named = e.ListBoxLayers->item(row)->text() == "green.png";
  }
  EXPECT_TRUE(named);
}

TEST_F(EditorLayersTest, AMaskChosenInThePickerIsRegisteredInBothManagersAndClearedAgain) {
  TFormEditor& e = *editor;
  const std::string photo = folder.picture("Textures", "photo.png", kRed);
  const std::string mask = folder.picture("Masks", "oval.png", kGreen);
  engine::TLayerImage& image = photoLayer(photo);
  e.mWasCreate = 1;
  select(2);
  EXPECT_EQ(e.PhotoMask.pick->text().toStdString(), texts::kChooseMask);
  EXPECT_FALSE(e.PhotoMask.clear->isEnabled());
  ModalScript script;
  // The picker runs modally inside ButtonMaskClick(), so the steps to take in it have to be
  // registered before the click.
  script.then("FormGallery", [](QWidget& window) {
    auto& gallery = static_cast<TFormGallery&>(window);
    ASSERT_EQ(gallery.Files().size(), 1u);
    gallery.BrowserGallery->SelectOnly(0);
    gallery.ButtonOkClick();
  });
  e.ButtonMaskClick();
  EXPECT_TRUE(script.done());
  // As with a photo, the mask's id has to lead to the same file in both managers.
  EXPECT_EQ(pathIn(1, image.mMaskId), mask);
  EXPECT_EQ(pathIn(0, image.mMaskId), mask);
  EXPECT_TRUE(e.IsModified);
  // The caption and the clear button follow the layer at the next pump, so they are checked only
  // after it.
  pump();
  EXPECT_EQ(e.PhotoMask.pick->text().toStdString(), texts::kReplaceMask);
  EXPECT_TRUE(e.PhotoMask.clear->isEnabled());
  e.ButtonClearMaskClick();
  EXPECT_FALSE(engine::IsValidID(image.mMaskId));
  pump();
  EXPECT_FALSE(e.PhotoMask.clear->isEnabled());
}

TEST_F(EditorLayersTest, APickerClosedWithNothingSelectedChangesNoMask) {
  TFormEditor& e = *editor;
  folder.picture("Masks", "oval.png", kGreen);
  engine::TLayerImage& image = photoLayer(folder.picture("Textures", "photo.png", kRed));
  e.mWasCreate = 1;
  select(2);
  e.IsModified = false;
  ModalScript script;
  // OK is pressed with no picture selected, which hands back an empty file name; the editor has to
  // treat that like a cancel.
  script.then("FormGallery", [](QWidget& window) { static_cast<TFormGallery&>(window).ButtonOkClick(); });
  e.ButtonMaskClick();
  EXPECT_TRUE(script.done());
  EXPECT_FALSE(engine::IsValidID(image.mMaskId));
  EXPECT_FALSE(e.IsModified);
}

TEST_F(EditorLayersTest, AnUnreadablePhotoAmongGoodOnesIsNamedOnceAndTheGoodOnesAreTaken) {
  TFormEditor& e = *editor;
  const std::string good1 = folder.picture("Textures", "one.png", kRed);
  const std::string good2 = folder.picture("Textures", "two.png", kGreen);
  const std::string bad = folder.path("Textures/broken.jpg");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the editor tries to read it.
  std::ofstream(bad) << "not a picture";
  // The broken file stands between the good ones, so the test fails if loading stops at the first
  // error.
  world->dialogs->openManyAnswers.push_back({good1, bad, good2});
  e.AddPhotoClick();
  ASSERT_EQ(slide().Count(), 4) << "two photos added";
  // A single box with the broken file's path on its second line shows that the file is reported
  // once.
  EXPECT_EQ(boxTexts(), std::vector<std::string>{std::string(texts::kCannotOpenPicture) + "\n" + bad});
  EXPECT_EQ(TFormEditor::LayerPicturePath(*slide().GetCurrentLayer(), false), good2) << "the last one is selected";
  EXPECT_EQ(e.PageControl->currentWidget(), e.PageLayer);
}

TEST_F(EditorLayersTest, TheNoticeComesBeforeASecond3DTextOnlyAndItsSuppressionOutlivesTheEditor) {
  int notices = 0;
  ModalScript script;
  script.then("FormAfter3dText", [&](QWidget& window) {
    ++notices;
    // Ticking the box before accepting is what turns the notice off; the third text below then
    // comes without it.
    window.findChild<QCheckBox*>("CheckBoxNoShow")->setChecked(true);
    static_cast<QDialog&>(window).accept();
  });
  editor->Add3DTextClick();
  EXPECT_EQ(notices, 0) << "the first 3D text comes without a notice";
  editor->Add3DTextClick();
  EXPECT_EQ(notices, 1);
  editor->Add3DTextClick();
  EXPECT_EQ(notices, 1) << "turned off";
  // A new editor (as after a restart; the unsaved slide comes back as it
  // was) reads the stored choice.
  editor.reset();
  // The first editor was dropped without saving, so its three texts are gone and the count of 3D
  // texts starts again from none.
  preview->PrepareEditor();
  editor = std::make_unique<TFormEditor>(*form, world->context);
  editor->VectorFontNames = [] { return std::vector<std::string>{"Font"}; };
  editor->show();
  editor->Add3DTextClick();
  // This is the second 3D text of the new editor and would bring the notice if the choice had been
  // kept only in the old one.
  editor->Add3DTextClick();
  EXPECT_EQ(notices, 1);
  int count3D = 0;
  for (int i = 0; i < slide().Count(); ++i) count3D += layer(i).kind() == engine::TLayerKind::Orv3DText;
  EXPECT_EQ(count3D, 2);
}

TEST_F(EditorLayersTest, Without3DFontsNo3DTextIsAdded) {
  editor->VectorFontNames = [] { return std::vector<std::string>(); };
  editor->Add3DTextClick();
  EXPECT_EQ(boxTexts(), std::vector<std::string>{texts::kNo3DTextFonts});
  // The background and the rectangle are all that is left on the slide.
  EXPECT_EQ(slide().Count(), 2);
}

// ---- camera mode, the background and the shape options

TEST_F(EditorLayersTest, CameraModeAddsItsLayerOnceReusesItAndSwapsThePages) {
  TFormEditor& e = *editor;
  auto cameras = [&] {
    int n = 0;
    // isCamera() adds 1 for each camera layer, so a second one made by mistake would show as 2.
    for (int i = 0; i < slide().Count(); ++i) n += layer(i).isCamera();
    return n;
  };
  ASSERT_EQ(cameras(), 0);
  e.ButtonCameraClick();
  EXPECT_TRUE(slide().UseCamera.load());
  EXPECT_EQ(cameras(), 1);
  ASSERT_NE(slide().GetCurrentLayer(), nullptr);
  EXPECT_TRUE(slide().GetCurrentLayer()->isCamera()) << "the camera layer is selected";
  struct Look {
    bool slideTab, cameraPanel, layerParams;
    std::string button, animationCaption, keyFramesTitle;
  };
  auto look = [&] {
    // Visibility is asked relative to the page, so the answer does not depend on which tab is open
    // at the moment.
    return Look{e.PageControl->isTabVisible(e.PageControl->indexOf(e.PageSlide)), e.PanelCamera->isVisibleTo(e.PageAnimation),
                e.PanelLayerParams->isVisibleTo(e.PageAnimation), e.ButtonCamera->text().toStdString(),
                e.PageControl->tabText(e.PageControl->indexOf(e.PageAnimation)).toStdString(),
                e.LabelKeyFrames->text().toStdString()};
  };
  Look camera = look();
  EXPECT_FALSE(camera.slideTab);
  EXPECT_TRUE(camera.cameraPanel);
  EXPECT_FALSE(camera.layerParams);
  EXPECT_EQ(camera.button, texts::kCameraLayers);
  EXPECT_EQ(camera.animationCaption, texts::kCameraAnimation);
  EXPECT_EQ(camera.keyFramesTitle, texts::kCameraKeyFramesTitle);
  EXPECT_EQ(e.PageControl->currentWidget(), e.PageAnimation);
  // The tabs are 150 pixels wide in camera mode and 85 otherwise, and indexOf() gives -1 when the
  // style sheet lacks the width.
  EXPECT_NE(e.PageControl->tabBar()->styleSheet().indexOf("150px"), -1);

  e.ButtonCameraClick();
  EXPECT_FALSE(slide().UseCamera.load());
  EXPECT_EQ(slide().GetCurrentLayer(), nullptr) << "leaving deselects";
  Look layers = look();
  EXPECT_TRUE(layers.slideTab);
  EXPECT_FALSE(layers.cameraPanel);
  EXPECT_TRUE(layers.layerParams);
  EXPECT_EQ(layers.button, texts::kCameraControl);
  EXPECT_EQ(layers.animationCaption, texts::kEditorPageAnimation);
  EXPECT_EQ(layers.keyFramesTitle, texts::kEditorKeyFramesTitle);
  EXPECT_EQ(e.PageControl->currentWidget(), e.PageSlide);
  EXPECT_NE(e.PageControl->tabBar()->styleSheet().indexOf("85px"), -1);

  e.ButtonCameraClick();
  // The camera layer stayed in the slide when camera mode was left, so entering again has to find
  // it instead of adding another.
  EXPECT_EQ(cameras(), 1) << "entering again reuses the camera layer";
  EXPECT_TRUE(slide().GetCurrentLayer()->isCamera());
}

TEST_F(EditorLayersTest, CameraResetAsksAndPutsTheCameraValuesAtZero) {
  TFormEditor& e = *editor;
  e.ButtonCameraClick();
  engine::TLayer* camera = slide().GetCurrentLayer();
  ASSERT_NE(camera, nullptr);
  camera->mKeyFrames.SetCurrent(0);
  // Values other than zero are written straight into the key frame, so that the reset has
  // something to change. The pump after them brings the controls in line with the frame.
  camera->mKeyFrames.GetItems(0)->KeyFrameValue[std::size_t(engine::KeyFrameValueAngleOXY)] = 30;
  camera->mKeyFrames.GetItems(0)->KeyFrameValue[std::size_t(engine::KeyFrameValueTranslateX)] = 1.5;
  pump();
  world->boxes.addAnswer(IDYES);
  e.ButtonResetKeyFrameClick();
  EXPECT_EQ(boxTexts(), std::vector<std::string>{texts::kCameraResetQuestion});
  // The reset does not write the key frame at once: it starts the timer, and the values reach the
  // frame when the handler runs.
  ASSERT_TRUE(e.TimerUpdateKeyFrame.isActive()) << "the debounce writes them";
  e.TimerUpdateKeyFrameTimer();
  EXPECT_DOUBLE_EQ(value(*camera, 0, engine::KeyFrameValueAngleOXY), 0);
  EXPECT_DOUBLE_EQ(value(*camera, 0, engine::KeyFrameValueTranslateX), 0);
}

TEST_F(EditorLayersTest, TextureWithoutAFileOpensThePickerAndACancelLeavesTheTypeWithoutAFile) {
  TFormEditor& e = *editor;
  {
    std::lock_guard lock(show());
    // The slide's background is replaced by one made from default fill data, which names no
    // texture file. That is the state in which choosing a texture has to open the picker.
    slide().Delete(0);
    engine::TBackgroundData plain;
    ASSERT_TRUE(engine::AddBackgroundLayer(&slide(), &plain, &show()));
  }
  pump();
  // The pointer leads to the live data of the background, so the checks below read through it what
  // the clicks have changed.
  engine::TBackgroundData* data = e.FillData(e.BackgroundFill);
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->TextureFile.empty());
  ModalScript script;
  script.then("FormGallery", [](QWidget& window) {
    EXPECT_EQ(static_cast<TFormGallery&>(window).GalleryFolderName, "Textures");
    static_cast<QDialog&>(window).reject();
  });
  e.FillChoiceClick(e.BackgroundFill, engine::btTexture);
  EXPECT_TRUE(script.done()) << "the texture picker opened";
  // The type changes although no file was chosen, and the slide counts as modified. The page then
  // shows the texture controls and hides the colour ones.
  EXPECT_EQ(data->BackgroundType, engine::btTexture);
  EXPECT_TRUE(data->TextureFile.empty());
  EXPECT_TRUE(e.IsModified);
  EXPECT_TRUE(e.BackgroundFill.texture->isVisibleTo(e.PageSlide));
  EXPECT_FALSE(e.BackgroundFill.colour->isVisibleTo(e.PageSlide));
  // A colour from the dialog, stored as the Windows colour value.
  e.ChooseColour = [](const QColor&) { return std::optional<QColor>(QColor(10, 20, 30)); };
  e.FillChoiceClick(e.BackgroundFill, engine::btColor);
  e.FillColourClick(e.BackgroundFill, 0);
  // Red takes the lowest byte, then green, then blue: 10 + 20 * 256 + 30 * 65536 = 1971210.
  EXPECT_EQ(data->SingleColor, 10 | (20 << 8) | (30 << 16));
}

TEST_F(EditorLayersTest, ShapeOptionsWriteCornerAndStarValuesAfterTheDebounce) {
  TFormEditor& e = *editor;
  select(1);
  ASSERT_EQ(e.PageControlLayer->currentWidget(), e.PageShape);
  EXPECT_TRUE(e.PanelShapeOptions->isVisibleTo(e.PageShape));
  EXPECT_FALSE(e.PanelShapeRays->isVisibleTo(e.PageShape)) << "rays are a star's";
  e.EditShapeThickness->setText("100%");
  e.TimerUpdateShapeTimer();
  // The percentage is scaled for a rectangle: 100% is stored as a corner radius of 0.3.
  EXPECT_DOUBLE_EQ(layer(1).radius3, 0.3);
  e.AddStarClick();
  select(2);
  EXPECT_TRUE(e.PanelShapeRays->isVisibleTo(e.PageShape));
  e.EditShapeThickness->setText("50%");
  e.EditShapeRays->setText("");
  e.TimerUpdateShapeTimer();
  // A star stores the thickness in another field and unscaled, so 50% becomes 0.5.
  EXPECT_DOUBLE_EQ(layer(2).radius2, 0.5);
  EXPECT_EQ(layer(2).numPoints, 5) << "unreadable rays read 5";
  e.AddTriangleClick();
  select(3);
  EXPECT_FALSE(e.PanelShapeOptions->isVisibleTo(e.PageShape)) << "a triangle has no options";
}

// ---- the text pages

TEST_F(EditorTextTest, TypedSizeOneDoesNothingAndTwiceTheShownSizeDoublesTheScales) {
  TFormEditor& e = *editor;
  e.AddTextClick();
  {
    // The text's picture as the loader would measure it.
    std::lock_guard lock(show());
    // No loader measures the text in this test, so its size is set by hand, and the geometry is
    // rebuilt from it before the page works out a letter size.
    layer(2).mWidth = 400;
    layer(2).mHeight = 100;
    layer(2).createGeometry(false);
  }
  select(2);
  ASSERT_EQ(e.PageControlLayer->currentWidget(), e.PageText);
  const int shown = e.ComboBoxTextSize->currentText().toInt();
  // The typed sizes below are 1 and twice the shown one. If the shown size were 1 already, typing
  // 1 would prove nothing.
  ASSERT_GT(shown, 1);
  const double scaleX = value(layer(2), 0, engine::KeyFrameValueScaleX);
  const double scaleY = value(layer(2), 0, engine::KeyFrameValueScaleY);
  e.IsModified = false;
  e.ComboBoxTextSize->setCurrentText("1");
  EXPECT_DOUBLE_EQ(value(layer(2), 0, engine::KeyFrameValueScaleX), scaleX);
  EXPECT_FALSE(e.IsModified);
  e.ComboBoxTextSize->setCurrentText(QString::number(shown * 2));
  // The shown size was rounded: the factor is twice it over the exact size.
  EXPECT_NEAR(value(layer(2), 0, engine::KeyFrameValueScaleX) / scaleX, 2.0, 2.0 / shown);
  // If a shown size of 40 stands for an exact 39.6, typing 80 scales by 80 / 39.6 = 2.02, which
  // lies within the tolerance of 2 / 40 = 0.05.
  EXPECT_NEAR(value(layer(2), 0, engine::KeyFrameValueScaleY) / scaleY, 2.0, 2.0 / shown);
  EXPECT_TRUE(e.IsModified);
}

TEST_F(EditorTextTest, AWiderPictureKeepsEveryKeyFramesCentreAndTheLetterSize) {
  TFormEditor& e = *editor;
  e.AddTextClick();
  secondKeyFrame(layer(2));
  select(2);
  // The picture is 50 pixels wide per letter and 40 high.
  e.TextBitmapSize = [](engine::TTextData& data, int, int& width, int& height) {
    // Only the ratio matters: doubling the text doubles size() and so the width, while the height
    // stays at 40.
    width = int(data.Text().size()) * 50;
    height = 40;
  };
  engine::TFloatRect before[2];
  // The rectangles have to be taken before the text changes, since they are what the new positions
  // are measured against.
  for (int i = 0; i < 2; ++i) before[i] = layer(2).GetPosition(i, show().mBox);
  const std::string text = layer(2).kind() == engine::TLayerKind::OrvText
                               ? static_cast<engine::TOrvLayerText&>(layer(2)).TextData.Text()
                               : std::string();
  e.MemoText->setPlainText(QString::fromStdString(text + text));  // twice as wide
  e.ComponentsToText();
  for (int i = 0; i < 2; ++i) {
    const engine::TKeyFrame& frame = *layer(2).mKeyFrames.GetItems(i);
    // The new position is meaningful only when this flag is set, so it is checked before the
    // rectangle is read.
    ASSERT_TRUE(frame.IsFoundNewPosition) << i;
    const engine::TFloatRect& now = frame.NewPosition;
    EXPECT_NEAR((now.Left + now.Right) / 2, (before[i].Left + before[i].Right) / 2, 1e-5) << i;
    EXPECT_NEAR((now.Top + now.Bottom) / 2, (before[i].Top + before[i].Bottom) / 2, 1e-5) << i;
    // With the centre fixed and the width doubled, each side moves out by half the old width: a
    // text from 2 to 4 becomes one from 1 to 5. The unchanged height shows that the letters keep
    // their size.
    EXPECT_NEAR(now.Right - now.Left, 2 * (before[i].Right - before[i].Left), 1e-5) << i;
    EXPECT_NEAR(now.Bottom - now.Top, before[i].Bottom - before[i].Top, 1e-5) << i;
  }
}

TEST_F(EditorTextTest, AContourChangeSetsBorderInEveryKeyFrameAndRebuildsTwice) {
  TFormEditor& e = *editor;
  e.Add3DTextClick();
  secondKeyFrame(layer(2));
  select(2);
  ASSERT_EQ(e.PageControlLayer->currentWidget(), e.Page3DText);
  e.TrackBar3DContour->setValue(50);
  EXPECT_TRUE(e.TimerUpdate3dText.isActive());
  e.TimerUpdate3dTextTimer();
  // The track bar counts in tenths, so 50 is a border of 5.0, and it goes into both key frames,
  // not just the current one.
  for (int i = 0; i < 2; ++i) EXPECT_DOUBLE_EQ(value(layer(2), i, engine::KeyFrameValueBorder), 5.0) << i;
  EXPECT_EQ(e.Rebuilds3DText, 1);
  // A changed border starts this second timer, whose handler builds the text once more after 200
  // milliseconds.
  ASSERT_TRUE(e.TimerCostylFor3dTextBorder.isActive());
  EXPECT_EQ(e.TimerCostylFor3dTextBorder.interval(), 200);
  e.TimerCostylFor3dTextBorderTimer();
  EXPECT_EQ(e.Rebuilds3DText, 2) << "built once more";
  // The same width again changes no key frame: no second rebuild.
  e.ComponentsTo3DText();
  // The timer was active before its handler ran, so it has been stopped since and not started
  // again by the unchanged width.
  EXPECT_FALSE(e.TimerCostylFor3dTextBorder.isActive());
}

TEST_F(EditorTextTest, ANewTextTakesTheTextStyleUnlessItsSlidesStyleIsUnknown) {
  TFormEditor& e = *editor;
  std::vector<int> applied;
  world->context.findStyle = [](const std::string& name) { return name == "Свадьба" ? 0 : -1; };
  world->context.applyLayerStyle = [&](engine::TSlide&, int, int type, const std::string&) { applied.push_back(type); };
  // Index 3 differs from the text's own type, so the later change to 2 can be seen. Choosing it
  // may start the style timer, which is therefore stopped before the text is added.
  e.ComboBoxTextStyle->setCurrentIndex(3);
  e.TimerUpdateStyle.stop();
  slide().Styled = true;
  slide().StyleName = "Неизвестный";
  e.AddTextClick();
  EXPECT_EQ(e.ComboBoxTextStyle->currentIndex(), 2) << "the page shows the text's own style type";
  EXPECT_FALSE(e.TimerUpdateStyle.isActive()) << "an unknown style is not applied";
  slide().StyleName = "Свадьба";
  e.AddTextClick();
  ASSERT_TRUE(e.TimerUpdateStyle.isActive());
  e.TimerUpdateStyleTimer();
  // One entry shows that the style was applied once, for the second text, and that the text's own
  // type was passed on.
  EXPECT_EQ(applied, std::vector<int>{2});
  EXPECT_EQ(slide().GetCurrentLayer()->StyleType, 2);
}

// ---- the picker and the input on their own

TEST_F(EditorLayersTest, PickerPreselectsIgnoringCaseScrollsToItAndOkWithoutSelectionGivesNothing) {
  std::vector<std::string> files;
  // Counting from 100 gives each name three digits, so order by name is order by number and
  // m139.png is at index 39.
  for (int i = 0; i < 40; ++i) files.push_back(folder.picture("Masks", "m" + std::to_string(100 + i) + ".png", kGreen));
  struct Case {
    std::string preselect;
    int selected;
    bool scrolled;
  };
  std::string upper = files.back();
  upper.replace(upper.size() - 8, 8, "M139.PNG");
  // With no name, or one that is not in the folder, nothing is selected and the list stays at the
  // top. The last name differs from its file in case only and has to be found.
  const Case cases[] = {{"", -1, false}, {folder.path("Masks/none.png"), -1, false}, {upper, 39, true}};
  for (const Case& c : cases) {
    TFormGallery gallery(editor.get(), world->context);
    gallery.GalleryFolderName = "Masks";
    gallery.GalleryFile = c.preselect;
    // The window is too small to show all 40 pictures, so the last one can be seen only after
    // scrolling.
    gallery.resize(500, 400);
    gallery.show();
    ASSERT_EQ(gallery.Files().size(), files.size());
    EXPECT_EQ(gallery.BrowserGallery->selectedIndex(), c.selected) << c.preselect;
    EXPECT_EQ(gallery.BrowserGallery->ScrollY() > 0, c.scrolled) << c.preselect;
    if (c.selected >= 0) {
      const ThumbRect cell = gallery.BrowserGallery->CellRect(c.selected);
      // The bottom of the selected picture must not lie below the visible part, which ends at the
      // scroll position plus the visible height.
      EXPECT_LE(cell.top + gallery.BrowserGallery->thumbnailSize().height(),
                gallery.BrowserGallery->ScrollY() + gallery.BrowserGallery->VisibleHeight());
    }
    gallery.ButtonOkClick();
    EXPECT_EQ(gallery.result(), QDialog::Accepted);
    // The answer is spelled as in the folder, not as in the request, and a requested file that was
    // not found is cleared instead of handed back.
    EXPECT_EQ(gallery.GalleryFile, c.selected >= 0 ? files[std::size_t(c.selected)] : std::string())
        << "the file as it is named in the folder";
  }
}

TEST_F(EditorLayersTest, InputEnablesOkWhileTextIsThereAndAVetoKeepsItOpen) {
  TFormInput input(editor.get());
  int asked = 0;
  bool accept = false;
  // The comma operator counts the call and then returns accept. Both are captured by reference, so
  // setting accept to true later changes the answer of the same check.
  input.Prepare("Заголовок", "Введите имя", [&](TFormInput&, const std::string&) { return ++asked, accept; }, "Сохранить",
                "");
  EXPECT_FALSE(input.ButtonOk->isEnabled()) << "empty from the start";
  EXPECT_EQ(input.ButtonCancel->text().toStdString(), "Отмена");
  EXPECT_EQ(input.ButtonOk->text().toStdString(), "Сохранить");
  input.Edit->setText("Мой шаблон");
  EXPECT_TRUE(input.ButtonOk->isEnabled());
  input.show();
  input.ButtonOk->click();
  // A click on a disabled button does nothing, so one call also shows that OK was enabled by the
  // typed text.
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(input.isVisible()) << "refused: the dialog stays open";
  EXPECT_EQ(input.Text(), "Мой шаблон");
  accept = true;
  input.ButtonOk->click();
  EXPECT_FALSE(input.isVisible());
  EXPECT_EQ(input.result(), QDialog::Accepted);
  // The button follows the text even after the dialog has closed, so an emptied input that is
  // shown again cannot be accepted.
  input.Edit->clear();
  EXPECT_FALSE(input.ButtonOk->isEnabled());
}

}  // namespace
}  // namespace zt::app
