// The editor's adding of layers and their pictures: the add menu, photos,
// texts, 3D texts, shapes and clip-art; replacing a photo's or a clip-art's
// picture, filling and fitting a photo, masks; the inner page of the
// selected layer's kind with its picture previews. Every change of the
// slide's layers is made under the show's lock; every picture the editor
// loads is registered with both texture managers (the editor's, slot 1, and
// the main preview's, slot 0), so that the main preview shows the slide as
// saved.

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <filesystem>

#include "app/editor/core/key_frame_page_enabling.h"
#include "app/editor/core/layer_rules.h"
#include "app/editor/editor_texts.h"
#include "app/editor/form_after_3d_text.h"
#include "app/editor/form_editor.h"
#include "app/editor/form_gallery.h"
#include "app/editor/layer_pictures.h"
#include "app/main/app_context.h"
#include "app/main/file_dialogs.h"
#include "app/main/main_form.h"
#include "app/main/picture_filter.h"
#include "app/main/scope_exit.h"
#include "app/main/ui_texts.h"
#include "app/project/actions_project.h"
#include <GL/gl.h>
#include "engine/layers/layer_adding.h"
#include "engine/layers/layer_placement.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/case_fold.h"
#include "foundation/message_box.h"

namespace zt::app {

namespace {

using editor::KeyFrameLayerKind;

// The scale of added photos and clip-art, and the fit mode of photos.
constexpr double kNewPictureScale = 0.4;

// These are the kinds for which showLayerPage refreshes the mask buttons. Flat text is included,
// while shapes and 3D text are not.
bool isPictureKind(KeyFrameLayerKind kind) {
  return kind == KeyFrameLayerKind::Photo || kind == KeyFrameLayerKind::Picture || kind == KeyFrameLayerKind::Clipart ||
         kind == KeyFrameLayerKind::Text2D;
}

// Registers a file with the editor's texture manager, then the main
// preview's; the handle and sizes of the registration.
engine::TID registerBoth(const std::string& file, std::uint32_t wrap, std::uint32_t format, std::uint32_t alias,
                         std::uint32_t& width, std::uint32_t& height, std::uint32_t& width2, std::uint32_t& height2) {
  // The caller gets this initial value back when neither slot has a texture manager, so callers
  // test the result with IsValidID before using it.
  engine::TID id;
  engine::InitID(id);
  // The editor's slot goes first because its handle is the one preferred. Both calls are handed
  // the same four size variables.
  for (int slot : {1, 0}) {
    if (engine::TTextureContainerGroup* textures = engine::TEXTURES[std::size_t(slot)].get()) {
      const engine::TID got = textures->loadTexture(file, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, wrap, GL_UNSIGNED_BYTE,
                                                    false, alias, format, width, height, width2, height2);
      // The handle from slot 0 is used only if slot 1 has no manager or gave an invalid handle.
      if (slot == 1 || !engine::IsValidID(id)) id = got;
    }
  }
  return id;
}

}  // namespace

// ---- adding

void TFormEditor::ButtonAddLayerClick() {
  // Playing is paused first. The menu opens at the button's lower left corner, and popup returns
  // without waiting for a choice.
  PausePlaying();
  PopupMenuLayers->popup(ButtonAddLayer->mapToGlobal(QPoint(0, ButtonAddLayer->height())));
}

// A null layer, as after a failed addition, leaves the selection and the page alone. Otherwise the
// new layer is selected and mSelectedUpdate raised before TimerOpenGLTimer is called directly, so
// that this pass already finds both in place.
void TFormEditor::AfterAddLayer(engine::TLayer* layer) {
  engine::TSlide* slide = Slide();
  if (layer == nullptr || slide == nullptr) return;
  ButtonStopClick();
  slide->setSelected(layerIndex(*slide, layer));
  mSelectedUpdate = 1;
  TimerOpenGLTimer();
  PageControl->setCurrentWidget(PageLayer);
}

// Runs the given addition under the show's lock and selects the result only after the lock is
// released. The callback is run before this method returns, so callers may capture their locals by
// reference. It should do nothing but the addition, since the lock is held throughout.
void TFormEditor::addLayerWith(const std::function<engine::TLayer*()>& add) {
  engine::TLayer* added = nullptr;
  {
    engine::TShowLock lock(show_);
    added = add();
  }
  IsModified = true;
  AfterAddLayer(added);
}

// All failed files share one message, with one line per file after the heading text. An empty list
// shows nothing, so callers need not check it first.
void TFormEditor::reportUnreadable(const std::vector<std::string>& files) {
  if (files.empty()) return;
  std::string text = texts::kCannotOpenPicture;
  for (const std::string& file : files) text += "\n" + file;
  context_.showMessageBox(text, MB_OK | MB_ICONERROR);
}

void TFormEditor::AddPhotoClick() {
  engine::TSlide* slide = Slide();
  if (slide == nullptr || !context_.fileDialogs) return;
  FileDialogRequest request;
  request.parent = this;
  request.caption = texts::kOpenPictureCaption;
  request.filter = pictureOpenFilter();
  request.files = DialogFiles::Pictures;
  std::vector<std::string> files;
  // ButtonReplacePhotoClick turns this flag off around its own dialog. With the flag off, at most
  // one file is taken here.
  if (multiSelectPhotos_) {
    files = context_.fileDialogs->openFiles(request);
  } else if (const auto file = context_.fileDialogs->openFile(request)) {
    files.push_back(*file);
  }
  IsModified = true;
  if (files.empty()) return;
  std::vector<std::string> unreadable;
  engine::TLayer* last = nullptr;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor is restored at the end of this block, also on an exception, so the message about
    // unreadable files appears with the normal cursor.
    ScopeExit restoreCursor([] { QApplication::restoreOverrideCursor(); });
    const engine::TSlideShowSettings* settings = &owner_.ActionsProject->Settings;
    for (const std::string& file : files) {
      engine::TLayer* added = nullptr;
      if (PictureReadable(file)) {
        // The lock is taken anew for each file and only after the readability check, so the show
        // is not held for the whole batch.
        engine::TShowLock lock(show_);
        added = engine::AddPhotoLayer(slide, file, settings, kNewPictureScale, engine::fpmFit);
      }
      if (added != nullptr) {
        // With three files of which the second cannot be read, layers are made for the first and
        // third, the third ends up selected, and one message names the second. A file for which
        // AddPhotoLayer returns null is reported in the same way.
        last = added;
      } else {
        unreadable.push_back(file);
      }
    }
  }
  reportUnreadable(unreadable);
  AfterAddLayer(last);
}

