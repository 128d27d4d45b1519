// The editor's layer list and its commands: the captions of the list, the
// enabling of the layer buttons and the panel menu, the selection, the
// order, the layer clipboard (copy, cut, paste), delete, duplicate and
// alignment. Every change of the slide's layers is made under the show's
// lock.

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include <filesystem>

#include "app/editor/core/layer_rules.h"
#include "app/editor/editor_texts.h"
#include "app/editor/form_editor.h"
#include "app/main/app_context.h"
#include "app/main/ui_texts.h"
#include "engine/layers/layer_order.h"
#include "engine/pictures/texture_container_group.h"
#include "engine/scene/layer_image.h"
#include "engine/scene/slide.h"
#include "engine/show/slide_container.h"
#include "foundation/message_box.h"

namespace zt::app {

namespace {

// How far a duplicate lies right of and below its original.
constexpr double kDuplicateOffset = 0.15;

// The one clipboard slot, shared by everything that calls this and kept until the program ends. It
// is returned by reference so that callers can replace or empty it.
std::unique_ptr<engine::TLayer>& clipboardSlot() {
  static std::unique_ptr<engine::TLayer> layer;
  return layer;
}

// The result may be null, so callers test it before use.
engine::TTextureContainerGroup* manager(int slot) { return engine::TEXTURES[std::size_t(slot)].get(); }

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

// Finds a layer by address, not by content, and returns -1 when the slide does not hold it. Paste
// and duplicate call it after reordering, when an index taken earlier may be out of date.
int TFormEditor::layerIndex(const engine::TSlide& slide, const engine::TLayer* layer) {
  for (int i = 0; i < slide.Count(); ++i) {
    if (slide.GetItems(i) == layer) return i;
  }
  return -1;
}

// Lends the stored layer without giving it away; the next copy or cut destroys it, so the pointer
// must not be kept.
engine::TLayer* TFormEditor::LayerClipboard() { return clipboardSlot().get(); }

// Returns the file path of the layer's picture, or of its mask. The result is empty for a layer
// that is not an image, for an invalid id, and when neither texture group knows the id.
std::string TFormEditor::LayerPicturePath(const engine::TLayer& layer, bool mask) {
  const auto* image = dynamic_cast<const engine::TLayerImage*>(&layer);
  if (image == nullptr) return {};
  const engine::TID& id = mask ? image->mMaskId : image->mTextureId;
  if (!engine::IsValidID(id)) return {};
  // Group 1 is asked before group 0, and the first path that is not empty wins.
  for (int slot : {1, 0}) {
    if (engine::TTextureContainerGroup* textures = manager(slot)) {
      std::string path = textures->getPath(id);
      if (!path.empty()) return path;
    }
  }
  return {};
}

std::string TFormEditor::LayerListCaption(const engine::TLayer& layer) {
  switch (layer.kind()) {
    case engine::TLayerKind::OrvClipart: {
      std::string name = fileName(LayerPicturePath(layer, false));
      // The name ends at its first blank: "rose red.png" becomes "rose", while "rose.png" has no
      // blank and keeps its extension.
      if (const auto blank = name.find(' '); blank != std::string::npos) name.resize(blank);
      return std::string(texts::kCaptionClipart) + " - " + name;
    }
    case engine::TLayerKind::Rectangle:
    case engine::TLayerKind::OrvRectangle: return texts::kCaptionRectangle;
    case engine::TLayerKind::Triangle:
    case engine::TLayerKind::OrvTriangle: return texts::kCaptionTriangle;
    case engine::TLayerKind::Ellipse:
    case engine::TLayerKind::OrvEllipse: return texts::kCaptionEllipse;
    case engine::TLayerKind::Star:
    case engine::TLayerKind::OrvStar: return texts::kCaptionStar;
    case engine::TLayerKind::OrvShape: return texts::kCaptionShape;
    case engine::TLayerKind::OrvText: return texts::kCaptionText;
    // The Text kind gets the 3D caption together with Orv3DText; the plain text caption belongs to
    // OrvText alone.
    case engine::TLayerKind::Text:
    case engine::TLayerKind::Orv3DText: return texts::kCaption3DText;
    // Other kinds show their picture's file name with its extension, or an empty caption when no
    // path is found.
    default: return fileName(LayerPicturePath(layer, false));
  }
}
// ---- enabling

void TFormEditor::UpdateLayerButtons() {
  engine::TSlide* slide = Slide();
  const bool camera = slide != nullptr && slide->UseCamera.load();
  const int row = ListBoxLayers->currentRow();
  // In Qt a row can be current without being selected, so both are checked; otherwise the buttons
  // would stay enabled after the highlight is gone.
  const bool selected = row >= 0 && ListBoxLayers->currentItem() != nullptr && ListBoxLayers->currentItem()->isSelected();
  engine::TLayer* layer = slide != nullptr ? slide->GetCurrentLayer() : nullptr;
  // Aligning writes into the current key frame, so this looks at the slide's current layer and not
  // at the list row.
  const bool hasKeyFrame = layer != nullptr && layer->mKeyFrames.GetCurrent() != nullptr;
  ButtonAddLayer->setEnabled(!camera);
  ButtonCut->setEnabled(selected);
  ButtonCopy->setEnabled(selected);
  ButtonDelete->setEnabled(selected);
  // Paste needs no selection, just a filled clipboard and a slide that is not in camera mode.
  ButtonPaste->setEnabled(LayerClipboard() != nullptr && !camera);
  ButtonAlign->setEnabled(!camera && hasKeyFrame);
  // The list runs in slide order, with the topmost layer last. Of three rows, row 2 cannot go up
  // and row 0 cannot go down; a single row can do neither.
  ButtonLayerUp->setEnabled(selected && row != ListBoxLayers->count() - 1);
  ButtonLayerDown->setEnabled(selected && row != 0);
  // The menu items copy the state of their buttons, and Duplicate follows Copy. As isEnabled also
  // takes parents into account, a disabled toolbar disables these items too.
  const std::pair<const char*, QToolButton*> items[] = {
      {"ItemCut", ButtonCut},         {"ItemCopy", ButtonCopy},         {"ItemPaste", ButtonPaste},
      {"ItemDelete", ButtonDelete},   {"ItemMoveUp", ButtonLayerUp},    {"ItemMoveDown", ButtonLayerDown},
      {"ItemDuplicate", ButtonCopy},
  };
  for (const auto& [name, button] : items) {
    if (auto* action = PopupMenuEdit->findChild<QAction*>(name)) action->setEnabled(button->isEnabled());
  }
}

// ---- the list

void TFormEditor::SelectLayerItem(int Index) {
  // Index counts the slide's layers, not the list's rows, so the row is searched by the index
  // stored in each item.
  engine::TSlide* slide = Slide();
  const engine::TLayer* layer = slide != nullptr ? slide->GetItems(Index) : nullptr;
  for (int row = 0; row < ListBoxLayers->count(); ++row) {
    QListWidgetItem* item = ListBoxLayers->item(row);
    if (layer != nullptr && item->data(Qt::UserRole).toInt() == Index) {
      ListBoxLayers->setCurrentRow(row);
      return;
    }
  }
  // Reached when there is no such layer or it is not listed, for instance a background. The
  // current row and the highlight are separate in Qt, so both are cleared.
  ListBoxLayers->setCurrentRow(-1);
  ListBoxLayers->clearSelection();
}

void TFormEditor::ListBoxLayersClick(int row) {
  engine::TSlide* slide = Slide();
  QListWidgetItem* item = ListBoxLayers->item(row);
  if (slide == nullptr || item == nullptr) return;
  const int index = item->data(Qt::UserRole).toInt();
  // Index 0 is a layer too: a slide without a background starts with one.
  if (index < 0 || index >= slide->Count()) return;
  engine::TLayer* layer = slide->GetItems(index);
  // A layer without a current key frame is not selected here; the user is asked about adding one
  // instead.
  if (layer->mKeyFrames.GetCurrent() == nullptr) {
    AskAddKeyFrameHere(*slide, index);
  } else {
    slide->setSelected(index);
  }
  // Pending events run here and may rebuild the list or change the slide, so neither item, slide
  // nor layer may be used after this line.
  QApplication::processEvents();
  mSelectedUpdate = 1;
}

// ---- order

void TFormEditor::ButtonLayerUpClick() {
  PauseAudioPreview();
  engine::TSlide* slide = Slide();
  if (slide == nullptr || slide->GetCurrentLayer() == nullptr) return;
  // Moves the slide's current layer; the list is not touched here, and mSelectedUpdate signals
  // that the selection has to be shown anew.
  engine::MoveLayerUp(slide->GetCurrentLayer(), slide);
  IsModified = true;
  mSelectedUpdate = 1;
}

void TFormEditor::ButtonLayerDownClick() {
  PauseAudioPreview();
  engine::TSlide* slide = Slide();
  if (slide == nullptr || slide->GetCurrentLayer() == nullptr) return;
  engine::MoveLayerDown(slide->GetCurrentLayer(), slide);
  IsModified = true;
  mSelectedUpdate = 1;
}

// ---- the clipboard

void TFormEditor::ButtonCopyClick() {
  PauseAudioPreview();
  engine::TShowLock lock(show_);
  // The old content goes first, so copying with no current layer leaves the clipboard empty.
  clipboardSlot().reset();
  engine::TSlide* slide = Slide();
  engine::TLayer* layer = slide != nullptr ? slide->GetCurrentLayer() : nullptr;
  if (layer == nullptr) return;
  // Allocate provides the new object and Copy fills it from the layer, so the clipboard holds its
  // own layer and survives the deletion in ButtonCutClick.
  std::unique_ptr<engine::TLayer> copy = layer->Allocate();
  copy->Copy(*layer);
  clipboardSlot() = std::move(copy);
}

void TFormEditor::ButtonCutClick() {
  PauseAudioPreview();
  engine::TSlide* slide = Slide();
  if (slide == nullptr || slide->GetCurrentLayer() == nullptr) return;
  // The copy must come before the deletion, since it reads the slide's current layer. Unlike
  // ButtonDeleteClick, cutting asks no question because the layer can be pasted back.
  ButtonCopyClick();
  show_.DeleteSelectedLayer();
  mSelectedUpdate = 1;
  // A stopped render thread would go on showing the old picture, so it is asked for one frame; a
  // running one needs no such request.
  if (RenderThread && RenderThread->isStopped()) RenderThread->renderOneFrameAndStop();
  IsModified = true;
}

void TFormEditor::ButtonPasteClick() {
  PauseAudioPreview();
  engine::TSlide* slide = Slide();
  engine::TLayer* clip = LayerClipboard();
  if (slide == nullptr || clip == nullptr) return;
  {
    engine::TShowLock lock(show_);
    std::unique_ptr<engine::TLayer> created = clip->Allocate();
    // The plain pointer is taken before the move, which leaves created empty. If the slide refuses
    // the layer, the method returns without marking the show as modified.
    engine::TLayer* layer = created.get();
    if (slide->AddWithoutSort(std::move(created)) < 0) return;
    layer->Copy(*clip);
    layer->createGeometry(true);
    // Places the new layer one level above the copied one. Sort may move it, so its index is
    // looked up afterwards.
    layer->renderLevel = clip->renderLevel + 1;
    slide->Sort();
    show_.setSelectedLayer(layerIndex(*slide, layer));
    // Raises the clipboard's own level so that the next paste lies above this one: from level 5
    // the first paste gets 6 and the second 7.
    ++clip->renderLevel;
  }
  mSelectedUpdate = 1;
  update();
  IsModified = true;
}

void TFormEditor::ButtonDeleteClick() {
  PauseAudioPreview();
  engine::TSlide* slide = Slide();
  if (slide == nullptr || slide->GetCurrentLayer() == nullptr) return;
  PageControl->setFocus();
  // Any answer but Yes returns before the slide is changed, and IsModified keeps its value.
  if (context_.showMessageBox(texts::kDeleteLayerQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  show_.DeleteSelectedLayer();
  mSelectedUpdate = 1;
  if (RenderThread && RenderThread->isStopped()) RenderThread->renderOneFrameAndStop();
  IsModified = true;
}

// Clones the current layer directly, leaving the clipboard as it is, and brings the clone to the
// front instead of one level above the original.
void TFormEditor::ButtonDuplicateClick() {
  engine::TSlide* slide = Slide();
  if (slide == nullptr) return;
  {
    engine::TShowLock lock(show_);
    engine::TLayer* layer = slide->GetCurrentLayer();
    if (layer == nullptr) return;
    ButtonStopClick();
    std::unique_ptr<engine::TLayer> created = layer->Allocate();
    engine::TLayer* copy = created.get();
    if (slide->AddWithoutSort(std::move(created)) < 0) return;
    copy->Copy(*layer);
    copy->createGeometry(true);
    engine::BringLayerToFront(copy, slide);
    // Moves just the first key frame: a start at x 0.40 becomes 0.55. Later key frames keep the
    // original's values.
    if (engine::TKeyFrame* first = copy->mKeyFrames.GetItems(0)) {
      first->KeyFrameValue[std::size_t(engine::KeyFrameValueTranslateX)] += kDuplicateOffset;
      first->KeyFrameValue[std::size_t(engine::KeyFrameValueTranslateY)] += kDuplicateOffset;
    }
    // Looked up again after BringLayerToFront, which may have changed the clone's place in the
    // slide.
    slide->setSelected(layerIndex(*slide, copy));
  }
  mSelectedUpdate = 1;
  update();
  IsModified = true;
}

// ---- alignment

void TFormEditor::AlignClick(editor::LayerAlign align) {
  engine::TSlide* slide = Slide();
  if (slide == nullptr) return;
  {
    engine::TShowLock lock(show_);
    engine::TLayer* layer = slide->GetCurrentLayer();
    engine::TKeyFrame* frame = layer != nullptr ? layer->mKeyFrames.GetCurrent() : nullptr;
    if (frame == nullptr) return;
    // Aligning leaves the key frame's values alone here. It stores the target rectangle and then
    // sets the flag that marks it as present; the lock keeps the pair together.
    frame->NewPosition = editor::AlignedRect(layer->GetCurrentPosition(show_.mBox), align);
    frame->IsFoundNewPosition = true;
  }
  IsModified = true;
  mSelectedUpdate = 1;
  if (RenderThread && RenderThread->isStopped()) RenderThread->renderOneFrameAndStop();
}

}  // namespace zt::app