void TFormEditor::AddTextClick() {
  engine::TSlide* slide = Slide();
  if (slide == nullptr) return;
  addLayerWith([&]() -> engine::TLayer* {
    engine::TLayer* added = engine::AddTextLayer(slide, texts::kNewText, &owner_.ActionsProject->Settings);
    // The style type is set inside the callback, so it is in place before the lock is released and
    // the layer is selected.
    if (added != nullptr) added->StyleType = 2;
    return added;
  });
  // This must follow addLayerWith, which makes the new text the selected layer.
  SelectNewTextStyle();
}

void TFormEditor::Add3DTextClick() {
  engine::TSlide* slide = Slide();
  if (slide == nullptr) return;
  // An unset VectorFontNames skips this check. Only a list that is present and empty stops the
  // addition.
  if (VectorFontNames && VectorFontNames().empty()) {
    context_.showMessageBox(texts::kNo3DTextFonts, MB_OK | MB_ICONERROR);
    return;
  }
  bool hasText3D = false;
  // The slide is searched before the new layer is added, so the notice is shown from the second 3D
  // text of a slide onwards and not for the first.
  for (int i = 0; i < slide->Count(); ++i) {
    if (editor::keyFrameLayerKind(slide->GetItems(i)) == KeyFrameLayerKind::Text3D) hasText3D = true;
  }
  if (hasText3D) ShowAfter3dTextNotice(this, context_);
  addLayerWith([&]() -> engine::TLayer* {
    engine::TLayer* added = engine::Add3DTextLayer(slide, texts::kNewText, &owner_.ActionsProject->Settings);
    if (added != nullptr) added->StyleType = 2;
    return added;
  });
  SelectNewTextStyle();
}

// The slide is looked up inside the callback, thus under the lock. The triangle, star and ellipse
// commands work the same way and differ only in the engine call.
void TFormEditor::AddRectangleClick() {
  addLayerWith([this] { return engine::AddRectangleLayer(Slide(), &owner_.ActionsProject->Settings); });
}

void TFormEditor::AddTriangleClick() {
  addLayerWith([this] { return engine::AddTriangleLayer(Slide(), &owner_.ActionsProject->Settings); });
}

void TFormEditor::AddStarClick() {
  addLayerWith([this] { return engine::AddStarLayer(Slide(), &owner_.ActionsProject->Settings); });
}

void TFormEditor::AddEllipseClick() {
  addLayerWith([this] { return engine::AddEllipseLayer(Slide(), &owner_.ActionsProject->Settings); });
}

void TFormEditor::AddOtherShapeClick() {
  GalleryRequest request;
  request.folder = "Resources/Shapes";
  const auto file = PickGalleryFile(this, context_, request);
  // Cancelled, nothing chosen: nothing changes.
  if (!file || file->empty()) return;
  IsModified = true;
  // The file is tested before the lock is taken, so an unreadable shape ends in a message and no
  // layer is attempted.
  if (!PictureReadable(*file)) {
    reportUnreadable({*file});
    return;
  }
  addLayerWith([&] { return engine::AddShapeLayer(*file, Slide(), &owner_.ActionsProject->Settings); });
}

void TFormEditor::AddClipartClick() {
  // An unset chooser counts as a cancelled choice and falls into the same early return.
  const auto file = context_.chooseClipart ? context_.chooseClipart(this, std::string(), 0, std::string()) : std::nullopt;
  if (!file || file->empty()) return;
  IsModified = true;
  if (!PictureReadable(*file)) {
    reportUnreadable({*file});
    return;
  }
  addLayerWith([&] { return engine::AddClipartLayer(Slide(), *file, &owner_.ActionsProject->Settings, kNewPictureScale); });
}
// ---- pictures

void TFormEditor::replacePicture(engine::TLayer& layer, const std::string& file) {
  // Only image layers have the picture fields set below, so a layer of another type is left
  // unchanged. Marking the project as modified is left to the callers.
  auto* image = dynamic_cast<engine::TLayerImage*>(&layer);
  if (image == nullptr) return;
  {
    engine::TShowLock lock(show_);
    std::uint32_t width = 0, height = 0, width2 = 0, height2 = 0;
    const engine::TID id = registerBoth(file, GL_CLAMP, 0, image->alias, width, height, width2, height2);
    // The handle is tested before any field is written, so a failed registration leaves the layer
    // with its old picture, sizes and caption.
    if (!engine::IsValidID(id)) return;
    image->mTextureId = id;
    image->mWidth = width;
    image->mHeight = height;
    image->mWidth2 = width2;
    image->mHeight2 = height2;
    // The handle and all four sizes are set before these two calls, so that the pictures and the
    // geometry are renewed from one matching set. The lock is held until both are done.
    image->retakePictures();
    image->createGeometry(false);
  }
  // The layer's line names its new picture.
  const engine::TSlide* slide = Slide();
  for (int row = 0; slide != nullptr && row < ListBoxLayers->count(); ++row) {
    QListWidgetItem* item = ListBoxLayers->item(row);
    // Each line keeps its layer's index within the slide as user data, so that index, not the row
    // number, finds the layer. Only the line whose layer is this very object gets a new caption.
    if (slide->GetItems(item->data(Qt::UserRole).toInt()) == &layer) {
      item->setText(QString::fromStdString(LayerListCaption(layer)));
    }
  }
}

void TFormEditor::ButtonReplacePhotoClick() {
  engine::TSlide* slide = Slide();
  engine::TLayer* layer = slide != nullptr ? slide->GetCurrentLayer() : nullptr;
  if (layer == nullptr || dynamic_cast<engine::TLayerImage*>(layer) == nullptr || !context_.fileDialogs) return;
  FileDialogRequest request;
  request.parent = this;
  request.caption = texts::kOpenPictureCaption;
  request.filter = pictureOpenFilter();
  request.files = DialogFiles::Pictures;
  // The dialog here must yield a single picture, so multiple selection is off while it runs.
  multiSelectPhotos_ = false;
  // From here on every way out, be it a cancelled dialog, the same file, an unreadable one or
  // success, turns multiple selection back on and refreshes the controls. The early return above
  // comes before the flag is touched.
  ScopeExit after([this] {
    multiSelectPhotos_ = true;
    KeyFrameToComponents();
    mSelectedUpdate = 1;
  });
  const auto file = context_.fileDialogs->openFile(request);
  // Picking the picture already in use, compared without regard to case, counts as no change.
  if (!file || SameTextIgnoringCase(*file, LayerPicturePath(*layer, false))) return;
  if (!PictureReadable(*file)) {
    reportUnreadable({*file});
    return;
  }
  replacePicture(*layer, *file);
  IsModified = true;
}

// The current layer is resized under the lock with a factor of 1.0. No test of its kind is made,
// so this applies to whatever layer is selected. Fitting below follows the same steps.
void TFormEditor::ButtonFillPhotoClick() {
  engine::TSlide* slide = Slide();
  if (slide == nullptr || slide->GetCurrentLayer() == nullptr) return;
  {
    engine::TShowLock lock(show_);
    engine::FillLayerToScreen(slide->GetCurrentLayer(), 1.0);
  }
  IsModified = true;
}

void TFormEditor::ButtonFitPhotoClick() {
  engine::TSlide* slide = Slide();
  if (slide == nullptr || slide->GetCurrentLayer() == nullptr) return;
  {
    engine::TShowLock lock(show_);
    engine::FitLayerToScreen(slide->GetCurrentLayer(), 1.0);
  }
  IsModified = true;
}

void TFormEditor::ButtonReplaceClipartClick() {
  engine::TSlide* slide = Slide();
  engine::TLayer* layer = slide != nullptr ? slide->GetCurrentLayer() : nullptr;
  // Unlike the photo command, which accepts every image layer, this one requires the clip-art
  // kind.
  if (layer == nullptr || layer->kind() != engine::TLayerKind::OrvClipart || !context_.chooseClipart) return;
  const std::string current = LayerPicturePath(*layer, false);
  // The gallery numbers its categories from 1, the list's rows from 0.
  const int category = editor::ClipartCategoryIndex(current) + 1;
  const auto file = context_.chooseClipart(this, current, category, texts::kReplace);
  if (!file || file->empty() || SameTextIgnoringCase(*file, current)) return;
  if (!PictureReadable(*file)) {
    reportUnreadable({*file});
    return;
  }
  replacePicture(*layer, *file);
  mSelectedUpdate = 1;
  IsModified = true;
}

void TFormEditor::ButtonMaskClick() {
  engine::TSlide* slide = Slide();
  auto* image = slide != nullptr ? dynamic_cast<engine::TLayerImage*>(slide->GetCurrentLayer()) : nullptr;
  if (image == nullptr) return;
  GalleryRequest request;
  request.folder = "Masks";
  request.otherFile = true;
  request.current = LayerPicturePath(*image, true);
  const auto file = PickGalleryFile(this, context_, request);
  // A cancelled choice and the mask already in use both leave the layer as it is.
  if (!file || SameTextIgnoringCase(*file, request.current)) return;
  if (!PictureReadable(*file)) {
    reportUnreadable({*file});
    return;
  }
  {
    engine::TShowLock lock(show_);
    std::uint32_t width = 0, height = 0, width2 = 0, height2 = 0;
    // The mask is registered as an alpha-only texture, and clamping to the edge keeps a border
    // colour from blending in at its rim. It passes 0 where replacePicture passes the layer's
    // alias.
    const engine::TID id = registerBoth(*file, GL_CLAMP_TO_EDGE, GL_ALPHA, 0, width, height, width2, height2);
    if (!engine::IsValidID(id)) return;
    image->mMaskId = id;
    image->mMaskWidth = width;
    image->mMaskHeight = height;
    image->mMaskWidth2 = width2;
    image->mMaskHeight2 = height2;
    image->retakePictures();
    image->createGeometry(false);
  }
  mSelectedUpdate = 1;
  IsModified = true;
}

// Clearing puts the mask's handle back to its initial value and its four sizes to zero, then
// renews pictures and geometry as setting a mask does. All of it happens under one lock, so code
// that takes the lock does not meet a half-cleared mask.
void TFormEditor::ButtonClearMaskClick() {
  engine::TSlide* slide = Slide();
  auto* image = slide != nullptr ? dynamic_cast<engine::TLayerImage*>(slide->GetCurrentLayer()) : nullptr;
  if (image == nullptr) return;
  {
    engine::TShowLock lock(show_);
    engine::InitID(image->mMaskId);
    image->mMaskWidth = image->mMaskHeight = image->mMaskWidth2 = image->mMaskHeight2 = 0;
    image->retakePictures();
    image->createGeometry(false);
  }
  mSelectedUpdate = 1;
  IsModified = true;
}

// The preview's tool tip serves as the state here: LoadLayerImagePreview fills it with the path
// when the file exists and empties it otherwise. The previews must therefore be loaded before this
// is called.
void TFormEditor::UpdateMaskButtons() {
  for (MaskGroup* group : {&PhotoMask, &ClipartMask}) {
    // A group without a pick button is skipped whole.
    if (group->pick == nullptr) continue;
    const bool shown = !group->preview->toolTip().isEmpty();
    group->clear->setEnabled(shown);
    group->pick->setText(QString::fromUtf8(shown ? texts::kReplaceMask : texts::kChooseMask));
  }
}

// The box's tool tip doubles as the record of which picture it shows. A missing file empties both
// the tool tip and the picture; the label, where one is given, is visible only then.
void TFormEditor::LoadLayerImagePreview(const std::string& path, QLabel* box, QLabel* label) {
  std::error_code error;
  // With the error code passed in, a path that cannot be examined counts as missing instead of
  // throwing an exception.
  const bool exists = !path.empty() && std::filesystem::exists(path, error);
  if (label != nullptr) label->setVisible(!exists);
  if (!exists) {
    box->setToolTip({});
    box->setPixmap({});
    return;
  }
  // The same path is already shown, so the picture is not loaded again each time the page is
  // refreshed.
  if (box->toolTip() == QString::fromStdString(path)) return;
  box->setToolTip(QString::fromStdString(path));
  box->setPixmap(QPixmap::fromImage(LoadPicturePreview(path, box->size())));
}

// Chooses the inner page and the tab caption by the layer's kind, and fills the page's controls
// before the page is brought to the front. Kinds without a case of their own keep the empty page
// and the general caption.
void TFormEditor::showLayerPage(engine::TLayer* layer) {
  const KeyFrameLayerKind kind = editor::keyFrameLayerKind(layer);
  QWidget* page = PageEmpty;
  const char* caption = texts::kEditorPageLayer;
  switch (kind) {
    case KeyFrameLayerKind::Photo:
    case KeyFrameLayerKind::Picture:
      page = PagePhoto;
      caption = texts::kEditorPhoto;
      // The photo itself has no label to toggle, hence the null. The mask's label is shown when
      // there is no mask file.
      LoadLayerImagePreview(LayerPicturePath(*layer, false), Image32Photo, nullptr);
      LoadLayerImagePreview(LayerPicturePath(*layer, true), PhotoMask.preview, PhotoMask.label);
      break;
    case KeyFrameLayerKind::Clipart:
      page = PageClipart;
      caption = texts::kEditorClipart;
      LoadLayerImagePreview(LayerPicturePath(*layer, false), Image32Clipart, nullptr);
      LoadLayerImagePreview(LayerPicturePath(*layer, true), ClipartMask.preview, ClipartMask.label);
      break;
    case KeyFrameLayerKind::Text2D:
      page = PageText;
      caption = texts::kEditorText;
      TextToComponents();
      break;
    case KeyFrameLayerKind::Text3D:
      page = Page3DText;
      caption = texts::kEditorText;
      Text3DToComponents();
      break;
    case KeyFrameLayerKind::Shape:
    case KeyFrameLayerKind::OtherShape:
      page = PageShape;
      caption = texts::kEditorShape;
      ShapeToComponents();
      break;
    default: break;
  }
  // This comes after the switch because the buttons depend on the tool tips that the preview
  // loading has just set.
  if (isPictureKind(kind)) UpdateMaskButtons();
  BackgroundToComponents();
  PageControlLayer->setCurrentWidget(page);
  PageControl->setTabText(1, QString::fromUtf8(caption));
}

}  // namespace zt::app
